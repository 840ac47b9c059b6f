#pragma once

class QComboBox;

// The box's choice is made with the mouse only: no key and no turn of the wheel changes it, on
// the closed box nor in its open list. Tab still leaves the box, a key the box does not take
// reaches the window (Escape closes it as before) and Escape closes the open list.
void escolhaPeloMouse(QComboBox& caixa);
