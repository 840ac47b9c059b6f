#include "app/UFLista.h"

#include "app/frame/BotaoTela.h"
#include "app/frame/GradeLista.h"
#include "data/Helpers.h"
#include "platform/dataset/TableModel.h"
#include "platform/ui/OrdemDeLeitura.h"
#include "vizid/ListaCodigos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

struct CorFundo
{
    FundoLinha fundo;
    QColor cor;
};

const CorFundo kCoresFundo[] = {
    {FundoLinha::Impar, QColor(218, 218, 197)},
    {FundoLinha::Par, QColor(249, 249, 247)},
    {FundoLinha::Titulo, QColor(106, 181, 181)},
};
const QColor kCorSelecionada(255, 182, 108);

QColor corDe(FundoLinha fundo)
{
    for (const CorFundo& linha : kCoresFundo)
        if (linha.fundo == fundo)
            return linha.cor;
    return Qt::white;
}

// Paints the rows of the code list by their kind.
class CoresLista : public QStyledItemDelegate
{
public:
    CoresLista(ds::DataSet& dados, QObject* parent) : QStyledItemDelegate(parent), dados_(dados) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QVariant linha = valorLinha(index.row());
        QColor fundo = corDe(fundoLinha(index.row() + 1, linha));
        if (cell.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            fundo = kCorSelecionada;
            cell.font.setBold(linhaTitulo(linha));
        }
        cell.backgroundBrush = fundo;
        cell.palette.setColor(QPalette::Highlight, fundo);
        cell.palette.setColor(QPalette::Text, Qt::black);
        cell.palette.setColor(QPalette::HighlightedText, Qt::black);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }

private:
    QVariant valorLinha(int row) const
    {
        const ds::Field* campo = dados_.findField(QStringLiteral("LINHA"));
        if (!campo)
            return {};
        for (int coluna = 0; coluna < dados_.fieldCount(); ++coluna)
            if (&dados_.field(coluna) == campo)
                return dados_.valueAt(row, coluna);
        return {};
    }

    ds::DataSet& dados_;
};

QLineEdit* edicao(QWidget* parent, const char* nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

bool ehEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

} // namespace

TFLista::TFLista(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    resize(640, 480);

    cdsDados.setName(QStringLiteral("cdsDados"));
    preparaListaCodigos(cdsDados);
    model_ = std::make_unique<ds::TableModel>(cdsDados);

    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setFrameShape(QFrame::Panel);
    pNome->setAlignment(Qt::AlignCenter);
    pNome->setWordWrap(true);

    edCodigo = edicao(this, "edCodigo");
    edCodigo->setMaxLength(10);
    edCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCodigo));
    edPesquisa = edicao(this, "edPesquisa");
    BitPesquisar = new BotaoTela(QStringLiteral("Pesquisa"), this, QStringLiteral("BitPesquisar"));

    DBGrid1 = new GradeLista(this, QStringLiteral("DBGrid1"));
    DBGrid1->setItemDelegate(new CoresLista(cdsDados, DBGrid1));
    DBGrid1->setModel(model_.get());
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    model_->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    model_->setCurrentRow(current.row());
            });

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    btnOK = new BotaoTela(QStringLiteral("&OK"), this, QStringLiteral("btnOK"));
    btncancelar = new BotaoTela(QStringLiteral("&Voltar"), this, QStringLiteral("btncancelar"));

    connect(BitPesquisar, &QPushButton::clicked, this, &TFLista::BitPesquisarClick);
    connect(edCodigo, &QLineEdit::textChanged, this, &TFLista::BitPesquisarClick);
    connect(edCodigo, &QLineEdit::returnPressed, this, &TFLista::BitPesquisarClick);
    connect(edPesquisa, &QLineEdit::returnPressed, this, &TFLista::BitPesquisarClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFLista::DBGrid1DblClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    edCodigo->installEventFilter(this);
    edPesquisa->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(new QLabel(QStringLiteral("Código:"), this));
    pesquisa->addWidget(edCodigo);
    pesquisa->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    pesquisa->addWidget(edPesquisa, 1);
    pesquisa->addWidget(BitPesquisar);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lblStatus, 1);
    rodape->addWidget(btnOK);
    rodape->addWidget(btncancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pNome);
    layout->addLayout(pesquisa);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    ui::ordenaTabPelaLeitura(*this);
}

TFLista::~TFLista()
{
    cdsDados.close();
}

void TFLista::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    FormShow();
}

bool TFLista::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* tecla = static_cast<QKeyEvent*>(event);
    if (watched == DBGrid1 && ehEnter(tecla)) {
        accept();
        return true;
    }
    if ((watched == edCodigo || watched == edPesquisa) && tecla->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFLista::FormShow()
{
    recarrega([this] { abreListaCodigos(cdsDados, Arquivo); });
}

void TFLista::BitPesquisarClick()
{
    recarrega([this] {
        pesquisaListaCodigos(cdsDados, Arquivo, {edCodigo->text(), edPesquisa->text()});
    });
}

// The grid follows the dataset also when the file could not be read and the dataset stayed
// closed.
void TFLista::recarrega(const std::function<void()>& carga)
{
    try {
        carga();
    } catch (...) {
        mostraLinhas();
        throw;
    }
    mostraLinhas();
}

void TFLista::DBGrid1DblClick()
{
    const EscolhaCodigo escolha = escolhaPorDuploClique(cdsDados.value(QStringLiteral("LINHA")));
    if (escolha.fecha)
        accept();
    else
        MensagemOK(escolha.mensagem, TipoDialogo::Informacao);
}

void TFLista::mostraLinhas()
{
    model_->refresh();
    for (int coluna = 2; coluna < model_->columnCount(); ++coluna)
        DBGrid1->setColumnHidden(coluna, true);
    if (!cdsDados.isEmpty())
        DBGrid1->setCurrentIndex(model_->index(model_->currentRow(), 0));
}
