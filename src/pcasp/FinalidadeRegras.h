#pragma once

#include <QString>

// Conditions of one resource purpose over expense rows, for the purpose filters of the
// translation service. The aliases are already checked; an empty alias is absent. The exercise
// is converted to a year only where a year band is decided, so a non-numeric exercise raises the
// conversion error exactly there. A number without a condition gives the empty text.
namespace filtrofinalidade {

// A purpose of TFinalidadeRecurso (0 to 15) for current rows (alias) and rows carried over from
// the previous exercise (aliasAnterior); with both, the current form OR the previous one.
QString condicaoFinalidade(int finalidade, const QString& alias, const QString& aliasAnterior,
                           const QString& estado, const QString& exercicio);

// One of the eight coarse purposes (0 to 7), current rows only.
QString condicaoFonte(int finalidade, const QString& alias, const QString& estado,
                      const QString& exercicio);

// COVID-19 (0) and the two kinds of parliamentary amendment (1 and 2).
QString condicaoCovidEmenda(int finalidade, const QString& alias, const QString& estado,
                            const QString& exercicio);

} // namespace filtrofinalidade
