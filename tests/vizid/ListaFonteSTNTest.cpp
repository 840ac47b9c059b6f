/*
 * Checks the STN source list against a sample database: which codes each year shows and marks
 * valid, how a typed code and word become a query, and how rows are coloured. The SQL changes to
 * the sample run between installation and start, and the list is built last, once the
 * verifications are registered. Tests then open the list, switch the validity filter or search,
 * and read the rows back as text in which "!" marks an invalid code.
 */
#include "VizidFixture.h"

#include "support/QtPrinters.h"
#include "verification/Verificacoes_Cadastro.h"
#include "vizid/ListaFonteSTN.h"

#include <initializer_list>

namespace {

// The sample installation with the verification object, its registry changed first.
class FonteSTNTest : public VizidTest
{
protected:
    // The list goes while the base fixture's modules still exist, and the factory, set through a
    // static call, is cleared so that it does not reach the next test.
    void TearDown() override
    {
        lista.reset();
        Tdm::setVerificacaoFactory(nullptr);
        VizidTest::TearDown();
    }

    // Statements in antes run before start(), so the session already begins with the changed data.
    void abre(std::initializer_list<const char*> antes = {})
    {
        installWithCodeTables();
        vizidtest::execute(exercisePath(), antes);
        start();
        registraVerificacoesCadastro();
        lista = std::make_unique<ListaFonteSTN>();
    }

    // The codes listed, in order, each with its validity.
    QStringList codigos()
    {
        QStringList lidos;
        ds::DataSet& cds = lista->CDSFonteSTN;
        for (cds.first(); !cds.eof(); cds.next())
            lidos << cds.value(QStringLiteral("FONTE_STN")).toString() +
                         (cds.value(QStringLiteral("VALIDO")).toBool() ? QString()
                                                                       : QStringLiteral("!"));
        // Leaves the list on its first row, not past the end where the walk stopped.
        cds.first();
        return lidos;
    }

    // Null until the list is built; TearDown releases it.
    std::unique_ptr<ListaFonteSTN> lista;
};

// Changing MEXER moves the sample to 2020, whose codes have the longer form 9.999.9999. The two
// 970 codes must show in neither listing, even with invalid rows included.
const char* const kFontes2020[] = {
    "update CADCLI set MEXER = '2020'",
    "delete from FONTE_STN",
    "insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '1.001.0000', 'Ordinários')",
    "insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '1.410.0111', 'Antiga')",
    "insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '1.970.0000', 'Retirada')",
    "insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '2.970.0000', 'Retirada')",
    "insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '1.860.0000', 'Outras')",
};

// The rows of 2025 with the fixture's codes (1.999 is none of the year's) and an extra-budget
// code ("_.86__" in it) that no list of 2022 on shows, valid or not.
TEST_F(FonteSTNTest, ValidityAndTheListingFiltersOfEachPeriod)
{
    const struct
    {
        const char* nome;
        bool apenasValidas;
        QStringList esperados;
    } casos2025[] = {
        {"2025, valid only",
         true,
         {"1.500", "1.501", "1.540", "1.600", "1.601", "1.621", "1.631", "1.659", "2.500",
          "9.600"}},
        {"2025, all",
         false,
         {"1.500", "1.501", "1.540", "1.600", "1.601", "1.621", "1.631", "1.659", "1.999!", "2.500",
          "9.600"}},
    };
    abre({"insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '1.860.0000', 'Extra')"});
    EXPECT_TRUE(lista->porTipoDeRecurso());
    lista->abre();
    for (const auto& c : casos2025) {
        // Switched on an open list: the rows must follow without another abre().
        lista->setApenasValidas(c.apenasValidas);
        EXPECT_EQ(codigos(), c.esperados) << c.nome;
    }
    // A full teardown and setup by hand gives the second period a new installation; the
    // framework's own TearDown later closes this second setup.
    TearDown();
    SetUp();

    const struct
    {
        const char* nome;
        bool apenasValidas;
        QStringList esperados;
    } casos2020[] = {
        {"2020, valid only", true, {"1.001.0000"}},
        {"2020, all", false, {"1.001.0000", "1.410.0111!", "1.860.0000!"}},
    };
    installWithCodeTables();
    // The steps of the helper are repeated here because its initializer_list parameter cannot be
    // built from an array.
    for (const char* sql : kFontes2020)
        vizidtest::execute(exercisePath(), {sql});
    start();
    registraVerificacoesCadastro();
    lista = std::make_unique<ListaFonteSTN>();
    EXPECT_FALSE(lista->porTipoDeRecurso());
    lista->abre();
    for (const auto& c : casos2020) {
        lista->setApenasValidas(c.apenasValidas);
        EXPECT_EQ(codigos(), c.esperados) << c.nome;
    }
    // The extra-budget word also lists the 86 codes of before 2022.
    lista->pesquisa({QString(), QStringLiteral("extra")});
    // The row is named "Outras", so its name is not what matches "extra". The last case left
    // invalid rows visible, hence the "!".
    EXPECT_EQ(codigos(), QStringList{"1.860.0000!"});
}

TEST_F(FonteSTNTest, SearchesByCodeAndWordThroughParameters)
{
    // The doubled quote is SQL escaping; the stored name has a single one.
    abre({"insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '2.659', 'Rio D''Oeste')"});
    lista->abre();
    // Lets 1.999 appear in the unfiltered search, marked as invalid.
    lista->setApenasValidas(false);
    const struct
    {
        // Blanks are digits not typed yet, so "1.6  " finds every listed code that begins with
        // 1.6.
        const char* codigo; // as the edit shows it with the mask 9.999
        const char* palavra;
        QStringList esperados;
    } casos[] = {
        {" .   ",
         "",
         {"1.500", "1.501", "1.540", "1.600", "1.601", "1.621", "1.631", "1.659", "1.999!", "2.500",
          "2.659", "9.600"}},
        {"2.   ", "", {"2.500", "2.659"}},
        {"1.6  ", "", {"1.600", "1.601", "1.621", "1.631", "1.659"}},
        {" .   ", "sus", {"1.600", "1.601", "1.621", "9.600"}},
        {"1.   ", "sus", {"1.600", "1.601", "1.621"}},
        {" .   ", "d'oeste", {"2.659"}},
        {" .   ", "' or 1=1 --", {}},
    };
    for (const auto& c : casos) {
        lista->pesquisa({QString::fromUtf8(c.codigo), QString::fromUtf8(c.palavra)});
        EXPECT_EQ(codigos(), c.esperados) << c.codigo << " / " << c.palavra;
    }
    // The typed texts are values of parameters, never part of the SQL text.
    const ConsultaFonteSTN consulta =
        lista->consulta({QStringLiteral("1.   "), QStringLiteral("d'oeste")});
    // Compared character by character, double blank included, so a change in how the text is put
    // together shows here.
    EXPECT_EQ(consulta.sql, QStringLiteral("SELECT * FROM FONTE_STN  WHERE FONTE_STN LIKE :CODIGO "
                                           "AND (UPPER(NOME) LIKE :PALAVRA) ORDER BY FONTE_STN "
                                           "ASCENDING "));
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(consulta.parametros.size(), 2u);
    // Each blank turns into "_" and a "%" is added at the end: "1.   " becomes "1.___%".
    EXPECT_EQ(consulta.parametros[0].second.toString(), QStringLiteral("1.___%"));
    // Upper-cased to meet UPPER(NOME), and wrapped in "%" to match anywhere in the name.
    EXPECT_EQ(consulta.parametros[1].second.toString(), QStringLiteral("%D'OESTE%"));
}

TEST_F(FonteSTNTest, TheCodeMaskOfTheExercise)
{
    abre();
    EXPECT_EQ(ListaFonteSTN::mascara(), QStringLiteral("9.999;1;"));
    // Counts the part before the first semicolon: "9.999" is 5 characters and "9.999.9999" is 10.
    EXPECT_EQ(ListaFonteSTN::tamanhoMascara(QStringLiteral("9.999;1;")), 5);
    EXPECT_EQ(ListaFonteSTN::tamanhoMascara(QStringLiteral("9.999.9999;1;")), 10);
}

TEST_F(FonteSTNTest, RowColours)
{
    abre();
    // The cases fix the precedence: selection wins over invalidity (row 5), and invalidity over
    // the leading digit (row 4). Leading 1, 2 and 9 have their own colours; 3.500 has none and
    // takes the even-row colour from record 6.
    const struct
    {
        int recNo;
        bool valido;
        const char* fonte;
        bool selecionada;
        CorFonteSTN cor;
    } casos[] = {
        {1, true, "1.500", false, CorFonteSTN::Corrente},
        {2, true, "2.500", false, CorFonteSTN::Anterior},
        {3, true, "9.600", false, CorFonteSTN::Condicionado},
        {4, false, "1.999", false, CorFonteSTN::Invalida},
        {5, false, "1.999", true, CorFonteSTN::Selecionada},
        {6, true, "3.500", false, CorFonteSTN::Par},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lista->cor(c.recNo, c.valido, QString::fromLatin1(c.fonte), c.selecionada), c.cor)
            << c.recNo;
}

} // namespace
