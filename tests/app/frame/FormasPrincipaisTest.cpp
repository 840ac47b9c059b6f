/*
 * Checks what FECHA_FORM does to a form with and without an MDI subwindow around it, and which
 * caption CaptionForm sets.
 */
#include "app/frame/FormasPrincipais.h"

#include "data/Helpers.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

TEST(FormasPrincipais, TheActiveChildGoesWithItsSubWindowAnyOtherFormIsOnlyClosed)
{
    QMainWindow principal;
    auto* area = new QMdiArea(&principal);
    principal.setCentralWidget(area);
    principal.show();
    // Guarded pointers turn null when their object is destroyed, so the checks can tell a deleted
    // form from a closed one without touching freed memory.
    QPointer<QWidget> filho = new QWidget;
    QPointer<QMdiSubWindow> sub = area->addSubWindow(filho);
    sub->show();
    area->setActiveSubWindow(sub);
    QCoreApplication::processEvents();

    QWidget avulso;
    avulso.show();
    FECHA_FORM(&avulso);
    EXPECT_FALSE(avulso.isVisible());
    EXPECT_FALSE(sub.isNull());

    FECHA_FORM(filho);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(filho.isNull());
}

TEST(FormasPrincipais, TheCaptionIsTheVersion)
{
    QWidget form;
    CaptionForm(&form);
    EXPECT_EQ(form.windowTitle(), VersaoExe());
}
