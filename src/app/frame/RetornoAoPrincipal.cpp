#include "app/frame/RetornoAoPrincipal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

bool janelaFilha(const QWidget& w, const QWidget& principal)
{
    if (&w == &principal)
        return false;
    if (w.isWindow())
        return w.windowType() != Qt::Popup && w.windowType() != Qt::ToolTip;
    return qobject_cast<const QMdiSubWindow*>(&w) && principal.isAncestorOf(&w);
}

bool tomaFoco(const QWidget& w)
{
    return w.isVisible() && w.isEnabled() && (w.focusPolicy() & Qt::TabFocus);
}

// The control that had the focus, or the first one of the window's tab order.
QWidget* controleDoFoco(QWidget& janela)
{
    if (QWidget* atual = janela.focusWidget(); atual && tomaFoco(*atual))
        return atual;
    for (QWidget* w = janela.nextInFocusChain(); w && w != &janela; w = w->nextInFocusChain())
        if (w->window() == &janela && tomaFoco(*w))
            return w;
    return &janela;
}

// A window the modal one keeps from the keys: its own parent windows, or every other window when
// it is modal to the application.
bool bloqueadaPor(const QWidget& janela, const QWidget& modal)
{
    if (&janela == &modal)
        return false;
    if (modal.windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget* w = modal.parentWidget(); w; w = w->parentWidget())
        if (w->window() == &janela)
            return true;
    return false;
}

} // namespace

RetornoAoPrincipal::RetornoAoPrincipal(QWidget& principal)
    : QObject(&principal), principal_(principal)
{
    qApp->installEventFilter(this);
}

bool RetornoAoPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    QWidget& janela = *static_cast<QWidget*>(watched);
    // A window just shown waits for the window system to activate it; until then it is not the
    // active one, but what it is to get is not taken from it.
    if (event->type() == QEvent::Show && janela.isWindow() && janelaFilha(janela, principal_))
        aberta_ = &janela;
    else if (event->type() == QEvent::WindowActivate && janela.isWindow())
        aberta_ = nullptr;
    if (pendente_)
        return false;
    // The window system may also activate, then or later, a window a modal screen still blocks.
    const QWidget* modal = QApplication::activeModalWidget();
    const bool ativouBloqueada = event->type() == QEvent::WindowActivate && janela.isWindow() &&
                                 modal && bloqueadaPor(janela, *modal);
    // A window that closes while another program has the keys gives nothing back.
    const bool fechou = event->type() == QEvent::Hide && janelaFilha(janela, principal_) &&
                        QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (ativouBloqueada || fechou) {
        pendente_ = true;
        // Once the closing screen is gone: it may still free itself or its sub-window, and the
        // window system may still be telling which window it had activated.
        QTimer::singleShot(0, this, &RetornoAoPrincipal::retoma);
    }
    return false;
}

void RetornoAoPrincipal::retoma()
{
    pendente_ = false;
    QWidget* alvo = QApplication::activeModalWidget();
    if (!alvo)
        alvo = &principal_;
    if (!alvo->isVisible() || alvo->isMinimized())
        return;
    // A window opened since (the next screen, a message, the wait window), whether the window
    // system has activated it yet or not, keeps the activation; one the modal screen blocks takes
    // no keys.
    const auto fica = [alvo](const QWidget* w) {
        return w && w != alvo && w->isVisible() && !bloqueadaPor(*w, *alvo);
    };
    const QWidget* aberta = std::exchange(aberta_, nullptr);
    const QWidget* ativa = QApplication::activeWindow();
    if (fica(ativa) || fica(aberta))
        return;
    if (ativa != alvo) {
        alvo->raise();
        alvo->activateWindow();
    }
    controleDoFoco(*alvo)->setFocus(Qt::ActiveWindowFocusReason);
}
