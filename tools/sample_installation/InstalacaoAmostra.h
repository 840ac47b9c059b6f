#pragma once

#include "ExercicioAmostra.h"

#include <QString>

namespace amostra {

struct Instalacao
{
    QString raiz;
    Contagem exercicio;      // 2025
    Contagem seguinte;       // 2026
    QString pastaDeclaracao; // the output folder the generation screen starts with
};

// Builds a sample installation on the embedded engine in the folder: exe/TALV.INI in local mode
// (Ano=2025), the accounting databases dados/ARQ2025/TALV2025.FDB (the sample exercise of the
// scale) and dados/ARQ2026/TALV2026.FDB (its next exercise), the code-table database
// dados/TABDEF/TCE_PCASP.FDB with the VIZID code tables beside it, the output folder declaracao/
// that the exercise's VIZIDTALV.INI names for the generation screen, and vizid.ini, the settings
// file of the program and of the stand-in main module. Existing databases are replaced.
Instalacao instalaAmostra(const QString& pasta, int escala);

// The accounting database of the year in the installation.
QString caminhoExercicio(const QString& raiz, int ano);

} // namespace amostra
