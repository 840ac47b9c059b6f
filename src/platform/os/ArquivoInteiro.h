#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>

namespace os {

// The write and the read the whole-file calls make, answering as the system's do (a count, or
// -1 with errno): a test seam; an empty one is the system's own. A call the system interrupts
// (EINTR) is made again, kTentativasInterrompida times in all (Interrompida.h), and then fails
// with its interruption.
using Escrita = std::function<ssize_t(int fd, const char* bytes, size_t tamanho)>;
using Leitura = std::function<ssize_t(int fd, char* bytes, size_t tamanho)>;

// Writes the tamanho bytes at bytes to fd, on after short writes; answers 0, or the error number
// of the write that failed (EIO for one that takes nothing). escreve: the test seam for its writes.
int gravaTudo(int fd, const char* bytes, size_t tamanho, const Escrita& escreve = {});

// Writes bytes as the whole new content of path: into a new file beside it, put on disk, then
// renamed over the old one, so a write that fails (a full disk among others) leaves the old file
// whole and no temporary behind. The new file keeps an existing file's permissions; a link is
// written through to the file it names. Answers 0, or the error number of the step that failed.
// escreve: the test seam for its writes.
int substituiArquivo(const QString& path, const QByteArray& bytes, const Escrita& escreve = {});

// Reads the whole file into bytes; answers 0, or the error number of the open or read. le: the
// test seam for its reads.
int leArquivo(const QString& path, QByteArray& bytes, const Leitura& le = {});

} // namespace os
