#pragma once

#include <QSize>

class QWidget;

// Puts the window's content into a frameless scroll area that fills the window: a window made
// smaller than its content scrolls instead of clipping it. The content keeps `minimo` as its
// least size (its size hint when none is given).
void colocaEmRolagem(QWidget& janela, QWidget* conteudo, QSize minimo = {});
