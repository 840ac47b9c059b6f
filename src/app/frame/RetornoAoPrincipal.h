#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Gives the activation and the focus back when a child window of the application closes (a
// modal screen, a message box, the wait window) or the main window's child screen goes: the
// window still modal, else the main window, becomes active again, its focus on the control that
// had it or on its first control. The window system alone may leave no window active after a
// screen closes through a question, so keys, Alt for the menu among them, would reach nothing.
// A window a modal screen blocks that the window system activates gives the activation to that
// screen. Nothing is taken from another program, nor from a window of the application opened
// since, also before the window system has activated it.
class RetornoAoPrincipal : public QObject
{
public:
    // Watches every window of the application for as long as `principal` lives.
    explicit RetornoAoPrincipal(QWidget& principal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retoma();

    QWidget& principal_;
    bool pendente_ = false;
    // The window last shown, until the window system activates a window.
    QPointer<QWidget> aberta_;
};
