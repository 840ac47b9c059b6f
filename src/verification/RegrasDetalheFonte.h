#pragma once

#include "verification/RegrasContexto.h"
#include "verification/RegrasFaixas.h"

#include <QString>

#include <span>

// Whether the detail (FONRO) of a state court's resource-source code is valid for the entity's
// state and exercise. Several states write the whole resource source into this one field, so
// their lists hold long composite codes. A state without rules, or a year its rules do not
// cover, accepts every detail (PE refuses it). Where a rule converts a detail that is not a
// whole number, text::ConversionError is raised instead of a verdict.
namespace fonterecurso {

bool detalheValido(const regras::Contexto& contexto, const QString& x);

// The composite code lists of the details, by state and first year ("CE-19", "PA-25", ...).
std::span<const faixas::Nomeado> listasDeDetalhe();

} // namespace fonterecurso
