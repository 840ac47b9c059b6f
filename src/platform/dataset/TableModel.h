#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <map>

namespace ds {

class DataSet;

// A grid's view of a dataset: one row per visible row of the dataset, one column per field.
// The dataset does not signal its changes; whoever changes it calls refresh().
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(DataSet& dataSet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The dataset's current row (0-based), -1 when it has none; setting it moves the cursor.
    int currentRow() const;
    void setCurrentRow(int row);
    // The message of the last edit the dataset refused, empty after a successful one.
    const QString& lastError() const { return lastError_; }

    void refresh();

private:
    DataSet& dataSet_;
    std::map<int, QString> headers_;
    QString lastError_;
};

} // namespace ds
