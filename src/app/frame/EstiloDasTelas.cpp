#include "app/frame/EstiloDasTelas.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// The focus mark inside a button's edge.
constexpr int kRecuoDaMarca = 3;

bool mostraFoco(const QStyleOption& opcao)
{
    return (opcao.state & QStyle::State_HasFocus) &&
           (opcao.state & QStyle::State_KeyboardFocusChange);
}

class EstiloDasTelasImpl : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;
    using QProxyStyle::unpolish;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retorno) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, retorno);
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (widget->isWindow())
            widget->installEventFilter(this);
    }

    void unpolish(QWidget* widget) override
    {
        widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // A window marks its focus only once a key moved it there, and showing it forgets that:
        // it opens with its focus on a control the user is to see at once.
        if (evento->type() == QEvent::Show && objeto->isWidgetType())
            static_cast<QWidget*>(objeto)->setAttribute(Qt::WA_KeyboardFocusChange);
        return QProxyStyle::eventFilter(objeto, evento);
    }

    void drawControl(ControlElement elemento, const QStyleOption* opcao, QPainter* pintor,
                     const QWidget* widget) const override
    {
        if (elemento == CE_MenuBarItem && widget && widget->hasFocus() &&
            (opcao->state & State_Selected)) {
            // The bar has the keys (Alt, or Alt and a menu's letter): its entry shows as when the
            // mouse opens it.
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opcao)) {
                QStyleOptionMenuItem comFoco(*item);
                comFoco.state |= State_Sunken;
                QProxyStyle::drawControl(elemento, &comFoco, pintor, widget);
                return;
            }
        }
        QProxyStyle::drawControl(elemento, opcao, pintor, widget);
        if (elemento == CE_PushButton && mostraFoco(*opcao))
            marcaOFoco(*opcao, *pintor);
    }

private:
    // The default button's look already holds the highlight the style gives a focused one: every
    // button shows the focus by a line of its own inside its edge.
    static void marcaOFoco(const QStyleOption& opcao, QPainter& pintor)
    {
        pintor.save();
        pintor.setPen(QPen(opcao.palette.color(QPalette::Active, QPalette::Highlight), 1));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(opcao.rect.adjusted(kRecuoDaMarca, kRecuoDaMarca, -kRecuoDaMarca - 1,
                                            -kRecuoDaMarca - 1));
        pintor.restore();
    }
};

} // namespace

QStyle* estiloDasTelas(QStyle* base)
{
    return new EstiloDasTelasImpl(base);
}
