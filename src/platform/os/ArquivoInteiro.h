#pragma once

#include <QByteArray>
#include <QString>

namespace os {

// Writes bytes as the whole new content of path: into a new file beside it, put on disk, then
// renamed over the old one, so a write that fails (a full disk among others) leaves the old file
// whole and no temporary behind. The new file keeps an existing file's permissions; a link is
// written through to the file it names. Answers 0, or the error number of the step that failed.
int substituiArquivo(const QString& path, const QByteArray& bytes);

// Reads the whole file into bytes; answers 0, or the error number of the open or read.
int leArquivo(const QString& path, QByteArray& bytes);

} // namespace os
