/*
 * Walks the built-in list files through the carga loader, then feeds the same parser small JSON
 * texts of its own. The first two tests go from file names to lists to rows, so a new file is
 * covered without a change here; the last one fixes the accepted row forms and the error texts.
 */
#include "platform/text/Win1252.h"
#include "verification/CargaListas.h"

#include <gtest/gtest.h>

// Checks that hold for every built-in list file; each file's own counts and orders are checked
// beside its loader's tests.
namespace {

TEST(CargaDados, EveryFileIsBuiltInAndReadable)
{
    const QStringList arquivos = carga::arquivosDeListas();
    EXPECT_TRUE(arquivos.contains(QStringLiteral("fonte_stn")));
    EXPECT_TRUE(arquivos.contains(QStringLiteral("ods")));
    // The same states that CargaEstadosTest.cpp loads; a missing file is reported by its state.
    for (const char* uf : {"ce", "rn", "rr", "pb", "pi", "to", "se", "ba", "al", "sp",
                           "pa", "pe", "mg", "ro", "rs", "go", "ma", "mt", "ms", "am"})
        EXPECT_TRUE(arquivos.contains(QStringLiteral("fontes_") + QLatin1String(uf))) << uf;
    for (const QString& arquivo : arquivos)
        EXPECT_NO_THROW(carga::listas(arquivo)) << arquivo.toStdString();
}

TEST(CargaDados, EveryRowHasACodeAndTextsTheDatabaseCanHold)
{
    for (const QString& arquivo : carga::arquivosDeListas()) {
        const carga::Listas& listas = carga::listas(arquivo);
        for (const QString& nome : listas.nomes()) {
            // Counts rows from 1, so a failure names the place as the parser's own errors do:
            // "2019.FONRO, linha 1".
            int n = 0;
            for (const carga::Linha& linha : listas[nome]) {
                ++n;
                const std::string onde =
                    QStringLiteral("%1 %2, linha %3").arg(arquivo, nome).arg(n).toStdString();
                EXPECT_FALSE(linha.campo(0).trimmed().isEmpty()) << onde;
                for (const QString& texto : linha.campos)
                    EXPECT_TRUE(text::isWin1252(texto)) << onde << ": " << texto.toStdString();
                // An ate of 0 sets no last year; otherwise the range must not run backwards.
                EXPECT_TRUE(linha.ate == 0 || linha.desde <= linha.ate) << onde;
            }
        }
    }
}

TEST(CargaDados, MalformedFilesAreRefusedWithTheirPlace)
{
    const struct
    {
        const char* json;
        const char* onde;
    } casos[] = {
        {"{", "teste"},
        {"{\"outra\": {}}", "listas"},
        {"{\"listas\": {\"2019.FONRO\": [[\"1\", 2]]}}", "2019.FONRO, linha 1"},
        {"{\"listas\": {\"2019.FONRO\": [\"1\"]}}", "2019.FONRO, linha 1"},
    };
    for (const auto& caso : casos) {
        try {
            carga::leListas(caso.json, QStringLiteral("teste"));
            // Reached only when the parser accepted the malformed text.
            ADD_FAILURE() << caso.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(caso.onde), std::string::npos) << e.what();
        }
    }
    // A row may be a plain array of texts or an object whose "campos" come with a first year.
    const carga::Listas lidas = carga::leListas(
        "{\"listas\": {\"x\": [[\"1\"], {\"campos\": [\"2\", \"b\"], \"desde\": 2025}]}}",
        QStringLiteral("teste"));
    ASSERT_EQ(lidas[QStringLiteral("x")].size(), 2u);
    EXPECT_EQ(lidas[QStringLiteral("x")][1].desde, 2025);
    // Reading past a row's last field gives an empty text, not an error.
    EXPECT_EQ(lidas[QStringLiteral("x")][0].campo(3), QString());
    EXPECT_THROW(lidas[QStringLiteral("y")], std::out_of_range);
    // The sentinel's row after the others; rows outside their years left out.
    const auto ordem = carga::ordemDeEscrita(lidas[QStringLiteral("x")], 2024, QStringLiteral("1"));
    // In 2024 the row "2", which starts in 2025, drops out and leaves only the sentinel "1".
    ASSERT_EQ(ordem.size(), 1u);
    EXPECT_EQ(ordem[0]->campo(0), QStringLiteral("1"));
}

} // namespace
