#pragma once

class QWidget;

namespace ui {

// While `controle` has the focus, a frame in the style's highlight colour goes round it: for a
// control whose style shows the focus only on a part of it that may be missing (a list's or a
// grid's current item), or in colours its own hide.
void marcaOFoco(QWidget& controle);

// Every list, grid and page view of `janela` shows the focus by the mark above: an empty list, a
// grid whose rows paint their own colours and a report's page showed none.
void marcaOFocoDasVistas(QWidget& janela);

} // namespace ui
