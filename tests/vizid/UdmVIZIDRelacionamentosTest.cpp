#include "VizidFixture.h"

#include "platform/dataset/DatabaseError.h"
#include "support/QtPrinters.h"
#include "vizid/UdmVIZID.h"

#include <vector>

namespace {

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
const char* const kTabdef = "Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                            "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não Encontrado";

const char* const kReceitaXml = "VIZID_RECEITA_2024.XML";
const char* const kDespesaXml = "VIZID_DESPESA_2023.XML";

struct RelacaoCase
{
    const char* name;
    std::vector<const char*> exercise; // statements on the exercise's database (2025)
    std::vector<const char*> next;     // statements on the next exercise's database (2026)
    std::vector<const char*> missing;  // code tables taken away
    const char* ano;
    const char* message; // none: every relation is sound
};

void PrintTo(const RelacaoCase& c, std::ostream* os)
{
    *os << c.name;
}

class Relacionamentos : public VizidTest, public testing::WithParamInterface<RelacaoCase>
{
};

TEST_P(Relacionamentos, ReportTheFirstProblemFound)
{
    const RelacaoCase& c = GetParam();
    installWithCodeTables();
    for (const char* sql : c.exercise)
        vizidtest::execute(exercisePath(), {sql});
    for (const char* sql : c.next)
        vizidtest::execute(nextExercisePath(), {sql});
    for (const char* file : c.missing)
        ASSERT_TRUE(QFile::remove(codeTableFolder() + QString::fromLatin1(file)));
    start();

    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    const bool problema = modulo.VERIFICA_RELACIONAMENTOS(QString::fromLatin1(c.ano));

    EXPECT_EQ(problema, c.message != nullptr);
    if (!c.message) {
        EXPECT_TRUE(dialogs->messages.empty());
        return;
    }
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // A missing table is named on the message's last line.
    const QString esperada = c.message == kTabdef
                                 ? QString::fromUtf8(kTabdef) + QLatin1Char('\r') +
                                       codeTableFolder() + QString::fromLatin1(c.missing.at(0))
                                 : QString::fromUtf8(c.message);
    EXPECT_EQ(dialogs->messages[0].text, esperada);
    EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs->messages[0].buttons, ui::Ok);
}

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

TEST_F(VizidTest, ThePassedCheckKeepsTheExpenseTable)
{
    installWithCodeTables();
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    ASSERT_FALSE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    ASSERT_TRUE(modulo.cdsXML.active());
    EXPECT_EQ(modulo.cdsXML.recordCount(), 9);
    EXPECT_EQ(modulo.cdsXML.indexFieldNames(), QStringLiteral("CODIGO"));
    EXPECT_TRUE(modulo.cdsXML.findKey({QStringLiteral("7000000000")}));
    EXPECT_FALSE(modulo.cdsXML.findKey({QStringLiteral("11125001")}));
}

TEST_F(VizidTest, CodeTableNamesMatchWithoutRegardToCase)
{
    installWithCodeTables();
    ASSERT_TRUE(QFile::rename(codeTableFolder() + QString::fromLatin1(kReceitaXml),
                              codeTableFolder() + QStringLiteral("vizid_receita_2024.xml")));
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    EXPECT_FALSE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(VizidTest, UnsetFileNamesCountAsMissingTables)
{
    installWithCodeTables();
    start();
    TdmVIZID modulo;
    EXPECT_TRUE(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QString::fromUtf8(kTabdef) + QLatin1Char('\r') + QDir(codeTableFolder()).path());
}

TEST_F(VizidTest, AnUnreadableCodeTableReachesTheCaller)
{
    installWithCodeTables();
    QFile tabela(codeTableFolder() + QString::fromLatin1(kReceitaXml));
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tabela.write(R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA>)"
                 R"(<FIELDS><FIELD attrname="CODIGO" fieldtype="string" WIDTH="20"/>)"
                 R"(<FIELD attrname="DESCRICAO" fieldtype="string" WIDTH="255"/>)"
                 R"(<FIELD attrname="LINHA" fieldtype="string" WIDTH="5"/>)"
                 R"(<FIELD attrname="LINHA_NUMERO" fieldtype="i4"/>)"
                 R"(<FIELD attrname="TAG" fieldtype="string" WIDTH="3"/></FIELDS><PARAMS/>)"
                 R"(</METADATA><ROWDATA/></DATAPACKET>)");
    tabela.close();
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    try {
        modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2025"));
        FAIL() << "a field of another width must refuse the file";
    } catch (const ds::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(kReceitaXml))) << e.message();
        EXPECT_TRUE(e.message().contains(QLatin1String("CODIGO"))) << e.message();
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(VizidTest, AMissingNextDatabaseReachesTheCaller)
{
    installWithCodeTables({true, false, true});
    start();
    TdmVIZID modulo;
    modulo.ARQUIVO_SIOPE_RECEITA = QString::fromLatin1(kReceitaXml);
    modulo.ARQUIVO_SIOPE_DESPESA = QString::fromLatin1(kDespesaXml);
    EXPECT_THROW(modulo.VERIFICA_RELACIONAMENTOS(QStringLiteral("2026")), fb::Error);
    EXPECT_TRUE(dialogs->messages.empty());
}

} // namespace
