#pragma once

#include "platform/db/DatabaseTools.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class VizidApplication;

// The graphics platform the program starts on.
//
// A platform the user named (Qt's -platform option, or else the QT_QPA_PLATFORM variable) is the
// one, always. Otherwise a run of the command line starts on the offscreen platform, which needs
// no display: with a display, without one or with one that cannot be reached, it runs alike and
// the terminal shows only its own texts. The window program starts on Qt's own choice, the
// session's display.
// A platform that cannot start (the window program with no display it can reach) ends the
// program with kSaidaSemTela after a message in Portuguese, never with an abort.

// The exit status of a program whose graphics platform could not start.
inline constexpr int kSaidaSemTela = 3;

// The arguments as the program was given them, before the application object takes Qt's own
// options out.
QStringList argumentosDoInicio(int argc, char** argv);

// The platform the user named: the value of the last -platform (or --platform) option, as Qt
// reads it, else the variable's value; empty when none.
QString plataformaPedida(const QStringList& argumentos, const QByteArray& variavel);

// The platform the program asks for at its start; empty leaves Qt's own choice.
QByteArray plataformaDoInicio(bool linhaDeComando, const QString& pedida);

// What the program says when its platform could not start: the platform the user named, or else
// the display it tried (the value of DISPLAY, empty when it is not set).
QString textoSemTela(const QString& pedida, const QByteArray& display);

// The program once it started: the database engine and the application object. The engine
// ends with it, after the application object and after everything the program made since (the
// program holds it for its whole main), so that the engine's threads are stopped before the
// process takes its libraries down.
struct ProgramaIniciado
{
    const fb::EngineLifetime motor; // first, so that it ends last
    std::unique_ptr<VizidApplication> aplicacao;
};

// The program, its application object on the platform it starts on. What the platform says
// while it starts reaches the message handler there was once it started; when it cannot start,
// only the program's own message is written and the program ends with kSaidaSemTela.
std::unique_ptr<ProgramaIniciado>
iniciaAplicacao(int& argc, char** argv, const QStringList& argumentos, bool linhaDeComando);
