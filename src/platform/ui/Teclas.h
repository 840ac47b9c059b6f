#pragma once

class QAbstractButton;
class QKeyEvent;

namespace ui {

// Enter or the keypad's Enter, whatever the modifiers: the key a grid takes for its choice.
bool ehTeclaEnter(const QKeyEvent& tecla);

// Enter or the keypad's Enter with no other modifier: the key that presses a button.
bool ehEnter(const QKeyEvent& tecla);

// Enter and the keypad's Enter press `botao` while it has the focus, as Space does; a held key
// presses it once.
void enterPressiona(QAbstractButton& botao);

} // namespace ui
