/*
 * Turns an Escape key press that reaches the screen into one call of the given function, through
 * an event filter owned by that screen.
 */
#include "app/frame/FechaComEscape.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class FechaComEscape : public QObject
{
public:
    FechaComEscape(QWidget& tela, std::function<void()> fecha)
        : QObject(&tela), fecha_(std::move(fecha))
    {
        tela.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return QObject::eventFilter(watched, event);
        event->accept();
        // Freeing the screen frees this filter too: nothing of it is used after the call.
        const std::function<void()> fecha = fecha_;
        fecha();
        // Stops the key here: a QDialog would otherwise also reject itself on Escape.
        return true;
    }

private:
    std::function<void()> fecha_;
};

} // namespace

void fechaComEscape(QWidget& tela, std::function<void()> fecha)
{
    // No pointer is kept, since the screen, as parent, deletes the filter.
    new FechaComEscape(tela, std::move(fecha));
}
