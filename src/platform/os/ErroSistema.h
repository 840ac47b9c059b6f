#pragma once

#include <QString>

namespace os {

// The system's error number in Portuguese, whatever the process's locale, as the messages put it
// after a colon or between parentheses: "permissão negada", "disco cheio". A number the table
// does not know reads "erro do sistema N".
QString textoErroSistema(int erro);

// A file that could not be written, with the system's reason, as a sentence:
// "Não foi possível gravar o arquivo /x/rel.xml: permissão negada."
QString textoFalhaGravacao(const QString& arquivo, int erro);

} // namespace os
