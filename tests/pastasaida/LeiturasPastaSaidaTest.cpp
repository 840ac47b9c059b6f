#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"
#include "pastasaida/PastaSaidaFixture.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

using namespace pasta_saida;

namespace {

using namespace pasta_saida_teste;
using Desfecho = PastaRecuperada::Desfecho;

// How many times each file was opened for reading (every read of a file goes through an open of
// its own), told apart by its identity: its names change as it moves.
struct Leituras
{
    std::map<ino_t, int> porArquivo;

    ObservaPasta observa()
    {
        return [this](const PassoPasta& passo) {
            struct stat info = {};
            if (passo.operacao == OperacaoPasta::AbreArquivo &&
                ::lstat(QFile::encodeName(passo.item).constData(), &info) == 0)
                ++porArquivo[info.st_ino];
            return 0;
        };
    }
    int de(const std::optional<Registro>& registro) const
    {
        const auto achado =
            registro ? porArquivo.find(registro->identidade.inode) : porArquivo.end();
        return achado == porArquivo.end() ? 0 : achado->second;
    }
};

std::optional<Registro> registroEm(const QString& saida, const char* nome)
{
    return registroDe(saida + QLatin1Char('/') + QLatin1String(nome));
}

// A run's replacement reads no new file (their digests come from what the run wrote) and each old
// file once, when it is set aside; a recovery, after time has passed, reads each file of the set
// it proves once.
TEST(LeiturasPastaSaida, EachFileIsReadOnceWhereOnceProvesIt)
{
    testsupport::TempDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    const std::optional<Registro> velhoA = registroEm(saida, "A.IMPT");
    const std::optional<Registro> velhoC = registroEm(saida, "C.IMPT");
    Leituras run;
    {
        ConjuntoArquivosVIZID conjunto(saida, run.observa());
        ASSERT_EQ(gravaEPublica(conjunto, saida), QString());
        ASSERT_TRUE(conjunto.removePasta().removida);
    }
    ASSERT_EQ(semTrava(conteudo(saida)), kNovo);
    for (const char* nome : kNomes) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(run.de(registroEm(saida, nome)), 0);
    }
    for (const auto& velho : {velhoA, velhoC})
        EXPECT_EQ(run.de(velho), 1);

    // A run killed once A's new file is in place, recovered.
    testsupport::TempDir outro;
    const QString morta = outro.path();
    preparaAnterior(morta, kAnterior);
    const std::optional<Registro> mortoA = registroEm(morta, "A.IMPT");
    const std::optional<Registro> mortoC = registroEm(morta, "C.IMPT");
    EXPECT_EXIT(rodaEMorre(morta, 2), testing::ExitedWithCode(9), "");
    Leituras recuperacao;
    const RecuperacaoPastaSaida r = recuperaPastaSaida(morta, recuperacao.observa());
    ASSERT_EQ(r.pastas.size(), 1u);
    ASSERT_EQ(r.pastas[0].desfecho, Desfecho::Concluida) << r.mensagem();
    for (const char* nome : kNomes) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recuperacao.de(registroEm(morta, nome)), 1);
    }
    for (const auto& velho : {mortoA, mortoC})
        EXPECT_EQ(recuperacao.de(velho), 1);
}

// A replacement of many files, each with an old file at its name, looks at each item once a step
// and at each folder once a proof: its stat and access calls on the output folder's items, the
// old files read in the proof through the look that opens them, are ten a file at most.
TEST(LeiturasPastaSaida, AReplacementLooksAtEachItemOnceAStep)
{
    constexpr int kArquivos = 40;
    testsupport::TempDir dir;
    const QString saida = dir.path();
    for (int i = 0; i < kArquivos; ++i)
        grava(saida + QStringLiteral("/%1.IMPT").arg(i), "velho");
    int consultas = 0;
    bool contando = false;
    std::map<QString, int> porItem;
    {
        ConjuntoArquivosVIZID conjunto(saida, [&](const PassoPasta& passo) {
            if (contando && (passo.operacao == OperacaoPasta::Consulta ||
                             passo.operacao == OperacaoPasta::Acesso)) {
                ++consultas;
                ++porItem[QString(passo.item).replace(QRegularExpression("[0-9]+"), "N") +
                          (passo.operacao == OperacaoPasta::Acesso ? " acesso" : "")];
            }
            return 0;
        });
        for (int i = 0; i < kArquivos; ++i)
            grava(conjunto, saida + QStringLiteral("/%1.IMPT").arg(i), "novo");
        contando = true;
        conjunto.publica();
        contando = false;
        ASSERT_TRUE(conjunto.removePasta().removida);
    }
    std::string itens;
    for (const auto& [item, n] : porItem)
        itens += item.toStdString() + " " + std::to_string(n) + "\n";
    EXPECT_LE(consultas, 10 * kArquivos) << itens;
}

// A read that answers fewer bytes than asked is no end of the file: what comes after it is read
// too (a pipe here; a system file read a page at a time does the same).
TEST(LeiturasPastaSaida, AShortReadIsNoEndOfTheFile)
{
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    std::thread escreve([&] {
        EXPECT_EQ(::write(tubo[1], "primeira ", 9), 9);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(tubo[1], "segunda", 7), 7);
        ::close(tubo[1]);
    });
    const QByteArray lido =
        leArquivo(tubo[0], QStringLiteral("tubo"), QStringLiteral("tubo"), 1000, nullptr);
    escreve.join();
    ::close(tubo[0]);
    EXPECT_EQ(lido, QByteArray("primeira segunda"));
}

// A read error that passes, met by a recovery's proof (the file in flight read for its digest, or
// the journal): the folder is told as not checked now and tried again, not as one to look into;
// the next recovery completes the set.
TEST(LeiturasPastaSaida, APassingReadErrorInARecoveryIsToldAsTriedAgain)
{
    for (const bool diario : {false, true}) {
        SCOPED_TRACE(diario ? "the journal" : "the file in flight");
        testsupport::TempDir dir;
        const QString saida = dir.path();
        preparaAnterior(saida, kAnterior);
        EXPECT_EXIT(rodaEMorre(saida, 2), testing::ExitedWithCode(9), "");
        bool falhou = false;
        const RecuperacaoPastaSaida r = recuperaPastaSaida(saida, [&](const PassoPasta& p) {
            if (p.operacao != OperacaoPasta::Le ||
                p.item.endsWith(QLatin1String("/diario")) != diario)
                return 0;
            falhou = true;
            return EIO;
        });
        EXPECT_TRUE(falhou);
        ASSERT_EQ(r.pastas.size(), 1u);
        EXPECT_TRUE(r.pastas[0].impede());
        for (const QString& texto : {r.mensagem(), r.recusa()}) {
            EXPECT_TRUE(texto.contains(QStringLiteral("não pôde ser conferida agora"))) << texto;
            EXPECT_TRUE(texto.contains(QStringLiteral("tenta recuperá-la de novo"))) << texto;
            EXPECT_FALSE(texto.contains(QStringLiteral("confira o que ela guarda"))) << texto;
        }
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida);
        ASSERT_EQ(depois.pastas.size(), 1u);
        EXPECT_EQ(depois.pastas[0].desfecho, Desfecho::Concluida) << depois.mensagem();
        EXPECT_EQ(semTrava(conteudo(saida)), kNovo);
    }
}

} // namespace
