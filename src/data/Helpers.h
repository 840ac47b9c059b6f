#pragma once

#include <QString>
#include <QVariant>

// Small routines used across the module.

// The digits "0" to "9" of the text, in order.
QString SomenteDigitos(const QString& text);
QVariant SeVariant(bool flag, const QVariant& first, const QVariant& second);
// A carriage return alone.
QString QuebraLinha();
QString RepeteCaractere(int count, QChar character);
// The last n characters (0 to 255), or the whole text when it is not longer.
QString Direita(const QString& text, int n);
// The value's digits padded with "0" to the width, then its last `width` characters.
QString ZerosEsquerda(qint64 value, int width);
QString TrocaEspacos(const QString& text);
// The executable's version as four numbers joined by ".".
QString VersaoExe();
// The number of days of the month; month 0 and months above 12 give 31.
int UltimoDiaMes(int month, int year);
// Rounded to the decimals from its 18-significant-digit decimal form, halves away from zero.
double Arredonda(double value, int decimals);
