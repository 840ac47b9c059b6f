/*
 * Finds a client dataset's key and entity fields and fills them on new rows. Creating the fields
 * and opening the dataset both look for a PK_ name and a DB name, cached in FPK and FDB;
 * newRecordHook then writes the entity number and a negative key that no other row holds. The
 * entity number and the report window come from function objects shared by the whole process, so a
 * source must be installed before the first open or insert that needs a real number. Each hook
 * override runs the base class's hook first.
 */
#include "data/TClientDataSet.h"

#include "data/DesignSwitches.h"
#include "platform/ui/Dialogs.h"

#include <QRandomGenerator>

namespace {

std::function<int()>& entitySource()
{
    static std::function<int()> source;
    return source;
}

std::function<void(const QString&)>& messageSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

void showPlainMessage(const QString& text)
{
    if (messageSink())
        messageSink()(text);
    else
        ui::messageBox(QString(), text, ui::Icon::None); // a plain message window
}

} // namespace

void setEntityNumberSource(std::function<int()> source)
{
    entitySource() = std::move(source);
}

int entityNumber()
{
    return entitySource() ? entitySource()() : -1;
}

void setPlainMessageSink(std::function<void(const QString&)> sink)
{
    messageSink() = std::move(sink);
}

// Swallows only what derives from std::exception; a failure of another type still reaches the
// caller.
void TClientDataSet::appendData(const ds::DataPacket& packet, bool eof)
{
    try {
        ds::ClientDataSet::appendData(packet, eof);
    } catch (const std::exception&) {
    }
}

void TClientDataSet::createFieldsHook()
{
    ds::ClientDataSet::createFieldsHook();
    GetPKField();
    GetDBField();
}

void TClientDataSet::afterOpenHook()
{
    ds::ClientDataSet::afterOpenHook();
    GetPKField();
    GetDBField();
}

void TClientDataSet::beforeOpenHook()
{
    ds::ClientDataSet::beforeOpenHook();
    // The parameter is overwritten at every open, whatever the caller had put in it.
    if (ds::Param* db = params().find(QStringLiteral("DB")))
        db->value = QVariant(entityNumber());
}

void TClientDataSet::beforePostHook()
{
    ds::ClientDataSet::beforePostHook();
    CheckRequiredFields();
}

void TClientDataSet::newRecordHook()
{
    ds::ClientDataSet::newRecordHook();
    try {
        const QString db = GetDBField();
        ds::Field* entity = db.isEmpty() ? nullptr : findField(db);
        if (entity && entity->dataSet() == this && entity->isNull()) {
            // -1 goes in first and stays if the entity source throws; the catch below then skips
            // the key as well.
            entity->setValue(-1);
            entity->setValue(entityNumber());
        }
        const QString pk = GetPKField();
        ds::Field* key = pk.isEmpty() ? nullptr : findField(pk);
        // A key of 0 or above is left alone; a null or negative one goes to NewTemporaryKey, which
        // tests it against the other rows.
        if (key && key->dataSet() == this && (key->isNull() || key->value().toLongLong() < 0))
            NewTemporaryKey();
    } catch (...) {
    }
}

void TClientDataSet::EnsureKeyField(const QString& name)
{
    if (fieldCount() == 0)
        return;
    if (ds::Field* existing = findField(name)) {
        existing->setProviderFlags(ds::InUpdate | ds::InWhere | ds::InKey);
        return;
    }
    if (const ds::FieldDef* def = findFieldDef(name)) {
        addField(*def);
        return;
    }
    ds::FieldDef plain;
    plain.name = name;
    plain.providerFlags = ds::InUpdate | ds::InWhere;
    const QString upper = name.toUpper();
    const bool entity = upper == QLatin1String("DB");
    const bool key = upper.startsWith(QLatin1String("PK_"));
    if (entity)
        plain.type = ds::FieldType::Integer;
    if (key)
        plain.type = ds::FieldType::LargeInt;
    if (entity || key)
        plain.providerFlags |= ds::InKey;
    addField(plain);
}

QString TClientDataSet::GetPKField()
{
    // A cached name without a field is looked up again: if EnsureKeyField ran before the fields
    // existed, FPK was set but no key flags were.
    if (FPK.isEmpty() || !findField(FPK)) {
        for (const ds::FieldDef& def : fieldDefs()) {
            const QString upper = def.name.toUpper();
            if (upper.startsWith(QLatin1String("PK_")) && upper != QLatin1String("PK_AD_REQ") &&
                upper != QLatin1String("PK_ORIGEM")) {
                EnsureKeyField(def.name);
                FPK = def.name;
                break;
            }
        }
    }
    return FPK;
}

QString TClientDataSet::GetDBField()
{
    if (FDB.isEmpty()) {
        for (const ds::FieldDef& def : fieldDefs())
            if (def.name.toUpper() == QLatin1String("DB")) {
                EnsureKeyField(def.name);
                FDB = def.name;
                break;
            }
    }
    return FDB;
}

// Negative keys tag the rows created in this run; the database gives the stored key.
void TClientDataSet::NewTemporaryKey()
{
    ds::Field& key = fieldByName(FPK);
    // The search runs on a clone with its own index, so this dataset's cursor stays on the new
    // row.
    ds::ClientDataSet clone;
    clone.cloneCursor(*this, true, false);
    clone.setIndexFieldNames(FPK);
    for (;;) {
        const QVariant held = key.value();
        if (!key.isNull() && held.toLongLong() >= 0)
            return;
        qint64 candidate = 0;
        if (key.isNull()) {
            // bounded() gives 0 to 4294967293, so drawn is 1 to 4294967294 and never 0. Cast to 32
            // bits and made negative, 5 becomes -5 and 4294967294 becomes -2, so the candidate
            // lies between -2147483648 and -1.
            const quint32 drawn = QRandomGenerator::global()->bounded(4294967294u) + 1u;
            qint32 value = static_cast<qint32>(drawn);
            if (value > 0)
                value = -value;
            candidate = value;
        } else {
            candidate = held.toLongLong();
        }
        if (clone.findKey({QVariant::fromValue<qlonglong>(candidate)})) {
            // The number is taken: emptying the field makes the next pass draw another.
            key.clear();
            continue;
        }
        key.setValue(QVariant::fromValue<qlonglong>(candidate));
        return;
    }
}

void TClientDataSet::CheckRequiredFields()
{
    // The check only reports: the post goes on when fields are empty and also when the report
    // itself fails.
    if (!DesignMode)
        return;
    try {
        QString list;
        for (const ds::FieldDef& def : fieldDefs()) {
            if (!def.required)
                continue;
            const ds::Field* f = findField(def.name);
            if (f && f->isNull())
                list += def.name + QLatin1Char('(') + f->asString() + QLatin1String(")\r");
        }
        if (!list.isEmpty())
            showPlainMessage(QStringLiteral("** ANALISE APENAS EM DESIGN        **\r"
                                            "** CAMPOS REQUERIDOS SEM PREENCHER **\r") +
                             QStringLiteral("**") + name() + QStringLiteral("**\r") + list);
    } catch (...) {
    }
}
