#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The "OK" (default) and "Cancela" buttons of a small dialog, named BitBtn1 and BitBtn2, in a
// row that keeps them at its right. `conteudo` must already be inside its dialog: Enter presses
// "OK" wherever the focus is but on another button, and a button made default outside a dialog
// is not the dialog's.
QHBoxLayout* botoesOkCancela(QWidget* conteudo, QPushButton*& ok, QPushButton*& cancela);
