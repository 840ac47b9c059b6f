/*
 * Checks two sets of rules: the values derived from a group number, which need no database, and
 * the links between revenue codes and resource sources kept in TABRECEITA_FONTE.
 * RetornaFiltroVincReceita lists the linked values of one column, ValidaVinculoReceitaFonte tests
 * a source against such values, and MontaFiltroVinculoReceitaFonte turns them into an SQL
 * condition. These functions reach the table through the two callbacks in acesso, one giving the
 * connection and one closing it. The fixture counts both calls, so a test can tell whether the
 * database was used and whether it was released.
 */
#include "RegrasCasos.h"
#include "VerificacaoFixture.h"

#include "verification/VinculoReceitaFonte.h"

#include <stdexcept>

namespace {

using namespace vinculo;

// Builds the context without an installed entity. The lambda copies entidade because it is called
// after this function has returned; true makes the entity the singled-out one.
regras::Contexto contexto(const char* uf, const char* ano, bool entidade = false)
{
    return {QString::fromUtf8(uf), QString::fromUtf8(ano), false, [entidade] { return entidade; }};
}

// One year and group with the two values expected from them; an empty expected text means that
// nothing is derived.
struct CasoSicom
{
    const char* ano;
    const char* grupo;
    const char* foniduso;
    const char* fongrupo;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The brackets
// make the blanks in groups such as " 55" visible.
void PrintTo(const CasoSicom& c, std::ostream* os)
{
    *os << c.ano << " [" << c.grupo << "]";
}

class SicomDerivation : public testing::TestWithParam<CasoSicom>
{
};

TEST_P(SicomDerivation, UseIdentifierAndGroup)
{
    const CasoSicom& c = GetParam();
    // The state is not looked at.
    EXPECT_EQ(RetornaFoniduso_SICOMMG(contexto("SP", c.ano), c.grupo), c.foniduso);
    EXPECT_EQ(RetornaFongrupo_SICOMMG(contexto("MG", c.ano), c.grupo), c.fongrupo);
}

// Where both results are filled, the first is the leading digit of the second: 55 gives 1 and 12,
// 89 gives 2 and 25. Numbers without a rule (9, 41, 94, -1) and a blank group give empty texts,
// while 0 and 70 do have one and give 0 and 00. In 2023 nothing is derived, and even "abc" raises
// no error, so the year is checked before the group is converted.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SicomDerivation,
    testing::Values(CasoSicom{"2022", "55", "1", "12"}, CasoSicom{"2022", "9", "", ""},
                    CasoSicom{"2022", "94", "", ""}, CasoSicom{"2022", "3", "4", "40"},
                    CasoSicom{"2022", "0", "0", "00"}, CasoSicom{"2022", "70", "0", "00"},
                    CasoSicom{"2022", "-1", "", ""}, CasoSicom{"2022", "93", "4", "40"},
                    CasoSicom{"2022", "2", "1", "10"}, CasoSicom{"2022", "89", "2", "25"},
                    CasoSicom{"2022", "29", "3", "30"}, CasoSicom{"2022", "56", "3", "31"},
                    CasoSicom{"2022", "42", "3", "32"}, CasoSicom{"2022", "6", "2", "23"},
                    CasoSicom{"2022", "41", "", ""}, CasoSicom{"2010", "48", "1", "11"},
                    CasoSicom{"2022", " 55", "1", "12"}, CasoSicom{"2022", "  ", "", ""},
                    CasoSicom{"2023", "55", "", ""}, CasoSicom{"2023", "abc", "", ""}));

// A blank after the number is an error, although one before it is accepted in the cases above. A
// valid group does not help when the year is no number.
TEST(SicomDerivationErrors, GroupOrYearThatIsNoNumber)
{
    EXPECT_THROW(RetornaFoniduso_SICOMMG(contexto("MG", "2022"), "55 "), text::ConversionError);
    EXPECT_THROW(RetornaFongrupo_SICOMMG(contexto("MG", "2022"), "x"), text::ConversionError);
    EXPECT_THROW(RetornaFongrupo_SICOMMG(contexto("MG", "abc"), "1"), text::ConversionError);
}

// The state is decided first: SP answers false without converting the year "abc", while GO has a
// year limit and throws on it. The singled-out MG entity gets false in 2017, a year within the MG
// limit.
TEST(RevenueSourceLink, AppliesToMGUpTo2022AndGOUpTo2023)
{
    EXPECT_TRUE(UtilizaVinculoReceitaFonte(contexto("MG", "2022")));
    EXPECT_FALSE(UtilizaVinculoReceitaFonte(contexto("MG", "2017", true)));
    EXPECT_FALSE(UtilizaVinculoReceitaFonte(contexto("MG", "2023")));
    EXPECT_TRUE(UtilizaVinculoReceitaFonte(contexto("GO", "2023")));
    EXPECT_FALSE(UtilizaVinculoReceitaFonte(contexto("GO", "2024")));
    EXPECT_FALSE(UtilizaVinculoReceitaFonte(contexto("SP", "abc")));
    EXPECT_THROW(UtilizaVinculoReceitaFonte(contexto("GO", "abc")), text::ConversionError);
}

// The links of the sample code tables, with rows of their own for the prefix and filter cases.
class RevenueSourceLinks : public VerificacaoTest
{
protected:
    void SetUp() override
    {
        VerificacaoTest::SetUp();
        // The code tables live in the PCASP file, so these rows need their own connection;
        // executa() would write to the exercise's database.
        fb::Connection pcasp(testsupport::embedded(argumentos().strConnPCASP));
        pcasp.open();
        // Without a column list the eleven values must follow the table's column order. For MG in
        // 2022, rows 101 and 102 are ordinary links, 103 has an empty FONTE_STN, 104 is marked S
        // and 105 belongs to 2021, so the last three must not show up. The GO rows differ in their
        // digits after the shared start, which tells one prefix length from another.
        for (const char* sql : {
                 "insert into TABRECEITA_FONTE values (101, '4111.00.0.1.00', 2022, 'MG', 'N',"
                 " '500', '0000', '100', '1500', '500', '0000')",
                 "insert into TABRECEITA_FONTE values (102, '4111.00.0.1.00', 2022, 'MG', 'N',"
                 " '501', '0000', '100', '1501', '501', '0000')",
                 "insert into TABRECEITA_FONTE values (103, '4111.00.0.1.00', 2022, 'MG', 'N',"
                 " '502', '0000', '100', '', '502', '0000')",
                 "insert into TABRECEITA_FONTE values (104, '4111.00.0.1.00', 2022, 'MG', 'S',"
                 " '503', '0000', '100', '1503', '503', '0000')",
                 "insert into TABRECEITA_FONTE values (105, '4111.00.0.1.00', 2021, 'MG', 'N',"
                 " '504', '0000', '100', '1504', '504', '0000')",
                 "insert into TABRECEITA_FONTE values (111, '1112.50.0.9.99', 2023, 'GO', 'N',"
                 " '500', '0000', '100', '1500', '500', '0000')",
                 "insert into TABRECEITA_FONTE values (112, '9110.12.3.4', 2023, 'GO', 'N',"
                 " '500', '0000', '100', '1911', '500', '0000')",
                 "insert into TABRECEITA_FONTE values (113, '9110.12.3.9', 2023, 'GO', 'N',"
                 " '500', '0000', '100', '1912', '500', '0000')",
                 "insert into TABRECEITA_FONTE values (114, '9991.23.4.9', 2023, 'GO', 'N',"
                 " '500', '0000', '100', '1999', '500', '0000')",
                 "insert into TABRECEITA_FONTE values (115, '1112.50.0.1.00', 2023, 'GO', 'N',"
                 " '600', '0000', '110', '1600', '600', '0000')",
             })
            fb::Statement(pcasp, QString::fromUtf8(sql)).execute();
        TVerificacoesCadastro& v = cria();
        // The explicit return type keeps the connection a reference; a deduced one would be a
        // copy. Both callbacks refer to the object owned by the fixture, so a test that called
        // cria() again would leave them pointing at a destroyed object.
        acesso = {[this, &v]() -> fb::Connection& {
                      ++usos;
                      return v.conexaoPCASP();
                  },
                  [this, &v] {
                      ++fechamentos;
                      v.FechaConexoes();
                  }};
    }

    Acesso acesso;
    // How often a connection was asked for; fechamentos counts the requests to close.
    int usos = 0;
    int fechamentos = 0;
};

// The column name may be in lower case (frc), and dots in the revenue code do not count:
// 4.1.1.1.00.0.1.00 finds the rows stored as 4111.00.0.1.00. Of the five rows added for that code,
// two remain.
TEST_F(RevenueSourceLinks, LinkedValuesInTableOrderWithoutRepetitions)
{
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("MG", "2022"), acesso, "1112.50.0.1.00",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "1.500");
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("MG", "2022"), acesso, "1112.50.0.1.00", "frc",
                                       "FRC", nullptr),
              "0000, 1002");
    // Rows marked as origin and rows with an empty value add nothing.
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("MG", "2022"), acesso, "4.1.1.1.00.0.1.00",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "1500, 1501");
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("MG", "2017", true), acesso, "4111.00.0.1.00",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "");
    // Four calls but three uses: the singled-out entity of 2017 gets its empty answer before a
    // connection is asked for.
    EXPECT_EQ(usos, 3);
    EXPECT_EQ(fechamentos, 3);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The order is that of the revenue codes, not of the row numbers: 1112.50.0.1.00 (row 115, 1600)
// comes before 1112.50.0.9.99 (row 111, 1500). In the second call, row 113 shares seven digits
// with the code, 9110123, and is left out because the eighth differs, 9 against 4.
TEST_F(RevenueSourceLinks, GOPrefixLengthFollowsTheCode)
{
    // Seven digits (1112500), so the row 1112.50.0.9.99 belongs to it; codes in order.
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("GO", "2023"), acesso, "1.1.1.2.50.0.1",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "1600, 1500");
    // Eight digits after a leading 9 (91101234), seven after 999 (9991234).
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("GO", "2023"), acesso, "9.1.1.0.1.2.3.4",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "1911");
    // The code has eight digits, 99912345, but row 114 reads 99912349: it matches on the first
    // seven and would be lost with eight.
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("GO", "2023"), acesso, "9.9.9.1.2.3.4.5",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "1999");
}

// The answer is that of FRG=5 alone, which picks row 111 (500) and not row 115 (600). The other
// entries, including the earlier frg=6, leave no trace in it.
TEST_F(RevenueSourceLinks, OnlyFilledFRGAndFRCFiltersCountAndStayValues)
{
    const QStringList filtros{"frg=6", "FRG=", "FRC=  ", "OUTRO=1", "FRG=5"};
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("GO", "2023"), acesso, "1.1.1.2.50.0.1",
                                       "FONTE_STN", "FONTE_STN", &filtros),
              "1500");
    // Both filters must hold, and their values are prefixes: 6 fits 600 and 00 fits 0000, which
    // leaves row 115.
    const QStringList ambos{"FRG=6", "FRC=00"};
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("GO", "2023"), acesso, "1.1.1.2.50.0.1",
                                       "FONTE_STN", "FONTE_STN", &ambos),
              "1600");
    // The quotes stay part of the value compared, so no row fits. Read as SQL, the added condition
    // would be true for every row.
    const QStringList injecao{"FRG=5' or '1'='1"};
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("GO", "2023"), acesso, "1.1.1.2.50.0.1",
                                       "FONTE_STN", "FONTE_STN", &injecao),
              "");
}

// SP has no link rule, and a code made of dots has no digits to search for. Both answers come
// before a connection is asked for.
TEST_F(RevenueSourceLinks, NoStateRuleTouchesNoDatabase)
{
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("SP", "2022"), acesso, "1112.50.0.1.00",
                                       "FONTE_STN", "FONTE_STN", nullptr),
              "");
    EXPECT_EQ(RetornaFiltroVincReceita(contexto("MG", "2022"), acesso, "...", "FONTE_STN",
                                       "FONTE_STN", nullptr),
              "");
    EXPECT_EQ(usos, 0);
}

// A column name cannot be bound as a statement parameter and has to stand in the SQL text, so it
// must be the plain name of a column of the table. A qualified name and the pseudo-column
// rdb$db_key are refused too.
TEST_F(RevenueSourceLinks, ColumnsMustBeColumnsOfTheTable)
{
    for (const char* coluna :
         {"FONTE_STN from TABRECEITA_FONTE --", "NAO_EXISTE", "A.FONTE_STN", "rdb$db_key"}) {
        EXPECT_THROW(RetornaFiltroVincReceita(contexto("MG", "2022"), acesso, "1112.50.0.1.00",
                                              coluna, "FONTE_STN", nullptr),
                     std::invalid_argument)
            << coluna;
    }
    EXPECT_THROW(RetornaFiltroVincReceita(contexto("MG", "2022"), acesso, "1112.50.0.1.00",
                                          "FONTE_STN", "X", nullptr),
                 std::invalid_argument);
    // Four names in the loop and one after it: the connections are closed even when the call ends
    // in an exception.
    EXPECT_EQ(fechamentos, 5);
}

struct CasoFonte
{
    const char* fonte;
    bool esperado;
};

// The linked values are 1500 and 1501. Outer blanks of the source are dropped, but its dots are
// not, so 1.500.0000 does not begin with 1500. An empty or blank source passes.
TEST_F(RevenueSourceLinks, SourceMustBeginWithALinkedOne)
{
    for (const CasoFonte& c :
         {CasoFonte{"15000000", true}, CasoFonte{" 1501 ", true}, CasoFonte{"2500000", false},
          CasoFonte{"1.500.0000", false}, CasoFonte{"", true}, CasoFonte{"  ", true}}) {
        EXPECT_EQ(ValidaVinculoReceitaFonte(contexto("MG", "2022"), acesso, "4111.00.0.1.00",
                                            c.fonte, "FONTE_STN", nullptr),
                  c.esperado)
            << c.fonte;
    }
    // No linked sources: every source is accepted.
    EXPECT_TRUE(ValidaVinculoReceitaFonte(contexto("MG", "2022"), acesso, "4222.00.0.1.00",
                                          "2500000", "FONTE_STN", nullptr));
    // The next three calls are settled without the table: by the column name vingrupo, whatever
    // its case or outer blanks, by an empty revenue code and by a blank column.
    const int antes = usos;
    EXPECT_TRUE(ValidaVinculoReceitaFonte(contexto("GO", "2023"), acesso, "1.1.1.2.50.0.1",
                                          "2500000", " vingrupo ", nullptr));
    EXPECT_TRUE(
        ValidaVinculoReceitaFonte(contexto("MG", "2022"), acesso, "", "1", "FONTE_STN", nullptr));
    EXPECT_TRUE(ValidaVinculoReceitaFonte(contexto("MG", "2022"), acesso, "4111.00.0.1.00",
                                          "2500000", " ", nullptr));
    EXPECT_EQ(usos, antes);
}

// The condition starts with AND and has outer blanks, so it can be appended to an existing WHERE
// clause. When there is nothing to filter by, the empty text leaves the query as it was.
TEST_F(RevenueSourceLinks, FilterConditionOverTheLinkedSources)
{
    EXPECT_EQ(MontaFiltroVinculoReceitaFonte(contexto("MG", "2022"), acesso, "R.FONTE",
                                             "4111.00.0.1.00", "FONTE_STN", nullptr),
              " AND ((R.FONTE LIKE '1500%') OR (R.FONTE LIKE '1501%')) ");
    // The linked value is stored as 1.500; its dot is removed before it goes into the pattern.
    EXPECT_EQ(MontaFiltroVinculoReceitaFonte(contexto("MG", "2022"), acesso, "R.FONTE",
                                             "1112.50.0.1.00", "FONTE_STN", nullptr),
              " AND ((R.FONTE LIKE '1500%')) ");
    EXPECT_EQ(MontaFiltroVinculoReceitaFonte(contexto("MG", "2022"), acesso, "R.FONTE",
                                             "4222.00.0.1.00", "FONTE_STN", nullptr),
              "");
    EXPECT_EQ(MontaFiltroVinculoReceitaFonte(contexto("GO", "2023"), acesso, "R.FONTE",
                                             "1.1.1.2.50.0.1", "VinGrupo", nullptr),
              "");
    EXPECT_EQ(MontaFiltroVinculoReceitaFonte(contexto("MG", "2022"), acesso, " ", "4111.00.0.1.00",
                                             "FONTE_STN", nullptr),
              "");
    // The field name becomes part of the SQL text. A qualified name such as R.FONTE is accepted,
    // anything that closes the parenthesis is not.
    EXPECT_THROW(MontaFiltroVinculoReceitaFonte(contexto("MG", "2022"), acesso, "R.FONTE) or (1=1",
                                                "4111.00.0.1.00", "FONTE_STN", nullptr),
                 std::invalid_argument);
}

} // namespace
