#include "app/frame/BotaoTela.h"

#include <QKeyEvent>

BotaoTela::BotaoTela(const QString& texto, QWidget* parent, const QString& nome)
    : QPushButton(texto, parent)
{
    setObjectName(nome);
    setAutoDefault(false);
    setDefault(false);
}

void BotaoTela::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers outras = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && outras == Qt::NoModifier) {
        // A held key presses it once.
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
