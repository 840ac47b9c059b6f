// The memory of the output-folder recoveries the program told: what it tells again, and a run
// into a folder whose recovery it told.

#include "vizid/GeracaoFixture.h"

#include "app/RecuperacoesAvisadas.h"
#include "pastasaida/PastaSaida.h"
#include "support/TestDatabases.h"
#include "vizid/GeracaoBimestral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pasta_saida;

namespace {

// A hidden folder of an earlier run whose journal cannot be read: its recovery fails and it
// stays, so that every later recovery of the output folder finds it again.
void deixaPastaIrrecuperavel(const QString& oculta)
{
    ASSERT_TRUE(QDir().mkpath(oculta));
    QFile diario(oculta + QStringLiteral("/diario"));
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    diario.write("outra coisa\n");
}

// One recovery after another of the same output folder, each after what the step leaves in it,
// and whether the memory tells it.
TEST(RecuperacoesAvisadas, TellAgainOnlyARecoveryWithAnotherText)
{
    const struct
    {
        const char* passo;
        const char* oculta; // a hidden folder left first; none: the folder as the last step left it
        bool avisa;
    } passos[] = {
        {"nothing to recover", nullptr, false},
        {"a first hidden folder", ".vizid-geracao-a", true},
        {"the same again", nullptr, false},
        {"a second hidden folder beside it", ".vizid-geracao-b", true},
        {"both again", nullptr, false},
    };
    const testsupport::ScratchFolder saida;
    RecuperacoesAvisadas avisadas;
    for (const auto& p : passos) {
        if (p.oculta) {
            ASSERT_NO_FATAL_FAILURE(
                deixaPastaIrrecuperavel(saida.file(QString::fromLatin1(p.oculta))));
        }
        const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida.path());
        EXPECT_EQ(!avisadas.aviso(recuperacao).isEmpty(), p.avisa)
            << p.passo << ": " << recuperacao.mensagem().toStdString();
    }
}

// Hidden folder by hidden folder, as the recoveries of one output folder find them: a folder once
// told is told again only when a recovery moved its files (one told in use, completed later) or it
// came to refuse new runs, so one that stays (renamed to be removed, and still not removable) tells
// one story.
TEST(RecuperacoesAvisadas, AHiddenFolderIsToldOnceUnlessItsRecoveryMovesFilesOrRefuses)
{
    using Desfecho = PastaRecuperada::Desfecho;
    const auto pasta = [](const char* nome, ino_t inode, Desfecho desfecho) {
        PastaRecuperada p;
        p.nome = nome;
        p.identidade = {1, inode};
        p.desfecho = desfecho;
        p.erro = ErroPastaSaida(QStringLiteral("ocupada"), ErroPastaSaida::Causa::Sistema);
        p.removivel = false;
        return p;
    };
    const struct
    {
        const char* passo;
        std::vector<PastaRecuperada> pastas;
        const char* nomeia; // the hidden folder the message names; none: nothing is told
    } passos[] = {
        {"completed, could not be removed",
         {pasta(".vizid-geracao-a", 5, Desfecho::Concluida)},
         ".vizid-geracao-a"},
        {"the same folder, renamed to be removed, stays",
         {pasta(".vizid-descarte-x", 5, Desfecho::Sobra)},
         nullptr},
        {"another folder beside it",
         {pasta(".vizid-descarte-x", 5, Desfecho::Sobra),
          pasta(".vizid-geracao-b", 6, Desfecho::Descartada)},
         ".vizid-geracao-b"},
        {"the second now refuses runs",
         {pasta(".vizid-descarte-x", 5, Desfecho::Sobra),
          pasta(".vizid-geracao-b", 6, Desfecho::Falhou)},
         ".vizid-geracao-b"},
        {"both as they were",
         {pasta(".vizid-descarte-x", 5, Desfecho::Sobra),
          pasta(".vizid-geracao-b", 6, Desfecho::Falhou)},
         nullptr},
        {"a third, in use by a live run",
         {pasta(".vizid-descarte-x", 5, Desfecho::Sobra),
          pasta(".vizid-geracao-b", 6, Desfecho::Falhou),
          pasta(".vizid-geracao-c", 7, Desfecho::EmUso)},
         ".vizid-geracao-c"},
        {"the third, completed once that run was killed",
         {pasta(".vizid-descarte-x", 5, Desfecho::Sobra),
          pasta(".vizid-geracao-b", 6, Desfecho::Falhou),
          pasta(".vizid-geracao-c", 7, Desfecho::Concluida)},
         ".vizid-geracao-c"},
    };
    RecuperacoesAvisadas avisadas;
    for (const auto& p : passos) {
        RecuperacaoPastaSaida r;
        r.saida = QStringLiteral("/saida");
        r.identidade = {1, 2};
        r.pastas = p.pastas;
        const QString aviso = avisadas.aviso(r);
        if (!p.nomeia) {
            EXPECT_TRUE(aviso.isEmpty()) << p.passo << ": " << aviso.toStdString();
            continue;
        }
        EXPECT_TRUE(aviso.contains(QLatin1String(p.nomeia)))
            << p.passo << ": " << aviso.toStdString();
        for (const PastaRecuperada& outra : p.pastas)
            if (outra.nome != p.nomeia) {
                EXPECT_FALSE(aviso.contains(QString::fromLatin1(outra.nome)))
                    << p.passo << ": " << aviso.toStdString();
            }
    }
}

class RunIntoAFolderWhoseRecoveryWasTold : public GeracaoTest
{
protected:
    ResultadoGeracao pede(int bimestre, const QString& caminho)
    {
        PedidoGeracao p;
        p.bimestre = bimestre;
        p.caminho = caminho;
        p.empresa = QStringLiteral("7");
        p.nome = QStringLiteral("Fundo Municipal de Saúde");
        return GeracaoBimestral(*moduloVIZID, *gerador).gera(p, nullptr);
    }
};

// A recovery the start already told (the remembered folder's) is not told again by a run into
// that folder that finds the same: the run's refusal comes alone.
TEST_F(RunIntoAFolderWhoseRecoveryWasTold, ARecoveryAlreadyToldIsNotToldAgain)
{
    instala();
    gerador = std::make_unique<TdmGeraBimestral>();
    const QString oculta = saida() + QStringLiteral("/.vizid-geracao-antiga");
    ASSERT_NO_FATAL_FAILURE(deixaPastaIrrecuperavel(oculta));
    RecuperacoesAvisadas avisadas;
    ASSERT_FALSE(avisadas.aviso(recuperaPastaSaida(saida())).isEmpty());
    gerador->avisadas = &avisadas;

    const ResultadoGeracao resultado = pede(2, saida());
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Falhou);
    QStringList textos;
    for (const ui::Message& m : resultado.mensagens)
        textos << m.text;
    ASSERT_EQ(resultado.mensagens.size(), 1u) << textos.join(u'|').toStdString();
    EXPECT_TRUE(resultado.mensagens[0].text.startsWith(
        QStringLiteral("Os arquivos não foram gerados: a pasta de saída %1 guarda a pasta "
                       "provisória oculta %2, que ainda não foi recuperada.")
            .arg(saida(), QFileInfo(oculta).fileName())))
        << resultado.mensagens[0].text.toStdString();
    EXPECT_FALSE(resultado.mensagens[0].text.contains(QStringLiteral("Pasta de saída")));
    gerador->avisadas = nullptr;
}

} // namespace
