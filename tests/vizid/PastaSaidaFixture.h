#pragma once

#include "vizid/ConjuntoArquivosVIZID.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

// Output folders of the tests of the files' replacement: their content, the previous and the
// new set, and runs killed at a given move.
namespace pasta_saida_teste {

// The output folder as a map: file name -> bytes, a folder as "<pasta>"; hidden items included.
using Conteudo = std::map<QString, QByteArray>;

inline Conteudo conteudo(const QString& pasta)
{
    Conteudo c;
    const QFileInfoList itens =
        QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : itens) {
        QFile file(item.filePath());
        c[item.fileName()] = item.isDir()                     ? QByteArray("<pasta>")
                             : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                              : QByteArray("<ilegível>");
    }
    return c;
}

inline void grava(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(bytes);
}

// The previous set: A and C had files, B had none; the run writes A, B and C anew.
inline const Conteudo kAnterior = {
    {"A.IMPT", "velho A"}, {"C.IMPT", "velho C"}, {"outro.txt", "fica"}};
inline const Conteudo kNovo = {
    {"A.IMPT", "novo A"}, {"B.IMPT", "novo B"}, {"C.IMPT", "novo C"}, {"outro.txt", "fica"}};
inline const char* const kNomes[] = {"A.IMPT", "B.IMPT", "C.IMPT"};

inline void preparaAnterior(const QString& saida, const Conteudo& anterior)
{
    for (const auto& [nome, bytes] : anterior) {
        if (bytes == "<pasta>")
            ASSERT_TRUE(QDir(saida).mkpath(nome + QStringLiteral("/dentro")));
        else
            grava(saida + QLatin1Char('/') + nome, bytes);
    }
}

// A run that the system ends after its n-th move (none: before the replacement starts), as
// SIGKILL or a power loss would: no destructor, no undo.
[[noreturn]] inline void rodaEMorre(const QString& saida, int morteApos)
{
    int movimentos = 0;
    ConjuntoArquivosVIZID conjunto(saida, [&] {
        if (++movimentos == morteApos)
            ::_exit(9);
    });
    for (const char* nome : kNomes)
        grava(conjunto.provisorio(saida + QLatin1Char('/') + QLatin1String(nome)),
              kNovo.at(QLatin1String(nome)));
    if (morteApos > 0) {
        try {
            conjunto.publica();
        } catch (...) {
        }
    }
    ::_exit(9);
}

// Writes the new set and puts it in place; the error raised, none when it succeeded.
inline QString gravaEPublica(ConjuntoArquivosVIZID& conjunto, const QString& saida)
{
    for (const char* nome : kNomes)
        grava(conjunto.provisorio(saida + QLatin1Char('/') + QLatin1String(nome)),
              kNovo.at(QLatin1String(nome)));
    try {
        conjunto.publica();
    } catch (const ArquivoVIZIDError& e) {
        return e.message();
    }
    return QString();
}

} // namespace pasta_saida_teste
