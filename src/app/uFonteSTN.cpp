/*
 * Lets the user search a list of codes in a modal dialog and leaves the chosen row current in the
 * list's dataset. Data runs from lista_ through its dataset CDSFonteSTN, the TableModel over it
 * and a colouring proxy to the grid; a move in the grid goes back the same way and sets the
 * dataset's current row. FormShow opens the list, and the search and the validity box change it
 * later; these paths end in mostraLinhas, which brings grid and memo in line with the dataset.
 * Failures of opening or searching pass on to the caller after that refresh.
 */
#include "app/uFonteSTN.h"

#include "app/frame/Aparencia.h"
#include "app/frame/BotaoTela.h"
#include "app/frame/BotoesDialogo.h"
#include "app/frame/ColunasGrade.h"
#include "app/frame/CoresDasLinhas.h"
#include "app/frame/CoresDoModelo.h"
#include "app/frame/FormasPrincipais.h"
#include "app/frame/GradeLista.h"
#include "app/frame/Rolagem.h"
#include "platform/dataset/TableModel.h"
#include "platform/text/EditMask.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The picker's mark of each of the list's colours; the others are the rows' place or the current
// row.
struct MarcaDaFonte
{
    CorFonteSTN cor;
    // A reference, so that marcaDe hands out the address of the shared mark itself and not of a
    // copy.
    const MarcaDaLinha& marca;
};
const MarcaDaFonte kMarcas[] = {
    {CorFonteSTN::Corrente, kFonteDoExercicio},
    {CorFonteSTN::Anterior, kFonteDeAnteriores},
    {CorFonteSTN::Condicionado, kFonteCondicionada},
    {CorFonteSTN::Invalida, kFonteInvalida},
};

// Null for a colour with no entry in kMarcas, such as Selecionada; data() then paints with an
// empty mark.
const MarcaDaLinha* marcaDe(CorFonteSTN cor)
{
    for (const MarcaDaFonte& linha : kMarcas)
        if (linha.cor == cor)
            return &linha.marca;
    return nullptr;
}

// The list's colours by the row's validity and kind.
class CoresFonteSTN : public QSortFilterProxyModel
{
public:
    // Both references are kept, so the list and the grid must be there whenever the view asks for
    // data.
    CoresFonteSTN(const ListaFonteSTN& lista, const QTableView& grade, QObject* parent)
        : QSortFilterProxyModel(parent), lista_(lista), grade_(grade)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole)
            return QSortFilterProxyModel::data(index, role);
        // The view asks by proxy row, while the dataset is read by its own row, counted from 0.
        const int linha = mapToSource(index).row();
        const ds::DataSet& dados = lista_.CDSFonteSTN;
        // A negative column stands for a missing field: without VALIDO the row counts as invalid,
        // without FONTE_STN the code goes on as an empty text.
        const int valido = colunaDoCampo(dados, QStringLiteral("VALIDO"));
        const int fonte = colunaDoCampo(dados, QStringLiteral("FONTE_STN"));
        const bool ehValida = valido >= 0 && dados.valueAt(linha, valido).toBool();
        if (role == Qt::ToolTipRole) {
            // What the red row says by its colour, in words beside the cell's whole text.
            if (ehValida)
                return QSortFilterProxyModel::data(index, role);
            // Asking for DisplayRole comes back into data(), but leaves by the first branch, so it
            // cannot loop.
            return index.data(Qt::DisplayRole).toString() +
                   QStringLiteral("\nFonte STN inválida para o exercício");
        }
        // The list counts rows from 1: the grid's third row is linha 2 here and goes in as 3.
        const CorFonteSTN cor = lista_.cor(
            linha + 1, ehValida, fonte >= 0 ? dados.valueAt(linha, fonte).toString() : QString(),
            naLinhaAtual(grade_, index));
        const MarcaDaLinha* marca = marcaDe(cor);
        return corDaCelula(coresDasFontes(marca ? *marca : MarcaDaLinha{}),
                           tomDaCelula(linha, marca != nullptr, cor == CorFonteSTN::Selecionada),
                           false, role);
    }

private:
    const ListaFonteSTN& lista_;
    const QTableView& grade_;
};

QLabel* amostra(QWidget* parent, const MarcaDaLinha& marca, const QString& texto)
{
    auto* rotulo = new QLabel(texto, parent);
    pintaFundo(*rotulo, marca.fundo);
    pintaTexto(*rotulo, marca.texto);
    rotulo->setMargin(4);
    rotulo->setToolTip(texto);
    return rotulo;
}

} // namespace

// The list is declared before the reference CDSFonteSTN and so exists when the reference is bound
// to its dataset. With these window flags the title bar has no close button.
TFrmFonteSTN::TFrmFonteSTN(QWidget* parent, TVerificacoesCadastro* verificacao)
    : TForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lista_(verificacao), CDSFonteSTN(lista_.CDSFonteSTN)
{
    setObjectName(QStringLiteral("FrmFonteSTN"));
    pintaFundo(*this, QColor(236, 233, 216));

    // Made without a parent: it is handed to colocaEmRolagem once its layout is filled.
    auto* conteudo = new QWidget;
    PnTitulo = new QLabel(QStringLiteral("   PESQUISA TABELA DE FONTE DE RECURSO STN"), conteudo);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFrameShape(QFrame::Panel);
    QFont titulo = PnTitulo->font();
    titulo.setBold(true);
    PnTitulo->setFont(titulo);

    RzPanel2 = new QGroupBox(QStringLiteral("Localizar por"), conteudo);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    editcodigo = new QLineEdit(RzPanel2);
    editcodigo->setObjectName(QStringLiteral("editcodigo"));
    Editnome = new QLineEdit(RzPanel2);
    Editnome->setObjectName(QStringLiteral("Editnome"));
    Editnome->setToolTip(
        QStringLiteral("Para pesquisar a palavra em qualquer lugar do texto \ndigite  a tecla "
                       "\";\" (ponto e virgula) antes da palavra a ser pesquisada."));
    Btnlocaliza =
        new BotaoTela(QStringLiteral("&Localizar"), RzPanel2, QStringLiteral("Btnlocaliza"));
    auto* localizar = new QHBoxLayout(RzPanel2);
    localizar->addWidget(new QLabel(QStringLiteral("Código"), RzPanel2));
    localizar->addWidget(editcodigo);
    localizar->addWidget(new QLabel(QStringLiteral("Descrição"), RzPanel2));
    localizar->addWidget(Editnome, 1);
    localizar->addWidget(Btnlocaliza);

    ckValido = new QCheckBox(QStringLiteral("Listar apenas as Fontes Válidas"), conteudo);
    ckValido->setObjectName(QStringLiteral("ckValido"));
    // Set before toggled is connected, so ckValidoClick does not run on a list not yet opened;
    // FormShow passes the state on.
    ckValido->setChecked(true);

    model_ = std::make_unique<ds::TableModel>(CDSFonteSTN);
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("Fonte STN"));
    model_->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    // Kept under its own type for setAoEnter below, which the QTableView member does not offer.
    auto* grade = new GradeLista(conteudo, QStringLiteral("gridpesquisa"));
    gridpesquisa = grade;
    auto* cores = new CoresFonteSTN(lista_, *gridpesquisa, gridpesquisa);
    mostraPelasCores(*gridpesquisa, *cores, *model_);
    // Connected after the proxy is in place: a view gets a new selection model when its model is
    // set, and a connection to the former one would stay silent.
    connect(gridpesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, cores](const QModelIndex& atual) {
                // The dataset must move first, because mostraFuncao reads the text from its
                // current row.
                if (atual.isValid())
                    model_->setCurrentRow(cores->mapToSource(atual).row());
                mostraFuncao();
                // The colours depend on which row is current, so the cells of the row just left
                // need painting too.
                gridpesquisa->viewport()->update();
            });

    MemoFonteSTN = new QPlainTextEdit(conteudo);
    MemoFonteSTN->setObjectName(QStringLiteral("MemoFonteSTN"));
    MemoFonteSTN->setReadOnly(true);
    // A stop of the Tab round: focused, it shows its caret and the keys move and select in it.
    MemoFonteSTN->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoFonteSTN->setMaximumHeight(80);
    MemoFonteSTN->setVisible(lista_.porTipoDeRecurso());

    pnlegenda = new QWidget(conteudo);
    pnlegenda->setObjectName(QStringLiteral("pnlegenda"));
    auto* legenda = new QHBoxLayout(pnlegenda);
    legenda->addWidget(
        amostra(pnlegenda, kFonteDoExercicio, QStringLiteral("Recursos do Exercício Corrente")));
    legenda->addWidget(amostra(pnlegenda, kFonteDeAnteriores,
                               QStringLiteral("Recursos de Exercícios Anteriores")));
    legenda->addWidget(
        amostra(pnlegenda, kFonteCondicionada, QStringLiteral("Recursos Condicionados")));
    legenda->addStretch(1);
    // Stays hidden until FormShow has opened the list and asks it whether the legend applies.
    pnlegenda->setVisible(false);

    // Enter in the search boxes searches, in the list it chooses: "Confirmar" is no default. The
    // legend has a line of its own: beside the buttons its texts were cut.
    QHBoxLayout* botoes = botoesOkCancela(
        *this, BtnOk, btncancel, {QStringLiteral("&Confirmar"), QStringLiteral("BtnOk")},
        {QStringLiteral("Cancela&r"), QStringLiteral("btncancel")}, OkPadrao::Nao);

    auto* layout = new QVBoxLayout(conteudo);
    layout->addWidget(PnTitulo);
    layout->addWidget(RzPanel2);
    layout->addWidget(ckValido);
    layout->addWidget(gridpesquisa, 1);
    layout->addWidget(MemoFonteSTN);
    layout->addWidget(pnlegenda);
    layout->addLayout(botoes);

    // A small window scrolls instead of clipping the list and the buttons.
    colocaEmRolagem(*this, conteudo, QSize(600, 380));
    ui::ordenaTabPelaLeitura(*this);
    resize(760, 520);

    connect(Btnlocaliza, &QPushButton::clicked, this, &TFrmFonteSTN::BtnlocalizaClick);
    connect(editcodigo, &QLineEdit::returnPressed, this, &TFrmFonteSTN::BtnlocalizaClick);
    connect(Editnome, &QLineEdit::returnPressed, this, &TFrmFonteSTN::BtnlocalizaClick);
    connect(ckValido, &QCheckBox::toggled, this, &TFrmFonteSTN::ckValidoClick);
    // The first click of the two has already made the row current, so accepting needs no further
    // step to pass the choice on.
    connect(gridpesquisa, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    grade->setAoEnter([this] { accept(); });
}

TFrmFonteSTN::~TFrmFonteSTN()
{
    // The grid is a child widget, deleted by the base class after model_ and lista_ are gone; it
    // lets go of its model while both still exist.
    gridpesquisa->setModel(nullptr);
    CDSFonteSTN.close();
}

void TFrmFonteSTN::FormShow()
{
    CaptionForm(this);
    // Centres on the parent's window, or on the screen without a parent. At 760 by 520 the
    // dialog's own centre is (379, 259), so over a window centred at (960, 540) its corner goes to
    // (581, 281).
    if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr)
        move(principal->geometry().center() - rect().center());
    else if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // Passed on before the list opens, so that the first rows shown already obey the box.
    lista_.setApenasValidas(ckValido->isChecked());
    try {
        lista_.abre();
    } catch (...) {
        // The grid must match whatever state the failed opening left in the dataset before the
        // failure goes on.
        mostraLinhas();
        throw;
    }
    mostraLinhas();
    const QString mascara = ListaFonteSTN::mascara();
    editcodigo->setInputMask(text::qtInputMask(mascara));
    // Matters when the mask is empty; with a mask, QLineEdit takes the length from the mask
    // itself.
    editcodigo->setMaxLength(ListaFonteSTN::tamanhoMascara(mascara));
    pnlegenda->setVisible(lista_.porTipoDeRecurso());
    // The list takes the keys at once, on its current row.
    gridpesquisa->setFocus(Qt::OtherFocusReason);
}

// Serves the button and Enter in either box. Both texts go to the search together, so an empty one
// is passed as it stands.
void TFrmFonteSTN::BtnlocalizaClick()
{
    // The masked edit's text as shown: literals kept, unfilled positions blank.
    const QString codigo =
        editcodigo->inputMask().isEmpty() ? editcodigo->text() : editcodigo->displayText();
    try {
        lista_.pesquisa({codigo, Editnome->text()});
    } catch (...) {
        mostraLinhas();
        throw;
    }
    mostraLinhas();
}

// Does not open or search again: the rows shown are those the open dataset has after
// setApenasValidas.
void TFrmFonteSTN::ckValidoClick()
{
    lista_.setApenasValidas(ckValido->isChecked());
    mostraLinhas();
}

// To be called after each change of the dataset's rows. The refresh comes first, because the
// column count and the current row are read from the model after it.
void TFrmFonteSTN::mostraLinhas()
{
    model_->refresh();
    // Columns 0 and 1 carry the headings set in the constructor; the dataset's other fields serve
    // the colours and the memo, not the grid.
    for (int coluna = 2; coluna < model_->columnCount(); ++coluna)
        gridpesquisa->setColumnHidden(coluna, true);
    // The dataset's row number is used directly as the proxy's row, which holds while the proxy
    // keeps the source order; a sort or filter there would call for mapFromSource.
    if (CDSFonteSTN.active() && !CDSFonteSTN.isEmpty())
        gridpesquisa->setCurrentIndex(gridpesquisa->model()->index(model_->currentRow(), 0));
    // Called even after setCurrentIndex, since no signal comes when the current row number stays
    // the same or the list is empty.
    mostraFuncao();
    gridpesquisa->viewport()->update();
}

// Clears the memo when the dataset is closed or empty, so no text of an earlier row stays behind.
void TFrmFonteSTN::mostraFuncao()
{
    const bool comLinha = CDSFonteSTN.active() && !CDSFonteSTN.isEmpty();
    MemoFonteSTN->setPlainText(comLinha ? CDSFonteSTN.value(QStringLiteral("FUNCAO")).toString()
                                        : QString());
}
