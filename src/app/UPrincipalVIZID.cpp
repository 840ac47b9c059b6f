/*
 * Builds the module's main window and gives its menu, buttons and closing one child screen at a
 * time to work with. The constructor lays out the widgets, connects the actions and runs the
 * authorization; the first show then checks the launch argument and fills the captions from the
 * client dataset. Screens that live in the MDI area pass through ABRE, while the account relation
 * and report dialogs run modally, in both cases after the open child has agreed to close. A
 * refused close stops the action that asked for it. The fonte STN filter travels through the
 * shared dm, not through parameters.
 */
#include "app/UPrincipalVIZID.h"

#include "app/UGeraBimestral.h"
#include "app/URelacionar.h"
#include "app/URelacionarFONTESTN.h"
#include "app/URelatorio.h"
#include "app/frame/Aparencia.h"
#include "app/frame/BotaoTela.h"
#include "app/frame/FechaComEscape.h"
#include "app/frame/RetornoAoPrincipal.h"
#include "app/frame/UfrmAguardeVista.h"
#include "app/paramVIZID.h"
#include "app/paramVIZIDArquivos.h"
#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/Helpers.h"
#include "data/InstallationSettings.h"
#include "data/UTCE_verifica.h"
#include "data/uQVMModulo.h"
#include "platform/ui/MarcaDoFoco.h"
#include "platform/ui/OrdemDeLeitura.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/GeracaoBimestral.h"
#include "vizid/UdmVIZID.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Points at the window created last; a window's destructor clears it only while it still points at
// that window.
TfrmPrincipalVIZID2025* frmPrincipalVIZID2025 = nullptr;

namespace {

// FormShow builds the longer title from this constant, not from the title the window has at the
// time.
const QString kCaption = QStringLiteral(
    "Gerador de Arquivos - VIZID - Sistema de Informações sobre Orçamentos Públicos e Saúde");

// The wait window for the scope of an operation.
class Aguarde
{
public:
    // The window goes up here and comes down in the destructor, so an early return in the scope
    // also removes it.
    Aguarde() : window_(new TfrmAguardeVista) { window_->show(); }
    ~Aguarde() { delete window_; }
    // Two copies would delete the same window twice.
    Aguarde(const Aguarde&) = delete;
    Aguarde& operator=(const Aguarde&) = delete;

private:
    TfrmAguardeVista* window_;
};

// The function-local static is created on first use and returned by reference, so setAutorizacao
// changes what later constructors run.
TfrmPrincipalVIZID2025::Autorizacao& autorizacao()
{
    static TfrmPrincipalVIZID2025::Autorizacao instance;
    return instance;
}

// Hands the same action back, so a menu entry is created, named and stored in one expression.
QAction* named(QAction* action, const char* name)
{
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// avisadas is kept as a bare pointer and handed to each generation screen opened later, so it must
// stay valid for as long as this window can open one.
TfrmPrincipalVIZID2025::TfrmPrincipalVIZID2025(const QStringList& arguments, QWidget* parent,
                                               AvisosRecuperacao* avisadas)
    : QMainWindow(parent), avisadas_(avisadas), arguments_(arguments)
{
    setObjectName(QStringLiteral("frmPrincipalVIZID2025"));
    setWindowTitle(kCaption);
    frmPrincipalVIZID2025 = this;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    pintaPainelPreto(*Panel1);
    auto* top = new QHBoxLayout(Panel1);
    top->addStretch();
    btnFechar = new BotaoTela(QStringLiteral("Sair"), Panel1, QStringLiteral("btnFechar"));
    pintaTexto(*btnFechar, Qt::white, true);
    // The panel's black hides the style's focus frame.
    ui::marcaOFoco(*btnFechar);
    top->addWidget(btnFechar);
    layout->addWidget(Panel1);

    auto* body = new QHBoxLayout;
    auto* groupBar = new QWidget(central);
    groupBar->setObjectName(QStringLiteral("RzGroupBar1"));
    auto* group = new QVBoxLayout(groupBar);
    auto* groupTitle = new QLabel(QStringLiteral("BIMESTRAL"), groupBar);
    groupTitle->setObjectName(QStringLiteral("RzGroup1"));
    group->addWidget(groupTitle);
    spGeraBim = new BotaoTela(QString(), groupBar, QStringLiteral("spGeraBim"));
    spGeraBim->setToolTip(QStringLiteral("Impressão dos Anexos"));
    group->addWidget(spGeraBim);
    group->addStretch();
    body->addWidget(groupBar);
    mdi = new QMdiArea(central);
    mdi->setObjectName(QStringLiteral("mdi"));
    // A plain child of the area, not a subwindow, so activeChild does not count it. ABRE hides it
    // when a screen opens, and nothing in this class shows it again.
    PCenter = new QWidget(mdi);
    PCenter->setObjectName(QStringLiteral("PCenter"));
    body->addWidget(mdi, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    // Minimum widths of the four status labels, which are named StatusBar1_1 to StatusBar1_4 but
    // indexed from 0 to 3 in FormShow.
    const int widths[4] = {139, 260, 110, 20};
    for (int i = 0; i < 4; ++i) {
        StatusBar1[i] = new QLabel(this);
        StatusBar1[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        StatusBar1[i]->setAlignment(Qt::AlignCenter);
        StatusBar1[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(StatusBar1[i]);
    }
    // Must come before the connect of Relatrios1 below, because that action is created in here.
    buildMenu();
    ui::ordenaTabPelaLeitura(*this);
    // The window opens with the focus on itself, on no control: the first Tab goes to the first
    // control as read, "Sair", and a key pressed at once presses no button.
    setFocus(Qt::OtherFocusReason);
    // Escape goes through close() and so through closeEvent, where an open child can still refuse.
    fechaComEscape(*this, [this] { close(); });
    new RetornoAoPrincipal(*this);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmPrincipalVIZID2025::btnFecharClick);
    connect(spGeraBim, &QPushButton::clicked, this, &TfrmPrincipalVIZID2025::spGeraBimClick);
    connect(Relatrios1, &QAction::triggered, this, &TfrmPrincipalVIZID2025::Relatrios1Click);

    // The window's own data module, which confereGeracao falls back on when the global dmVIZID is
    // null.
    FDmVIZID = std::make_unique<TdmVIZID>();
    // An installed Autorizacao replaces liberaModulo completely; the bool it returns alone decides
    // whether the program is ended below.
    const bool liberado = autorizacao() ? autorizacao()() : liberaModulo();
    if (!liberado)
        encerraPrograma();
}

// Affects only windows created afterwards. An empty function brings liberaModulo back.
void TfrmPrincipalVIZID2025::setAutorizacao(Autorizacao value)
{
    autorizacao() = std::move(value);
}

TfrmPrincipalVIZID2025::~TfrmPrincipalVIZID2025()
{
    // If a second window was created after this one, the global belongs to that window and has to
    // survive this destructor.
    if (frmPrincipalVIZID2025 == this)
        frmPrincipalVIZID2025 = nullptr;
}

// The actions are kept in members because FormShow changes the visibility of some of them later.
void TfrmPrincipalVIZID2025::buildMenu()
{
    // Each menu of the bar opens by Alt and a letter of its own.
    QMenu* relacionamento = menuBar()->addMenu(QStringLiteral("&Relacionamento das Tabelas"));
    Relacionamentoda1 =
        named(relacionamento->addAction(QStringLiteral("Relacionamento da Receita Adm Direta")),
              "Relacionamentoda1");
    RelacionamentodaReceitadeDeduoAdmDireta1 =
        named(relacionamento->addAction(
                  QStringLiteral("Relacionamento da Receita de Dedução Adm Direta")),
              "RelacionamentodaReceitadeDeduoAdmDireta1");
    // Hidden but still connected to its handler; FormShow does not reveal it.
    RelacionamentodaReceitadeDeduoAdmDireta1->setVisible(false);
    named(relacionamento->addSeparator(), "N1");
    RelacionamentodaDespesaAdmDireta1 =
        named(relacionamento->addAction(QStringLiteral("Relacionamento da Despesa Adm Direta")),
              "RelacionamentodaDespesaAdmDireta1");
    RelacionamentodaFONTSTN1 =
        named(relacionamento->addAction(QStringLiteral("Relacionamento da FONTE STN")),
              "RelacionamentodaFONTSTN1");
    Relatrios1 = named(menuBar()->addAction(QStringLiteral("R&elatório")), "Relatrios1");
    QMenu* configuracoes = menuBar()->addMenu(QStringLiteral("&Configurações"));
    // This is the action of the menu itself, so hiding it takes the whole Configurações menu off
    // the bar. Showing an entry inside therefore needs both actions visible.
    parametros = named(configuracoes->menuAction(), "parametros");
    ConfiguraesdosArquivos1 =
        named(configuracoes->addAction(QStringLiteral("Configurações dos Arquivos")),
              "ConfiguraesdosArquivos1");
    ParmetroFONTESTN1 =
        named(configuracoes->addAction(QStringLiteral("Parâmetros  Módulo")), "ParmetroFONTESTN1");
    // The three start hidden and are revealed by FormShow, after the launch check has passed and
    // according to the state.
    for (QAction* hidden : {parametros, ConfiguraesdosArquivos1, ParmetroFONTESTN1})
        hidden->setVisible(false);
    connect(ConfiguraesdosArquivos1, &QAction::triggered, this,
            [this] { TFrmParamVIZIDArquivos::abre(this); });
    connect(ParmetroFONTESTN1, &QAction::triggered, this, [this] { TFrmParamVIZID::abre(this); });
    connect(RelacionamentodaFONTSTN1, &QAction::triggered, this,
            &TfrmPrincipalVIZID2025::RelacionamentodaFONTSTN1Click);
    connect(Relacionamentoda1, &QAction::triggered, this,
            &TfrmPrincipalVIZID2025::Relacionamentoda1Click);
    connect(RelacionamentodaReceitadeDeduoAdmDireta1, &QAction::triggered, this,
            &TfrmPrincipalVIZID2025::RelacionamentodaReceitadeDeduoAdmDireta1Click);
    connect(RelacionamentodaDespesaAdmDireta1, &QAction::triggered, this,
            &TfrmPrincipalVIZID2025::RelacionamentodaDespesaAdmDireta1Click);
}

// The page comes as a pointer to member because the page widgets exist only once the local
// TFRelacionar has been built. botoes shows or hides the automatic relation, export and import
// buttons together.
void TfrmPrincipalVIZID2025::abreRelacionamento(const QString& titulo,
                                                QWidget* TFRelacionar::*pagina, bool botoes)
{
    if (!closeActiveChild())
        return;
    TFRelacionar tela(this);
    tela.lblTitulo->setText(titulo);
    // TFRelacionar reads its mode from the current page, and its core keeps the mode of the first
    // show. With the bar hidden the user cannot move to a page the core was not made for.
    tela.RzPageControlTipo->tabBar()->hide();
    // Has to precede executa, since the first show of the dialog fixes the mode.
    tela.RzPageControlTipo->setCurrentWidget(tela.*pagina);
    for (QWidget* botao :
         {static_cast<QWidget*>(tela.BitRelacionar), static_cast<QWidget*>(tela.BntExportar),
          static_cast<QWidget*>(tela.BntImportar)})
        botao->setVisible(botoes);
    TFRelacionar::executa(tela);
}

void TfrmPrincipalVIZID2025::Relacionamentoda1Click()
{
    abreRelacionamento(QStringLiteral("Relacionamento dos Códigos VIZID [RECEITA]"),
                       &TFRelacionar::TabSheetReceita, true);
}

// Passing false leaves this mode without automatic relation, export and import; printing, saving
// and closing stay.
void TfrmPrincipalVIZID2025::RelacionamentodaReceitadeDeduoAdmDireta1Click()
{
    abreRelacionamento(QStringLiteral("Relacionamento dos Códigos VIZID [RECEITA DEDUÇÃO]"),
                       &TFRelacionar::TabSheetDeduz, false);
}

void TfrmPrincipalVIZID2025::RelacionamentodaDespesaAdmDireta1Click()
{
    abreRelacionamento(QStringLiteral("Relacionamento dos Códigos VIZID [DESPESA]"),
                       &TFRelacionar::TabSheetDespesa, true);
}

void TfrmPrincipalVIZID2025::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    // Set before FormShow runs, so a further show event, even one arriving while its message box
    // is open, does not repeat the checks.
    shown_ = true;
    if (!FormShow()) {
        encerrado_ = true;
        // exit() has no effect while no event loop is running, and the window may be shown before
        // exec(). The zero timer delays the call until the loop turns.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    }
}

bool TfrmPrincipalVIZID2025::FormShow()
{
    const QString launch = installation::launchValue();
    // A missing argument reads as an empty string, so an empty launch value is refused first;
    // otherwise the two would compare equal.
    if (launch.isEmpty() || arguments_.value(1) != launch) {
        Mensagem(QStringLiteral("Este programa só pode ser executado pelo Módulo Principal."),
                 TipoDialogo::Aviso, ui::Ok);
        return false;
    }
    findChild<QWidget*>(QStringLiteral("RzGroupBar1"))->setFixedWidth(129);

    // The file only decides whether the title is extended; the date shown is that of the running
    // executable.
    const QString marker = QCoreApplication::applicationDirPath() + QStringLiteral("/VIZID.EXE");
    if (QFileInfo::exists(marker))
        setWindowTitle(kCaption + QStringLiteral(" - Atualizado dia ") +
                       QFileInfo(QCoreApplication::applicationFilePath())
                           .lastModified()
                           .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                       QStringLiteral("   Versão : ") + VersaoExe());

    dm->qrCliente.close();
    dm->qrCliente.open();
    // Without a client row the first two labels are blank, while version and user are filled
    // anyway.
    const bool row = !dm->qrCliente.isEmpty();
    StatusBar1[0]->setText(row ? dm->qrCliente.value(QStringLiteral("MEXER")).toString()
                               : QString());
    StatusBar1[1]->setText(row ? dm->qrCliente.value(QStringLiteral("CLNT1")).toString()
                               : QString());
    StatusBar1[2]->setText(QStringLiteral("Versão : ") + VersaoExe());
    StatusBar1[3]->setText(QStringLiteral("Usuário: ") + sessao::usuarioNome);
    spGeraBim->setText(QStringLiteral("VIZID BASE ") + QString::number(ANO_EXERCICIO));
    dm->qrCliente.close();

    EXISTE_BASE_SEGUINTE = existeBaseSeguinte(ANO_EXERCICIO);

    if (TCE_GO()) {
        for (QAction* item : {parametros, ConfiguraesdosArquivos1, ParmetroFONTESTN1})
            item->setVisible(true);
    }
    // Independent of the test above. With neither state true, the menu and the file settings
    // appear but ParmetroFONTESTN1 stays hidden; with only TCE_SP true, nothing is revealed.
    if (!TCE_SP()) {
        parametros->setVisible(true);
        ConfiguraesdosArquivos1->setVisible(true);
    }
    return true;
}

// Returns the form inside the subwindow, or null when there is none or it is hidden.
QWidget* TfrmPrincipalVIZID2025::activeChild() const
{
    QMdiSubWindow* sub = mdi->activeSubWindow();
    return sub && sub->isVisible() ? sub->widget() : nullptr;
}

// Having no visible child counts as success, so callers can go on.
bool TfrmPrincipalVIZID2025::closeActiveChild()
{
    if (QMdiSubWindow* sub = mdi->activeSubWindow(); sub && sub->isVisible()) {
        if (!sub->close())
            return false;
        // WA_DeleteOnClose only schedules the deletion for the event loop. Deleting here removes
        // the old form before the next one is created, and Qt drops the scheduled deletion with
        // the object.
        delete sub;
    }
    return true;
}

void TfrmPrincipalVIZID2025::closeEvent(QCloseEvent* event)
{
    // The program does not end over a child window that keeps pending edits.
    if (!closeActiveChild()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// create is called only after the previous child has closed, so a refusal builds nothing. The
// subwindow takes ownership of the form returned.
void TfrmPrincipalVIZID2025::ABRE(const std::function<QWidget*()>& create)
{
    Aguarde aguarde;
    if (!closeActiveChild())
        return;
    // Holds back painting while the form is created, embedded and maximised, so the steps between
    // are not drawn.
    setUpdatesEnabled(false);
    QWidget* form = create();
    QMdiSubWindow* sub = mdi->addSubWindow(form, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    PCenter->hide();
    sub->showMaximized();
    setUpdatesEnabled(true);
}

// With a child open, a click ends only that child; closing the main window takes another click.
void TfrmPrincipalVIZID2025::btnFecharClick()
{
    if (activeChild())
        closeActiveChild();
    else
        close();
}

void TfrmPrincipalVIZID2025::spGeraBimClick()
{
    // Declared outside the block so that the result outlives the wait window, which is gone before
    // a screen opens; ABRE shows one of its own. Outcomes other than the two tested below open
    // nothing.
    DesfechoGeracao desfecho;
    {
        const Aguarde aguarde;
        desfecho = confereGeracao().desfecho;
    }
    // Records without their fonte STN are related first, on the screen that lists only them.
    if (desfecho == DesfechoGeracao::SemFonteSTN)
        abreRelacionamentoFonteSTN();
    else if (desfecho == DesfechoGeracao::Liberada)
        ABRE([this] { return new TfrmGerarBimestral(nullptr, nullptr, avisadas_); });
}

void TfrmPrincipalVIZID2025::Relatrios1Click()
{
    if (!closeActiveChild())
        return;
    const DesfechoRelatorio desfecho = confereRelatorios().desfecho;
    if (desfecho == DesfechoRelatorio::SemFonteSTN)
        abreRelacionamentoFonteSTN();
    // Also ends the SemFonteSTN case, whose relation screen is already open by now.
    if (desfecho != DesfechoRelatorio::Liberado)
        return;
    TfrmRelatorio relatorio(this);
    TfrmRelatorio::executa(relatorio);
}

void TfrmPrincipalVIZID2025::RelacionamentodaFONTSTN1Click()
{
    // The filter stays in dm after a check has set it, so it is emptied here to list the records
    // without restriction.
    dm->FILTRO_TELA_STN.clear();
    abreRelacionamentoFonteSTN();
}

void TfrmPrincipalVIZID2025::abreRelacionamentoFonteSTN()
{
    // The screen takes the filter once: the generation button and the menu entry change it
    // before ABRE asks the screen open now to close, and that one keeps its own.
    ABRE([filtro = dm->FILTRO_TELA_STN] { return new TfrmRelacionarFONTESTN(filtro); });
}

// Prefers the global data module and uses the window's own only when the global is null.
ResultadoGeracao TfrmPrincipalVIZID2025::confereGeracao()
{
    return GeracaoBimestral::confereEntrada(dmVIZID ? *dmVIZID : *FDmVIZID);
}
