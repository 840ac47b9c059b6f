// The cursor of a dataset over its visible rows: order, searches and filter.

#include "platform/dataset/DataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/KeyFieldRules.h"
#include "platform/dataset/Values.h"

#include <algorithm>

namespace ds {

namespace {

// Field names match whatever their letter case, so an index that lists "NAME" in its descending
// fields also covers a key field written "Name".
bool contains(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// findPartialKey and locate use this to tell whether a value can be matched by its beginning.
bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

} // namespace

// Deleted rows stay in the store with their state marked, so they are dropped here, before the
// filter is asked. The answer is kept in view_: a filter that depends on something outside the row
// is not asked again until the view is rebuilt or the row is posted.
bool DataSet::visible(Record& record) const
{
    if (record.state == RowState::Deleted)
        return false;
    // Filtering that is switched on with no handler set lets every undeleted row through.
    if (!filtered_ || !filter_)
        return true;
    return filter_(RowRef(*store_, record));
}

// Both rows must be laid out by store column, because the parts of the key index straight into
// them. The first part that differs decides. With A ascending and B descending, (1, 5) and (1, 9)
// tie on A; B gives a negative result that is flipped to positive, so the row with 9 comes first.
int DataSet::compareRecords(const std::vector<QVariant>& a, const std::vector<QVariant>& b,
                            const KeySpec& key) const
{
    for (const KeySpec::Part& part : key.parts) {
        const auto c = static_cast<size_t>(part.column);
        int order = compareValues(a[c], b[c], part.caseInsensitive);
        if (part.descending)
            order = -order;
        if (order != 0)
            return order;
    }
    return 0;
}

// Turns field names into column numbers, so that sorting and searching need no name lookups. It
// reads the store and therefore needs an open dataset. A descending or case-insensitive option
// applies to every part, while the two field lists set it for single parts.
KeySpec DataSet::resolveKey(const QString& fields, const QString& descFields,
                            const QString& caseInsFields, IndexOptions options) const
{
    KeySpec key;
    const QStringList desc = splitFieldNames(descFields);
    const QStringList fold = splitFieldNames(caseInsFields);
    for (const QString& name : splitFieldNames(fields)) {
        const int column = store_->column(name);
        if (column < 0)
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
        const FieldDef& def = store_->defs[static_cast<size_t>(column)];
        key.parts.push_back({column, (options & IxDescending) != 0 || contains(desc, name),
                             (options & IxCaseInsensitive) != 0 || contains(fold, name), def.type,
                             def.size, def.scale});
    }
    return key;
}

// The index name or field list is kept while the dataset is closed, but key_ then stays empty
// since there are no columns to resolve against. An empty key_ means the natural order of the
// store.
void DataSet::resolveOrder()
{
    key_ = KeySpec{};
    if (!active())
        return;
    if (!indexName_.isEmpty()) {
        for (const IndexDef& index : indexes_)
            if (index.name.compare(indexName_, Qt::CaseInsensitive) == 0)
                key_ =
                    resolveKey(index.fields, index.descFields, index.caseInsFields, index.options);
    } else if (!indexFieldNames_.isEmpty()) {
        key_ = resolveKey(indexFieldNames_, QString(), QString(), 0);
    }
}

void DataSet::invalidateView()
{
    viewValid_ = false;
}

// Rebuilds the cached list of rows when it was invalidated or when the shared store has a new
// version, for instance after a clone posted a row. Anything that reads view_, pos_ or current_
// has to call it first. It is const and changes mutable members, so even a plain query such as
// recordCount can move the cursor.
void DataSet::ensureView() const
{
    if (!store_) {
        view_.clear();
        current_ = nullptr;
        pos_ = -1;
        return;
    }
    if (viewValid_ && viewVersion_ == store_->version)
        return;
    // This pointer is only compared with others and never followed, so it does no harm if its row
    // has left the store meanwhile.
    Record* keep = current_;
    const int oldPos = pos_;
    view_.clear();
    for (const RecordPtr& record : store_->records)
        if (visible(*record))
            view_.push_back(record.get());
    // Without a key the rows stay in store order; with one, the stable sort keeps store order
    // among rows with equal keys.
    if (!key_.empty())
        std::stable_sort(view_.begin(), view_.end(), [&](const Record* a, const Record* b) {
            return compareRecords(a->values, b->values, key_) < 0;
        });
    viewValid_ = true;
    viewVersion_ = store_->version;
    const auto found = std::find(view_.begin(), view_.end(), keep);
    if (keep && found != view_.end()) {
        pos_ = static_cast<int>(found - view_.begin());
    } else if (view_.empty()) {
        pos_ = -1;
    } else if (oldPos >= static_cast<int>(view_.size())) {
        // The old position is past the end, so the cursor falls back to the last row: position 3
        // with three rows left becomes 2.
        pos_ = static_cast<int>(view_.size()) - 1;
        eof_ = keep == nullptr; // the last row was removed: the walk is over
    } else {
        // The current row is gone but its position still exists, so the cursor lands on the row
        // that moved up into it. A cursor that had no position, -1, starts at 0.
        pos_ = std::max(oldPos, 0);
    }
    current_ = pos_ >= 0 ? view_[static_cast<size_t>(pos_)] : nullptr;
    if (view_.empty())
        eof_ = bof_ = true;
}

// Expects a current view and a position inside it, or -1 for no row. Both end flags are cleared
// unless the view is empty, so callers that want one set must do so afterwards.
void DataSet::placeAt(int position) const
{
    pos_ = position;
    current_ = position >= 0 ? view_[static_cast<size_t>(position)] : nullptr;
    eof_ = bof_ = view_.empty();
}

// Keeps the view in step with a row this cursor posted, without sorting it again.
void DataSet::placeChanged(Record* record, bool added, bool keyChanged)
{
    // Has to be read before the version goes up, since the view would look stale in every case
    // after that. The new version makes the clones on the same store rebuild their views, while
    // the branches below mark this one as current again.
    const bool fresh = viewValid_ && viewVersion_ == store_->version;
    ++store_->version;
    if (!fresh) {
        // A stale view is not patched. The next ensureView rebuilds it and finds the position of
        // this row by its pointer.
        current_ = record;
        return;
    }
    auto at = std::find(view_.begin(), view_.end(), record);
    // Kept as a number because the erase below invalidates the iterator.
    int position = at == view_.end() ? -1 : static_cast<int>(at - view_.begin());
    if (!added && !keyChanged && position >= 0) {
        viewVersion_ = store_->version;
        placeAt(position);
        return;
    }
    // The row must leave the view before the binary search: with its new key in the old place the
    // view would no longer be sorted.
    if (position >= 0)
        view_.erase(at);
    if (!visible(*record)) {
        viewVersion_ = store_->version;
        const int size = static_cast<int>(view_.size());
        // The cursor takes the row that followed the hidden one, or the last row. If position 4 of
        // five rows is hidden, four remain and min(4, 3) gives 3.
        placeAt(size == 0 ? -1 : std::min(std::max(position, 0), size - 1));
        return;
    }
    std::vector<Record*>::iterator target;
    if (!key_.empty()) {
        // The upper bound puts the row behind those with an equal key.
        target = std::upper_bound(view_.begin(), view_.end(), record,
                                  [&](const Record* a, const Record* b) {
                                      return compareRecords(a->values, b->values, key_) < 0;
                                  });
    } else if (added) {
        // In natural order a new row goes in front of the row remembered in insertBefore_. When
        // that row is not in the view the search yields the end, and the new row becomes the last.
        target = std::find(view_.begin(), view_.end(), insertBefore_);
    } else {
        target = view_.begin() + position;
    }
    target = view_.insert(target, record);
    viewVersion_ = store_->version;
    placeAt(static_cast<int>(target - view_.begin()));
}

void DataSet::first()
{
    checkBrowseMode();
    ensureView();
    placeAt(view_.empty() ? -1 : 0);
    // Set after placeAt, which has just cleared it.
    bof_ = true;
}

void DataSet::last()
{
    checkBrowseMode();
    ensureView();
    // An empty view gives -1, which placeAt takes as no row.
    placeAt(static_cast<int>(view_.size()) - 1);
    eof_ = true;
}

// On the last row the cursor stays where it is and only eof_ is set. A loop that runs until eof()
// thus handles the last row before it ends.
void DataSet::next()
{
    checkBrowseMode();
    ensureView();
    bof_ = false;
    if (pos_ + 1 < static_cast<int>(view_.size()))
        placeAt(pos_ + 1);
    else
        eof_ = true;
}

// Mirrors next: on the first row the cursor stays and only bof_ is set.
void DataSet::prior()
{
    checkBrowseMode();
    ensureView();
    eof_ = false;
    if (pos_ > 0)
        placeAt(pos_ - 1);
    else
        bof_ = true;
}

bool DataSet::eof() const
{
    if (!active())
        return true;
    // The view comes first because rebuilding it can change eof_.
    ensureView();
    return eof_ || view_.empty();
}

bool DataSet::bof() const
{
    if (!active())
        return true;
    ensureView();
    return bof_ || view_.empty();
}

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    ensureView();
    return static_cast<int>(view_.size());
}

int DataSet::recNo() const
{
    if (!active())
        return 0;
    ensureView();
    // With no row pos_ is -1, which gives 0.
    return pos_ + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    ensureView();
    // A number outside 1 to the row count is ignored and the cursor stays.
    if (recNo >= 1 && recNo <= static_cast<int>(view_.size()))
        placeAt(recNo - 1);
}

void DataSet::setIndexFieldNames(const QString& fields)
{
    if (active())
        checkBrowseMode();
    indexFieldNames_ = fields.trimmed();
    indexName_.clear();
    resolveOrder();
    invalidateView();
}

void DataSet::addIndex(const IndexDef& index)
{
    IndexDef copy = index;
    // The options are passed through allowedIndexOptions before they are stored, so they can
    // differ from those the caller gave.
    copy.options = allowedIndexOptions(index.name, index.options);
    auto same = std::find_if(indexes_.begin(), indexes_.end(), [&](const IndexDef& d) {
        return d.name.compare(index.name, Qt::CaseInsensitive) == 0;
    });
    // An index of the same name, in any letter case, is replaced. If it is the one in use, the key
    // is resolved again and the view dropped, as key_ still describes the old definition.
    if (same != indexes_.end())
        *same = copy;
    else
        indexes_.push_back(copy);
    if (indexName_.compare(index.name, Qt::CaseInsensitive) == 0) {
        resolveOrder();
        invalidateView();
    }
}

void DataSet::deleteIndex(const QString& name)
{
    indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                  [&](const IndexDef& d) {
                                      return d.name.compare(name, Qt::CaseInsensitive) == 0;
                                  }),
                   indexes_.end());
    // Removing the index in use returns the dataset to natural order.
    if (indexName_.compare(name, Qt::CaseInsensitive) == 0) {
        indexName_.clear();
        resolveOrder();
        invalidateView();
    }
}

std::vector<IndexDef> DataSet::indexDefs() const
{
    std::vector<IndexDef> result = indexes_;
    for (IndexDef& index : result)
        index.options = allowedIndexOptions(index.name, index.options);
    return result;
}

void DataSet::setIndexName(const QString& name)
{
    // An unknown name throws before the current order is touched. An empty name is accepted and
    // restores natural order.
    if (!name.isEmpty() && std::none_of(indexes_.begin(), indexes_.end(), [&](const IndexDef& d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        throw DatabaseError(QStringLiteral("%1: Index '%2' not found").arg(name_, name));
    if (active())
        checkBrowseMode();
    indexName_ = name;
    indexFieldNames_.clear();
    resolveOrder();
    invalidateView();
}

// First visible row whose first `count` order fields are not below the key; with `partial`
// the last key value is compared as the beginning of a text.
int DataSet::lowerBound(const QVariantList& key, int count, bool partial) const
{
    // The probe is laid out like a stored row, so compareRecords can take either. Columns outside
    // the searched prefix stay null and are never compared.
    std::vector<QVariant> probe(store_->defs.size());
    for (int i = 0; i < count; ++i) {
        const KeySpec::Part& part = key_.parts[static_cast<size_t>(i)];
        // Key values are converted to the column's type so that like is compared with like. The
        // last value of a partial key stays text, being just the beginning of one.
        probe[static_cast<size_t>(part.column)] = partial && i == count - 1
                                                      ? QVariant(key[i].toString())
                                                      : coerce(key[i], part.type, 0, part.scale);
    }
    // Cutting the key to its first count parts keeps the search valid, because rows sorted by A;B
    // are also sorted by A alone.
    KeySpec prefix = key_;
    prefix.parts.resize(static_cast<size_t>(count));
    const auto at = std::lower_bound(view_.begin(), view_.end(), probe,
                                     [&](const Record* r, const std::vector<QVariant>& p) {
                                         return compareRecords(r->values, p, prefix) < 0;
                                     });
    return static_cast<int>(at - view_.begin());
}

bool DataSet::findKey(const QVariantList& key)
{
    checkBrowseMode();
    if (key_.empty())
        throw DatabaseError(QStringLiteral("%1: No index currently active").arg(name_));
    ensureView();
    // Values beyond the number of order fields are ignored.
    const int count = std::min(static_cast<int>(key.size()), static_cast<int>(key_.parts.size()));
    const int at = lowerBound(key, count, false);
    if (at >= static_cast<int>(view_.size()))
        return false;
    // The lower bound is merely the first row not below the key, so equality is checked here.
    // Searching 20 among 10, 30 lands on 30 and returns false with the cursor unmoved.
    for (int i = 0; i < count; ++i) {
        const KeySpec::Part& part = key_.parts[static_cast<size_t>(i)];
        if (compareValues(view_[static_cast<size_t>(at)]->values[static_cast<size_t>(part.column)],
                          coerce(key[i], part.type, 0, part.scale), part.caseInsensitive) != 0)
            return false;
    }
    placeAt(at);
    return true;
}

void DataSet::findNearest(const QVariantList& key)
{
    checkBrowseMode();
    if (key_.empty())
        throw DatabaseError(QStringLiteral("%1: No index currently active").arg(name_));
    ensureView();
    const int count = std::min(static_cast<int>(key.size()), static_cast<int>(key_.parts.size()));
    const int at = lowerBound(key, count, false);
    // A key beyond all rows gives the row count, which is reduced to the last row; in an empty
    // view the result is -1.
    placeAt(std::min(at, static_cast<int>(view_.size()) - 1));
}

bool DataSet::findPartialKey(const QVariantList& key)
{
    checkBrowseMode();
    if (key_.empty())
        throw DatabaseError(QStringLiteral("%1: No index currently active").arg(name_));
    ensureView();
    const int count = std::min(static_cast<int>(key.size()), static_cast<int>(key_.parts.size()));
    if (count == 0)
        return false;
    const KeySpec::Part& last = key_.parts[static_cast<size_t>(count - 1)];
    // The leading values must be equal in full; only the last one is matched as a beginning.
    const auto matches = [&](const Record* r) {
        for (int i = 0; i < count - 1; ++i) {
            const KeySpec::Part& part = key_.parts[static_cast<size_t>(i)];
            if (compareValues(r->values[static_cast<size_t>(part.column)],
                              coerce(key[i], part.type, 0, part.scale), part.caseInsensitive) != 0)
                return false;
        }
        return startsWithText(r->values[static_cast<size_t>(last.column)], key[count - 1],
                              last.caseInsensitive);
    };
    // In ascending text order, values that begin with "Ab" start right where "Ab" itself would
    // stand, so one binary search and one check are enough.
    if (isText(last.type) && !last.descending) {
        const int at = lowerBound(key, count, true);
        if (at < static_cast<int>(view_.size()) && matches(view_[static_cast<size_t>(at)])) {
            placeAt(at);
            return true;
        }
        return false;
    }
    // Here the first match need not be at the lower bound. In the descending order Ac, Abc, Ab, Aa
    // the search for "Ab" would stop at Ab and miss Abc, and numbers do not sort by their text.
    // Each row is tried in turn.
    for (size_t i = 0; i < view_.size(); ++i)
        if (matches(view_[i])) {
            placeAt(static_cast<int>(i));
            return true;
        }
    return false;
}

// Scans the view row by row, so the fields need not belong to the current order. Letter case
// follows the options and not the index. The cursor moves only on a match.
bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    checkBrowseMode();
    ensureView();
    const QStringList names = splitFieldNames(fields);
    std::vector<int> columns;
    std::vector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const int column = store_->column(names[i]);
        if (column < 0)
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name_, names[i]));
        const FieldDef& def = store_->defs[static_cast<size_t>(column)];
        columns.push_back(column);
        // A field without a value in the list is searched for as null.
        const QVariant value = i < values.size() ? values[i] : QVariant();
        wanted.push_back(
            options.partialKey && isText(def.type) ? value : coerce(value, def.type, 0, def.scale));
    }
    for (size_t row = 0; row < view_.size(); ++row) {
        bool all = true;
        for (size_t i = 0; i < columns.size() && all; ++i) {
            const QVariant& have = view_[row]->values[static_cast<size_t>(columns[i])];
            const FieldDef& def = store_->defs[static_cast<size_t>(columns[i])];
            if (options.partialKey && isText(def.type))
                all = wanted[i].isNull() ? have.isNull()
                                         : startsWithText(have, wanted[i], options.caseInsensitive);
            else
                all = compareValues(have, wanted[i], options.caseInsensitive) == 0;
        }
        if (all) {
            placeAt(static_cast<int>(row));
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(Filter filter)
{
    filter_ = std::move(filter);
    // While filtering is off the handler is just stored, and the view and cursor stay as they are.
    if (filtered_ && active()) {
        invalidateView();
        first();
    }
}

void DataSet::setFiltered(bool on)
{
    // Switching in either direction rebuilds the view of an open dataset and moves to the first
    // row; a closed one only remembers the setting.
    filtered_ = on;
    if (active()) {
        invalidateView();
        first();
    }
}

} // namespace ds
