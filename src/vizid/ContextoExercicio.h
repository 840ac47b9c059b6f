#pragma once

#include "data/ConfigPaths.h"

#include <QString>

class TFDConnection;

// What the declaration needs to know of the exercise before anything else: the entity's year
// and state from CADCLI, whether the next exercise's database answers and the condition that
// leaves the state's deduction revenue codes out. It is read once per start-up and once per
// generation run, then published into the unit globals of UdmVIZID.h, which is where the code
// helpers and the run read it.
struct ContextoExercicio
{
    int ano = 0;
    QString uf;
    bool existeBaseSeguinte = false;
    // The next exercise's database is there but does not open: its file and the cause. Only a
    // database that is not there at all means a declaration without the next year's part.
    QString falhaBaseSeguinte;
    QString filtroCodre;
};

// Reads CADCLI through the connection and probes the next exercise's database. A CADCLI
// without rows gives year 0 and no state; a year that is not a number raises
// text::ConversionError.
ContextoExercicio leContextoExercicio(TFDConnection& conexao);

// Writes ANO_EXERCICIO, UF_CLIENTE, EXISTE_BASE_SEGUINTE and FILTRO_CODRE.
void publicaContexto(const ContextoExercicio& contexto);

// Both, through the main data module's accounting connection: the start-up's and each run's
// reading of the exercise.
ContextoExercicio atualizaContextoExercicio();

// Whether the database of the exercise after `ano` ("TALV<ano + 1>.FDB" of the year's database
// folder) can be opened: the one probe of the next exercise.
bool existeBaseSeguinte(int ano);

// The same probe with its file and cause.
DatabaseCheck testaBaseSeguinte(int ano);

// "TALV<ano>.FDB".
QString arquivoExercicio(int ano);
