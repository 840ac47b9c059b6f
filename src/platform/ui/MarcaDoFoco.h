#pragma once

class QAbstractScrollArea;
class QWidget;

namespace ui {

// While `lista` has the focus, a frame in the style's highlight colour goes round it. A list or a
// grid shows the focus otherwise only on its current item, so an empty one, or one whose rows
// paint their own colours, showed none.
void marcaOFoco(QAbstractScrollArea& lista);

// Every list and grid of `janela` shows the focus by the mark above.
void marcaOFocoDasListas(QWidget& janela);

} // namespace ui
