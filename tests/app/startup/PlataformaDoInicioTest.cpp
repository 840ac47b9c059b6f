// The graphics platform the program starts on: the one the user named, else offscreen for the
// command line and Qt's own choice for the window program.

#include "app/startup/PlataformaDoInicio.h"

#include <gtest/gtest.h>

namespace {

// One row: the arguments and the variable's value go in, the requested platform and the one the
// start-up must set come out.
struct CasoPlataforma
{
    const char* caso;
    bool linhaDeComando;
    QStringList argumentos;
    const char* variavel;
    const char* pedida;
    // Empty wherever the start-up has nothing to impose: a platform was named, or it is the window
    // program.
    const char* doInicio;
};

// The option is sought at any position, with one dash or two. In the last row "-platform" ends the
// list, so it counts as not given and the command line falls back to offscreen.
const CasoPlataforma kCasos[] = {
    {"the command line, nothing named", true, {"vizid", "xy", "--gerar", "2"}, "", "", "offscreen"},
    {"the window program, nothing named", false, {"vizid", "xy"}, "", "", ""},
    {"the command line, the variable names one",
     true,
     {"vizid", "xy", "--gerar", "2"},
     "xcb",
     "xcb",
     ""},
    {"the window program, the variable names one",
     false,
     {"vizid", "xy"},
     "offscreen",
     "offscreen",
     ""},
    {"the option names one over the variable",
     true,
     {"vizid", "xy", "-platform", "minimal", "--gerar", "2"},
     "xcb",
     "minimal",
     ""},
    {"the option with two dashes, the last one counts",
     true,
     {"vizid", "--platform", "xcb", "xy", "-platform", "vnc"},
     "",
     "vnc",
     ""},
    {"an option without its value names none",
     true,
     {"vizid", "xy", "-platform"},
     "",
     "",
     "offscreen"},
};

TEST(PlataformaDoInicio, TheNamedPlatformElseOffscreenForTheCommandLineOnly)
{
    for (const CasoPlataforma& c : kCasos) {
        // The first call settles option against variable; its result feeds the second, which only
        // sees whether a name was given.
        const QString pedida = plataformaPedida(c.argumentos, QByteArray(c.variavel));
        EXPECT_EQ(pedida, QString::fromUtf8(c.pedida)) << c.caso;
        EXPECT_EQ(plataformaDoInicio(c.linhaDeComando, pedida), QByteArray(c.doInicio)) << c.caso;
    }
}

} // namespace
