#pragma once

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDef.h"
#include "platform/dataset/Index.h"
#include "platform/dataset/Resolver.h"
#include "platform/dataset/Store.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace ds {

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions
{
    bool caseInsensitive = false; // texts fold a to z
    bool partialKey = false;      // a text value matches the values it begins
};

// One stored row, read by field name; calculated fields may be written through it.
class RowRef
{
public:
    RowRef(Store& store, Record& record) : store_(&store), record_(&record) {}
    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);

private:
    int column(const QString& name) const;
    Store* store_;
    Record* record_;
};

class DataSet;

// Handlers a screen or data module attaches to a dataset. A handler that throws ds::Abort
// cancels the operation silently.
struct DataSetEvents
{
    std::function<void(DataSet&)> beforeOpen;
    std::function<void(DataSet&)> afterOpen;
    std::function<void(DataSet&)> beforeInsert;
    std::function<void(DataSet&)> newRecord;
    std::function<void(DataSet&)> afterInsert;
    std::function<void(DataSet&)> beforePost;
    std::function<void(DataSet&)> beforeDelete;
    std::function<void(RowRef&)> calcFields; // once per row as it is loaded
};

// An in-memory table with a cursor: typed fields, rows of QVariant, browse/edit/insert states, a
// change log with the original values of every changed row, index orders, searches and a filter.
// Clones share the rows and the change log; each has its own fields, order, filter and cursor.
class DataSet
{
public:
    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // The columns of the data: set before createDataSet, taken from the data when it opens.
    std::vector<FieldDef>& fieldDefs() { return fieldDefs_; }
    const std::vector<FieldDef>& fieldDefs() const { return fieldDefs_; }
    const FieldDef* findFieldDef(const QString& name) const;

    // Declared while closed, a field is persistent: the data must hold a column of that name
    // and type, and only declared fields are seen. Added while open, it binds to the column of
    // that name or, when there is none, adds an empty column.
    Field& addField(const FieldDef& def);
    void clearFields();
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const;
    Field* findField(const QString& name) const;
    // Throws "<dataset>: Field 'X' not found".
    Field& fieldByName(const QString& name) const;
    QVariant value(const QString& name) const { return fieldByName(name).value(); }
    void setValue(const QString& name, const QVariant& value) { fieldByName(name).setValue(value); }

    bool active() const { return store_ != nullptr; }
    DataSetState state() const { return state_; }
    void close();
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    // The cursor moves over the visible rows: those that pass the filter, in index order.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    int recNo() const; // 1-based; 0 when there is no row
    void setRecNo(int recNo);

    void append();
    void insert(); // before the current row in natural order
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    // Rows inserted, modified or deleted since the change log was last merged.
    int changeCount() const;
    RowState updateStatus() const;
    QVariant oldValue(const QString& name) const { return fieldByName(name).oldValue(); }
    // The changes become the data.
    void mergeChangeLog();
    // Every change is undone.
    void cancelUpdates();
    // The change of one row is undone: an inserted row goes, another takes its original values.
    void cancelRecordUpdate(Record& record);
    // Every row is removed, change log included.
    void emptyDataSet();

    // Order: an ad-hoc list of fields ascending, or a named index; setting one clears the other.
    void setIndexFieldNames(const QString& fields);
    const QString& indexFieldNames() const { return indexFieldNames_; }
    void addIndex(const IndexDef& index);
    void deleteIndex(const QString& name);
    std::vector<IndexDef> indexDefs() const;
    void setIndexName(const QString& name);
    const QString& indexName() const { return indexName_; }

    // Searches on the fields of the current order, the first values.size() of them. findKey
    // and findPartialKey leave the cursor where it was when nothing matches.
    bool findKey(const QVariantList& key);
    // The first row at or after the key; the last row when the key is beyond them all.
    void findNearest(const QVariantList& key);
    // As findKey, the last value being the beginning of a text.
    bool findPartialKey(const QVariantList& key);
    // The first visible row, in the current order, whose fields ("A;B") hold the values.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});

    using Filter = std::function<bool(const RowRef&)>;
    void setFilter(Filter filter);
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // A value of a visible row without moving the cursor (0-based row and field index).
    QVariant valueAt(int row, int fieldIndex) const;

    DataSetEvents& events() { return events_; }

protected:
    // Points where subclasses add their rules; each default runs the matching event.
    virtual void beforeOpenHook();
    virtual void createFieldsHook() {}
    virtual void afterOpenHook();
    virtual void beforeInsertHook();
    virtual void newRecordHook();
    virtual void afterInsertHook();
    virtual void beforePostHook();
    virtual void beforeDeleteHook();
    virtual bool canModify() const { return !readOnly_; }

    // Opening: the subclass builds the rows and hands them over.
    void activate(std::shared_ptr<Store> store);
    // Shares the rows of another dataset (cloned cursor).
    void attachTo(const DataSet& source, bool reset, bool keepSettings);
    // Runs the calculated-field handler on a row just loaded.
    void calculate(Record& record);
    // Called after rows were added to the store behind the cursor's back.
    void rowsChanged();

    // Throws "<source>: Field 'X' not found" or "... is not of the expected type" when a declared
    // data field has no matching column in the definitions.
    void checkFieldsAgainst(const std::vector<FieldDef>& defs, const QString& source) const;
    void checkActive() const;
    void checkBrowseMode();
    Store& store() const { return *store_; }
    const std::shared_ptr<Store>& sharedStore() const { return store_; }
    // Changed rows in the order they entered the log.
    std::vector<Record*> pendingChanges() const;
    // The field of this dataset bound to a column, or none.
    const Field* fieldForColumn(int column) const;
    // The columns as a provider writes them: with the flags of this dataset's fields.
    std::vector<ResolveField> resolveFields() const;
    // The table of the first column that has one.
    QString originTable() const;
    // Stores what the database returned for inserted rows.
    void storeReturned(const ApplyResult& result);

private:
    friend class Field;
    QVariant fieldValue(const Field& field) const;
    void setFieldValue(Field& field, const QVariant& value);
    QVariant fieldOldValue(const Field& field) const;
    void bindFields();
    void checkRequired() const;
    void checkUnique() const;
    void writeBuffer();

    // Cursor bookkeeping (DataSetOrder.cpp).
    void ensureView() const;
    void invalidateView();
    bool visible(Record& record) const;
    int compareRecords(const std::vector<QVariant>& a, const std::vector<QVariant>& b,
                       const KeySpec& key) const;
    KeySpec resolveKey(const QString& fields, const QString& descFields,
                       const QString& caseInsFields, IndexOptions options) const;
    void resolveOrder();
    void placeAt(int position) const;
    void placeChanged(Record* record, bool added, bool keyChanged);
    int lowerBound(const QVariantList& key, int count, bool partial) const;

    QString name_;
    std::vector<FieldDef> fieldDefs_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::shared_ptr<Store> store_;
    DataSetState state_ = DataSetState::Inactive;
    bool readOnly_ = false;

    std::vector<QVariant> buffer_; // the row being edited or inserted
    Record* insertBefore_ = nullptr;

    mutable std::vector<Record*> view_;
    mutable bool viewValid_ = false;
    mutable quint64 viewVersion_ = 0;
    mutable Record* current_ = nullptr;
    mutable int pos_ = -1;
    mutable bool eof_ = true;
    mutable bool bof_ = true;

    std::vector<IndexDef> indexes_;
    QString indexName_;
    QString indexFieldNames_;
    KeySpec key_;
    Filter filter_;
    bool filtered_ = false;
    DataSetEvents events_;
};

} // namespace ds
