/*
 * Converts between a store, which datasets share and edit, and a packet, which carries the same
 * rows by value. Going out, calculated columns are dropped; coming in, columns are matched by name
 * and the change log is renumbered behind the one already held.
 */
#include "platform/dataset/DataPacket.h"

#include <algorithm>

namespace ds {

const FieldDef* DataPacket::findField(const QString& name) const
{
    for (const FieldDef& def : fields)
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

DataPacket packetFromStore(const Store& store)
{
    DataPacket packet;
    std::vector<size_t> columns;
    for (size_t i = 0; i < store.defs.size(); ++i)
        if (store.defs[i].kind == FieldKind::Data) {
            packet.fields.push_back(store.defs[i]);
            columns.push_back(i);
        }
    const auto pick = [&](const std::vector<QVariant>& values) {
        std::vector<QVariant> picked;
        // An empty list stays empty, for it means the row has no original values. With data
        // columns 0 and 2 around a calculated column 1, the values 7, 8, 9 become 7, 9.
        if (values.empty())
            return picked;
        for (size_t c : columns)
            picked.push_back(values[c]);
        return picked;
    };
    for (const RecordPtr& record : store.records)
        packet.rows.push_back(
            {pick(record->values), pick(record->original), record->state, record->changeOrder});
    return packet;
}

std::shared_ptr<Store> storeForPacket(const DataPacket& packet)
{
    auto store = std::make_shared<Store>();
    store->defs = packet.fields;
    return store;
}

// The returned pointers belong to the store and are valid while it keeps those records. If a
// packet repeats a column name, the last one is used.
std::vector<Record*> appendPacketRows(Store& store, const DataPacket& packet)
{
    std::vector<int> from; // packet column of each store column, -1 when absent
    for (const FieldDef& def : store.defs) {
        int found = -1;
        for (size_t i = 0; i < packet.fields.size(); ++i)
            if (def.kind == FieldKind::Data &&
                packet.fields[i].name.compare(def.name, Qt::CaseInsensitive) == 0)
                found = static_cast<int>(i);
        from.push_back(found);
    }
    const auto map = [&](const std::vector<QVariant>& values) {
        std::vector<QVariant> mapped;
        if (values.empty())
            return mapped;
        for (int c : from)
            mapped.push_back(c >= 0 && static_cast<size_t>(c) < values.size()
                                 ? values[static_cast<size_t>(c)]
                                 : QVariant());
        return mapped;
    };
    // The change log keeps the packet's order of changes after the changes already held.
    const quint64 base = store.nextChange;
    quint64 highest = 0;
    std::vector<Record*> added;
    for (size_t i = 0; i < packet.rows.size(); ++i) {
        const PacketRow& row = packet.rows[i];
        auto record = std::make_shared<Record>();
        record->values = map(row.values);
        record->original = map(row.original);
        record->state = row.state;
        if (row.state != RowState::Unmodified) {
            // A changed row without an order takes its position plus one. With nextChange at 5,
            // orders 1 and 2 become 6 and 7, and nextChange ends at 8.
            const quint64 order = row.changeOrder > 0 ? row.changeOrder : i + 1;
            record->changeOrder = base + order;
            highest = std::max(highest, order);
        }
        added.push_back(record.get());
        store.records.push_back(std::move(record));
    }
    store.nextChange = base + highest + 1;
    ++store.version;
    return added;
}

} // namespace ds
