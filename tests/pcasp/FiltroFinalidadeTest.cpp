// Resource-purpose filters of the translation service.
#include "common/AppException.h"
#include "pcasp/PCASP.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"
#include "support/TestDatabases.h"

#include "PCASPBancos.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Health conditions of the conference reports, over {A} (current rows) and {P} (previous
// exercise's rows).
const QString kSaude11Atual2020 =
    QStringLiteral(" ({A}.funcao = '10' and ({A}.fonte_stn like '1.211%' or ({A}.fonte_stn like "
                   "'1.001%' and {A}.tipo_msc = 'SD') )) ");
// From 2022 on, the complement code 1002 marks these rows, together with sources 1.500, 1.502 and
// 1.503. COALESCE turns a missing code into 0, so source 1.500 without a code does not match here;
// kSaude12Atual2022 takes that row instead.
const QString kSaude11Atual2022 =
    QStringLiteral(" ({A}.funcao = '10' and ((({A}.fonte_stn like '1.500%') or ({A}.fonte_stn "
                   "like '1.502%') or ({A}.fonte_stn like '1.503%')) AND "
                   "COALESCE({A}.COMPFR_STN,0) = 1002  )) ");
// Reads both aliases: the account comes from the current row ({A}.BALCO), while function, source
// and complement come from the previous one ({P}). The function is tested as the prefix '10%' of
// CFPRO_ANT, not through a function column. The double blanks belong to the text, since the tests
// compare it character by character.
const QString kSaude11Anterior2022 =
    QStringLiteral(" ({A}.BALCO LIKE '3211%' AND {P}.CFPRO_ANT LIKE '10%' and ((({P}.fonte_stn "
                   "like '1.500%') or ({P}.fonte_stn like '1.502%')  or ({P}.fonte_stn like "
                   "'1.503%')) AND COALESCE({P}.COMPFR_STN,0) = 1002 )) ");
// In LIKE, "_" stands for exactly one character, so '_.212%' takes both 1.212 and 2.212. Source
// 001 is divided by tipo_msc: a missing value counts as 'N' and matches here, and 'SD' matches
// here only with 2.001. A row with 1.001 and 'SD' belongs to purpose 11 instead.
const QString kSaude12Atual2020 =
    QStringLiteral(" ({A}.funcao = '10' and (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like "
                   "'_.213%') or ({A}.fonte_stn like '_.214%') or      ({A}.fonte_stn like "
                   "'_.215%') or ({A}.fonte_stn like '_.220%') or ({A}.fonte_stn like '_.230%') "
                   "or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn like '_.250%') or "
                   "({A}.fonte_stn like '_.290%') or      ({A}.fonte_stn like '_.001%' and "
                   "coalesce({A}.tipo_msc, 'N') = 'N') or      ({A}.fonte_stn like '2.211%') or   "
                   "   ({A}.fonte_stn like '_.560%') or      ({A}.fonte_stn like '2.001%' and "
                   "coalesce({A}.tipo_msc, 'N') = 'SD') )) ");
const QString kSaude12Atual2022 =
    QStringLiteral(" ({A}.funcao = '10' and (({A}.fonte_stn like '_.600%') or ({A}.fonte_stn like "
                   "'_.601%') or ({A}.fonte_stn like '_.602%') or      ({A}.fonte_stn like "
                   "'_.603%') or ({A}.fonte_stn like '_.621%') or ({A}.fonte_stn like '_.622%') "
                   "or      ({A}.fonte_stn like '_.631%') or ({A}.fonte_stn like '_.632%') or "
                   "({A}.fonte_stn like '_.633%') or      ({A}.fonte_stn like '_.634%') or "
                   "({A}.fonte_stn like '_.635%') or ({A}.fonte_stn like '_.636%') or      "
                   "({A}.fonte_stn like '_.659%') or ({A}.fonte_stn like '_.707%') or      "
                   "({A}.fonte_stn like '_.604%')      or ((({A}.fonte_stn like '_.500%') OR "
                   "({A}.fonte_stn like '_.502%')) and coalesce({A}.COMPFR_STN, 0) = 0 )     or "
                   "((({A}.fonte_stn like '2.500%') OR ({A}.fonte_stn like '2.502%')) and "
                   "coalesce({A}.COMPFR_STN, 0) = 1002 )    ) ) ");

// Fills the alias marks of a form. The text is taken by value because replace() changes it in
// place, and the constants must keep their marks for the next test. A form without {P} is
// unaffected by the second replacement.
QString comApelidos(QString texto, const QString& a, const QString& p = QStringLiteral("P"))
{
    return texto.replace(QLatin1String("{A}"), a).replace(QLatin1String("{P}"), p);
}

// The condition inside the pair of parentheses of a one-purpose result.
QString semParenteses(const QString& filtro)
{
    // Cuts one character at each end without looking at them, so the filter must be a non-empty
    // result with its outer pair: "(x)" becomes "x". The tests need this to rebuild joined
    // results, which have a single pair around all the conditions.
    return filtro.mid(1, filtro.size() - 2);
}

// Lets the tests loop over purposes by number and also pass numbers that name no purpose, such as
// 18 or 200.
TFinalidadeRecurso fr(int value)
{
    return static_cast<TFinalidadeRecurso>(value);
}

// A check list in memory.
class Marcaveis : public ListaMarcavel
{
public:
    void limpa() override { itens.clear(); }
    // New items start unticked, so a freshly filled list selects nothing until a test sets the
    // second member of an item.
    void adiciona(const QString& texto) override { itens.push_back({texto, false}); }
    int quantidade() const override { return static_cast<int>(itens.size()); }
    // at() throws on an index outside the list, so a filter that read past quantidade() would fail
    // the test instead of reading stray memory.
    bool marcado(int indice) const override { return itens.at(indice).second; }
    std::vector<std::pair<QString, bool>> itens;
};

// A control that is neither a check list nor a list of numbers. The filters must treat it like no
// control at all.
class OutroControle : public ControleFinalidade
{
};

// The filters over the fixture accounting database, with an expense table of every column the
// conditions read (current and previous exercise's columns on one row, so that a self join gives
// both aliases) and the binding-code tables their subqueries read.
class Filtros : public BancosPCASP
{
protected:
    // The override replaces the base version, so it must call it explicitly, and before it uses
    // the accounting database to create tables.
    void SetUp() override
    {
        BancosPCASP::SetUp();
        // FICHA identifies a row: the query joins on it, sorts by it and returns it, so it must be
        // unique among the inserted rows. Nearly all other columns may stay null, which also
        // exercises the COALESCE parts of the conditions.
        sql("create table LINHA_DESPESA (FICHA integer, FUNCAO varchar(2), SUBFUNCAO varchar(3),"
            " CFPRO varchar(21), CFPRO_ANT varchar(21), FONTE_STN varchar(10),"
            " COMPFR_STN integer, TIPO_MSC varchar(2), TIPO_TALV varchar(2), BALCO varchar(21),"
            " FONRO bigint, FONCODIGO varchar(4), VINGRUPO varchar(3), VINCODIGO varchar(4),"
            " EVGRUPO varchar(3), EVCODIGO varchar(4), CONTA varchar(10))");
        sql("create table EVCODIGO (EVGRUPO varchar(3), EVCODIGO varchar(4),"
            " FILTROPADRAO varchar(20))");
    }

    void sql(const char* text) { fb::Statement(accounting, QString::fromUtf8(text)).execute(); }

    // Takes plain literals and hides the inherited create within this fixture. The year is passed
    // on as text and is not checked here, which TheExerciseIsConvertedOnlyWhereAYearBandIsDecided
    // relies on. The cast gives null if the created object is not a TPCASP.
    std::shared_ptr<TPCASP> create(const char* state, const char* year)
    {
        return std::dynamic_pointer_cast<TPCASP>(
            TPCASP::Create(QString::fromLatin1(state), QString::fromLatin1(year), access, -1));
    }

    // Joins the table to itself on FICHA, so D and P are the same row under two names and a
    // condition may use either or both. The condition must bring its own parentheses if more is
    // ever added after it. The sort makes the result comparable with a plain vector of numbers.
    static QString consulta(const QString& condicao)
    {
        return QStringLiteral("select D.FICHA from LINHA_DESPESA D left join LINHA_DESPESA P"
                              " on P.FICHA = D.FICHA where ") +
               condicao + QStringLiteral(" order by D.FICHA");
    }

    // Prepares the condition in a query over the expense table; a failure names the condition.
    void prepara(const QString& condicao)
    {
        // An empty condition would leave "where" directly before "order by", which is no valid
        // SQL. The ASSERT leaves only this helper, so the loops of the caller go on with the next
        // condition.
        ASSERT_FALSE(condicao.isEmpty());
        try {
            // The statement is built and dropped without being executed: what counts is that the
            // engine accepts its syntax and column names, whatever rows exist.
            fb::Statement(accounting, consulta(condicao));
        } catch (const fb::Error& e) {
            // Records the failure and returns normally, so that one run reports every condition
            // that the engine refuses.
            ADD_FAILURE() << e.message().toStdString() << "\n" << condicao.toStdString();
        }
    }

    // Runs the condition and returns the FICHA numbers it selects, in ascending order.
    std::vector<int> selecionadas(const QString& condicao)
    {
        fb::Statement st(accounting, consulta(condicao));
        std::vector<int> fichas;
        while (st.fetch())
            fichas.push_back(st.value(0).toInt());
        return fichas;
    }
};

// forma points at one of the constants above, with its {A} marks still in place; the test fills
// them in before it compares.
struct TextoCase
{
    int finalidade;
    const char* exercicio;
    const QString* forma;
};

// Uses WithParamInterface and not TestWithParam, because Filtros is already a GoogleTest fixture
// and TestWithParam would bring in testing::Test a second time.
class TextosDaConferencia : public Filtros, public testing::WithParamInterface<TextoCase>
{
};

TEST_P(TextosDaConferencia, AreTheCurrentFormWithTheAliasInParentheses)
{
    const TextoCase& c = GetParam();
    // With only the current alias, the answer is the form itself inside one pair of parentheses.
    // The forms begin with a blank, so the text starts with "( (".
    EXPECT_EQ(create("MG", c.exercicio)
                  ->FiltroFinalidade(QStringLiteral("D"), QString(), fr(c.finalidade), nullptr),
              QLatin1Char('(') + comApelidos(*c.forma, QStringLiteral("D")) + QLatin1Char(')'));
}

// The form changes between 2021 and 2022: 2021 still gives the texts named 2020, while 2022 and
// 2023 share the later ones.
INSTANTIATE_TEST_SUITE_P(Bands, TextosDaConferencia,
                         testing::Values(TextoCase{11, "2021", &kSaude11Atual2020},
                                         TextoCase{11, "2022", &kSaude11Atual2022},
                                         TextoCase{11, "2023", &kSaude11Atual2022},
                                         TextoCase{12, "2021", &kSaude12Atual2020},
                                         TextoCase{12, "2022", &kSaude12Atual2022},
                                         TextoCase{12, "2023", &kSaude12Atual2022}));

TEST_F(Filtros, HealthTextsAsTheConferenceReportsReceiveThem)
{
    const auto pcasp = create("MG", "2023");
    // Written out in full, without comApelidos, so this check does not depend on the helper that
    // the other comparisons use.
    EXPECT_EQ(pcasp->FiltroFinalidade(QStringLiteral("D"), QString(), fr(11), nullptr),
              QStringLiteral("( (D.funcao = '10' and (((D.fonte_stn like '1.500%') or "
                             "(D.fonte_stn like '1.502%') or (D.fonte_stn like '1.503%')) AND "
                             "COALESCE(D.COMPFR_STN,0) = 1002  )) )"));
    // Both aliases: the current form, OR, the previous form.
    EXPECT_EQ(pcasp->FiltroFinalidade(QStringLiteral("D"), QStringLiteral("P"), fr(11), nullptr),
              QLatin1Char('(') + comApelidos(kSaude11Atual2022, QStringLiteral("D")) +
                  QStringLiteral(" OR ") + comApelidos(kSaude11Anterior2022, QStringLiteral("D")) +
                  QLatin1Char(')'));
    // Blanks around an alias are not part of it.
    EXPECT_EQ(pcasp->FiltroFinalidade(QStringLiteral(" D "), QStringLiteral("  "), fr(11), nullptr),
              pcasp->FiltroFinalidade(QStringLiteral("D"), QString(), fr(11), nullptr));
}

// The rest of the expected texts are literals, including their odd blanks and doubled parentheses.
// A change of spacing alone breaks this test, even if the SQL selects the same rows.
TEST_F(Filtros, OtherFixedTexts)
{
    const auto mt = create("MT", "2022");
    // In 2022, MT adds sources 602 and 603 to its list of FONRO numbers. The 2021 text below has
    // the numbers alone.
    EXPECT_EQ(mt->FiltroFinalidadeFonte(QStringLiteral("D"), 4, nullptr),
              QStringLiteral("((((D.FONRO in (72000,73000,74000,75000,76000,77000,80000))) OR "
                             "D.FONTE_STN LIKE '_.602%' OR D.FONTE_STN LIKE '_.603%' ))"));
    EXPECT_EQ(create("MT", "2021")->FiltroFinalidadeCovidEmenda(QStringLiteral("D"), 0, nullptr),
              QStringLiteral("((D.FONRO in (72000,73000,74000,75000,76000,77000,80000)))"));
    EXPECT_EQ(mt->FiltroFinalidadeCovidEmenda(QStringLiteral("D"), 1, nullptr),
              QStringLiteral("( (D.compfr_stn = '3110') )"));
    EXPECT_EQ(mt->FiltroFinalidadeCovidEmenda(QStringLiteral("D"), 2, nullptr),
              QStringLiteral("( (D.compfr_stn = '3120') )"));
    // Purpose 14 tests the same code 3110 as option 1 of the amendment filter, but also wants a
    // function to be present, so the two texts are not interchangeable.
    EXPECT_EQ(mt->FiltroFinalidade(QStringLiteral("D"), QString(), fr(14), nullptr),
              QStringLiteral("( (D.FUNCAO IS NOT NULL and D.compfr_stn = '3110') )"));
    // With both aliases the result is the current form, " OR " and the previous form inside one
    // pair of parentheses. That is why the current form is asked for separately and stripped of
    // its own pair first.
    EXPECT_EQ(
        mt->FiltroFinalidade(QStringLiteral("D"), QStringLiteral("P"), fr(2), nullptr),
        QLatin1Char('(') +
            semParenteses(mt->FiltroFinalidade(QStringLiteral("D"), QString(), fr(2), nullptr)) +
            QStringLiteral(
                " OR (((D.BALCO LIKE '3211%') AND (P.CFPRO_ANT LIKE '12.361%' OR P.CFPRO_ANT "
                "LIKE '12.366%') OR ((P.CFPRO_ANT LIKE '12.367%' or P.CFPRO_ANT LIKE "
                "'12.368%' or P.CFPRO_ANT LIKE '12.122%' or P.CFPRO_ANT LIKE '12.272%') "
                "and P.TIPO_TALV = 'EF'))) AND (((P.FONTE_STN LIKE '_.500%') OR "
                "(P.FONTE_STN LIKE '_.502%') OR (P.FONTE_STN LIKE '_.503%')) AND "
                "COALESCE(P.COMPFR_STN,0) = 1001 ) )"));
}

// With both aliases, MT and RS build a condition that takes P.FONRO and falls back to D.FONRO when
// it is null. The other states tested drop the current alias and answer just what the previous
// alias alone gives.
TEST_F(Filtros, CovidWithBothAliasesCombinesOnlyInMTAndRS)
{
    for (const char* state : {"MT", "RS", "SP", "RN", "MG"}) {
        SCOPED_TRACE(state);
        const auto pcasp = create(state, "2022");
        const QString both =
            pcasp->FiltroFinalidade(QStringLiteral("D"), QStringLiteral("P"), fr(10), nullptr);
        const QString previous =
            pcasp->FiltroFinalidade(QString(), QStringLiteral("P"), fr(10), nullptr);
        const bool combined = QLatin1String(state) == QLatin1String("MT") ||
                              QLatin1String(state) == QLatin1String("RS");
        EXPECT_EQ(both.contains(QLatin1String("coalesce(P.FONRO,D.FONRO)")), combined);
        // For the states that do not combine, the two texts must be identical; for MT and RS they
        // must differ.
        EXPECT_EQ(both == previous, !combined);
    }
}

// Every condition, in every year band and alias form and every state with a COVID-19 form of
// its own, is SQL the engine accepts.
TEST_F(Filtros, EveryConditionPrepares)
{
    // The three ways of calling: current alias only, previous alias only, and both. The case
    // without any alias is left out because it gives an empty text, which prepara rejects.
    const std::pair<const char*, const char*> aliases[] = {{"D", ""}, {"", "P"}, {"D", "P"}};
    for (const char* state : {"MT", "RS", "SP", "RN", "MG"}) {
        for (const char* year : {"2019", "2020", "2021", "2022"}) {
            // Adds the state and the year to each failure below. With 16 purposes in three alias
            // forms, 8 source options and 3 amendment options, every pair makes 59 conditions,
            // 1180 over the 20 pairs.
            SCOPED_TRACE(std::string(state) + " " + year);
            const auto pcasp = create(state, year);
            for (int f = 0; f <= 15; ++f)
                for (const auto& [a, p] : aliases)
                    prepara(pcasp->FiltroFinalidade(QString::fromLatin1(a), QString::fromLatin1(p),
                                                    fr(f), nullptr));
            for (quint8 f = 0; f <= 7; ++f)
                prepara(pcasp->FiltroFinalidadeFonte(QStringLiteral("D"), f, nullptr));
            for (quint8 f = 0; f <= 2; ++f)
                prepara(pcasp->FiltroFinalidadeCovidEmenda(QStringLiteral("D"), f, nullptr));
        }
    }
}

// One question to the filters and the rows it must select. fichas has to be in ascending order,
// because the query sorts by FICHA and the vectors are compared element by element. aliasAnterior
// is used only with filter 'F'.
struct LinhaCase
{
    const char* estado;
    const char* exercicio;
    char filtro; // 'F' FiltroFinalidade, 'O' FiltroFinalidadeFonte
    int finalidade;
    const char* alias;
    const char* aliasAnterior;
    std::vector<int> fichas;
};

// Names a case in the test output by its input, for example MG 2023 F11 'D' ''. The expected rows
// are left out, as the comparison prints them anyway.
void PrintTo(const LinhaCase& c, std::ostream* os)
{
    *os << c.estado << ' ' << c.exercicio << ' ' << c.filtro << c.finalidade << " '" << c.alias
        << "' '" << c.aliasAnterior << "'";
}

class QuaisLinhas : public Filtros, public testing::WithParamInterface<LinhaCase>
{
};

// Loads the same 23 rows for each case and compares the FICHA numbers that the condition selects.
// Besides the rows that should match, the table holds near misses, which differ from a match in
// one column.
TEST_P(QuaisLinhas, EachConditionSelectsItsRows)
{
    // These two entries mark a FONRO number and a binding code as COVID19. Row 9 has nothing
    // filled in but the code 999/001, so it can be selected only through the second entry. MG
    // answers with row 9 alone, and does not take row 11, which has the number 77000.
    sql("insert into FONRO (PK_FONRO, FONRO, FILTROPADRAO) values (9001, 77000, 'COVID19')");
    sql("insert into VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, FILTROPADRAO)"
        " values (9001, '999', '001', 'COVID19')");
    // FICHA, FUNCAO, SUBFUNCAO, CFPRO, CFPRO_ANT, FONTE_STN, COMPFR_STN, TIPO_MSC, TIPO_TALV,
    // BALCO, FONRO, FONCODIGO, VINGRUPO, VINCODIGO
    const char* const linhas[] = {
        // health, from 2022
        "1, '10', null, '10.301.0001.2001', null, '1.500.1002', 1002, null, null, null, null, "
        "null, null, null",
        "2, '10', null, null, null, '1.600.0000', null, null, null, null, null, null, null, null",
        "3, '10', null, null, null, '2.500.0000', 1002, null, null, null, null, null, null, null",
        "4, '10', null, null, null, '1.500.0000', null, null, null, null, null, null, null, null",
        // education, from 2022
        "5, '12', '365', '12.365.0001.2001', null, '1.500.1001', 1001, null, 'CR', null, null, "
        "null, null, null",
        "6, '12', '365', '12.365.0001.2001', null, '1.550.0000', null, null, 'CR', null, null, "
        "null, null, null",
        "7, '12', '362', '12.362.0001.2001', null, '1.999.0000', null, null, null, null, null, "
        "null, null, null",
        "8, '12', '365', '12.365.0001.2001', null, '1.500.1001', 1001, null, 'PE', null, null, "
        "null, null, null",
        // COVID-19
        "9, null, null, null, null, null, null, null, null, null, null, null, '999', '001'",
        "10, null, null, null, null, null, null, null, null, null, 72000, null, null, null",
        "11, null, null, null, null, null, null, null, null, null, 77000, null, null, null",
        "12, null, null, null, null, null, null, null, null, null, 80000, null, null, null",
        "13, null, null, null, null, null, null, null, null, null, 3150, null, null, null",
        "14, null, null, null, null, null, null, null, null, null, null, null, '312', '000'",
        "15, null, null, null, null, null, null, null, null, null, null, '919', null, null",
        // the bands up to 2021
        "16, '10', null, null, null, '1.211.0000', null, null, null, null, null, null, null, null",
        "17, '10', null, null, null, '1.001.0000', null, 'SD', null, null, null, null, null, null",
        "18, '10', null, null, null, '2.001.0000', null, 'SD', null, null, null, null, null, null",
        "19, '04', null, null, null, '1.001.0000', null, null, null, null, null, null, null, null",
        "20, '12', '365', '12.365.0001.2001', null, '1.111.0000', null, null, 'CR', null, null, "
        "null, null, null",
        // carried over from the previous exercise, under the account 3211 and under another
        "21, null, null, null, '10.301.0001.2001', '1.500.1002', 1002, null, null, '3211101', "
        "null, null, null, null",
        "22, null, null, null, '10.301.0001.2001', '1.500.1002', 1002, null, null, '3311101', "
        "null, null, null, null",
        // own health resources of source 1.503, with no function
        "23, null, null, null, null, '1.503.0000', 1002, null, null, null, null, null, null, null",
    };
    // Each string is the complete list of 14 values in the column order given here, starting with
    // FICHA. A new row needs all 14, with a number not used yet, and may have to be added to the
    // expected rows of several cases.
    for (const char* linha : linhas)
        fb::Statement(accounting,
                      QStringLiteral("insert into LINHA_DESPESA (FICHA, FUNCAO, SUBFUNCAO, CFPRO,"
                                     " CFPRO_ANT, FONTE_STN, COMPFR_STN, TIPO_MSC, TIPO_TALV,"
                                     " BALCO, FONRO, FONCODIGO, VINGRUPO, VINCODIGO) values (") +
                          QString::fromLatin1(linha) + QLatin1Char(')'))
            .execute();

    const LinhaCase& c = GetParam();
    const auto pcasp = create(c.estado, c.exercicio);
    const QString alias = QString::fromLatin1(c.alias);
    const QString anterior = QString::fromLatin1(c.aliasAnterior);
    // FiltroFinalidadeFonte takes one alias only, so the previous one is passed on just for 'F'.
    const QString condicao =
        c.filtro == 'F'
            ? pcasp->FiltroFinalidade(alias, anterior, fr(c.finalidade), nullptr)
            : pcasp->FiltroFinalidadeFonte(alias, static_cast<quint8>(c.finalidade), nullptr);
    // Prints the SQL beside the numbers, since the row numbers alone do not show which part of a
    // condition went wrong.
    EXPECT_EQ(selecionadas(condicao), c.fichas) << condicao.toStdString();
}

// The carried-over rows 21 and 22 show the alias forms of purpose 11 in 2023. Alias D gives only
// row 1, since both have no function. With D and P, row 21 joins through account 3211101, but 22
// fails on 3311101. With P alone there is no account test, so both are selected. Source filter 5
// ignores the function as well and adds row 23. The COVID-19 cases show each state's own rule: SP
// adds binding code 312/000 and RN adds FONCODIGO 919.
INSTANTIATE_TEST_SUITE_P(Rows, QuaisLinhas,
                         testing::Values(LinhaCase{"MG", "2023", 'F', 11, "D", "", {1}},
                                         LinhaCase{"MG", "2023", 'F', 12, "D", "", {2, 3, 4}},
                                         LinhaCase{"MG", "2023", 'F', 13, "D", "", {4}},
                                         LinhaCase{"MG", "2023", 'F', 0, "D", "", {5}},
                                         LinhaCase{"MG", "2023", 'F', 1, "D", "", {8}},
                                         LinhaCase{"MG", "2023", 'F', 3, "D", "", {6, 7}},
                                         LinhaCase{"MG", "2021", 'F', 11, "D", "", {16, 17}},
                                         LinhaCase{"MG", "2021", 'F', 12, "D", "", {18}},
                                         LinhaCase{"MG", "2021", 'F', 13, "D", "", {19}},
                                         LinhaCase{"MG", "2021", 'F', 0, "D", "", {20}},
                                         LinhaCase{"MG", "2021", 'F', 3, "D", "", {7}},
                                         LinhaCase{"MG", "2023", 'F', 11, "D", "P", {1, 21}},
                                         LinhaCase{"MG", "2023", 'F', 11, "", "P", {21, 22}},
                                         LinhaCase{"MG", "2023", 'F', 10, "D", "", {9}},
                                         LinhaCase{"SP", "2023", 'F', 10, "D", "", {9, 14}},
                                         LinhaCase{"RN", "2023", 'F', 10, "D", "", {9, 15}},
                                         LinhaCase{"MT", "2023", 'F', 10, "D", "", {10, 11}},
                                         LinhaCase{"RS", "2023", 'F', 10, "D", "", {13}},
                                         LinhaCase{"MG", "2023", 'O', 0, "D", "", {5, 8}},
                                         LinhaCase{"MG", "2023", 'O', 5, "D", "", {1, 21, 22, 23}},
                                         LinhaCase{"MG", "2023", 'O', 6, "D", "", {2, 3}},
                                         LinhaCase{"MT", "2023", 'O', 4, "D", "", {10, 11, 12}}));

// In the fill mode, each filter writes its options into the check list and answers an empty
// condition. The same list is reused for all three filters.
TEST_F(Filtros, FillModeListsThePurposes)
{
    const auto pcasp = create("MG", "2023");
    Marcaveis lista;
    // This old item must disappear, otherwise the positions would no longer agree with the purpose
    // numbers.
    lista.adiciona(QStringLiteral("antigo"));
    EXPECT_TRUE(pcasp
                    ->FiltroFinalidade(QStringLiteral("D"), QString(),
                                       TFinalidadeRecurso::frCarregaLista, &lista)
                    .isEmpty());
    ASSERT_EQ(lista.itens.size(), 16u);
    EXPECT_EQ(lista.itens.front().first,
              QStringLiteral("Ensino Infantil - Creche (R.Próprios-25%)"));
    EXPECT_EQ(lista.itens.back().first, QStringLiteral("Transf.União Emenda Parlam. bancada"));
    // The position of an item must equal the number of its purpose, because the selecting mode
    // turns the position of a ticked item back into a purpose.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lista.itens[i].first, FinalidadeRecursoToStr(fr(i)));

    // The mode numbers differ by filter: 9 fills and 8 selects here, while the amendment filter
    // fills with 4 and selects with 3. The list shrinks from 16 items to 8 and then to 3, so each
    // call clears it first.
    EXPECT_TRUE(pcasp->FiltroFinalidadeFonte(QStringLiteral("D"), 9, &lista).isEmpty());
    ASSERT_EQ(lista.itens.size(), 8u);
    EXPECT_EQ(lista.itens[0].first, QStringLiteral("Ensino R.Próprios (25%)"));
    EXPECT_EQ(lista.itens[7].first, QStringLiteral("Recurso não Vinculado"));

    EXPECT_TRUE(pcasp->FiltroFinalidadeCovidEmenda(QStringLiteral("D"), 4, &lista).isEmpty());
    ASSERT_EQ(lista.itens.size(), 3u);
    EXPECT_EQ(lista.itens[2].first, QStringLiteral("Transf.União Emenda Parlam. bancada"));
}

TEST_F(Filtros, OrModeJoinsTheChosenPurposes)
{
    const auto pcasp = create("MG", "2023");
    const QString d = QStringLiteral("D");
    // The single conditions are kept without their outer pair, because a joined result has one
    // pair around the whole and none added around each part.
    const QString c11 = semParenteses(pcasp->FiltroFinalidade(d, QString(), fr(11), nullptr));
    const QString c12 = semParenteses(pcasp->FiltroFinalidade(d, QString(), fr(12), nullptr));
    const auto ou = TFinalidadeRecurso::frSelecionadas;

    Marcaveis lista;
    pcasp->FiltroFinalidade(d, QString(), TFinalidadeRecurso::frCarregaLista, &lista);
    // Nothing ticked gives an empty text, not an empty pair of parentheses, so callers can test
    // for isEmpty() before they add the condition to a query.
    EXPECT_TRUE(pcasp->FiltroFinalidade(d, QString(), ou, &lista).isEmpty()) << "none ticked";
    // Ticking 12 before 11 makes no difference: a check list is read from top to bottom, so 11
    // comes first in the result.
    lista.itens[12].second = lista.itens[11].second = true;
    EXPECT_EQ(pcasp->FiltroFinalidade(d, QString(), ou, &lista),
              QLatin1Char('(') + c11 + QStringLiteral(" OR ") + c12 + QLatin1Char(')'));

    // A list of numbers keeps its order and skips the numbers without a purpose.
    ListaInteiros numeros{{12, 16, -1, 267, 11}};
    // 12 stays before 11, as given. 267 is 256 + 11, so it would turn into 11 if it were cut to
    // eight bits; the range has to be tested on the full number, or purpose 11 would appear twice.
    EXPECT_EQ(pcasp->FiltroFinalidade(d, QString(), ou, &numeros),
              QLatin1Char('(') + c12 + QStringLiteral(" OR ") + c11 + QLatin1Char(')'));

    // The coarse filter reads its own list the same way.
    Marcaveis fontes;
    pcasp->FiltroFinalidadeFonte(d, 9, &fontes);
    fontes.itens[0].second = fontes.itens[5].second = true;
    // Items 0 and 5 were ticked, so the result joins what options 0 and 5 give on their own, again
    // within a single pair.
    EXPECT_EQ(pcasp->FiltroFinalidadeFonte(d, 8, &fontes),
              QLatin1Char('(') + semParenteses(pcasp->FiltroFinalidadeFonte(d, 0, nullptr)) +
                  QStringLiteral(" OR ") +
                  semParenteses(pcasp->FiltroFinalidadeFonte(d, 5, nullptr)) + QLatin1Char(')'));
}

// Collects the inputs that give an empty text and no exception: no usable control, no alias, and
// numbers outside the known options.
TEST_F(Filtros, WithoutAControlOrAliasesThereIsNothing)
{
    const auto pcasp = create("MG", "2023");
    const QString d = QStringLiteral("D");
    OutroControle outro;
    ListaInteiros numeros{{0, 1}};
    // The modes that work on a control must cope both with a null pointer and with a control of
    // another type.
    for (ControleFinalidade* controle : std::vector<ControleFinalidade*>{nullptr, &outro}) {
        EXPECT_TRUE(pcasp->FiltroFinalidade(d, QString(), fr(16), controle).isEmpty());
        EXPECT_TRUE(pcasp->FiltroFinalidade(d, QString(), fr(17), controle).isEmpty());
        EXPECT_TRUE(pcasp->FiltroFinalidadeFonte(d, 8, controle).isEmpty());
        EXPECT_TRUE(pcasp->FiltroFinalidadeCovidEmenda(d, 3, controle).isEmpty());
    }
    // Only FiltroFinalidade reads a list of numbers.
    EXPECT_TRUE(pcasp->FiltroFinalidadeFonte(d, 8, &numeros).isEmpty());
    // The numbers 0 and 1 would be valid options here, so it is the type of the control that makes
    // the answer empty.
    EXPECT_TRUE(pcasp->FiltroFinalidadeCovidEmenda(d, 3, &numeros).isEmpty());

    // A blank alias counts as missing. With the previous alias missing too, no purpose has a table
    // to refer to.
    for (int f = 0; f <= 15; ++f)
        EXPECT_TRUE(
            pcasp->FiltroFinalidade(QStringLiteral(" "), QString(), fr(f), nullptr).isEmpty())
            << f;
    // These numbers lie just past the last mode of each filter. The alias is valid, so the number
    // alone makes the text empty.
    EXPECT_TRUE(pcasp->FiltroFinalidade(d, QString(), fr(18), nullptr).isEmpty());
    EXPECT_TRUE(pcasp->FiltroFinalidadeFonte(d, 10, nullptr).isEmpty());
    EXPECT_TRUE(pcasp->FiltroFinalidadeCovidEmenda(d, 5, nullptr).isEmpty());

    // The two modes are values of the same type as the purposes but have no description, and
    // neither does an unknown number.
    EXPECT_TRUE(FinalidadeRecursoToStr(TFinalidadeRecurso::frSelecionadas).isEmpty());
    EXPECT_TRUE(FinalidadeRecursoToStr(TFinalidadeRecurso::frCarregaLista).isEmpty());
    EXPECT_TRUE(FinalidadeRecursoToStr(fr(200)).isEmpty());
}

// Aliases become part of the SQL text itself and cannot be bound as parameters, so anything that
// is not a plain identifier is refused with an exception and not with an empty text.
TEST_F(Filtros, AnAliasMustBeAnIdentifier)
{
    const auto pcasp = create("MG", "2023");
    // Each value breaks the rule in its own way: a leading digit, a dot, a semicolon, a blank
    // inside, a quote, parentheses. Only blanks at the ends are tolerated, since those are
    // trimmed.
    for (const char* bad : {"1D", "D.X", "D;delete from DESDIS", "D E", "D'", "(D)"}) {
        const QString alias = QString::fromLatin1(bad);
        try {
            // The bad alias goes in as the previous one beside a valid current one, so both
            // arguments have to be checked. The calls after the catch pass it as the current
            // alias.
            pcasp->FiltroFinalidade(QStringLiteral("D"), alias, fr(11), nullptr);
            ADD_FAILURE() << bad << " accepted";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Apelido de tabela inválido no filtro de finalidade: ") +
                          alias);
        }
        EXPECT_THROW(pcasp->FiltroFinalidade(alias, QString(), fr(11), nullptr), AppException);
        EXPECT_THROW(pcasp->FiltroFinalidadeFonte(alias, 0, nullptr), AppException);
        EXPECT_THROW(pcasp->FiltroFinalidadeCovidEmenda(alias, 1, nullptr), AppException);
    }
    // A leading underscore is accepted, and so are a dollar sign and digits after the first
    // character.
    EXPECT_FALSE(
        pcasp->FiltroFinalidade(QStringLiteral("_d$1"), QString(), fr(11), nullptr).isEmpty());
}

// The year stays text until a filter has to choose between year bands. Moving the conversion to
// creation or to the start of the filters would break the calls below that must succeed with a
// malformed year.
TEST_F(Filtros, TheExerciseIsConvertedOnlyWhereAYearBandIsDecided)
{
    // Creation must succeed although "20x3" is not a number; the error appears only in the filters
    // that need the year.
    const auto pcasp = create("SP", "20x3");
    const QString d = QStringLiteral("D");
    for (int f : {11, 12, 13, 0, 3, 9})
        EXPECT_THROW(pcasp->FiltroFinalidade(d, QString(), fr(f), nullptr), text::ConversionError)
            << f;
    EXPECT_THROW(pcasp->FiltroFinalidadeFonte(d, 4, nullptr), text::ConversionError);
    EXPECT_THROW(pcasp->FiltroFinalidadeCovidEmenda(d, 0, nullptr), text::ConversionError);
    // For SP these purposes have one form for all years, so they give a condition without reading
    // the year.
    for (int f : {10, 14, 15})
        EXPECT_FALSE(pcasp->FiltroFinalidade(d, QStringLiteral("P"), fr(f), nullptr).isEmpty())
            << f;
    EXPECT_FALSE(pcasp->FiltroFinalidadeCovidEmenda(d, 2, nullptr).isEmpty());
    // Without aliases the answer is empty before the year is looked at, although purpose 11 throws
    // for the same object when it has an alias.
    EXPECT_TRUE(pcasp->FiltroFinalidade(QString(), QString(), fr(11), nullptr).isEmpty());
    Marcaveis lista;
    // Filling the list does not depend on the year either, so a screen can show the purposes even
    // when the exercise is malformed.
    EXPECT_TRUE(pcasp->FiltroFinalidade(d, QString(), fr(17), &lista).isEmpty());
}

} // namespace
