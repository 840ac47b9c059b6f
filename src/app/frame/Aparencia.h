#pragma once

#include <QColor>

class TEvGauge;
class QWidget;

// The looks the screens give their parts, each written once.

// The part painted in `cor` behind what it shows.
void pintaFundo(QWidget& parte, const QColor& cor);

// The text of the part (a label, a check box, a button) in `cor`, and a check box's tick with it;
// bold where `negrito`.
void pintaTexto(QWidget& parte, const QColor& cor, bool negrito = false);

// The main window's top panel: black, and so are the buttons on it.
void pintaPainelPreto(QWidget& painel);

// A gauge of a run's progress: a bar that shows its percentage.
void comoMedidorDeProgresso(TEvGauge& medidor);
