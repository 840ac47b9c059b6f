/*
 * Checks the module's code conversions and the exercise context they lean on. The conversions are
 * static functions: some depend on their argument alone, while the source mapping also reads
 * global values for the year and for the next exercise's database. Other tests read that context
 * from the registry, publish it to the globals and compare the revenue filter built for each
 * state. The globals outlive a test, so those that change them must restore them or publish what
 * they need. A last test loads the sample code tables and searches them by key.
 */
#include "VizidFixture.h"

#include "platform/text/Convert.h"
#include "support/QtPrinters.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/UdmVIZID.h"

namespace {

// Shared by the two re-dotting suites below; each has its own fixture class because their
// functions differ.
struct CodeCase
{
    const char* input;
    const char* expected;
};

class Receita : public testing::TestWithParam<CodeCase>
{
};

// Dots in the input are dropped first, so dotted and plain forms of a code give the same result.
TEST_P(Receita, IsReDottedFromItsFirstEightCharacters)
{
    EXPECT_EQ(TdmVIZID::RETORNA_RECEITA(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// The pieces are 1, 1, 1, 1, 2, 1 and 1 characters wide, eight in all. 1112.50.1.1.00 becomes
// 1112501100, is cut to 11125011 and comes out as 1.1.1.2.50.1.1. A short code leaves its last
// pieces empty but keeps all six dots, and a space turns into an underscore.
INSTANTIATE_TEST_SUITE_P(Codes, Receita,
                         testing::Values(CodeCase{"1.1.1.2.50.1.1", "1.1.1.2.50.1.1"},
                                         CodeCase{"11125011", "1.1.1.2.50.1.1"},
                                         CodeCase{"1112.50.1.1.00",
                                                  "1.1.1.2.50.1.1"}, // beyond the 8th: dropped
                                         CodeCase{"1112", "1.1.1.2..."}, CodeCase{"", "......"},
                                         CodeCase{"1 1", "1._.1...."}));

class Despesa : public testing::TestWithParam<CodeCase>
{
};

TEST_P(Despesa, IsReDottedFromItsFirstTenCharacters)
{
    EXPECT_EQ(TdmVIZID::RETORNA_DESPESA(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// Here the widths are 1, 1, 2, 2, 2 and 2, ten in all. 3390391 fills four pieces, leaves the
// single character 1 in the fifth and nothing in the sixth, giving 3.3.90.39.1. with its closing
// dot.
INSTANTIATE_TEST_SUITE_P(Codes, Despesa,
                         testing::Values(CodeCase{"3.3.90.30.00.00", "3.3.90.30.00.00"},
                                         CodeCase{"3390300000", "3.3.90.30.00.00"},
                                         CodeCase{"339030000012", "3.3.90.30.00.00"},
                                         CodeCase{"", "....."}, CodeCase{"3390391", "3.3.90.39.1."},
                                         CodeCase{"3 9", "3._.9..."}));

// The unit globals, put back after each case.
class FonteAnterior : public testing::Test
{
protected:
    // Runs after a failed assertion as well, so a changed year cannot leak into the tests that
    // follow.
    void TearDown() override
    {
        ANO_EXERCICIO = ano;
        EXISTE_BASE_SEGUINTE = seguinte;
    }

private:
    // Saved while the fixture is being built, before the test body can change it; GoogleTest
    // builds a new fixture for each test.
    int ano = ANO_EXERCICIO;
    bool seguinte = EXISTE_BASE_SEGUINTE;
};

// With the year 2021 and a next database, the digit before the first dot is kept and the rest
// replaced: 2.755 gives 2.930.0000. A third part is ignored, as in 1.500.1002, and an unknown
// source gives an empty text. Under another year, or without the next database, the input comes
// back as it was, even the unknown 1.999.
TEST_F(FonteAnterior, MapsBackOnlyInTheSixthBimesterOf2021)
{
    const struct
    {
        int ano;
        bool seguinte;
        const char* fonte;
        const char* expected;
    } cases[] = {
        {2021, true, "1.500", "1.001.0000"},
        {2021, true, "2.755", "2.930.0000"},
        {2021, true, "2.756", "2.930.0000"},
        {2021, true, "9.602", "9.214.2100"},
        {2021, true, "1.899", "1.990.0000"},
        {2021, true, "1.500.1002", "1.001.0000"},
        {2021, true, "1.999", ""},
        {2021, true, "1.", ""},
        {2021, true, "", ""},
        {2022, true, "1.500", "1.500"},
        {2021, false, "1.500", "1.500"},
        {2020, true, "1.999", "1.999"},
    };
    for (const auto& c : cases) {
        // Both globals are set for each row, since the static function takes only the source as
        // its argument.
        ANO_EXERCICIO = c.ano;
        EXISTE_BASE_SEGUINTE = c.seguinte;
        EXPECT_EQ(TdmVIZID::RETORNA_FONTE_STN_ANTERIOR(QString::fromUtf8(c.fonte)),
                  QString::fromUtf8(c.expected))
            << c.ano << ' ' << c.seguinte << ' ' << c.fonte;
    }
}

TEST_F(FonteAnterior, ASourceThatIsNotANumberRaisesTheConversionError)
{
    ANO_EXERCICIO = 2021;
    EXISTE_BASE_SEGUINTE = true;
    // Letters after the dot raise an error, unlike an unknown number such as 999, which gives an
    // empty text.
    EXPECT_THROW(TdmVIZID::RETORNA_FONTE_STN_ANTERIOR(QStringLiteral("1.ABC")),
                 text::ConversionError);
}

// The condition the state's audit court gives, one test per prefix.
QString filtroEsperado(const char* prefixos)
{
    QStringList testes;
    // The length compared is that of the prefix itself: 91 tests the first 2 characters and 9110
    // the first 4.
    for (const QString& p : QString::fromLatin1(prefixos).split(QLatin1Char(' ')))
        testes << QStringLiteral("(SUBstring(R.CODRE FROM 1 For %1) <> '%2')").arg(p.size()).arg(p);
    // The two spaces after "and" and the closing space belong to the expected text, which is
    // compared exactly.
    return QLatin1Char('(') + testes.join(QStringLiteral(" and  ")) + QStringLiteral(") ");
}

// A single test without the outer parentheses, so filtroEsperado cannot build it.
const QString kFiltroOutros = QStringLiteral("(SUBstring(R.CODRE FROM 1 For 4) <> '9510') ");

TEST_F(VizidTest, TheContextReadsTheRegistryAndProbesTheNextExercise)
{
    install({});
    start();
    const ContextoExercicio contexto = leContextoExercicio(dm->Conexao);
    EXPECT_EQ(contexto.ano, 2025);
    EXPECT_EQ(contexto.uf, QStringLiteral("MG"));
    EXPECT_TRUE(contexto.existeBaseSeguinte);
    EXPECT_EQ(contexto.filtroCodre, filtroEsperado("91 92 93 95 96 98 99"));

    // An empty context goes first, so values left by start-up or an earlier test cannot satisfy
    // the checks below.
    publicaContexto({});
    publicaContexto(contexto);
    EXPECT_EQ(ANO_EXERCICIO, 2025);
    EXPECT_EQ(UF_CLIENTE, QStringLiteral("MG"));
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(FILTRO_CODRE, contexto.filtroCodre);
}

// A code module reads nothing and leaves the published context as it is.
TEST_F(VizidTest, CreationLeavesTheContextAlone)
{
    install({});
    start();
    // Values unlike the registry's 2025 and MG, so a module that read the registry would be
    // noticed.
    publicaContexto({.ano = 1999,
                     .uf = QStringLiteral("SP"),
                     .existeBaseSeguinte = true,
                     .falhaBaseSeguinte = QString(),
                     .filtroCodre = QStringLiteral("x")});
    TdmVIZID modulo;
    EXPECT_EQ(ANO_EXERCICIO, 1999);
    EXPECT_EQ(UF_CLIENTE, QStringLiteral("SP"));
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(FILTRO_CODRE, QStringLiteral("x"));
    EXPECT_TRUE(modulo.ARQUIVO_SIOPE_RECEITA.isEmpty());
    EXPECT_TRUE(modulo.ARQUIVO_SIOPE_DESPESA.isEmpty());
    EXPECT_FALSE(modulo.cdsXML.active());
    EXPECT_EQ(dmVIZID, nullptr) << "a private instance is not the start-up one";
}

TEST_F(VizidTest, WithoutTheNextExerciseTheProbeFails)
{
    install({true, false, true});
    start();
    // A missing next database is an ordinary answer here: false, with no message shown.
    EXPECT_FALSE(leContextoExercicio(dm->Conexao).existeBaseSeguinte);
    EXPECT_FALSE(existeBaseSeguinte(2025));
    EXPECT_TRUE(dialogs->messages.empty());
}

// Each reading of the context takes the registry's state as it stands.
TEST_F(VizidTest, EachReadingBuildsTheDeductionFilterOfItsState)
{
    install({});
    start();
    // The GO filter is written out in full and so does not rest on filtroEsperado, which builds
    // most of the others. The lower-case rs gets the general filter, so states are matched with
    // regard to case.
    const struct
    {
        const char* uf;
        QString filtro;
    } cases[] = {
        {"GO", QStringLiteral("((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE "
                              "FROM 1 For 2) <> '93') and  (SUBstring(R.CODRE FROM 1 For 2) <> "
                              "'95') and  (SUBstring(R.CODRE FROM 1 For 2) <> '96')) ")},
        {"RS", filtroEsperado("9110 9210 9310 9510 9610 9810 9910")},
        {"RN", filtroEsperado("9110 9210 9310 9510 9610 9810")},
        {"RO", filtroEsperado("9110 9210 9310 9510 9610 9810")},
        {"PE", filtroEsperado("9110 9210 9310 9510 9610 9810")},
        {"SE", filtroEsperado("9110 9210 9310 9510 9610 9810")},
        {"CE", filtroEsperado("9110 9210 9310 9510 9810 9910")},
        {"MG", filtroEsperado("91 92 93 95 96 98 99")},
        {"MS", filtroEsperado("91 92 93 95 96 98 99")},
        {"PR", filtroEsperado("91 92 93 95 98 99")},
        {"BA", filtroEsperado("91 92 93 96 97 98 99")},
        {"MT", filtroEsperado("91 93 95 99")},
        {"PA", filtroEsperado("91 92 93 95 99")},
        {"SP", filtroEsperado("91 92 93 95 99")},
        {"SC", kFiltroOutros},
        {"AC", kFiltroOutros},
        {"rs", kFiltroOutros},
        {"", kFiltroOutros},
    };
    for (const auto& c : cases) {
        // Only the state changes between rounds; the context is then read afresh on the same
        // connection.
        fb::Statement(dm->Conexao, QStringLiteral("update CADCLI set EST = :EST"))
            .bind(QStringLiteral("EST"), QString::fromLatin1(c.uf))
            .execute();
        const ContextoExercicio contexto = leContextoExercicio(dm->Conexao);
        EXPECT_EQ(contexto.uf, QString::fromLatin1(c.uf));
        EXPECT_EQ(contexto.filtroCodre, c.filtro) << c.uf;
    }
}

TEST_F(VizidTest, ARegistryWithoutARowGivesYearZeroAndNoState)
{
    install({});
    start();
    // With no row the reading still succeeds and falls back to year zero, an empty state and the
    // general filter.
    fb::Statement(dm->Conexao, QStringLiteral("delete from CADCLI")).execute();
    const ContextoExercicio contexto = leContextoExercicio(dm->Conexao);
    EXPECT_EQ(contexto.ano, 0);
    EXPECT_EQ(contexto.uf, QString());
    EXPECT_EQ(contexto.filtroCodre, kFiltroOutros);
    EXPECT_FALSE(contexto.existeBaseSeguinte);
}

// The fixture code tables load as the declaration's readers declare them.
TEST_F(VizidTest, TheSampleCodeTablesHoldTheSampleCodes)
{
    const struct
    {
        const char* file;
        const char* fields;
        // Fields of a compound key are separated by semicolons, as setIndexFieldNames takes them.
        const char* key;
        const char* keys; // values of the key fields joined by "/"
    } cases[] = {
        {"VIZID_RECEITA_2024.XML", "CODIGO DESCRICAO LINHA LINHA_NUMERO TAG", "CODIGO",
         "11125001 13210101 17115111 17135001 17225001 17199901"},
        {"VIZID_RECEITA_IC_2024.XML", "TIPO CODIGO DESCRICAO LINHA LINHA_NUMERO TAG FONTE_STN",
         "CODIGO;FONTE_STN", "13210101/600 13210101/621"},
        {"VIZID_DESPESA_2023.XML", "CODIGO DESCRICAO LINHA LINHA_NUMERO TAG", "CODIGO",
         "3190110000 3390300000 3390390000 4490520000 7000000000"},
        {"VIZID_RECEITA_2016.XML", "CODIGO DESCRICAO LINHA LINHA_NUMERO TAG", "CODIGO", "49511151"},
    };
    vizidtest::copyCodeTables(root);
    for (const auto& c : cases) {
        // A new dataset for each file, so fields or an index from the previous table cannot carry
        // over.
        ds::ClientDataSet tabela;
        tabela.loadFromFile(root + QLatin1Char('/') + QString::fromLatin1(c.file));
        QStringList fields;
        for (int i = 0; i < tabela.fieldCount(); ++i)
            fields << tabela.field(i).name();
        EXPECT_EQ(fields.join(QLatin1Char(' ')), QString::fromLatin1(c.fields)) << c.file;
        // The index must be set before findKey, which matches its values against the index fields
        // in order: 13210101/600 is CODIGO 13210101 with FONTE_STN 600.
        tabela.setIndexFieldNames(QString::fromLatin1(c.key));
        for (const QString& key : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
            QVariantList values;
            for (const QString& value : key.split(QLatin1Char('/')))
                values << value;
            // Only the listed keys are looked for; further rows in a table do not fail the test.
            EXPECT_TRUE(tabela.findKey(values)) << c.file << ' ' << key;
        }
    }
}

} // namespace
