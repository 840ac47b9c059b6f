// What proves a move before it is made and a file as the run's, and what the texts then say:
// a recovery or an undo that cannot make every move makes none; an item the journal accounts for
// is the run's whoever owns it; a file is the run's only while it holds what the run wrote.

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "pastasaida/TrocasConjunto.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;
using Fase = DiarioPastaProvisoria::Fase;

// A run of the new set into saida, killed after its n-th move (see rodaEMorre).
void mataApos(const QString& saida, int movimentos, bool falhaC = false)
{
    const pid_t filho = ::fork();
    if (filho == 0)
        rodaEMorre(saida, movimentos, falhaC);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
}

QString ocultaDe(const QString& saida)
{
    const QStringList ocultas =
        QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden | QDir::System);
    return ocultas.isEmpty() ? QString() : saida + QLatin1Char('/') + ocultas[0];
}

bool modo(const QString& path, mode_t m)
{
    return ::chmod(QFile::encodeName(path).constData(), m) == 0;
}

// The text of what went wrong in a case run by outro_usuario::roda ("ok" when nothing did).
struct Falhas
{
    std::string texto;
    void confere(bool condicao, const std::string& oque)
    {
        if (!condicao)
            texto += oque + "\n";
    }
    std::string fim() const { return texto.empty() ? "ok" : texto; }
};

std::string str(const QString& s)
{
    return s.toStdString();
}

// A run killed while replacing or undoing, one of whose folders its owner then makes read-only:
// where a move of the way forward or of the way back cannot be made, none of that way is, and
// the text says nothing moved and why (each cause once); once the folder may be written again the
// set completes, or is restored. Run as a user the permissions hold for.
TEST(ProvaPastaSaida, AReadOnlyFolderMovesNothingAndSaysSo)
{
    enum class Qual { Oculta, Anteriores, Saida };
    struct Caso
    {
        const char* nome;
        int morte;
        bool falhaC;
        Qual qual;
        const char* causa; // what the text says (%1: the hidden folder, %2: the output folder)
        bool ambas;        // the text says both ways fail, each with its cause
        Desfecho depois;
    };
    const Caso casos[] = {
        {"the hidden folder, A and B in place", 3, false, Qual::Oculta, "da pasta %1", true,
         Desfecho::Concluida},
        {"the hidden folder, A set aside", 1, false, Qual::Oculta,
         "nem desfeita (este usuário não pode gravar na pasta %1)", true, Desfecho::Concluida},
        {"\"anteriores\", A set aside", 1, false, Qual::Anteriores,
         "não pode pôr itens na pasta %1/anteriores", true, Desfecho::Concluida},
        {"\"anteriores\", A and B in place", 3, false, Qual::Anteriores,
         "nem desfeita (este usuário não pode tirar %1/anteriores/0", true, Desfecho::Concluida},
        {"\"anteriores\", undoing, B out", 4, true, Qual::Anteriores,
         "este usuário não pode tirar %1/anteriores/0", false, Desfecho::Restaurada},
        {"the output folder, A set aside", 1, false, Qual::Saida,
         "este usuário não pode pôr itens na pasta %2", false, Desfecho::Concluida},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const outro_usuario::Resposta r = outro_usuario::roda([&caso] {
            Falhas f;
            testsupport::TempDir dir;
            const QString saida = dir.path();
            preparaAnterior(saida, kAnterior);
            mataApos(saida, caso.morte, caso.falhaC);
            const QString oculta = ocultaDe(saida);
            f.confere(!oculta.isEmpty(), "no hidden folder left");
            const QString fechada = caso.qual == Qual::Oculta       ? oculta
                                    : caso.qual == Qual::Anteriores ? oculta + "/anteriores"
                                                                    : saida;
            f.confere(modo(fechada, 0555), "chmod");
            const Conteudo antes = semTrava(conteudo(saida));
            const RecuperacaoPastaSaida rec = recuperaPastaSaida(saida);
            const QString texto = rec.mensagem();
            f.confere(rec.pastas.size() == 1 && rec.pastas[0].desfecho == Desfecho::Falhou,
                      "not kept: " + str(texto));
            f.confere(semTrava(conteudo(saida)) == antes, "something moved: " + str(texto));
            f.confere(texto.contains(QStringLiteral("e nada foi movido.")), "text: " + str(texto));
            const QString causa = QString::fromUtf8(caso.causa)
                                      .replace(QStringLiteral("%1"), oculta)
                                      .replace(QStringLiteral("%2"), saida);
            f.confere(texto.count(causa) == 1, "the cause is not told once: " + str(texto));
            f.confere(texto.contains(QStringLiteral("não pode ser completada (")) == caso.ambas &&
                          texto.contains(QStringLiteral(") nem desfeita (")) == caso.ambas,
                      "both ways: " + str(texto));
            modo(fechada, 0755);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            f.confere(depois.pastas.size() == 1 && depois.pastas[0].desfecho == caso.depois,
                      "not recovered afterwards: " + str(depois.mensagem()));
            f.confere(semTrava(conteudo(saida)) ==
                          (caso.depois == Desfecho::Concluida ? kNovo : kAnterior),
                      "not one whole set");
            return f.fim();
        });
        EXPECT_TRUE(r.rodou) << r.texto;
        EXPECT_EQ(r.texto, "ok");
    }
}

// A run whose replacement fails once one of its folders was made read-only, so that its own undo
// cannot run either: the text promises neither a completion nor a restoration that the next
// recovery could not make, and that recovery indeed keeps the folder; once it may be written
// again the set completes. Run as a user the permissions hold for.
TEST(ProvaPastaSaida, AFailedRunPromisesOnlyWhatTheNextRecoveryCanDo)
{
    struct Caso
    {
        const char* nome;
        int movimento;       // the move after which the folder is made read-only
        const char* fechada; // under the hidden folder ("": the folder itself)
    };
    const Caso casos[] = {
        {"\"anteriores\" read-only once B is in: C cannot be set aside", 3, "/anteriores"},
        {"the hidden folder read-only once A is set aside: A cannot go in", 1, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const outro_usuario::Resposta r = outro_usuario::roda([&caso] {
            Falhas f;
            testsupport::TempDir dir;
            const QString saida = dir.path();
            preparaAnterior(saida, kAnterior);
            QString oculta, erro;
            int movimentos = 0;
            {
                ConjuntoArquivosVIZID run(saida, aposCadaMovimento([&] {
                                              if (++movimentos == caso.movimento)
                                                  modo(oculta + QLatin1String(caso.fechada), 0555);
                                          }));
                oculta = run.pasta();
                erro = gravaEPublica(run, saida);
                f.confere(run.novosAguardando(), "nothing waits: " + str(erro));
            }
            f.confere(erro.contains(QStringLiteral("A substituição não pôde ser desfeita (")),
                      "undone: " + str(erro));
            f.confere(erro.contains(QStringLiteral("que foi mantida como está")),
                      "kept as it is: " + str(erro));
            f.confere(!erro.contains(QStringLiteral("completa a substituição")) &&
                          !erro.contains(QStringLiteral("voltam na próxima geração")),
                      "a promise: " + str(erro));
            const RecuperacaoPastaSaida antes = recuperaPastaSaida(saida);
            f.confere(antes.pastas.size() == 1 && antes.pastas[0].desfecho == Desfecho::Falhou,
                      "recovered while read-only: " + str(antes.mensagem()));
            modo(oculta + QLatin1String(caso.fechada), 0755);
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            f.confere(depois.pastas.size() == 1 && depois.pastas[0].desfecho == Desfecho::Concluida,
                      "not completed afterwards: " + str(depois.mensagem()));
            f.confere(semTrava(conteudo(saida)) == kNovo, "the new set is not in place");
            return f.fim();
        });
        EXPECT_TRUE(r.rodou) << r.texto;
        EXPECT_EQ(r.texto, "ok");
    }
}

// The old C swapped for another file after the run recorded it: once the journal says the run is
// replacing (before the first move), or once A is in (between two moves). The proof, or the
// check before the move, finds it: the swapped file is never moved, and before the first move
// nothing is.
TEST(ProvaPastaSaida, AnOldFileSwappedAfterItsRecordIsNeverMoved)
{
    for (const bool antesDoPrimeiro : {true, false}) {
        SCOPED_TRACE(antesDoPrimeiro ? "before the first move" : "between two moves");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        const QString c = saida + QStringLiteral("/C.IMPT");
        int movimentos = 0, diarios = 0;
        bool trocado = false, movido = false;
        const auto troca = [&] {
            trocado = true;
            QFile::remove(c);
            grava(c, "trocado");
        };
        QString erro;
        {
            ConjuntoArquivosVIZID run(saida, [&](const PassoPasta& p) {
                if (p.operacao == OperacaoPasta::Movido && ++movimentos == 2 && !antesDoPrimeiro)
                    troca();
                // The journal's replacing phase takes its name.
                if (faseDoDiarioNovo(p) == Fase::Substituindo && ++diarios == 1 && antesDoPrimeiro)
                    troca();
                if (p.operacao == OperacaoPasta::Renomeia && trocado &&
                    p.item.endsWith(QLatin1String("/anteriores/2")))
                    movido = true;
                return 0;
            });
            erro = gravaEPublica(run, saida);
        }
        ASSERT_TRUE(trocado);
        EXPECT_TRUE(erro.contains(c)) << erro;
        EXPECT_FALSE(movido) << "the swapped file was moved";
        if (antesDoPrimeiro) {
            EXPECT_EQ(movimentos, 0) << "a move was made before the proof failed";
        }
        Conteudo esperado = kAnterior;
        esperado[QStringLiteral("C.IMPT")] = "trocado";
        EXPECT_TRUE(semTrava(conteudo(saida)) == esperado);
    }
}

// The record of the moves (what a text says was moved): every move made, in its order; a move
// whose item was swapped for another as it was made is taken back and not recorded; one that
// could not be taken back is recorded, and the error says where that item stayed.
TEST(ProvaPastaSaida, EveryMoveMadeIsRecordedAndNoMoveTakenBack)
{
    enum class Troca { Nenhuma, Volta, VoltaFalha };
    for (const Troca troca : {Troca::Nenhuma, Troca::Volta, Troca::VoltaFalha}) {
        SCOPED_TRACE(static_cast<int>(troca));
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        const QString oculta = saida + QStringLiteral("/.vizid-geracao-x");
        ASSERT_TRUE(QDir().mkpath(oculta));
        preparaSubstituicao(oculta, saida);
        const QStringList nomes{kNomes[0], kNomes[1], kNomes[2]};
        const DiarioPastaProvisoria diario = diarioDe(Fase::Substituindo, oculta, saida, nomes);
        const QString b = saida + QStringLiteral("/B.IMPT");
        const QString esperandoB = oculta + QStringLiteral("/1.IMPT");
        bool trocou = false;
        const PastaAberta aberta = PastaAberta::abre(saida, [&](const PassoPasta& p) {
            if (troca == Troca::Nenhuma || p.operacao != OperacaoPasta::Renomeia)
                return 0;
            // B's new file swapped as it goes in.
            if (p.item == b && !trocou) {
                trocou = true;
                QFile::remove(esperandoB);
                grava(esperandoB, "intruso");
            }
            return troca == Troca::VoltaFalha && p.item == esperandoB ? EIO : 0;
        });
        const PastaAberta ocultaAberta = aberta.abreDentro(".vizid-geracao-x");
        const TrocasConjunto trocas(aberta, ocultaAberta, diario);
        std::vector<EstadoArquivo> estados = trocas.estados();
        QString erro;
        try {
            trocas.leva(estados, EstadoArquivo::NoLugar);
        } catch (const ErroPastaSaida& e) {
            erro = e.message();
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Trocado) << erro;
        }
        const auto move = [](const QString& de, const QString& para) {
            return QStringLiteral("%1 para %2").arg(de, para);
        };
        QStringList esperado{
            move(saida + "/A.IMPT", oculta + "/anteriores/0"),
            move(oculta + "/0.IMPT", saida + "/A.IMPT"),
        };
        if (troca == Troca::Nenhuma)
            esperado << move(esperandoB, b) << move(saida + "/C.IMPT", oculta + "/anteriores/2")
                     << move(oculta + "/2.IMPT", saida + "/C.IMPT");
        if (troca == Troca::VoltaFalha)
            esperado << move(esperandoB, b);
        EXPECT_EQ(trocas.movidos(), esperado);
        EXPECT_EQ(erro.isEmpty(), troca == Troca::Nenhuma) << erro;
        if (troca == Troca::Nenhuma)
            continue;
        // Where the swapped item is: back where it was, or where the text says it stayed.
        const QString intruso = troca == Troca::Volta ? esperandoB : b;
        QFile lido(intruso);
        EXPECT_TRUE(lido.open(QIODevice::ReadOnly) && lido.readAll() == "intruso") << intruso;
        EXPECT_EQ(QFileInfo::exists(b), troca == Troca::VoltaFalha);
        EXPECT_EQ(
            erro.contains(QStringLiteral(", e o item que tomou o seu lugar ficou em %1").arg(b)),
            troca == Troca::VoltaFalha)
            << erro;
    }
}

// A recovery that moves files and then stops (B cannot go in, and once A's new file is back in
// the hidden folder its old one cannot return): the text tells every move it made, in order,
// never "nada foi movido"; the next recovery finishes the undo.
TEST(ProvaPastaSaida, ARecoveryThatStopsTellsEveryMoveItMade)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    mataApos(saida, 1);
    const QString oculta = ocultaDe(saida);
    ASSERT_FALSE(oculta.isEmpty());
    const QString a = saida + QStringLiteral("/A.IMPT");
    int paraA = 0;
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, [&](const PassoPasta& p) {
        if (p.operacao != OperacaoPasta::Renomeia)
            return 0;
        if (p.item == saida + QStringLiteral("/B.IMPT"))
            return EIO;
        return p.item == a && ++paraA == 2 ? EIO : 0;
    });
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
    // By their places in the output folder, named once at the head of the message.
    const QString movidos = QStringLiteral("%1/0.IMPT para %2, %2 para %1/0.IMPT")
                                .arg(QFileInfo(oculta).fileName(), QFileInfo(a).fileName());
    EXPECT_TRUE(r.mensagem().contains(
        QStringLiteral("Ela foi mantida; antes de parar, a recuperação moveu %1.").arg(movidos)))
        << r.mensagem();
    EXPECT_FALSE(r.mensagem().contains(QStringLiteral("nada foi movido"))) << r.mensagem();
    // It stopped undoing, as its journal now says: the refusal tells what such a folder holds.
    EXPECT_EQ(r.pastas[0].etapa, PastaRecuperada::Etapa::Desfazendo);
    EXPECT_TRUE(r.recusa().contains(QStringLiteral("guarda uma substituição que estava sendo "
                                                   "desfeita")))
        << r.recusa();
    const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
    ASSERT_EQ(depois.pastas.size(), 1u);
    EXPECT_EQ(depois.pastas[0].desfecho, Desfecho::Restaurada) << depois.mensagem();
    EXPECT_TRUE(semTrava(conteudo(saida)) == kAnterior);
}

// A shared folder without the sticky bit where A.IMPT is another user's file or link: this
// user's run sets it aside and is killed. The journal accounts for that item, so the recovery
// takes it as the one the run moved: forward, the set completes; while undoing, it returns to its
// name as it was, still its owner's.
TEST(ProvaPastaSaida, AnotherUsersItemTheRunSetAsideIsTheOneTheJournalRecords)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "needs a second user: run as root";
    struct Caso
    {
        const char* nome;
        bool link;
        int morte;
        bool falhaC;
        Desfecho desfecho;
    };
    const Caso casos[] = {
        {"a file, killed after it was set aside", false, 1, false, Desfecho::Concluida},
        {"a link, killed after it was set aside", true, 1, false, Desfecho::Concluida},
        {"a file, killed while undoing", false, 5, true, Desfecho::Restaurada},
        {"a link, killed while undoing", true, 5, true, Desfecho::Restaurada},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.filePath(QStringLiteral("saida"));
        ASSERT_TRUE(QDir().mkpath(saida));
        ASSERT_TRUE(modo(saida, 0777));
        preparaAnterior(saida, kAnterior);
        const QString a = saida + QStringLiteral("/A.IMPT");
        if (caso.link) {
            const QString alvo = dir.filePath(QStringLiteral("alvo"));
            grava(alvo, "velho A");
            ASSERT_TRUE(QFile::remove(a));
            ASSERT_TRUE(QFile::link(alvo, a));
        }
        ASSERT_EQ(::lchown(QFile::encodeName(a).constData(), outro_usuario::kNinguem,
                           outro_usuario::kNinguem),
                  0);
        mataApos(saida, caso.morte, caso.falhaC);
        ASSERT_FALSE(ocultaDe(saida).isEmpty());
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, caso.desfecho) << r.mensagem();
        EXPECT_EQ(conteudo(saida), caso.desfecho == Desfecho::Concluida ? kNovo : kAnterior);
        EXPECT_TRUE(ocultaDe(saida).isEmpty());
        if (caso.desfecho == Desfecho::Restaurada) {
            struct stat info = {};
            ASSERT_EQ(::lstat(QFile::encodeName(a).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, outro_usuario::kNinguem);
            EXPECT_EQ(S_ISLNK(info.st_mode), caso.link);
        }
    }
}

// The same folder, A and C another user's: the run is killed once its set is in place and its
// journal says its hidden folder is being removed, at each call of the removal in turn. The old
// files set aside are still another user's, and the journal left in the folder still accounts for
// them: the next run removes the folder and puts its set in place, never refused for good.
TEST(ProvaPastaSaida, AnotherUsersOldFilesInAFolderRenamedToBeRemovedAreTheRuns)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "another user's old files need root to make";
    for (int morte = 1;; ++morte) {
        SCOPED_TRACE("killed at the removal's call " + std::to_string(morte));
        testsupport::TempDir dir;
        const QString saida = dir.filePath(QStringLiteral("saida"));
        ASSERT_TRUE(QDir().mkpath(saida));
        ASSERT_TRUE(modo(saida, 0777));
        preparaAnterior(saida, kAnterior);
        for (const char* nome : {"/A.IMPT", "/C.IMPT"})
            ASSERT_EQ(::lchown(QFile::encodeName(saida + QLatin1String(nome)).constData(),
                               outro_usuario::kNinguem, outro_usuario::kNinguem),
                      0);
        const pid_t filho = ::fork();
        if (filho == 0) {
            bool renomeada = false;
            int chamadas = 0;
            ConjuntoArquivosVIZID run(saida, [&](const PassoPasta& passo) {
                if (renomeada && ++chamadas == morte)
                    ::_exit(9);
                renomeada = renomeada || faseDoDiarioNovo(passo) == Fase::Concluida;
                return 0;
            });
            const bool publicou = gravaEPublica(run, saida).isEmpty();
            ::_exit(publicou && run.removePasta().removida ? 0 : 1);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        ASSERT_TRUE(WIFEXITED(estado));
        if (WEXITSTATUS(estado) == 0) {
            EXPECT_GT(morte, 2) << "the removal made no call after its journal";
            break;
        }
        ASSERT_EQ(WEXITSTATUS(estado), 9);
        ASSERT_EQ(semTrava(conteudo(saida)).count(QStringLiteral("A.IMPT")), 1u);

        std::optional<RecuperacaoPastaSaida> recuperacao;
        QString erro;
        try {
            ConjuntoArquivosVIZID run(saida);
            recuperacao = run.recuperacao();
            erro = gravaEPublica(run, saida);
        } catch (const PastaSaidaRecusada& e) {
            erro = e.message();
        }
        ASSERT_TRUE(recuperacao.has_value()) << erro.toStdString();
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        for (const PastaRecuperada& p : recuperacao->pastas) {
            EXPECT_TRUE(p.desfecho == Desfecho::Concluida || p.desfecho == Desfecho::SemDiario)
                << recuperacao->mensagem();
            EXPECT_TRUE(p.removida) << recuperacao->mensagem();
        }
        EXPECT_TRUE(semTrava(conteudo(saida)) == kNovo);
    }
}

// A file of the set overwritten in place with its size kept and its time put back (a corrected
// digit) is never taken for the run's: at its name while replacing, waiting in the hidden folder,
// or at its name while undoing, the recovery keeps it and moves nothing.
TEST(ProvaPastaSaida, AFileEditedWithItsSizeAndTimeKeptIsNotTheRuns)
{
    struct Caso
    {
        const char* nome;
        int morte;
        bool falhaC;
        const char* item; // in the output folder, or "oculta/<name>"
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"replacing, at its name", 2, false, "A.IMPT", "novo Z"},
        {"replacing, waiting", 2, false, "oculta/1.IMPT", "novo Z"},
        {"undoing, at its name", 4, true, "A.IMPT", "novo Z"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        mataApos(saida, caso.morte, caso.falhaC);
        const QString oculta = ocultaDe(saida);
        ASSERT_FALSE(oculta.isEmpty());
        QString item = QString::fromLatin1(caso.item);
        item = item.startsWith(QLatin1String("oculta/")) ? oculta + item.mid(6)
                                                         : saida + QLatin1Char('/') + item;
        ASSERT_TRUE(editaSemRastro(item, caso.bytes)) << item;
        const Conteudo antes = semTrava(conteudo(saida));
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_TRUE(r.mensagem().contains(QStringLiteral("nada foi movido"))) << r.mensagem();
        EXPECT_EQ(semTrava(conteudo(saida)), antes);
        QFile editado(item);
        ASSERT_TRUE(editado.open(QIODevice::ReadOnly));
        EXPECT_EQ(editado.readAll(), caso.bytes);
    }
}

// An old file changed with its size kept (its time moves) is not the one the journal recorded:
// it is not set aside, whether the journal holds its content's digest or could not (another
// user's file this user may not read).
TEST(ProvaPastaSaida, AnOldFileChangedWithItsSizeKeptIsNotSetAside)
{
    for (const bool comResumo : {true, false}) {
        SCOPED_TRACE(comResumo ? "with its digest" : "without its digest");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        QString oculta;
        preparaOcultaAntiga(saida, oculta);
        preparaSubstituicao(oculta, saida);
        if (!comResumo) {
            QStringList nomes;
            for (const char* nome : kNomes)
                nomes << QLatin1String(nome);
            DiarioPastaProvisoria diario = diarioDe(Fase::Substituindo, oculta, saida, nomes);
            diario.arquivos[2].resumoAnterior.clear();
            grava(oculta + QStringLiteral("/diario"), diario.texto());
        }
        const QString c = saida + QStringLiteral("/C.IMPT");
        grava(c, "velho Z");
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(c).constData(), &info), 0);
        struct timespec tempos[2] = {info.st_atim, info.st_mtim};
        tempos[1].tv_sec += 5;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(c).constData(), tempos, 0), 0);
        const Conteudo antes = semTrava(conteudo(saida));
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_EQ(semTrava(conteudo(saida)), antes);
    }
}

// Another item at a name the run's file left: told as the item it is, never as the run's file
// changed.
TEST(ProvaPastaSaida, AFolderAtAFreedNameIsToldAsTheItemItIs)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    mataApos(saida, 2);
    ASSERT_TRUE(QFile::remove(saida + QStringLiteral("/A.IMPT")));
    ASSERT_TRUE(QDir(saida).mkdir(QStringLiteral("A.IMPT")));
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou);
    EXPECT_TRUE(r.mensagem().contains(QStringLiteral(
        "há uma pasta que não é o arquivo novo desta geração, que não está mais na pasta "
        "provisória")))
        << r.mensagem();
    EXPECT_FALSE(r.mensagem().contains(QStringLiteral("mudado"))) << r.mensagem();
}

// A hidden folder whose journal an earlier version wrote: while writing, nothing of the output
// folder had moved and it is removed as any; otherwise it is kept, told as of the earlier version
// with what it holds and where the old files wait, and nothing moves.
TEST(ProvaPastaSaida, AJournalOfAnEarlierVersionIsToldAsSuch)
{
    struct Caso
    {
        const char* diario;
        bool gravando;
        const char* trecho;
    };
    const Caso casos[] = {
        {"VIZID diario 2\nfase=gravando\nnomes=0\nfim\n", true, nullptr},
        {"VIZID diario 3\nfase=gravando\narquivos=0\nfim\n", true, nullptr},
        {"VIZID diario 4\nfase=gravando\narquivos=0\nfim\n", true, nullptr},
        {"VIZID diario 4\nfase=substituindo\narquivos=3\n0=1:2:3:4 - A.IMPT\n1=1:3:3:4 - "
         "B.IMPT\n2=1:4:3:4 - C.IMPT\nfim\n",
         false,
         "guarda 3 arquivos novos que não tomaram o seu lugar e, em %1/anteriores, 1 arquivo que "
         "a geração tirou"},
        {"VIZID diario 3\nfase=desfazendo\narquivos=3\n0=1:2 - A.IMPT\n1=1:3 - B.IMPT\n2=1:4 - "
         "C.IMPT\nfim\n",
         false, "(a substituição estava sendo desfeita)"},
        {"VIZID diario 2\nfase=substituindo\nnomes=3\n0=A.IMPT\n1=B.IMPT\n2=C.IMPT\nfim\n", false,
         "o seu diário é de uma versão anterior do programa"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.diario);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        QString oculta;
        preparaOcultaAntiga(saida, oculta);
        for (int i = 0; i < 3; ++i)
            grava(oculta + QStringLiteral("/%1.IMPT").arg(i), "novo");
        if (!caso.gravando) {
            ASSERT_TRUE(QDir(oculta).mkdir(QStringLiteral("anteriores")));
            grava(oculta + QStringLiteral("/anteriores/0"), "velho B");
        }
        grava(oculta + QStringLiteral("/diario"), caso.diario);
        const Conteudo antes = semTrava(conteudo(saida));
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_FALSE(r.mensagem().contains(QStringLiteral("danificado"))) << r.mensagem();
        if (caso.gravando) {
            EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Descartada) << r.mensagem();
            EXPECT_EQ(conteudo(saida), kAnterior);
            continue;
        }
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_TRUE(r.mensagem().contains(
            QString::fromUtf8(caso.trecho).replace(QStringLiteral("%1"), oculta)))
            << r.mensagem();
        EXPECT_TRUE(r.mensagem().contains(QStringLiteral("nada foi movido"))) << r.mensagem();
        EXPECT_EQ(semTrava(conteudo(saida)), antes);
        EXPECT_TRUE(r.falhou());
    }
}

// The run's contract: a name the journal would not take, one given twice, a path outside the
// folder, a file after the replacement, a write after the close, a replacement with a file never
// closed, a second replacement, or a file or a replacement after the hidden folder was removed
// are the module's error (Uso), and nothing of the folder moves.
TEST(ProvaPastaSaida, TheRunsContractIsEnforcedWhenItIsBroken)
{
    const auto uso = [](const std::function<void()>& chamada) {
        try {
            chamada();
        } catch (const ErroPastaSaida& e) {
            return e.causa() == ErroPastaSaida::Causa::Uso ? e.message() : QString();
        }
        return QString();
    };
    {
        GeracaoSobreAnterior g;
        ConjuntoArquivosVIZID& run = *g.run;
        for (const QString& nome :
             {QStringLiteral("/.vizid-x.IMPT"), QStringLiteral("/.vizid-geracao.trava")})
            EXPECT_FALSE(uso([&] { run.criaArquivo(g.saida + nome); }).isEmpty()) << nome;
        EXPECT_FALSE(
            uso([&] { run.criaArquivo(g.dir.filePath(QStringLiteral("fora/A.IMPT"))); }).isEmpty());
        // Every file of the set is asked, not only the first.
        grava(run, g.saida + QStringLiteral("/C.IMPT"), "novo C");
        ArquivoNovo a = run.criaArquivo(g.saida + QStringLiteral("/A.IMPT"));
        EXPECT_TRUE(uso([&] {
                        run.criaArquivo(g.saida + QStringLiteral("/A.IMPT"));
                    }).contains(QStringLiteral("já foi dado")));
        a.escreve("novo A");
        // Never closed: its content was never put on disk.
        EXPECT_TRUE(uso([&] { run.publica(); }).contains(QStringLiteral("não foi fechado")));
        EXPECT_EQ(semTrava(conteudo(g.saida)).count(QStringLiteral("A.IMPT")), 1u);
        EXPECT_EQ(conteudo(g.saida).at(QStringLiteral("A.IMPT")), "velho A");
        EXPECT_EQ(conteudo(g.saida).at(QStringLiteral("C.IMPT")), "velho C");
    }
    {
        GeracaoSobreAnterior g;
        ConjuntoArquivosVIZID& run = *g.run;
        // A name without the declaration's suffix is a name like any other.
        grava(run, g.saida + QStringLiteral("/notas.txt"), "notas");
        ArquivoNovo a = run.criaArquivo(g.saida + QStringLiteral("/A.IMPT"));
        a.escreve("novo A");
        a.fecha();
        EXPECT_FALSE(uso([&] { a.escreve("mais"); }).isEmpty());
        run.publica();
        EXPECT_FALSE(uso([&] { run.publica(); }).isEmpty());
        EXPECT_FALSE(uso([&] { run.criaArquivo(g.saida + QStringLiteral("/B.IMPT")); }).isEmpty());
        g.run.reset();
        EXPECT_EQ(conteudo(g.saida).at(QStringLiteral("notas.txt")), "notas");
        EXPECT_EQ(conteudo(g.saida).at(QStringLiteral("A.IMPT")), "novo A");
    }
    {
        // The hidden folder removed before the replacement: no file and no replacement after.
        GeracaoSobreAnterior g;
        ConjuntoArquivosVIZID& run = *g.run;
        ASSERT_TRUE(run.removePasta().removida);
        EXPECT_FALSE(uso([&] { run.criaArquivo(g.saida + QStringLiteral("/A.IMPT")); }).isEmpty());
        EXPECT_FALSE(uso([&] { run.publica(); }).isEmpty());
        g.run.reset();
        EXPECT_TRUE(semTrava(conteudo(g.saida)) == kAnterior);
    }
}

// The journal takes whatever name the run was given: a run of such a name killed while
// replacing is completed by the next recovery.
TEST(ProvaPastaSaida, AJournalOfANameWithoutTheSuffixIsRecovered)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    const pid_t filho = ::fork();
    if (filho == 0) {
        ConjuntoArquivosVIZID run(saida, aposCadaMovimento([] { ::_exit(9); }));
        grava(run, saida + QStringLiteral("/notas.txt"), "notas");
        grava(run, saida + QStringLiteral("/A.IMPT"), "novo A");
        try {
            run.publica();
        } catch (...) {
        }
        ::_exit(0);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Concluida) << r.mensagem();
    EXPECT_EQ(conteudo(saida).at(QStringLiteral("notas.txt")), "notas");
    EXPECT_EQ(conteudo(saida).at(QStringLiteral("A.IMPT")), "novo A");
}

// A failed replacement keeps its first failure's cause, error number and path; a refusal keeps
// the cause of why the folder could not be used.
TEST(ProvaPastaSaida, ErrorsKeepTheirCauseNumberAndPath)
{
    {
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        ConjuntoArquivosVIZID run(saida, falhaAoPorCAParte);
        for (const char* nome : kNomes)
            grava(run, saida + QLatin1Char('/') + QLatin1String(nome),
                  kNovo.at(QLatin1String(nome)));
        try {
            run.publica();
            ADD_FAILURE() << "published";
        } catch (const ErroPastaSaida& e) {
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Sistema) << e.message();
            EXPECT_EQ(e.erro(), EIO);
            EXPECT_EQ(e.path(), saida + QStringLiteral("/C.IMPT"));
        }
    }
    {
        testsupport::TempDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("arquivo"));
        grava(arquivo, "x");
        try {
            ConjuntoArquivosVIZID run(arquivo);
            ADD_FAILURE() << "a file taken for the output folder";
        } catch (const PastaSaidaRecusada& e) {
            EXPECT_EQ(e.motivo(), PastaSaidaRecusada::Motivo::SemTrava);
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Inesperado);
            EXPECT_EQ(e.erro(), ENOTDIR);
            EXPECT_EQ(e.path(), arquivo);
        }
    }
    {
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        mataApos(saida, 2);
        ASSERT_TRUE(QFile::remove(saida + QStringLiteral("/A.IMPT")));
        ASSERT_TRUE(QDir(saida).mkdir(QStringLiteral("A.IMPT")));
        try {
            ConjuntoArquivosVIZID run(saida);
            ADD_FAILURE() << "a run over a folder that could not be recovered";
        } catch (const PastaSaidaRecusada& e) {
            EXPECT_EQ(e.motivo(), PastaSaidaRecusada::Motivo::RecuperacaoPendente);
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Pendente);
        }
    }
    {
        // A start that cannot make the folder's lock file keeps why.
        testsupport::TempDir dir;
        const QString trava = dir.filePath(QStringLiteral(".vizid-geracao.trava"));
        const RecuperacaoPastaSaida r =
            recuperaPastaSaida(dir.path(), [&](const PassoPasta& passo) {
                return passo.operacao == OperacaoPasta::CriaArquivo && passo.item == trava ? EIO
                                                                                           : 0;
            });
        ASSERT_TRUE(r.erro) << r.mensagem();
        EXPECT_EQ(r.erro->causa(), ErroPastaSaida::Causa::Sistema) << r.mensagem();
        EXPECT_EQ(r.erro->erro(), EIO);
        EXPECT_EQ(r.erro->path(), trava);
    }
}

// An undo journal that took its name is written, though the folder's sync failed after: the
// undo goes on and the old set is back.
TEST(ProvaPastaSaida, AnUndoJournalThatTookItsNameIsTakenAsWritten)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    int diarios = 0;
    bool falhou = false;
    QString oculta;
    {
        ConjuntoArquivosVIZID run(saida, [&](const PassoPasta& passo) {
            if (faseDoDiarioNovo(passo) == Fase::Desfazendo)
                ++diarios;
            // The undo's journal: its folder's sync fails once.
            if (diarios == 1 && !falhou && passo.operacao == OperacaoPasta::SincronizaPasta &&
                passo.item == oculta) {
                falhou = true;
                return EIO;
            }
            return falhaAoPorCAParte(passo);
        });
        oculta = run.pasta();
        const QString erro = gravaEPublica(run, saida);
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_FALSE(erro.contains(QStringLiteral("não pôde ser desfeita"))) << erro;
        EXPECT_FALSE(run.novosAguardando()) << erro;
    }
    EXPECT_TRUE(falhou);
    EXPECT_EQ(conteudo(saida), kAnterior);
}

// A file of the set edited after it took its name makes the replacement fail, told as changed,
// not replaced; its undo cannot take it back, so nothing goes back, and no promise is made that
// the next recovery would not keep.
TEST(ProvaPastaSaida, AFileEditedWhileReplacingStopsTheUndoWithoutAPromise)
{
    struct Caso
    {
        const char* nome;
        int movimento; // after which A is edited
        bool falhaC;
        const char* trecho;
    };
    const Caso casos[] = {
        {"after the last move", 5, false, "A.IMPT: ele foi mudado durante a substituição"},
        {"before C fails", 3, true, "/C.IMPT"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        int movimentos = 0;
        QString erro, oculta;
        {
            ConjuntoArquivosVIZID run(saida, aposCadaMovimento(
                                                 [&] {
                                                     if (++movimentos == caso.movimento) {
                                                         QFile a(saida + QStringLiteral("/A.IMPT"));
                                                         ASSERT_TRUE(a.open(QIODevice::Append));
                                                         a.write(" corrigido");
                                                     }
                                                 },
                                                 [&](const PassoPasta& p) {
                                                     return caso.falhaC ? falhaAoPorCAParte(p) : 0;
                                                 }));
            oculta = run.pasta();
            erro = gravaEPublica(run, saida);
            EXPECT_TRUE(run.novosAguardando());
        }
        EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.trecho))) << erro;
        EXPECT_FALSE(erro.contains(QStringLiteral("outro item tomou"))) << erro;
        EXPECT_TRUE(erro.contains(QStringLiteral("nada foi movido de volta"))) << erro;
        EXPECT_FALSE(erro.contains(QStringLiteral("voltam na próxima geração"))) << erro;
        EXPECT_FALSE(erro.contains(QStringLiteral("completa a substituição"))) << erro;
        EXPECT_TRUE(erro.contains(QStringLiteral("impede novas gerações"))) << erro;
        EXPECT_EQ(conteudo(saida).at(QStringLiteral("A.IMPT")), "novo A corrigido");
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_EQ(conteudo(saida).at(QStringLiteral("A.IMPT")), "novo A corrigido");
    }
}

// Another file put at the last name right after its move: the run is not reported written, and
// that file stays.
TEST(ProvaPastaSaida, AFilePutAtTheLastNameAfterItsMoveFailsThePublish)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    int movimentos = 0;
    ConjuntoArquivosVIZID run(
        saida, aposCadaMovimento([&] {
            if (++movimentos == 5) {
                const QString aParte = saida + QStringLiteral("/intruso");
                grava(aParte, "intruso");
                ::rename(QFile::encodeName(aParte).constData(),
                         QFile::encodeName(saida + QStringLiteral("/C.IMPT")).constData());
            }
        }));
    const QString erro = gravaEPublica(run, saida);
    EXPECT_TRUE(erro.contains(QStringLiteral("%1/C.IMPT: outro item tomou o seu lugar").arg(saida)))
        << erro;
    EXPECT_EQ(conteudo(saida).at(QStringLiteral("C.IMPT")), "intruso");
}

// One of the run's files changed in its hidden folder after the run closed it is not the file
// the run wrote: another file renamed over it, or the file edited in place (its identity kept, its
// size or only its time changed). The publish fails and nothing moves; the hidden folder goes
// with the run's own file, edited or not, and is kept, named, for a file of another identity.
TEST(ProvaPastaSaida, AFileChangedAfterTheRunClosedItIsNotPublished)
{
    enum class Mudanca { RenomeadoPorCima, OutroTamanho, MesmoTamanho };
    for (const Mudanca mudanca :
         {Mudanca::RenomeadoPorCima, Mudanca::OutroTamanho, Mudanca::MesmoTamanho}) {
        SCOPED_TRACE(static_cast<int>(mudanca));
        GeracaoSobreAnterior g;
        ConjuntoArquivosVIZID& run = *g.run;
        for (const char* nome : kNomes)
            grava(run, g.saida + QLatin1Char('/') + QLatin1String(nome),
                  kNovo.at(QLatin1String(nome)));
        const QString mudado = run.pasta() + QStringLiteral("/1.IMPT");
        const std::optional<Registro> antes = registroDe(mudado);
        ASSERT_TRUE(antes.has_value());
        if (mudanca == Mudanca::RenomeadoPorCima) {
            const QString outro = run.pasta() + QStringLiteral("/outro");
            grava(outro, "novo B");
            ASSERT_EQ(::rename(QFile::encodeName(outro).constData(),
                               QFile::encodeName(mudado).constData()),
                      0);
        } else {
            {
                QFile arquivo(mudado);
                ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
                arquivo.write(mudanca == Mudanca::MesmoTamanho ? QByteArray("NOVO B")
                                                               : QByteArray("novo B editado"));
            }
            const timespec tempos[] = {{0, UTIME_OMIT}, {antes->modificado / 1000000000 + 7, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(mudado).constData(), tempos, 0), 0);
            ASSERT_EQ(registroDe(mudado)->identidade, antes->identidade);
        }
        try {
            run.publica();
            ADD_FAILURE() << "published";
        } catch (const ErroPastaSaida& e) {
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("o arquivo foi trocado na pasta provisória")))
                << e.message();
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Trocado);
        }
        const RemocaoPasta remocao = run.removePasta();
        g.run.reset();
        // The changed file is no longer the one the run wrote: the removal keeps it in sight.
        Conteudo agora = semTrava(conteudo(g.saida));
        EXPECT_FALSE(remocao.removida);
        EXPECT_EQ(remocao.guardada, guardada(g.saida));
        EXPECT_TRUE(remocao.texto().contains(QStringLiteral("O item 1.IMPT, que nenhuma geração")))
            << remocao.texto();
        EXPECT_TRUE(conteudo(remocao.guardada).count(QStringLiteral("1.IMPT")));
        EXPECT_EQ(agora.erase(QFileInfo(remocao.guardada).fileName()), 1u);
        EXPECT_EQ(agora, kAnterior);
    }
}

// A run's "anteriores" that others may change is no folder to set old files aside in, nor to
// take them back from.
TEST(ProvaPastaSaida, AnOldFilesFolderOthersMayChangeIsRefused)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    QString oculta;
    preparaOcultaAntiga(saida, oculta);
    preparaSubstituicao(oculta, saida);
    ASSERT_TRUE(QDir(oculta).mkdir(QStringLiteral("anteriores")));
    for (const mode_t m : {mode_t(0775), mode_t(0757)}) {
        ASSERT_TRUE(modo(oculta + QStringLiteral("/anteriores"), m));
        const PastaAberta pastaSaida = PastaAberta::abre(saida);
        const PastaAberta pastaOculta = pastaSaida.abreDentro(".vizid-geracao-antiga");
        const std::optional<DiarioPastaProvisoria> diario = DiarioPastaProvisoria::le(pastaOculta);
        ASSERT_TRUE(diario.has_value());
        const TrocasConjunto trocas(pastaSaida, pastaOculta, *diario);
        try {
            trocas.estados();
            ADD_FAILURE() << "mode " << m << " taken";
        } catch (const ErroPastaSaida& e) {
            EXPECT_EQ(e.causa(), ErroPastaSaida::Causa::Alheio) << e.message();
        }
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Falhou) << r.mensagem();
        EXPECT_EQ(conteudo(saida).at(QStringLiteral("A.IMPT")), "velho A");
    }
}

// An item of a hidden folder the journal does not account for, that others may change or of
// another user, is no run's: it is kept in sight, named, and nothing of it is removed.
TEST(ProvaPastaSaida, AnItemOthersMayChangeInAHiddenFolderIsRefused)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    QString oculta;
    preparaOcultaAntiga(saida, oculta);
    grava(oculta + QStringLiteral("/diario"), DiarioPastaProvisoria{Fase::Gravando, {}}.texto());
    const QString item = oculta + QStringLiteral("/0.IMPT");
    grava(item, "de quem?");
    const bool raiz = outro_usuario::doisUsuarios();
    if (raiz)
        ASSERT_EQ(::chown(QFile::encodeName(item).constData(), outro_usuario::kNinguem,
                          outro_usuario::kNinguem),
                  0);
    else
        ASSERT_TRUE(modo(item, 0664));
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    EXPECT_EQ(r.pastas[0].desfecho, Desfecho::Descartada) << r.mensagem();
    EXPECT_FALSE(r.falhou()) << r.mensagem();
    EXPECT_TRUE(r.mensagem().contains(QStringLiteral("O item 0.IMPT, que nenhuma geração põe")))
        << r.mensagem();
    QFile guardado(guardada(saida) + QStringLiteral("/0.IMPT"));
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), "de quem?");
}

// A folder renamed to be removed that others may change is kept, told as one that holds nothing
// for the output folder, never as one that may hold new files.
TEST(ProvaPastaSaida, AFolderRenamedToBeRemovedThatOthersMayChangeIsToldAsSuch)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    const QString sobra = saida + QStringLiteral("/.vizid-descarte-x");
    ASSERT_TRUE(QDir().mkpath(sobra));
    ASSERT_TRUE(modo(sobra, 0777));
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
    ASSERT_EQ(r.pastas.size(), 1u);
    const QString texto = r.mensagem() + QLatin1Char('\r') + r.recusa();
    EXPECT_TRUE(texto.contains(QStringLiteral("nada do que ela guarda volta para esta pasta de "
                                              "saída. Foi mantida porque outros usuários "
                                              "podem mudar o que ela guarda")))
        << texto;
    EXPECT_FALSE(texto.contains(QStringLiteral("pode guardar arquivos novos"))) << texto;
    EXPECT_TRUE(QFileInfo::exists(sobra));
}

// A folder renamed to be removed that this user may not change (its folder of old files made
// read-only) is told as a permission to mend, naming that folder, and never as one to be removed
// by hand: once the permission is back, the next start removes it. Run as a user the permissions
// hold for.
TEST(ProvaPastaSaida, AFolderThisUserMayNotChangeIsToldWhatToMend)
{
    const outro_usuario::Resposta r = outro_usuario::roda([] {
        Falhas f;
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        // A run killed once its set was in place: its old files wait to be removed.
        mataApos(saida, 5);
        const QString aParte = ocultaDe(saida) + QStringLiteral("/anteriores");
        f.confere(modo(aParte, 0555), "chmod");
        const RecuperacaoPastaSaida rec = recuperaPastaSaida(saida);
        f.confere(rec.pastas.size() == 1 && !rec.pastas[0].removida && rec.pastas[0].removivel,
                  "removable: " + str(rec.mensagem()));
        f.confere(rec.mensagem().contains(
                      QStringLiteral("este usuário não pode mudar a pasta %1 (").arg(aParte)),
                  "text: " + str(rec.mensagem()));
        f.confere(rec.mensagem().contains(QStringLiteral("corrigido isso, a próxima geração ou "
                                                         "abertura do programa nesta pasta a "
                                                         "remove.")),
                  "text: " + str(rec.mensagem()));
        f.confere(!rec.mensagem().contains(QStringLiteral("à mão")),
                  "by hand: " + str(rec.mensagem()));
        f.confere(!rec.falhou(), "refuses runs");
        modo(aParte, 0755);
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
        f.confere(depois.pastas.size() == 1 && depois.pastas[0].removida,
                  "once mended: " + str(depois.mensagem()));
        return f.fim();
    });
    EXPECT_TRUE(r.rodou) << r.texto;
    EXPECT_EQ(r.texto, "ok");
}

// A replacement stopped where its undo cannot be proven: when the system failed the proof (a
// disk error, an interruption every time), the run says the hidden folder could not be checked
// now and that the next start tries again, and the next start does; when an item changed, the
// folder refuses new runs until someone looks at it, and the next start keeps refusing.
TEST(ProvaPastaSaida, AProofTheSystemFailedIsTriedAgainAChangedItemWaitsForSomeone)
{
    struct Caso
    {
        const char* nome;
        OperacaoPasta operacao; // answered erro every time once A is set aside
        int erro;
        bool mudado;      // the old A set aside is edited then
        bool falhaC;      // C cannot be set aside: the replacement fails there
        bool tentaDeNovo; // the text promises the next start another look
        Desfecho depois;  // what the next start makes of the hidden folder
    };
    const Caso casos[] = {
        {"disk error", OperacaoPasta::Consulta, EIO, false, false, true, Desfecho::Concluida},
        {"interrupted every time", OperacaoPasta::Consulta, EINTR, false, false, true,
         Desfecho::Concluida},
        {"old file changed", OperacaoPasta::Consulta, 0, true, true, false, Desfecho::Falhou},
        // A refused permission is no passing failure: someone must mend it (here the seam's
        // refusal ends with the run, and the next start completes the set).
        {"permission refused", OperacaoPasta::Acesso, EACCES, false, true, false,
         Desfecho::Concluida},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        bool falhando = false;
        QString erro;
        {
            QString pasta;
            ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& p) {
                if (p.operacao == OperacaoPasta::Movido && !falhando) {
                    falhando = true;
                    if (caso.mudado)
                        grava(pasta + QStringLiteral("/anteriores/0"), "mudado pelo usuário");
                    return 0;
                }
                if (caso.falhaC && falhaAoPorCAParte(p))
                    return falhaAoPorCAParte(p);
                return falhando && p.operacao == caso.operacao ? caso.erro : 0;
            });
            pasta = conjunto.pasta();
            erro = gravaEPublica(conjunto, saida);
            falhando = false;
            EXPECT_TRUE(conjunto.novosAguardando()) << erro.toStdString();
        }
        const QString agora = QStringLiteral("não pôde ser conferida agora (");
        const QString alguem = QStringLiteral("ela impede novas gerações nesta pasta até que "
                                              "alguém confira o que ela guarda");
        EXPECT_EQ(erro.contains(agora), caso.tentaDeNovo) << erro.toStdString();
        EXPECT_EQ(erro.contains(alguem), !caso.tentaDeNovo) << erro.toStdString();
        if (caso.tentaDeNovo) {
            EXPECT_TRUE(erro.contains(QStringLiteral("a próxima geração nesta pasta, ou a próxima "
                                                     "abertura do programa, tenta de novo "
                                                     "recuperá-la.")))
                << erro.toStdString();
        }
        // What the text said of the next start comes true.
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
        ASSERT_EQ(depois.pastas.size(), 1u) << depois.mensagem().toStdString();
        EXPECT_EQ(depois.pastas[0].desfecho, caso.depois) << depois.mensagem().toStdString();
        EXPECT_EQ(depois.falhou(), caso.depois == Desfecho::Falhou);
        if (caso.depois == Desfecho::Concluida) {
            EXPECT_EQ(semTrava(conteudo(saida)), kNovo);
        }
    }
}

// A folder renamed to be removed whose journal records the old A set aside, another user's file
// ("velho A" at the path answered).
QString sobraComAnteriorAlheio(const QString& saida)
{
    const QString sobra = saida + QStringLiteral("/.vizid-descarte-x");
    const QString velho = sobra + QStringLiteral("/anteriores/0");
    const QByteArray caminho = QFile::encodeName(velho);
    EXPECT_TRUE(QDir().mkpath(sobra + QStringLiteral("/anteriores")));
    grava(velho, "velho A");
    EXPECT_EQ(::lchown(caminho.constData(), outro_usuario::kNinguem, outro_usuario::kNinguem), 0);
    DiarioPastaProvisoria diario{DiarioPastaProvisoria::Fase::Substituindo, {}};
    diario.arquivos.push_back({"A.IMPT", Registro{{1, 1}}, registroDe(velho),
                               DiarioPastaProvisoria::resumoDe("novo A"),
                               DiarioPastaProvisoria::resumoDe("velho A")});
    grava(sobra + QStringLiteral("/diario"), diario.texto());
    return velho;
}

// In a folder renamed to be removed, an old file of another user's set aside is the run's while
// it is the one its journal records, its content too: one edited in place, its size and time
// kept, is kept with the folder, and the start that finds it lets no new run in.
TEST(ProvaPastaSaida, AnotherUsersOldFileEditedInAFolderRenamedToBeRemovedIsKept)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "another user's old files need root to make";
    for (const bool editado : {false, true}) {
        SCOPED_TRACE(editado ? "edited in place" : "as recorded");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        const QString velho = sobraComAnteriorAlheio(saida);
        const QByteArray caminho = QFile::encodeName(velho);
        const std::optional<Registro> anterior = registroDe(velho);
        if (editado) {
            struct stat antes = {};
            ASSERT_EQ(::lstat(caminho.constData(), &antes), 0);
            grava(velho, "VELHO A");
            const struct timespec tempos[2] = {antes.st_atim, antes.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, caminho.constData(), tempos, AT_SYMLINK_NOFOLLOW), 0);
            // Only the change time tells the edit.
            ASSERT_TRUE(confereRegistro(*anterior, *registroDe(velho), true));
            ASSERT_FALSE(confereRegistro(*anterior, *registroDe(velho)));
        }
        // The edited one is kept in sight; neither refuses a run.
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida);
        EXPECT_FALSE(QFile::exists(velho)) << r.mensagem();
        EXPECT_EQ(QFile::exists(guardada(saida) + QStringLiteral("/anteriores/0")), editado)
            << r.mensagem();
        EXPECT_FALSE(r.falhou()) << r.mensagem();
    }
}

// Its journal not readable now (a disk error), such a folder is not known: it stays, told by
// that failure, lets new runs in, and the next start removes it.
TEST(ProvaPastaSaida, AFolderRenamedToBeRemovedWhoseJournalCannotBeReadNowIsTriedAgain)
{
    if (!outro_usuario::doisUsuarios())
        GTEST_SKIP() << "another user's old files need root to make";
    testsupport::TempDir dir;
    const QString saida = dir.path();
    const QString velho = sobraComAnteriorAlheio(saida);
    const QString diario = saida + QStringLiteral("/.vizid-descarte-x/diario");
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, [&](const PassoPasta& passo) {
        return passo.operacao == OperacaoPasta::AbreArquivo && passo.item == diario ? EIO : 0;
    });
    EXPECT_TRUE(QFile::exists(velho));
    EXPECT_FALSE(r.falhou()) << r.mensagem();
    EXPECT_TRUE(r.mensagem().contains(textoErro(EIO))) << r.mensagem();
    EXPECT_FALSE(r.mensagem().contains(QStringLiteral("até que alguém confira"))) << r.mensagem();
    const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
    EXPECT_FALSE(QFileInfo::exists(velho)) << depois.mensagem();
    EXPECT_FALSE(depois.falhou()) << depois.mensagem();
}

} // namespace

// A name the undo would take, taken meanwhile (an item put where A waited before its move): the
// undo's proof finds it before the first move back, so nothing goes back halfway.
TEST(ProvaPastaSaida, AnUndoWhoseNameIsTakenMovesNothingBack)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    int movimentos = 0;
    QString erro, oculta;
    {
        ConjuntoArquivosVIZID run(saida, aposCadaMovimento(
                                             [&] {
                                                 // A is in place: its waiting name is free.
                                                 if (++movimentos == 2)
                                                     grava(oculta + QStringLiteral("/0.IMPT"),
                                                           "intruso");
                                             },
                                             falhaAoPorCAParte));
        oculta = run.pasta();
        erro = gravaEPublica(run, saida);
        EXPECT_TRUE(run.novosAguardando());
    }
    EXPECT_TRUE(erro.contains(oculta + QStringLiteral("/0.IMPT"))) << erro;
    EXPECT_TRUE(erro.contains(QStringLiteral("nada foi movido de volta"))) << erro;
    const Conteudo agora = conteudo(saida);
    EXPECT_EQ(agora.at(QStringLiteral("A.IMPT")), kNovo.at(QStringLiteral("A.IMPT")));
    EXPECT_EQ(agora.at(QStringLiteral("B.IMPT")), kNovo.at(QStringLiteral("B.IMPT")));
    EXPECT_EQ(agora.at(QStringLiteral("C.IMPT")), kAnterior.at(QStringLiteral("C.IMPT")));
}
