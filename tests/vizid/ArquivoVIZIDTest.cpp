/*
 * Fixes the exact bytes of the lines in the .IMPT files and the way these files reach the output
 * folder. linhaVIZID turns a record into one line in a single-byte code page, and ArquivoVIZID
 * writes such lines to a file that ConjuntoArquivosVIZID makes in a hidden folder. The order is
 * criaArquivo, escreve, fecha and then publica, which puts the files in place of the old ones. The
 * set also takes a callback that sees each folder operation; the failure tests record the steps
 * with it and make a chosen one fail.
 */
#include "vizid/ArquivoVIZID.h"
#include "pastasaida/PastaSaida.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

using namespace pasta_saida;

namespace {

using Tipo = CelulaVIZID::Tipo;

// A failed ASSERT leaves this helper but not the calling test. The file is closed, and its buffer
// written, when file goes out of scope.
void grava(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(bytes);
}

// EXPECT is used here because ASSERT needs a function that returns void; a file that cannot be
// opened gives empty bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

// The cash line of the first resource source with 1500.25 in the health fund.
LinhaVIZID linhaDeCaixa()
{
    // The four cells cover three outcomes: an amount, an amount cell without a value, which is
    // written as 0,00, and empty cells, which keep R$ with no number after it.
    return LinhaVIZID{
        QStringLiteral("38"),
        QStringLiteral("5555555501"),
        QStringLiteral("1"),
        {{Tipo::Valor, 51, QStringLiteral("Até o Bimestre (Fundo de Saúde)"), 1500.25},
         {Tipo::Valor, 52, QStringLiteral("Até o Bimestre (Consórcios Públicos em Saúde)"),
          QVariant()},
         {Tipo::Vazia, 53, QStringLiteral("Total Até o Bimestre"), QVariant()},
         {Tipo::Vazia, 54, QStringLiteral("Total disponibilidade até o bimestre"), QVariant()}},
        QStringLiteral("L0"),
        QStringLiteral("#C4")};
}

// The literal is split after some escapes because a hex escape takes in every hex digit that
// follows: \xfa and "de" in one piece would be read as \xfade. V0 to V3 come from the position of
// the cell, the number in square brackets from the cell itself.
TEST(ArquivoVIZID, CashLineBytes)
{
    const QByteArray expected =
        "38;5555555501;1;V0:[>R$1500,25<]:-[51](At\xe9 o Bimestre (Fundo de Sa\xfa"
        "de));"
        "V1:[>R$0,00<]:-[52](At\xe9 o Bimestre (Cons\xf3rcios P\xfa"
        "blicos em Sa\xfa"
        "de));"
        "V2:[>R$<]:-[53](Total At\xe9 o Bimestre);V3:[>R$<]:-[54](Total disponibilidade at\xe9 o "
        "bimestre);"
        "L0;#C4;\r\n";
    EXPECT_EQ(linhaVIZID(linhaDeCaixa()), expected);
}

TEST(ArquivoVIZID, AmountsHaveTwoDecimalsAndACommaWhateverTheLocale)
{
    // With this default, code that used the locale would write a point for the decimals and commas
    // between thousands. The setting is process-wide, so it is put back after the loop.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        // Decimal takes an unscaled number and a scale: -5 with scale 2 is -0.05, whose sign must
        // survive the zero before the comma. The long amounts must show neither grouping nor an
        // exponent.
        QVariant value;
        const char* text;
    } cases[] = {
        {1234.5, "1234,50"},
        {-0.25, "-0,25"},
        {0.0, "0,00"},
        {QVariant(), "0,00"},
        {12345678901.23, "12345678901,23"},
        {QVariant::fromValue(text::Decimal(-5, 2)), "-0,05"},
        {QVariant::fromValue(text::Decimal(123456789012345, 2)), "1234567890123,45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formataValorVIZID(c.value), QString::fromLatin1(c.text)) << c.text;
    QLocale::setDefault(QLocale::c());

    // A Zero cell is written as 0,00 whatever value it holds, here 99.
    LinhaVIZID zero{QStringLiteral("1"),  QStringLiteral("1.1.1.2.50.0.1"),
                    QStringLiteral("7"),  {{Tipo::Zero, 24, QStringLiteral("Total"), 99.0}},
                    QStringLiteral("L5"), QStringLiteral("#C3")};
    EXPECT_EQ(linhaVIZID(zero),
              QByteArray("1;1.1.1.2.50.0.1;7;V0:[>R$0,00<]:-[24](Total);L5;#C3;\r\n"));
    // A line without cells goes straight from its third field to the label, and a blank second
    // field is kept as a blank.
    LinhaVIZID restos{QStringLiteral("52"), QStringLiteral(" "),  QStringLiteral("1"), {},
                      QStringLiteral("L1"), QStringLiteral("#C3")};
    EXPECT_EQ(linhaVIZID(restos), QByteArray("52; ;1;L1;#C3;\r\n"));
}

// The letter ł has no place in the code page. The line is refused with an error naming the field,
// instead of being written with a substitute character.
TEST(ArquivoVIZID, ATextTheCodePageCannotHoldNamesItsField)
{
    LinhaVIZID linha = linhaDeCaixa();
    linha.tag = QStringLiteral("#C4ł");
    try {
        linhaVIZID(linha);
        FAIL() << "the tag cannot be written";
    } catch (const ArquivoVIZIDError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("TAG")));
    }
}

TEST(ArquivoVIZID, FilesAreReplacedNeverExtended)
{
    testsupport::TempDir dir;
    const QString path = nomeArquivoVIZID(dir.path(), QStringLiteral("2º_Bimestre_"),
                                          QStringLiteral("Disponibilidade de Caixa"));
    EXPECT_EQ(path, dir.path() + QStringLiteral("/2º_Bimestre_Disponibilidade de Caixa.IMPT"));
    // A folder that already ends in a slash does not get a second one.
    EXPECT_EQ(nomeArquivoVIZID(dir.path() + QLatin1Char('/'), QStringLiteral("2º_Bimestre_"),
                               QStringLiteral("X")),
              dir.path() + QStringLiteral("/2º_Bimestre_X.IMPT"));
    // A run writes its files anew, and they replace the old ones whole: an old file is never
    // written on, and a section without rows leaves an empty file.
    grava(path, "antigo\r\n");
    // The first pass replaces the old text with two lines, the second replaces those with nothing.
    // Bytes left over from an earlier file would show in either comparison.
    for (const int linhas : {2, 0}) {
        ConjuntoArquivosVIZID conjunto(dir.path());
        ArquivoVIZID file(conjunto.criaArquivo(path));
        for (int i = 0; i < linhas; ++i)
            file.escreve(linhaDeCaixa());
        // The file is closed before the set is published, so that its lines are complete on disk
        // when it takes the final name.
        file.fecha();
        conjunto.publica();
        QByteArray esperado;
        for (int i = 0; i < linhas; ++i)
            esperado += linhaVIZID(linhaDeCaixa());
        EXPECT_EQ(readAll(path), esperado);
    }
}

TEST(ArquivoVIZID, PathsTooLongOrUnwritableAreRefused)
{
    testsupport::TempDir dir;
    // The padding makes the folder path 261 characters long however long the temporary folder's
    // own path is, provided that is under 260. The folder need not exist, since this check looks
    // at the name.
    const QString longFolder =
        dir.path() + QLatin1Char('/') + QString(260 - dir.path().size(), QLatin1Char('a'));
    EXPECT_THROW(confereNomeArquivoVIZID(nomeArquivoVIZID(
                     longFolder, QStringLiteral("6º_Bimestre_"), QStringLiteral("T"))),
                 ArquivoVIZIDError);
    EXPECT_THROW(ConjuntoArquivosVIZID(dir.filePath(QStringLiteral("nao/existe/x.IMPT"))),
                 ErroPastaSaida);
}

// The operations that make and write a section file in the run's hidden folder, as the output
// folder's seam sees them (its look-ups left out).
std::vector<OperacaoPasta> doArquivo(const std::vector<PassoPasta>& passos)
{
    std::vector<OperacaoPasta> operacoes;
    // Inside the hidden folder the file has a number for a name, and these tests make a single
    // one, so its steps are those on 0.IMPT.
    for (const PassoPasta& passo : passos)
        if (passo.item.endsWith(QLatin1String("/0.IMPT")) &&
            passo.operacao != OperacaoPasta::Consulta)
            operacoes.push_back(passo.operacao);
    return operacoes;
}

// Each write, flush and close of a section file is checked: a failed one is an error naming the
// file and the cause, from the step that failed on. A close that fails still frees the
// descriptor.
TEST(ArquivoVIZID, AFailedWriteFlushOrCloseIsAnError)
{
    using Operacao = OperacaoPasta;
    struct Caso
    {
        const char* nome;
        Operacao operacao;
        // The errno value given back by the callback; causa is the wording expected for it in the
        // message.
        int erro;
        const char* causa;
    };
    const Caso casos[] = {
        {"write, disk full", Operacao::Grava, ENOSPC, "disco cheio"},
        {"flush, I/O error", Operacao::SincronizaArquivo, EIO, "erro de entrada/saída"},
        {"close, disk full at close (a network share)", Operacao::Fecha, ENOSPC, "disco cheio"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        // The message must name this path, although the file being written is still the one in the
        // hidden folder.
        const QString final = dir.filePath(QStringLiteral("final.IMPT"));
        // Declared before the set so that it outlives the callback, which refers to it.
        std::vector<PassoPasta> passos;
        ConjuntoArquivosVIZID conjunto(dir.path(), [&](const PassoPasta& passo) {
            passos.push_back(passo);
            // The current step is already recorded, so the last entry is this one if it concerns
            // the file. For a step on another item it would be an older entry, hence the test on
            // passo.item below.
            const std::vector<Operacao> pedidas = doArquivo(passos);
            // The second write fails: the first line was written.
            const bool falha = !pedidas.empty() && pedidas.back() == caso.operacao &&
                               passo.item.endsWith(QLatin1String("/0.IMPT")) &&
                               (caso.operacao != Operacao::Grava ||
                                std::count(pedidas.begin(), pedidas.end(), Operacao::Grava) == 2);
            // A value other than 0 makes the operation fail with that errno; 0 lets it go ahead.
            return falha ? caso.erro : 0;
        });
        ArquivoVIZID file(conjunto.criaArquivo(final));
        const QString esperado =
            QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(final) +
            QString::fromUtf8(caso.causa);
        try {
            // In the write case the second escreve throws. In the other two both lines are written
            // and fecha throws.
            file.escreve(linhaDeCaixa());
            file.escreve(linhaDeCaixa());
            file.fecha();
            ADD_FAILURE() << "the failure went unseen";
        } catch (const ErroPastaSaida& e) {
            EXPECT_EQ(e.message(), esperado);
        }
        // The failing step is the last one on the file: nothing more was attempted after it.
        EXPECT_EQ(doArquivo(passos).back(), caso.operacao);
        if (caso.operacao == Operacao::Fecha) {
            EXPECT_NO_THROW(file.fecha()); // nothing left to close
        }
    }
}

// A file closed whole went to the disk through its own descriptor: made, written, synced,
// closed.
TEST(ArquivoVIZID, AWholeFileIsSyncedAndClosedByItsWriter)
{
    using Operacao = OperacaoPasta;
    testsupport::TempDir dir;
    std::vector<PassoPasta> passos;
    ConjuntoArquivosVIZID conjunto(dir.path(), [&](const PassoPasta& passo) {
        passos.push_back(passo);
        return 0;
    });
    ArquivoVIZID file(conjunto.criaArquivo(dir.filePath(QStringLiteral("final.IMPT"))));
    file.escreve(linhaDeCaixa());
    file.fecha();
    // The whole sequence is compared, so a second write, a missing sync or a sync after the close
    // would fail here.
    EXPECT_EQ(doArquivo(passos),
              (std::vector<Operacao>{Operacao::CriaArquivo, Operacao::Grava,
                                     Operacao::SincronizaArquivo, Operacao::Fecha}));
    // Nothing has been published yet, so the path read here is that of the file in the hidden
    // folder.
    EXPECT_EQ(readAll(file.path()), linhaVIZID(linhaDeCaixa()));
}

} // namespace
