/*
 * Shows records in one grid and passes each decision on them to a core object. On the first show
 * the core opens its records, and mostra lays a ds::TableModel over them with a proxy on top that
 * adds colours and currency text. F2, a title click and the save button each call the core and
 * then refresh the model, so the grid follows the records. Both ways of closing go through
 * podeFechar, which remembers a passed rule so that the second step of one close asks nothing
 * again. The core calls back into espera to show and hide a single wait window.
 */
#include "app/URelacionarFONTESTN.h"

#include "app/frame/BotaoTela.h"
#include "app/frame/ColunasGrade.h"
#include "app/frame/CoresDasLinhas.h"
#include "app/frame/CoresDoModelo.h"
#include "app/frame/FechaComEscape.h"
#include "app/frame/FormasPrincipais.h"
#include "app/frame/GradeLista.h"
#include "app/frame/Rolagem.h"
#include "app/frame/UfrmAguardeVista.h"
#include "app/uFonteSTN.h"
#include "platform/dataset/TableModel.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns in their order, with their titles; FUNCAO is read but not shown.
struct ColunaFicha
{
    const char* campo;
    const char* titulo;
};
// The order here is the left-to-right order mostra gives the columns. A field listed here but
// absent from the records is skipped there.
const ColunaFicha kColunas[] = {
    {"FONTE_STN", "FONTE STN [F2]"},
    {"FICHA", "FICHA"},
    {"CFPRO", "FUNCIONAL"},
    {"EMPRESA", "ENTIDADE"},
    {"SUBFUNCAO", "SUBFUNÇÃO"},
    {"CATEC", "CÓDIGO"},
    {"NOME", "DESCRIÇÃO"},
    {"COD_APLICACAO", "CÓDIGO APLICAÇÃO"},
    {"VINGRUPONOME", "DESCRIÇÃO VÍNCULO GRUPO"},
    {"VINCODIGONOME", "DESCRIÇÃO VÍNCULO CÓDIGO"},
    {"FONINDUSO", "IDUSO"},
    {"FONGRUPO", "FONTE GRUPO"},
    {"FONCODIGO", "FONTE CÓDIGO"},
    {"FONGRUPODESC", "FONTE DE RECURSO(GRUPO)"},
    {"FONCODIGODESC", "FONTE DE RECURSO(CÓD)"},
    {"DOTAC", "DOTAÇÃO"},
    {"CODLO", "CODLO"},
    {"TIPO", "TIPO"},
};

// The lists' tone of each of the records' colours.
struct TomDaFicha
{
    CorFicha cor;
    TomDaCelula tom;
};
constexpr TomDaFicha kTons[] = {
    {CorFicha::Impar, TomDaCelula::Impar},
    {CorFicha::Par, TomDaCelula::Par},
    {CorFicha::SemFonte, TomDaCelula::Marcada},
    {CorFicha::Selecionada, TomDaCelula::Atual},
};

// A colour without a row in kTons falls back to the Impar tone, so a new CorFicha value needs its
// own row to look different.
TomDaCelula tomDe(CorFicha cor)
{
    for (const TomDaFicha& linha : kTons)
        if (linha.cor == cor)
            return linha.tom;
    return TomDaCelula::Impar;
}

// The grid's colours, bold on the current row; the appropriation shows as currency.
class CoresFichas : public QIdentityProxyModel
{
public:
    // Both references must outlive the proxy; mostra makes the proxy a child of the grid it refers
    // to.
    CoresFichas(RelacionamentoFonteSTN& core, const QTableView& grade, QObject* parent)
        : QIdentityProxyModel(parent), core_(core), grade_(grade)
    {
    }

    // Runs for each cell and role the view asks for. The proxy keeps rows and columns as they are
    // in the source, so index.column() can be compared directly with a field's position in the
    // records.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const ds::DataSet& dados = core_.cdsFichas();
        const int fonte = colunaDoCampo(dados, QStringLiteral("FONTE_STN"));
        const bool selecionada = naLinhaAtual(grade_, index);
        switch (role) {
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            // The core counts records from 1 and the model from 0, so row 0 is asked for as record
            // 1. Without a FONTE_STN field, fonte is negative: no column matches it and the core
            // gets an empty text.
            const CorFicha cor = core_.cor(
                index.row() + 1, index.column() == fonte,
                fonte >= 0 ? dados.valueAt(index.row(), fonte).toString() : QString(), selecionada);
            // An invalid result means no colour or font of its own for this role, and the cell
            // falls through to the source model's answer.
            const QVariant valor = corDaCelula(kCoresDosRegistros, tomDe(cor), selecionada, role);
            if (valor.isValid())
                return valor;
            break;
        }
        case Qt::DisplayRole:
            // Only the displayed text changes: 1234.5 shows as R$ with 1.234,50, while other roles
            // still return the source's value. A null amount skips the formatting, so it does not
            // turn into a zero.
            if (index.column() == colunaDoCampo(dados, QStringLiteral("DOTAC"))) {
                const QVariant valor = QIdentityProxyModel::data(index, role);
                if (!valor.isNull())
                    return QLocale(QLocale::Portuguese, QLocale::Brazil)
                        .toCurrencyString(valor.toDouble(), QStringLiteral("R$"));
            }
            break;
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    RelacionamentoFonteSTN& core_;
    const QTableView& grade_;
};

// Returns a reference so that setExecucaoPicker can replace the function in place. The static is
// shared by all instances of the screen.
TfrmRelacionarFONTESTN::ExecucaoPicker& execucaoPicker()
{
    static TfrmRelacionarFONTESTN::ExecucaoPicker execucao = [](TFrmFonteSTN& picker) {
        return picker.exec();
    };
    return execucao;
}

} // namespace

// Builds the widgets and the core but opens no records; that waits for the first show. The
// callback given to the core captures this screen, which owns the core.
TfrmRelacionarFONTESTN::TfrmRelacionarFONTESTN(const QString& filtro, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRelacionarFONTESTN"));
    setWindowTitle(QStringLiteral("Relacionamento da Fonte STN"));
    core_ =
        std::make_unique<RelacionamentoFonteSTN>(filtro, [this](bool mostra) { espera(mostra); });

    auto* conteudo = new QWidget;
    lblTitulo = new QLabel(QStringLiteral("Relacionamento da Fonte STN"), conteudo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    lblTitulo->setFont(titulo);

    auto* grade = new GradeLista(conteudo, QStringLiteral("DBGrid1"));
    DBGrid1 = grade;
    // The current row shows the colours the screen gives it, not the style's highlight.
    pintaPeloModelo(*DBGrid1);
    // QHeaderView emits sectionClicked only for clickable sections, and sorting by title depends
    // on that signal.
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    grade->setAoF2([this] { DBGrid1KeyDown(Qt::Key_F2); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmRelacionarFONTESTN::DBGrid1TitleClick);

    btnOK = new BotaoTela(QStringLiteral("&Salvar"), conteudo, QStringLiteral("btnOK"));
    btncancelar = new BotaoTela(QStringLiteral("&Fechar"), conteudo, QStringLiteral("btncancelar"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmRelacionarFONTESTN::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &TfrmRelacionarFONTESTN::btncancelarClick);
    StatusBar1 = new QLabel(conteudo);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::Panel);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(new QLabel(QStringLiteral("F2 - Parametrizar com a FICHA"), conteudo));
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btncancelar);
    auto* layout = new QVBoxLayout(conteudo);
    layout->addWidget(lblTitulo);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);
    layout->addWidget(StatusBar1);

    // A small window scrolls instead of clipping the grid and the buttons.
    colocaEmRolagem(*this, conteudo, QSize(700, 360));
    ui::ordenaTabPelaLeitura(*this);
    fechaComEscape(*this, [this] { btncancelarClick(); });
}

// Members such as model_ and core_ are destroyed before QWidget deletes its children, so the grid
// would otherwise still point at a model that is gone.
TfrmRelacionarFONTESTN::~TfrmRelacionarFONTESTN()
{
    // The grid lets go of the models before the records go.
    DBGrid1->setModel(nullptr);
}

// An empty function restores the normal modal exec, so the stored one can be called without a
// check.
void TfrmRelacionarFONTESTN::setExecucaoPicker(ExecucaoPicker execucao)
{
    execucaoPicker() = execucao
                           ? std::move(execucao)
                           : ExecucaoPicker([](TFrmFonteSTN& picker) { return picker.exec(); });
}

void TfrmRelacionarFONTESTN::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mostrado_)
        FormShow();
    focaGrade();
}

// Sections have been moved, so visual position 0 is translated to its logical column before the
// index is built. An existing current cell is kept, and an empty grid just takes the focus.
void TfrmRelacionarFONTESTN::focaGrade()
{
    if (DBGrid1->model() && !DBGrid1->currentIndex().isValid() && DBGrid1->model()->rowCount() > 0)
        DBGrid1->setCurrentIndex(
            DBGrid1->model()->index(0, DBGrid1->horizontalHeader()->logicalIndex(0)));
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmRelacionarFONTESTN::FormShow()
{
    if (mostrado_)
        return;
    // Set before the records open, so a show event arriving during abre does not open them a
    // second time.
    mostrado_ = true;
    core_->abre();
    mostra();
}

// Replaces the grid's models and lays out its columns. QTableView::setModel deletes neither the
// old model nor the old selection model, hence the two deletes. The old source in model_ is
// released last, after the proxy that reads from it.
void TfrmRelacionarFONTESTN::mostra()
{
    TClientDataSet& cds = core_->cdsFichas();
    auto modelo = std::make_unique<ds::TableModel>(cds);
    auto* cores = new CoresFichas(*core_, *DBGrid1, DBGrid1);
    cores->setSourceModel(modelo.get());
    QAbstractItemModel* anterior = DBGrid1->model();
    QItemSelectionModel* selecaoAnterior = DBGrid1->selectionModel();
    DBGrid1->setModel(cores);
    delete selecaoAnterior;
    delete anterior;
    model_ = std::move(modelo);

    QHeaderView* cabecalho = DBGrid1->horizontalHeader();
    // Everything is hidden first, so a field not listed in kColunas, such as FUNCAO, stays out of
    // sight.
    for (int c = 0; c < cds.fieldCount(); ++c)
        DBGrid1->setColumnHidden(c, true);
    int posicao = 0;
    for (const ColunaFicha& coluna : kColunas) {
        const int logica = colunaDoCampo(cds, QString::fromLatin1(coluna.campo));
        if (logica < 0)
            continue;
        model_->setHeaderData(logica, Qt::Horizontal, QString::fromUtf8(coluna.titulo));
        DBGrid1->setColumnHidden(logica, false);
        // Each listed column moves to the next free place on the left: the first one found goes to
        // 0, the second to 1. posicao does not advance for a missing field, so no gap appears.
        cabecalho->moveSection(cabecalho->visualIndex(logica), posicao++);
    }
    ajustaColunas(*DBGrid1);
    // setModel creates a new selection model, so this connection has to come after it. It keeps
    // the table model's current row equal to the grid's, and repaints because the colours depend
    // on which row is current.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid())
                    model_->setCurrentRow(atual.row());
                DBGrid1->viewport()->update();
            });
    StatusBar1->setText(core_->status());
    atualiza();
}

void TfrmRelacionarFONTESTN::atualiza()
{
    if (!model_)
        return;
    // The row is read before the refresh and selected again after it, on the FONTE_STN column or
    // on column 0 when that field is absent. With no current row (-1), focaGrade picks the first.
    const int linha = model_->currentRow();
    model_->refresh();
    if (linha >= 0) {
        const int primeira = colunaDoCampo(core_->cdsFichas(), QStringLiteral("FONTE_STN"));
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(linha, primeira < 0 ? 0 : primeira));
    }
    DBGrid1->viewport()->update();
    // Keys go on to the grid after every operation and every message box.
    focaGrade();
}

// The core's F2 rule decides whether the current record may take a fonte; the picker opens only on
// Feito.
void TfrmRelacionarFONTESTN::DBGrid1KeyDown(int tecla)
{
    if (tecla != Qt::Key_F2)
        return;
    if (core_->F2().desfecho == DesfechoRelacionamento::Feito)
        SELECIONA_FONTE_STN();
}

// Leaving the picker without accepting changes nothing. The choice is read while the picker still
// exists, since it is a local of this method.
void TfrmRelacionarFONTESTN::SELECIONA_FONTE_STN()
{
    TFrmFonteSTN picker(this);
    if (execucaoPicker()(picker) != QDialog::Accepted)
        return;
    core_->escolheFonte(picker.lista().escolhida());
    atualiza();
}

// coluna is the logical section, which matches the field's position even though mostra moved the
// columns on screen. After sorting, the first row becomes current in the clicked column.
void TfrmRelacionarFONTESTN::DBGrid1TitleClick(int coluna)
{
    const TClientDataSet& cds = core_->cdsFichas();
    if (coluna < 0 || coluna >= cds.fieldCount())
        return;
    QCoreApplication::processEvents();
    core_->ordena(cds.field(coluna).name());
    model_->refresh();
    if (!cds.isEmpty())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, coluna));
}

void TfrmRelacionarFONTESTN::btnOKClick()
{
    core_->salva();
    atualiza();
}

void TfrmRelacionarFONTESTN::btncancelarClick()
{
    // "&Fechar" (and Escape) alone hold the filtered list open while a record lacks its fonte.
    if (!podeFechar(&RelacionamentoFonteSTN::fecha))
        return;
    FECHA_FORM(this); // frees this screen when it is the main window's child
}

// btncancelarClick passes fecha and closeEvent passes encerra. Once either rule answers Feito,
// liberada_ stays true, so a close event following "&Fechar" passes without running encerra.
bool TfrmRelacionarFONTESTN::podeFechar(ResultadoRelacionamento (RelacionamentoFonteSTN::*regra)())
{
    if (liberada_)
        return true;
    const ResultadoRelacionamento resultado = ((*core_).*regra)();
    // Refreshed before the answer is used, so a screen that stays open shows the records as the
    // rule left them.
    atualiza();
    liberada_ = resultado.desfecho == DesfechoRelacionamento::Feito;
    return liberada_;
}

void TfrmRelacionarFONTESTN::closeEvent(QCloseEvent* event)
{
    // Closed by any other road (the main window's exit, another screen, the program ending),
    // only the pending-edits question comes first; a failed save keeps the screen open with its
    // edits.
    if (!podeFechar(&RelacionamentoFonteSTN::encerra)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Calls may nest but must come in pairs. For true, true, false, false the count goes 1, 2, 1, 0:
// the window appears at the first call and goes at the last. The count drops only on false,
// because !mostra is tested before the decrement.
void TfrmRelacionarFONTESTN::espera(bool mostra)
{
    if (mostra && esperas_++ == 0) {
        aguarde_ = std::make_unique<TfrmAguardeVista>();
        aguarde_->show();
    } else if (!mostra && --esperas_ == 0) {
        aguarde_.reset();
    }
}
