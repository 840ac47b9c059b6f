#pragma once

#include <QColor>
#include <QVariant>

class QAbstractItemView;
class QModelIndex;

// What a cell of a grid of records shows by its row: the row's place (rows counted from 1, so
// the first is odd), its own mark (a missing code, a title line, a code's kind), or the current
// row.
enum class TomDaCelula { Impar, Par, Marcada, Atual };

// The colours of the tones, one grid's set. Text is black but on a mark that gives its own.
struct CoresDasLinhas
{
    QColor impar;
    QColor par;
    QColor marcada;
    QColor atual;
    QColor textoMarcado = Qt::black;
};

// The lists of accounting records: a missing or invalid code in red, the current row orange.
inline const CoresDasLinhas kCoresDosRegistros{QColor(223, 223, 206), QColor(249, 249, 247),
                                               QColor(255, 128, 128), QColor(255, 177, 100)};

// The VIZID code list: a title line is marked.
inline const CoresDasLinhas kCoresDaLista{QColor(218, 218, 197), QColor(249, 249, 247),
                                          QColor(106, 181, 181), QColor(255, 182, 108)};

// The searches (the entity lookup, the fonte STN picker) alternate their rows in two light tones.
inline const QColor kPesquisaImpar(239, 239, 230);
inline const QColor kPesquisaPar(247, 247, 239);

// The entity lookup: the current row stands out; no cell has a mark of its own.
inline const CoresDasLinhas kCoresDasEmpresas{kPesquisaImpar, kPesquisaPar, kPesquisaImpar,
                                              QColor(247, 222, 156)};

// The fonte STN picker's marks: a valid code of an exercise after 2021 by its kind (the colours
// of the picker's legend), a code not valid for the exercise white on red; its current row is
// yellow.
struct MarcaDaLinha
{
    QColor fundo;
    QColor texto = Qt::black;
};
inline const MarcaDaLinha kFonteDoExercicio{QColor(204, 255, 204)};
inline const MarcaDaLinha kFonteDeAnteriores{QColor(166, 210, 255)};
inline const MarcaDaLinha kFonteCondicionada{QColor(255, 207, 159)};
inline const MarcaDaLinha kFonteInvalida{QColor(255, 0, 0), Qt::white};
inline const QColor kFonteAtual(255, 255, 0);

// The picker's colours for a row with the mark given.
CoresDasLinhas coresDasFontes(const MarcaDaLinha& marca);

// Whether the cell is on the grid's current row, the one its selection holds.
bool naLinhaAtual(const QAbstractItemView& grade, const QModelIndex& index);

// The tone by the rule of the lists: the current row over the cell's mark over the row's place.
// `linha` counts from 0.
TomDaCelula tomDaCelula(int linha, bool marcada, bool atual);

// The cell's value for a colour role: its tone's background, its text colour, and a bold font
// where `negrito`; an empty value for any other role (and for the font where not bold).
QVariant corDaCelula(const CoresDasLinhas& cores, TomDaCelula tom, bool negrito, int role);
