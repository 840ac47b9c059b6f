#include "app/frame/EscolhaPeloMouse.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace {

bool ehTecla(const QEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::ShortcutOverride;
}

class FiltroEscolhaPeloMouse : public QObject
{
public:
    explicit FiltroEscolhaPeloMouse(QComboBox& caixa) : QObject(&caixa), caixa_(caixa)
    {
        caixa_.installEventFilter(this);
        // Installed after the list's own filter, so it sees the keys first: Enter would choose
        // the row under the pointer.
        caixa_.view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &caixa_)
            return naCaixa(*event);
        if (watched == caixa_.view() && ehTecla(*event))
            return !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        return false;
    }

private:
    // Ignored but filtered: the box does not see the event and its window does.
    static bool naCaixa(QEvent& event)
    {
        if (event.type() == QEvent::Wheel ||
            (ehTecla(event) && event.type() != QEvent::ShortcutOverride &&
             !moveFoco(static_cast<const QKeyEvent&>(event)))) {
            event.ignore();
            return true;
        }
        return false;
    }

    static bool moveFoco(const QKeyEvent& tecla)
    {
        return tecla.key() == Qt::Key_Tab || tecla.key() == Qt::Key_Backtab;
    }

    QComboBox& caixa_;
};

} // namespace

void escolhaPeloMouse(QComboBox& caixa)
{
    new FiltroEscolhaPeloMouse(caixa);
}
