#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QString>

#include <functional>

// The client dataset every data module uses. It finds its key field ("PK_...") and entity field
// ("DB"), gives new rows the entity number and a temporary negative key that no other row holds,
// fills a parameter "DB" with the entity number, and in design mode reports the required fields
// left empty before each post.
class TClientDataSet : public ds::ClientDataSet
{
public:
    TClientDataSet() = default;

    // A packet the in-memory table refuses is dropped without an error.
    void appendData(const ds::DataPacket& packet, bool eof) override;

protected:
    void createFieldsHook() override;
    void afterOpenHook() override;
    void beforeOpenHook() override;
    void beforePostHook() override;
    void newRecordHook() override;

private:
    void EnsureKeyField(const QString& name);
    QString GetPKField();
    QString GetDBField();
    void NewTemporaryKey();
    void CheckRequiredFields();

    QString FPK;
    QString FDB;
};

// The entity number of the registry (-1 for a single-entity database); until the registry
// installs its own source the number is -1.
void setEntityNumberSource(std::function<int()> source);
int entityNumber();

// Where the design-mode report of empty required fields goes; by default, a plain message box.
void setPlainMessageSink(std::function<void(const QString&)> sink);
