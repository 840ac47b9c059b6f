/*
 * Puts the table model over a small client dataset and checks that it shows the rows in index
 * order, writes edits through to the dataset and keeps its current row and the dataset's cursor
 * together. Refused edits must leave a message and no open edit.
 */
#include "platform/dataset/TableModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TEST(TableModel, ShowsAndEditsTheRowsOfTheDataset)
{
    ds::ClientDataSet data;
    ds::FieldDef code, amount, day;
    code.name = QStringLiteral("CODIGO");
    code.size = 10;
    amount.name = QStringLiteral("VALOR");
    amount.type = ds::FieldType::Fixed;
    amount.size = 18;
    amount.scale = 2;
    day.name = QStringLiteral("DIA");
    day.type = ds::FieldType::Date;
    day.readOnly = true;
    data.fieldDefs() = {code, amount, day};
    data.createDataSet();
    for (int i = 1; i <= 2; ++i) {
        data.append();
        data.setValue("CODIGO", QStringLiteral("C%1").arg(i));
        data.setValue("VALOR", i * 10);
        data.post();
    }
    // Sorting by CODIGO lets an edit of that column move its row.
    data.setIndexFieldNames(QStringLiteral("CODIGO"));

    ds::TableModel model(data);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor (R$)"));
    // Row 1 is C2 with 2 * 10, shown with the two decimals of the field.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("20.00"));
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    // C2 becomes A0 and now sorts before C1.
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("A0")));
    model.refresh();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("A0"));
    EXPECT_EQ(model.currentRow(), 0) << "the edited row moved first in the order";
    // "dez" is not a number: the edit is cancelled and the dataset returns to browsing.
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("dez")));
    EXPECT_FALSE(model.lastError().isEmpty());
    EXPECT_EQ(data.state(), ds::DataSetState::Browse);

    model.setCurrentRow(1);
    EXPECT_EQ(data.value("CODIGO").toString(), QStringLiteral("C1"));
}

} // namespace
