/*
 * Checks the in-memory client dataset: its change log, cursor movement, index order, searches,
 * filters, cloned cursors, unique keys and the conversion of values to the field type. The Table
 * fixture creates one four-column dataset, and fill() posts rows into it and then merges the
 * change log, so the change counts a test asserts cover only its own edits. walk() turns the
 * visible rows into a list of texts, which shows order and visibility at once but moves the
 * cursor. Two parameterized fixtures built on Table run one body over a table of cases, for sort
 * orders and for the key-field rules.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/KeyFieldRules.h"
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"

#include "FieldDefs.h"

#include <gtest/gtest.h>

namespace {

using ds::FieldType;

// The name is fixed to "I", so a test that cares about it assigns another before addIndex. desc
// and caseIns list the fields that sort descending or ignore case, while IxDescending in the
// options turns round the order of a definition that names no such fields.
ds::IndexDef index(const char* fields, const char* desc = "", const char* caseIns = "",
                   ds::IndexOptions options = 0)
{
    return {QStringLiteral("I"), QString::fromUtf8(fields), QString::fromUtf8(desc),
            QString::fromUtf8(caseIns), options};
}

// Values go to the fields by position, so a row must follow the order of fieldDefs(). A list
// shorter than the field list leaves the remaining fields unassigned.
void appendRow(ds::DataSet& data, const QVariantList& values)
{
    data.append();
    for (int i = 0; i < values.size(); ++i)
        data.field(i).setValue(values[i]);
    data.post();
}

// The values of one field over the visible rows, in cursor order.
QStringList walk(ds::DataSet& data, const char* field)
{
    QStringList seen;
    // The loop ends at eof, so a caller that needs a current row afterwards has to position the
    // cursor again.
    for (data.first(); !data.eof(); data.next())
        seen << data.value(QString::fromLatin1(field)).toString();
    return seen;
}

class Table : public testing::Test
{
protected:
    void SetUp() override
    {
        data.setName(QStringLiteral("cdsTeste"));
        // The definitions must be in place before createDataSet(), which builds the fields from
        // them. Test rows list their values in this same order: ID, GRUPO, NOME, VALOR.
        data.fieldDefs() = {def("ID", FieldType::Integer), def("GRUPO", FieldType::String, 10),
                            def("NOME", FieldType::String, 10),
                            def("VALOR", FieldType::Fixed, 18, 2)};
        data.createDataSet();
    }

    void fill(const std::vector<QVariantList>& rows)
    {
        for (const QVariantList& row : rows)
            appendRow(data, row);
        // Without the merge each filled row would still count as a pending insertion, and
        // cancelUpdates() would remove it along with the test's own edits.
        data.mergeChangeLog();
    }

    ds::ClientDataSet data;
};

TEST_F(Table, ChangeLogKeepsOriginalsUntilMergedOrCancelled)
{
    fill({{1, "A", "um", "1.10"}, {2, "A", "dois", "2.20"}, {3, "B", "tres", "3.30"}});

    // Record numbers start at 1, so this is the row with ID 2.
    data.setRecNo(2);
    data.edit();
    data.setValue("NOME", QString()); // empty, not null
    data.post();
    data.setRecNo(3);
    data.deleteRecord();
    appendRow(data, {4, "B", QVariant(), "-0.05"});
    data.edit(); // an inserted row edited again stays one insertion
    data.setValue("VALOR", "-0,50");
    data.post();

    // One modification (ID 2), one deletion (ID 3) and one insertion (ID 4) make three changes;
    // the second post on ID 4 adds none. The visible rows are 1, 2 and 4.
    EXPECT_EQ(data.changeCount(), 3);
    EXPECT_EQ(data.recordCount(), 3);
    ASSERT_TRUE(data.locate("ID", {2}));
    EXPECT_EQ(data.updateStatus(), ds::RowState::Modified);
    EXPECT_FALSE(data.fieldByName("NOME").isNull());
    EXPECT_EQ(data.value("NOME").toString(), QString());
    EXPECT_EQ(data.oldValue("NOME").toString(), QStringLiteral("dois"));
    ASSERT_TRUE(data.locate("ID", {4}));
    EXPECT_EQ(data.updateStatus(), ds::RowState::Inserted);
    EXPECT_TRUE(data.fieldByName("NOME").isNull());
    // The text "-0,50" with a decimal comma is stored as -50 units at scale 2, that is -0.50.
    EXPECT_EQ(data.value("VALOR").value<text::Decimal>(), text::Decimal(-50, 2));

    // Cancelling undoes all three kinds of change: "dois" gets its text back, the deleted "tres"
    // reappears and the inserted row goes away.
    data.cancelUpdates();
    EXPECT_EQ(data.changeCount(), 0);
    EXPECT_EQ(walk(data, "NOME"),
              (QStringList{QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("tres")}));
}

TEST_F(Table, DeletingWhileWalkingVisitsEveryRow)
{
    fill({{1, "A", "a", 1}, {2, "B", "b", 2}, {3, "A", "c", 3}, {4, "A", "d", 4}});
    data.first();
    // Deleting puts the cursor on the row that follows, so next() is called only for a kept row.
    // Here row 1 is deleted, row 2 is kept and stepped over, then 3 and 4 are deleted and the loop
    // reaches eof. Calling next() after a deletion as well would skip row 3's neighbour.
    while (!data.eof()) {
        if (data.value("GRUPO").toString() == QLatin1String("A"))
            data.deleteRecord();
        else
            data.next();
    }
    EXPECT_EQ(walk(data, "NOME"), QStringList{QStringLiteral("b")});
    EXPECT_EQ(data.changeCount(), 3);
}

TEST_F(Table, EditingRowsInIndexOrderVisitsRowsWithTheSameKeyOnce)
{
    fill({{1, "A", "x", 0}, {2, "A", "y", 0}, {3, "A", "z", 0}, {4, "B", "w", 0}});
    data.setIndexFieldNames(QStringLiteral("GRUPO"));
    int visits = 0;
    // The first three rows share the key "A", so the index alone cannot tell them apart. Posting
    // one must leave it in its place among its equals, or next() would repeat or skip a row.
    for (data.first(); !data.eof(); data.next()) {
        data.edit();
        // units() counts hundredths, but the integer assigned is a whole amount: 0 units plus 1 is
        // stored as 1.00. A second visit would read 100 units and store 101.00, so the check after
        // the loop also catches a row edited twice.
        data.setValue("VALOR", static_cast<qlonglong>(
                                   data.value("VALOR").value<text::Decimal>().units() + 1));
        data.post();
        ++visits;
    }
    EXPECT_EQ(visits, 4);
    for (data.first(); !data.eof(); data.next())
        EXPECT_EQ(data.value("VALOR").value<text::Decimal>(), text::Decimal(100, 2));
}

// The label becomes part of the test name, so it may hold only letters, digits and underscores.
struct OrderCase
{
    const char* label;
    ds::IndexDef index;
    QStringList expected; // NOME of the rows in order
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.label;
}

class Orders : public Table, public testing::WithParamInterface<OrderCase>
{
};

TEST_P(Orders, SortTheRows)
{
    // The natural order of NOME is b, B, á, a, €, which differs from every expected list, so an
    // index that was not applied cannot pass unnoticed.
    fill({{1, "2", "b", 0},
          {2, "1", "B", 0},
          {3, "1", QStringLiteral("á"), 0},
          {4, "2", "a", 0},
          {5, "1", QStringLiteral("€"), 0}});
    // The index is selected by its name, so it has to be added first.
    data.addIndex(GetParam().index);
    data.setIndexName(GetParam().index.name);
    EXPECT_EQ(walk(data, "NOME"), GetParam().expected);
}

// In Windows-1252 the euro sign is 0x80 and á is 0xE1, so € comes first; by Unicode code point the
// two would change places. In SecondFieldDescending GRUPO stays ascending: group 1 gives á, €, B
// and group 2 then gives b, a.
INSTANTIATE_TEST_SUITE_P(
    IndexDefs, Orders,
    testing::Values(
        // Texts sort by their Windows-1252 codes: B a b € á.
        OrderCase{
            "ByteOrder", index("NOME"), {"B", "a", "b", QStringLiteral("€"), QStringLiteral("á")}},
        OrderCase{"Descending",
                  index("NOME", "", "", ds::IxDescending),
                  {QStringLiteral("á"), QStringLiteral("€"), "b", "a", "B"}},
        // Folding changes only a to z: "b" and "B" are equal and keep their natural order.
        OrderCase{"CaseInsensitive",
                  index("NOME", "", "NOME"),
                  {"a", "b", "B", QStringLiteral("€"), QStringLiteral("á")}},
        OrderCase{"SecondFieldDescending",
                  index("GRUPO;NOME", "NOME"),
                  {QStringLiteral("á"), QStringLiteral("€"), "B", "b", "a"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Table, SearchesFollowTheCurrentOrder)
{
    // Ordered by GRUPO and NOME the IDs run 2, 4, 3, 5, 1. NOME compares as text, so "1.1" comes
    // before "1.1.1" and both come before "1.2".
    fill({{1, "B", "1.1.2", 0},
          {2, "A", "1.1", 0},
          {3, "A", "1.2", 0},
          {4, "A", "1.1.1", 0},
          {5, "B", "1.1", 0}});
    data.setIndexFieldNames(QStringLiteral("GRUPO;NOME"));

    EXPECT_TRUE(data.findKey({"B", "1.1"}));
    EXPECT_EQ(data.value("ID").toInt(), 5);
    EXPECT_FALSE(data.findKey({"B", "1.3"}));
    EXPECT_EQ(data.value("ID").toInt(), 5) << "a failed search leaves the cursor";
    EXPECT_TRUE(data.findKey({"A"}));
    EXPECT_EQ(data.value("ID").toInt(), 2) << "fewer values match the first fields";

    // "1.15" sorts after "1.1.1", because "." is below "5", and before "1.2". No row has that key,
    // so the cursor stops at the first one above it, ID 3.
    data.findNearest({"A", "1.15"});
    EXPECT_EQ(data.value("ID").toInt(), 3);
    data.findNearest({"C"});
    EXPECT_EQ(data.value("ID").toInt(), 1) << "past every key: the last row";

    // The last value is matched as a prefix and the ones before it in full: "1.1." fits "1.1.1"
    // but not the shorter "1.1" of ID 2.
    EXPECT_TRUE(data.findPartialKey({"A", "1.1."}));
    EXPECT_EQ(data.value("ID").toInt(), 4);
    EXPECT_FALSE(data.findPartialKey({"A", "1.3"}));

    // Key searches compare with the fields of the current index, so without one findKey() throws.
    // locate() names its own fields and works in any order.
    data.setIndexFieldNames(QString());
    EXPECT_THROW(data.findKey({"A"}), ds::DatabaseError);
    // The first option ignores case and the second accepts a prefix: "b" finds "B" and "1.1."
    // finds "1.1.2". With the first option off, "b" matches no row.
    EXPECT_TRUE(data.locate("GRUPO;NOME", {"b", "1.1."}, {true, true}));
    EXPECT_EQ(data.value("ID").toInt(), 1);
    EXPECT_FALSE(data.locate("GRUPO;NOME", {"b", "1.1."}, {false, true}));
}

TEST_F(Table, FilterIsAPredicateOverTheRows)
{
    fill({{1, "A", "a", 5}, {2, "B", "b", 15}, {3, "A", "c", 25}});
    // Setting the predicate hides nothing until setFiltered(true). Row 1 then fails on its value
    // of 5, row 2 on its group, and only row 3 passes both conditions.
    data.setFilter([](const ds::RowRef& row) {
        return row.value("GRUPO").toString() == QLatin1String("A") &&
               row.value("VALOR").value<text::Decimal>() > text::Decimal(10, 0);
    });
    EXPECT_EQ(data.recordCount(), 3);
    data.setFiltered(true);
    EXPECT_EQ(walk(data, "NOME"), QStringList{QStringLiteral("c")});
    // A row that leaves the filter when edited disappears from the walk.
    data.first();
    data.edit();
    data.setValue("GRUPO", "B");
    data.post();
    EXPECT_EQ(data.recordCount(), 0);
    data.setFiltered(false);
    EXPECT_EQ(data.recordCount(), 3);
}

TEST_F(Table, CloneSharesRowsButNotTheCursor)
{
    fill({{1, "A", "b", 0}, {2, "A", "a", 0}});
    ds::ClientDataSet clone;
    clone.cloneCursor(data, true);
    // The index belongs to the clone alone; the source dataset keeps its natural order, as the two
    // walks at the end show.
    clone.setIndexFieldNames(QStringLiteral("NOME"));
    ASSERT_TRUE(clone.findKey({"b"}));
    clone.edit();
    clone.setValue("NOME", "c");
    clone.post();

    // Row 1 was changed through the clone, yet both its new text and the pending change are seen
    // here, because rows and change log are shared.
    data.first();
    EXPECT_EQ(data.value("NOME").toString(), QStringLiteral("c"));
    EXPECT_EQ(data.changeCount(), 1);
    EXPECT_EQ(walk(clone, "NOME"), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(walk(data, "NOME"), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
}

TEST_F(Table, PostRefusesMissingRequiredValuesAndDuplicateUniqueKeys)
{
    data.fieldByName("NOME").setRequired(true);
    data.append();
    data.setValue("ID", 1);
    try {
        data.post();
        FAIL() << "a required field without value must be refused";
    } catch (const ds::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'NOME' must have a value"));
    }
    // A refused post leaves the dataset in insert mode with the values typed so far, so the
    // missing one can be supplied and the same row posted again.
    data.setValue("NOME", "x");
    data.post();

    ds::IndexDef unique = index("ID", "", "", ds::IxUnique);
    unique.name = QStringLiteral("UNQ_ID");
    data.addIndex(unique);
    data.append();
    data.setValue("ID", 1);
    data.setValue("NOME", "y");
    try {
        data.post();
        FAIL() << "a second row with the same unique key must be refused";
    } catch (const ds::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key violation"));
    }
    // The refused row is still being inserted; cancel() drops it and leaves the one posted before.
    data.cancel();
    EXPECT_EQ(data.recordCount(), 1);
}

// Indexes named like key ("PK_...") or entity ("DB") columns are neither unique nor primary
// while the rules are on.
struct IndexRuleCase
{
    const char* name;
    bool rulesOn;
    bool duplicateAccepted;
};

void PrintTo(const IndexRuleCase& c, std::ostream* os)
{
    *os << c.name << (c.rulesOn ? " (rules on)" : " (rules off)");
}

class IndexRules : public Table, public testing::WithParamInterface<IndexRuleCase>
{
protected:
    // The switch is global, so it goes back on after each case, or a case that turned it off would
    // affect the tests that run later.
    void TearDown() override { ds::setKeyFieldRulesEnabled(true); }
};

TEST_P(IndexRules, DecideWhetherAUniqueIndexRefusesDuplicates)
{
    // The switch has to be set before addIndex(), because the rules show in the options of the
    // stored definition, which are read back below.
    ds::setKeyFieldRulesEnabled(GetParam().rulesOn);
    fill({{-1, "A", "x", 0}});
    ds::IndexDef key = index("ID", "", "", ds::IxUnique | ds::IxPrimary);
    key.name = QString::fromLatin1(GetParam().name);
    data.addIndex(key);
    const bool unique = (data.indexDefs().front().options & ds::IxUnique) != 0;
    EXPECT_EQ(unique, !GetParam().duplicateAccepted);
    data.append();
    data.setValue("ID", -1);
    if (GetParam().duplicateAccepted)
        EXPECT_NO_THROW(data.post());
    else
        EXPECT_THROW(data.post(), ds::DatabaseError);
}

// "DB" is recognised in lower case and with blanks around it, whereas the "PK_" prefix counts only
// in upper case: "pk_item" stays unique. With the rules off even PK_ITEM refuses the second -1.
INSTANTIATE_TEST_SUITE_P(Names, IndexRules,
                         testing::Values(IndexRuleCase{"PK_ITEM", true, true},
                                         IndexRuleCase{" db ", true, true},
                                         IndexRuleCase{"pk_item", true, false},
                                         IndexRuleCase{"IDX_ID", true, false},
                                         IndexRuleCase{"PK_ITEM", false, false}));

TEST_F(Table, ValuesAreStoredInTheFieldType)
{
    // Each value is converted when it is assigned, before any post. Blanks around a number are
    // ignored, a text is cut to the field size (12 letters become 10), and 1.005 rounds to 1.01
    // although the nearest double lies slightly below it.
    data.append();
    data.setValue("ID", " 42 ");
    data.setValue("NOME", "abcdefghijkl");
    data.setValue("VALOR", 1.005);
    EXPECT_EQ(data.value("ID"), QVariant(42));
    EXPECT_EQ(data.value("NOME").toString(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(data.value("VALOR").value<text::Decimal>(), text::Decimal(101, 2));
    // In a number field an empty text means null, unlike in a String field, where it is a value of
    // its own. Text that is only partly a number raises an error.
    data.setValue("ID", "");
    EXPECT_TRUE(data.fieldByName("ID").isNull());
    EXPECT_THROW(data.setValue("ID", "4x"), text::ConversionError);
    data.cancel();
    EXPECT_THROW(data.setValue("ID", 1), ds::DatabaseError) << "not in edit or insert mode";
}

} // namespace
