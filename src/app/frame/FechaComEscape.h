#pragma once

#include <functional>

class QWidget;

// Escape pressed in `tela`, where the control that has the focus does not take it (an open
// drop-down list closes first), runs `fecha`: the screen's own way out, as its closing button
// does, instead of a dialog hiding itself. `fecha` may free the screen.
void fechaComEscape(QWidget& tela, std::function<void()> fecha);
