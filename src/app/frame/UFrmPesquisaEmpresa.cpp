/*
 * Lets the user pick one row of TABEMPRESA in a dialog. The query feeds a provider, the provider
 * feeds the client dataset, and a table model over that dataset reaches the grid through a
 * colouring proxy. The dataset opens in the show event, not in the constructor. The grid's current
 * row is passed back to the model as it changes, so the chosen record can be read from
 * cdsLocEmpresa for as long as the dialog object lives.
 */
#include "app/frame/UFrmPesquisaEmpresa.h"

#include "app/frame/BotoesDialogo.h"
#include "app/frame/CoresDasLinhas.h"
#include "app/frame/CoresDoModelo.h"
#include "app/frame/GradeLista.h"
#include "data/BaseDados.h"
#include "platform/dataset/TableModel.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kComandoEmpresas = QStringLiteral("select EMPRESA, NOME, CODAUDESP \r\n"
                                                "from TABEMPRESA \r\n"
                                                "order by NOME");

const QStringList kColunas = {QStringLiteral("EMPRESA"), QStringLiteral("NOME")};

class CoresEmpresas : public QIdentityProxyModel
{
public:
    CoresEmpresas(const QTableView& grade, QObject* parent)
        : QIdentityProxyModel(parent), grade_(grade)
    {
    }

    // Only the two colour roles are worked out here; text and the other roles come unchanged from
    // the source model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return QIdentityProxyModel::data(index, role);
        return corDaCelula(kCoresDasEmpresas,
                           tomDaCelula(index.row(), false, naLinhaAtual(grade_, index)), false,
                           role);
    }

private:
    const QTableView& grade_;
};

} // namespace

// Without a data module the dialog can still be built, but its query then has no connection.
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
    mostraPelasCores(*gridpesquisa, *new CoresEmpresas(*gridpesquisa, gridpesquisa), *model_);
    // A view has no selection model until it has a model, and a new model brings a new one, so
    // this connection must follow the line that fills the grid.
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
    // Goes through the button's click, so a double click ends the dialog exactly as OK does.
    connect(gridpesquisa, &QTableView::doubleClicked, btnOk, &QPushButton::click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridpesquisa, 1);
    layout->addLayout(buttons);
    ui::ordenaTabPelaLeitura(*this);
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    // model_ still exists at this point: members are destroyed after this body, model_ first
    // because it is declared last.
    cdsLocEmpresa.close();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising. A
    // dataset already open keeps its rows, so showing the dialog again runs no new query.
    if (event->spontaneous() || cdsLocEmpresa.active())
        return;
    cdsLocEmpresa.open();
    model_->refresh();
    const int firstShown = ShowColumns();
    // The current cell has to be in a visible column, hence firstShown. An empty table leaves the
    // grid without a current row.
    if (!cdsLocEmpresa.isEmpty())
        gridpesquisa->setCurrentIndex(
            gridpesquisa->model()->index(model_->currentRow(), firstShown));
}

// The grid shows the code and the name; the rest stays in the dataset for the callers. Returns
// the first column shown.
int TFrmPesquisaEmpresa::ShowColumns()
{
    // Stays -1 when no field matches kColunas. With the fields EMPRESA, NOME and CODAUDESP,
    // columns 0 and 1 are shown, 2 is hidden and the result is 0.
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
