#pragma once

#include "verification/RegrasContexto.h"

#include <QString>

// The combinations that the auxiliary table of SAGRES (the reporting system of the state court
// of PI) accepts between the parts of a resource source, by exercise. They apply the PI tables
// whatever the entity's state. A rejected pair answers False with its explanation in MSG; a part
// that must be read as a number and is not one raises text::ConversionError, MSG already
// cleared. Years and groups the tables do not list are accepted.
namespace sagrespi {

// Whether the group FONGRUPO may go with the source complement FONRO (empty counts as 0000).
// TIPO_ENTIDADE is read only in the rows that tell entities of kind 8 apart.
bool VALIDA_COMPL_FONTE_SAGRES_PI(const regras::Contexto& contexto, const QString& FONGRUPO,
                                  const QString& FONRO, QString& MSG, const QString& TIPO_ENTIDADE);

// Whether the application group VINGRUPO may go with the group FONGRUPO; an empty one never may.
bool VALIDA_VINGRUPO_SAGRES_PI(const regras::Contexto& contexto, const QString& FONGRUPO,
                               const QString& VINGRUPO, QString& MSG);

} // namespace sagrespi
