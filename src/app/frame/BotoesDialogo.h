#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The caption and the name of a button of a dialog.
struct BotaoDialogo
{
    QString texto;
    QString nome;
};

// Whether "OK" is the dialog's default. A dialog whose search boxes and grid give Enter a meaning
// of their own (a search, a choice) has none.
enum class OkPadrao { Sim, Nao };

// The "OK" and "Cancela" buttons of a small dialog, named BitBtn1 and BitBtn2 unless the dialog
// gives its own captions and names, in a row that keeps them at its right; the row's left is
// `aEsquerda` where the dialog gives one (a status text), else empty for the dialog's content to
// take. Both are screen buttons: Enter presses the one that has the focus. As the default, "OK"
// is so from the start: Enter presses it wherever the focus is but on another button, also after
// the focus passed "Cancela".
QHBoxLayout* botoesOkCancela(QDialog& dialogo, QPushButton*& ok, QPushButton*& cancela,
                             const BotaoDialogo& textoOk = {QStringLiteral("OK"),
                                                            QStringLiteral("BitBtn1")},
                             const BotaoDialogo& textoCancela = {QStringLiteral("Cancela"),
                                                                 QStringLiteral("BitBtn2")},
                             OkPadrao padrao = OkPadrao::Sim, QWidget* aEsquerda = nullptr);
