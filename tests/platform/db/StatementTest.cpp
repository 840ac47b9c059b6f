/*
 * Exercises prepared statements against a real database: binding, fetching, type conversion,
 * column description, errors and transactions. Every test starts from the table and the two
 * procedures that the fixture creates by script. Most value checks go through one helper that
 * inserts a value into a single column and selects it back, so both directions of a conversion are
 * covered together. Statements are built either on the connection or on an explicit transaction,
 * and failures are expected as fb::Error.
 */
#include "DbTestBase.h"

#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Decimal.h"

#include <QDate>
#include <QDateTime>

#include <ibase.h>

namespace {

class Statements : public DbTest
{
protected:
    // The base set-up runs first because the script needs its connection. The script switches the
    // terminator to ^ around the procedures, since their bodies contain semicolons that would
    // otherwise end the statement early.
    void SetUp() override
    {
        DbTest::SetUp();
        fb::runScript(
            connection,
            QStringLiteral(
                "create table T (\n"
                "  ID integer not null,\n"
                "  NOME varchar(60),\n"
                "  SIGLA char(10),\n"
                "  OBS blob sub_type text,\n"
                "  DADOS blob sub_type binary,\n"
                "  VALOR numeric(15,2),\n"
                "  DIA date, HORA time, MOMENTO timestamp,\n"
                "  constraint PK_T primary key (ID));\n"
                "alter table T add constraint UNQ_T_NOME unique (NOME);\n"
                "set term ^ ;\n"
                "create procedure SOMA_ATE (LIMITE integer) returns (N integer, TOTAL "
                "numeric(15,2)) as\n"
                "begin\n"
                "  N = 0; TOTAL = 0;\n"
                "  while (N < LIMITE) do begin N = N + 1; TOTAL = TOTAL + 0.10; suspend; end\n"
                "end^\n"
                "create procedure DOBRO (V numeric(15,2)) returns (R numeric(15,2)) as\n"
                "begin\n"
                "  R = V * 2;\n"
                "end^\n"
                "set term ; ^\n"));
    }

    // Inserts the value into one column of a new row and returns what the database gives back for
    // it. The column name is spliced into the SQL because a parameter can stand only for a value,
    // so callers must pass a plain identifier.
    QVariant roundTrip(const char* column, const QVariant& value)
    {
        fb::Statement insert(
            connection,
            QStringLiteral("insert into T (ID, %1) values (:ID, :V)").arg(QLatin1String(column)));
        // A new ID for each call satisfies the primary key, and the select below uses the same
        // number to find exactly this row.
        insert.bind("ID", ++lastId).bind("V", value).execute();
        fb::Statement select(
            connection,
            QStringLiteral("select %1 from T where ID = :ID").arg(QLatin1String(column)));
        select.bind("ID", lastId);
        // EXPECT is used because the fatal ASSERT form can only appear in a function returning
        // void.
        EXPECT_TRUE(select.fetch());
        return select.value(0);
    }

    int lastId = 0;
};

TEST_F(Statements, AccentedTextSurvivesEveryTextColumnKind)
{
    const QString text = QStringLiteral("Informações sobre Orçamentos Públicos e Saúde – € ª º");
    for (const char* column : {"NOME", "OBS"})
        EXPECT_EQ(roundTrip(column, text).toString(), text) << column;
    // CHAR values come back without their padding.
    EXPECT_EQ(roundTrip("SIGLA", QStringLiteral("São ")).toString(), QStringLiteral("São"));
}

TEST_F(Statements, TextOutsideTheColumnCharacterSetIsAnError)
{
    try {
        roundTrip("NOME", QStringLiteral("中文"));
        FAIL() << "a character WIN1252 cannot hold must be refused";
    } catch (const fb::Error& e) {
        // Any nonzero code is enough here: it shows that the error carries a database code and not
        // just a text.
        EXPECT_NE(e.gdscode(), 0);
    }
}

TEST_F(Statements, NumericValuesStayExact)
{
    const struct
    {
        // The amount in hundredths: 1234567890123 stands for 12345678901.23.
        qint64 units;
    } cases[] = {{1}, {-5}, {1234567890123}, {0}, {-99999999999999}};
    for (const auto& c : cases) {
        const text::Decimal value(c.units, 2);
        const QVariant back = roundTrip("VALOR", QVariant::fromValue(value));
        // The type is checked before the value, because a floating-point variant could print the
        // same digits and still not be exact.
        ASSERT_EQ(back.typeId(), qMetaTypeId<text::Decimal>());
        EXPECT_EQ(back.value<text::Decimal>().units(), c.units);
        EXPECT_EQ(back.value<text::Decimal>().scale(), 2);
    }
    // A sum of many cents done by the database comes back to the cent.
    fb::Statement sum(connection, QStringLiteral("select sum(VALOR) from T"));
    // The rows add up to 1 - 5 + 1234567890123 + 0 - 99999999999999 = -98765432109880 hundredths,
    // that is -987654321098.80.
    ASSERT_TRUE(sum.fetch());
    EXPECT_EQ(sum.value(0).value<text::Decimal>().toString(), QStringLiteral("-987654321098.80"));
}

TEST_F(Statements, DatesTimesAndBinaryBlobs)
{
    EXPECT_EQ(roundTrip("DIA", QDate(2025, 2, 28)).toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(roundTrip("HORA", QTime(23, 59, 58, 120)).toTime(), QTime(23, 59, 58, 120));
    const QDateTime moment(QDate(2024, 12, 31), QTime(8, 5, 0));
    EXPECT_EQ(roundTrip("MOMENTO", moment).toDateTime(), moment);

    // The size is above the 65535 bytes a single blob segment can hold, so the content has to
    // cross segment boundaries.
    QByteArray bytes(100000, '\0');
    // Multiplying by 7 runs through all 256 byte values before repeating, zero included, so text
    // handling or a cut at a zero byte would show.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    EXPECT_EQ(roundTrip("DADOS", bytes).toByteArray(), bytes);
    // An invalid variant is stored as NULL and must come back as NULL, not as an empty string.
    EXPECT_TRUE(roundTrip("NOME", QVariant()).isNull());
}

TEST_F(Statements, ANameUsedTwiceIsOneValue)
{
    fb::Statement insert(connection,
                         QStringLiteral("insert into T (ID, VALOR) values (:ID, :ID * 10)"));
    // Two :ID markers give one parameter, so a single bind fills both: ID becomes 7 and VALOR 7 *
    // 10.
    EXPECT_EQ(insert.parameterNames(), QStringList{"ID"});
    insert.bind("id", 7).execute();
    EXPECT_EQ(insert.affectedRows(), 1);

    fb::Statement select(connection,
                         QStringLiteral("select VALOR from T where ID = :ID or ID = ?"));
    // The unnamed marker is bound by number. Its value 0 matches no row, so only row 7 is
    // returned.
    select.bind("ID", 7).bind(1, 0);
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value("valor").value<text::Decimal>().toString(), QStringLiteral("70.00"));
    EXPECT_FALSE(select.fetch());
}

TEST_F(Statements, AnUnboundOrUnknownParameterIsRefused)
{
    fb::Statement select(connection, QStringLiteral("select ID from T where ID = :ID"));
    // An unknown name is refused while binding, whereas a missing value can only be noticed on
    // execution.
    EXPECT_THROW(select.bind("OTHER", 1), fb::Error);
    EXPECT_THROW(select.execute(), fb::Error);
}

TEST_F(Statements, UniqueKeyViolationCarriesCodeAndConstraint)
{
    fb::Statement insert(connection,
                         QStringLiteral("insert into T (ID, NOME) values (:ID, :NOME)"));
    // This row is what both cases below collide with.
    insert.bind("ID", 1).bind("NOME", "A").execute();
    const struct
    {
        int id;
        const char* name;
        // Each case repeats just one of the two unique values, so the constraint at fault is
        // certain: (1, "B") breaks the primary key and (2, "A") the unique name.
        const char* constraint;
    } cases[] = {{1, "B", "PK_T"}, {2, "A", "UNQ_T_NOME"}};
    for (const auto& c : cases) {
        try {
            // The same statement is bound and executed again after a failure, so it must remain
            // usable once an error has been thrown.
            insert.bind("ID", c.id).bind("NOME", c.name).execute();
            ADD_FAILURE() << "duplicate accepted: " << c.constraint;
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.gdscode(), isc_unique_key_violation);
            EXPECT_EQ(e.sqlstate(), QStringLiteral("23000"));
            EXPECT_EQ(e.sqlcode(), -803);
            EXPECT_TRUE(e.arguments().contains(QLatin1String(c.constraint))) << c.constraint;
            EXPECT_TRUE(e.message().contains(QLatin1String(c.constraint)));
        }
    }
}

TEST_F(Statements, SelectableAndExecutableProcedures)
{
    // The procedure suspends once per loop turn, so a limit of 3 gives three rows with a running
    // total.
    fb::Statement selectable(connection, QStringLiteral("select N, TOTAL from SOMA_ATE(:L)"));
    selectable.bind("L", 3);
    QStringList totals;
    while (selectable.fetch())
        totals << selectable.value("TOTAL").value<text::Decimal>().toString();
    EXPECT_EQ(totals, (QStringList{"0.10", "0.20", "0.30"}));

    fb::Statement executable(connection, QStringLiteral("execute procedure DOBRO :V"));
    EXPECT_TRUE(executable.returnsRows());
    // Doubling 12345678901 hundredths gives 24691357802, which must keep its scale of 2 on the way
    // back.
    executable.bind("V", QVariant::fromValue(text::Decimal(12345678901, 2))); // 123456789.01
    ASSERT_TRUE(executable.fetch());
    EXPECT_EQ(executable.value("R").value<text::Decimal>().toString(),
              QStringLiteral("246913578.02"));
    // Executing a procedure this way delivers its output as exactly one row.
    EXPECT_FALSE(executable.fetch());
}

TEST_F(Statements, ColumnsDescribeTheSelectList)
{
    fb::Statement select(connection,
                         QStringLiteral("select ID, NOME as APELIDO, SIGLA, VALOR, OBS from T"));
    // The columns are read without executing the statement or fetching a row, and the table is
    // empty at this point.
    const auto& columns = select.columns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].type, fb::FieldType::Integer);
    EXPECT_FALSE(columns[0].nullable);
    EXPECT_EQ(columns[1].name, QStringLiteral("APELIDO"));
    // The alias appears as the column name, while the field and the relation still lead back to
    // the table.
    EXPECT_EQ(columns[1].field, QStringLiteral("NOME"));
    EXPECT_EQ(columns[1].relation, QStringLiteral("T"));
    EXPECT_EQ(columns[1].size, 60);
    EXPECT_EQ(columns[2].type, fb::FieldType::Char);
    EXPECT_EQ(columns[2].size, 10);
    EXPECT_EQ(columns[3].type, fb::FieldType::Numeric);
    EXPECT_EQ(columns[3].scale, 2);
    EXPECT_EQ(columns[4].type, fb::FieldType::TextBlob);
}

TEST_F(Statements, ExplicitTransactionsCommitOrRollBack)
{
    {
        // Leaving the block without a commit undoes the insert.
        fb::Transaction tr(connection);
        fb::Statement(tr, QStringLiteral("insert into T (ID) values (1)")).execute();
    } // rolled back
    {
        fb::Transaction tr(connection, {fb::Isolation::Snapshot});
        fb::Statement(tr, QStringLiteral("insert into T (ID) values (2)")).execute();
        tr.commit();
    }
    // From here until the rollback, statements built on the connection belong to this transaction.
    connection.startTransaction();
    fb::Statement(connection, QStringLiteral("insert into T (ID) values (3)")).execute();
    connection.rollback();

    // Folding all IDs into one value makes any row that wrongly survived visible in the same
    // comparison.
    fb::Statement ids(connection, QStringLiteral("select list(ID) from T"));
    ASSERT_TRUE(ids.fetch());
    EXPECT_EQ(ids.value(0).toString(), QStringLiteral("2"));
}

} // namespace
