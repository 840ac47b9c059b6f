/*
 * Lays a transparent child widget over a control and draws the focus frame on it. The child
 * watches the control through an event filter: a resize refits it, while focus, window activation
 * and enabled changes only schedule a repaint. Painting then asks the control itself whether it
 * has the focus, so no focus state is stored. The window-wide function picks the views and passes
 * each to the single-control one.
 */
#include "platform/ui/MarcaDoFoco.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPen>

namespace ui {

namespace {

constexpr int kEspessura = 2;
const QString kNome = QStringLiteral("marcaDoFoco");

// A frame drawn over the control's edges, never taking the mouse or the focus.
class MarcaDoFoco : public QWidget
{
public:
    explicit MarcaDoFoco(QWidget& controle) : QWidget(&controle), controle_(controle)
    {
        setObjectName(kNome);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(controle.rect());
        controle.installEventFilter(this);
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(controle_.rect());
            // Siblings added since the frame was made would otherwise stay above it.
            raise();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::EnabledChange:
            update();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!controle_.hasFocus())
            return;
        QPainter pintor(this);
        QPen caneta(controle_.palette().color(QPalette::Active, QPalette::Highlight), kEspessura);
        caneta.setJoinStyle(Qt::MiterJoin);
        pintor.setPen(caneta);
        pintor.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so the path moves in by half its width: 1 pixel for a
        // width of 2. Without that the outer half would be clipped at the widget's edge.
        const int meio = kEspessura / 2;
        pintor.drawRect(rect().adjusted(meio, meio, -meio, -meio));
    }

private:
    QWidget& controle_;
};

} // namespace

void marcaOFoco(QWidget& controle)
{
    // The object name marks a control that already has its frame, so repeated calls add no second
    // one.
    if (!controle.findChild<QWidget*>(kNome, Qt::FindDirectChildrenOnly))
        new MarcaDoFoco(controle);
}

void marcaOFocoDasVistas(QWidget& janela)
{
    for (QAbstractScrollArea* vista : janela.findChildren<QAbstractScrollArea*>()) {
        const bool semFoco =
            qobject_cast<QAbstractItemView*>(vista) || qobject_cast<QGraphicsView*>(vista);
        // A combo box's list is a window of its own, with its own current row.
        if (semFoco && (vista->focusPolicy() & Qt::TabFocus) && vista->window() == janela.window())
            marcaOFoco(*vista);
    }
}

} // namespace ui
