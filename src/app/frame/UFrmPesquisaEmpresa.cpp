#include "app/frame/UFrmPesquisaEmpresa.h"

#include "app/frame/BotoesDialogo.h"
#include "app/frame/GradeLista.h"
#include "data/BaseDados.h"
#include "platform/dataset/TableModel.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kComandoEmpresas = QStringLiteral("select EMPRESA, NOME, CODAUDESP \r\n"
                                                "from TABEMPRESA \r\n"
                                                "order by NOME");

const QStringList kColunas = {QStringLiteral("EMPRESA"), QStringLiteral("NOME")};

// Rows alternate by record number; the selected row stands out.
const QColor kCorImpar(239, 239, 230);
const QColor kCorPar(247, 247, 239);
const QColor kCorSelecionada(247, 222, 156);

class ZebraDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const int recNo = index.row() + 1;
        const bool marked = cell.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QColor background = marked ? kCorSelecionada : recNo % 2 ? kCorImpar : kCorPar;
        cell.backgroundBrush = background;
        cell.palette.setColor(QPalette::Highlight, background);
        cell.palette.setColor(QPalette::Text, Qt::black);
        cell.palette.setColor(QPalette::HighlightedText, Qt::black);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }
};

} // namespace

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget* parent)
    : QDialog(parent), sqlLocEmpresa(dm ? &dm->Conexao : nullptr)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(520, 360);

    sqlLocEmpresa.setName(QStringLiteral("sqlLocEmpresa"));
    cdsLocEmpresa.setName(QStringLiteral("cdsLocEmpresa"));
    cdsLocEmpresa.setProvider(&dspLocEmpresa);
    cdsLocEmpresa.setCommandText(kComandoEmpresas);
    model_ = std::make_unique<ds::TableModel>(cdsLocEmpresa);

    gridpesquisa = new GradeLista(this, QStringLiteral("gridpesquisa"));
    gridpesquisa->setItemDelegate(new ZebraDelegate(gridpesquisa));
    gridpesquisa->setModel(model_.get());
    connect(gridpesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    model_->setCurrentRow(current.row());
            });

    QHBoxLayout* buttons =
        botoesOkCancela(*this, btnOk, BitBtn1, {QStringLiteral("&Ok"), QStringLiteral("btnOk")},
                        {QStringLiteral("&Cancela"), QStringLiteral("BitBtn1")});
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridpesquisa, &QTableView::doubleClicked, btnOk, &QPushButton::click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridpesquisa, 1);
    layout->addLayout(buttons);
    ui::ordenaTabPelaLeitura(*this);
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    cdsLocEmpresa.close();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || cdsLocEmpresa.active())
        return;
    cdsLocEmpresa.open();
    model_->refresh();
    const int firstShown = ShowColumns();
    if (!cdsLocEmpresa.isEmpty())
        gridpesquisa->setCurrentIndex(model_->index(model_->currentRow(), firstShown));
}

// The grid shows the code and the name; the rest stays in the dataset for the callers. Returns
// the first column shown.
int TFrmPesquisaEmpresa::ShowColumns()
{
    int firstShown = -1;
    for (int column = 0; column < cdsLocEmpresa.fieldCount(); ++column) {
        const bool shown =
            kColunas.contains(cdsLocEmpresa.field(column).name(), Qt::CaseInsensitive);
        gridpesquisa->setColumnHidden(column, !shown);
        if (shown && firstShown < 0)
            firstShown = column;
    }
    return firstShown;
}
