#include "app/frame/FormasPrincipais.h"

#include "data/Helpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

// The visible active MDI sub-window of a main window that shows the form, if any.
QMdiSubWindow* subJanelaAtiva(QWidget* form)
{
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        for (QMdiArea* area : janela->findChildren<QMdiArea*>()) {
            QMdiSubWindow* sub = area->activeSubWindow();
            if (sub && sub->isVisible() && sub->widget() == form)
                return sub;
        }
    }
    return nullptr;
}

} // namespace

void FECHA_FORM(QWidget* T)
{
    if (!T)
        return;
    if (QMdiSubWindow* sub = subJanelaAtiva(T)) {
        // A screen that refuses to close (a run going, edits kept) stays.
        if (sub->close())
            delete sub;
        return;
    }
    T->close();
}

void CaptionForm(QWidget* NameForm)
{
    if (NameForm)
        NameForm->setWindowTitle(VersaoExe());
}
