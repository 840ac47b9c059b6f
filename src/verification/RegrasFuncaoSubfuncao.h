#pragma once

#include "verification/RegrasContexto.h"
#include "verification/RegrasFaixas.h"

#include <QString>

#include <span>

// Whether a government function (two digits) or subfunction (three digits) of the national
// classification is valid for the entity's state and an exercise. Only the digits of the code
// count (10, 1.0 and "10 " read alike); a code without digits is invalid, one of more digits
// than a 32-bit number holds raises text::ConversionError.
namespace funcional {

bool funcaoValida(const regras::Contexto& contexto, const QString& x);
// `ano` is the exercise to judge in; empty means the entity's own. A year that is not a whole
// number raises text::ConversionError once the code has digits.
bool subfuncaoValida(const regras::Contexto& contexto, const QString& x, const QString& ano);

// The base list of subfunctions that the states' rows change ("SF").
std::span<const faixas::Nomeado> listasDeSubfuncao();

} // namespace funcional
