#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;

// A seam that answers EINTR at its k-th system call (Movido is no call) and at every try of that
// same call after it; every other call as the system does. It counts the calls: a run that
// keeps calling far beyond a whole run's count is in a loop, and ends its process.
struct Interrompe
{
    Interrompe(size_t k, size_t limite) : k(k), limite(limite) {}
    size_t k;
    size_t limite;
    size_t n = 0;
    std::optional<PassoPasta> interrompido;

    int operator()(const PassoPasta& passo)
    {
        if (passo.operacao == OperacaoPasta::Movido)
            return 0;
        if (++n > limite)
            ::_exit(7);
        const bool mesma = interrompido && interrompido->operacao == passo.operacao &&
                           interrompido->item == passo.item;
        if (n - 1 == k || mesma) {
            interrompido = passo;
            return EINTR;
        }
        interrompido.reset();
        return 0;
    }
};

// A run into a folder that holds the previous set; what it told ("" when it succeeded).
std::string gera(const QString& saida, ObservaPasta observa)
{
    try {
        ConjuntoArquivosVIZID conjunto(saida, std::move(observa));
        return gravaEPublica(conjunto, saida).toStdString();
    } catch (const ErroPastaSaida& e) {
        return e.message().toStdString();
    }
}

// What a case leaves, once the next start recovers the folder: the new set, the previous one, or
// neither.
std::string conjuntoEm(const QString& saida)
{
    recuperaPastaSaida(saida);
    const Conteudo depois = conteudo(saida);
    return depois == kNovo ? "novo" : depois == kAnterior ? "anterior" : "partido";
}

const std::string kInterrompida = textoErro(EINTR).toStdString();

// Every system call of a run answered EINTR at every try: each call ends the run with the
// interruption told and one whole set once the next start recovered the folder, or (the hidden
// folder's removal, after the success) leaves what the next start removes. (One interruption, made
// again as if nothing happened, is one of the single failures of FalhasPastaSaidaTest.) Each case
// runs in a child process with a time limit, and the seam ends a run that calls far more than a
// whole run does: a loop fails the case instead of hanging it.
TEST(InterrupcoesPastaSaida, EveryCallOfARunInterruptedEndsTheRun)
{
    const std::vector<PassoPasta> passos = chamadas([](ObservaPasta observa) {
        testsupport::TempDir dir;
        preparaAnterior(dir.path(), kAnterior);
        ASSERT_EQ(gera(dir.path(), std::move(observa)), "");
    });
    ASSERT_GT(passos.size(), 20u);
    for (size_t k = 0; k < passos.size(); ++k) {
        const OperacaoPasta operacao = passos[k].operacao;
        SCOPED_TRACE("always at call " + std::to_string(k) + ": " + nomeDa(operacao) + " " +
                     passos[k].item.toStdString());
        const outro_usuario::Resposta resposta = outro_usuario::roda(
            [&] {
                testsupport::TempDir dir;
                preparaAnterior(dir.path(), kAnterior);
                const std::string erro = gera(dir.path(), Interrompe{k, 4 * passos.size() + 100});
                return erro + "|" + conjuntoEm(dir.path());
            },
            ::geteuid());
        ASSERT_TRUE(resposta.rodou) << resposta.texto;
        const std::string erro = resposta.texto.substr(0, resposta.texto.rfind('|'));
        const std::string conjunto = resposta.texto.substr(resposta.texto.rfind('|') + 1);
        if (erro.empty()) {
            EXPECT_EQ(conjunto, "novo");
        } else {
            // The previous set, or the new one where the run's hidden folder, named, kept what
            // the next start completed.
            EXPECT_NE(erro.find(kInterrompida), std::string::npos) << erro;
            EXPECT_NE(conjunto, "partido") << erro;
            if (conjunto == "novo") {
                EXPECT_NE(erro.find("/.vizid-geracao-"), std::string::npos) << erro;
            }
        }
    }
}

// A call the system interrupts every time is made ten times in all, then fails with its
// interruption; a close is made once.
TEST(InterrupcoesPastaSaida, ACallInterruptedEveryTimeIsMadeTenTimes)
{
    struct Caso
    {
        const char* nome;
        OperacaoPasta operacao;
        int vezes;
    };
    const Caso casos[] = {
        {"the output folder's open", OperacaoPasta::AbrePasta, 10},
        {"a file's write", OperacaoPasta::Grava, 10},
        {"a file's close", OperacaoPasta::Fecha, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        preparaAnterior(dir.path(), kAnterior);
        int vezes = 0;
        const std::string erro = gera(dir.path(), [&](const PassoPasta& passo) {
            // The lock file's record of its holder names it, and stops no run.
            if (passo.operacao != caso.operacao || passo.item.endsWith(".vizid-geracao.trava"))
                return 0;
            // The run stops at the first call of the operation: its tries alone are counted.
            ++vezes;
            return EINTR;
        });
        EXPECT_NE(erro.find(kInterrompida), std::string::npos) << erro;
        EXPECT_EQ(vezes, caso.vezes);
        EXPECT_EQ(conjuntoEm(dir.path()), "anterior");
    }
}

// The same for each call of a recovery of a run stopped while replacing: the recovery ends with
// one whole set (the new one, or the old one back when the replacement could not complete).
TEST(InterrupcoesPastaSaida, EveryCallOfARecoveryInterruptedEndsTheRecovery)
{
    const auto prepara = [](const QString& saida) {
        const QString oculta = saida + QStringLiteral("/.vizid-geracao-antiga");
        QDir().mkpath(oculta);
        preparaAnterior(saida, kAnterior);
        preparaSubstituicao(oculta, saida);
    };
    const std::vector<PassoPasta> passos = chamadas([&](ObservaPasta observa) {
        testsupport::TempDir dir;
        prepara(dir.path());
        recuperaPastaSaida(dir.path(), std::move(observa));
        ASSERT_TRUE(semTrava(conteudo(dir.path())) == kNovo);
    });
    ASSERT_GT(passos.size(), 5u);
    for (size_t k = 0; k < passos.size(); ++k) {
        SCOPED_TRACE("always at call " + std::to_string(k) + ": " + nomeDa(passos[k].operacao) +
                     " " + passos[k].item.toStdString());
        const outro_usuario::Resposta resposta = outro_usuario::roda(
            [&] {
                testsupport::TempDir dir;
                prepara(dir.path());
                const RecuperacaoPastaSaida r =
                    recuperaPastaSaida(dir.path(), Interrompe{k, 4 * passos.size() + 100});
                const std::string texto = r.mensagem().toStdString();
                return texto + "|" + conjuntoEm(dir.path());
            },
            ::geteuid());
        ASSERT_TRUE(resposta.rodou) << resposta.texto;
        const std::string texto = resposta.texto.substr(0, resposta.texto.rfind('|'));
        const std::string conjunto = resposta.texto.substr(resposta.texto.rfind('|') + 1);
        EXPECT_NE(conjunto, "partido") << texto;
    }
}

} // namespace
