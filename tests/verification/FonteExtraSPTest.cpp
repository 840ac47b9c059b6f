/*
 * Tests the São Paulo rules on extra funding sources. The rules take the state and year from a
 * Contexto and the controlling parameter from a callback, so most tests run without a database and
 * can prove whether the parameter was read at all. Two table-driven groups share one case type:
 * extra movements must use the extra source, budget movements must not. The last test reads the
 * parameter from the database and pins down what its cache keeps.
 */
#include "RegrasCasos.h"
#include "VerificacaoFixture.h"

#include "verification/FonteExtraSP.h"

namespace {

using namespace fonteextra;

// The callback in the last field records a failure when it is called, so each test using this
// context also proves that the rule decides without asking for the entity.
regras::Contexto contexto(const char* uf, const char* ano)
{
    return {QString::fromUtf8(uf), QString::fromUtf8(ano), false, [] {
                ADD_FAILURE() << "entity asked";
                return false;
            }};
}

// A parameter reader that answers a fixed value and counts its reads.
struct Parametro
{
    QString valor;
    int leituras = 0;
    // The returned lambda points back to this object, so the Parametro must outlive the reader and
    // has to be a named variable in the test.
    LeControleExtra leitor()
    {
        return [this] {
            ++leituras;
            return valor;
        };
    }
};

// A reader that must not be asked: the rule needs no connection.
LeControleExtra semConexao()
{
    // ADD_FAILURE does not stop the test: the reader still returns an empty text and the remaining
    // checks run.
    return [] {
        ADD_FAILURE() << "parameter read";
        return QString();
    };
}

// The messages are compared whole, including the carriage return before the detail line.
const QString kFichaGrupo = QStringLiteral(
    "Conforme parametrizado, nas fichas extras deve ser informado o Grupo da Fonte de Recurso "
    "Extra!\rF.R.Grupo Extra: 19");
const QString kFichaAplicacao = QStringLiteral(
    "Conforme parametrizado, nas fichas extras deve ser informado o Código de Aplicação "
    "Extra!\rC.A.Grupo Extra: 190 e C.A.Código Extra: 000");

TEST(ExtraSources, ApplyToSPFrom2021)
{
    EXPECT_FALSE(Existe_Fonte_Extra(contexto("SP", "2020")));
    EXPECT_TRUE(Existe_Fonte_Extra(contexto("SP", "2021")));
    EXPECT_TRUE(Existe_Fonte_Extra(contexto("SP", "2030")));
    // The state is looked at before the year is converted: abc is harmless for MG but throws for
    // SP.
    EXPECT_FALSE(Existe_Fonte_Extra(contexto("MG", "abc")));
    EXPECT_THROW(Existe_Fonte_Extra(contexto("SP", "abc")), text::ConversionError);
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2020"), "FONGRUPO"), "");
    // Field names match in any letter case. The combined field is the group and the code joined,
    // 190 and 000 giving 190000.
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2021"), "vingrupovincodigo"), "190000");
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2021"), "FonGrupo"), "19");
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2021"), "VINGRUPO"), "190");
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2021"), "VINCODIGO"), "000");
    // A field without a prescribed extra value gives an empty text, the same answer as for another
    // state or an earlier year.
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2021"), "FONRO"), "");
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("SP", "2021"), "FONINDUSO"), "");
    EXPECT_EQ(Retorna_Fonte_Extra(contexto("RJ", "2021"), "FONGRUPO"), "");
}

TEST(ExtraSources, ObligationReadsTheParameterOnlyInSPFrom2021)
{
    EXPECT_FALSE(Obriga_fonte_extra_tce(contexto("SP", "2020"), semConexao()));
    EXPECT_FALSE(Obriga_fonte_extra_tce(contexto("MG", "2025"), semConexao()));
    // Blanks and tabs around the value are ignored, but what remains must be exactly a capital S:
    // the loop below refuses s and SIM.
    for (const char* valor : {"S", " S ", "S\t"}) {
        Parametro p{valor};
        EXPECT_TRUE(Obriga_fonte_extra_tce(contexto("SP", "2021"), p.leitor())) << valor;
        EXPECT_EQ(p.leituras, 1);
    }
    for (const char* valor : {"N", "", "s", "SIM"}) {
        Parametro p{valor};
        EXPECT_FALSE(Obriga_fonte_extra_tce(contexto("SP", "2021"), p.leitor())) << valor;
    }
    Parametro ligado{"S"};
    EXPECT_TRUE(Fonte_Extra_Valida(contexto("SP", "2021"), ligado.leitor(), "fongrupo", "19"));
    // Values are compared as text, so 019 is not 19. FONRO has an empty prescribed value, so 19 is
    // refused there and an empty text accepted.
    EXPECT_FALSE(Fonte_Extra_Valida(contexto("SP", "2021"), ligado.leitor(), "FONGRUPO", "019"));
    EXPECT_FALSE(Fonte_Extra_Valida(contexto("SP", "2021"), ligado.leitor(), "FONRO", "19"));
    EXPECT_TRUE(Fonte_Extra_Valida(contexto("SP", "2021"), ligado.leitor(), "FONRO", ""));
    Parametro desligado{"N"};
    // With the parameter off, or before 2021, any value passes; in the second case the parameter
    // is not even read.
    EXPECT_TRUE(Fonte_Extra_Valida(contexto("SP", "2021"), desligado.leitor(), "FONGRUPO", "1"));
    EXPECT_TRUE(Fonte_Extra_Valida(contexto("SP", "2019"), semConexao(), "FONGRUPO", "1"));
}

// Shared by both suites. The budget suite leaves parametro empty, because its rule takes no
// reader.
struct CasoExtra
{
    const char* uf;
    const char* ano;
    const char* parametro;
    const char* grupo;
    const char* vingrupo;
    const char* vincodigo;
    const char* tipo;
    bool esperado;
    QString mensagem;
};

// gtest finds this function by argument-dependent lookup, so it must stay in the namespace of
// CasoExtra. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoExtra& c, std::ostream* os)
{
    *os << c.uf << " " << c.ano << " [" << c.parametro << "] " << c.grupo << " " << c.vingrupo
        << "/" << c.vincodigo << " " << c.tipo;
}

class ExtraMovement : public testing::TestWithParam<CasoExtra>
{
};

TEST_P(ExtraMovement, VerdictAndMessage)
{
    const CasoExtra& c = GetParam();
    Parametro p{c.parametro};
    // Starting from a non-empty text shows that the rule sets the message in each case, clearing
    // it when the movement is accepted.
    QString msg = QStringLiteral("antes");
    EXPECT_EQ(Valida_Fonte_Extra(contexto(c.uf, c.ano), p.leitor(), "0", c.grupo, "00", "0000",
                                 c.vingrupo, c.vincodigo, c.tipo, msg),
              c.esperado);
    EXPECT_EQ(msg, c.mensagem);
}

// The group is checked first: with 18 and 1/1 both parts are wrong, and the message names the
// group. The application code is compared after joining its parts, so 19 and 0000 pass because
// they also give 190000, while 190 and 001 give 190001 and fail. An unknown movement type is still
// refused, but with an empty message.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ExtraMovement,
    testing::Values(
        CasoExtra{"SP", "2021", "S", "19", "190", "000", "FICHA", true, ""},
        CasoExtra{"SP", "2021", "S", "18", "190", "000", "ficha", false, kFichaGrupo},
        CasoExtra{"SP", "2021", "S", "19", "190", "001", "FICHA", false, kFichaAplicacao},
        CasoExtra{"SP", "2021", "S", "19", "19", "0000", "FICHA", true, ""},
        CasoExtra{"SP", "2021", "S", "019", "190", "000", "FICHA", false, kFichaGrupo},
        CasoExtra{"SP", "2021", " S ", "18", "1", "1", "Receita", false,
                  "Conforme parametrizado, lançamento de receita extra deve ser realizado em "
                  "conta bancária com o Grupo da Fonte de Recurso Extra!\rF.R.Grupo Extra: 19"},
        CasoExtra{"SP", "2021", "S", "19", "1", "1", "PAGAMENTO", false,
                  "Conforme parametrizado, pagamento de empenho extra deve ser realizado em "
                  "conta bancária com o Código de Aplicação Extra!\rC.A.Grupo Extra: 190 e "
                  "C.A.Código Extra: 000"},
        CasoExtra{"SP", "2021", "S", "18", "1", "1", "OUTRO", false, ""},
        CasoExtra{"SP", "2021", "N", "18", "1", "1", "FICHA", true, ""},
        CasoExtra{"SP", "2021", "", "18", "1", "1", "FICHA", true, ""},
        CasoExtra{"SP", "2020", "S", "18", "1", "1", "FICHA", true, ""},
        CasoExtra{"MG", "2021", "S", "18", "1", "1", "FICHA", true, ""}));

class BudgetMovement : public testing::TestWithParam<CasoExtra>
{
};

TEST_P(BudgetMovement, VerdictAndMessageWithoutTheParameter)
{
    const CasoExtra& c = GetParam();
    QString msg = QStringLiteral("antes");
    EXPECT_EQ(Valida_Fonte_Orcam(contexto(c.uf, c.ano), "0", c.grupo, "00", "0000", c.vingrupo,
                                 c.vincodigo, c.tipo, msg),
              c.esperado);
    EXPECT_EQ(msg, c.mensagem);
}

// The reverse of the extra rule: group 19 is refused, then application group 190, whatever the
// code part is (190 with 1 fails too). The comparison is again textual, so 019 and 0190 pass. When
// both are extra, the message names the source group.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BudgetMovement,
    testing::Values(
        CasoExtra{"SP", "2021", "", "19", "190", "000", "FICHA", false,
                  "Não é permitido cadastrar ficha orçamentária com Grupo da Fonte de Recurso "
                  "Extra! \rF.R.Grupo Extra: 19"},
        CasoExtra{"SP", "2021", "", "18", "190", "000", "ficha", false,
                  "Não é permitido cadastrar ficha orçamentária com Grupo do Código de Aplicação "
                  "Extra! \rC.A.Grupo Extra: 190"},
        CasoExtra{"SP", "2022", "", "19", "1", "1", "RECEITA", false,
                  "Não é permitido lançar receita orçamentária em conta bancária com Grupo da "
                  "Fonte de Recurso Extra! \rF.R.Grupo Extra: 19"},
        CasoExtra{"SP", "2022", "", "1", "190", "1", "pagamento", false,
                  "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta "
                  "bancária com Grupo do Código de Aplicação Extra! \rC.A.Grupo Extra: 190"},
        CasoExtra{"SP", "2022", "", "19", "190", "1", "X", false, ""},
        CasoExtra{"SP", "2022", "", "019", "0190", "1", "FICHA", true, ""},
        CasoExtra{"SP", "2020", "", "19", "190", "000", "FICHA", true, ""},
        CasoExtra{"RJ", "2022", "", "19", "190", "000", "FICHA", true, ""}));

// The parameter read on the sample exercise's CONFIG_TALV.
class ExtraParameter : public VerificacaoTest
{
};

TEST_F(ExtraParameter, ReadTrimmedAndCachedPerModuleAndParameter)
{
    executa({"insert into CONFIG_TALV (DB, MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO)"
             " values (1, 'CONTAS', 'CONTROLE_EXTRA', 'Fonte extra', ' S ', 'S/N')"});
    // The row is inserted with DB 1 and found with entity number -1, so -1 does not restrict the
    // entity.
    TVerificacoesCadastro& v = cria();
    ParametrosLidos lidos;
    EXPECT_EQ(ReadConfigParam(v.conexao(), -1, lidos, "CONTAS", "CONTROLE_EXTRA"), "S");
    // Another key is read on its own, not answered from the first one's value.
    EXPECT_EQ(ReadConfigParam(v.conexao(), -1, lidos, "CONTAS", "HABIL_FONRO"), "N");
    // An absent parameter gives an empty text that is not cached: once the row is inserted, the
    // same cache object returns X.
    EXPECT_EQ(ReadConfigParam(v.conexao(), -1, lidos, "CONTAS", "AUSENTE"), "");
    executa({"update CONFIG_TALV set VALOR = 'N' where PARAMETRO = 'CONTROLE_EXTRA'",
             "insert into CONFIG_TALV (DB, MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO)"
             " values (1, 'CONTAS', 'AUSENTE', 'x', 'X', 'S/N')"});
    // The table now holds N, but the value found earlier is answered from lidos.
    EXPECT_EQ(ReadConfigParam(v.conexao(), -1, lidos, "CONTAS", "CONTROLE_EXTRA"), "S");
    EXPECT_EQ(ReadConfigParam(v.conexao(), -1, lidos, "CONTAS", "AUSENTE"), "X");
    // The entity number is a bound condition of its own.
    ParametrosLidos outros;
    // A fresh cache is needed to see the update. Entity 1 finds the changed row; entity 2 has no
    // row and gets an empty text.
    EXPECT_EQ(ReadConfigParam(v.conexao(), 1, outros, "CONTAS", "CONTROLE_EXTRA"), "N");
    EXPECT_EQ(ReadConfigParam(v.conexao(), 2, outros, "CONTAS", "HABIL_FONRO"), "");
    // A module text with a quote is only a value.
    EXPECT_EQ(ReadConfigParam(v.conexao(), -1, outros, "CONTAS' or '1'='1", "HABIL_FONRO"), "");
}

} // namespace
