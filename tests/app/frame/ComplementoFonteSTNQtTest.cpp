/*
 * Checks that the lists pcasp loads from two fixture databases reach Qt widgets intact, in a combo
 * box and in the pick list of a grid column. The fixture builds a new set of databases for each
 * test; the test then wraps a plain Qt widget in an adapter, lets pcasp fill it and reads the
 * result back from the widget itself.
 */
#include "app/frame/ComplementoFonteSTNQt.h"

#include "pcasp/PCASP.h"
#include "platform/ini/Settings.h"
#include "support/TestDatabases.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class ComplementoQt : public testing::Test
{
protected:
    void SetUp() override
    {
        ini::Settings::useFile(folder.file(QStringLiteral("vizid.ini")));
        accounting.setParams(testsupport::embedded(
            testsupport::copyFixture(testsupport::Fixture::Accounting2025, folder.path())));
        codeTables.setParams(testsupport::embedded(
            testsupport::copyFixture(testsupport::Fixture::CodeTables, folder.path())));
        accounting.open();
        codeTables.open();
        // The data object receives the addresses of both connections, which are already open by
        // now.
        pcasp = TPCASP::Create(QStringLiteral("MG"), QStringLiteral("2025"),
                               std::make_shared<TPCASPDataTALV>(&accounting, &codeTables), -1);
    }

    // Members are destroyed in reverse order: pcasp, which was given the connections' addresses,
    // goes before them, and the folder with the database copies goes last.
    testsupport::ScratchFolder folder;
    fb::Connection accounting;
    fb::Connection codeTables;
    std::shared_ptr<IPCASP> pcasp;
};

TEST_F(ComplementoQt, TheComboShowsEachTextWholeInItsTooltip)
{
    QComboBox widget;
    // A leftover entry: the count of 2 below holds only if the fill clears the combo first.
    widget.addItem(QStringLiteral("antigo"));
    CaixaCombinacaoQt combo(&widget);
    EXPECT_TRUE(pcasp->CarregaComboComplementoFonteSTN(&combo, QStringLiteral("1.802"), 0));
    ASSERT_EQ(widget.count(), 2);
    EXPECT_EQ(widget.itemText(0), QStringLiteral("0000-Não se Aplica"));
    EXPECT_EQ(widget.itemText(1),
              QStringLiteral("2211-Benefícios previdenciários -Militares SPSM."));
    EXPECT_EQ(widget.itemData(1, Qt::ToolTipRole).toString(), widget.itemText(1));
}

TEST_F(ComplementoQt, TheGridColumnIsEditedThroughItsPickList)
{
    QStandardItemModel model(1, 2);
    QTableView view;
    view.setModel(&model);
    // The position of a name is its column: COMPFR_STN is column 1, the one that must get the
    // list, while FICHA stays without.
    GradeListaEscolhaQt grade(&view, {QStringLiteral("FICHA"), QStringLiteral("COMPFR_STN")});
    EXPECT_TRUE(pcasp->CarregaComplementoFonteSTN(&grade, QStringLiteral("1.500"),
                                                  QStringLiteral("D"), QStringLiteral("10.301"),
                                                  QString(), 0));
    const QStringList lista = grade.listaEscolha(1);
    ASSERT_EQ(lista.size(), 3);
    EXPECT_TRUE(grade.listaEscolha(0).isEmpty());

    // Editing the cell offers the list and stores the chosen text.
    QAbstractItemDelegate* delegate = view.itemDelegateForColumn(1);
    ASSERT_NE(delegate, nullptr);
    const QModelIndex cell = model.index(0, 1);
    QWidget* editor = delegate->createEditor(view.viewport(), QStyleOptionViewItem(), cell);
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(1);
    delegate->setModelData(combo, &model, cell);
    EXPECT_EQ(model.data(cell).toString(), lista.value(1));
    // The editor was created by calling the delegate directly, not by the view, so the test
    // disposes of it.
    delete editor;

    // A second fill replaces the list.
    EXPECT_TRUE(pcasp->CarregaComplementoFonteSTN(&grade, QStringLiteral("1.711"),
                                                  QStringLiteral("D"), QString(), QString(), 0));
    // Four single codes plus ten amendments; 17 would mean the earlier three were kept.
    EXPECT_EQ(grade.listaEscolha(1).size(), 14); // 0, 1001, 1002, 3101 and the amendments
}

} // namespace
