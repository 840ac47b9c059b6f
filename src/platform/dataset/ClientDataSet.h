#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/Resolver.h"

#include <QString>

#include <functional>
#include <vector>

namespace ds {

class Provider;

// What becomes of a row the database refused: Cancel undoes its change, Correct keeps it in the
// change log for the next apply.
enum class ReconcileAction { Cancel, Correct };
using ReconcileHandler = std::function<ReconcileAction(const UpdateError&)>;

// An in-memory dataset filled from a provider, from a data packet or by createDataSet. Its
// change log goes back to the database through the provider with applyUpdates.
class ClientDataSet : public DataSet
{
public:
    ClientDataSet() = default;

    void setProvider(Provider* provider) { provider_ = provider; }
    Provider* provider() const { return provider_; }
    // The SELECT the provider runs instead of its query's own text.
    void setCommandText(const QString& text);
    const QString& commandText() const { return commandText_; }
    Params& params() { return params_; }
    // The parameters named by the command text, or by the provider's query.
    void fetchParams();

    // Fetches every row from the provider.
    void open();
    // An empty dataset with the field definitions (or the declared fields when there are none).
    void createDataSet();

    DataPacket data() const;
    void setData(const DataPacket& packet);
    // Adds the packet's rows to the open dataset (opens it with them when closed).
    virtual void appendData(const DataPacket& packet, bool eof);

    // Nothing changes when the file cannot be read whole or lacks a declared field.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path);

    // Writes the change log through the provider and returns the number of rows refused. When
    // every row succeeded the log is merged, inserted rows holding what the database returned;
    // otherwise the dataset is left as it was, for the caller rolls its transaction back, but for
    // the refused rows its reconcile handler cancels.
    int applyUpdates(int maxErrors);
    const std::vector<UpdateError>& updateErrors() const { return errors_; }
    // Asked after applyUpdates about each row refused, in order; without a handler every refused
    // change stays in the log.
    void setOnReconcileError(ReconcileHandler handler) { onReconcileError_ = std::move(handler); }

    // The rows per packet the dataset is declared with (-1: every row at once). The provider
    // hands every row when the dataset opens, so the number changes nothing of what it holds.
    void setPacketRecords(int records) { packetRecords_ = records; }
    int packetRecords() const { return packetRecords_; }

    // Shares the source's rows and change log, with a cursor of its own; reset starts on the
    // first row, keepSettings copies the source's indexes, order and filter.
    void cloneCursor(ClientDataSet& source, bool reset, bool keepSettings = false);

private:
    void openWith(const DataPacket& packet, bool throughAppend);

    Provider* provider_ = nullptr;
    QString commandText_;
    Params params_;
    std::vector<UpdateError> errors_;
    ReconcileHandler onReconcileError_;
    int packetRecords_ = -1;
};

} // namespace ds
