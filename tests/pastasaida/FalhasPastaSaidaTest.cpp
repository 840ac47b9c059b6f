// Every system call of a run, and of a recovery, answered once with a failure: a disk error, an
// interruption before the call, or one after the call took effect. No case loses an old file:
// each ends with every old content at its name or in a hidden folder that what the user is told
// names, and the next start brings the folder back to one whole set.

#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "platform/os/Interrompida.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;

enum class Falha {
    Erro,              // EIO, the call not made
    InterrompidaAntes, // EINTR, the call not made
    InterrompidaFeita, // EINTR once the call took effect
};

const char* nomeDaFalha(Falha falha)
{
    switch (falha) {
    case Falha::Erro:
        return "EIO";
    case Falha::InterrompidaAntes:
        return "EINTR before the call";
    case Falha::InterrompidaFeita:
        return "EINTR after the call";
    }
    return "";
}

// Answers the falha at the k-th system call (Movido is no call); every other as the system. A
// run that keeps calling far beyond a whole run's count is in a loop, and ends its process.
struct FalhaNaChamada
{
    size_t k;
    Falha falha;
    size_t limite;
    size_t n = 0;

    int operator()(const PassoPasta& passo)
    {
        if (passo.operacao == OperacaoPasta::Movido)
            return 0;
        if (++n > limite)
            ::_exit(7);
        if (n - 1 != k)
            return 0;
        switch (falha) {
        case Falha::Erro:
            return EIO;
        case Falha::InterrompidaAntes:
            return EINTR;
        case Falha::InterrompidaFeita:
            return feitaE(EINTR);
        }
        return 0;
    }
};

// A read or a write that took bytes answers how many, never its interruption: no call of theirs
// is interrupted after it took effect.
bool lerOuGravar(OperacaoPasta operacao)
{
    return operacao == OperacaoPasta::Grava || operacao == OperacaoPasta::Le ||
           operacao == OperacaoPasta::Lista;
}

// The old contents of the folder before the run: every one of them stands at its name, or waits
// in a hidden folder that texto names (any hidden folder, naoConferida: the folder could not be
// looked at, and what an earlier run left stays where it was). What is wrong, empty when nothing
// is.
std::string anterioresGuardados(const QString& saida, const QString& texto,
                                bool naoConferida = false)
{
    QList<QByteArray> guardados;
    for (const QFileInfo& oculta : QDir(saida).entryInfoList(
             {QStringLiteral(".vizid-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!naoConferida && !texto.contains(oculta.fileName()))
            continue;
        QDirIterator itens(oculta.filePath(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (itens.hasNext()) {
            QFile arquivo(itens.next());
            if (arquivo.open(QIODevice::ReadOnly))
                guardados << arquivo.readAll();
        }
    }
    const Conteudo agora = conteudo(saida);
    std::string falta;
    for (const auto& [nome, bytes] : kAnterior) {
        const auto noNome = agora.find(nome);
        if ((noNome == agora.end() || noNome->second != bytes) && !guardados.contains(bytes))
            falta += " " + nome.toStdString();
    }
    return falta.empty()
               ? std::string()
               : "old content lost, neither at its name nor in a folder named:" + falta + "\n";
}

// What the output folder shows without its hidden items: the new set, the previous one, or
// neither.
std::string conjunto(const QString& saida)
{
    Conteudo visivel;
    for (const auto& [nome, bytes] : conteudo(saida))
        if (!nome.startsWith(QLatin1String(".vizid-")))
            visivel[nome] = bytes;
    return visivel == kNovo ? "novo" : visivel == kAnterior ? "anterior" : "partido";
}

// What a case found, one line each, empty when it holds.
using Achado = std::string;

// The next start leaves one whole set and no hidden folder.
Achado proximoInicio(const QString& saida)
{
    const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
    const std::string ficou = conjunto(saida);
    if (ficou == "partido" ||
        QDir(saida).entryList({QStringLiteral(".vizid-*")}, QDir::Dirs | QDir::Hidden).size() > 0)
        return "the next start left the set " + ficou + " and " + depois.mensagem().toStdString() +
               "\n";
    return {};
}

// What a run or a recovery left in the output folder: its hidden folders and its lock file.
bool deixouItens(const QString& saida)
{
    return !QDir(saida)
                .entryList({QStringLiteral(".vizid-*")},
                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty();
}

// An interruption before the call is made again as if nothing happened; after it took effect,
// too, but for a folder's mkdir, which cannot tell the interrupted try's folder from another's,
// and a close, which is never made again: those fail with the interruption told. A file's
// creation interrupted after it took effect finds the name taken, and tells the interruption.
bool repetida(Falha falha, OperacaoPasta operacao)
{
    return falha != Falha::Erro && operacao != OperacaoPasta::CriaPasta &&
           operacao != OperacaoPasta::Fecha &&
           !(falha == Falha::InterrompidaFeita && operacao == OperacaoPasta::CriaArquivo);
}

// A run into a folder that holds the previous set, ended as the program ends it: a run that
// failed with nothing waiting in its hidden folder is told "nothing was replaced" and its folder
// removed. What the user is told names every old content not at its name; after a success the
// new set is in place, and "nothing was replaced" is said only when the previous set stands.
// The next start then leaves one whole set and no hidden folder.
Achado casoDaGeracao(const QString& saida, ObservaPasta observa, Falha falha,
                     OperacaoPasta operacao)
{
    preparaAnterior(saida, kAnterior);
    QString erro;
    QString texto;
    bool nadaSubstituido = false;
    try {
        ConjuntoArquivosVIZID conjunto(saida, std::move(observa));
        erro = gravaEPublica(conjunto, saida);
        nadaSubstituido = !erro.isEmpty() && !conjunto.novosAguardando();
        if (!conjunto.novosAguardando())
            texto = conjunto.removePasta().texto();
    } catch (const ErroPastaSaida& e) {
        erro = e.message();
        nadaSubstituido = true;
    }
    texto = erro + QLatin1Char('\r') + texto;
    Achado achado;
    if (erro.isEmpty() && conjunto(saida) != "novo")
        achado += "a run that succeeded left the set " + conjunto(saida) + "\n";
    if (!erro.isEmpty())
        achado += anterioresGuardados(saida, texto);
    if (nadaSubstituido && conjunto(saida) != "anterior")
        achado += "told that nothing was replaced, but the set is " + conjunto(saida) + "\n";
    if (repetida(falha, operacao) && (!erro.isEmpty() || deixouItens(saida)))
        achado += "an interruption once failed the run, or left its items\n";
    // Once the set is in place, the journal's last phase is the removal's: an interruption there
    // keeps the hidden folder, told.
    if (falha != Falha::Erro &&
        (operacao == OperacaoPasta::CriaPasta || operacao == OperacaoPasta::Fecha) &&
        erro.isEmpty() && !texto.contains(QStringLiteral("não pôde ser removida")))
        achado += "an interruption that cannot be made again did not fail the run\n";
    if (falha != Falha::Erro && !erro.isEmpty() && !erro.contains(textoErro(EINTR)))
        achado += "the interruption is not told\n";
    achado += proximoInicio(saida);
    return achado.empty() ? achado : achado + "told: " + texto.toStdString();
}

// A run stopped while replacing, the old A set aside ("anteriores/0", its name free) and nothing
// else moved: its recovery completes the set, or undoes it. Stopped while undoing (fase), the same
// folder: its recovery brings the previous set back.
void preparaRecuperacao(const QString& saida, DiarioPastaProvisoria::Fase fase =
                                                  DiarioPastaProvisoria::Fase::Substituindo)
{
    const QString oculta = saida + QStringLiteral("/.vizid-geracao-antiga");
    ASSERT_TRUE(QDir().mkpath(oculta));
    preparaAnterior(saida, kAnterior);
    preparaSubstituicao(oculta, saida);
    if (fase != DiarioPastaProvisoria::Fase::Substituindo)
        grava(
            oculta + QStringLiteral("/diario"),
            diarioDe(fase, oculta, saida,
                     {QLatin1String(kNomes[0]), QLatin1String(kNomes[1]), QLatin1String(kNomes[2])})
                .texto());
    ASSERT_TRUE(QDir().mkpath(oculta + QStringLiteral("/anteriores")));
    ASSERT_TRUE(
        QFile::rename(saida + QStringLiteral("/A.IMPT"), oculta + QStringLiteral("/anteriores/0")));
    // The journal says A's move was in flight, as a run's says when it is killed there.
    QFile lido(oculta + QStringLiteral("/diario"));
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    std::optional<DiarioPastaProvisoria> diario = DiarioPastaProvisoria::doTexto(lido.readAll());
    ASSERT_TRUE(diario.has_value());
    diario->emCurso = 0;
    grava(oculta + QStringLiteral("/diario"), diario->texto());
}

// A recovery of that folder: it leaves the new set whole (the previous one, undoing), or every
// old content at its name or in a hidden folder its message names; once an interruption before a
// call, which is made again, it ends as it would have. The next start then leaves one whole set
// and no hidden folder.
Achado casoDaRecuperacao(const QString& saida, ObservaPasta observa, Falha falha,
                         OperacaoPasta operacao, DiarioPastaProvisoria::Fase fase)
{
    preparaRecuperacao(saida, fase);
    const std::string esperado =
        fase == DiarioPastaProvisoria::Fase::Desfazendo ? "anterior" : "novo";
    const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, std::move(observa));
    const QString texto = r.mensagem();
    Achado achado;
    if (conjunto(saida) != "novo")
        achado += anterioresGuardados(saida, texto, r.erro.has_value());
    if (repetida(falha, operacao) &&
        (conjunto(saida) != esperado || deixouItens(saida) || texto.contains(textoErro(EINTR))))
        achado += "an interruption once stopped the recovery, was told, or left its items\n";
    achado += proximoInicio(saida);
    return achado.empty() ? achado : achado + "told: " + texto.toStdString();
}

// The open of an old file set aside ("anteriores/2", C's) answered once with a failure while a
// recovery proves it (the run itself reads it only once, before it sets it aside): an
// interruption is made again and the recovery completes the set; any other failure moves
// nothing, tells the cause, and the next start completes the set.
TEST(FalhasPastaSaida, AFailedOpenOfAnOldFileSetAsideMovesNothing)
{
    for (const int erro : {EINTR, EIO, EMFILE}) {
        SCOPED_TRACE(textoErro(erro).toStdString());
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        // Killed once C's old file is set aside, before C's new file is in place.
        EXPECT_EXIT(rodaEMorre(saida, 4), testing::ExitedWithCode(9), "");
        const Conteudo antes = conteudo(saida);
        bool respondido = false;
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, [&](const PassoPasta& passo) {
            if (respondido || passo.operacao != OperacaoPasta::AbreArquivo ||
                !passo.item.endsWith(QStringLiteral("/anteriores/2")))
                return 0;
            respondido = true;
            return erro;
        });
        EXPECT_TRUE(respondido);
        ASSERT_EQ(r.pastas.size(), 1u);
        if (erro == EINTR) {
            EXPECT_EQ(r.pastas[0].desfecho, PastaRecuperada::Desfecho::Concluida) << r.mensagem();
        } else {
            EXPECT_TRUE(r.falhou());
            EXPECT_TRUE(r.pastas[0].movidos.isEmpty()) << r.mensagem();
            EXPECT_TRUE(r.mensagem().contains(textoErro(erro))) << r.mensagem();
            EXPECT_EQ(semTrava(conteudo(saida)), semTrava(antes));
            const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
            ASSERT_EQ(depois.pastas.size(), 1u);
            EXPECT_EQ(depois.pastas[0].desfecho, PastaRecuperada::Desfecho::Concluida)
                << depois.mensagem();
        }
        EXPECT_EQ(semTrava(conteudo(saida)), kNovo);
    }
}

// The read of an old file's content before the replacement (its open, or a read) fails on the
// system: no old file is recorded unproven, the run fails naming the file and the cause before it
// moves anything, and the previous set stays. Only a file this user may not read (EACCES) is
// recorded by its identity, size and time alone.
TEST(FalhasPastaSaida, AnOldFileThatCannotBeReadNowFailsTheRunBeforeItMoves)
{
    struct Caso
    {
        OperacaoPasta operacao;
        int erro;
        int vezes; // answered to that many calls in a row
    };
    const Caso casos[] = {
        {OperacaoPasta::AbreArquivo, EIO, 1},
        {OperacaoPasta::AbreArquivo, EMFILE, 1},
        {OperacaoPasta::AbreArquivo, EINTR, os::kTentativasInterrompida},
        {OperacaoPasta::Le, EIO, 1},
        {OperacaoPasta::Le, EINTR, os::kTentativasInterrompida},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(nomeDa(caso.operacao)) + ", " +
                     textoErro(caso.erro).toStdString());
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        const QString velho = saida + QStringLiteral("/C.IMPT");
        int respondidos = 0;
        QString falhou;
        {
            ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
                if (respondidos == caso.vezes || passo.operacao != caso.operacao ||
                    passo.item != velho)
                    return 0;
                ++respondidos;
                return caso.erro;
            });
            falhou = gravaEPublica(conjunto, saida);
            EXPECT_FALSE(conjunto.novosAguardando()) << falhou;
            EXPECT_TRUE(conjunto.removePasta().removida);
        }
        EXPECT_EQ(respondidos, caso.vezes);
        EXPECT_TRUE(falhou.startsWith(
            QStringLiteral("Não foi possível substituir o arquivo %1: ").arg(velho)))
            << falhou;
        EXPECT_TRUE(falhou.contains(textoErro(caso.erro))) << falhou;
        EXPECT_EQ(semTrava(conteudo(saida)), kAnterior) << falhou;
    }
}

// The set-aside of C's old file ("anteriores/2") made, but answered as failed (a network share
// may): the record says C never moved, and the undo that takes back the others finds C's old
// file still in "anteriores". The hidden folder is kept, and the text says which old file waits
// there; the next start brings it back. So for the run's own undo and for a recovery's.
TEST(FalhasPastaSaida, AnOldFileLeftInAnterioresKeepsTheHiddenFolder)
{
    const ObservaPasta falhaFeitaAoPorCAParte = [](const PassoPasta& passo) {
        return falhaAoPorCAParte(passo) ? feitaE(EIO) : 0;
    };
    {
        SCOPED_TRACE("the run's undo");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        QString erro;
        {
            ConjuntoArquivosVIZID conjunto(saida, falhaFeitaAoPorCAParte);
            erro = gravaEPublica(conjunto, saida);
            EXPECT_TRUE(conjunto.novosAguardando()) << erro;
            EXPECT_TRUE(erro.contains(QStringLiteral("Os arquivos anteriores de %1/C.IMPT não "
                                                     "voltaram ao seu lugar")
                                          .arg(saida)))
                << erro;
            EXPECT_TRUE(
                erro.contains(QStringLiteral("os arquivos anteriores aguardam na pasta %1 e "
                                             "voltam na próxima geração")
                                  .arg(conjunto.pasta())))
                << erro;
        }
        EXPECT_EQ(anterioresGuardados(saida, erro), "");
        recuperaPastaSaida(saida);
        EXPECT_EQ(semTrava(conteudo(saida)), kAnterior);
    }
    {
        SCOPED_TRACE("a recovery's undo");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaRecuperacao(saida);
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, falhaFeitaAoPorCAParte);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, PastaRecuperada::Desfecho::Falhou) << r.mensagem();
        ASSERT_TRUE(r.pastas[0].erro) << r.mensagem();
        EXPECT_TRUE(r.pastas[0].erro->message().contains(QStringLiteral("C.IMPT"))) << r.mensagem();
        EXPECT_EQ(anterioresGuardados(saida, r.mensagem()), "");
        recuperaPastaSaida(saida);
        EXPECT_EQ(semTrava(conteudo(saida)), kAnterior);
    }
}

// The undo's look at "anteriores" once every old file moved back answered with a failure: no
// look proves that it holds no old file, so the hidden folder is kept and the text says it could
// not be looked at; the next start brings the folder back. So for the run's own undo and for a
// recovery's.
TEST(FalhasPastaSaida, AnAnterioresThatCannotBeLookedAtKeepsTheHiddenFolder)
{
    const auto semConferir = [] {
        return [desfazendo = false](const PassoPasta& passo) mutable {
            if (falhaAoPorCAParte(passo)) {
                desfazendo = true;
                return EIO;
            }
            return desfazendo && passo.operacao == OperacaoPasta::Lista &&
                           passo.item.endsWith(QStringLiteral("/anteriores"))
                       ? EIO
                       : 0;
        };
    };
    {
        SCOPED_TRACE("the run's undo");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        QString erro;
        {
            ConjuntoArquivosVIZID conjunto(saida, semConferir());
            erro = gravaEPublica(conjunto, saida);
            EXPECT_TRUE(conjunto.novosAguardando()) << erro;
            EXPECT_TRUE(erro.contains(QStringLiteral("não pôde ser conferida"))) << erro;
            EXPECT_TRUE(QDir(conjunto.pasta()).exists()) << erro;
        }
        EXPECT_EQ(conjunto(saida), "anterior") << erro;
        EXPECT_EQ(proximoInicio(saida), "");
    }
    {
        SCOPED_TRACE("a recovery's undo");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaRecuperacao(saida);
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, semConferir());
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_EQ(r.pastas[0].desfecho, PastaRecuperada::Desfecho::Falhou) << r.mensagem();
        EXPECT_FALSE(r.pastas[0].removida) << r.mensagem();
        EXPECT_EQ(conjunto(saida), "anterior") << r.mensagem();
        EXPECT_EQ(proximoInicio(saida), "");
    }
}

// The run's undo proves first, through the seam, that it may write its hidden folder's journal
// (here its only proof: the run failed at its first move): a folder it may not write moves
// nothing back, and the text says why; the next start brings one whole set back.
TEST(FalhasPastaSaida, AnUndoThatMayNotWriteItsJournalMovesNothingBack)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    QString oculta;
    QString erro;
    {
        ConjuntoArquivosVIZID conjunto(
            saida, [&oculta, desfazendo = false](const PassoPasta& passo) mutable {
                if (passo.operacao == OperacaoPasta::Renomeia &&
                    passo.item.endsWith(QStringLiteral("/anteriores/0"))) {
                    desfazendo = true;
                    return EIO;
                }
                return desfazendo && passo.operacao == OperacaoPasta::Acesso && passo.item == oculta
                           ? EACCES
                           : 0;
            });
        oculta = conjunto.pasta();
        erro = gravaEPublica(conjunto, saida);
    }
    EXPECT_TRUE(
        erro.contains(QStringLiteral("este usuário não pode gravar na pasta %1)").arg(oculta)))
        << erro;
    EXPECT_TRUE(erro.contains(QStringLiteral("e nada foi movido de volta"))) << erro;
    recuperaPastaSaida(saida);
    const Conteudo depois = semTrava(conteudo(saida));
    EXPECT_TRUE(depois == kNovo || depois == kAnterior);
}

struct Walk
{
    bool recuperacao;
    Falha falha;
    // Of a recovery: the phase its journal was stopped at.
    DiarioPastaProvisoria::Fase fase = DiarioPastaProvisoria::Fase::Substituindo;
};

bool desfazendo(const Walk& walk)
{
    return walk.fase == DiarioPastaProvisoria::Fase::Desfazendo;
}

void PrintTo(const Walk& walk, std::ostream* os)
{
    *os << (walk.recuperacao ? desfazendo(walk) ? "a recovery of an undo, " : "a recovery, "
                             : "a run, ")
        << nomeDaFalha(walk.falha);
}

class FalhasPastaSaida : public testing::TestWithParam<Walk>
{
};

// Each case runs in a child process with a time limit, and the seam ends a run that calls far
// more than a whole run does: a loop fails the case instead of hanging it.
TEST_P(FalhasPastaSaida, NoSingleFailedCallLosesAnOldFile)
{
    const Walk walk = GetParam();
    const auto caso = [&walk](const QString& saida, ObservaPasta observa, Falha falha,
                              OperacaoPasta operacao) {
        return walk.recuperacao
                   ? casoDaRecuperacao(saida, std::move(observa), falha, operacao, walk.fase)
                   : casoDaGeracao(saida, std::move(observa), falha, operacao);
    };
    const std::vector<PassoPasta> passos = chamadas([&](ObservaPasta observa) {
        testsupport::TempDir dir;
        ASSERT_EQ(caso(dir.path(), std::move(observa), walk.falha, OperacaoPasta::Movido), "");
    });
    ASSERT_GT(passos.size(), 50u);
    for (size_t k = 0; k < passos.size(); ++k) {
        const OperacaoPasta operacao = passos[k].operacao;
        if (walk.falha == Falha::InterrompidaFeita && lerOuGravar(operacao))
            continue;
        SCOPED_TRACE(std::string(nomeDaFalha(walk.falha)) + " at call " + std::to_string(k) + ": " +
                     nomeDa(operacao) + " " + passos[k].item.toStdString());
        const outro_usuario::Resposta resposta = outro_usuario::roda(
            [&] {
                testsupport::TempDir dir;
                return caso(dir.path(), FalhaNaChamada{k, walk.falha, 4 * passos.size() + 100},
                            walk.falha, operacao);
            },
            ::geteuid());
        ASSERT_TRUE(resposta.rodou) << resposta.texto;
        EXPECT_EQ(resposta.texto, "");
    }
}

std::string nomeDoWalk(const testing::TestParamInfo<Walk>& info)
{
    static const char* const falhas[] = {"EIO", "EINTRAntes", "EINTRFeita"};
    return std::string(info.param.recuperacao
                           ? desfazendo(info.param) ? "Desfazimento" : "Recuperacao"
                           : "Geracao") +
           falhas[static_cast<int>(info.param.falha)];
}

INSTANTIATE_TEST_SUITE_P(
    Chamadas, FalhasPastaSaida,
    testing::Values(Walk{false, Falha::Erro}, Walk{false, Falha::InterrompidaAntes},
                    Walk{false, Falha::InterrompidaFeita}, Walk{true, Falha::Erro},
                    Walk{true, Falha::InterrompidaAntes}, Walk{true, Falha::InterrompidaFeita},
                    Walk{true, Falha::Erro, DiarioPastaProvisoria::Fase::Desfazendo},
                    Walk{true, Falha::InterrompidaAntes, DiarioPastaProvisoria::Fase::Desfazendo},
                    Walk{true, Falha::InterrompidaFeita, DiarioPastaProvisoria::Fase::Desfazendo}),
    nomeDoWalk);

} // namespace
