#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The caption and the name of a button of a dialog.
struct BotaoDialogo
{
    QString texto;
    QString nome;
};

// The "OK" (default) and "Cancela" buttons of a small dialog, named BitBtn1 and BitBtn2 unless the
// dialog gives its own captions and names, in a row that keeps them at its right, for the
// dialog's content to take. Both are screen buttons: Enter presses the one that has the focus.
// "OK" is the dialog's default from the start: Enter presses it wherever the focus is but on
// another button, also after the focus passed "Cancela".
QHBoxLayout* botoesOkCancela(QDialog& dialogo, QPushButton*& ok, QPushButton*& cancela,
                             const BotaoDialogo& textoOk = {QStringLiteral("OK"),
                                                            QStringLiteral("BitBtn1")},
                             const BotaoDialogo& textoCancela = {QStringLiteral("Cancela"),
                                                                 QStringLiteral("BitBtn2")});
