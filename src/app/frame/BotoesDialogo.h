#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The "OK" (default) and "Cancela" buttons of a small dialog, named BitBtn1 and BitBtn2, in a
// row that keeps them at its right, for the dialog's content to take. "OK" is the dialog's
// default from the start: Enter presses it wherever the focus is but on another button, also
// after the focus passed "Cancela".
QHBoxLayout* botoesOkCancela(QDialog& dialogo, QPushButton*& ok, QPushButton*& cancela);
