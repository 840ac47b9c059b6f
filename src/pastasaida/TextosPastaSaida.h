#pragma once

#include "pastasaida/PastaAberta.h"

#include <QString>

// The texts of the output folder's module that do not belong to one place alone.

// The cause of a failed operation as the messages give it: "disco cheio" for a full disk, else
// the system's text of the error number. Every error number the module tells goes through here.
QString textoErro(int erro);

// What an item is, for the texts: "um arquivo", "uma pasta", "um link simbólico".
QString descricaoDoItem(const PastaAberta::Item& item);
