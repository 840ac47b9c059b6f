#pragma once

#include "verification/RegrasContexto.h"

#include <QString>

// The application codes of bank accounts and movements: a group (VINGRUPO) and a code within
// it (VINCODIGO), judged by the entity's state and exercise. A part that the rule reads as a
// number and is not one raises text::ConversionError. States without a rule accept everything.
namespace aplicacao {

bool VERIFICA_GRUPO_VINCULO(const regras::Contexto& contexto, const QString& X);
// False for a blank group; otherwise VERIFICA_GRUPO_VINCULO of the group as given.
bool VALIDA_VINGRUPO(const regras::Contexto& contexto, const QString& VINGRUPO);
bool VALIDA_APLICACAO(const regras::Contexto& contexto, const QString& VINGRUPO,
                      const QString& VINCODIGO);

} // namespace aplicacao
