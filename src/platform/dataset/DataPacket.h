#pragma once

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/Store.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace ds {

struct PacketRow
{
    std::vector<QVariant> values;
    std::vector<QVariant> original; // modified and deleted rows
    RowState state = RowState::Unmodified;
    quint64 changeOrder = 0; // order in the change log; 0 for an unchanged row
};

// The whole content of a client dataset as it travels from a provider or to and from a file:
// the field definitions and every row with its change state.
struct DataPacket
{
    std::vector<FieldDef> fields;
    std::vector<PacketRow> rows;

    const FieldDef* findField(const QString& name) const;
};

// The data columns and rows of a store (calculated columns stay behind).
DataPacket packetFromStore(const Store& store);
// A store with the packet's fields and no rows.
std::shared_ptr<Store> storeForPacket(const DataPacket& packet);
// Appends the packet's rows, matching columns by name (a column the packet lacks stays null);
// returns the new records.
std::vector<Record*> appendPacketRows(Store& store, const DataPacket& packet);

} // namespace ds
