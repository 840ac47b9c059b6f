#pragma once

#include <QString>

// Rules of the generation run kept as data: the resource-source condition of each line kind of
// the per-source sections and the code and line number of each fixed line.

// The period of a bimester of the exercise, as the loaders paste it: from 1 January to the last
// day of month 2 x bimester, "dd.mm.yyyy".
struct PeriodoBimestre
{
    QString inicial;
    QString final;
};
PeriodoBimestre periodoDoBimestre(int bimestre, int ano);

// The line kinds of the per-source sections, 1 to kTiposLinhaFonte.
constexpr int kTiposLinhaFonte = 17;

// The resource-source condition of line kind 1 to 17 for the table alias, as pasted into the
// fixed-line loaders' SQL. Every pattern leaves the first digit of the source (its kind of
// resources) free. A kind outside 1 .. 17 is a programming error (std::out_of_range).
QString RETORNA_FILTRO_FONTE(int tipo, const QString& alias);

// The two-digit code suffix ("C") or the VIZID line number (any other campo) of fixed line seq.
QString retornaCodigoLinha(const QString& campo, int seq);
