/*
 * Keeps a cursor, a set of fields and an edit buffer over a store of records that several datasets
 * may share. activate binds the fields to store columns; edit or append fills the buffer, field
 * writes go to it, and post checks it and writes it to the store. Each record carries its state,
 * its original values and its order of change, and together these form the change log that is
 * later sent, merged or cancelled. Code that alters the rows raises the store's version, which
 * lives in the store so that cursors sharing it can notice the change.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/KeyFieldRules.h"
#include "platform/dataset/Values.h"

#include <algorithm>

namespace ds {

namespace {

// An invalid QVariant, which is what new columns and new buffers are filled with, counts as null
// just like a typed null.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A declared string of size 0 accepts a column of whatever length, while a declared size of 20
// refuses one of 30. Fixed fields are compared by scale alone, other types by type alone.
bool sameShape(const FieldDef& declared, const FieldDef& actual)
{
    if (declared.type != actual.type)
        return false;
    if (declared.type == FieldType::String && declared.size > 0)
        return declared.size == actual.size;
    if (declared.type == FieldType::Fixed)
        return declared.scale == actual.scale;
    return true;
}

} // namespace

QVariant RowRef::value(const QString& name) const
{
    return record_->values[static_cast<size_t>(column(name))];
}

// Writes straight into the record, past the edit buffer, the read-only check and the change log.
// This is how a calcFields handler fills its columns outside an edit.
void RowRef::setValue(const QString& name, const QVariant& value)
{
    const int c = column(name);
    const FieldDef& def = store_->defs[static_cast<size_t>(c)];
    record_->values[static_cast<size_t>(c)] = coerce(value, def.type, def.size, def.scale);
}

// Throws on an unknown name because the callers cast the result to size_t, where -1 would become a
// huge index.
int RowRef::column(const QString& name) const
{
    const int c = store_->column(name);
    if (c < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return c;
}

DataSet::DataSet() = default;
DataSet::~DataSet() = default;

const FieldDef* DataSet::findFieldDef(const QString& name) const
{
    for (const FieldDef& def : fieldDefs_)
        if (def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

Field& DataSet::addField(const FieldDef& def)
{
    if (findField(def.name))
        throw DatabaseError(QStringLiteral("%1: Field '%2' already exists").arg(name_, def.name));
    auto field = std::make_unique<Field>(*this, def, !active());
    if (active()) {
        int column = store_->column(def.name);
        if (column < 0) {
            store_->defs.push_back(def);
            // Values, originals and the edit buffer are indexed by the same column number, so they
            // must grow together. An empty original stays empty because it means that no earlier
            // values were saved.
            for (const RecordPtr& record : store_->records) {
                record->values.emplace_back();
                if (!record->original.empty())
                    record->original.emplace_back();
            }
            if (!buffer_.empty())
                buffer_.emplace_back();
            column = static_cast<int>(store_->defs.size()) - 1;
            fieldDefs_ = store_->defs;
        }
        field->column_ = column;
    }
    fields_.push_back(std::move(field));
    return *fields_.back();
}

void DataSet::clearFields()
{
    if (active())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    fields_.clear();
}

Field& DataSet::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(QStringLiteral("%1: Field index out of range").arg(name_));
    return *fields_[static_cast<size_t>(index)];
}

Field* DataSet::findField(const QString& name) const
{
    for (const auto& field : fields_)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* field = findField(name))
        return *field;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
}

// Null is a normal result: a dataset with declared fields may lack one for some of the store's
// columns.
const Field* DataSet::fieldForColumn(int column) const
{
    for (const auto& field : fields_)
        if (field->column_ == column)
            return field.get();
    return nullptr;
}

// A field's own attributes win over the store's definition, so flags and origins set on the field
// reach the resolver. The last member is the store column, not the position in the result: with a
// calculated column 1 between two data columns, the entries hold 0 and 2. The dataset must be
// open.
std::vector<ResolveField> DataSet::resolveFields() const
{
    std::vector<ResolveField> result;
    for (size_t i = 0; i < store_->defs.size(); ++i) {
        const Field* field = fieldForColumn(static_cast<int>(i));
        const FieldDef& def = field ? field->attributes() : store_->defs[i];
        if (def.kind != FieldKind::Data)
            continue;
        result.push_back({def.name, def.type, def.providerFlags, def.originTable, def.originField,
                          static_cast<int>(i)});
    }
    return result;
}

QString DataSet::originTable() const
{
    for (const FieldDef& def : store_->defs)
        if (!def.originTable.isEmpty())
            return def.originTable;
    return {};
}

// Columns here are store positions. The row state is left alone, so the caller must still merge
// the log after this.
void DataSet::storeReturned(const ApplyResult& result)
{
    for (const auto& [record, values] : result.returned)
        for (const auto& [column, value] : values) {
            const FieldDef& def = store_->defs[static_cast<size_t>(column)];
            record->values[static_cast<size_t>(column)] =
                coerce(value, def.type, def.size, def.scale);
        }
    if (!result.returned.empty())
        ++store_->version;
}

void DataSet::checkActive() const
{
    if (!active())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Looks at declared data fields only. Extra columns in the source are accepted, and calculated
// fields are skipped because bindFields gives them a column of their own.
void DataSet::checkFieldsAgainst(const std::vector<FieldDef>& defs, const QString& source) const
{
    for (const auto& field : fields_) {
        if (!field->persistent_ || field->kind() != FieldKind::Data)
            continue;
        const auto it = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& def) {
            return def.name.compare(field->name(), Qt::CaseInsensitive) == 0;
        });
        if (it == defs.end())
            throw DatabaseError(
                QStringLiteral("%1: Field '%2' not found").arg(source, field->name()));
        if (!sameShape(field->def_, *it))
            throw DatabaseError(QStringLiteral("%1: Field '%2' is not of the expected type")
                                    .arg(source, field->name()));
    }
}

// The old content is closed before the new fields are checked, so a mismatch leaves the dataset
// closed, not on its former rows. A failure after the store is taken closes it again, so no
// half-bound dataset remains.
void DataSet::activate(std::shared_ptr<Store> store)
{
    close();
    checkFieldsAgainst(store->defs, name_);
    store_ = std::move(store);
    try {
        bindFields();
        // Copied after bindFields, which may have added calculated columns to the store's
        // definitions.
        fieldDefs_ = store_->defs;
        state_ = DataSetState::Browse;
        resolveOrder();
        invalidateView();
        createFieldsHook();
    } catch (...) {
        close();
        throw;
    }
}

void DataSet::bindFields()
{
    const bool declared = std::any_of(fields_.begin(), fields_.end(),
                                      [](const auto& field) { return field->persistent_; });
    // Without declared fields the whole set is rebuilt, one field per column in store order. A
    // single declared field is enough to stop this, and then just the declared ones are bound.
    if (!declared) {
        fields_.clear();
        for (size_t i = 0; i < store_->defs.size(); ++i) {
            fields_.push_back(std::make_unique<Field>(*this, store_->defs[i], false));
            fields_.back()->column_ = static_cast<int>(i);
        }
        return;
    }
    for (const auto& field : fields_) {
        int column = store_->column(field->name());
        if (column < 0) { // a calculated field gets a column of its own
            store_->defs.push_back(field->def_);
            for (const RecordPtr& record : store_->records)
                record->values.emplace_back();
            column = static_cast<int>(store_->defs.size()) - 1;
        }
        field->column_ = column;
    }
}

// The source is checked before this dataset is closed, so a closed source leaves it untouched. Its
// own fields, declared ones included, are replaced by copies of the source's; the column numbers
// can be copied as they are because both use the same store. Events are not copied.
void DataSet::attachTo(const DataSet& source, bool reset, bool keepSettings)
{
    source.checkActive();
    close();
    fields_.clear();
    store_ = source.store_;
    fieldDefs_ = store_->defs;
    for (const auto& field : source.fields_) {
        fields_.push_back(std::make_unique<Field>(*this, field->def_, false));
        fields_.back()->column_ = field->column_;
    }
    if (keepSettings) {
        indexes_ = source.indexes_;
        indexName_ = source.indexName_;
        indexFieldNames_ = source.indexFieldNames_;
        filter_ = source.filter_;
        filtered_ = source.filtered_;
    } else {
        indexes_.clear();
        indexName_.clear();
        indexFieldNames_.clear();
        filter_ = nullptr;
        filtered_ = false;
    }
    state_ = DataSetState::Browse;
    resolveOrder();
    invalidateView();
    if (!reset) {
        // The source's view is brought up to date first, so that its current record is settled
        // before the pointer is copied.
        source.ensureView();
        current_ = source.current_;
    }
}

// A pending edit is dropped, not posted. Fields that were not declared are destroyed, so
// references to them end here; declared ones stay with column -1, which makes their value read as
// invalid. The rows live on if a clone still holds the store, and fieldDefs_, the indexes and the
// filter are kept for the next opening.
void DataSet::close()
{
    if (!active())
        return;
    store_.reset();
    buffer_.clear();
    state_ = DataSetState::Inactive;
    key_ = KeySpec{};
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [](const auto& field) { return !field->persistent_; }),
                  fields_.end());
    for (const auto& field : fields_)
        field->column_ = -1;
    view_.clear();
    viewValid_ = false;
    current_ = nullptr;
    pos_ = -1;
    eof_ = bof_ = true;
}

void DataSet::calculate(Record& record)
{
    if (events_.calcFields) {
        RowRef row(*store_, record);
        events_.calcFields(row);
    }
}

void DataSet::rowsChanged()
{
    ++store_->version;
}

// During an edit or insert the value comes from the buffer, so unposted input is visible here but
// not in the record.
QVariant DataSet::fieldValue(const Field& field) const
{
    if (!active() || field.column_ < 0)
        return {};
    const auto column = static_cast<size_t>(field.column_);
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return buffer_[column];
    ensureView();
    return current_ ? current_->values[column] : QVariant();
}

void DataSet::setFieldValue(Field& field, const QVariant& value)
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.readOnly())
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
    buffer_[static_cast<size_t>(field.column_)] =
        coerce(value, field.type(), field.size(), field.scale());
}

// A new row has no old value. For a row changed from 5 to 7 and posted, original holds 5; during
// the first edit original is still empty, and the record itself holds the old value because the
// new one is in the buffer.
QVariant DataSet::fieldOldValue(const Field& field) const
{
    if (!active() || field.column_ < 0)
        return {};
    ensureView();
    if (state_ == DataSetState::Insert || !current_ || current_->state == RowState::Inserted)
        return {};
    const auto column = static_cast<size_t>(field.column_);
    return current_->original.empty() ? current_->values[column] : current_->original[column];
}

void DataSet::beforeOpenHook()
{
    if (events_.beforeOpen)
        events_.beforeOpen(*this);
}

void DataSet::afterOpenHook()
{
    if (events_.afterOpen)
        events_.afterOpen(*this);
}

void DataSet::beforeInsertHook()
{
    if (events_.beforeInsert)
        events_.beforeInsert(*this);
}

void DataSet::newRecordHook()
{
    if (events_.newRecord)
        events_.newRecord(*this);
}

void DataSet::afterInsertHook()
{
    if (events_.afterInsert)
        events_.afterInsert(*this);
}

void DataSet::beforePostHook()
{
    if (events_.beforePost)
        events_.beforePost(*this);
}

void DataSet::beforeDeleteHook()
{
    if (events_.beforeDelete)
        events_.beforeDelete(*this);
}

// Posts a pending edit instead of refusing it. If the post throws, the caller's operation does not
// start and the edit stays open.
void DataSet::checkBrowseMode()
{
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
}

void DataSet::append()
{
    checkBrowseMode();
    if (!canModify())
        throw DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    beforeInsertHook();
    // A null anchor matches no record in writeBuffer, so the new row goes to the end.
    insertBefore_ = nullptr;
    buffer_.assign(store_->defs.size(), QVariant());
    state_ = DataSetState::Insert;
    // If the handler that fills in defaults fails, the half-filled row is dropped and the dataset
    // returns to Browse.
    try {
        newRecordHook();
    } catch (...) {
        cancel();
        throw;
    }
    afterInsertHook();
}

void DataSet::insert()
{
    checkBrowseMode();
    ensureView();
    Record* anchor = current_;
    append();
    // Set after append because append clears it. In an empty view the anchor is null and the row
    // goes to the end.
    insertBefore_ = anchor;
}

void DataSet::edit()
{
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (!canModify())
        throw DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    ensureView();
    if (!current_)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // The buffer is a copy, so cancel can drop it without having to restore the record.
    buffer_ = current_->values;
    state_ = DataSetState::Edit;
}

void DataSet::checkRequired() const
{
    for (const auto& field : fields_)
        if (field->required() && !field->readOnly() && field->kind() == FieldKind::Data &&
            isNull(buffer_[static_cast<size_t>(field->column_)]))
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->name()));
}

// Compares the buffer with the whole store, so a clash with a row hidden by the filter is found
// too. Deleted rows free their key, and in Edit the current record is skipped since it would clash
// with itself. The cost is one pass over the records per unique index.
void DataSet::checkUnique() const
{
    for (const IndexDef& index : indexes_) {
        if (!(allowedIndexOptions(index.name, index.options) & (IxUnique | IxPrimary)))
            continue;
        const KeySpec key =
            resolveKey(index.fields, index.descFields, index.caseInsFields, index.options);
        for (const RecordPtr& record : store_->records)
            if (record->state != RowState::Deleted &&
                (state_ != DataSetState::Edit || record.get() != current_) &&
                compareRecords(buffer_, record->values, key) == 0)
                throw DatabaseError(QStringLiteral("Key violation"));
    }
}

// beforePost runs ahead of the checks, so a handler can still fill required or key fields. A throw
// from it or from a check leaves buffer and state as they were, and the user can correct the row
// and post again. The state is reset last because writeBuffer reads it to tell an insert from an
// edit.
void DataSet::post()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    beforePostHook();
    checkRequired();
    checkUnique();
    writeBuffer();
    buffer_.clear();
    state_ = DataSetState::Browse;
}

void DataSet::writeBuffer()
{
    if (state_ == DataSetState::Insert) {
        auto record = std::make_shared<Record>();
        record->values = buffer_;
        record->state = RowState::Inserted;
        record->changeOrder = store_->nextChange++;
        auto& records = store_->records;
        auto at = std::find_if(records.begin(), records.end(),
                               [&](const RecordPtr& r) { return r.get() == insertBefore_; });
        records.insert(at, record);
        placeChanged(record.get(), true, true);
        return;
    }
    ensureView();
    Record* record = current_;
    bool changed = false;
    bool keyChanged = false;
    for (size_t i = 0; i < buffer_.size(); ++i)
        if (!sameValue(buffer_[i], record->values[i]))
            changed = true;
    // Posting an edit that changed nothing adds no entry to the change log.
    if (!changed)
        return;
    // Must run before the record takes the new values, for it compares the two. Case is ignored
    // where the key part says so, so "ab" to "AB" does not count as a key change there.
    for (const KeySpec::Part& part : key_.parts)
        if (compareValues(buffer_[static_cast<size_t>(part.column)],
                          record->values[static_cast<size_t>(part.column)],
                          part.caseInsensitive) != 0)
            keyChanged = true;
    // The original is saved at the first change only: 5 edited to 6 and later to 7 keeps 5 as
    // original and one place in the log. An inserted row stays Inserted with its first order,
    // since the database does not have it yet.
    if (record->state == RowState::Unmodified) {
        record->original = record->values;
        record->state = RowState::Modified;
        record->changeOrder = store_->nextChange++;
    }
    record->values = buffer_;
    // With the filter on, a change to a column outside the key can also decide whether the row
    // still passes, so it is treated like a key change.
    placeChanged(record, false, keyChanged || filtered_);
}

void DataSet::cancel()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        buffer_.clear();
        state_ = DataSetState::Browse;
    }
}

void DataSet::deleteRecord()
{
    checkActive();
    // The new row exists only in the buffer, so cancelling it is the whole deletion.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (!canModify())
        throw DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    ensureView();
    if (!current_)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    beforeDeleteHook();
    Record* record = current_;
    // A row that was inserted and not yet applied is unknown to the database, so it is erased with
    // no trace in the log. Other rows stay in the store marked Deleted, to be sent later; one
    // already modified keeps its first original and its place in the order.
    if (record->state == RowState::Inserted) {
        auto& records = store_->records;
        records.erase(std::find_if(records.begin(), records.end(),
                                   [&](const RecordPtr& r) { return r.get() == record; }));
    } else {
        if (record->state == RowState::Unmodified) {
            record->original = record->values;
            record->changeOrder = store_->nextChange++;
        }
        record->state = RowState::Deleted;
    }
    current_ = nullptr;
    ++store_->version;
}

int DataSet::changeCount() const
{
    if (!active())
        return 0;
    return static_cast<int>(
        std::count_if(store_->records.begin(), store_->records.end(),
                      [](const RecordPtr& r) { return r->state != RowState::Unmodified; }));
}

// Sorted by order of change because store order can differ: insert places a row in the middle, and
// an edit leaves a row where it is. The pointers are valid only while the store keeps the records.
std::vector<Record*> DataSet::pendingChanges() const
{
    std::vector<Record*> changes;
    if (!active())
        return changes;
    for (const RecordPtr& record : store_->records)
        if (record->state != RowState::Unmodified)
            changes.push_back(record.get());
    std::sort(changes.begin(), changes.end(),
              [](const Record* a, const Record* b) { return a->changeOrder < b->changeOrder; });
    return changes;
}

// An edit in progress does not show here; an unmodified row still reports Unmodified until it is
// posted.
RowState DataSet::updateStatus() const
{
    if (state_ == DataSetState::Insert)
        return RowState::Inserted;
    ensureView();
    return current_ ? current_->state : RowState::Unmodified;
}

// Makes the present values the new baseline. Deleted rows are removed for good, and the change can
// no longer be cancelled.
void DataSet::mergeChangeLog()
{
    checkActive();
    auto& records = store_->records;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const RecordPtr& r) { return r->state == RowState::Deleted; }),
                  records.end());
    for (const RecordPtr& record : records) {
        record->state = RowState::Unmodified;
        record->original.clear();
        record->changeOrder = 0;
    }
    ++store_->version;
}

void DataSet::cancelUpdates()
{
    checkActive();
    cancel();
    auto& records = store_->records;
    // Inserted rows go first: they have no original values, so the loop below would leave them
    // without columns. Deleted rows become visible data again there.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const RecordPtr& r) { return r->state == RowState::Inserted; }),
                  records.end());
    for (const RecordPtr& record : records) {
        if (record->state != RowState::Unmodified)
            record->values = record->original;
        record->state = RowState::Unmodified;
        record->original.clear();
        record->changeOrder = 0;
    }
    ++store_->version;
}

// A pending edit is dropped as well. Cancelling an inserted row removes it from the store, so the
// caller must not use the reference afterwards.
void DataSet::cancelRecordUpdate(Record& record)
{
    checkActive();
    cancel();
    auto& records = store_->records;
    if (record.state == RowState::Inserted) {
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&record](const RecordPtr& r) { return r.get() == &record; }),
                      records.end());
    } else {
        if (record.state != RowState::Unmodified)
            record.values = record.original;
        record.state = RowState::Unmodified;
        record.original.clear();
        record.changeOrder = 0;
    }
    ++store_->version;
}

// Drops the rows together with their change log; nothing is marked Deleted, so a later
// applyUpdates finds no changes to send.
void DataSet::emptyDataSet()
{
    checkActive();
    cancel();
    store_->records.clear();
    current_ = nullptr;
    ++store_->version;
}

// Rows are counted in the current view, not in the store. A row outside it gives an invalid value,
// while a bad field index throws. The row being edited is read from the buffer, so a grid shows
// the input before it is posted.
QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    const Field& f = field(fieldIndex);
    ensureView();
    if (row < 0 || row >= static_cast<int>(view_.size()) || f.column_ < 0)
        return {};
    Record* record = view_[static_cast<size_t>(row)];
    if (record == current_ && state_ == DataSetState::Edit)
        return buffer_[static_cast<size_t>(f.column_)];
    return record->values[static_cast<size_t>(f.column_)];
}

} // namespace ds
