#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/TravaPastaSaida.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"
#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include <latch>
#include <map>
#include <optional>
#include <thread>
#include <vector>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;

struct CasoMorte
{
    const char* nome;
    int morteApos; // 0: killed while writing, before the replacement
    bool falhaC;   // C cannot be set aside: the replacement fails there and undoes
    Desfecho esperado;
};

void PrintTo(const CasoMorte& caso, std::ostream* os)
{
    *os << caso.nome;
}

class MorteDuranteAGeracao : public testing::TestWithParam<CasoMorte>
{
};

// The moves of a set of A (replaced), B (new) and C (replaced): A aside (1), A in (2), B in (3),
// C aside (4), C in (5). When C cannot be set aside the replacement fails at C and undoes: B out
// (4), A out (5), old A back (6). An undo once begun is finished.
TEST_P(MorteDuranteAGeracao, TheNextRecoveryLeavesOneWholeSetAndNoHiddenFolder)
{
    const CasoMorte& caso = GetParam();
    testsupport::TempDir dir;
    const QString saida = dir.path();
    const Conteudo anterior = kAnterior;
    preparaAnterior(saida, anterior);

    EXPECT_EXIT(rodaEMorre(saida, caso.morteApos, caso.falhaC), testing::ExitedWithCode(9), "");
    ASSERT_EQ(QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden).size(), 1)
        << "the killed run left its hidden folder";

    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, caso.esperado) << recuperacao.mensagem();
    // Every move the recovery made now is recorded: the ones the run had left.
    const int restantes =
        caso.esperado == Desfecho::Descartada ? 0 : (caso.falhaC ? 6 : 5) - caso.morteApos;
    EXPECT_EQ(recuperacao.pastas[0].movidos.size(), restantes) << recuperacao.mensagem();
    EXPECT_EQ(conteudo(saida), caso.esperado == Desfecho::Concluida ? kNovo : anterior);
    EXPECT_TRUE(recuperacao.mensagem().startsWith(QStringLiteral("Pasta de saída ") + saida));

    // Nothing is left for a later recovery.
    EXPECT_TRUE(recuperaPastaSaida(saida).vazia());
}

INSTANTIATE_TEST_SUITE_P(
    Momentos, MorteDuranteAGeracao,
    testing::Values(CasoMorte{"AoGravar", 0, false, Desfecho::Descartada},
                    CasoMorte{"ComOAntigoAParte", 1, false, Desfecho::Concluida},
                    CasoMorte{"ComUmNovoNoLugar", 2, false, Desfecho::Concluida},
                    CasoMorte{"ComUmArquivoSemAnterior", 3, false, Desfecho::Concluida},
                    CasoMorte{"ComOUltimoFaltando", 4, false, Desfecho::Concluida},
                    CasoMorte{"DepoisDaUltimaTroca", 5, false, Desfecho::Concluida},
                    CasoMorte{"AoDesfazerONovoSemAnterior", 4, true, Desfecho::Restaurada},
                    CasoMorte{"AoDesfazerComOAntigoFora", 5, true, Desfecho::Restaurada},
                    CasoMorte{"DepoisDeDesfazer", 6, true, Desfecho::Restaurada}),
    [](const testing::TestParamInfo<CasoMorte>& info) { return info.param.nome; });

// A run killed once it set aside a link that held a final name (a link of the user's, to a file
// elsewhere): the next recovery takes the link for the old file it recorded and completes the
// set; the link's file is never touched.
TEST(ConjuntoArquivosVIZID, ALinkSetAsideIsTheOldFileTheRecoveryTakesItFor)
{
    for (const int morteApos : {1, 2}) {
        SCOPED_TRACE(morteApos);
        testsupport::TempDir dir;
        const QString saida = dir.path() + QStringLiteral("/saida");
        const QString alvo = dir.path() + QStringLiteral("/alvo.txt");
        ASSERT_TRUE(QDir().mkpath(saida));
        grava(alvo, "do link");
        Conteudo anterior = kAnterior;
        anterior.erase(QStringLiteral("A.IMPT"));
        preparaAnterior(saida, anterior);
        ASSERT_TRUE(QFile::link(alvo, saida + QStringLiteral("/A.IMPT")));

        EXPECT_EXIT(rodaEMorre(saida, morteApos), testing::ExitedWithCode(9), "");
        const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
        ASSERT_EQ(recuperacao.pastas.size(), 1u);
        EXPECT_EQ(recuperacao.pastas[0].desfecho, Desfecho::Concluida) << recuperacao.mensagem();
        EXPECT_EQ(conteudo(saida), kNovo);
        EXPECT_EQ(conteudo(dir.path()).at(QStringLiteral("alvo.txt")), "do link");
    }
}

// A killed run where a folder took the name of a file that had none since: nothing the journal
// accounts for stands there, so the recovery moves nothing and keeps the hidden folder, naming
// the item. Once the folder is gone, the next recovery completes the set.
TEST(ConjuntoArquivosVIZID, AnItemTheJournalDoesNotAccountForStopsTheRecovery)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    EXPECT_EXIT(rodaEMorre(saida, 2), testing::ExitedWithCode(9), "");
    ASSERT_TRUE(QDir(saida).mkpath(QStringLiteral("B.IMPT/dentro")));
    const Conteudo antes = conteudo(saida);
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, Desfecho::Falhou);
    EXPECT_TRUE(recuperacao.falhou());
    EXPECT_TRUE(recuperacao.mensagem().contains(
        QStringLiteral("em %1/B.IMPT há uma pasta que não é nem o arquivo anterior nem o novo")
            .arg(saida)))
        << recuperacao.mensagem();
    EXPECT_EQ(semTrava(conteudo(saida)), semTrava(antes));

    ASSERT_TRUE(QDir(saida + QStringLiteral("/B.IMPT")).removeRecursively());
    const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
    ASSERT_EQ(depois.pastas.size(), 1u);
    EXPECT_EQ(depois.pastas[0].desfecho, Desfecho::Concluida) << depois.mensagem();
    EXPECT_EQ(conteudo(saida), kNovo);
}

// Writes the new set and publishes it where a folder holds one of its names: the error raised.
QString publicaSobreUmaPasta(ConjuntoArquivosVIZID& conjunto, const QString& saida)
{
    const QString erro = gravaEPublica(conjunto, saida);
    EXPECT_FALSE(erro.isEmpty()) << "a publish over a folder succeeded";
    return erro;
}

// A publish that fails midway takes every moved file back: a file that had no earlier version
// leaves the folder, the replaced ones come back, the hidden folder goes.
TEST(ConjuntoArquivosVIZID, AFailedPublishLeavesNoNewFileWhereThereWasNone)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    Conteudo anterior = kAnterior;
    anterior["C.IMPT"] = "<pasta>";
    preparaAnterior(saida, anterior);
    {
        ConjuntoArquivosVIZID conjunto(saida);
        const QString erro = publicaSobreUmaPasta(conjunto, saida);
        EXPECT_TRUE(erro.contains(QStringLiteral("C.IMPT"))) << erro;
    }
    EXPECT_EQ(conteudo(saida), anterior);
}

// What the listing of the files written shows is read from the run's own files: a name given to
// another item after the replacement (a link to a file outside) shows nothing of it.
TEST(ConjuntoArquivosVIZID, TheFilesWrittenAreReadFromTheRunsOwnFiles)
{
    GeracaoSobreAnterior geracao;
    const QString& saida = geracao.saida;
    ConjuntoArquivosVIZID& conjunto = *geracao.run;
    ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
    const QString fora = geracao.dir.filePath(QStringLiteral("fora.txt"));
    grava(fora, "de fora");
    ASSERT_TRUE(QFile::remove(saida + QStringLiteral("/A.IMPT")));
    ASSERT_TRUE(QFile::link(fora, saida + QStringLiteral("/A.IMPT")));
    EXPECT_EQ(conjunto.conteudos(), (QList<QByteArray>{"novo A", "novo B", "novo C"}));
}

// The run's operations in the output folder come in their order, each checked: the journal is
// written, its file synced and closed, renamed, its folder synced; once the set's files are in
// place the output folder is synced before the run tells its success or removes anything. A
// sync that fails fails the step it protects: every sync before the success fails the run and
// leaves the previous set; a sync after it (the hidden folder's removal) leaves the new one.
TEST(ConjuntoArquivosVIZID, EverySyncIsCheckedAndComesInItsOrder)
{
    testsupport::TempDir contagem;
    preparaAnterior(contagem.path(), kAnterior);
    std::vector<PassoPasta> passos;
    size_t aoPublicar = 0;
    {
        // The calls that change the disk, in their order.
        ConjuntoArquivosVIZID conjunto(contagem.path(), [&](const PassoPasta& passo) {
            if (!soLe(passo.operacao))
                passos.push_back(passo);
            return 0;
        });
        ASSERT_EQ(gravaEPublica(conjunto, contagem.path()), QString());
        aoPublicar = passos.size();
    }
    ASSERT_EQ(conteudo(contagem.path()), kNovo);
    const auto e = [&](size_t i, OperacaoPasta operacao, const char* fim) {
        return i < passos.size() && passos[i].operacao == operacao &&
               passos[i].item.endsWith(QLatin1String(fim));
    };
    int diarios = 0;
    for (size_t i = 0; i < passos.size(); ++i) {
        if (!e(i, OperacaoPasta::Renomeia, "/diario"))
            continue;
        ++diarios;
        ASSERT_GE(i, 3u);
        EXPECT_TRUE(e(i - 3, OperacaoPasta::Grava, "/diario.novo") &&
                    e(i - 2, OperacaoPasta::SincronizaArquivo, "/diario.novo") &&
                    e(i - 1, OperacaoPasta::Fecha, "/diario.novo") &&
                    e(i + 1, OperacaoPasta::SincronizaPasta, ""))
            << "journal write " << diarios << " out of order";
    }
    // When the run begins, before B and C are made (the files closed before recorded), when it
    // replaces (nothing moved yet), and before each move, the move before it recorded and the
    // old files' digests read: A's old file out, A in, B in, C's out, C in; and when the set is
    // whole, before the hidden folder's removal.
    EXPECT_EQ(diarios, 1 + 2 + 1 + 5 + 1) << "the journal is written when the run begins, as it "
                                             "writes, when it replaces, before each move and "
                                             "before the removal";
    // The last move of the set, then the output folder's sync, before the success.
    size_t ultimaTroca = 0, sincronizaSaida = 0;
    for (size_t i = 0; i < aoPublicar; ++i) {
        if (e(i, OperacaoPasta::Renomeia, ".IMPT") && !passos[i].item.contains(".vizid-"))
            ultimaTroca = i;
        if (e(i, OperacaoPasta::SincronizaPasta, "") && passos[i].item == contagem.path())
            sincronizaSaida = i;
    }
    EXPECT_GT(ultimaTroca, 0u);
    EXPECT_GT(sincronizaSaida, ultimaTroca) << "the output folder is not synced after the moves";
    // The hidden folder's name is on disk before anything is written in it; the old files set
    // aside are on disk before the success; the hidden folder's removal is on disk after it.
    const QString saida = contagem.path();
    const auto daSaida = [&](size_t i) {
        return passos[i].operacao == OperacaoPasta::SincronizaPasta && passos[i].item == saida;
    };
    size_t criada = passos.size(), sincronizada = passos.size(), primeiraGravacao = passos.size();
    size_t anteriores = passos.size(), removida = passos.size();
    int sincronizacoesAposRemocao = 0;
    for (size_t i = 0; i < passos.size(); ++i) {
        if (criada == passos.size() && passos[i].operacao == OperacaoPasta::CriaPasta &&
            passos[i].item.startsWith(saida + QStringLiteral("/.vizid-geracao-")))
            criada = i;
        if (criada < i && sincronizada == passos.size() && daSaida(i))
            sincronizada = i;
        // The lock file's record of its holder is written with the lock, before any of the run.
        if (primeiraGravacao == passos.size() && passos[i].operacao == OperacaoPasta::Grava &&
            !passos[i].item.endsWith(QStringLiteral(".vizid-geracao.trava")))
            primeiraGravacao = i;
        if (i < aoPublicar && e(i, OperacaoPasta::SincronizaPasta, "/anteriores"))
            anteriores = i;
        if (e(i, OperacaoPasta::RemovePasta, "") &&
            passos[i].item.startsWith(saida + QStringLiteral("/.vizid-geracao-")))
            removida = i;
        if (removida < i && daSaida(i))
            ++sincronizacoesAposRemocao;
    }
    EXPECT_LT(sincronizada, primeiraGravacao) << "the new hidden folder is not on disk";
    EXPECT_LT(anteriores, sincronizaSaida) << "the old files set aside are not on disk";
    EXPECT_LT(removida, passos.size());
    EXPECT_EQ(sincronizacoesAposRemocao, 1) << "the removal is not on disk";

    for (size_t k = 0; k < passos.size(); ++k) {
        if (passos[k].operacao != OperacaoPasta::SincronizaArquivo &&
            passos[k].operacao != OperacaoPasta::SincronizaPasta)
            continue;
        SCOPED_TRACE("sync " + std::to_string(k) + " of " + passos[k].item.toStdString());
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        QString erro = QStringLiteral("not run");
        try {
            size_t n = 0;
            ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
                return !soLe(passo.operacao) && n++ == k ? EIO : 0;
            });
            erro = gravaEPublica(conjunto, saida);
        } catch (const ErroPastaSaida& e) {
            erro = e.message();
        }
        const bool antesDoSucesso = k < aoPublicar;
        EXPECT_EQ(erro.isEmpty(), !antesDoSucesso) << erro;
        recuperaPastaSaida(saida);
        EXPECT_EQ(conteudo(saida), antesDoSucesso ? kAnterior : kNovo);
    }
}

// An undo that cannot bring every old file back keeps them in the hidden folder and says so;
// once the cause is gone, the next recovery restores the old set.
TEST(ConjuntoArquivosVIZID, AnUndoThatStopsHalfwayKeepsTheOldFilesForTheNextRecovery)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    const Conteudo anterior = kAnterior;
    preparaAnterior(saida, anterior);
    QString pasta;
    {
        // Moves 1-3 put A and B in place, C cannot be set aside (a disk error); the undo takes B
        // (4) and A (5) back, and a folder then takes A's name, so the old A cannot return (6).
        int movimentos = 0;
        ConjuntoArquivosVIZID conjunto(
            saida, aposCadaMovimento(
                       [&] {
                           if (++movimentos == 5) {
                               ASSERT_TRUE(QDir(saida).mkpath(QStringLiteral("A.IMPT")));
                           }
                       },
                       falhaAoPorCAParte));
        pasta = conjunto.pasta();
        const QString erro = gravaEPublica(conjunto, saida);
        EXPECT_TRUE(erro.contains(QStringLiteral("C.IMPT"))) << erro;
        EXPECT_TRUE(erro.contains(QStringLiteral("aguardam na pasta"))) << erro;
        EXPECT_TRUE(conjunto.novosAguardando());
    }
    EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("/anteriores/0")));
    ASSERT_TRUE(QDir(saida).rmdir(QStringLiteral("A.IMPT")));
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, Desfecho::Restaurada);
    EXPECT_EQ(conteudo(saida), anterior);
}

// A file of the set the run never wrote fails the publish: it is not made empty and put in place.
TEST(ConjuntoArquivosVIZID, AFileTheRunDidNotWriteFailsThePublish)
{
    GeracaoSobreAnterior geracao;
    const QString& saida = geracao.saida;
    {
        ConjuntoArquivosVIZID& conjunto = *geracao.run;
        // A is made and then taken away before it is closed: it is not the run's file any more.
        {
            const ArquivoNovo a = conjunto.criaArquivo(saida + QStringLiteral("/A.IMPT"));
            ASSERT_TRUE(QFile::remove(a.path()));
        }
        grava(conjunto, saida + QStringLiteral("/B.IMPT"), "novo B");
        try {
            conjunto.publica();
            ADD_FAILURE() << "a set with a file never written was published";
        } catch (const ErroPastaSaida& e) {
            EXPECT_TRUE(e.message().contains(saida + QStringLiteral("/A.IMPT"))) << e.message();
        }
        EXPECT_FALSE(QFileInfo::exists(conjunto.pasta() + QStringLiteral("/0.IMPT")));
    }
    geracao.run.reset();
    EXPECT_EQ(conteudo(saida), kAnterior);
}

// An undo that stopped halfway, whose old files cannot come back yet (a folder took A's name).
// Returns the hidden folder's name.
QString deixaDesfazimentoPendente(const QString& saida)
{
    preparaAnterior(saida, kAnterior);
    int movimentos = 0;
    ConjuntoArquivosVIZID conjunto(saida, aposCadaMovimento(
                                              [&] {
                                                  if (++movimentos == 5)
                                                      QDir(saida).mkpath(QStringLiteral("A.IMPT"));
                                              },
                                              falhaAoPorCAParte));
    EXPECT_FALSE(gravaEPublica(conjunto, saida).isEmpty());
    EXPECT_TRUE(conjunto.novosAguardando());
    return QFileInfo(conjunto.pasta()).fileName();
}

// While an earlier run's folder cannot be recovered every new run into the output folder is
// refused, leaving it as it is: a set put in place meanwhile would be taken apart by that
// folder's undo once it can run. Once it recovers, the next run's set stays whole.
TEST(ConjuntoArquivosVIZID, AFailedRecoveryRefusesNewRunsUntilTheFolderRecovers)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    const QString pendente = deixaDesfazimentoPendente(saida);
    const Conteudo antes = conteudo(saida);
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        try {
            ConjuntoArquivosVIZID proxima(saida);
            ADD_FAILURE() << "a run started over a folder that could not be recovered";
        } catch (const PastaSaidaRecusada& e) {
            EXPECT_EQ(e.motivo(), PastaSaidaRecusada::Motivo::RecuperacaoPendente);
            // The folder told once, by the refusal: what it holds where its run stopped, why
            // it stays, and the ways out.
            for (const QString& trecho :
                 {QStringLiteral("Os arquivos não foram gerados: a pasta de saída %1 guarda a "
                                 "pasta provisória oculta %2, que ainda não foi recuperada. Ela "
                                 "guarda uma substituição que estava sendo desfeita: os arquivos "
                                 "novos que já foram retirados do seu lugar e, em "
                                 "\"anteriores\", os arquivos anteriores que ainda não voltaram "
                                 "ao seu lugar. Foi mantida porque em %1/A.IMPT há uma pasta")
                      .arg(saida, pendente),
                  QStringLiteral("Para gerar os arquivos agora, escolha outra pasta de saída"),
                  QStringLiteral("renomeie-a aqui mesmo com um nome que não comece com "
                                 "\".vizid-geracao-\".")})
                EXPECT_TRUE(e.message().contains(trecho)) << e.message();
        }
        EXPECT_EQ(conteudo(saida), antes);
    }
    EXPECT_TRUE(recuperaPastaSaida(saida).falhou());

    // The names free again: the next run first brings the old set back, then puts its own.
    ASSERT_TRUE(QDir(saida).rmdir(QStringLiteral("A.IMPT")));
    {
        ConjuntoArquivosVIZID proxima(saida);
        ASSERT_EQ(proxima.recuperacao().pastas.size(), 1u);
        EXPECT_EQ(proxima.recuperacao().pastas[0].desfecho, Desfecho::Restaurada);
        EXPECT_EQ(proxima.recuperacao().pastas[0].nome, QFile::encodeName(pendente));
        for (const char* nome : kNomes)
            grava(proxima, saida + QLatin1Char('/') + QLatin1String(nome),
                  kNovo.at(QLatin1String(nome)));
        proxima.publica();
    }
    EXPECT_TRUE(recuperaPastaSaida(saida).vazia());
    EXPECT_EQ(conteudo(saida), kNovo);
}

// Two runs started at the same moment into one folder: the one that locks it first holds it
// until the other has tried, so the other is refused, and the folder holds the first one's set.
TEST(ConjuntoArquivosVIZID, OfTwoRunsStartedAtOnceIntoOneFolderOneIsRefused)
{
    for (int rodada = 0; rodada < 10; ++rodada) {
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        std::latch largada(2), tentaram(2);
        std::optional<PastaSaidaRecusada> recusas[2];
        QString erros[2];
        bool publicou[2] = {false, false};
        auto roda = [&](int k) {
            const QByteArray marca = "run " + QByteArray::number(k);
            largada.arrive_and_wait();
            try {
                std::unique_ptr<ConjuntoArquivosVIZID> conjunto;
                try {
                    conjunto = std::make_unique<ConjuntoArquivosVIZID>(saida);
                } catch (...) {
                    tentaram.count_down();
                    throw;
                }
                tentaram.arrive_and_wait();
                for (const char* nome : kNomes)
                    grava(*conjunto, saida + QLatin1Char('/') + QLatin1String(nome),
                          marca + ' ' + nome);
                conjunto->publica();
                publicou[k] = true;
            } catch (const PastaSaidaRecusada& e) {
                recusas[k] = e;
            } catch (const std::exception& e) {
                erros[k] = QString::fromUtf8(e.what());
            }
        };
        std::thread primeira(roda, 0), segunda(roda, 1);
        primeira.join();
        segunda.join();

        ASSERT_TRUE(erros[0].isEmpty() && erros[1].isEmpty()) << erros[0] << erros[1];
        ASSERT_NE(publicou[0], publicou[1]) << "both runs or neither put their set in place";
        const int vencedora = publicou[0] ? 0 : 1;
        const std::optional<PastaSaidaRecusada>& recusa = recusas[1 - vencedora];
        ASSERT_TRUE(recusa.has_value());
        EXPECT_EQ(recusa->motivo(), PastaSaidaRecusada::Motivo::EmUso);
        // The refusal names the lock file and the process that holds it (this one), once the
        // holder recorded itself there; a run that finds the lock taken a moment before finds
        // no record yet, and says its holder could not be identified.
        const QString emUso = QStringLiteral("A pasta de saída %1 está em uso: o arquivo de trava "
                                             "oculto .vizid-geracao.trava está reservado ")
                                  .arg(saida);
        EXPECT_TRUE(recusa->message().startsWith(
                        emUso + QStringLiteral("pelo processo %1 (").arg(::getpid())) ||
                    recusa->message().startsWith(
                        emUso + QStringLiteral("por um processo que não pôde ser "
                                               "identificado (o arquivo não registra quem o "
                                               "reservou)")))
            << recusa->message();
        EXPECT_TRUE(recusa->message().endsWith(
            QStringLiteral("Os arquivos não foram gerados; gere-os de novo quando ela estiver "
                           "livre.")))
            << recusa->message();
        Conteudo esperado = {{"outro.txt", "fica"}};
        for (const char* nome : kNomes)
            esperado[QLatin1String(nome)] = "run " + QByteArray::number(vencedora) + ' ' + nome;
        EXPECT_EQ(conteudo(saida), esperado);
    }
}

// A run that cannot lock the folder makes nothing in it and says why.
TEST(ConjuntoArquivosVIZID, ARunThatCannotLockTheFolderLeavesNoHiddenFolder)
{
    struct Caso
    {
        const char* nome;
        PastaSaidaRecusada::Motivo motivo;
        const char* inicio; // of the message, "%1" the output folder
    };
    const Caso casos[] = {
        {"held by another run", PastaSaidaRecusada::Motivo::EmUso,
         "A pasta de saída %1 está em uso: o arquivo de trava "},
        {"lock file's name taken by a folder", PastaSaidaRecusada::Motivo::SemTrava,
         "Não foi possível reservar a pasta de saída %1 para a geração: "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        std::optional<TravaPastaSaida> outra;
        if (caso.motivo == PastaSaidaRecusada::Motivo::EmUso) {
            ASSERT_NO_THROW(outra.emplace(PastaAberta::abre(saida)));
        } else {
            ASSERT_TRUE(QDir(saida).mkpath(QStringLiteral(".vizid-geracao.trava")));
        }
        const Conteudo antes = conteudo(saida);
        try {
            ConjuntoArquivosVIZID conjunto(saida);
            ADD_FAILURE() << "the run started";
        } catch (const PastaSaidaRecusada& e) {
            EXPECT_EQ(e.motivo(), caso.motivo);
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(caso.inicio).arg(saida)))
                << e.message();
        }
        EXPECT_EQ(conteudo(saida), antes);
        EXPECT_TRUE(
            QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    }
}

// A start while a run holds the folder recovers nothing: the run recovered it when it began.
TEST(ConjuntoArquivosVIZID, AHiddenFolderAnotherRunHoldsIsLeftAlone)
{
    GeracaoSobreAnterior geracao;
    const QString& saida = geracao.saida;
    ConjuntoArquivosVIZID& emCurso = *geracao.run;
    grava(emCurso, saida + QStringLiteral("/A.IMPT"), "novo A");
    // The start says the folder is in use, and by whom.
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    EXPECT_TRUE(recuperacao.pastas.empty());
    EXPECT_FALSE(recuperacao.falhou());
    EXPECT_TRUE(recuperacao.mensagem().contains(
        QStringLiteral("A pasta está em uso (o arquivo de trava oculto .vizid-geracao.trava está "
                       "reservado pelo processo %1")
            .arg(::getpid())))
        << recuperacao.mensagem();
    EXPECT_TRUE(QFileInfo::exists(emCurso.pasta() + QStringLiteral("/0.IMPT")));
    emCurso.publica();
    EXPECT_EQ(conteudo(saida).at("A.IMPT"), "novo A");
}

TEST(ConjuntoArquivosVIZID, AFolderWithNothingToRecoverSaysNothing)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(recuperaPastaSaida(dir.path()).vazia());
    EXPECT_TRUE(recuperaPastaSaida(dir.filePath(QStringLiteral("nao-existe"))).vazia());
    EXPECT_TRUE(recuperaPastaSaida(QString()).vazia());
    EXPECT_EQ(recuperaPastaSaida(dir.path()).mensagem(), QString());
}

// What keeps a folder's entry from being removed: as root a mount point inside it, as another
// user a folder without write permission. Gone with the object.
class ItemFixo
{
public:
    explicit ItemFixo(const QString& dentro) : pasta_(dentro + QStringLiteral("/fixo"))
    {
        QDir().mkpath(pasta_);
        if (::geteuid() == 0) {
            disco_.emplace(pasta_, "64k");
            pronto_ = disco_->mounted();
            motivo_ = disco_->why();
        } else {
            grava(pasta_ + QStringLiteral("/dentro"), "x");
            pronto_ = QFile::setPermissions(pasta_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~ItemFixo() { libera(); }
    ItemFixo(const ItemFixo&) = delete;
    ItemFixo& operator=(const ItemFixo&) = delete;

    bool pronto() const { return pronto_; }
    const std::string& motivo() const { return motivo_; }
    void libera()
    {
        disco_.reset();
        QFile::setPermissions(pasta_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

private:
    QString pasta_;
    std::optional<TinyDisk> disco_;
    bool pronto_ = false;
    std::string motivo_ = "the folder's permissions could not be changed";
};

// A hidden folder holding an item no run puts there (a disk mounted inside, a folder it may not
// empty) is never emptied nor said removed: whatever its phase, it is kept as it is, nothing
// moves, and the message names the item. Once the item goes, the next recovery finishes it.
TEST(ConjuntoArquivosVIZID, AHiddenFolderWithAnItemOfNoRunIsKeptAsItIs)
{
    struct Caso
    {
        const char* nome;
        std::optional<DiarioPastaProvisoria> diario;
        bool anterior;     // the old A waits in "anteriores"
        Desfecho desfecho; // once the item is gone
    };
    using Fase = DiarioPastaProvisoria::Fase;
    const QStringList nomes = {QStringLiteral("A.IMPT")};
    const Caso casos[] = {
        {"stopped while writing", DiarioPastaProvisoria{Fase::Gravando, {}}, false,
         Desfecho::Descartada},
        {"stopped while replacing", DiarioPastaProvisoria{Fase::Substituindo, {}}, false,
         Desfecho::Concluida},
        {"stopped while undoing", DiarioPastaProvisoria{Fase::Desfazendo, {}}, true,
         Desfecho::Restaurada},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        QString oculta;
        ASSERT_NO_FATAL_FAILURE(preparaOcultaAntiga(saida, oculta));
        grava(oculta + QStringLiteral("/0.IMPT"), "novo A");
        if (caso.anterior) {
            // The undo took the new A back and has yet to return the old one.
            ASSERT_TRUE(QDir().mkpath(oculta + QStringLiteral("/anteriores")));
            ASSERT_TRUE(QFile::rename(saida + QStringLiteral("/A.IMPT"),
                                      oculta + QStringLiteral("/anteriores/0")));
        }
        // Written once the items stand where the run's moves left them, as the run writes it.
        if (caso.diario)
            grava(oculta + QStringLiteral("/diario"),
                  caso.diario->fase == Fase::Gravando
                      ? caso.diario->texto()
                      : diarioDe(caso.diario->fase, oculta, saida, nomes).texto());
        ItemFixo fixo(oculta);
        if (!fixo.pronto())
            GTEST_SKIP() << fixo.motivo();
        Conteudo antes = conteudo(saida);

        const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
        ASSERT_EQ(recuperacao.pastas.size(), 1u);
        const PastaRecuperada& pasta = recuperacao.pastas[0];
        if (caso.desfecho == Desfecho::Descartada) {
            // Nothing moved: the item goes, with the folder, where the user sees it, and refuses
            // nothing. (Put back where it was made, to be taken away.)
            const QString vista = guardada(saida);
            EXPECT_EQ(pasta.guardada, vista) << recuperacao.mensagem();
            EXPECT_FALSE(recuperacao.falhou()) << recuperacao.mensagem();
            EXPECT_TRUE(recuperacao.mensagem().contains(
                QStringLiteral("O item fixo, que nenhuma geração põe numa pasta provisória, ficou "
                               "na pasta %1")
                    .arg(QFileInfo(vista).fileName())))
                << recuperacao.mensagem();
            EXPECT_EQ(semTrava(conteudo(saida)).erase(QFileInfo(vista).fileName()), 1u);
            EXPECT_TRUE(QDir().rename(vista, oculta));
            fixo.libera();
            continue;
        }
        EXPECT_EQ(pasta.desfecho, Desfecho::Falhou) << recuperacao.mensagem();
        EXPECT_FALSE(pasta.removida);
        EXPECT_TRUE(recuperacao.falhou());
        EXPECT_FALSE(recuperacao.mensagem().contains(QStringLiteral("foi removida")))
            << recuperacao.mensagem();
        EXPECT_TRUE(recuperacao.mensagem().contains(
            QStringLiteral("a pasta provisória tem %1/fixo, que nenhuma geração põe nela")
                .arg(oculta)))
            << recuperacao.mensagem();
        EXPECT_EQ(semTrava(conteudo(saida)), semTrava(antes));

        // Once the item is gone, the next recovery finishes the folder and removes it.
        fixo.libera();
        ASSERT_TRUE(QDir(oculta + QStringLiteral("/fixo")).removeRecursively());
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
        ASSERT_EQ(depois.pastas.size(), 1u);
        EXPECT_EQ(depois.pastas[0].desfecho, caso.desfecho) << depois.mensagem();
        EXPECT_TRUE(depois.pastas[0].removida) << depois.mensagem();
        EXPECT_FALSE(QFileInfo::exists(oculta));
        Conteudo esperado = kAnterior;
        if (caso.desfecho == Desfecho::Concluida)
            esperado[QStringLiteral("A.IMPT")] = "novo A";
        EXPECT_EQ(conteudo(saida), esperado);
    }
}

// The hidden folder and the lock file get the mode the output folder's new items get, so that
// another user of a shared folder can lock and recover it.
TEST(ConjuntoArquivosVIZID, TheHiddenFolderAndTheLockFileFollowTheUsersMask)
{
    for (const mode_t mascara : {mode_t(002), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mascara);
        testsupport::TempDir dir;
        const mode_t anterior = ::umask(mascara);
        struct stat pasta = {}, trava = {};
        {
            ConjuntoArquivosVIZID conjunto(dir.path());
            ASSERT_EQ(::stat(QFile::encodeName(conjunto.pasta()).constData(), &pasta), 0);
            ASSERT_EQ(
                ::stat(QFile::encodeName(dir.filePath(".vizid-geracao.trava")).constData(), &trava),
                0);
        }
        ::umask(anterior);
        // The hidden folder is this user's alone; the lock file others must be able to take.
        EXPECT_EQ(pasta.st_mode & 07777, 0755 & ~mascara);
        EXPECT_EQ(trava.st_mode & 07777, 0666 & ~mascara);
    }
}

// A lock file the user may not write (another user's) is locked read-only.
TEST(TravaPastaSaida, ALockFileTheUserMayNotWriteIsLockedReadOnly)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString arquivo = dir.filePath(QStringLiteral(".vizid-geracao.trava"));
    grava(arquivo, {});
    ASSERT_TRUE(QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                   QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther));
    const outro_usuario::Resposta resposta = outro_usuario::roda([&] {
        try {
            const TravaPastaSaida trava(PastaAberta::abre(dir.path()));
            return std::string("travada");
        } catch (const ErroPastaSaida& e) {
            return "não travada: " + e.message().toStdString();
        }
    });
    EXPECT_TRUE(resposta.rodou) << resposta.texto;
    EXPECT_EQ(resposta.texto, "travada");
}

// A lock that cannot be taken removes the file it made for it, unless a holder has it: a lock
// file left by a failed lock is nobody's to remove.
TEST(TravaPastaSaida, ALockFileMadeForALockThatFailedIsRemoved)
{
    struct Caso
    {
        const char* nome;
        int erro;     // what the lock answers
        bool existia; // the file was there before
        ErroPastaSaida::Causa causa;
        bool fica; // the file is there after
    };
    using Causa = ErroPastaSaida::Causa;
    const Caso casos[] = {
        {"made here, lock not supported", ENOLCK, false, Causa::Sistema, false},
        {"made here, held by another", EWOULDBLOCK, false, Causa::EmUso, true},
        {"made by another, lock not supported", ENOLCK, true, Causa::Sistema, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString arquivo = dir.filePath(QStringLiteral(".vizid-geracao.trava"));
        if (caso.existia)
            grava(arquivo, {});
        // The seam answers for the lock as the system would.
        const PastaAberta pasta = PastaAberta::abre(dir.path(), [&](const PassoPasta& passo) {
            return passo.operacao == OperacaoPasta::Trava ? caso.erro : 0;
        });
        try {
            const TravaPastaSaida trava(pasta);
            ADD_FAILURE() << "locked";
        } catch (const ErroPastaSaida& e) {
            EXPECT_EQ(e.causa(), caso.causa);
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(QFileInfo::exists(arquivo), caso.fica);
    }
}

// Several threads take and release one folder's lock as fast as they can: never two holders at
// once. A lock kept on a file its path no longer names, or a file unlocked before it is removed,
// lets a second holder in within a second.
TEST(TravaPastaSaida, NeverTwoHoldersAtOnce)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    std::atomic<int> donos{0}, maximo{0}, tomadas{0}, falhas{0};
    std::atomic<bool> fim{false};
    // Until the threads took the lock often enough to meet, however slow the machine; the time
    // bound only keeps a fault that never lets them take it from hanging the test.
    constexpr int kTomadas = 400;
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto roda = [&] {
        while (!fim && tomadas < kTomadas && std::chrono::steady_clock::now() < ate) {
            std::optional<TravaPastaSaida> trava;
            try {
                trava.emplace(PastaAberta::abre(saida));
            } catch (const ErroPastaSaida& e) {
                if (e.causa() != ErroPastaSaida::Causa::EmUso)
                    ++falhas;
                continue;
            }
            const int agora = ++donos;
            int visto = maximo;
            while (agora > visto && !maximo.compare_exchange_weak(visto, agora)) {
            }
            if (agora > 1)
                fim = true;
            ++tomadas;
            std::this_thread::yield();
            --donos;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(roda);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(maximo, 1) << "holders at once";
    EXPECT_GE(tomadas, kTomadas) << "the threads could not take the lock";
    EXPECT_EQ(falhas, 0);
}

// No path given is a fault of the caller, not the current folder: the run refuses it, and the
// folder it runs in stays as it was.
TEST(ConjuntoArquivosVIZID, AnEmptyPathIsAUsageError)
{
    testsupport::TempDir dir;
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    try {
        ConjuntoArquivosVIZID run{QString()};
        ADD_FAILURE() << "a run began in " << run.pasta().toStdString();
    } catch (const ErroPastaSaida& e) {
        EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Uso) << e.message();
    }
    EXPECT_TRUE(QDir::setCurrent(anterior));
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    const RecuperacaoPastaSaida r = recuperaPastaSaida(QString());
    EXPECT_TRUE(r.pastas.empty());
    EXPECT_EQ(r.mensagem(), QString());
}

} // namespace
