/*
 * Reads one code table file into cdsDados and lets the user search it and choose a row. The grid
 * sees the dataset through two layers: model_ presents it to Qt, and CoresLista on top adds colour
 * and font by the LINHA field. Opening and searching both go through recarrega, which brings the
 * grid back in step even when the load throws. The dataset's current row is the shared state:
 * moving in the grid sets it, and a reload puts the grid back on it. Arquivo is read at each show
 * and each search, so it has to be set before either.
 */
#include "app/UFLista.h"

#include "app/frame/BotaoTela.h"
#include "app/frame/BotoesDialogo.h"
#include "app/frame/ColunasGrade.h"
#include "app/frame/CoresDasLinhas.h"
#include "app/frame/CoresDoModelo.h"
#include "app/frame/GradeLista.h"
#include "data/Helpers.h"
#include "platform/dataset/TableModel.h"
#include "platform/ui/OrdemDeLeitura.h"
#include "vizid/ListaCodigos.h"

#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The lists' tone of each kind of row.
struct TomDoFundo
{
    FundoLinha fundo;
    TomDaCelula tom;
};
constexpr TomDoFundo kTons[] = {
    {FundoLinha::Impar, TomDaCelula::Impar},
    {FundoLinha::Par, TomDaCelula::Par},
    {FundoLinha::Titulo, TomDaCelula::Marcada},
};

// A kind of row that has no entry in kTons gets the tone of an odd row.
TomDaCelula tomDe(FundoLinha fundo)
{
    for (const TomDoFundo& linha : kTons)
        if (linha.fundo == fundo)
            return linha.tom;
    return TomDaCelula::Impar;
}

// The rows of the code list coloured by their kind; the current row is bold where it is a title
// line.
class CoresLista : public QIdentityProxyModel
{
public:
    CoresLista(ds::DataSet& dados, const QTableView& grade, QObject* parent)
        : QIdentityProxyModel(parent), dados_(dados), grade_(grade)
    {
    }

    // Answers the two colour roles and the font role itself and leaves the other roles to the
    // source model. An identity proxy keeps positions, so index.row() is also the dataset's row.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole)
            return QIdentityProxyModel::data(index, role);
        const QVariant linha = valorLinha(index.row());
        const bool atual = naLinhaAtual(grade_, index);
        // Being current wins over the kind of row. fundoLinha takes the row counted from one, so
        // the first row, index 0, is passed as 1.
        const TomDaCelula tom =
            atual ? TomDaCelula::Atual : tomDe(fundoLinha(index.row() + 1, linha));
        const QVariant cor = corDaCelula(kCoresDaLista, tom, atual && linhaTitulo(linha), role);
        // An invalid answer means no colour or font of its own, and the source model's value is
        // used.
        return cor.isValid() ? cor : QIdentityProxyModel::data(index, role);
    }

private:
    // The column is looked up by name at each call; when the field is not found the row counts as
    // having no value instead of reading column -1.
    QVariant valorLinha(int row) const
    {
        const int coluna = colunaDoCampo(dados_, QStringLiteral("LINHA"));
        return coluna < 0 ? QVariant() : dados_.valueAt(row, coluna);
    }

    ds::DataSet& dados_;
    const QTableView& grade_;
};

QLineEdit* edicao(QWidget* parent, const char* nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

// These window flags leave a title bar without a close button, so the list is left by its buttons,
// by Escape or by choosing a row.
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
    // The pattern also accepts an empty text, so a typed code can be erased again.
    edCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCodigo));
    edPesquisa = edicao(this, "edPesquisa");
    BitPesquisar = new BotaoTela(QStringLiteral("Pesquisa"), this, QStringLiteral("BitPesquisar"));

    auto* grade = new GradeLista(this, QStringLiteral("DBGrid1"));
    DBGrid1 = grade;
    mostraPelasCores(*grade, *new CoresLista(cdsDados, *grade, grade), *model_);
    grade->setAoEnter([this] { accept(); });
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    model_->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    // Connected after the colours' model is in place, because a view gets a new selection model
    // with each model it is given. The proxy's row numbers are those of model_, so they pass
    // unchanged; an invalid index leaves the dataset's row as it was.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    model_->setCurrentRow(current.row());
            });

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    // Enter in the search boxes searches, in the grid it chooses: "OK" is no default.
    QHBoxLayout* rodape = botoesOkCancela(
        *this, btnOK, btncancelar, {QStringLiteral("&OK"), QStringLiteral("btnOK")},
        {QStringLiteral("&Voltar"), QStringLiteral("btncancelar")}, OkPadrao::Nao, lblStatus);

    connect(BitPesquisar, &QPushButton::clicked, this, &TFLista::BitPesquisarClick);
    // textChanged also fires when the code is set by program, which is how a caller's code
    // searches at once. Typing 12 searches for 1 and then for 12.
    connect(edCodigo, &QLineEdit::textChanged, this, &TFLista::BitPesquisarClick);
    connect(edCodigo, &QLineEdit::returnPressed, this, &TFLista::BitPesquisarClick);
    connect(edPesquisa, &QLineEdit::returnPressed, this, &TFLista::BitPesquisarClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFLista::DBGrid1DblClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    edCodigo->installEventFilter(this);
    edPesquisa->installEventFilter(this);

    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(new QLabel(QStringLiteral("Código:"), this));
    pesquisa->addWidget(edCodigo);
    pesquisa->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    pesquisa->addWidget(edPesquisa, 1);
    pesquisa->addWidget(BitPesquisar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pNome);
    layout->addLayout(pesquisa);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    ui::ordenaTabPelaLeitura(*this);
}

// The dataset closes while model_ still exists. model_ is declared after cdsDados and so is
// destroyed before the dataset it was built on.
TFLista::~TFLista()
{
    cdsDados.close();
}

void TFLista::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as after minimising; the list then keeps
    // its place, rows and search.
    if (event->spontaneous())
        return;
    // On a 1920 by 1080 area at the origin the centre is (959, 539); less (319, 239) for a 640 by
    // 480 window, the corner goes to (640, 300).
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    FormShow();
}

bool TFLista::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* tecla = static_cast<QKeyEvent*>(event);
    // Down in a search box only moves the focus to the grid. The key is consumed here, so the
    // current row does not move with it.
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

// Serves the button, Enter in either box and each change of the code, and passes both boxes each
// time, so the two conditions go together.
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
        // The error goes on unchanged to the caller once the grid matches the dataset.
        throw;
    }
    mostraLinhas();
}

void TFLista::DBGrid1DblClick()
{
    // The first click of the pair has already made the row current, so LINHA is read from the row
    // clicked. A row that may not be chosen gives a message and the list stays open.
    const EscolhaCodigo escolha = escolhaPorDuploClique(cdsDados.value(QStringLiteral("LINHA")));
    if (escolha.fecha)
        accept();
    else
        MensagemOK(escolha.mensagem, TipoDialogo::Informacao);
}

void TFLista::mostraLinhas()
{
    model_->refresh();
    // Only the two columns with headings stay visible: of five columns, 2, 3 and 4 are hidden.
    // This follows the refresh because the count is taken from the refreshed model.
    for (int coluna = 2; coluna < model_->columnCount(); ++coluna)
        DBGrid1->setColumnHidden(coluna, true);
    // The index is asked of the grid's own model, the proxy, since a view does not accept an index
    // of another model. An empty list has no row to go to.
    if (!cdsDados.isEmpty())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(model_->currentRow(), 0));
}
