#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The "OK" (default) and "Cancela" buttons of a small dialog, named BitBtn1 and BitBtn2, in a
// row that keeps them at its right.
QHBoxLayout* botoesOkCancela(QWidget* conteudo, QPushButton*& ok, QPushButton*& cancela);
