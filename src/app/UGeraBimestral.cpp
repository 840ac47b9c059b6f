/*
 * Gathers the user's choices into a PedidoGeracao, hands it to GeracaoBimestral together with this
 * window, and shows what the run reports back through ITelaGeracao. The run is synchronous: gera
 * returns when it ends, and meanwhile the window is repainted only where events are processed. The
 * run adds a status line first and then changes its image and columns, all through ilst, the
 * current line. Each line carries its state as a number beside its icon, and descartaGerados
 * decides by that number. emExecucao_ holds for the length of a run and keeps the screen from
 * closing.
 */
#include "app/UGeraBimestral.h"

#include "app/UErros.h"
#include "app/frame/Aparencia.h"
#include "app/frame/BotaoTela.h"
#include "app/frame/EscolhaPeloMouse.h"
#include "app/frame/FaixaTitulo.h"
#include "app/frame/FechaComEscape.h"
#include "app/frame/FormasPrincipais.h"
#include "app/frame/GradeLista.h"
#include "app/frame/UFrmPesquisaEmpresa.h"
#include "app/frame/UfrmAguardeVista.h"
#include "components/EGauge.h"
#include "components/EGrad.h"
#include "platform/report/Destinos.h"
#include "platform/text/Convert.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OrdemDeLeitura.h"
#include "vizid/UdmGeraBimestral.h"
#include "vizid/UdmVIZID.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>

TfrmGerarBimestral* frmGerarBimestral = nullptr;

namespace {

// The order is the bimester's number: the third entry has index 2 and is requested as 3.
constexpr const char* kBimestres[] = {
    "1º Bimestre (Janeiro -  Fevereiro)", "2º Bimestre (Março - Abril)",
    "3º Bimestre (Maio - Junho)",         "4º Bimestre (Julho - Agosto)",
    "5º Bimestre (Setembro - Outubro)",   "6º Bimestre (Novembro - Dezembro)",
};

// The state images of the status list and the legend's wording of each.
struct ImagemEstado
{
    // The number of ITelaGeracao::Estado that the entry stands for. Entries are found by it, not
    // by their position.
    int estado;
    QColor cor;
    const char* legenda;
};

// The order here is the order of the legend from left to right, so it may change without touching
// the states.
const ImagemEstado kImagensEstado[] = {
    {1, QColor(0, 160, 0), "Gerado com Sucesso"},
    {3, QColor(200, 0, 0), "Dados incorretos no arquivo"},
    {2, QColor(230, 180, 0), "Sendo Preenchido"},
    {0, QColor(150, 150, 150), "Nenhuma Informação Encontrada"},
    {4, QColor(255, 255, 255), "Não gravado"},
};

// A state without an entry gives an empty text.
QString legendaDe(ITelaGeracao::Estado estado)
{
    for (const ImagemEstado& imagem : kImagensEstado)
        if (imagem.estado == static_cast<int>(estado))
            return QString::fromUtf8(imagem.legenda);
    return {};
}

QIcon iconeEstado(int estado)
{
    for (const ImagemEstado& imagem : kImagensEstado) {
        if (imagem.estado != estado)
            continue;
        QPixmap disco(16, 16);
        disco.fill(Qt::transparent);
        QPainter painter(&disco);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(imagem.cor);
        // The darker outline keeps the white disc of state 4 visible on a white list.
        painter.setPen(imagem.cor.darker());
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        return QIcon(disco);
    }
    // A state without an entry gets a null icon, and its line shows no disc.
    return {};
}

// The lines ESCREVE_ERRO appends for each kind of entry; nullptr stands for the message.
struct BlocoErro
{
    const char* tipo;
    // How many slots of texto are in use. The unused ones are also nullptr and would otherwise
    // append the message again: a "P" block would show it three times.
    int linhas;
    std::array<const char*, 4> texto;
};

// "P" gives a heading and the message; "S" gives a heading, the message, a closing rule and an
// empty line that parts it from the next block.
constexpr BlocoErro kBlocosErro[] = {
    {"P", 2, {"====================== PROBLEMA ===================================", nullptr}},
    {"S",
     4,
     {"SOLUCAO: ----------------------------------------------------------", nullptr,
      "-------------------------------------------------------------------", ""}},
};

constexpr int kEstadoRole = Qt::UserRole;

int execucaoPadrao(QDialog& janela)
{
    return janela.exec();
}

// One function for all screens, built at its first use, so it can be replaced before any screen
// exists.
TfrmGerarBimestral::ExecucaoModal& execucaoModal()
{
    static TfrmGerarBimestral::ExecucaoModal execucao = &execucaoPadrao;
    return execucao;
}

// While a run goes, nothing may free the run's data module under it: the screen and every
// window that holds it refuse to close, and the enabled menu bar and buttons of the window
// around the screen are disabled until the run ends.
class BloqueioDaExecucao : public QObject
{
public:
    explicit BloqueioDaExecucao(QWidget* tela)
    {
        // The walk goes through the parents up to the top, so a screen inside a sub-window of the
        // main window holds all three open.
        for (QWidget* w = tela; w; w = w->parentWidget()) {
            w->installEventFilter(this);
            fechamentos_ << w;
        }
        QWidget* janela = tela->window();
        // A screen that is a window of its own has no menu or buttons around it in that window;
        // only the closing is blocked.
        if (janela == tela)
            return;
        if (auto* principal = qobject_cast<QMainWindow*>(janela))
            desabilita(principal->menuWidget());
        // The search goes down the whole tree and also finds the screen's own buttons, which are
        // left alone here; MarcaDaExecucao takes care of the generation button.
        for (QAbstractButton* botao : janela->findChildren<QAbstractButton*>())
            if (!tela->isAncestorOf(botao))
                desabilita(botao);
    }

    // Only what this object disabled is enabled again. The guarded pointers turn null for a widget
    // destroyed during the run, and that one is skipped.
    ~BloqueioDaExecucao() override
    {
        for (const QPointer<QWidget>& w : desabilitados_)
            if (w)
                w->setEnabled(true);
        for (const QPointer<QWidget>& w : fechamentos_)
            if (w)
                w->removeEventFilter(this);
    }

    BloqueioDaExecucao(const BloqueioDaExecucao&) = delete;
    BloqueioDaExecucao& operator=(const BloqueioDaExecucao&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Ignoring the event tells the sender that the window stays open; returning true keeps
            // the window's own close handling from running.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void desabilita(QWidget* w)
    {
        // A widget already off is not recorded, or the end of the run would turn it on. Buttons
        // inside a menu just disabled also count as off, and come back with it. No menu at all
        // arrives here as null.
        if (!w || !w->isEnabled())
            return;
        w->setEnabled(false);
        desabilitados_ << w;
    }

    QList<QPointer<QWidget>> fechamentos_;
    QList<QPointer<QWidget>> desabilitados_;
};

// The run's mark on the screen: the generation button is off and the flag set until the run
// ends, also by an exception.
class MarcaDaExecucao
{
public:
    // The flag is held by reference, so the screen that owns it must outlive this object.
    MarcaDaExecucao(QWidget* botao, bool& emExecucao) : botao_(botao), emExecucao_(emExecucao)
    {
        botao_->setEnabled(false);
        emExecucao_ = true;
    }
    ~MarcaDaExecucao()
    {
        emExecucao_ = false;
        botao_->setEnabled(true);
    }
    // A copy would clear the flag and enable the button at its own end, with the run still going.
    MarcaDaExecucao(const MarcaDaExecucao&) = delete;
    MarcaDaExecucao& operator=(const MarcaDaExecucao&) = delete;

private:
    QWidget* botao_;
    bool& emExecucao_;
};

// Returns the same pointer with its own type, so a widget is built, named and stored in one
// expression.
template <typename T> T* nomeado(T* widget, const char* nome)
{
    widget->setObjectName(QString::fromLatin1(nome));
    return widget;
}

} // namespace

// Without a destination the screen makes a preview and owns it; a destination that is given stays
// the caller's.
TfrmGerarBimestral::TfrmGerarBimestral(QWidget* parent, rpt::Destino* relatorios,
                                       AvisosRecuperacao* avisadas)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmGerarBimestral"));
    setWindowTitle(QStringLiteral("frmGerarBimestral"));
    // Closing destroys the object, so it must be created with new, and no pointer to it may be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(952, 610);
    frmGerarBimestral = this;

    auto* layout = new QVBoxLayout(this);

    pTitulo =
        faixaDeTitulo(this, QStringLiteral("pTitulo"), QStringLiteral("VIZID - BIMESTRAL"), 40);
    layout->addWidget(pTitulo);

    cboReferencia = nomeado(new QComboBox(this), "cboReferencia");
    for (const char* bimestre : kBimestres)
        cboReferencia->addItem(QString::fromUtf8(bimestre));
    cboReferencia->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Adding items to an empty combo box selects the first. Index -1 undoes that, so the
    // placeholder shows and a request without a choice carries bimester 0.
    cboReferencia->setCurrentIndex(-1);
    cboReferencia->setMaxVisibleItems(12);
    // A stray key must not change the bimester declared.
    escolhaPeloMouse(*cboReferencia);
    layout->addWidget(cboReferencia);

    grpCaminho = nomeado(new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this), "grpCaminho");
    auto* caminho = new QHBoxLayout(grpCaminho);
    edCaminho = nomeado(new QLineEdit(grpCaminho), "edCaminho");
    btnAbrir = new BotaoTela(QString(), grpCaminho, QStringLiteral("btnAbrir"));
    btnAbrir->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    caminho->addWidget(edCaminho, 1);
    caminho->addWidget(btnAbrir);
    layout->addWidget(grpCaminho);

    grpEntidade =
        nomeado(new QGroupBox(QStringLiteral(" Entidade Contábil: "), this), "grpEntidade");
    auto* entidade = new QHBoxLayout(grpEntidade);
    edEmpresa = nomeado(new QLineEdit(grpEntidade), "edEmpresa");
    // The filter is how the screen learns that the field lost the focus.
    edEmpresa->installEventFilter(this);
    btnEntidade = new BotaoTela(QString(), grpEntidade, QStringLiteral("btnEntidade"));
    btnEntidade->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    lblNome = nomeado(new QLabel(grpEntidade), "lblNome");
    entidade->addWidget(edEmpresa);
    entidade->addWidget(btnEntidade);
    entidade->addWidget(lblNome, 1);
    // The group is hidden but still takes part: FormShow fills its fields and btnGeraArqClick
    // sends them with the request.
    grpEntidade->hide();
    layout->addWidget(grpEntidade);

    Label1 = nomeado(new QLabel(QStringLiteral("* - Deixe o campo entidade sem preencher para "
                                               "Exportar os Dados Consolidados."),
                                this),
                     "Label1");
    Label1->hide();
    layout->addWidget(Label1);

    auto* escolhas = new QHBoxLayout;
    chReceitas = nomeado(new QCheckBox(QStringLiteral("Exportar Receitas"), this), "chReceitas");
    chDespesas = nomeado(new QCheckBox(QStringLiteral("Exportar Despesas"), this), "chDespesas");
    for (QCheckBox* exporta : {chReceitas, chDespesas}) {
        exporta->setChecked(true);
        exporta->hide();
        escolhas->addWidget(exporta);
    }
    CheckRel = nomeado(new QCheckBox(QStringLiteral("Imprimir Relatórios"), this), "CheckRel");
    escolhas->addWidget(CheckRel);
    escolhas->addStretch();
    layout->addLayout(escolhas);

    lblStatus = nomeado(new QLabel(QStringLiteral("..."), this), "lblStatus");
    pintaTexto(*lblStatus, QColor(128, 128, 128), true);
    layout->addWidget(lblStatus);

    lstStatus = nomeado(new QTreeWidget(this), "lstStatus");
    lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Data")});
    // The date keeps its width at the list's right edge; the file name takes the rest, and a
    // name cut on a narrow screen shows whole in its tooltip.
    QHeaderView* colunas = lstStatus->header();
    colunas->setStretchLastSection(false);
    colunas->setSectionResizeMode(0, QHeaderView::Stretch);
    colunas->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    comoGrade(*lstStatus);
    layout->addWidget(lstStatus, 1);

    Panel9 = nomeado(new QWidget(this), "Panel9");
    auto* legenda = new QHBoxLayout(Panel9);
    for (const ImagemEstado& imagem : kImagensEstado) {
        auto* figura = new QLabel(Panel9);
        // The legend draws its discs with the same function as the list, so the two cannot differ.
        figura->setPixmap(iconeEstado(imagem.estado).pixmap(16, 16));
        legenda->addWidget(figura);
        legenda->addWidget(new QLabel(QString::fromUtf8(imagem.legenda), Panel9));
    }
    legenda->addStretch();
    Panel9->hide();
    layout->addWidget(Panel9);

    GParte = nomeado(new TEvGauge(this), "GParte");
    GTodos = nomeado(new TEvGauge(this), "GTodos");
    for (TEvGauge* gauge : {GParte, GTodos}) {
        comoMedidorDeProgresso(*gauge);
        layout->addWidget(gauge);
    }

    auto* botoes = new QHBoxLayout;
    // No button is the default: Enter presses the button that has the focus and no other.
    btnVisualizar =
        new BotaoTela(QStringLiteral("Visualizar Erros"), this, QStringLiteral("btnVisualizar"));
    btnVisualizar->hide();
    btnGeraArq =
        new BotaoTela(QStringLiteral("Gerar Arquivos"), this, QStringLiteral("btnGeraArq"));
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    botoes->addWidget(btnGeraArq);
    layout->addLayout(botoes);

    Memo1 = nomeado(new QPlainTextEdit(this), "Memo1");
    // The hidden memo stores the error text: ESCREVE_ERRO adds to it and btnVisualizarClick copies
    // it into the error list.
    Memo1->hide();
    layout->addWidget(Memo1);
    ui::ordenaTabPelaLeitura(*this);
    // Escape closes the screen as the main window's Sair does (never during a run), where the
    // dialog would only hide it inside its sub-window.
    fechaComEscape(*this, [this] {
        if (!emExecucao_)
            FECHA_FORM(this);
    });

    connect(btnAbrir, &QPushButton::clicked, this, &TfrmGerarBimestral::btnAbrirClick);
    connect(btnEntidade, &QPushButton::clicked, this, &TfrmGerarBimestral::btnEntidadeClick);
    // toggled also fires when the box is changed by program, so the two export boxes follow it
    // then as well.
    connect(CheckRel, &QCheckBox::toggled, this, &TfrmGerarBimestral::CheckRelClick);
    connect(btnGeraArq, &QPushButton::clicked, this, &TfrmGerarBimestral::btnGeraArqClick);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmGerarBimestral::btnVisualizarClick);

    if (!relatorios) {
        visualizacao_ = std::make_unique<rpt::DestinoVisualizacao>(this);
        relatorios = visualizacao_.get();
    }
    // Used by gera only when the start-up module dmVIZID does not exist.
    FDmVIZID = std::make_unique<TdmVIZID>();
    _dmGera = std::make_unique<TdmGeraBimestral>(relatorios);
    _dmGera->avisadas = avisadas;
}

// The wait window goes first and then the data modules. visualizacao_ is left to the members' own
// destruction, so the preview outlives the _dmGera that was given it.
TfrmGerarBimestral::~TfrmGerarBimestral()
{
    aguarde_.reset();
    FDmVIZID.reset();
    _dmGera.reset();
    // When a second screen has been created the global points to that one, and the end of the
    // first must not clear it.
    if (frmGerarBimestral == this)
        frmGerarBimestral = nullptr;
}

void TfrmGerarBimestral::setExecucaoModal(ExecucaoModal execucao)
{
    // Calling an empty function would throw, so the default takes its place. The change holds for
    // every screen, also those already open.
    execucaoModal() = execucao ? std::move(execucao) : ExecucaoModal(&execucaoPadrao);
}

int TfrmGerarBimestral::estadoDaLinha(const QTreeWidgetItem& linha)
{
    // A line without a stored state reads as 0; adicionaStatus stores one in each line it adds.
    return linha.data(0, kEstadoRole).toInt();
}

void TfrmGerarBimestral::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Runs at each show event and writes the remembered entity and folder over what the fields hold.
// The bimester is not set here.
void TfrmGerarBimestral::FormShow()
{
    const EscolhasGeracao escolhas = leEscolhasGeracao();
    edEmpresa->setText(escolhas.empresa);
    lblNome->setText(escolhas.nome);
    edCaminho->setText(escolhas.caminho);
}

void TfrmGerarBimestral::closeEvent(QCloseEvent* event)
{
    // The filter of BloqueioDaExecucao normally stops the event before it gets here; this test
    // keeps the rule by the flag alone.
    if (emExecucao_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TfrmGerarBimestral::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the field, which needs it for its own handling of the focus.
    if (watched == edEmpresa && event->type() == QEvent::FocusOut)
        edEmpresaExit();
    return QDialog::eventFilter(watched, event);
}

void TfrmGerarBimestral::btnAbrirClick()
{
    const QString pasta =
        ui::chooseFolder(QStringLiteral("Selecione o Diretório"), edCaminho->text());
    // An empty answer means that no folder was chosen, and the path stays as it was.
    if (pasta.isEmpty())
        return;
    const QString nativa = QDir::toNativeSeparators(pasta);
    edCaminho->setText(nativa.endsWith(QDir::separator()) ? nativa : nativa + QDir::separator());
}

void TfrmGerarBimestral::btnEntidadeClick()
{
    TFrmPesquisaEmpresa pesquisa(this);
    // The chosen row is read from the lookup's dataset while the window still exists; it is a
    // local and ends with this method. Any other result leaves code and name alone.
    if (execucaoModal()(pesquisa) == QDialog::Accepted) {
        edEmpresa->setText(pesquisa.cdsLocEmpresa.value(QStringLiteral("EMPRESA")).toString());
        lblNome->setText(pesquisa.cdsLocEmpresa.value(QStringLiteral("NOME")).toString());
    }
    edEmpresa->setFocus();
}

void TfrmGerarBimestral::edEmpresaExit()
{
    // A field with only spaces counts as empty, so the name of an entity chosen earlier does not
    // stay beside it.
    if (edEmpresa->text().trimmed().isEmpty())
        lblNome->clear();
}

void TfrmGerarBimestral::CheckRelClick()
{
    const bool imprime = CheckRel->isChecked();
    for (QCheckBox* exporta : {chReceitas, chDespesas}) {
        // Reports need both exports, so the boxes are checked and locked. Clearing CheckRel
        // unlocks them but leaves them checked.
        if (imprime)
            exporta->setChecked(true);
        exporta->setEnabled(!imprime);
    }
}

void TfrmGerarBimestral::btnGeraArqClick()
{
    PedidoGeracao pedido;
    // The index counts from 0 and the bimester from 1: index 5 is sent as 6, and no choice, -1, is
    // sent as 0.
    pedido.bimestre = cboReferencia->currentIndex() + 1;
    pedido.caminho = edCaminho->text();
    pedido.empresa = edEmpresa->text();
    pedido.nome = lblNome->text();
    pedido.imprimirRelatorios = CheckRel->isChecked();
    gera(pedido);
}

ResultadoGeracao TfrmGerarBimestral::gera(const PedidoGeracao& pedido)
{
    // The block comes before the mark, so the mark ends first: the flag and the generation button
    // are restored, then the windows and buttons around. Both also end when the run throws, which
    // leaves the screen usable.
    const BloqueioDaExecucao bloqueio(this);
    const MarcaDaExecucao marca(btnGeraArq, emExecucao_);
    // Nothing of an earlier run stays in sight, also when this one is refused at once: full
    // gauges and the old list would read as a run that went well.
    limpaStatus();
    for (TEvGauge* gauge : {GParte, GTodos})
        gauge->setProgress(0);
    // The relation checks are the start-up module's; a screen opened without it uses its own.
    TdmVIZID& vizid = dmVIZID ? *dmVIZID : *FDmVIZID;
    // Passing this lets the run call the screen's private overrides through ITelaGeracao. A
    // request refused for its bimester or folder comes back as an outcome, and the focus goes to
    // the control to correct.
    ResultadoGeracao resultado = GeracaoBimestral(vizid, *_dmGera).gera(pedido, this);
    if (resultado.desfecho == DesfechoGeracao::SemBimestre)
        cboReferencia->setFocus();
    else if (resultado.desfecho == DesfechoGeracao::PastaInvalida)
        edCaminho->setFocus();
    return resultado;
}

void TfrmGerarBimestral::btnVisualizarClick()
{
    TFrmErros erros(this);
    // The error list gets a copy of the text, so nothing done in that window changes Memo1.
    erros.Memo1->setPlainText(Memo1->toPlainText());
    execucaoModal()(erros);
}

void TfrmGerarBimestral::ESCREVE_ERRO(const QString& MSG, const QString& TIPO)
{
    for (const BlocoErro& bloco : kBlocosErro) {
        if (TIPO != QLatin1String(bloco.tipo))
            continue;
        for (int i = 0; i < bloco.linhas; ++i)
            Memo1->appendPlainText(bloco.texto[i] ? QString::fromLatin1(bloco.texto[i]) : MSG);
    }
}

void TfrmGerarBimestral::ESCREVE_ESTATUS(const QString& ARQ, const QString& CONDICAO,
                                         int QuantasLin, int Erros)
{
    if (CONDICAO == QLatin1String("2")) {
        adicionaStatus(ARQ);
        // Lets the new line be painted before the caller goes on with its work, which holds the
        // event loop.
        QCoreApplication::processEvents();
        lstStatus->setFocus();
    } else if (CONDICAO == QLatin1String("3")) {
        imagemStatus(static_cast<int>(Estado::Incorreto));
    } else {
        // Any number is taken here, also one without an image, which leaves the line without a
        // disc.
        const int estado = text::toInt32(CONDICAO);
        subItemStatus(QString::number(QuantasLin));
        subItemStatus(text::formatDateSlashes(QDate::currentDate()));
        subItemStatus(QString::number(Erros));
        imagemStatus(estado);
    }
}

QTreeWidgetItem& TfrmGerarBimestral::linhaAtual() const
{
    // ilst is null from construction, and again after limpaStatus, until adicionaStatus runs;
    // changing a line in that time is an error of the caller.
    if (!ilst)
        throw std::logic_error("status line changed before any was added");
    return *ilst;
}

void TfrmGerarBimestral::limpaStatus()
{
    lblStatus->clear();
    lstStatus->clear();
    // Clearing the list deletes its items, ilst among them, so the pointer must not survive it.
    ilst = nullptr;
}

void TfrmGerarBimestral::mostraControle(Controle controle, bool visivel)
{
    // The value of Controle is the index, so this order has to follow that enumeration, and a new
    // value needs an entry here.
    QWidget* const controles[] = {lblStatus, lstStatus, GTodos, GParte};
    controles[static_cast<int>(controle)]->setVisible(visivel);
}

void TfrmGerarBimestral::adicionaStatus(const QString& titulo)
{
    // Built with the list as parent, the item is appended at its end and belongs to it; ilst only
    // points to it.
    ilst = new QTreeWidgetItem(lstStatus, {titulo});
    // Expense files differ only at the end of their long names: the tooltip shows the name
    // whole where the column cuts it.
    ilst->setToolTip(0, titulo);
    imagemStatus(static_cast<int>(Estado::Preenchendo));
    lstStatus->scrollToItem(ilst);
}

void TfrmGerarBimestral::imagemStatus(int imagem)
{
    QTreeWidgetItem& linha = linhaAtual();
    // The number and the icon change together. estadoDaLinha and descartaGerados read only the
    // number, so an icon changed alone would not count.
    linha.setData(0, kEstadoRole, imagem);
    linha.setIcon(0, iconeEstado(imagem));
}

void TfrmGerarBimestral::subItemStatus(const QString& texto)
{
    QTreeWidgetItem& linha = linhaAtual();
    // Long file names push the date past the list's edge: its tooltip shows it.
    const int coluna = linha.columnCount();
    // The count was taken before the text is set, since setting it adds the column. A line with
    // only its name has count 1, so its first sub-item goes to column 1 and the next to column 2.
    linha.setText(coluna, texto);
    linha.setToolTip(coluna, texto);
}

// Turns the lines in states 1 and 2 into state 4 and empties both gauges, so nothing on the screen
// reads as written. Lines in states 0 and 3 keep what they say, and a second call finds nothing
// more to change.
void TfrmGerarBimestral::descartaGerados()
{
    for (int i = 0; i < lstStatus->topLevelItemCount(); ++i) {
        QTreeWidgetItem& linha = *lstStatus->topLevelItem(i);
        const int estado = estadoDaLinha(linha);
        if (estado != static_cast<int>(Estado::Gerado) &&
            estado != static_cast<int>(Estado::Preenchendo))
            continue;
        linha.setData(0, kEstadoRole, static_cast<int>(Estado::NaoGravado));
        linha.setIcon(0, iconeEstado(static_cast<int>(Estado::NaoGravado)));
        // Column 0, the file name, stays. A line still being filled may have no other column; the
        // loop then does nothing and the text below creates column 1.
        for (int coluna = 1; coluna < linha.columnCount(); ++coluna) {
            linha.setText(coluna, QString());
            linha.setToolTip(coluna, QString());
        }
        // The disc alone says nothing while the legend is hidden: the line says it in words,
        // where its date stood, and so does the name's tooltip.
        const QString naoGravado = legendaDe(Estado::NaoGravado);
        linha.setText(1, naoGravado);
        linha.setToolTip(1, naoGravado);
        linha.setToolTip(0, linha.text(0) + QStringLiteral("\n") + naoGravado);
    }
    setProgresso(Gauge::Todos, 0);
    setProgresso(Gauge::Parte, 0);
}

void TfrmGerarBimestral::textoGerando(const QString& texto)
{
    lblStatus->setText(texto);
}

TEvGauge* TfrmGerarBimestral::medidor(Gauge gauge) const
{
    return gauge == Gauge::Todos ? GTodos : GParte;
}

int TfrmGerarBimestral::progresso(Gauge gauge) const
{
    return medidor(gauge)->Progress();
}

void TfrmGerarBimestral::setProgresso(Gauge gauge, int valor)
{
    medidor(gauge)->setProgress(valor);
}

void TfrmGerarBimestral::setMaximo(Gauge gauge, int valor)
{
    TEvGauge* g = medidor(gauge);
    g->setMaxValue(valor);
    g->setProgress(g->Progress()); // kept inside the new range
}

void TfrmGerarBimestral::abreAguarde()
{
    // The window has no parent and is owned here; opening it again replaces the earlier one. It is
    // shown without a modal loop, so the run goes on behind it.
    aguarde_ = std::make_unique<TfrmAguardeVista>();
    aguarde_->show();
}

void TfrmGerarBimestral::fechaAguarde()
{
    // Does nothing when no wait window is open, so it may be called without abreAguarde.
    aguarde_.reset();
}

void TfrmGerarBimestral::processaMensagens()
{
    // Handles the user's input as well as painting. That is why closing and the buttons are
    // blocked during a run: a second click on btnGeraArq would otherwise start a run inside the
    // run.
    QCoreApplication::processEvents();
}
