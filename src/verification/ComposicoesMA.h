#pragma once

#include "verification/RegrasContexto.h"

#include <QString>
#include <QStringList>

#include <optional>

// The closed list of resource-source compositions (use identifier, group, code and detail joined
// with dots) that the state court of MA accepts from 2018 on.
namespace composicoesma {

// The compositions of the exercise, in ascending order, for MA from 2018 on (the 2020 list also
// for every later year); no list for any other state or earlier year. The year is read only for
// MA.
std::optional<QStringList> Composicoes(const QString& UF, const regras::Contexto& contexto);

// Whether the composition is in the list of MA in 2018, 2019 or 2020; there the parts are padded
// with zeros in place (1, 1, 2 and 6 or 9 characters). Any other state or year is valid and the
// parts stay as they were.
bool Composicao_valida(const regras::Contexto& contexto, QString& Foniduso, QString& FONGRUPO,
                       QString& Foncodigo, QString& FONRO);

// The compositions of the entity's state, or those that contain `Desdobro`, laid out for a
// message: each followed by two blanks, a carriage return before a taken entry when five or more
// entries were examined since the last break.
QString Composicao_valida_string(const regras::Contexto& contexto, const QString& Desdobro);

} // namespace composicoesma
