#pragma once

#include "InstalacaoAmostra.h"

#include <QString>

namespace bench {

struct ExercicioSintetico
{
    amostra::Instalacao instalacao;
    double segundos = 0; // building it
};

// The sample installation of the scale, in the folder. Its accounting databases take the test
// schema, join indexes included: without them every correlated look-up of the budget
// procedures is a full scan, and a run at scale 3 does not end in half an hour.
ExercicioSintetico constroiExercicio(const QString& pasta, int escala);

} // namespace bench
