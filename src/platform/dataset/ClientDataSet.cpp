/*
 * Fills an in-memory dataset from a provider, a packet or a file, and sends its change log back.
 * The ways of loading meet in openWith, which builds an empty store, activates it and then adds
 * the rows. applyUpdates posts a pending edit, hands the logged changes to the provider, and then
 * either reconciles the refused rows or merges the log.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/XmlPacket.h"
#include "platform/db/SqlText.h"

namespace ds {

void ClientDataSet::setCommandText(const QString& text)
{
    commandText_ = text;
    params_.assignNames(fb::parseParameters(text).names);
}

void ClientDataSet::fetchParams()
{
    if (provider_)
        params_.assignNames(provider_->parameterNames(commandText_));
    else
        params_.assignNames(fb::parseParameters(commandText_).names);
}

void ClientDataSet::open()
{
    if (active())
        return;
    if (!provider_)
        throw DatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(name()));
    if (params_.empty())
        fetchParams();
    // Runs before the parameters are read, so a handler can still set their values for this fetch.
    beforeOpenHook();
    openWith(provider_->getData(commandText_, params_), true);
}

void ClientDataSet::openWith(const DataPacket& packet, bool throughAppend)
{
    activate(storeForPacket(packet));
    // appendData is virtual, so a derived class sees the rows of a provider fetch. The dataset is
    // already active here, so the call does not come back into openWith.
    if (throughAppend) {
        appendData(packet, true);
    } else {
        for (Record* record : appendPacketRows(store(), packet))
            calculate(*record);
    }
    afterOpenHook();
    first();
}

void ClientDataSet::createDataSet()
{
    DataPacket packet;
    packet.fields = fieldDefs();
    if (packet.fields.empty())
        for (int i = 0; i < fieldCount(); ++i)
            if (field(i).kind() == FieldKind::Data)
                packet.fields.push_back(field(i).attributes());
    if (packet.fields.empty())
        throw DatabaseError(QStringLiteral("%1: nenhum campo definido").arg(name()));
    openWith(packet, false);
}

DataPacket ClientDataSet::data() const
{
    checkActive();
    return packetFromStore(store());
}

void ClientDataSet::setData(const DataPacket& packet)
{
    openWith(packet, false);
}

void ClientDataSet::appendData(const DataPacket& packet, bool eof)
{
    (void)eof; // every packet holds the whole result
    if (!active()) {
        openWith(packet, false);
        return;
    }
    checkBrowseMode();
    for (Record* record : appendPacketRows(store(), packet))
        calculate(*record);
    rowsChanged();
}

void ClientDataSet::loadFromFile(const QString& path)
{
    // The file is read and checked first because activate closes the dataset before its own check;
    // a bad file would otherwise cost the current rows.
    const DataPacket packet = readPacketFile(path);
    checkFieldsAgainst(packet.fields, path);
    setData(packet);
}

void ClientDataSet::saveToFile(const QString& path)
{
    checkBrowseMode();
    writePacketFile(data(), path);
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkBrowseMode();
    errors_.clear();
    if (!provider_)
        throw DatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(name()));
    const std::vector<Record*> changes = pendingChanges();
    if (changes.empty())
        return 0;
    ApplyResult result = provider_->apply(resolveFields(), changes, maxErrors);
    errors_ = std::move(result.errors);
    if (!errors_.empty()) {
        // Cancelling waits until the handler has seen all errors, because it can erase an inserted
        // record. The record pointers are cleared for the same reason, since errors_ outlives this
        // call.
        std::vector<Record*> cancelled;
        for (UpdateError& error : errors_) {
            if (onReconcileError_ && onReconcileError_(error) == ReconcileAction::Cancel &&
                error.record)
                cancelled.push_back(error.record);
            error.record = nullptr;
        }
        for (Record* record : cancelled)
            cancelRecordUpdate(*record);
        return static_cast<int>(errors_.size());
    }
    // Returned values go in before the merge, so they become part of the unmodified baseline and
    // are not logged as changes.
    storeReturned(result);
    mergeChangeLog();
    return 0;
}

void ClientDataSet::cloneCursor(ClientDataSet& source, bool reset, bool keepSettings)
{
    attachTo(source, reset, keepSettings);
}

} // namespace ds
