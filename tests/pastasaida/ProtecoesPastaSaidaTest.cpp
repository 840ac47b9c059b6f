// The guards of the replacement that no other test would miss: the locks of a live run, the
// moves that never replace or take an item swapped in, the links the user chose, the hidden
// folder as made, its files never reached through a link or an item already at their name, a
// write taken only in part, the leftovers a killed journal write leaves and the undo written
// before it starts. Each case is what a later change could drop without another test failing.

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/TravaPastaSaida.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;
using Fase = DiarioPastaProvisoria::Fase;

const QString kTrava = QStringLiteral("/.vizid-geracao.trava");

// A live run whose lock file someone removed: a second run takes a new lock file, but the live
// run's hold on its own hidden folder still refuses it (no lock names that holder, so it is told
// as not identified), and the live run's folder is untouched.
TEST(ProtecoesPastaSaida, ALiveRunsHiddenFolderIsNeverTakenForAKilledOnes)
{
    GeracaoSobreAnterior geracao;
    const QString& saida = geracao.saida;
    {
        ConjuntoArquivosVIZID& viva = *geracao.run;
        grava(viva, saida + QStringLiteral("/A.IMPT"), "novo A");
        ASSERT_TRUE(QFile::remove(saida + kTrava));
        try {
            ConjuntoArquivosVIZID segunda(saida);
            ADD_FAILURE() << "a second run went in beside a live one";
        } catch (const PastaSaidaRecusada& e) {
            EXPECT_EQ(e.motivo(), PastaSaidaRecusada::Motivo::EmUso);
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("a pasta provisória oculta %1, nela, está reservada por outro "
                               "processo")
                    .arg(QFileInfo(viva.pasta()).fileName())))
                << e.message();
        }
        EXPECT_TRUE(QFileInfo::exists(viva.pasta() + QStringLiteral("/0.IMPT")));
        grava(viva, saida + QStringLiteral("/B.IMPT"), "novo B");
        grava(viva, saida + QStringLiteral("/C.IMPT"), "novo C");
        EXPECT_NO_THROW(viva.publica());
    }
    geracao.run.reset();
    EXPECT_EQ(semTrava(conteudo(saida)), kNovo);
}

// A lock whose file someone removed, and a newer run that took a new one: the older lock's end
// leaves the newer run's file where it is.
TEST(ProtecoesPastaSaida, ALockRemovesOnlyTheFileItLocked)
{
    testsupport::TempDir dir;
    const QString trava = dir.path() + kTrava;
    std::optional<TravaPastaSaida> antiga;
    antiga.emplace(PastaAberta::abre(dir.path()));
    ASSERT_TRUE(QFile::remove(trava));
    const TravaPastaSaida nova(PastaAberta::abre(dir.path()));
    const std::optional<Registro> daNova = registroDe(trava);
    ASSERT_TRUE(daNova.has_value());
    antiga.reset();
    const std::optional<Registro> depois = registroDe(trava);
    ASSERT_TRUE(depois.has_value()) << "the newer run's lock file was removed";
    EXPECT_EQ(depois->identidade, daNova->identidade);
}

// The system's answers to a rename that must not replace: its own, and those of file systems
// without such a rename, where the name is looked at just before a plain one.
struct Recusa
{
    const char* nome;
    int erro; // 0: the system's own answer
};
const Recusa kRecusas[] = {{"the system's own rename", 0},
                           {"the flag refused (EINVAL)", EINVAL},
                           {"the flag unknown (ENOSYS)", ENOSYS},
                           {"the flag not supported (ENOTSUP)", ENOTSUP}};

// The seam's answer to a rename as a file system giving recusa would; counts the refusals.
int respondeComo(const Recusa& recusa, const PassoPasta& passo, int& recusadas)
{
    if (recusa.erro == 0 || passo.operacao != OperacaoPasta::Renomeia || !passo.semSubstituir)
        return 0;
    ++recusadas;
    return recusa.erro;
}

// The seam before each rename plants or swaps an item: at the final name the move never replaces
// it; at the source the item swapped in goes back and is never taken for the run's file. Either
// way the replacement fails, undoes, and the item put there stays as it was (swapped in, it keeps
// the hidden folder); so too where the file system has no rename that never replaces.
TEST(ProtecoesPastaSaida, AMoveNeverReplacesNorTakesAnItemPutThereMeanwhile)
{
    struct Caso
    {
        const char* nome;
        bool naOrigem; // swapped in for the waiting file; else put at the final name
    };
    for (const Recusa& recusa : kRecusas) {
        for (const Caso caso :
             {Caso{"planted at the final name", false}, Caso{"swapped in at the source", true}}) {
            SCOPED_TRACE(recusa.nome);
            SCOPED_TRACE(caso.nome);
            testsupport::TempDir dir;
            const QString saida = dir.path();
            preparaAnterior(saida, kAnterior);
            const QString final = saida + QStringLiteral("/B.IMPT");
            QString oculta, intruso;
            bool feito = false;
            int recusadas = 0;
            QString erro;
            {
                ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
                    if (!feito && passo.operacao == OperacaoPasta::Renomeia &&
                        passo.item == final) {
                        feito = true;
                        intruso = caso.naOrigem ? oculta + QStringLiteral("/1.IMPT") : final;
                        QFile::remove(intruso);
                        grava(intruso, "intruso");
                    }
                    return respondeComo(recusa, passo, recusadas);
                });
                oculta = conjunto.pasta();
                erro = gravaEPublica(conjunto, saida);
            }
            ASSERT_TRUE(feito);
            EXPECT_EQ(recusadas > 0, recusa.erro != 0);
            EXPECT_FALSE(erro.isEmpty()) << "the replacement took the item put there";
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            Conteudo esperado = kAnterior;
            if (!caso.naOrigem)
                esperado[QStringLiteral("B.IMPT")] = "intruso";
            // The item swapped in is none the journal accounts for: it is kept in sight, with
            // the run's folder, and refuses nothing.
            Conteudo agora = semTrava(conteudo(saida));
            EXPECT_FALSE(depois.falhou()) << depois.mensagem();
            if (caso.naOrigem) {
                EXPECT_TRUE(erro.contains(intruso)) << erro;
                EXPECT_EQ(conteudo(guardada(saida))[QStringLiteral("1.IMPT")], "intruso");
                agora.erase(QFileInfo(guardada(saida)).fileName());
            }
            EXPECT_EQ(agora, esperado) << erro;
        }
    }
}

// Where the file system has no rename that never replaces, a run and the recovery of a killed
// one still put their set in place and remove their hidden folders.
TEST(ProtecoesPastaSaida, WhereTheFileSystemRefusesTheFlagTheSetStillGoesInPlace)
{
    for (const Recusa& recusa : kRecusas) {
        SCOPED_TRACE(recusa.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        int recusadas = 0;
        const ObservaPasta observa = [&](const PassoPasta& passo) {
            return respondeComo(recusa, passo, recusadas);
        };
        {
            ConjuntoArquivosVIZID conjunto(saida, observa);
            EXPECT_EQ(gravaEPublica(conjunto, saida), QString());
        }
        EXPECT_EQ(semTrava(conteudo(saida)), kNovo);

        testsupport::TempDir morta;
        QString oculta;
        ASSERT_NO_FATAL_FAILURE(preparaOcultaAntiga(morta.path(), oculta));
        preparaSubstituicao(oculta, morta.path());
        const RecuperacaoPastaSaida r = recuperaPastaSaida(morta.path(), observa);
        ASSERT_EQ(r.pastas.size(), 1u) << r.mensagem();
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Concluida) << r.mensagem();
        EXPECT_EQ(semTrava(conteudo(morta.path())), kNovo) << r.mensagem();
        EXPECT_EQ(recusadas > 0, recusa.erro != 0);
    }
}

// An output folder named through the user's link to their real folder is that folder.
TEST(ProtecoesPastaSaida, AnOutputFolderNamedThroughALinkIsTheFolderItNames)
{
    testsupport::TempDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    const QString atalho = dir.filePath(QStringLiteral("atalho"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, atalho));
    preparaAnterior(real, kAnterior);
    {
        ConjuntoArquivosVIZID conjunto(atalho);
        EXPECT_EQ(gravaEPublica(conjunto, atalho), QString());
    }
    EXPECT_EQ(semTrava(conteudo(real)), kNovo);
}

// An output folder "saida" and, beside it, a folder "alvo" that a link in it may name.
struct SaidaEAlvo
{
    testsupport::TempDir dir;
    const QString saida = dir.filePath(QStringLiteral("saida"));
    const QString alvo = dir.filePath(QStringLiteral("alvo"));
    SaidaEAlvo()
    {
        EXPECT_TRUE(QDir().mkpath(saida));
        EXPECT_TRUE(QDir().mkpath(alvo));
    }
};

// A final name held by the user's link to a folder is no file to replace: the run fails before it
// moves anything, and the link and the folder's files stay.
TEST(ProtecoesPastaSaida, ALinkToAFolderAtAFinalNameIsNeverSetAside)
{
    const SaidaEAlvo pastas;
    const QString& saida = pastas.saida;
    const QString& alvo = pastas.alvo;
    grava(alvo + QStringLiteral("/dentro.txt"), "do usuário");
    ASSERT_TRUE(QFile::link(alvo, saida + QStringLiteral("/B.IMPT")));
    QString erro;
    {
        ConjuntoArquivosVIZID conjunto(saida);
        erro = gravaEPublica(conjunto, saida);
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("o nome pertence a uma pasta"))) << erro;
    recuperaPastaSaida(saida);
    EXPECT_EQ(QFileInfo(saida + QStringLiteral("/B.IMPT")).symLinkTarget(), alvo);
    EXPECT_EQ(conteudo(alvo), (Conteudo{{QStringLiteral("dentro.txt"), "do usuário"}}));
}

// A hidden folder swapped, right after it was made, for one that others may change is not used:
// the run stops before it writes anything there.
TEST(ProtecoesPastaSaida, AHiddenFolderSwappedWhenItIsMadeIsNotUsed)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    bool trocou = false;
    try {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
            if (!trocou && passo.operacao == OperacaoPasta::CriaPasta) {
                trocou = true;
                QDir().rmdir(passo.item);
                QDir().mkpath(passo.item);
                ::chmod(QFile::encodeName(passo.item).constData(), 0777);
            }
            return 0;
        });
        ADD_FAILURE() << "the run used the folder swapped in";
    } catch (const ErroPastaSaida& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("foi trocada ao ser criada")))
            << e.message();
    }
    EXPECT_TRUE(trocou);
}

// A hidden folder of the user's that is not what a run leaves is kept and refuses the run: one
// open to others, one holding a name a run never gives (a number with a leading zero), a new file
// in place whose old file is nowhere.
TEST(ProtecoesPastaSaida, AHiddenFolderThatIsNotWhatARunLeavesIsKept)
{
    struct Caso
    {
        const char* nome;
        void (*planta)(const QString& saida, const QString& oculta);
    };
    const Caso casos[] = {
        {"open to others",
         [](const QString&, const QString& oculta) {
             ::chmod(QFile::encodeName(oculta).constData(), 0777);
         }},
        {"a number with a leading zero",
         [](const QString&, const QString& oculta) {
             grava(oculta + QStringLiteral("/01.IMPT"), "do usuário");
         }},
        {"a new file in place, its old file nowhere",
         [](const QString& saida, const QString& oculta) {
             // A set aside and the new A put in place, then the old A lost.
             QDir().mkpath(oculta + QStringLiteral("/anteriores"));
             QFile::rename(saida + QStringLiteral("/A.IMPT"),
                           oculta + QStringLiteral("/anteriores/0"));
             QFile::rename(oculta + QStringLiteral("/0.IMPT"), saida + QStringLiteral("/A.IMPT"));
             QFile::remove(oculta + QStringLiteral("/anteriores/0"));
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        QString oculta;
        ASSERT_NO_FATAL_FAILURE(preparaOcultaAntiga(saida, oculta));
        preparaSubstituicao(oculta, saida);
        caso.planta(saida, oculta);
        const Conteudo antes = conteudo(saida);
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ::chmod(QFile::encodeName(oculta).constData(), 0755);
        ASSERT_EQ(r.pastas.size(), 1u) << r.mensagem();
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_EQ(semTrava(conteudo(saida)), semTrava(antes));
    }
}

// A recovery that cannot complete (a move refused once) writes its undo in the journal before it
// moves anything back, replacing the journal a killed write left aside, and restores the old set.
TEST(ProtecoesPastaSaida, ARecoveryWritesItsUndoBeforeItMovesBack)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    QString oculta;
    ASSERT_NO_FATAL_FAILURE(preparaOcultaAntiga(saida, oculta));
    preparaSubstituicao(oculta, saida);
    grava(oculta + QStringLiteral("/diario.novo"), "VIZID diario 4\nfase=desf");
    std::vector<PassoPasta> passos;
    bool recusou = false;
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, [&](const PassoPasta& passo) {
        passos.push_back(passo);
        if (!recusou && passo.operacao == OperacaoPasta::Renomeia &&
            passo.item == saida + QStringLiteral("/C.IMPT")) {
            recusou = true;
            return EIO;
        }
        return 0;
    });
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Restaurada) << r.mensagem();
    EXPECT_EQ(semTrava(conteudo(saida)), kAnterior);
    // The journal's new phase takes its name after the refused move and before any move back.
    size_t recusa = 0, diario = 0, primeiroRecuo = 0;
    for (size_t i = 0; i < passos.size(); ++i) {
        const PassoPasta& p = passos[i];
        if (p.operacao != OperacaoPasta::Renomeia)
            continue;
        if (!recusa && p.item == saida + QStringLiteral("/C.IMPT"))
            recusa = i;
        else if (recusa && !diario && p.item == oculta + QStringLiteral("/diario"))
            diario = i;
        else if (recusa && !primeiroRecuo && p.item != oculta + QStringLiteral("/diario"))
            primeiroRecuo = i;
    }
    EXPECT_GT(recusa, 0u);
    EXPECT_GT(diario, recusa) << "no undo journal after the refused move";
    EXPECT_GT(primeiroRecuo, diario) << "a move back before the undo journal";
}

// A name of the hidden folder that already holds an item when a file of the set is made there (a
// hard link to a file elsewhere, say) is never written through: the file is refused and the
// other file keeps what it held.
TEST(ProtecoesPastaSaida, AFileOfTheSetIsNeverWrittenThroughAnItemAlreadyAtItsName)
{
    GeracaoSobreAnterior geracao;
    testsupport::TempDir fora;
    const QString outro = fora.filePath(QStringLiteral("outro.txt"));
    grava(outro, "do usuário");
    ASSERT_EQ(
        ::link(QFile::encodeName(outro).constData(),
               QFile::encodeName(geracao.run->pasta() + QStringLiteral("/0.IMPT")).constData()),
        0);
    EXPECT_THROW(grava(*geracao.run, geracao.saida + QStringLiteral("/A.IMPT"), "novo A"),
                 ErroPastaSaida);
    QFile lido(outro);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("do usuário"));
}

// A file of the set swapped, once written, for a link to the file it was is no file of the set:
// the replacement refuses it and no final name comes to hold a link.
TEST(ProtecoesPastaSaida, AFileOfTheSetSwappedForALinkIsNotPutInPlace)
{
    GeracaoSobreAnterior geracao;
    const QString& saida = geracao.saida;
    testsupport::TempDir fora;
    for (const char* nome : kNomes)
        grava(*geracao.run, saida + QLatin1Char('/') + QLatin1String(nome),
              kNovo.at(QLatin1String(nome)));
    const QString esperando = geracao.run->pasta() + QStringLiteral("/0.IMPT");
    const QString movido = fora.filePath(QStringLiteral("0.IMPT"));
    ASSERT_TRUE(QFile::rename(esperando, movido));
    ASSERT_TRUE(QFile::link(movido, esperando));
    try {
        geracao.run->publica();
        ADD_FAILURE() << "a link was put in place";
    } catch (const ErroPastaSaida& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("link simbólico"))) << e.message();
    }
    geracao.run.reset();
    EXPECT_FALSE(QFileInfo(saida + QStringLiteral("/A.IMPT")).isSymLink());
    EXPECT_EQ(conteudo(saida).at(QStringLiteral("A.IMPT")), "velho A");
}

// The folder the old files are set aside in, swapped when it is made for a link to a folder
// elsewhere, is not used: no old file goes there, and each stays at its name.
TEST(ProtecoesPastaSaida, AFolderOfTheOldFilesSwappedForALinkGetsNone)
{
    const SaidaEAlvo pastas;
    const QString& saida = pastas.saida;
    const QString& alvo = pastas.alvo;
    preparaAnterior(saida, kAnterior);
    bool trocou = false;
    QString erro;
    {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
            if (!trocou && passo.operacao == OperacaoPasta::CriaPasta &&
                passo.item.endsWith(QStringLiteral("/anteriores"))) {
                trocou = true;
                QDir().rmdir(passo.item);
                QFile::link(alvo, passo.item);
            }
            return 0;
        });
        erro = gravaEPublica(conjunto, saida);
    }
    EXPECT_TRUE(trocou);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(conteudo(alvo), Conteudo{});
    const Conteudo depois = conteudo(saida);
    EXPECT_EQ(depois.at(QStringLiteral("A.IMPT")), "velho A");
    EXPECT_EQ(depois.at(QStringLiteral("C.IMPT")), "velho C");
}

// A write the system takes only in part (the process's file size limit here, which holds for
// root too) is no whole file of the set: the failure is said.
TEST(ProtecoesPastaSaida, AFileTheSystemTakesOnlyInPartIsSaid)
{
    GeracaoSobreAnterior geracao;
    rlimit antes = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    rlimit limite = antes;
    limite.rlim_cur = 1024;
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString erro;
    try {
        grava(*geracao.run, geracao.saida + QStringLiteral("/A.IMPT"), QByteArray(4096, 'x'));
    } catch (const ErroPastaSaida& e) {
        erro = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);
    EXPECT_TRUE(erro.contains(QStringLiteral("arquivo grande demais"))) << erro;
}

// The hidden folder a run makes, swapped for another of the user's once the run opened it, is
// never taken for the run's: the run fails before it writes, and the folder put at its name keeps
// what it holds.
TEST(ProtecoesPastaSaida, AHiddenFolderSwappedOnceMadeIsNotTheRuns)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    QString oculta;
    int consultas = 0;
    QString erro;
    try {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
            if (oculta.isEmpty() && passo.operacao == OperacaoPasta::AbrePasta &&
                QFileInfo(passo.item).fileName().startsWith(QStringLiteral(".vizid-geracao-")))
                oculta = passo.item;
            // Its own look at itself, then the look at its name: the swap comes between them.
            if (!oculta.isEmpty() && passo.operacao == OperacaoPasta::Consulta &&
                passo.item == oculta && ++consultas == 2) {
                EXPECT_TRUE(QDir().rename(oculta, saida + QStringLiteral("/tirada")));
                EXPECT_TRUE(QDir().mkdir(oculta));
                grava(oculta + QStringLiteral("/meu.txt"), "do usuário");
            }
            return 0;
        });
        erro = gravaEPublica(conjunto, saida);
    } catch (const ErroPastaSaida& e) {
        erro = e.message();
    }
    ASSERT_GE(consultas, 2);
    EXPECT_TRUE(erro.contains(QStringLiteral("a pasta %1 foi trocada ao ser criada").arg(oculta)))
        << erro;
    EXPECT_EQ(conteudo(oculta), (Conteudo{{QStringLiteral("meu.txt"), "do usuário"}}));
    EXPECT_EQ(semTrava(conteudo(saida)).count(QStringLiteral("A.IMPT")), 1u);
    EXPECT_EQ(conteudo(saida).at(QStringLiteral("A.IMPT")), "velho A");
}

} // namespace
