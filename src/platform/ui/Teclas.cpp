/*
 * Clicks a button on a plain Enter through an event filter that the button owns as its child.
 */
#include "platform/ui/Teclas.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ui {

namespace {

class EnterPressiona : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !ehEnter(*static_cast<QKeyEvent*>(event)))
            return false;
        event->accept();
        // Repeats of a held key are consumed as well, but without a click.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

} // namespace

bool ehTeclaEnter(const QKeyEvent& tecla)
{
    return tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter;
}

bool ehEnter(const QKeyEvent& tecla)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked out first; Shift+Enter
    // still fails the test.
    return ehTeclaEnter(tecla) && (tecla.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void enterPressiona(QAbstractButton& botao)
{
    botao.installEventFilter(new EnterPressiona(&botao));
}

} // namespace ui
