/*
 * Runs ATUALIZA_FONTES for the state MS on a Firebird test database and checks what a load writes,
 * leaves alone, withdraws and reports. The database tests empty the tables, seed rows or refusing
 * triggers where needed, call carrega and then query tables, messages and Erros(). That order
 * matters: the lists are guarded by probes for marker rows, so what is stored beforehand decides
 * which lists are written. Several tests load twice and depend on the state the first load left.
 * The closing tests read the "fontes_ms" lists directly and pin the sizes, year bounds and marker
 * texts behind the database results.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The prefix stops at "Erro: " and the cause of the failure comes after it, so the failing-probe
// test compares with startsWith and leaves the rest of the message open.
const QString kMensagemMS = QStringLiteral(
    "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo com "
    "a tabela disponibilizada pelo SICOM.\rErro: ");

using Tabelas = cargateste::Tabelas;
using cargateste::u;

// Base of the database tests for MS. It adds just the load to what CargaTest offers, so the year
// is the one thing a test has to choose.
class FontesMS : public CargaTest
{
protected:
    void carrega(int ano)
    {
        // Tests load repeatedly and then expect Erros() to hold the text of the last load alone,
        // so the object of the previous load is dropped before the next one starts.
        verificacao.reset();
        entidade("MS", ano).ATUALIZA_FONTES();
    }
};

// One exercise from empty tables: the rows after the first load; a second load writes the
// marked rows again only where the part's probe misses its own rows.
struct CasoAno
{
    int ano;
    // Row counts after the first load, and also after the second: a list that is written again
    // must update its rows by code and not append them.
    Tabelas primeira;
    // True where the code list's probe looks for a row that the exercise itself does not write.
    // The load then never satisfies its own probe, and each further load restores the texts.
    bool reescreveCodigos;
};

// Joins the MS fixture with a CasoAno parameter, so that the same two-load check runs for each
// exercise on its own emptied tables.
class FontesMSAnos : public FontesMS, public testing::WithParamInterface<CasoAno>
{
};

TEST_P(FontesMSAnos, LoadsTheExerciseListsUntilTheProbesFindTheirRows)
{
    const CasoAno& caso = GetParam();
    esvaziaTabelas();
    carrega(caso.ano);
    EXPECT_EQ(tabelas(), caso.primeira);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();

    // The code that gets marked must exist in the list of the exercise: "00" belongs to the list
    // of 2019 to 2022 and "1001" to the one from 2023 on.
    const char* codigo = caso.ano >= 2023 ? "1001" : "00";
    // The mark 'X' makes a rewrite visible. Row counts alone cannot show it, because a list
    // written a second time ends with the same number of rows.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'X'", "UPDATE FONGRUPO SET FONGRUPODESC = 'X'",
             "UPDATE VINGRUPO SET VINGRUPONOME = 'X' WHERE VINGRUPO = '000'",
             caso.ano >= 2023 ? "UPDATE FONCODIGO SET FONCODIGODESC = 'X' WHERE FONCODIGO = '1001'"
                              : "UPDATE FONCODIGO SET FONCODIGODESC = 'X' WHERE FONCODIGO = '00'"});
    carrega(caso.ano);
    EXPECT_EQ(tabelas(), caso.primeira);
    // Neither table may hold a text other than the mark, so the second load left them alone. Where
    // a table is empty, as FONINDUSO is up to 2022, the count is 0 without proving anything.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO WHERE DESCRICAO <> 'X'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC <> 'X'"), 0);
    // Group 000 exists only in the exercises that fill VINGRUPO. There the mark must survive,
    // giving 1; from 2023 on the table is empty and the count is 0.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPONOME = 'X'"),
              caso.primeira.vingrupo > 0 ? 1 : 0);
    // A text different from 'X' means that the second load wrote the code again. For 2023 the
    // expected value is true, for 2025 false.
    EXPECT_EQ(texto(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '%1'")
                        .arg(QLatin1String(codigo))) != "X",
              caso.reescreveCodigos);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
}

// The counts follow from the list sizes. For 2022, 56 common codes and 5 of its own give 61. For
// 2020, 56 + 6 = 62 listed codes leave 61 rows, and 46 + 23 = 69 listed groups leave 67, since the
// later part overwrites codes already stored. From 2023 the groups grow from 86 to 88 and 93 as
// rows with a later first year come in.
INSTANTIATE_TEST_SUITE_P(FontesMSExercicios, FontesMSAnos,
                         testing::Values(CasoAno{2019, {0, 2, 56, 0, 46, 46}, false},
                                         CasoAno{2020, {0, 2, 61, 0, 67, 67}, false},
                                         CasoAno{2021, {0, 2, 58, 0, 65, 65}, false},
                                         CasoAno{2022, {0, 2, 61, 0, 65, 65}, false},
                                         // Code 3130 comes only from 2025.
                                         CasoAno{2023, {2, 86, 17, 0, 0, 0}, true},
                                         CasoAno{2024, {2, 88, 16, 0, 0, 0}, true},
                                         CasoAno{2025, {2, 93, 44, 0, 0, 0}, false},
                                         CasoAno{2029, {2, 93, 44, 0, 0, 0}, false}));

// The two halves isolate the two conditions: MS with 2018, a year too early, and SC with 2023, a
// year in which MS does write. carrega is fixed to MS, so the second half repeats its steps by
// hand.
TEST_F(FontesMS, WritesNothingBefore2019OrForAnotherState)
{
    esvaziaTabelas();
    carrega(2018);
    EXPECT_EQ(tabelas(), (Tabelas{0, 0, 0, 0, 0, 0}));
    verificacao.reset();
    entidade("SC", 2023).ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{0, 0, 0, 0, 0, 0}));
}

// Group 747 is one of the rows that start in 2025, and the load takes it as proof that the groups
// are stored. FONINDUSO stays empty as well, so this one row holds back both tables, while the 44
// codes depend on a probe of their own.
TEST_F(FontesMS, From2025WithTheLastGroupPresentOnlyTheCodesAreWritten)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '747', 'G')"});
    carrega(2025);
    EXPECT_EQ(tabelas(), (Tabelas{0, 1, 44, 0, 0, 0}));
    // In SQL a null operand makes the whole concatenation null, so "PS" proves that both columns
    // were filled: TIPO with P and VINCULADO with S.
    EXPECT_EQ(texto("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0000'"), "PS");
}

// The common lists are written first and the 2020 parts after them. Code 88 and groups 002 and 515
// must therefore end with the names of the 2020 parts; with the order reversed the common names
// would win.
TEST_F(FontesMS, The2020PartsOverwriteTheRowsWrittenBeforeThem)
{
    esvaziaTabelas();
    carrega(2020);
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '88'"),
              QStringLiteral("Outras Transferências de recursos do Estado"));
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '002'"),
              QStringLiteral("Programa de Apoio aos Sistemas de Ensino para Atendimento à Educação "
                             "de Jovens e Adultos -PEJA"));
    EXPECT_EQ(
        texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '515'"),
        QStringLiteral("DRM - Desvinculação das Receitas dos Municípios (Recursos ordinários)"));
    // Each group has its default code, named after the group.
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                    "WHERE VINGRUPO = '000' AND VINCODIGO = '000'"),
              QStringLiteral("Recursos que não se enquadram nos Detalhamentos anteriores|Recursos "
                             "que não se enquadram nos Detalhamentos anteriores|S"));

    // With only two of 07, 65 and 68 the 2020 codes are written again.
    executa({"DELETE FROM FONCODIGO WHERE FONCODIGO = '68'",
             "UPDATE FONCODIGO SET FONCODIGODESC = 'X' WHERE FONCODIGO IN ('07', '00')"});
    carrega(2020);
    // ORDER BY returns 00, 07, 68. The first keeps its mark because the probe of the common list
    // still finds its row; 07 gets its name back and 68 returns, since the 2020 probe needs its
    // three codes together.
    EXPECT_EQ(coluna("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO IN ('07', '00', '68') "
                     "ORDER BY FONCODIGO"),
              (QStringList{"X", QStringLiteral("Precatórios do Fundef"),
                           QStringLiteral("Auxílio Financeiro da União aos Municípios - Lei "
                                          "Complementar nº 173/2020")}));
}

TEST_F(FontesMS, The2021And2022PartsAndTheirOrder)
{
    esvaziaTabelas();
    carrega(2021);
    // Appending VINCULADO after a colon tells a bound code from an unbound one: 18 ends in ":S",
    // while 47 ends in a bare ":" because its flag is an empty string.
    EXPECT_EQ(coluna("SELECT FONCODIGODESC || ':' || VINCULADO FROM FONCODIGO WHERE FONCODIGO "
                     "IN ('18', '47') ORDER BY FONCODIGO"),
              (QStringList{QStringLiteral("Transferências do FUNDEB - Impostos 70%:S"),
                           QStringLiteral("Transferências do FUNDEB 70% - Complementação da "
                                          "União - VAAF:")}));
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '036'"),
              QStringLiteral("Remuneração de Depósit Banc - FUNDEB 70%"));
    // Group 008 is in the list used up to 2020 and absent from the one for 2021 and 2022, so a
    // count of 1 would mean that the older list had been loaded.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '008'"), 0);

    // 2022 writes its own five codes before the codes of every exercise.
    esvaziaTabelas();
    carrega(2022);
    // conta serves here to read a key, not a count. Keys grow in the order of writing, so a
    // smaller key for 66 than for 00 shows that the list of 2022 went in before the common one.
    EXPECT_LT(conta("SELECT PK_FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '66'"),
              conta("SELECT PK_FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '00'"));
}

// One of the two groups is enough for the probe, unlike the 2020 codes, which need three. The
// seeded group 2 keeps its text, group 1 is not added, and the 56 codes still arrive because their
// list is probed separately.
TEST_F(FontesMS, TheGroupsAreSkippedWhenGroupOneOrTwoExists)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '2', 'Dois')"});
    carrega(2019);
    EXPECT_EQ(coluna("SELECT FONGRUPO || ':' || FONGRUPODESC FROM FONGRUPO"),
              QStringList{"2:Dois"});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 56);
}

// The application groups of 2019 keep the places of their list, the probed 038, 075 and 076
// included, so every group takes the key of its place.
TEST_F(FontesMS, The2019GroupsTakeTheirKeysInTheListsOrder)
{
    esvaziaTabelas();
    carrega(2019);
    // QStringList equality also compares positions, so a marker group that was written late and
    // given the next free key, instead of the key of its place, would fail here even with the
    // right set of codes.
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINGRUPO ORDER BY PK_VINGRUPO"),
              cargateste::codigosEm(
                  carga::listas(QStringLiteral("fontes_ms"))[QStringLiteral("2019-2020.VINGRUPO")],
                  2019));
}

// A refused group withdraws only the probed groups the load added: a customer's 076 that was
// there before stays, under its own key, while 075, which the load added, goes.
TEST_F(FontesMS, ARefusedGroupWithdrawsOnlyTheProbedGroupsTheLoadAdded)
{
    esvaziaTabelas();
    // The trigger refuses 038, itself a marker, so the load has to undo its other markers. Key 900
    // lies far above the 46 places of the list and identifies the customer's row afterwards.
    executa({"INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (900, '076', "
             "'do cliente')",
             "CREATE EXCEPTION E_RECUSA 'linha recusada'",
             "CREATE TRIGGER TG_RECUSA FOR VINGRUPO ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS "
             "BEGIN IF (NEW.VINGRUPO = '038') THEN EXCEPTION E_RECUSA; END"});
    carrega(2019);
    EXPECT_EQ(coluna("SELECT PK_VINGRUPO FROM VINGRUPO WHERE VINGRUPO = '076'"),
              QStringList{"900"});
    // 038 is missing because it was refused and 075 because it was withdrawn. The default code of
    // 075 must go too, or VINCODIGO would keep a row whose group no longer exists.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO IN ('038', '075')"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '075'"), 0);
}

// A refused row of 2019 whose block withdraws the probed codes it added, with a customer's rows
// or a refused withdrawal in the way: the refused row keeps its name, the text says what the
// block's probe makes of the next load, and the next load, once every refusal is gone, does
// just that: it writes the missing rows and ends as a clean load, or it changes nothing.
struct Retirada
{
    const char* nome;
    // Run in the order given, after E_RECUSA has been created, since the triggers raise it. A case
    // must name its refusing trigger TG_RECUSA, because the test drops that name unconditionally;
    // TG_FICA, which blocks a withdrawal, is optional.
    std::vector<const char*> antes; // the customer's rows and the triggers that refuse
    const char* linha;              // the refused row as the text names it
    const char* fim;                // how the text ends
    bool completa;                  // the next load writes what is missing
    // A count of rows the refused load withdrew, 0 after it; empty: none.
    const char* retirados = "";
};

class FontesMSRetirada : public FontesMS, public testing::WithParamInterface<Retirada>
{
};

TEST_P(FontesMSRetirada, TheTextSaysWhatTheNextLoadDoes)
{
    const Retirada& r = GetParam();
    esvaziaTabelas();
    executa({"CREATE EXCEPTION E_RECUSA 'linha recusada'"});
    // The statements run one by one in the order of the case, so customer rows listed before a
    // trigger are stored before it becomes active.
    for (const char* sql : r.antes)
        executa({sql});
    // The cases give customer rows the keys 901 to 903, so the filter above 900 picks them out.
    // Code 076/001 under key 903, for example, reads "903076001". A customer row that was changed
    // or removed, or a loaded row that took a key above 900, would alter the result.
    const auto doCliente = [&] {
        return coluna("SELECT PK_VINGRUPO || VINGRUPO FROM VINGRUPO WHERE PK_VINGRUPO > 900 UNION "
                      "ALL SELECT PK_VINCODIGO || VINGRUPO || VINCODIGO FROM VINCODIGO WHERE "
                      "PK_VINCODIGO > 900");
    };
    const QStringList clientes = doCliente();
    carrega(2019);
    const QString erros = verificacao->Erros();
    EXPECT_TRUE(erros.startsWith(u("Erro :"))) << erros.toStdString();
    // The refused row is searched for anywhere in the text, but the outlook for the next load must
    // close it, so endsWith also rules out anything added after that sentence.
    EXPECT_TRUE(erros.contains(u("\rLinha não gravada: ") + u(r.linha))) << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(u(r.fim))) << erros.toStdString();
    // A refused row is reported through Erros() alone. The failing-probe test differs in that its
    // error ends the section and also appears as a message.
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    // Looks at the first character, so the default "" of the cases without such a count skips the
    // query.
    if (*r.retirados) {
        EXPECT_EQ(conta(u(r.retirados)), 0) << r.retirados;
    }
    // Taken after the refused load and before the next one. Where the probe still finds its
    // markers, the next load must leave exactly this state.
    const std::map<QString, QString> depois = fotografia();

    executa({"DROP TRIGGER TG_RECUSA"});
    // TG_FICA exists in some cases only, and a plain DROP would fail without it. Firebird accepts
    // no DDL directly inside a block, hence the EXECUTE STATEMENT.
    executa({"EXECUTE BLOCK AS BEGIN IF (EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE "
             "RDB$TRIGGER_NAME = 'TG_FICA')) THEN EXECUTE STATEMENT 'DROP TRIGGER TG_FICA'; END"});
    carrega(2019);
    EXPECT_TRUE(verificacao->Erros().isEmpty()) << verificacao->Erros().toStdString();
    EXPECT_EQ(doCliente(), clientes);
    // A blocked list stays incomplete for good, so the checks for completeness below would fail by
    // design. An unchanged snapshot is the whole expectation here.
    if (!r.completa) {
        EXPECT_EQ(fotografia(), depois);
        return;
    }
    // Every group and source group of the list is there, with its default code.
    for (const char* tabela : {"2019-2020.VINGRUPO", "2019-2022.FONGRUPO"}) {
        // The part after the dot names both the table and its code column, as in
        // "2019-2020.VINGRUPO" giving VINGRUPO; arg() fills both %1 in the query with it.
        const QString t = u(tabela).section(QLatin1Char('.'), 1);
        const QStringList guardados = coluna(QStringLiteral("SELECT %1 FROM %1").arg(t));
        for (const QString& codigo :
             cargateste::codigosEm(carga::listas(QStringLiteral("fontes_ms"))[u(tabela)], 2019))
            EXPECT_TRUE(guardados.contains(codigo))
                << t.toStdString() << " " << codigo.toStdString();
    }
    // Also covers the customer's groups 038 and 075, which were inserted without a default code:
    // the completed load has to supply 000 for them as well.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO G WHERE NOT EXISTS (SELECT 1 FROM VINCODIGO C "
                    "WHERE C.VINGRUPO = G.VINGRUPO AND C.VINCODIGO = '000')"),
              0);
}

// The value of completa follows from the probes. For FONGRUPO, group 1 or 2 alone counts as a
// stored list, so a group 1 that cannot be withdrawn blocks the next load. For VINGRUPO the groups
// 038, 075 and 076 are needed together, so a leftover 038 does no harm as long as another marker
// is gone.
INSTANTIATE_TEST_SUITE_P(
    FontesMS, FontesMSRetirada,
    testing::Values(
        // Group 1 cannot be withdrawn: the probe finds it, so 2 stays missing.
        Retirada{"OutroGrupoFica",
                 {"CREATE TRIGGER TG_RECUSA FOR FONGRUPO ACTIVE BEFORE INSERT OR UPDATE POSITION "
                  "10 AS BEGIN IF (NEW.FONGRUPO = '2') THEN EXCEPTION E_RECUSA; END",
                  "CREATE TRIGGER TG_FICA FOR FONGRUPO ACTIVE BEFORE DELETE POSITION 10 AS BEGIN "
                  "IF (OLD.FONGRUPO = '1') THEN EXCEPTION E_RECUSA; END"},
                 "FONGRUPO = 2",
                 "\rNão foi possível retirar de FONGRUPO o código 1, que marca a lista como "
                 "gravada.\rAs próximas cargas não gravam esta lista, porque a tabela FONGRUPO já "
                 "tem as linhas que a marcam como gravada: fica faltando a linha FONGRUPO = 2, que "
                 "pode ser incluída à mão.",
                 false},
        // Group 038 cannot be withdrawn, 075 is, and the default code the load wrote for the
        // refused 076: the probe, short of three, runs again.
        Retirada{"CodigoDe038Fica",
                 {"CREATE TRIGGER TG_RECUSA FOR VINGRUPO ACTIVE BEFORE INSERT OR UPDATE POSITION "
                  "10 AS BEGIN IF (NEW.VINGRUPO = '076') THEN EXCEPTION E_RECUSA; END",
                  "CREATE TRIGGER TG_FICA FOR VINCODIGO ACTIVE BEFORE DELETE POSITION 10 AS BEGIN "
                  "IF (OLD.VINGRUPO = '038') THEN EXCEPTION E_RECUSA; END"},
                 "VINGRUPO = 076",
                 "\rNão foi possível retirar de VINCODIGO o código 038, que marca a lista como "
                 "gravada.\rA próxima carga tenta gravar de novo as linhas que faltam; até lá a "
                 "tabela fica sem os códigos 075 e 076, que marcam a lista como gravada.",
                 true},
        // Group 038 loses its default code but keeps its group row, and the text says so.
        Retirada{"GrupoDe038Fica",
                 {"CREATE TRIGGER TG_RECUSA FOR VINGRUPO ACTIVE BEFORE INSERT OR UPDATE POSITION "
                  "10 AS BEGIN IF (NEW.VINGRUPO = '076') THEN EXCEPTION E_RECUSA; END",
                  "CREATE TRIGGER TG_FICA FOR VINGRUPO ACTIVE BEFORE DELETE POSITION 10 AS BEGIN "
                  "IF (OLD.VINGRUPO = '038') THEN EXCEPTION E_RECUSA; END"},
                 "VINGRUPO = 076",
                 "\rNão foi possível retirar de VINGRUPO o código 038, que marca a lista como "
                 "gravada; já foi retirada a sua linha de VINCODIGO.\rA próxima carga tenta gravar "
                 "de novo as linhas que faltam; até lá a tabela fica sem os códigos 075 e 076, que "
                 "marcam a lista como gravada.",
                 true},
        // The customer's groups 038 and 075 and code 076/001, which has no group row: the
        // group 076 the load added is withdrawn with its default code, the customer's code
        // stays, and the probe runs again.
        Retirada{
            "GrupoSemLinhaDoCliente",
            {"INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (901, '038', "
             "'do cliente')",
             "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (902, '075', "
             "'do cliente')",
             "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME) "
             "VALUES (903, '076', '001', 'do cliente')",
             "CREATE TRIGGER TG_RECUSA FOR VINGRUPO ACTIVE BEFORE INSERT OR UPDATE POSITION "
             "10 AS BEGIN IF (NEW.VINGRUPO = '010') THEN EXCEPTION E_RECUSA; END"},
            "VINGRUPO = 010",
            "\rA próxima carga tenta gravar de novo as linhas que faltam; até lá a tabela fica "
            "sem o código 076, que marca a lista como gravada.",
            true,
            "SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '076' AND VINCODIGO = '000'"},
        // The same with the customer's default code 076/000: only the group row goes.
        Retirada{
            "PadraoSemGrupoDoCliente",
            {"INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (901, '038', "
             "'do cliente')",
             "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (902, '075', "
             "'do cliente')",
             "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME) "
             "VALUES (903, '076', '000', 'do cliente')",
             "CREATE TRIGGER TG_RECUSA FOR VINGRUPO ACTIVE BEFORE INSERT OR UPDATE POSITION "
             "10 AS BEGIN IF (NEW.VINGRUPO = '010') THEN EXCEPTION E_RECUSA; END"},
            "VINGRUPO = 010",
            "\rA próxima carga tenta gravar de novo as linhas que faltam; até lá a tabela fica "
            "sem o código 076, que marca a lista como gravada.",
            true}),
    cargateste::NomeDoCaso{});

// The customer removed the codes 65 and 75 of the 2020 part, so the part runs again, and 75 is
// refused: its code 68, kept back, is in the table already, so the probe finds its three rows and
// the next load leaves the part alone, as the text says.
TEST_F(FontesMS, ATextAboutTheNextLoadAsksTheProbeWhenTheMarkerIsThere)
{
    esvaziaTabelas();
    carrega(2020);
    // Removing 65 leaves two of the three markers, which makes the part run again; removing 75
    // forces an insert that the trigger can refuse.
    executa({"DELETE FROM FONCODIGO WHERE FONCODIGO IN ('65', '75')",
             "CREATE EXCEPTION E_RECUSA 'linha recusada'",
             "CREATE TRIGGER TG_RECUSA FOR FONCODIGO ACTIVE BEFORE INSERT OR UPDATE POSITION 10 "
             "AS BEGIN IF (NEW.FONCODIGO = '75') THEN EXCEPTION E_RECUSA; END"});
    carrega(2020);
    const QString erros = verificacao->Erros();
    EXPECT_TRUE(erros.contains(u("\rLinha não gravada: FONCODIGO = 75"))) << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(u("\rAs próximas cargas não gravam esta lista, porque a tabela "
                                 "FONCODIGO já tem as linhas que a marcam como gravada: fica "
                                 "faltando a linha FONCODIGO = 75, que pode ser incluída à mão.")))
        << erros.toStdString();
    // 07 and 68 come from the first load and 65 was just written back. The probe therefore counts
    // three although 75 is missing, which is what the text about the next loads has to take into
    // account.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')"), 3);

    executa({"DROP TRIGGER TG_RECUSA"});
    // The refusal is gone by now, so an unchanged snapshot shows that the probe, and not the
    // trigger, keeps 75 out.
    const std::map<QString, QString> antes = fotografia();
    carrega(2020);
    EXPECT_TRUE(verificacao->Erros().isEmpty()) << verificacao->Erros().toStdString();
    EXPECT_EQ(fotografia(), antes);
}

TEST_F(FontesMS, AFailingProbeEndsTheSectionWithItsMessage)
{
    esvaziaTabelas();
    // The group probe compares the codes with numbers.
    executa({"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, 'AB', 'G')"});
    carrega(2019);
    // ASSERT, not EXPECT: front() on an empty list is undefined, so the test must stop here when
    // no message arrived.
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(kMensagemMS)) << mensagens().front().toStdString();
    EXPECT_EQ(verificacao->Erros(), mensagens().front());
    // Just the seeded group remains. The codes and application groups that a 2019 load would write
    // after it are missing, so the failure ends the whole section and not merely the group list.
    EXPECT_EQ(tabelas(), (Tabelas{0, 1, 0, 0, 0, 0}));
}

// The lists of the data file.
class FontesMSDados : public testing::Test
{
protected:
    const carga::Listas& l = carga::listas(QStringLiteral("fontes_ms"));

    // Returns the codes in list order. Year 0 switches the year filter off and includes rows that
    // no longer apply.
    static QStringList codigos(const carga::Lista& lista, int ano = 0)
    {
        QStringList todos;
        for (const carga::Linha& linha : lista)
            if (ano == 0 || linha.vale(ano))
                todos << linha.campo(0);
        return todos;
    }
    // Finds the first row with the code, whatever its years. Null means that the code is absent,
    // which some tests expect; a result points into the list and is valid as long as the list is.
    static const carga::Linha* linha(const carga::Lista& lista, const QString& codigo)
    {
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [&](const carga::Linha& x) { return x.campo(0) == codigo; });
        return it == lista.end() ? nullptr : &*it;
    }
};

TEST_F(FontesMSDados, ListSizes)
{
    const std::pair<const char*, size_t> tamanhos[] = {
        {"2023+.FONINDUSO", 2},    {"2023+.FONGRUPO", 93},    {"2023+.FONCODIGO", 45},
        {"2019-2022.FONGRUPO", 2}, {"2022.FONCODIGO", 5},     {"2019-2022.FONCODIGO", 56},
        {"2020.FONCODIGO", 6},     {"2021.FONCODIGO", 6},     {"2019-2020.VINGRUPO", 46},
        {"2020.VINGRUPO", 23},     {"2021-2022.VINGRUPO", 65}};
    for (const auto& [nome, tamanho] : tamanhos)
        EXPECT_EQ(l[QLatin1String(nome)].size(), tamanho) << nome;
    // Catches a list that exists in the data file but has no entry in the table above.
    EXPECT_EQ(l.nomes().size(), std::size(tamanhos));
}

TEST_F(FontesMSDados, RowsOfSingleExercisesFrom2023)
{
    // Codes valid in one year and not in another. The order of the years sets the question: (2024,
    // 2023) yields the rows that came in, (2023, 2024) the ones that ended, such as 7350. This
    // explains the 17 codes of 2023 against the 16 of 2024.
    const auto soDe = [&](const char* nome, int ano, int anterior) {
        QStringList novos = codigos(l[QLatin1String(nome)], ano);
        for (const QString& c : codigos(l[QLatin1String(nome)], anterior))
            novos.removeAll(c);
        return novos.join(' ');
    };
    EXPECT_EQ(soDe("2023+.FONGRUPO", 2024, 2023), "720 721");
    EXPECT_EQ(soDe("2023+.FONGRUPO", 2025, 2024), "503 545 747 748 804");
    EXPECT_EQ(soDe("2023+.FONCODIGO", 2023, 2024), "7350");
    EXPECT_EQ(codigos(l["2023+.FONCODIGO"], 2025).size(), 44u);
    EXPECT_EQ(codigos(l["2023+.FONCODIGO"], 2024).size(), 16u);
    EXPECT_FALSE(codigos(l["2023+.FONCODIGO"], 2024).contains("3130"));
    EXPECT_TRUE(codigos(l["2023+.FONCODIGO"], 2025).contains("3130"));
    for (const char* grupo : {"605", "720", "747"})
        EXPECT_NE(linha(l["2023+.FONGRUPO"], grupo), nullptr) << grupo;
    // The name contains the control character U+0002 and is expected with it, so replacing it in
    // the data file would fail here. It is built with QChar to stay visible in the source.
    EXPECT_EQ(linha(l["2023+.FONCODIGO"], "7350")->campo(2),
              QStringLiteral("Transferência da União referente à Cessão Onerosa – Pré") +
                  QChar(0x0002) + QStringLiteral("Sal – Lei nº 13.885/2019"));
}

TEST_F(FontesMSDados, KindsAndBindingFlags)
{
    for (const carga::Linha& g : l["2023+.FONGRUPO"])
        EXPECT_EQ(g.campo(1), "");
    for (const carga::Linha& g : l["2019-2022.FONGRUPO"])
        EXPECT_EQ(g.campo(1), "");
    // Field 1 is the kind and field 3 the binding flag; joined they must read "PS", the value the
    // 2025 test reads back from TIPO and VINCULADO.
    for (const carga::Linha& c : l["2023+.FONCODIGO"])
        EXPECT_EQ(c.campo(1) + c.campo(3), "PS") << c.campo(0).toStdString();
    for (const char* nome :
         {"2022.FONCODIGO", "2019-2022.FONCODIGO", "2020.FONCODIGO", "2021.FONCODIGO"})
        for (const carga::Linha& c : l[QLatin1String(nome)]) {
            EXPECT_EQ(c.campo(1), "P") << nome;
            // Codes 18, 19, 59 and 62 carry S in whichever of these lists they occur; other codes
            // must have an empty flag and not an N.
            const bool vinculado = QStringList{"18", "19", "59", "62"}.contains(c.campo(0));
            EXPECT_EQ(c.campo(3), vinculado ? "S" : "") << nome << c.campo(0).toStdString();
        }
}

TEST_F(FontesMSDados, GroupsFrom2021KeepTheNamesOfTheEarlierList)
{
    const carga::Lista& antes = l["2019-2020.VINGRUPO"];
    const carga::Lista& depois = l["2021-2022.VINGRUPO"];
    for (const carga::Linha& g : depois) {
        const carga::Linha* anterior = linha(antes, g.campo(0));
        // Groups new in 2021 have no earlier row to compare with, and 036 and 037 are exempt. For
        // 036 a changed name is required further down.
        if (anterior && g.campo(0) != "036" && g.campo(0) != "037") {
            EXPECT_EQ(g.campo(1), anterior->campo(1)) << g.campo(0).toStdString();
        }
    }
    for (const char* fora : {"008", "012", "017", "020", "057"})
        EXPECT_EQ(linha(depois, fora), nullptr) << fora;
    EXPECT_NE(linha(depois, "036")->campo(1), linha(antes, "036")->campo(1));
    for (const carga::Linha& g : l["2020.VINGRUPO"])
        EXPECT_FALSE(g.campo(1).isEmpty()) << g.campo(0).toStdString();
}

// The probes recognise a stored list by these codes and names. Changing one in the data file would
// let the probe miss the rows its own load wrote, and the list would be written at each load. The
// names are compared in upper case where toUpper is applied, so there a change of case alone does
// not matter.
TEST_F(FontesMSDados, SentinelsCarryTheTextsTheProbesLookFor)
{
    EXPECT_TRUE(linha(l["2022.FONCODIGO"], "59")->campo(2).toUpper().contains("AGS"));
    EXPECT_EQ(linha(l["2019-2022.FONCODIGO"], "54")->campo(2).toUpper(),
              QStringLiteral("TRANSFERÊNCIAS FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS "
                             "GOVERNOS MUNICIPAIS"));
    for (const char* c : {"07", "65", "68"})
        EXPECT_NE(linha(l["2020.FONCODIGO"], c), nullptr) << c;
    EXPECT_EQ(linha(l["2021.FONCODIGO"], "18")->campo(2),
              QStringLiteral("Transferências do FUNDEB - Impostos 70%"));
    for (const char* g : {"038", "075", "076"})
        EXPECT_NE(linha(l["2019-2020.VINGRUPO"], g), nullptr) << g;
    EXPECT_EQ(linha(l["2021-2022.VINGRUPO"], "036")->campo(1),
              QStringLiteral("Remuneração de Depósit Banc - FUNDEB 70%"));
}

} // namespace
