/*
 * Builds the sample installation at the given scale and times it with a steady clock, which system
 * clock changes cannot disturb.
 */
#include "ExercicioSintetico.h"

#include <chrono>

namespace bench {

ExercicioSintetico constroiExercicio(const QString& pasta, int escala)
{
    const auto inicio = std::chrono::steady_clock::now();
    ExercicioSintetico e;
    e.instalacao = amostra::instalaAmostra(pasta, escala);
    e.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    return e;
}

} // namespace bench
