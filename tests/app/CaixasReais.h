#pragma once

#include "app/frame/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

// The module's own message boxes for the scope of a test, each answered as a user who presses
// Escape, then the box's close button, and only then the button given. `durante` runs while the
// box is still up after both. Every box is answered, so none keeps the test waiting.
class CaixasReais
{
public:
    explicit CaixasReais(QMessageBox::StandardButton resposta, std::function<void()> durante = {})
        : resposta_(resposta), durante_(std::move(durante)),
          anteriores_(ui::setDialogs(std::make_unique<ui::QtDialogs>()))
    {
        QObject::connect(&relogio_, &QTimer::timeout, [this] { responde(); });
        relogio_.start(5);
    }

    ~CaixasReais()
    {
        relogio_.stop();
        ui::setDialogs(std::move(anteriores_));
    }

    CaixasReais(const CaixasReais&) = delete;
    CaixasReais& operator=(const CaixasReais&) = delete;

    QStringList textos; // every box shown, in order
    int ficaram = 0;    // boxes that stayed through Escape and their close button

private:
    void responde()
    {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible() || emResposta_)
            return;
        emResposta_ = true;
        textos << caixa->text();
        QTest::keyClick(caixa->focusWidget() ? caixa->focusWidget() : caixa, Qt::Key_Escape);
        if (caixa->isVisible())
            caixa->close();
        if (caixa->isVisible()) {
            ++ficaram;
            if (durante_)
                durante_();
        }
        if (caixa->isVisible()) {
            if (QAbstractButton* botao = caixa->button(resposta_))
                botao->click();
            else
                caixa->done(0);
        }
        emResposta_ = false;
    }

    QMessageBox::StandardButton resposta_;
    std::function<void()> durante_;
    std::unique_ptr<ui::Dialogs> anteriores_;
    QTimer relogio_;
    bool emResposta_ = false;
};
