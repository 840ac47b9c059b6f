/*
 * Tests the decision of VERIFICA_SE_ATUALIZA_PLANO, a yes or no drawn from the state, the year,
 * the standard chart flag and a series of SQL probes on CONPLA_TCE. Most cases use a scripted
 * executor in place of the database and check both the answer and how many probes were asked,
 * which reveals where the decision stopped. Each scripted call must also run the closing callback
 * exactly once, even when a probe throws. The last tests use a real database, to show that every
 * statement prepares and that the answers follow actual rows.
 */
#include "RegrasCasos.h"
#include "VerificacaoFixture.h"

#include "verification/SondaPlanoContas.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace sondaplano;

// Answers the probes from a script: a statement finds a row when it holds one of the script's
// patterns, with that pattern's value; the whole-chart probe finds one unless the chart is
// empty. Every statement asked is recorded.
class ExecutorRoteiro : public ExecutorSondas
{
public:
    // Looks at the statement text alone; the second argument plays no part in the script.
    std::optional<QVariant> primeiroValor(const QString& sql, const QString&) override
    {
        // Recorded before any return, so probes that find no row are counted too.
        sqls.push_back(sql);
        // Compared as a whole and ahead of the patterns, so a case controls this probe only
        // through planoVazio.
        if (sql == QLatin1String("SELECT FIRST 1 BALCO FROM CONPLA_TCE"))
            return planoVazio ? std::nullopt : std::optional<QVariant>(QStringLiteral("1"));
        // The map is walked in key order, so if a statement held two patterns, the one sorting
        // first would give the value. Patterns are case-sensitive fragments and must be specific
        // enough to hit just the intended probe.
        for (const auto& [padrao, valor] : presentes)
            if (sql.contains(QString::fromUtf8(padrao)))
                return valor;
        // No row at all, which differs from a row with an empty value: the function under test may
        // treat the two differently.
        return std::nullopt;
    }

    bool planoVazio = false;
    // Keyed by a fragment of the SQL text, with the value that the matching probe returns.
    std::map<std::string, QVariant> presentes;
    std::vector<QString> sqls;
};

// One line of the case table, filled by position. The flag for an empty chart comes last with a
// default, so most cases can omit it.
struct CasoSonda
{
    const char* uf;
    const char* ano;
    bool planoPadrao;
    std::map<std::string, QVariant> presentes;
    // V and F stand for the answers true and false; ERRO is wanted where the year is not a number.
    Veredito esperado;
    // Exact number of statements asked, including the first one, which checks whether the chart
    // has any row.
    std::size_t sondas;
    bool planoVazio = false;
};

// googletest finds this function by argument lookup, so it must stay in the namespace of
// CasoSonda. It makes a failing case readable by its state, year, flags and scripted rows.
void PrintTo(const CasoSonda& c, std::ostream* os)
{
    *os << c.uf << " " << c.ano << (c.planoPadrao ? " plano padrão" : "")
        << (c.planoVazio ? " plano vazio" : "");
    for (const auto& [p, v] : c.presentes)
        *os << " [" << p << "=" << v.toString().toStdString() << "]";
}

class ChartProbe : public testing::TestWithParam<CasoSonda>
{
};

// Runs one case and checks three things: the verdict, the number of probes and a single call of
// the closing callback.
TEST_P(ChartProbe, AnswerAndProbesRun)
{
    const CasoSonda& c = GetParam();
    ExecutorRoteiro executor;
    executor.planoVazio = c.planoVazio;
    executor.presentes = c.presentes;
    int fechamentos = 0;
    // The last member is a callback that this decision must not use: calling it fails the test,
    // and the false it returns is there only because a value is required.
    const regras::Contexto contexto{c.uf, c.ano, c.planoPadrao, [] {
                                        ADD_FAILURE() << "entity asked";
                                        return false;
                                    }};
    // The call is wrapped so that an exception becomes a verdict to compare, and the checks below
    // still run. With year "abc" they ask for one probe and one close.
    EXPECT_EQ(vereditoDe([&] {
                  return VERIFICA_SE_ATUALIZA_PLANO(contexto, executor, [&] { ++fechamentos; });
              }),
              c.esperado);
    EXPECT_EQ(executor.sqls.size(), c.sondas);
    // Exactly one: an early answer must not skip the close, and a longer path must not repeat it.
    EXPECT_EQ(fechamentos, 1);
}

// Any non-blank value; the cases that use it need only a row with some content.
const QVariant X = QStringLiteral("X");
// A row that exists but whose value is empty, unlike a probe without a row.
const QVariant VAZIO = QString();

// Counts show the path. XX in 2024 asks one probe, since the check under 23 applies from 2013 to
// 2023; XX in 2019 asks two. MT in 2017 asks a third: no row ends with V after 3, while a row
// leads to a fourth, whose row turns the answer to F. Neighbouring cases often change one input to
// fix a limit: with the same GRUPO row, PB answers F after 3 probes in 2016 but V after 4 in 2015.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ChartProbe,
    testing::Values(
        // An empty chart answers at once, in every state and year.
        CasoSonda{"SP", "2022", false, {}, V, 1, true},
        CasoSonda{"RS", "2030", true, {}, V, 1, true},
        CasoSonda{"XX", "abc", false, {}, V, 1, true},
        // The analytic account under 23 without user or indicator, 2013 to 2023 only.
        CasoSonda{"XX", "2015", false, {{"USUARIO IS NULL", X}}, V, 2},
        CasoSonda{"XX", "2023", false, {{"USUARIO IS NULL", X}}, V, 2},
        CasoSonda{"XX", "2024", false, {{"USUARIO IS NULL", X}}, F, 1},
        CasoSonda{"XX", "2012", false, {{"USUARIO IS NULL", X}}, F, 1},
        CasoSonda{"SC", "2024", false, {}, F, 1}, CasoSonda{"DF", "2024", false, {}, F, 1},
        CasoSonda{"AC", "2024", false, {}, F, 1}, CasoSonda{"XX", "abc", false, {}, ERRO, 1},
        // One state each.
        CasoSonda{"SP", "2023", false, {}, V, 3},
        CasoSonda{"RN", "2023", false, {{"'113510801%'", X}}, F, 3},
        CasoSonda{"AP", "2022", false, {{"'35245000%'", X}}, V, 3},
        CasoSonda{"GO", "2023", false, {{"'49992000%'", X}}, V, 3},
        CasoSonda{"GO", "2023", false, {}, F, 3}, CasoSonda{"TO", "2022", false, {}, V, 3},
        CasoSonda{"RO", "2017", false, {}, V, 3},
        CasoSonda{"RO", "2017", false, {{"'452230100000000'", X}}, F, 3},
        // The standard chart of accounts.
        CasoSonda{"XX", "2019", true, {{"'812311101%'", X}, {"'1237501%'", X}}, F, 4},
        CasoSonda{"XX", "2019", true, {{"'812311101%'", X}}, V, 4},
        CasoSonda{"XX", "2019", true, {{"'1237501%'", X}}, V, 3},
        CasoSonda{"XX", "2019", false, {}, F, 2},
        CasoSonda{"XX", "2018", true, {{"'812311010%'", X}, {"not in ('P','X')", X}}, V, 4},
        // Per state.
        CasoSonda{"MT", "2017", false, {{"'21111010401%'", X}, {"'237%'", X}}, F, 4},
        CasoSonda{"MT", "2017", false, {{"'21111010401%'", X}}, V, 4},
        CasoSonda{"MT", "2017", false, {}, V, 3},
        CasoSonda{"MT", "2020", false, {{"'21111010401%'", X}, {"(58)", X}}, F, 4},
        CasoSonda{"MT", "2024", false, {{"'21111010401%'", X}}, F, 2},
        CasoSonda{"PE", "2020", false, {{"LIKE '237'", VAZIO}}, V, 3},
        CasoSonda{"PE", "2030", false, {{"LIKE '237'", QStringLiteral(" ")}}, V, 2},
        CasoSonda{"PE", "2020", false, {{"LIKE '237'", X}}, F, 3},
        CasoSonda{"PE", "2016", false, {{"LIKE '237'", X}, {"'1211503000%'", X}}, V, 4},
        CasoSonda{"MS", "2021", false, {{"'113510801%'", X}}, F, 4},
        CasoSonda{"MS", "2021", false, {{"'113510801%'", X}, {"N2 IS NULL", X}}, V, 4},
        CasoSonda{"PI", "2016", false, {{"'112110100'", X}}, V, 4},
        // RS sets the answer from its year's probe; it has none in 2017, 2018 and from 2024.
        CasoSonda{"RS", "2016", false, {{"'111110200000000'", X}}, F, 3},
        CasoSonda{"RS", "2016", false, {}, V, 3},
        CasoSonda{"RS", "2021", false, {{"'6211%'", X}}, F, 3},
        CasoSonda{"RS", "2017", false, {}, F, 2}, CasoSonda{"RS", "2018", false, {}, F, 2},
        CasoSonda{"RS", "2024", false, {}, F, 1},
        CasoSonda{"BA", "2023", false, {{"'6221100000000' AND TIPO = 'A'", X}}, F, 3},
        CasoSonda{"BA", "2024", false, {}, V, 2},
        CasoSonda{"BA", "2018", false, {{"DDR- DISP", X}}, F, 3},
        CasoSonda{"BA", "2017", false, {{"'6221100000000' AND TIPO = 'S'", X}}, F, 3},
        CasoSonda{"PB", "2016", false, {{"GRUPO FROM", VAZIO}}, V, 3},
        CasoSonda{"PB", "2016", false, {}, V, 3},
        CasoSonda{"PB", "2016", false, {{"GRUPO FROM", X}}, F, 3},
        CasoSonda{"PB", "2015", false, {{"GRUPO FROM", X}}, V, 4},
        CasoSonda{"PB", "2015", false, {{"GRUPO FROM", X}, {"'121210601'", X}}, F, 4},
        CasoSonda{"PA", "2018", false, {}, V, 3},
        CasoSonda{"PA", "2018", false, {{"'8211201%'", VAZIO}}, V, 3},
        CasoSonda{"PA", "2018", false, {{"'8211201%'", X}}, F, 3},
        CasoSonda{"PA", "2019", false, {{"'218810101%'", X}}, V, 3},
        CasoSonda{"PA", "2019", false, {}, F, 3},
        CasoSonda{"PA", "2020", false, {{"'237%'", X}}, V, 3},
        CasoSonda{"PA", "2022", false, {{"'21881010200%'", X}}, V, 3},
        CasoSonda{"PR", "2014", false, {{"'85315%'", X}, {"EXISTE", 1}}, V, 4},
        CasoSonda{"PR", "2014", false, {{"'85315%'", X}, {"EXISTE", 0}}, F, 4},
        CasoSonda{"PR", "2014", false, {{"EXISTE", 0}}, V, 4},
        CasoSonda{"PR", "2015", false, {{"'85315%'", X}, {"EXISTE", 0}}, V, 5},
        CasoSonda{"PR", "2015", false, {{"EXISTE", 0}, {"'23581%'", X}}, F, 5},
        CasoSonda{"PR", "2016", false, {{"'33231%'", X}}, V, 3},
        CasoSonda{"PR", "2025", false, {}, F, 2}));

// Throws at the first statement asked, whatever the state or year, to stand for a database error
// in mid-decision.
class FailingExecutor : public ExecutorSondas
{
public:
    std::optional<QVariant> primeiroValor(const QString&, const QString&) override
    {
        throw std::runtime_error("falha");
    }
};

// The exception has to pass through unchanged in type, and the closing callback has to run on that
// path as well.
TEST(ChartProbeFailure, ErrorReachesTheCallerAfterTheConnectionsClose)
{
    FailingExecutor executor;
    int fechamentos = 0;
    // The entity callback is left empty, as the failure comes before any rule could need it.
    const regras::Contexto contexto{"SP", "2022", false, {}};
    EXPECT_THROW(VERIFICA_SE_ATUALIZA_PLANO(contexto, executor, [&] { ++fechamentos; }),
                 std::runtime_error);
    EXPECT_EQ(fechamentos, 1);
}

// The sample exercise's CONPLA_TCE with the columns the probes read.
using ChartProbeDatabase = VerificacaoTest;

// Scripted cases never send SQL to a server, so a misspelt column would pass them; here each
// statement meets the actual schema.
TEST_F(ChartProbeDatabase, EveryStatementPrepares)
{
    fb::Connection& conexao = cria().conexao();
    const QStringList sqls = todasAsSondas();
    // Guards the list itself: a probe dropped from todasAsSondas would otherwise go unprepared
    // without notice. Adding or removing one means changing this number.
    EXPECT_EQ(sqls.size(), 60);
    // Each statement is built as a temporary and no row is fetched, so the contents of the table
    // do not matter. A failure prints the SQL, and the loop goes on to the next one.
    for (const QString& sql : sqls)
        EXPECT_NO_THROW(fb::Statement(conexao, sql)) << sql.toStdString();
}

// Follows the same decision over real rows, changing the chart between calls and seeing the answer
// change with it.
TEST_F(ChartProbeDatabase, ProbesTheAccountingDatabase)
{
    // Empties the chart, so the first call below must answer true from its first probe.
    executa({"delete from CONPLA_TCE"});
    TVerificacoesCadastro& v = cria();
    // Takes a function and not a connection, because every check ends with FechaConexoes and the
    // next one has to obtain the connection from v again.
    ExecutorConexao executor([&v]() -> fb::Connection& { return v.conexao(); });
    const regras::Contexto contexto{"SP", "2024", false, {}};
    EXPECT_TRUE(VERIFICA_SE_ATUALIZA_PLANO(contexto, executor, [&v] { v.FechaConexoes(); }));
    // One row is enough to make the chart non-empty, and for SP in 2024 that turns the answer to
    // false.
    executa({"insert into CONPLA_TCE (PK_CONPLA_TCE, BALCO, TIPO, IDENTIFICADOR_SUP_FINAN)"
             " values (1, '237110100', 'A', null)"});
    EXPECT_FALSE(VERIFICA_SE_ATUALIZA_PLANO(contexto, executor, [&v] { v.FechaConexoes(); }));
    // PE looks for account '237' with a LIKE that has no wildcard, so '237110100' does not match
    // it and the answer stays false.
    const regras::Contexto pe{"PE", "2024", false, {}};
    EXPECT_FALSE(VERIFICA_SE_ATUALIZA_PLANO(pe, executor, [&v] { v.FechaConexoes(); }));
    // Now the exact account exists with a null IDENTIFICADOR_SUP_FINAN, and the answer for PE
    // becomes true, in line with the scripted PE cases that return an empty or blank value.
    executa({"insert into CONPLA_TCE (PK_CONPLA_TCE, BALCO, TIPO, IDENTIFICADOR_SUP_FINAN)"
             " values (2, '237', 'A', null)"});
    EXPECT_TRUE(VERIFICA_SE_ATUALIZA_PLANO(pe, executor, [&v] { v.FechaConexoes(); }));
    // Checked after four calls, so a connection left behind by one of them would show here.
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
