#pragma once

// Ending the program after a fatal message: the exception unwinds to the main block (or the
// application's event dispatch), which ends the program with the code. It is no std::exception,
// so no handler meant for failures takes it for one.
struct ProgramaEncerrado
{
    int exitCode = 1;
};

[[noreturn]] inline void encerraPrograma(int exitCode = 1)
{
    throw ProgramaEncerrado{exitCode};
}
