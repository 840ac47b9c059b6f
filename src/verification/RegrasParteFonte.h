#pragma once

#include "verification/RegrasContexto.h"

#include <QString>

// Whether a part of a state court's resource-source code is valid for the entity's state and
// exercise: the use identifier (FONIDUSO), the group (FONGRUPO) and the code (FONCODIGO). A
// state without rules, or a year its rules do not cover, accepts every part. Where a rule
// converts a part that is not a whole number, text::ConversionError is raised instead of a
// verdict.
namespace fonterecurso {

bool idusoValido(const regras::Contexto& contexto, const QString& x);
bool grupoValido(const regras::Contexto& contexto, const QString& x);
bool codigoValido(const regras::Contexto& contexto, const QString& x);

} // namespace fonterecurso
