#pragma once

class QWidget;

namespace ui {

// While `controle` has the focus, a frame in the style's highlight colour goes round it: for a
// control whose style shows the focus only on a part of it that may be missing (a list's or a
// grid's current item), or in colours its own hide.
void marcaOFoco(QWidget& controle);

// Every list and grid of `janela` shows the focus by the mark above: an empty one, or one whose
// rows paint their own colours, showed none.
void marcaOFocoDasListas(QWidget& janela);

} // namespace ui
