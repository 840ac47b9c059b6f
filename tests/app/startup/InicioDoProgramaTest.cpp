// The program's start holds the database engine for the program's whole life.

#include "app/startup/PlataformaDoInicio.h"
#include "app/startup/VizidApplication.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Starts the program as a command line does, attaches the database while it lives, ends it,
// then attaches again: 0 when the engine refused, 1 when it took the attachment, 2 when the
// application object outlived the program.
[[noreturn]] void iniciaEEncerra(const QString& banco)
{
    static int argc = 3;
    static char nome[] = "vizid", valor[] = "xy", gerar[] = "--gerar";
    static char* argv[] = {nome, valor, gerar, nullptr};
    auto programa = iniciaAplicacao(argc, argv, argumentosDoInicio(argc, argv), true);
    fb::Connection conexao(testsupport::embedded(banco));
    conexao.open();
    conexao.close();
    programa.reset();
    if (QCoreApplication::instance())
        std::_Exit(2);
    try {
        conexao.open();
    } catch (const fb::Error&) {
        std::_Exit(0);
    }
    std::_Exit(1);
}

// The engine ends with the started program, after its application object: a connection made
// while it lived takes no attachment any more. Made in a process of its own, which the engine's
// end leaves unusable, and in a binary without an application object of its own.
TEST(InicioDoPrograma, TheEngineEndsWithTheStartedProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ScratchFolder pasta;
    const QString banco = testsupport::createEmptyDatabase(pasta.path(), QStringLiteral("A.FDB"));
    EXPECT_EXIT(iniciaEEncerra(banco), testing::ExitedWithCode(0), "");
}

} // namespace
