#include "app/startup/AvisosDaPlataforma.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace {

// The categories of the platform plugins, and the start of the texts the platform's defaults
// write for what a plugin does not do, and the library's own lines about the user's runtime
// folder (XDG_RUNTIME_DIR not set for root over sudo or a service, or not private), which the
// platform's start looks up and the program does not use.
const char* const kCategoriasDaPlataforma[] = {"qt.qpa"};
const char* const kTextosDaPlataforma[] = {"This plugin does not support", "QStandardPaths: "};

QtMessageHandler anterior = nullptr;

void filtra(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (avisoDaPlataforma(tipo, contexto.category, texto))
        return;
    if (anterior)
        anterior(tipo, contexto, texto);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(tipo, contexto, texto)));
}

} // namespace

bool avisoDaPlataforma(QtMsgType tipo, const char* categoria, const QString& texto)
{
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        return false;
    for (const char* prefixo : kCategoriasDaPlataforma)
        if (categoria && std::strncmp(categoria, prefixo, std::strlen(prefixo)) == 0)
            return true;
    for (const char* inicio : kTextosDaPlataforma)
        if (texto.startsWith(QLatin1String(inicio)))
            return true;
    return false;
}

void calaAvisosDaPlataforma()
{
    const QtMessageHandler antes = qInstallMessageHandler(filtra);
    if (antes != filtra)
        anterior = antes;
}
