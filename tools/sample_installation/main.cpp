// Builds a sample installation on the embedded engine in a folder: TALV.INI in local mode, the
// sample exercise 2025 and its next exercise 2026, the code-table database with the VIZID code
// tables, and a settings file for the program and the stand-in main module. The folder is new or
// empty: one that holds anything is refused (status 1), and so is one the user may not write in.
//
//   vizid_sample_installation <folder>

#include "InstalacaoAmostra.h"
#include "PastaDaAmostra.h"
#include "platform/db/DatabaseTools.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An option ("--help", "-h") is never taken for the folder to build in.
    const QStringList argumentos = app.arguments();
    if (argumentos.size() != 2 || argumentos.at(1).startsWith(u'-')) {
        std::fprintf(stderr, "usage: vizid_sample_installation <folder>\n");
        return 2;
    }
    const fb::EngineLifetime motor;
    try {
        // Nothing of the user's is written over: the folder is refused before anything is made.
        amostra::preparaPastaDaAmostra(argumentos.at(1));
        const amostra::Instalacao instalacao = amostra::instalaAmostra(argumentos.at(1), 1);
        std::printf("%s\n", qPrintable(instalacao.raiz));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
