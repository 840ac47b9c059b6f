#pragma once

#include <QColor>
#include <QVariant>

// What a cell of a grid of records shows by its row: the row's place (rows counted from 1, so
// the first is odd), its own mark (a missing code, a title line), or the current row.
enum class TomDaCelula { Impar, Par, Marcada, Atual };

// The colours of the tones, one grid's set.
struct CoresDasLinhas
{
    QColor impar;
    QColor par;
    QColor marcada;
    QColor atual;
};

// The lists of accounting records: a missing or invalid code in red, the current row orange.
inline const CoresDasLinhas kCoresDosRegistros{QColor(223, 223, 206), QColor(249, 249, 247),
                                               QColor(255, 128, 128), QColor(255, 177, 100)};

// The tone by the rule of the lists: the current row over the cell's mark over the row's place.
// `linha` counts from 0.
TomDaCelula tomDaCelula(int linha, bool marcada, bool atual);

// The cell's value for a colour role: its tone's background, black text, and a bold font where
// `negrito`; an empty value for any other role (and for the font where not bold).
QVariant corDaCelula(const CoresDasLinhas& cores, TomDaCelula tom, bool negrito, int role);
