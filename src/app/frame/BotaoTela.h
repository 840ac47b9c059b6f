#pragma once

#include <QPushButton>

// A button of a screen. Enter and the keypad's Enter press it while it has the focus, as Space
// does; it never becomes the default of its dialog, so an Enter given to another control (a
// grid, a search box) keeps that control's meaning.
class BotaoTela : public QPushButton
{
public:
    BotaoTela(const QString& texto, QWidget* parent, const QString& nome);
};
