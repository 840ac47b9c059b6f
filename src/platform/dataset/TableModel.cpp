/*
 * Adapts a dataset to Qt's table model, keeping only header texts and the last error of its own.
 * Reads pass the row to the dataset, while an edit moves the dataset's cursor there and goes
 * through edit, setValue and post. Qt rows count from 0 and dataset records from 1, a shift made
 * only in currentRow and setCurrentRow.
 */
#include "platform/dataset/TableModel.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Values.h"

#include <exception>

namespace ds {

TableModel::TableModel(DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet)
{
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a cell; a flat table has none.
    return parent.isValid() ? 0 : dataSet_.recordCount();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataSet_.active() ? 0 : dataSet_.fieldCount();
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant value = dataSet_.valueAt(index.row(), index.column());
    return role == Qt::DisplayRole ? QVariant(displayText(value)) : value;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The edit works on the current record, so the cursor has to move first. If a step throws,
    // cancel ends the attempt and the false result tells the view that nothing was set.
    try {
        setCurrentRow(index.row());
        dataSet_.edit();
        dataSet_.field(index.column()).setValue(value);
        dataSet_.post();
        lastError_.clear();
    } catch (const std::exception& e) {
        dataSet_.cancel();
        lastError_ = QString::fromUtf8(e.what());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // A title given through setHeaderData wins over the field's name.
    if (const auto it = headers_.find(section); it != headers_.end())
        return it->second;
    if (section >= 0 && section < dataSet_.fieldCount())
        return dataSet_.field(section).name();
    return {};
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                               int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && !dataSet_.readOnly() && !dataSet_.field(index.column()).readOnly())
        result |= Qt::ItemIsEditable;
    return result;
}

int TableModel::currentRow() const
{
    // Record 1 is row 0, and a recNo of 0 gives -1.
    return dataSet_.recNo() - 1;
}

void TableModel::setCurrentRow(int row)
{
    dataSet_.setRecNo(row + 1);
}

void TableModel::refresh()
{
    // The reset makes attached views read counts and values again, and invalidates their
    // persistent indexes.
    beginResetModel();
    endResetModel();
}

} // namespace ds
