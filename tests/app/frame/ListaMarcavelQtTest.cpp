/*
 * Runs a TPCASP purpose filter on a ListaMarcavelQt laid over a QListWidget, in both directions.
 * With frCarregaLista the filter fills the widget with unchecked items; with frSelecionadas it
 * reads the marks back and joins the clauses of the marked items with OR. The databases are
 * fixtures copied into a scratch folder.
 */
#include "app/frame/ListaMarcavelQt.h"

#include "pcasp/PCASP.h"
#include "platform/ini/Settings.h"
#include "support/TestDatabases.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

TEST(ListaMarcavelQt, FillsAndReadsTheCheckListOfAPurposeFilter)
{
    testsupport::ScratchFolder folder;
    ini::Settings::useFile(folder.file(QStringLiteral("vizid.ini")));
    fb::Connection accounting;
    fb::Connection codeTables;
    accounting.setParams(testsupport::embedded(
        testsupport::copyFixture(testsupport::Fixture::Accounting2025, folder.path())));
    codeTables.setParams(testsupport::embedded(
        testsupport::copyFixture(testsupport::Fixture::CodeTables, folder.path())));
    accounting.open();
    codeTables.open();
    const auto pcasp =
        TPCASP::Create(QStringLiteral("MG"), QStringLiteral("2023"),
                       std::make_shared<TPCASPDataTALV>(&accounting, &codeTables), -1);

    QListWidget widget;
    // The fill must drop what the list held before: were this item kept, the count would be 17,
    // not 16.
    widget.addItem(QStringLiteral("antigo"));
    ListaMarcavelQt lista(&widget);
    const QString d = QStringLiteral("D");
    pcasp->FiltroFinalidade(d, QString(), TFinalidadeRecurso::frCarregaLista, &lista);
    ASSERT_EQ(widget.count(), 16);
    EXPECT_EQ(widget.item(0)->text(), QStringLiteral("Ensino Infantil - Creche (R.Próprios-25%)"));
    for (int i = 0; i < widget.count(); ++i) {
        EXPECT_TRUE(widget.item(i)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(widget.item(i)->checkState(), Qt::Unchecked);
    }
    // With nothing marked the filter is empty, not an empty pair of parentheses.
    EXPECT_TRUE(pcasp->FiltroFinalidade(d, QString(), TFinalidadeRecurso::frSelecionadas, &lista)
                    .isEmpty());

    widget.item(11)->setCheckState(Qt::Checked);
    widget.item(12)->setCheckState(Qt::Checked);
    // Gets the filter of a single purpose, without a list, and cuts its first and last characters,
    // the parentheses: "(X)" becomes "X". The joined filter has one pair around the whole.
    auto um = [&](TFinalidadeRecurso f) {
        const QString filtro = pcasp->FiltroFinalidade(d, QString(), f, nullptr);
        return filtro.mid(1, filtro.size() - 2);
    };
    EXPECT_EQ(pcasp->FiltroFinalidade(d, QString(), TFinalidadeRecurso::frSelecionadas, &lista),
              QLatin1Char('(') + um(TFinalidadeRecurso::frSaudeProprios) + QStringLiteral(" OR ") +
                  um(TFinalidadeRecurso::frSaudeVinculado) + QLatin1Char(')'));
    EXPECT_FALSE(lista.marcado(16)) << "past the last item";
}

} // namespace
