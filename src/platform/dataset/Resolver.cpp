/*
 * Turns pending records into insert, update or delete statements and runs them in list order. For
 * each record the hook comes first and may change provider flags or declare the record applied;
 * the builder then makes the SQL from the field list, the values are bound by position and the
 * affected count is checked. A failure on one record is collected with that row's values and does
 * not stop the loop by itself, so callers have to look at the errors of the result. Hook and
 * builder share one field list, which is how flag changes reach the SQL.
 */
#include "platform/dataset/Resolver.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <memory>

namespace ds {

namespace {

QString quoted(const QString& identifier)
{
    // Quoting keeps the case of the name, and a quote inside it is doubled: A"B becomes "A""B".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool comparable(const ResolveField& f)
{
    // Memo and Blob columns stay out of where clauses and returning lists, though inserts and
    // updates still write them.
    return f.type != FieldType::Memo && f.type != FieldType::Blob;
}

// The SQL text of one change and the values of its markers, in order.
struct Command
{
    QString sql;
    // Pushed in the same order as the question marks are written: for an update the set values
    // first, then those of the where clause.
    std::vector<QVariant> values;
    std::vector<int> returning; // columns the database hands back
    // Set by where, so updates and deletes must hit exactly one row while inserts are not counted.
    bool checkCount = false;
};

class Builder
{
public:
    Builder(const QString& table, const std::vector<ResolveField>& fields)
        : table_(table), fields_(fields)
    {
    }

    // Empty SQL when there is nothing to write.
    Command build(UpdateKind kind, const Record& record) const
    {
        switch (kind) {
        case UpdateKind::Insert:
            return insert(record);
        case UpdateKind::Modify:
            return update(record);
        case UpdateKind::Delete:
            return remove(record);
        }
        return {};
    }

private:
    bool ours(const ResolveField& f) const
    {
        // The table is compared exactly, case included. Expressions and columns joined from other
        // tables drop out here.
        return !f.originField.isEmpty() && f.originTable == table_ && f.column >= 0;
    }

    Command insert(const Record& record) const
    {
        Command c;
        QStringList names, markers, back;
        for (const ResolveField& f : fields_) {
            if (!ours(f))
                continue;
            const QVariant& v = record.values[static_cast<size_t>(f.column)];
            // A null is left out rather than written, so that the column's default can apply. With
            // A = 1 and B null: insert into "T" ("A") values (?) returning "A", "B".
            if ((f.flags & InUpdate) && !isNull(v)) {
                names << quoted(f.originField);
                markers << QStringLiteral("?");
                c.values.push_back(v);
            }
            // Asked for whatever the flags or the value, because defaults and triggers may fill
            // columns that were not sent.
            if (comparable(f)) {
                back << quoted(f.originField);
                c.returning.push_back(f.column);
            }
        }
        c.sql = QStringLiteral("insert into %1").arg(quoted(table_));
        c.sql += names.isEmpty()
                     ? QStringLiteral(" default values")
                     : QStringLiteral(" (%1) values (%2)")
                           .arg(names.join(QLatin1String(", ")), markers.join(QLatin1String(", ")));
        if (!back.isEmpty())
            c.sql += QStringLiteral(" returning ") + back.join(QLatin1String(", "));
        return c;
    }

    Command update(const Record& record) const
    {
        Command c;
        QStringList sets;
        for (const ResolveField& f : fields_) {
            if (!ours(f) || !(f.flags & InUpdate))
                continue;
            const auto i = static_cast<size_t>(f.column);
            // Only changed columns are written, so an edit that restored the old values leaves no
            // set terms.
            if (sameValue(record.values[i], record.original[i]))
                continue;
            sets << quoted(f.originField) + QStringLiteral(" = ?");
            c.values.push_back(record.values[i]);
        }
        // The empty SQL makes resolveChanges pass over the record without an error.
        if (sets.isEmpty())
            return c;
        c.sql =
            QStringLiteral("update %1 set %2").arg(quoted(table_), sets.join(QLatin1String(", ")));
        where(c, record.original);
        return c;
    }

    Command remove(const Record& record) const
    {
        // A row deleted without an earlier edit may have no original values; its current ones then
        // identify it.
        Command c;
        c.sql = QStringLiteral("delete from %1").arg(quoted(table_));
        where(c, record.original.empty() ? record.values : record.original);
        return c;
    }

    // The key fields identify the row; without any, every compared field does.
    void where(Command& c, const std::vector<QVariant>& original) const
    {
        // One key field is enough to switch the whole clause to key fields, ignoring the InWhere
        // columns.
        bool keyed = false;
        for (const ResolveField& f : fields_)
            if (ours(f) && (f.flags & InKey))
                keyed = true;
        QStringList terms;
        for (const ResolveField& f : fields_) {
            if (!ours(f) || !comparable(f))
                continue;
            if (keyed ? !(f.flags & InKey) : !(f.flags & InWhere))
                continue;
            // The value before the change: a row whose key went from 5 to 6 is still stored under
            // 5.
            const QVariant& v = original[static_cast<size_t>(f.column)];
            // In SQL "= null" matches no row. This form has no marker, so no value is pushed and
            // the others stay aligned.
            if (isNull(v)) {
                terms << quoted(f.originField) + QStringLiteral(" is null");
            } else {
                terms << quoted(f.originField) + QStringLiteral(" = ?");
                c.values.push_back(v);
            }
        }
        // Without a term the statement would reach every row of the table. The exception is caught
        // in resolveChanges and becomes this record's error.
        if (terms.isEmpty())
            throw DatabaseError(
                QStringLiteral("Nenhum campo identifica o registro da tabela %1").arg(table_));
        c.sql += QStringLiteral(" where ") + terms.join(QLatin1String(" and "));
        c.checkCount = true;
    }

    QString table_;
    // A reference, not a copy, so that flags changed by the hook are seen when the SQL is built.
    const std::vector<ResolveField>& fields_;
};

UpdateKind kindOf(const Record& record)
{
    switch (record.state) {
    case RowState::Inserted:
        return UpdateKind::Insert;
    case RowState::Deleted:
        return UpdateKind::Delete;
    default:
        return UpdateKind::Modify;
    }
}

QVariantMap valuesOf(const Record& record, const std::vector<ResolveField>& fields)
{
    QVariantMap values;
    // A deleted row is reported with the values it had before any edit, the same ones its where
    // clause uses.
    const std::vector<QVariant>& source =
        record.state == RowState::Deleted && !record.original.empty() ? record.original
                                                                      : record.values;
    for (const ResolveField& f : fields)
        if (f.column >= 0)
            values.insert(f.name, source[static_cast<size_t>(f.column)]);
    return values;
}

} // namespace

UpdateRecord::UpdateRecord(UpdateKind kind, const QString& table, std::vector<ResolveField>& fields,
                           const Record& record)
    : kind_(kind), table_(table), fields_(fields), record_(record)
{
}

ResolveField& UpdateRecord::field(const QString& name) const
{
    // Names match without regard to case, and the first match wins. The result is a reference into
    // the shared list, which setProviderFlags writes through.
    for (ResolveField& f : fields_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QVariant UpdateRecord::value(const QString& name) const
{
    return record_.values[static_cast<size_t>(field(name).column)];
}

QVariant UpdateRecord::oldValue(const QString& name) const
{
    // No original values means nothing was changed: an inserted row then has no old value, and for
    // other rows the current value is the old one.
    if (record_.original.empty())
        return kind_ == UpdateKind::Insert ? QVariant() : value(name);
    return record_.original[static_cast<size_t>(field(name).column)];
}

ProviderFlags UpdateRecord::providerFlags(const QString& name) const
{
    return field(name).flags;
}

void UpdateRecord::setProviderFlags(const QString& name, ProviderFlags flags)
{
    field(name).flags = flags;
}

ApplyResult resolveChanges(fb::Connection& connection, fb::Transaction* transaction,
                           const QString& table, std::vector<ResolveField> fields,
                           const std::vector<Record*>& changes, int maxErrors,
                           const BeforeUpdateRecord& beforeUpdateRecord)
{
    ApplyResult result;
    if (changes.empty())
        return result;
    // Without a transaction of the caller, one of the apply's own: all rows or none.
    std::unique_ptr<fb::Transaction> own;
    // If the connection already has a transaction open, none is created: the statements run on the
    // connection, and ending that transaction is left to whoever began it.
    if (!transaction && !connection.inTransaction()) {
        own = std::make_unique<fb::Transaction>(connection);
        transaction = own.get();
    }
    // fields is this function's own copy, so the caller's list stays unchanged. Within the call, a
    // flag the hook sets for one record remains set for the records after it.
    const Builder builder(table, fields);
    for (Record* record : changes) {
        const UpdateKind kind = kindOf(*record);
        // Covers the hook, the SQL building and the execution, so a failure in any of them is
        // charged to this record alone.
        try {
            UpdateRecord update(kind, table, fields, *record);
            if (beforeUpdateRecord)
                beforeUpdateRecord(update);
            // The hook has dealt with the record itself: no statement runs and no values come
            // back.
            if (update.applied())
                continue;
            const Command command = builder.build(kind, *record);
            if (command.sql.isEmpty())
                continue;
            std::unique_ptr<fb::Statement> statement =
                transaction ? std::make_unique<fb::Statement>(*transaction, command.sql)
                            : std::make_unique<fb::Statement>(connection, command.sql);
            for (size_t i = 0; i < command.values.size(); ++i)
                statement->bind(static_cast<int>(i), command.values[i]);
            statement->execute();
            // The where clause holds the old values, so 0 rows means the row is gone or no longer
            // matches. More than 1 is found only after the statement ran, and undoing it takes a
            // rollback.
            if (command.checkCount && statement->affectedRows() != 1)
                throw DatabaseError(
                    statement->affectedRows() == 0
                        ? QStringLiteral("Registro não encontrado ou alterado por outro usuário")
                        : QStringLiteral("A alteração atingiu %1 registros da tabela %2")
                              .arg(statement->affectedRows())
                              .arg(table));
            if (!command.returning.empty() && statement->fetch()) {
                // Pairs each value with its dataset column, since the returning list skips some
                // columns and its positions differ.
                std::vector<std::pair<int, QVariant>> back;
                for (size_t i = 0; i < command.returning.size(); ++i)
                    back.emplace_back(command.returning[i], statement->value(static_cast<int>(i)));
                result.returned.emplace_back(record, std::move(back));
            }
        } catch (const fb::Error& e) {
            result.errors.push_back(
                {kind, e.message(), e.gdscode(), valuesOf(*record, fields), record});
        } catch (const DatabaseError& e) {
            // This handler has to precede the one for std::exception, a base of DatabaseError, to
            // keep the QString message.
            result.errors.push_back({kind, e.message(), 0, valuesOf(*record, fields), record});
        } catch (const std::exception& e) {
            // An Abort thrown by the hook ends here too and counts as an error.
            result.errors.push_back(
                {kind, QString::fromUtf8(e.what()), 0, valuesOf(*record, fields), record});
        }
        // A negative limit never stops the loop, 0 stops at the first error and 2 at the third.
        if (maxErrors >= 0 && static_cast<int>(result.errors.size()) > maxErrors)
            break;
    }
    // In a transaction from outside, rows written before a failure remain until its owner rolls
    // back.
    if (own) {
        // A single error undoes all rows, even when maxErrors let the loop finish. result.returned
        // may still list rows undone here, so it is meaningful only when errors is empty.
        if (result.errors.empty())
            own->commit();
        else
            own->rollback();
    }
    return result;
}

} // namespace ds
