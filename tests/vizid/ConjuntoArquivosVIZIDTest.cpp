#include "vizid/ConjuntoArquivosVIZID.h"
#include "support/QtPrinters.h"
#include "vizid/ArquivoVIZID.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

namespace {

using Desfecho = PastaRecuperada::Desfecho;

// The output folder as a map: file name -> bytes, a folder as "<pasta>"; hidden items included.
using Conteudo = std::map<QString, QByteArray>;

Conteudo conteudo(const QString& pasta)
{
    Conteudo c;
    const QFileInfoList itens =
        QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : itens) {
        QFile file(item.filePath());
        c[item.fileName()] = item.isDir()                     ? QByteArray("<pasta>")
                             : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                              : QByteArray("<ilegível>");
    }
    return c;
}

void grava(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(bytes);
}

// The previous set: A and C had files, B had none; the run writes A, B and C anew.
const Conteudo kAnterior = {{"A.IMPT", "velho A"}, {"C.IMPT", "velho C"}, {"outro.txt", "fica"}};
const Conteudo kNovo = {
    {"A.IMPT", "novo A"}, {"B.IMPT", "novo B"}, {"C.IMPT", "novo C"}, {"outro.txt", "fica"}};
const char* const kNomes[] = {"A.IMPT", "B.IMPT", "C.IMPT"};

void preparaAnterior(const QString& saida, const Conteudo& anterior)
{
    for (const auto& [nome, bytes] : anterior) {
        if (bytes == "<pasta>")
            ASSERT_TRUE(QDir(saida).mkpath(nome + QStringLiteral("/dentro")));
        else
            grava(saida + QLatin1Char('/') + nome, bytes);
    }
}

// A run that the system ends after its n-th move (none: before the replacement starts), as
// SIGKILL or a power loss would: no destructor, no undo.
[[noreturn]] void rodaEMorre(const QString& saida, int morteApos)
{
    int movimentos = 0;
    ConjuntoArquivosVIZID conjunto(saida, [&] {
        if (++movimentos == morteApos)
            ::_exit(9);
    });
    for (const char* nome : kNomes)
        grava(conjunto.provisorio(saida + QLatin1Char('/') + QLatin1String(nome)),
              kNovo.at(QLatin1String(nome)));
    if (morteApos > 0) {
        try {
            conjunto.publica();
        } catch (...) {
        }
    }
    ::_exit(9);
}

struct CasoMorte
{
    const char* nome;
    int morteApos;     // 0: killed while writing, before the replacement
    const char* ocupa; // a folder that takes this file's name (the replacement fails there)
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
// C aside (4), C in (5). With C's name taken by a folder the replacement fails at C and undoes:
// B out (4), A out (5), old A back (6).
TEST_P(MorteDuranteAGeracao, TheNextRecoveryLeavesOneWholeSetAndNoHiddenFolder)
{
    const CasoMorte& caso = GetParam();
    QTemporaryDir dir;
    const QString saida = dir.path();
    Conteudo anterior = kAnterior;
    if (caso.ocupa)
        anterior[QLatin1String(caso.ocupa)] = "<pasta>";
    preparaAnterior(saida, anterior);

    EXPECT_EXIT(rodaEMorre(saida, caso.morteApos), testing::ExitedWithCode(9), "");
    ASSERT_EQ(QDir(saida).entryList({".vizid-geracao-*"}, QDir::Dirs | QDir::Hidden).size(), 1)
        << "the killed run left its hidden folder";

    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, caso.esperado) << recuperacao.mensagem();
    EXPECT_EQ(conteudo(saida), caso.esperado == Desfecho::Concluida ? kNovo : anterior);
    EXPECT_TRUE(recuperacao.mensagem().startsWith(QStringLiteral("Pasta de saída ") + saida));

    // Nothing is left for a later recovery.
    EXPECT_TRUE(recuperaPastaSaida(saida).vazia());
}

INSTANTIATE_TEST_SUITE_P(
    Momentos, MorteDuranteAGeracao,
    testing::Values(CasoMorte{"AoGravar", 0, nullptr, Desfecho::Descartada},
                    CasoMorte{"ComOAntigoAParte", 1, nullptr, Desfecho::Concluida},
                    CasoMorte{"ComUmNovoNoLugar", 2, nullptr, Desfecho::Concluida},
                    CasoMorte{"ComUmArquivoSemAnterior", 3, nullptr, Desfecho::Concluida},
                    CasoMorte{"ComOUltimoFaltando", 4, nullptr, Desfecho::Concluida},
                    CasoMorte{"DepoisDaUltimaTroca", 5, nullptr, Desfecho::Concluida},
                    CasoMorte{"AoDesfazerONovoSemAnterior", 4, "C.IMPT", Desfecho::Restaurada},
                    CasoMorte{"AoDesfazerComOAntigoFora", 5, "C.IMPT", Desfecho::Restaurada},
                    CasoMorte{"DepoisDeDesfazer", 6, "C.IMPT", Desfecho::Restaurada}),
    [](const testing::TestParamInfo<CasoMorte>& info) { return info.param.nome; });

// A killed run whose new set cannot complete (a folder took a name since) brings the old set
// back instead.
TEST(ConjuntoArquivosVIZID, ASetThatCannotCompleteIsUndone)
{
    QTemporaryDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    EXPECT_EXIT(rodaEMorre(saida, 2), testing::ExitedWithCode(9), "");
    ASSERT_TRUE(QDir(saida).mkpath(QStringLiteral("B.IMPT/dentro")));
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, Desfecho::Restaurada);
    Conteudo esperado = kAnterior;
    esperado["B.IMPT"] = "<pasta>";
    EXPECT_EQ(conteudo(saida), esperado);
    EXPECT_TRUE(recuperacao.mensagem().contains(QStringLiteral("restaurados")));
}

// Writes the new set and publishes it where a folder holds one of its names: the error raised.
QString publicaSobreUmaPasta(ConjuntoArquivosVIZID& conjunto, const QString& saida)
{
    for (const char* nome : kNomes)
        grava(conjunto.provisorio(saida + QLatin1Char('/') + QLatin1String(nome)),
              kNovo.at(QLatin1String(nome)));
    try {
        conjunto.publica();
    } catch (const ArquivoVIZIDError& e) {
        return e.message();
    }
    ADD_FAILURE() << "a publish over a folder succeeded";
    return {};
}

// A publish that fails midway takes every moved file back: a file that had no earlier version
// leaves the folder, the replaced ones come back, the hidden folder goes.
TEST(ConjuntoArquivosVIZID, AFailedPublishLeavesNoNewFileWhereThereWasNone)
{
    QTemporaryDir dir;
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

// An undo that cannot bring every old file back keeps them in the hidden folder and says so;
// once the cause is gone, the next recovery restores the old set.
TEST(ConjuntoArquivosVIZID, AnUndoThatStopsHalfwayKeepsTheOldFilesForTheNextRecovery)
{
    QTemporaryDir dir;
    const QString saida = dir.path();
    Conteudo anterior = kAnterior;
    anterior["C.IMPT"] = "<pasta>";
    preparaAnterior(saida, anterior);
    QString pasta;
    {
        // Moves 1-3 put A and B in place, C fails; the undo takes B (4) and A (5) back, and a
        // folder then takes A's name, so the old A cannot return (6).
        int movimentos = 0;
        ConjuntoArquivosVIZID conjunto(saida, [&] {
            if (++movimentos == 5) {
                ASSERT_TRUE(QDir(saida).mkpath(QStringLiteral("A.IMPT")));
            }
        });
        pasta = conjunto.pasta();
        const QString erro = publicaSobreUmaPasta(conjunto, saida);
        EXPECT_TRUE(erro.contains(QStringLiteral("aguardam na pasta"))) << erro;
        EXPECT_TRUE(conjunto.anterioresPendentes());
    }
    EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("/anteriores/0")));
    ASSERT_TRUE(QDir(saida).rmdir(QStringLiteral("A.IMPT")));
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida);
    ASSERT_EQ(recuperacao.pastas.size(), 1u);
    EXPECT_EQ(recuperacao.pastas[0].desfecho, Desfecho::Restaurada);
    EXPECT_EQ(conteudo(saida), anterior);
}

TEST(ConjuntoArquivosVIZID, AHiddenFolderAnotherRunHoldsIsLeftAlone)
{
    QTemporaryDir dir;
    const QString saida = dir.path();
    preparaAnterior(saida, kAnterior);
    ConjuntoArquivosVIZID emCurso(saida);
    grava(emCurso.provisorio(saida + QStringLiteral("/A.IMPT")), "novo A");
    EXPECT_TRUE(recuperaPastaSaida(saida).vazia());
    EXPECT_TRUE(QFileInfo::exists(emCurso.pasta() + QStringLiteral("/0.IMPT")));
    emCurso.publica();
    EXPECT_EQ(conteudo(saida).at("A.IMPT"), "novo A");
}

TEST(ConjuntoArquivosVIZID, AFolderWithNothingToRecoverSaysNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(recuperaPastaSaida(dir.path()).vazia());
    EXPECT_TRUE(recuperaPastaSaida(dir.filePath(QStringLiteral("nao-existe"))).vazia());
    EXPECT_TRUE(recuperaPastaSaida(QString()).vazia());
    EXPECT_EQ(recuperaPastaSaida(dir.path()).mensagem(), QString());
}

} // namespace
