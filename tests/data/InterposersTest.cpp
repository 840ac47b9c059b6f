/*
 * Runs the interposed query and client dataset against a real Firebird database, once for each row
 * of the switch table at the end. The developer switches decide whether key columns stay required
 * and whether empty required fields are reported. A row travels from append, which gives it a
 * negative temporary key, through post to applyUpdates, where a trigger assigns the final key. The
 * switches, the entity number source and the message sink are shared by the whole program, so the
 * fixture resets them after each test.
 */
#include "data/DesignSwitches.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Provider.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

// Surrogate keys and the entity column are assigned by the database; "pk_local" is a key
// column whose name is in lower case.
const char* const kSchema = R"(
create generator GEN_LOG;
create table LOG_TESTE (
  PK_LOG integer not null,
  DB integer not null,
  USUARIO varchar(20) not null,
  "pk_local" integer not null,
  OBS varchar(40),
  constraint PK_LOG_TESTE primary key (PK_LOG));
create table REQ (PK_AD_REQ integer, PK_ORIGEM integer, PK_REQ integer, NOME varchar(20));
set term ^ ;
create trigger LOG_TESTE_BI for LOG_TESTE before insert as
begin
  if (new.PK_LOG is null or new.PK_LOG < 0) then new.PK_LOG = gen_id(GEN_LOG, 1);
end^
set term ; ^
set generator GEN_LOG to 500;
insert into LOG_TESTE values (1, -1, 'ANA', 1, null);
insert into LOG_TESTE values (2, 7, 'BIA', 2, null);
)";

// The three settings of the developer switches, with what each makes of the key fields.
struct SwitchCase
{
    // Also becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* label;
    // The full argument list with the program name first: "design" counts at index 2 but not at
    // index 1.
    QStringList arguments;
    bool keyRequired;   // PK_ and DB columns keep NOT NULL as required, PK_LOG stays in the key
    const char* report; // the design report of a post with USUARIO and "pk_local" empty
};

// GoogleTest finds this function by argument-dependent lookup and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.label;
}

class KeyFieldRules : public testing::TestWithParam<SwitchCase>
{
protected:
    void SetUp() override
    {
        readDesignSwitches(GetParam().arguments);
        path = testsupport::createEmptyDatabase(folder.path(), QStringLiteral("TALV2025.FDB"));
        connection.setParams(testsupport::embedded(path));
        connection.open();
        fb::runScript(connection, QString::fromUtf8(kSchema));
    }

    void TearDown() override
    {
        // One test installs a sink that captures a local list by reference, so the sink must not
        // stay in place once that test has ended.
        readDesignSwitches({});
        setEntityNumberSource({});
        setPlainMessageSink({});
    }

    // A client dataset over a table through an interposed query and a provider.
    struct Chain
    {
        explicit Chain(fb::Connection& connection, const QString& sql) : query(&connection)
        {
            query.setSql(sql);
            // The design report prints this name in its heading, as **cdsLog**.
            cds.setName(QStringLiteral("cdsLog"));
            cds.setProvider(&provider);
        }
        // The order matters: provider refers to query and cds points to provider, so destruction
        // in reverse order ends each user before the object it uses.
        TFDQuery query;
        ds::Provider provider{query};
        TClientDataSet cds;
    };

    // Declared before connection, so the connection is destroyed while the folder with its
    // database file still exists.
    testsupport::ScratchFolder folder;
    QString path;
    fb::Connection connection;
};

TEST_P(KeyFieldRules, ShapeTheFieldsOfAQuery)
{
    TFDQuery query(&connection);
    SetSQLText(&query, QStringLiteral("select * from LOG_TESTE"));
    query.open();
    // The schema declares PK_LOG, DB, USUARIO and "pk_local" NOT NULL, so a field that is not
    // required here was relaxed by the query rules and not by the table.
    const bool keyed = GetParam().keyRequired;
    EXPECT_EQ(query.fieldByName("PK_LOG").required(), keyed);
    EXPECT_EQ((query.fieldByName("PK_LOG").providerFlags() & ds::InKey) != 0, keyed);
    EXPECT_EQ(query.fieldByName("PK_LOG").unique(), keyed);
    EXPECT_EQ(query.fieldByName("DB").required(), keyed);
    EXPECT_EQ(query.fieldByName("pk_local").required(), keyed);
    EXPECT_TRUE(query.fieldByName("USUARIO").required());

    // The layer's own rule tests "PK_" with its case: a lower-case key stays required there.
    ds::Query plain(&connection);
    plain.setSql(QStringLiteral("select * from LOG_TESTE"));
    plain.open();
    EXPECT_TRUE(plain.fieldByName("pk_local").required());
    EXPECT_EQ(plain.fieldByName("PK_LOG").required(), keyed);
    EXPECT_EQ(plain.fieldByName("DB").required(), keyed);
}

TEST_P(KeyFieldRules, TheKeyFieldIsTheFirstPkFieldThatIsNotAReference)
{
    // REQ has no primary key constraint, so the key flag can only come from the column names.
    // PK_REQ gets it although it is the third PK_ column.
    Chain chain(connection, QStringLiteral("select * from REQ"));
    chain.cds.open();
    EXPECT_EQ(chain.cds.fieldByName("PK_REQ").providerFlags(),
              ds::InUpdate | ds::InWhere | ds::InKey);
    EXPECT_FALSE(chain.cds.fieldByName("PK_AD_REQ").providerFlags() & ds::InKey);
    chain.cds.append();
    EXPECT_LT(chain.cds.value("PK_REQ").toLongLong(), 0);
    EXPECT_TRUE(chain.cds.fieldByName("PK_AD_REQ").isNull());
    EXPECT_TRUE(chain.cds.fieldByName("PK_ORIGEM").isNull());
}

TEST_P(KeyFieldRules, ATemporaryKeyIsKeptUnlessAnotherRowHoldsIt)
{
    Chain chain(connection, QStringLiteral("select * from REQ"));
    // The handler offers -5 for each new row. The first row keeps it; when the second is appended,
    // the posted first row already holds -5, so another negative number takes its place.
    chain.cds.events().newRecord = [](ds::DataSet& data) { data.setValue("PK_REQ", -5); };
    chain.cds.open();
    chain.cds.append();
    EXPECT_EQ(chain.cds.value("PK_REQ").toLongLong(), -5);
    chain.cds.post();
    chain.cds.append();
    const qlonglong replaced = chain.cds.value("PK_REQ").toLongLong();
    EXPECT_LT(replaced, 0);
    EXPECT_NE(replaced, -5);
    chain.cds.post();
    chain.cds.events().newRecord = nullptr;
    chain.cds.append();
    EXPECT_LT(chain.cds.value("PK_REQ").toLongLong(), 0);
    EXPECT_NE(chain.cds.value("PK_REQ").toLongLong(), replaced);
}

TEST_P(KeyFieldRules, TheEntityNumberFillsTheDbFieldAndParameter)
{
    Chain single(connection, QStringLiteral("select * from LOG_TESTE"));
    single.cds.open();
    single.cds.append();
    EXPECT_EQ(single.cds.value("DB"), QVariant(-1)) << "a single-entity database";
    single.cds.cancel();

    // With a source in place the same number fills the :DB parameter on open and the DB field on
    // append. The filter then leaves just the row of BIA, stored with DB 7.
    setEntityNumberSource([] { return 7; });
    Chain multi(connection, QStringLiteral("select * from LOG_TESTE where DB = :DB"));
    multi.cds.open();
    EXPECT_EQ(multi.cds.params().byName(QStringLiteral("DB")).value, QVariant(7));
    ASSERT_EQ(multi.cds.recordCount(), 1);
    EXPECT_EQ(multi.cds.value("USUARIO").toString(), QStringLiteral("BIA"));
    multi.cds.append();
    EXPECT_EQ(multi.cds.value("DB"), QVariant(7));
}

TEST_P(KeyFieldRules, DesignModeReportsOnlyTheRequiredFieldsLeftEmpty)
{
    QStringList shown;
    setPlainMessageSink([&](const QString& text) { shown << text; });
    Chain chain(connection, QStringLiteral("select * from LOG_TESTE"));
    chain.cds.open();
    // Append already fills PK_LOG and DB, so USUARIO and "pk_local" are the NOT NULL columns still
    // empty. Which of them the report lists depends on whether key columns are required.
    chain.cds.append();
    chain.cds.setValue("OBS", "x");
    try {
        chain.cds.post(); // the report does not stop the post; the missing value does
        FAIL() << "USUARIO is required";
    } catch (const ds::DatabaseError& e) {
        // The error names USUARIO alone, even in the Design case, where "pk_local" is also
        // required and empty and the report lists both.
        EXPECT_EQ(e.message(), QStringLiteral("Field 'USUARIO' must have a value"));
    }
    const QString list = QString::fromLatin1(GetParam().report);
    if (list.isEmpty()) {
        EXPECT_TRUE(shown.isEmpty());
        return;
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(), QStringLiteral("** ANALISE APENAS EM DESIGN        **\r"
                                            "** CAMPOS REQUERIDOS SEM PREENCHER **\r"
                                            "**cdsLog**\r") +
                                 list);
}

TEST_P(KeyFieldRules, AStoredRowLeavesItsTemporaryKeyForTheDatabaseKey)
{
    Chain chain(connection, QStringLiteral("select * from LOG_TESTE"));
    chain.cds.open();
    chain.cds.append();
    chain.cds.setValue("USUARIO", "CAIO");
    // Needed for the Design case, where an empty "pk_local" would stop the post.
    chain.cds.setValue("pk_local", 3);
    chain.cds.post();
    EXPECT_LT(chain.cds.value("PK_LOG").toLongLong(), 0);
    connection.startTransaction();
    ASSERT_EQ(chain.cds.applyUpdates(-1), 0);
    connection.commit();
    // The generator stands at 500 and the trigger replaces a null or negative key, so this insert
    // takes 501. The client row must carry that number too, since the edit below has to reach the
    // stored row by it.
    EXPECT_EQ(chain.cds.value("PK_LOG").toInt(), 501);

    chain.cds.edit();
    chain.cds.setValue("OBS", "alterado");
    chain.cds.post();
    ASSERT_EQ(chain.cds.applyUpdates(-1), 0);
    // A plain statement bypasses the datasets, so this checks what the table really holds.
    fb::Statement check(connection,
                        QStringLiteral("select OBS, DB from LOG_TESTE where PK_LOG = 501"));
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("alterado"));
    EXPECT_EQ(check.value(1).toInt(), -1);
}

// Design is the one row that keeps the key columns required. DesignIgnoraPK still reports, but
// relaxes the keys as a normal run does, so "pk_local" drops out of its list.
INSTANTIATE_TEST_SUITE_P(
    Switches, KeyFieldRules,
    testing::Values(
        SwitchCase{"Normal", {"vizid", "chave"}, false, ""},
        SwitchCase{"Design", {"vizid", "chave", "design"}, true, "USUARIO()\rpk_local()\r"},
        SwitchCase{
            "DesignIgnoraPK", {"vizid", "chave", "design", "ignorapk"}, false, "USUARIO()\r"},
        // The switches are positional and case-sensitive.
        SwitchCase{"DesignElsewhere", {"vizid", "design"}, false, ""},
        SwitchCase{"DesignInCapitals", {"vizid", "chave", "DESIGN"}, false, ""}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
