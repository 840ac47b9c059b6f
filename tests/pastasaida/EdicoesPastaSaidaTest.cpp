// A file of the user's edited in place with its size kept and its modification time put back (a
// corrected digit, a copy tool that keeps times) is never the run's: wherever it stands when the
// edit comes, it is neither removed nor published as the run's file. Only its change time tells
// it from the item recorded.

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "support/QtPrinters.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;

// Where the edit lands, and when.
enum class Onde {
    AnteriorAntesDeIr,   // the old C at its name, before the run sets it aside
    EmAnteriores,        // the old A in "anteriores", once the set is in place
    NaRemocao,           // the old A, at the removal's own look at it
    NovoAntesDePublicar, // the new B waiting, once closed
    MortaConcluida,      // the old A of a run killed once every move was made
    MortaAoSubstituir,   // the old A of a run killed once A was in place
};

struct CasoEdicao
{
    const char* nome;
    Onde onde;
};

// The bytes of the edit: as long as what it overwrites ("velho A", "velho C", "novo B").
QByteArray edicaoDe(Onde onde)
{
    switch (onde) {
    case Onde::AnteriorAntesDeIr:
        return "VELHO C";
    case Onde::NovoAntesDePublicar:
        return "NOVO B";
    default:
        return "VELHO A";
    }
}

// Every file under pasta holding exactly bytes, hidden ones and those in folders included.
QStringList comConteudo(const QString& pasta, const QByteArray& bytes)
{
    QStringList achados;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile arquivo(it.next());
        if (arquivo.open(QIODevice::ReadOnly) && arquivo.readAll() == bytes)
            achados << arquivo.fileName();
    }
    return achados;
}

// A run into saida killed after its n-th move; the edit then lands in its hidden folder.
void mataEEdita(const QString& saida, int movimentos, const QByteArray& bytes)
{
    const pid_t filho = ::fork();
    if (filho == 0)
        rodaEMorre(saida, movimentos);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    const QStringList ocultas =
        QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden | QDir::System);
    ASSERT_EQ(ocultas.size(), 1);
    ASSERT_TRUE(editaSemRastro(saida + QLatin1Char('/') + ocultas[0] + "/anteriores/0", bytes));
}

class EdicoesPastaSaida : public testing::TestWithParam<CasoEdicao>
{
};

TEST_P(EdicoesPastaSaida, AnEditWithSizeAndTimeKeptIsNeverRemovedNorPublished)
{
    const Onde onde = GetParam().onde;
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    const QByteArray edicao = edicaoDe(onde);
    bool editado = false;
    const auto edita = [&](const QString& path) {
        if (!editado)
            editado = editaSemRastro(path, edicao);
    };
    if (onde == Onde::MortaConcluida || onde == Onde::MortaAoSubstituir) {
        ASSERT_NO_FATAL_FAILURE(mataEEdita(saida, onde == Onde::MortaConcluida ? 5 : 2, edicao));
        editado = true;
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_FALSE(r.pastas[0].removida) << r.mensagem();
    } else {
        bool removendo = false;
        std::optional<ConjuntoArquivosVIZID> run;
        run.emplace(saida, [&](const PassoPasta& p) {
            // B in place (the third move): C's old file is still at its name.
            if (onde == Onde::AnteriorAntesDeIr && p.operacao == OperacaoPasta::Movido &&
                p.item.endsWith(QStringLiteral("/B.IMPT")))
                edita(saida + QStringLiteral("/C.IMPT"));
            // Every look of the removal at the old A, its check's and the one just before it
            // would take it: the last edit comes after the check.
            if (onde == Onde::NaRemocao && removendo && p.operacao == OperacaoPasta::Consulta &&
                p.item.endsWith(QStringLiteral("/anteriores/0"))) {
                editado = false;
                edita(p.item);
            }
            return 0;
        });
        for (const char* nome : kNomes)
            grava(*run, saida + QLatin1Char('/') + QLatin1String(nome),
                  kNovo.at(QLatin1String(nome)));
        if (onde == Onde::NovoAntesDePublicar)
            edita(run->pasta() + QStringLiteral("/1.IMPT"));
        QString erro;
        try {
            run->publica();
        } catch (const ErroPastaSaida& e) {
            erro = e.message();
        }
        const bool falha = onde == Onde::AnteriorAntesDeIr || onde == Onde::NovoAntesDePublicar;
        EXPECT_EQ(erro.isEmpty(), !falha) << erro;
        if (onde == Onde::EmAnteriores)
            edita(run->pasta() + QStringLiteral("/anteriores/0"));
        removendo = true;
        const RemocaoPasta remocao = run->removePasta();
        // The old C never left its name: the hidden folder holds nothing of the user's.
        EXPECT_EQ(remocao.removida, onde == Onde::AnteriorAntesDeIr) << remocao.texto();
        run.reset();
    }
    ASSERT_TRUE(editado);
    // The edit is where the user can find it, the only file holding it.
    EXPECT_EQ(comConteudo(saida, edicao).size(), 1) << comConteudo(saida, edicao).join(u' ');
    // Never published: B's name holds no edited new B; the edited old C stays at its name.
    const Conteudo depois = conteudo(saida);
    EXPECT_FALSE(depois.count(QStringLiteral("B.IMPT")) && depois.at("B.IMPT") == "NOVO B");
    EXPECT_EQ(depois.at(QStringLiteral("C.IMPT")) == edicao, onde == Onde::AnteriorAntesDeIr);
    // Later starts keep it too.
    recuperaPastaSaida(saida);
    EXPECT_EQ(comConteudo(saida, edicao).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Onde, EdicoesPastaSaida,
    testing::Values(CasoEdicao{"OldFileBeforeItIsSetAside", Onde::AnteriorAntesDeIr},
                    CasoEdicao{"OldFileInAnteriores", Onde::EmAnteriores},
                    CasoEdicao{"OldFileAtTheRemovalsLook", Onde::NaRemocao},
                    CasoEdicao{"NewFileBeforePublish", Onde::NovoAntesDePublicar},
                    CasoEdicao{"KilledRunWhoseSetIsInPlace", Onde::MortaConcluida},
                    CasoEdicao{"KilledRunWhoseReplacementIsCompleted", Onde::MortaAoSubstituir}),
    [](const testing::TestParamInfo<CasoEdicao>& info) { return info.param.nome; });

// A run stopped while writing: the files its journal lists go by their records, and the one it was
// writing, the next number, with them; a numbered file of the user's past it is no run's, and
// stays in sight.
TEST(EdicoesPastaSaida, ANumberedFileNoJournalAccountsForStaysInSight)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    QString oculta;
    ASSERT_NO_FATAL_FAILURE(preparaOcultaAntiga(saida, oculta));
    grava(oculta + QStringLiteral("/0.IMPT"), "novo A");
    grava(oculta + QStringLiteral("/1.IMPT"), "novo B pela metade");
    grava(oculta + QStringLiteral("/3.IMPT"), "do usuário");
    const std::optional<Registro> a = registroDe(oculta + QStringLiteral("/0.IMPT"));
    ASSERT_TRUE(a.has_value());
    grava(oculta + QStringLiteral("/diario"),
          DiarioPastaProvisoria{
              DiarioPastaProvisoria::Fase::Gravando,
              {{"A.IMPT", *a, std::nullopt, DiarioPastaProvisoria::resumoDe("novo A"), {}}}}
              .texto());
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    const QString vista = guardada(saida);
    ASSERT_FALSE(vista.isEmpty()) << r.mensagem();
    EXPECT_EQ(r.pastas[0].guardada, vista);
    EXPECT_FALSE(r.falhou()) << r.mensagem();
    EXPECT_TRUE(r.mensagem().contains(QStringLiteral("O item 3.IMPT"))) << r.mensagem();
    EXPECT_EQ(conteudo(vista), (Conteudo{{QStringLiteral("3.IMPT"), "do usuário"}}));
    Conteudo agora = semTrava(conteudo(saida));
    EXPECT_EQ(agora.erase(QFileInfo(vista).fileName()), 1u);
    EXPECT_EQ(agora, kAnterior);
}

} // namespace
