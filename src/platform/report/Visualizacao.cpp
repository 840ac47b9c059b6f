#include "platform/report/Visualizacao.h"

#include "platform/report/Desenho.h"
#include "platform/report/Destinos.h"
#include "platform/ui/OrdemDeLeitura.h"
#include "platform/ui/Teclas.h"

#include <QAction>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace rpt {

namespace {

// `outra`: a second key for the action, not shown in its tip.
QAction* acao(QWidget* dono, const char* nome, const QString& texto, const QKeySequence& tecla,
              const QKeySequence& outra = QKeySequence())
{
    auto* a = new QAction(texto, dono);
    a->setObjectName(QString::fromLatin1(nome));
    if (outra.isEmpty())
        a->setShortcut(tecla);
    else
        a->setShortcuts({tecla, outra});
    if (!tecla.isEmpty())
        a->setToolTip(texto + QStringLiteral(" (") + tecla.toString(QKeySequence::NativeText) +
                      u')');
    // The window's shortcuts work wherever the focus is in it.
    dono->addAction(a);
    return a;
}

// Every button of the bar is reached by Tab, the one that folds the last actions away too, and
// Enter presses the focused one.
void botoesPeloTeclado(QToolBar& barra, QToolButton& fechar)
{
    QList<QToolButton*> botoes = barra.findChildren<QToolButton*>();
    botoes << &fechar;
    for (QToolButton* botao : botoes) {
        botao->setFocusPolicy(Qt::TabFocus);
        ui::enterPressiona(*botao);
    }
}

} // namespace

JanelaVisualizacao::JanelaVisualizacao(const Relatorio& relatorio, QString pastaPdf,
                                       QWidget* parent)
    : QDialog(parent), relatorio_(relatorio), pastaPdf_(std::move(pastaPdf)),
      tela_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmVisualizacao"));
    setWindowTitle(relatorio.titulo);
    setSizeGripEnabled(true);
    tela_->setOutputFormat(QPrinter::PdfFormat);
    tela_->setDocName(relatorio.nome);
    preparaPagina(relatorio, *tela_);

    acaoImprimir = acao(this, "acaoImprimir", QStringLiteral("&Imprimir"), QKeySequence::Print);
    acaoSalvarPdf = acao(this, "acaoSalvarPdf", QStringLiteral("&Salvar PDF"), QKeySequence::Save);
    // The pages turn with PgDn, PgUp, Home and End wherever the focus is (but for Home and End
    // in the page box, which move its cursor), with Ctrl too.
    acaoPrimeira = acao(this, "acaoPrimeira", QStringLiteral("Primeira"),
                        QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::Key_Home));
    acaoAnterior = acao(this, "acaoAnterior", QStringLiteral("Anterior"),
                        QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::Key_PageUp));
    acaoProxima = acao(this, "acaoProxima", QStringLiteral("Próxima"),
                       QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::Key_PageDown));
    acaoUltima = acao(this, "acaoUltima", QStringLiteral("Última"),
                      QKeySequence(Qt::CTRL | Qt::Key_End), QKeySequence(Qt::Key_End));
    acaoReduzir = acao(this, "acaoReduzir", QStringLiteral("Reduzir"), QKeySequence::ZoomOut);
    acaoAmpliar = acao(this, "acaoAmpliar", QStringLiteral("Ampliar"), QKeySequence::ZoomIn);
    acaoLargura = acao(this, "acaoLargura", QStringLiteral("Largura da página"),
                       QKeySequence(Qt::CTRL | Qt::Key_L));
    acaoPaginaInteira = acao(this, "acaoPaginaInteira", QStringLiteral("Página inteira"),
                             QKeySequence(Qt::CTRL | Qt::Key_0));
    acaoFechar = acao(this, "acaoFechar", QStringLiteral("&Fechar"), QKeySequence());

    barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barraVisualizacao"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Printing and saving come first: on a narrow screen the bar folds its last actions away.
    barra->addAction(acaoImprimir);
    barra->addAction(acaoSalvarPdf);
    barra->addSeparator();
    barra->addAction(acaoPrimeira);
    barra->addAction(acaoAnterior);
    edPagina = new QSpinBox(barra);
    edPagina->setObjectName(QStringLiteral("edPagina"));
    edPagina->setAccessibleName(QStringLiteral("Página"));
    edPagina->setRange(1, 1);
    barra->addWidget(edPagina);
    lblPaginas = new QLabel(barra);
    barra->addWidget(lblPaginas);
    barra->addAction(acaoProxima);
    barra->addAction(acaoUltima);
    barra->addSeparator();
    barra->addAction(acaoReduzir);
    barra->addAction(acaoAmpliar);
    barra->addAction(acaoLargura);
    barra->addAction(acaoPaginaInteira);
    // Closing stays in sight however narrow the window: the bar folds only its own actions.
    btnFechar = new QToolButton(this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setDefaultAction(acaoFechar);
    btnFechar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnFechar->setAutoRaise(true);

    vista = new QPrintPreviewWidget(tela_.get(), this);
    vista->setObjectName(QStringLiteral("vista"));
    vista->setViewMode(relatorio.apresentacao.paginasContinuas
                           ? QPrintPreviewWidget::SinglePageView
                           : QPrintPreviewWidget::FacingPagesView);
    vista->setZoomFactor(relatorio.apresentacao.zoom / 100.0);
    connect(vista, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* destino) { desenha(relatorio_, *destino); });
    connect(vista, &QPrintPreviewWidget::previewChanged, this,
            &JanelaVisualizacao::atualizaPaginas);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(0, 0, 0, 0);
    topo->setSpacing(0);
    topo->addWidget(barra, 1);
    topo->addWidget(btnFechar);
    layout->addLayout(topo);
    layout->addWidget(vista, 1);

    connect(acaoImprimir, &QAction::triggered, this, &JanelaVisualizacao::imprime);
    connect(acaoSalvarPdf, &QAction::triggered, this, &JanelaVisualizacao::salvaPdf);
    connect(acaoPrimeira, &QAction::triggered, this, [this] { vaiPara(1); });
    connect(acaoAnterior, &QAction::triggered, this, [this] { vaiPara(vista->currentPage() - 1); });
    connect(acaoProxima, &QAction::triggered, this, [this] { vaiPara(vista->currentPage() + 1); });
    connect(acaoUltima, &QAction::triggered, this, [this] { vaiPara(vista->pageCount()); });
    connect(acaoReduzir, &QAction::triggered, vista, [this] { vista->zoomOut(); });
    connect(acaoAmpliar, &QAction::triggered, vista, [this] { vista->zoomIn(); });
    connect(acaoLargura, &QAction::triggered, vista, &QPrintPreviewWidget::fitToWidth);
    connect(acaoPaginaInteira, &QAction::triggered, vista, &QPrintPreviewWidget::fitInView);
    connect(acaoFechar, &QAction::triggered, this, &QDialog::reject);
    connect(edPagina, &QSpinBox::valueChanged, this, &JanelaVisualizacao::vaiPara);

    // Nine tenths of the screen, no more than it holds.
    const QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (tela) {
        const QSize livre = tela->availableGeometry().size();
        resize(std::max(livre.width() * 9 / 10, std::min(livre.width(), 640)),
               std::max(livre.height() * 9 / 10, std::min(livre.height(), 480)));
    }
    // The page opens with the focus, so the arrows scroll it at once; the preview widget itself
    // takes none.
    if (auto* pagina = vista->findChild<QGraphicsView*>())
        vista->setFocusProxy(pagina);
    botoesPeloTeclado(*barra, *btnFechar);
    ui::ordenaTabPelaLeitura(*this);
    vista->setFocus();
}

JanelaVisualizacao::~JanelaVisualizacao() = default;

void JanelaVisualizacao::imprime()
{
    imprimeNaImpressora(relatorio_);
}

void JanelaVisualizacao::salvaPdf()
{
    rpt::salvaPdf(relatorio_, pastaPdf_);
}

void JanelaVisualizacao::vaiPara(int pagina)
{
    vista->setCurrentPage(std::clamp(pagina, 1, std::max(1, vista->pageCount())));
    // The preview tells of a new page only when scrolling changes it, not when it is asked for.
    atualizaPaginas();
}

void JanelaVisualizacao::atualizaPaginas()
{
    const int paginas = std::max(1, vista->pageCount());
    const int atual = std::clamp(vista->currentPage(), 1, paginas);
    const QSignalBlocker bloqueio(edPagina);
    edPagina->setRange(1, paginas);
    // Left alone while it already shows the page, so a page being typed keeps its cursor.
    if (edPagina->value() != atual)
        edPagina->setValue(atual);
    lblPaginas->setText(QStringLiteral(" de %1 ").arg(paginas));
}

} // namespace rpt
