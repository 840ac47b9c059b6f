/*
 * Reads a query into a packet, and hands change logs to resolveChanges under that query's
 * connection and transaction. A command text given to getData replaces the query's own and stays
 * in place for later calls.
 */
#include "platform/dataset/Provider.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/db/SqlText.h"

namespace ds {

QStringList Provider::parameterNames(const QString& commandText) const
{
    return fb::parseParameters(commandText.isEmpty() ? query_.sql() : commandText).names;
}

DataPacket Provider::getData(const QString& commandText, const Params& params)
{
    query_.close();
    if (!commandText.isEmpty() && commandText != query_.sql())
        query_.setSql(commandText);
    // Names the text lacks are skipped because setParam would throw for them; a parameter of the
    // text that params leaves out keeps its earlier value.
    for (const Param& param : params.items())
        if (query_.params().find(param.name))
            query_.setParam(param.name, param.value);
    query_.open();
    DataPacket packet;
    for (int i = 0; i < query_.fieldCount(); ++i) {
        const Field& field = query_.field(i);
        if (field.kind() == FieldKind::Data && field.fieldNo() > 0)
            packet.fields.push_back(field.attributes());
    }
    for (query_.first(); !query_.eof(); query_.next()) {
        PacketRow row;
        // The same test as for the definitions, so that values[i] of a row belongs to fields[i] of
        // the packet.
        for (int i = 0; i < query_.fieldCount(); ++i)
            if (query_.field(i).kind() == FieldKind::Data && query_.field(i).fieldNo() > 0)
                row.values.push_back(query_.field(i).value());
        packet.rows.push_back(std::move(row));
    }
    query_.close();
    return packet;
}

ApplyResult Provider::apply(const std::vector<ResolveField>& fields,
                            const std::vector<Record*>& changes, int maxErrors)
{
    fb::Connection* connection = query_.connection();
    if (!connection)
        throw DatabaseError(QStringLiteral("%1: conexão não informada").arg(query_.name()));
    QString table = table_;
    // A name set beforehand wins, else the first origin table found; the resolver then passes over
    // columns of other tables.
    for (const ResolveField& f : fields)
        if (table.isEmpty() && !f.originTable.isEmpty())
            table = f.originTable;
    return resolveChanges(*connection, query_.transaction(), table, fields, changes, maxErrors,
                          beforeUpdateRecord_);
}

} // namespace ds
