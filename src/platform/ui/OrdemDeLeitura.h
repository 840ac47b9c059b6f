#pragma once

#include <vector>

class QWidget;

namespace ui {

// The controls Tab stops on inside `janela`, in the order the window is read: its layouts from top
// to bottom and from left to right (a grid or form layout row by row, a tab widget's bar before
// its pages when it stands above or left of them), then the controls no layout places, in the
// order they were made. Hidden and disabled controls keep their place: Tab passes them by while
// they stay so, and finds them where they stand once shown.
std::vector<QWidget*> ordemDeLeitura(QWidget& janela);

// Tab and Shift+Tab in `janela` go in its reading order. A screen calls it once its layouts are
// built, so the order follows where the controls stand and not the order they were made in. A tab
// widget of the window takes no focus itself afterwards: its bar does, where it stands. Every list,
// grid and page view of the window shows the focus (marcaOFocoDasVistas), wherever Tab brings it.
void ordenaTabPelaLeitura(QWidget& janela);

} // namespace ui
