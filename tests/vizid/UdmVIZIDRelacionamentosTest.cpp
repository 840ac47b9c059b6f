/*
 * Exercises the check that runs over the revenue and expense accounts and stops at the first one
 * unrelated, wrongly related or lacking its code table. A table of cases edits the sample
 * databases and files before start-up, calls the check once and compares the single message shown.
 * Further tests hold the check against the relation screen, look at the table it leaves loaded,
 * and separate problems told in a dialog from errors thrown to the caller. Installing and editing
 * come before start(), and the two table names must be set on the module before it checks.
 */
#include "VizidFixture.h"

#include "platform/dataset/DatabaseError.h"
#include "support/QtPrinters.h"
#include "vizid/RelacionamentoContas.h"
#include "vizid/UdmVIZID.h"

#include <map>
#include <vector>

namespace {

// These four texts carry the year asked for, so they serve only the cases run for 2025; cases for
// other years spell out their own. They hold accented letters and are read as UTF-8.
const char* const kReceitaSemRelacao2025 = "Existe(m) Conta(s) de Receita sem relacionamento em "
                                           "2025! Acesse o Menu Relacionamento das Tabelas!";
const char* const kReceitaInvalida2025 = "Existe(m) Conta(s) de Receita com relacionamento "
                                         "inválido em 2025! Acesse o Menu Relacionamento das "
                                         "Tabelas!";
const char* const kDespesaSemRelacao2025 = "Existe(m) Conta(s) de Despesa sem relacionamento em "
                                           "2025! Acesse o Menu Relacionamento das Tabelas!";
const char* const kDespesaInvalida2025 = "Existe(m) Conta(s) de Despesa com relacionamento "
                                         "inválido em 2025! Acesse o Menu Relacionamento das "
                                         "Tabelas!";
// Only the fixed part of the message. The path of the table looked for follows on a line of its
// own.
const char* const kTabdef = "Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                            "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não Encontrado";

// Used both as the names set on the module and as the files a case takes away, so the two cannot
// drift apart.
const char* const kReceitaXml = "VIZID_RECEITA_2024.XML";
const char* const kDespesaXml = "VIZID_DESPESA_2023.XML";

// One scenario: changes to either database, tables to remove, the year asked for and the message
// expected. With the lists empty, the sample data stands as installed.
struct RelacaoCase
{
    const char* name;
    std::vector<const char*> exercise; // statements on the exercise's database (2025)
    std::vector<const char*> next;     // statements on the next exercise's database (2026)
    // Its first entry is the one expected in the message, so a case with kTabdef needs at least
    // one file here, and the file the check meets first must lead.
    std::vector<const char*> missing;  // code tables taken away
    // Picks the database: the exercise's own for 2025 or an empty year, the next exercise's for
    // another year.
    const char* ano;
    // Compared with kTabdef by address and not by text, so a missing-table case must use that very
    // constant to have the path added.
    const char* message; // none: every relation is sound
};

// Shows a failing case by its name; GoogleTest would otherwise dump the bytes of its vectors and
// pointers.
void PrintTo(const RelacaoCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the database fixture to the case parameter through the interface class, since VizidTest is
// already a test fixture.
class Relacionamentos : public VizidTest, public testing::WithParamInterface<RelacaoCase>
{
};

// One message at most is accepted, so a case with several faults also fixes the order in which
// they are looked for.
TEST_P(Relacionamentos, ReportTheFirstProblemFound)
{
    const RelacaoCase& c = GetParam();
    // Brings in sound databases and tables; the case then breaks only what it lists.
    installWithCodeTables();
    // Statements run one by one, in the order given, on the database file and ahead of start().
    for (const char* sql : c.exercise)
        vizidtest::execute(exercisePath(), {sql});
    for (const char* sql : c.next)
        vizidtest::execute(nextExercisePath(), {sql});
    // The removal is asserted: a misspelt name would otherwise leave the table in place and test
    // something else.
    for (const char* file : c.missing)
        ASSERT_TRUE(QFile::remove(codeTableFolder() + QString::fromLatin1(file)));
    start();

    // A module private to the test, with its table names set by hand; left unset they would count
    // as missing tables.
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    const bool problema = modulo.VERIFICA_RELACIONAMENTOS(QString::fromLatin1(c.ano));

    // The result must agree with the dialog: true exactly when a message is expected.
    EXPECT_EQ(problema, c.message != nullptr);
    // A sound case must also be silent, and it ends here because there is no message to compare.
    if (!c.message) {
        EXPECT_TRUE(dialogs->messages.empty());
        return;
    }
    // Two messages would mean that the check went on after its first finding.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // A missing table is named on the message's last line.
    const QString esperada = c.message == kTabdef
                                 ? QString::fromUtf8(kTabdef) + QLatin1Char('\r') +
                                       codeTableFolder() + QString::fromLatin1(c.missing.at(0))
                                 : QString::fromUtf8(c.message);
    EXPECT_EQ(dialogs->messages[0].text, esperada);
    // A finding is shown as plain information with a single Ok button, not as an error or a
    // question.
    EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs->messages[0].buttons, ui::Ok);
}

// The mixed cases fix the order: unrelated revenue, revenue table, invalid revenue, unrelated
// expense, expense table, invalid expense. UnrelatedRevenueLoadsNoCodeTable removes both tables
// and still expects the account message, so tables are opened only after the search for unrelated
// accounts. RevenueCodeIsMatchedWhole uses 1112500, the first seven digits of the known 11125001,
// to show that a prefix is not enough. Null, empty and blank codes all count as unrelated.
INSTANTIATE_TEST_SUITE_P(
    Cases, Relacionamentos,
    testing::Values(
        RelacaoCase{"AllRelatedAndValid", {}, {}, {}, "2025", nullptr},
        RelacaoCase{"UnrelatedRevenueLoadsNoCodeTable",
                    {"update RECDIS set CONTA_VIZID_2016 = null where FICHA = 1"},
                    {},
                    {kReceitaXml, kDespesaXml},
                    "2025",
                    kReceitaSemRelacao2025},
        RelacaoCase{"EmptyRevenueCodeIsUnrelated",
                    {"update RECDIS set CONTA_VIZID_2016 = '' where FICHA = 8"},
                    {},
                    {},
                    "2025",
                    kReceitaSemRelacao2025},
        RelacaoCase{"BlankRevenueCodeIsUnrelated",
                    {"update RECDIS set CONTA_VIZID_2016 = '   ' where FICHA = 8"},
                    {},
                    {},
                    "2025",
                    kReceitaSemRelacao2025},
        RelacaoCase{"RevenueWithoutExtraFlagIsBudgetary",
                    {"update RECDIS set EXTRA = null, CONTA_VIZID_2016 = null where FICHA = 1"},
                    {},
                    {},
                    "2025",
                    kReceitaSemRelacao2025},
        RelacaoCase{"RevenueOutsideTheRevenueTableIsNotExamined",
                    {"update RECDIS set CODRE = '1999.99.0.1.00', CONTA_VIZID_2016 = null"
                     " where FICHA = 1"},
                    {},
                    {},
                    "2025",
                    nullptr},
        RelacaoCase{"DeductionRevenueIsNotExamined",
                    {"update RECDIS set CONTA_VIZID_2016 = '99999999' where FICHA = 6"},
                    {},
                    {},
                    "2025",
                    nullptr},
        RelacaoCase{"ExtraBudgetRevenueIsNotExamined",
                    {"update RECDIS set CONTA_VIZID_2016 = '99999999' where FICHA = 9001"},
                    {},
                    {},
                    "2025",
                    nullptr},
        RelacaoCase{"RevenueCodeNotInTheTable",
                    {"update RECDIS set CONTA_VIZID_2016 = '11125099' where FICHA = 1"},
                    {},
                    {},
                    "2025",
                    kReceitaInvalida2025},
        RelacaoCase{"RevenueCodeIsMatchedWhole",
                    {"update RECDIS set CONTA_VIZID_2016 = '1112500' where FICHA = 1"},
                    {},
                    {},
                    "2025",
                    kReceitaInvalida2025},
        RelacaoCase{"InvalidRevenueStopsBeforeTheExpenseChecks",
                    {"update RECDIS set CONTA_VIZID_2016 = '11125099' where FICHA = 1",
                     "update TABCATEC set CONTA_VIZID_2016 = null where CATEC = '3.1.90.11.00'"},
                    {},
                    {kDespesaXml},
                    "2025",
                    kReceitaInvalida2025},
        RelacaoCase{"MissingRevenueTable", {}, {}, {kReceitaXml}, "2025", kTabdef},
        RelacaoCase{
            "MissingExpenseTableAfterTheRevenueChecks", {}, {}, {kDespesaXml}, "2025", kTabdef},
        RelacaoCase{"UnrelatedExpenseCategory",
                    {"update TABCATEC set CONTA_VIZID_2016 = null where CATEC = '3.1.90.11.00'"},
                    {},
                    {kDespesaXml},
                    "2025",
                    kDespesaSemRelacao2025},
        RelacaoCase{"CategoryOfAHealthCommitmentIsExamined",
                    {"update TABCATEC set CONTA_VIZID_2016 = null where CATEC = '3.3.90.30.01'"},
                    {},
                    {},
                    "2025",
                    kDespesaSemRelacao2025},
        RelacaoCase{"CategoryOfAnotherFunctionIsNotExamined",
                    {"update TABCATEC set CONTA_VIZID_2016 = '3390369999'"
                     " where CATEC = '3.3.90.36.00'"},
                    {},
                    {},
                    "2025",
                    nullptr},
        RelacaoCase{"CategoryOfAnExtraBudgetRecordIsNotExamined",
                    {"update DESDIS set CATEC = '3.3.90.36.00', ELEMENTO = '36', FUNCAO = '10'"
                     " where FICHA = 9002"},
                    {},
                    {},
                    "2025",
                    nullptr},
        RelacaoCase{"ExpenseCodeNotInTheTable",
                    {"update TABCATEC set CONTA_VIZID_2016 = '4490529999'"
                     " where CATEC = '4.4.90.52.00'"},
                    {},
                    {},
                    "2025",
                    kDespesaInvalida2025},
        // Which database: the exercise's for its own year or none, else the next exercise's.
        RelacaoCase{"EmptyYearReadsTheExercise",
                    {"update RECDIS set CONTA_VIZID_2016 = null where FICHA = 1"},
                    {},
                    {},
                    "",
                    "Existe(m) Conta(s) de Receita sem relacionamento em ! Acesse o Menu "
                    "Relacionamento das Tabelas!"},
        RelacaoCase{"ExerciseYearIgnoresTheNextDatabase",
                    {},
                    {"update RECDIS set CONTA_VIZID_2016 = null where FICHA = 5"},
                    {},
                    "2025",
                    nullptr},
        RelacaoCase{"NextYearIgnoresTheExercise",
                    {"update RECDIS set CONTA_VIZID_2016 = null where FICHA = 1"},
                    {},
                    {},
                    "2026",
                    nullptr},
        RelacaoCase{"NextYearReadsTheNextDatabase",
                    {},
                    {"update RECDIS set CONTA_VIZID_2016 = null where FICHA = 5"},
                    {},
                    "2026",
                    "Existe(m) Conta(s) de Receita sem relacionamento em 2026! Acesse o Menu "
                    "Relacionamento das Tabelas!"},
        RelacaoCase{"NextYearExpenseCheck",
                    {},
                    {"update TABCATEC set CONTA_VIZID_2016 = '3390300001'"
                     " where CATEC = '3.3.90.30.00'"},
                    {},
                    "2026",
                    "Existe(m) Conta(s) de Despesa com relacionamento inválido em 2026! Acesse o "
                    "Menu Relacionamento das Tabelas!"},
        RelacaoCase{"AnyOtherYearReadsTheNextDatabase",
                    {},
                    {"update RECDIS set CONTA_VIZID_2016 = null where FICHA = 5"},
                    {},
                    "2030",
                    "Existe(m) Conta(s) de Receita sem relacionamento em 2030! Acesse o Menu "
                    "Relacionamento das Tabelas!"}),
    [](const testing::TestParamInfo<RelacaoCase>& info) { return std::string(info.param.name); });

// Categories on each side of every condition of the health-expense selection, besides those of
// the sample (one used by a health record, one only by a commitment of one, one by an education
// record, one by nothing): a record without its EXTRA flag, an extra-budget record, a
// commitment of an extra-budget record, a commitment of an education record, a record whose
// parts differ from the category's in the last one.
const char* const kCategoriasDeFronteira[] = {
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '3.3.90.31.00', 'Sem flag', '3', '3', '90', '31',"
    " '00', 'A', 'S', 'N')",
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '3.3.90.32.00', 'Extra', '3', '3', '90', '32',"
    " '00', 'A', 'S', 'N')",
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '3.3.90.34.00', 'Empenho extra', '3', '3', '90',"
    " '34', '00', 'A', 'S', 'N')",
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '3.3.90.35.00', 'Empenho da educação', '3', '3',"
    " '90', '35', '00', 'A', 'S', 'N')",
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '3.3.90.37.00', 'Outro desdobro', '3', '3', '90',"
    " '37', '00', 'A', 'S', 'N')",
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, CODLO, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 7101, 2,"
    " NULL, '10', '301', '3.3.90.31.00', '3', '3', '90', '31', '00', '02.02.01', 1.00, '1.500',"
    " 0)",
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, CODLO, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 7102, 2,"
    " 'S', '10', '301', '3.3.90.32.00', '3', '3', '90', '32', '00', '02.02.01', 1.00, '1.500',"
    " 0)",
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, CODLO, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 7103, 2,"
    " 'N', '10', '301', '3.3.90.37.01', '3', '3', '90', '37', '01', '02.02.01', 1.00, '1.500',"
    " 0)",
    "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, VADEM, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, FONTE_STN, COMPFR_STN) VALUES (7104, 1, 9001, 7104, 'OR',"
    " '02.01.2025', 1.00, '3.3.90.34.00', '3', '3', '90', '34', '00', '1.500', 0)",
    "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, VADEM, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, FONTE_STN, COMPFR_STN) VALUES (7105, 1, 201, 7105, 'OR',"
    " '02.01.2025', 1.00, '3.3.90.35.00', '3', '3', '90', '35', '00', '1.500', 0)",
    // Every category related to a code of the table, so that only the one left out tells.
    "UPDATE TABCATEC SET CONTA_VIZID_2016 = '3390300000' WHERE CONTA_VIZID_2016 IS NULL",
};

// The relation screen lists the very categories that the relation check examines: left
// unrelated, a category is reported by the check exactly when the screen lists it.
TEST_F(VizidTest, TheRelationScreenListsTheCategoriesTheCheckExamines)
{
    installWithCodeTables();
    // The order matters: the closing UPDATE must follow the inserts so that the new categories get
    // a code as well.
    for (const char* sql : kCategoriasDeFronteira)
        vizidtest::execute(exercisePath(), {sql});
    start();

    // The screen side comes first, while all categories are related; its list is the reference for
    // the loop below.
    RelacionamentoContas tela(ModoRelacionamento::Despesa);
    tela.abre(ExercicioRelacionamento::Atual);
    TClientDataSet& listadas = tela.dados(ExercicioRelacionamento::Atual);
    QStringList naTela;
    for (listadas.first(); !listadas.eof(); listadas.next())
        naTela << listadas.value(QStringLiteral("CATEC")).toString();
    // Of the added categories only 3.3.90.31.00 appears: a record without its EXTRA flag counts as
    // budgetary. 3.3.90.32.00 belongs to an extra-budget record, 34 and 35 come only from
    // commitments of an extra-budget and an education record, and the record for 37 has DESDOBRO
    // 01 where the category has 00.
    EXPECT_EQ(naTela, (QStringList{"3.1.90.11.00", "3.3.90.30.00", "3.3.90.30.01", "3.3.90.31.00",
                                   "3.3.90.39.00", "3.3.95.30.00", "4.4.90.52.00"}));

    // A connection of the test's own, used to change relations between one call of the check and
    // the next.
    fb::Connection banco(testsupport::embedded(exercisePath()));
    banco.open();
    // Keeps each category's code for putting back later. The map is sorted by CATEC, which also
    // sets the order in which the loop tries them.
    std::map<QString, QString> codigos;
    {
        // The inner block ends the SELECT before the updates begin on the same connection.
        fb::Statement todas(banco, QStringLiteral("SELECT CATEC, CONTA_VIZID_2016 FROM TABCATEC"
                                                  " ORDER BY CATEC"));
        while (todas.fetch())
            codigos[todas.value(0).toString()] = todas.value(1).toString();
    }
    // Five of the 13 were added above and eight come from the sample. The count guards the loop
    // against trying fewer categories than intended.
    ASSERT_EQ(codigos.size(), 13u);
    // Sets or clears one category's relation; an empty QVariant clears it.
    const auto relaciona = [&](const QString& catec, const QVariant& codigo) {
        // The temporary statement lives until the end of the chained call, so nothing stays open
        // on the connection between updates.
        fb::Statement(banco, QStringLiteral("UPDATE TABCATEC SET CONTA_VIZID_2016 = :CODIGO"
                                            " WHERE CATEC = :CATEC"))
            .bind(QStringLiteral("CODIGO"), codigo)
            .bind(QStringLiteral("CATEC"), catec)
            .execute();
    };
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    // With all related the check must pass; otherwise a report in the loop could not be put down
    // to the category just cleared.
    ASSERT_FALSE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    QStringList examinadas;
    for (const auto& [catec, codigo] : codigos) {
        relaciona(catec, QVariant());
        // The recorder keeps the messages of earlier rounds, so only the growth in this round is
        // looked at.
        const size_t antes = dialogs->messages.size();
        if (modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025"))) {
            EXPECT_EQ(dialogs->messages.size(), antes + 1) << catec.toStdString();
            // The text is checked too, because a true result for another reason, such as an
            // invalid code, would not show that this category was examined.
            EXPECT_EQ(dialogs->messages.back().text, QString::fromUtf8(kDespesaSemRelacao2025))
                << catec.toStdString();
            examinadas << catec;
        }
        // Put back before the next round; a category left cleared would make the later checks
        // report it in place of their own.
        relaciona(catec, codigo);
    }
    // Order counts in this comparison: both lists run by ascending CATEC, one from the screen and
    // one from the map.
    EXPECT_EQ(examinadas, naTela);
}

// After success cdsXML stays open on the last table loaded, the expense one, ready for lookups by
// code.
TEST_F(VizidTest, ThePassedCheckKeepsTheExpenseTable)
{
    installWithCodeTables();
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    ASSERT_FALSE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    // Asserted first, since the count and the searches below need an open dataset.
    ASSERT_TRUE(modulo.cdsXML.active());
    EXPECT_EQ(modulo.cdsXML.recordCount(), 9);
    // The index on CODIGO alone is what lets findKey below take a single value.
    EXPECT_EQ(modulo.cdsXML.indexFieldNames(), QStringLiteral("CODIGO"));
    EXPECT_TRUE(modulo.cdsXML.findKey({QStringLiteral("7000000000")}));
    // A revenue code must not be found: the dataset holds the expense rows alone, not both tables
    // together.
    EXPECT_FALSE(modulo.cdsXML.findKey({QStringLiteral("11125001")}));
}

TEST_F(VizidTest, CodeTableNamesMatchWithoutRegardToCase)
{
    installWithCodeTables();
    // Only the file on disk changes its case; the module still asks for the upper-case name.
    ASSERT_TRUE(QFile::rename(codeTableFolder() + QString::fromLatin1(kReceitaXml),
                              codeTableFolder() + QStringLiteral("vizid_receita_2024.xml")));
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    EXPECT_FALSE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    // No message at all, so the renamed file was found and its codes were accepted too.
    EXPECT_TRUE(dialogs->messages.empty());
}

// Leaves both names unset on purpose. The check stops at the revenue table, hence one message and
// not two.
TEST_F(VizidTest, UnsetFileNamesCountAsMissingTables)
{
    installWithCodeTables();
    start();
    TdmVIZID modulo;
    EXPECT_TRUE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // With no file name to add, the last line is the folder alone; QDir takes away the trailing
    // separator that codeTableFolder() ends with.
    EXPECT_EQ(dialogs->messages[0].text,
              QString::fromUtf8(kTabdef) + QLatin1Char('\r') + QDir(codeTableFolder()).path());
}

// A table that is there but cannot be taken is not treated like a missing one: the error is thrown
// and no dialog appears.
TEST_F(VizidTest, AnUnreadableCodeTableReachesTheCaller)
{
    installWithCodeTables();
    QFile tabela(codeTableFolder() + QString::fromLatin1(kReceitaXml));
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed XML with no rows, so the refusal can come only from the declared fields, here
    // the width of CODIGO.
    tabela.write(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA>)"
                 R"(<FIELDS><FIELD attrname="CODIGO" fieldtype="string" WIDTH="20"/>)"
                 R"(<FIELD attrname="DESCRICAO" fieldtype="string" WIDTH="255"/>)"
                 R"(<FIELD attrname="LINHA" fieldtype="string" WIDTH="5"/>)"
                 R"(<FIELD attrname="LINHA_NUMERO" fieldtype="i4"/>)"
                 R"(<FIELD attrname="TAG" fieldtype="string" WIDTH="3"/></FIELDS><PARAMS/>)"
                 R"(</METADATA><ROWDATA/></DATAPACKET>)");
    // Closing writes the buffered text out before the module opens the file.
    tabela.close();
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    // Caught by hand instead of with EXPECT_THROW because the message is inspected too. FAIL
    // returns from the test and is not itself an exception.
    try {
        modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025"));
        FAIL() << "a field of another width must refuse the file";
    } catch (const ds::DatabaseError& e) {
        // The message must name both the file and the field, so that the wrong table can be
        // traced.
        EXPECT_TRUE(e.message().contains(QLatin1String(kReceitaXml))) << e.message();
        EXPECT_TRUE(e.message().contains(QLatin1String("CODIGO"))) << e.message();
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

// The year 2026 sends the check to a database that was not installed; the connection error passes
// through to the caller.
TEST_F(VizidTest, AMissingNextDatabaseReachesTheCaller)
{
    // The second flag, turned off, leaves out the next exercise's database; the code tables are
    // still installed.
    installWithCodeTables({true, false, true});
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    EXPECT_THROW(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2026")), fb::Error);
    // No dialog is shown on the way, so telling the user is left to the caller.
    EXPECT_TRUE(dialogs->messages.empty());
}

} // namespace
