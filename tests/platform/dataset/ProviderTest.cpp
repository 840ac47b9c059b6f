/*
 * Runs the path from a query to an edited dataset and back against a real embedded Firebird
 * database. The query reads the rows, the provider hands them to the client dataset, and
 * applyUpdates() sends the logged changes back through the provider and returns how many rows were
 * refused. The fixture creates a database from the schema script for each test. Most tests edit
 * through the client dataset, apply, and then compare what stored() reads over a second
 * connection, so they see what was committed and not what the dataset believes.
 */
#include "platform/dataset/Provider.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/KeyFieldRules.h"
#include "platform/dataset/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// The database assigns PK_ITEM when the client sends none or a temporary negative one.
const char* const kSchema = R"(
create generator GEN_ITEM;
create table ITEM (
  PK_ITEM integer not null,
  DB integer not null,
  NOME varchar(40) not null,
  VALOR numeric(15,2),
  DIA date,
  OBS blob sub_type text,
  constraint PK_ITEM primary key (PK_ITEM),
  constraint UNQ_ITEM_NOME unique (NOME));
create table CATEG (CATEC varchar(12) not null primary key, NOME varchar(60), CONTA varchar(25));
set term ^ ;
create trigger ITEM_BI for ITEM before insert as
begin
  if (new.PK_ITEM is null or new.PK_ITEM < 0) then new.PK_ITEM = gen_id(GEN_ITEM, 1);
end^
set term ; ^
set generator GEN_ITEM to 100;
insert into ITEM values (1, -1, 'Água', 10.50, '2025-01-31', 'primeira');
insert into ITEM values (2, -1, 'Esgoto', 20.00, null, null);
insert into ITEM values (3, -1, 'Saúde', 30.25, '2025-02-28', null);
insert into CATEG values ('3.3.90.30', 'MATERIAL', null);
)";

class Provided : public testing::Test
{
protected:
    void SetUp() override
    {
        path = testsupport::createEmptyDatabase(folder.path(), QStringLiteral("TEST.FDB"));
        connection.setParams(testsupport::embedded(path));
        connection.open();
        // The script changes the statement terminator around the trigger, since the semicolons in
        // its body would otherwise end the statement early. It leaves the generator at 100, so the
        // first key the database assigns is 101.
        fb::runScript(connection, QString::fromUtf8(kSchema));
        query.setSql(QStringLiteral("select * from ITEM order by PK_ITEM"));
        items.setName(QStringLiteral("cdsItem"));
        items.setProvider(&provider);
        // Rows are identified by their key, whatever the key-field rules left of its flags.
        provider.setBeforeUpdateRecord([](ds::UpdateRecord& row) {
            // With the key-field rules on, PK_ITEM arrives without a key flag. Setting it for each
            // row makes updates and deletions look the row up by PK_ITEM.
            row.setProviderFlags(QStringLiteral("PK_ITEM"), ds::InUpdate | ds::InWhere | ds::InKey);
        });
    }

    // The rule switch outlives the fixture, so it is restored for the tests that follow.
    void TearDown() override { ds::setKeyFieldRulesEnabled(true); }

    // NOME and VALOR of every row, read through a connection of its own.
    QStringList stored()
    {
        // A separate connection does not see uncommitted work of the fixture's connection. A test
        // must therefore commit, or roll back, before it compares.
        fb::Connection other(testsupport::embedded(path));
        other.open();
        fb::Statement select(other, QStringLiteral("select PK_ITEM, NOME, VALOR from ITEM"
                                                   " order by PK_ITEM"));
        QStringList rows;
        // Both texts go into one arg() call, which fills its markers in a single pass, so a
        // percent sign and digit inside a name would not be taken for a marker.
        while (select.fetch())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(select.value(0).toInt())
                        .arg(select.value(1).toString(),
                             select.value(2).value<text::Decimal>().toString());
        return rows;
    }

    // A negative key is temporary: the insert trigger replaces it with a generated one. Two
    // pending rows need different negative keys so that locate() can tell them apart.
    void insertItem(int key, const QString& nome, const QString& valor)
    {
        items.append();
        items.setValue("PK_ITEM", key);
        items.setValue("DB", -1);
        items.setValue("NOME", nome);
        items.setValue("VALOR", valor);
        items.post();
    }

    // The order of these members matters: the query holds the connection and the provider is built
    // on the query. Destruction runs the other way, so the dataset goes first and the folder with
    // the database file last.
    testsupport::ScratchFolder folder;
    QString path;
    fb::Connection connection;
    ds::Query query{&connection};
    ds::Provider provider{query};
    ds::ClientDataSet items;
};

// Column metadata and the key-field rules: required unless nullable, PK columns in the key.
struct ColumnCase
{
    const char* field;
    bool rulesOn;
    bool required;
    bool inKey;
    bool unique;
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.field << (c.rulesOn ? " (rules on)" : " (rules off)");
}

class ColumnRules : public Provided, public testing::WithParamInterface<ColumnCase>
{
};

TEST_P(ColumnRules, ShapeTheFieldsOfAQuery)
{
    // The rules take effect while the query's fields are built, so the switch is set before
    // open().
    ds::setKeyFieldRulesEnabled(GetParam().rulesOn);
    query.open();
    const ds::Field& f = query.fieldByName(QString::fromLatin1(GetParam().field));
    EXPECT_EQ(f.required(), GetParam().required);
    EXPECT_EQ((f.providerFlags() & ds::InKey) != 0, GetParam().inKey);
    EXPECT_EQ(f.unique(), GetParam().unique);
    EXPECT_EQ(f.originTable(), QStringLiteral("ITEM"));
}

// PK_ITEM and DB are both declared not null, yet under the rules neither is required, and PK_ITEM
// also loses its key and unique flags. NOME is untouched by the rules and keeps what its column
// and unique constraint give it. VALOR is nullable and so is not required.
INSTANTIATE_TEST_SUITE_P(Item, ColumnRules,
                         testing::Values(ColumnCase{"PK_ITEM", true, false, false, false},
                                         ColumnCase{"PK_ITEM", false, true, true, true},
                                         ColumnCase{"DB", true, false, false, false},
                                         ColumnCase{"DB", false, true, false, false},
                                         ColumnCase{"NOME", true, true, false, true},
                                         ColumnCase{"VALOR", true, false, false, false}));

TEST_F(Provided, FieldTypesFollowTheColumns)
{
    // numeric(15,2) has to arrive as a fixed-point field with its scale, not as a floating one,
    // and the text blob as a memo.
    query.open();
    EXPECT_EQ(query.fieldByName("NOME").type(), ds::FieldType::String);
    EXPECT_EQ(query.fieldByName("NOME").size(), 40);
    EXPECT_EQ(query.fieldByName("VALOR").type(), ds::FieldType::Fixed);
    EXPECT_EQ(query.fieldByName("VALOR").scale(), 2);
    EXPECT_EQ(query.fieldByName("DIA").type(), ds::FieldType::Date);
    EXPECT_EQ(query.fieldByName("OBS").type(), ds::FieldType::Memo);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.value("DIA").toDate(), QDate(2025, 1, 31));
}

TEST_F(Provided, EditsReachTheDatabaseExactly)
{
    items.open();
    insertItem(-1, QStringLiteral("Lixo"), QStringLiteral("1.00"));
    items.edit(); // the inserted row edited before it was stored
    items.setValue("VALOR", "1.50");
    items.post();
    ASSERT_TRUE(items.locate("PK_ITEM", {2}));
    items.deleteRecord();
    ASSERT_TRUE(items.locate("PK_ITEM", {3}));
    items.edit();
    items.setValue("NOME", QStringLiteral("Saúde Pública"));
    items.post();
    // The insertion with its later edit counts once, next to one deletion and one modification.
    ASSERT_EQ(items.changeCount(), 3);

    // This transaction belongs to the test: applyUpdates() works inside it and leaves the commit
    // to the caller. The -1 lets the apply go on past refused rows instead of stopping.
    connection.startTransaction();
    ASSERT_EQ(items.applyUpdates(-1), 0);
    connection.commit();

    EXPECT_EQ(items.changeCount(), 0);
    EXPECT_EQ(stored(),
              (QStringList{QStringLiteral("1 Água 10.50"), QStringLiteral("3 Saúde Pública 30.25"),
                           QStringLiteral("101 Lixo 1.50")}));
    // The stored row took the key the database gave it, so a later edit reaches it.
    ASSERT_TRUE(items.locate("NOME", {QStringLiteral("Lixo")}));
    // The temporary -1 was replaced by 101 in the dataset too. Had it stayed, the update below
    // would look for a row with key -1 and find none.
    EXPECT_EQ(items.value("PK_ITEM").toInt(), 101);
    items.edit();
    items.setValue("VALOR", "2.00");
    items.post();
    EXPECT_EQ(items.applyUpdates(-1), 0) << "without a transaction the apply runs in its own";
    EXPECT_EQ(stored().last(), QStringLiteral("101 Lixo 2.00"));
}

TEST_F(Provided, ARefusedRowIsReportedAndTheRollbackKeepsTheDatabase)
{
    // Taken before any edit, to be compared with the table after the rollback.
    const QStringList before = stored();
    items.open();
    insertItem(-1, QStringLiteral("Novo"), QStringLiteral("5.00"));
    insertItem(-2, QStringLiteral("Esgoto"), QStringLiteral("6.00")); // NOME is unique
    ASSERT_TRUE(items.locate("PK_ITEM", {1}));
    items.edit();
    items.setValue("VALOR", "99.99");
    items.post();

    connection.startTransaction();
    // Only "Esgoto" is refused, because row 2 already holds that name. The other insertion and the
    // change of row 1 went through, and it is the caller's rollback that takes them back.
    EXPECT_EQ(items.applyUpdates(-1), 1);
    connection.rollback();

    ASSERT_EQ(items.updateErrors().size(), 1u);
    const ds::UpdateError& error = items.updateErrors().front();
    EXPECT_EQ(error.kind, ds::UpdateKind::Insert);
    EXPECT_EQ(error.values.value(QStringLiteral("NOME")).toString(), QStringLiteral("Esgoto"));
    // The server's message names the violated constraint, which tells the user which rule the row
    // broke.
    EXPECT_TRUE(error.message.contains(QLatin1String("UNQ_ITEM_NOME")))
        << error.message.toStdString();
    EXPECT_NE(error.gdscode, 0);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(items.changeCount(), 3) << "the change log waits for a save that succeeds";
    ASSERT_TRUE(items.locate("NOME", {QStringLiteral("Novo")}));
    // The key generated during the failed apply is not kept: the row still has its temporary -1
    // and can be inserted again by the next apply.
    EXPECT_EQ(items.value("PK_ITEM").toInt(), -1);
}

// The reconcile handler is asked about each refused row: a cancelled one leaves the change log,
// a corrected one stays for the next apply; the rows that were not refused stay as well.
TEST_F(Provided, TheReconcileHandlerCancelsOrKeepsEachRefusedRow)
{
    items.open();
    insertItem(-1, QStringLiteral("Novo"), QStringLiteral("5.00"));
    insertItem(-2, QStringLiteral("Esgoto"), QStringLiteral("6.00")); // NOME is unique
    ASSERT_TRUE(items.locate("PK_ITEM", {3}));
    items.edit();
    items.setValue("NOME", QStringLiteral("Água")); // refused too
    items.post();
    // The handler captures this list by reference, so the list must live as long as the handler
    // can be called.
    std::vector<ds::UpdateKind> asked;
    items.setOnReconcileError([&asked](const ds::UpdateError& error) {
        asked.push_back(error.kind);
        return error.kind == ds::UpdateKind::Insert ? ds::ReconcileAction::Cancel
                                                    : ds::ReconcileAction::Correct;
    });

    connection.startTransaction();
    // Two rows collide on the unique NOME: the new "Esgoto" with row 2 and the renamed row 3 with
    // row 1. "Novo" is accepted.
    EXPECT_EQ(items.applyUpdates(-1), 2);
    connection.rollback();

    // The handler is asked in the order in which the changes were made, insertion first.
    EXPECT_EQ(asked, (std::vector<ds::UpdateKind>{ds::UpdateKind::Insert, ds::UpdateKind::Modify}));
    // Three changes less the cancelled insertion leave "Novo" and the edit of row 3, which keeps
    // the value "Água" so that it can be corrected.
    EXPECT_EQ(items.changeCount(), 2) << "the refused insert is cancelled";
    EXPECT_FALSE(items.locate("PK_ITEM", {-2}));
    ASSERT_TRUE(items.locate("PK_ITEM", {3}));
    EXPECT_EQ(items.value("NOME").toString(), QStringLiteral("Água"));
    EXPECT_TRUE(items.locate("NOME", {QStringLiteral("Novo")}));
    // The row pointer is null once the apply is over, so code that reads the list later has to
    // rely on the values copied into each error.
    for (const ds::UpdateError& error : items.updateErrors())
        EXPECT_EQ(error.record, nullptr);

    // A cancelled change of a stored row brings its stored values back.
    items.setOnReconcileError([](const ds::UpdateError&) { return ds::ReconcileAction::Cancel; });
    // In this second round row 3 still says "Água" and is refused again, but now the handler
    // cancels it.
    connection.startTransaction();
    EXPECT_EQ(items.applyUpdates(-1), 1);
    connection.rollback();
    ASSERT_TRUE(items.locate("PK_ITEM", {3}));
    EXPECT_NE(items.value("NOME").toString(), QStringLiteral("Água"));
    // Only "Novo" is left in the change log; it was accepted twice and rolled back twice.
    EXPECT_EQ(items.changeCount(), 1);
}

TEST_F(Provided, WithoutKeyFieldsEveryComparedFieldIdentifiesTheRow)
{
    // An empty handler removes the key flags that SetUp() gives to PK_ITEM.
    provider.setBeforeUpdateRecord({});
    items.open(); // PK_ITEM is no key under the rules: the update compares every column
    ASSERT_TRUE(items.locate("PK_ITEM", {2}));
    items.edit();
    items.setValue("VALOR", "21.00");
    items.post();
    // Row 2 has a null DIA, and in SQL an equality with null matches nothing. A result of 0
    // therefore also shows that null columns are compared in a way that finds the row.
    EXPECT_EQ(items.applyUpdates(-1), 0);
    EXPECT_EQ(stored()[1], QStringLiteral("2 Esgoto 21.00"));
}

TEST_F(Provided, ARowChangedByAnotherUserIsRefused)
{
    items.open();
    // Changes the key behind the dataset's back, which still holds the row as 2.
    fb::Statement(connection, QStringLiteral("update ITEM set PK_ITEM = 9 where PK_ITEM = 2"))
        .execute();
    ASSERT_TRUE(items.locate("PK_ITEM", {2}));
    items.deleteRecord();
    // The deletion looks for PK_ITEM = 2 and touches no row. That raises no database error, so the
    // refusal comes from the count of affected rows and carries a message of its own.
    EXPECT_EQ(items.applyUpdates(-1), 1);
    EXPECT_EQ(items.updateErrors().front().message,
              QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
}

TEST_F(Provided, CommandTextAndParametersChooseTheRows)
{
    ds::Query categories(&connection);
    ds::Provider categoryProvider(categories);
    ds::ClientDataSet cds;
    cds.setProvider(&categoryProvider);
    // The query has no SQL of its own here; the statement and its parameter come from the client
    // dataset.
    cds.setCommandText(QStringLiteral("select CATEC, UPPER(NOME) as NOME, CONTA from CATEG"
                                      " where CATEC like :PREFIXO"));
    // Parameter names ignore case: "prefixo" fills :PREFIXO.
    cds.params().setValue(QStringLiteral("prefixo"), QStringLiteral("3.%"));
    cds.open();
    ASSERT_EQ(cds.recordCount(), 1);
    // The key column comes from the catalogue; the expression column is never written.
    EXPECT_TRUE(cds.fieldByName("CATEC").providerFlags() & ds::InKey);
    // UPPER(NOME) has no column behind it, hence the empty origin. The edit of that field below is
    // accepted in the dataset but left out of the update, and the table keeps "MATERIAL".
    EXPECT_TRUE(cds.fieldByName("NOME").originField().isEmpty());
    cds.edit();
    cds.setValue("CONTA", "3390300000");
    cds.setValue("NOME", "OUTRO");
    cds.post();
    EXPECT_EQ(cds.applyUpdates(0), 0);
    fb::Statement check(connection, QStringLiteral("select NOME, CONTA from CATEG"));
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("MATERIAL"));
    EXPECT_EQ(check.value(1).toString(), QStringLiteral("3390300000"));
}

TEST_F(Provided, CachedUpdatesOfAQueryWaitForCommitUpdates)
{
    query.setCachedUpdates(true);
    query.open();
    query.append();
    // PK_ITEM is left unset, and the trigger treats null like a negative key.
    query.setValue("DB", -1);
    query.setValue("NOME", QStringLiteral("Coleta"));
    query.post();
    // Applying writes the row and takes over its new key, but the change stays in the log until
    // commitUpdates() merges it.
    EXPECT_EQ(query.applyUpdates(), 0);
    EXPECT_EQ(query.changeCount(), 1) << "applied but not yet merged";
    EXPECT_EQ(query.value("PK_ITEM").toInt(), 101);
    query.commitUpdates();
    EXPECT_EQ(query.changeCount(), 0);
    // VALOR was never set, so only the start of the line is compared.
    EXPECT_TRUE(stored().last().startsWith(QLatin1String("101 Coleta ")))
        << stored().last().toStdString();
}

} // namespace
