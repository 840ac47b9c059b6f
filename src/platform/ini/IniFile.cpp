/*
 * Gives keyed access to an INI file on disk by parsing it into an IniDocument on each call and
 * keeping nothing but the path. Reads go through readQuietly() and turn failures into defaults. A
 * write goes through readForUpdate(), set() and replaceFile(), in that order, and reports failures
 * as IniError. The two ways of reading must stay apart: a write based on the quiet one would take
 * an unreadable file for an empty one and lose its content.
 */
#include "platform/ini/IniFile.h"

#include "platform/ini/IniDocument.h"
#include "platform/os/ArquivoInteiro.h"
#include "platform/os/ErroSistema.h"
#include "platform/text/Convert.h"
#include "platform/text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

namespace ini {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Reads as the Windows routines do: a file that is missing or cannot be read is empty.
IniDocument readQuietly(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IniDocument::parse(file.readAll());
}

// Before a write, an existing file that cannot be read must not be replaced by a shorter one.
IniDocument readForUpdate(const QString& path)
{
    QByteArray bytes;
    const int error = os::leArquivo(path, bytes);
    // Only a missing file counts as empty, which lets the first write create it. Other errors,
    // such as a denied permission, stop the write.
    if (error == ENOENT)
        return {};
    if (error != 0)
        throw IniError(QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2")
                           .arg(shown(path), os::textoErroSistema(error)));
    return IniDocument::parse(bytes);
}

// The old file stays whole when the new text cannot be written.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    if (const int error = os::substituiArquivo(path, bytes))
        throw IniError(
            QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                .arg(shown(path), os::textoErroSistema(error)));
}

// parse() would split such text into several lines on the next read: the value "a\nb=c" would come
// back as "a" plus a new key b.
bool breaksLine(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

} // namespace

// toStdString() encodes as UTF-8, which message() relies on when it decodes what().
IniError::IniError(const QString& message) : std::runtime_error(message.toStdString()) {}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    return readQuietly(path_).value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto value = readQuietly(path_).value(section, key);
    if (!value)
        return defaultValue;
    try {
        // A value that toInt32() rejects with ConversionError is treated like a missing key.
        return text::toInt32(*value);
    } catch (const text::ConversionError&) {
        return defaultValue;
    }
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default travels as 1 or 0 through readInteger(), so a missing or non-numeric value comes
    // back as the caller's own default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        throw IniError(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": "
                                      "a seção, a chave ou o valor de %2 contém uma quebra "
                                      "de linha.")
                           .arg(shown(path_), key));
    IniDocument doc = readForUpdate(path_);
    // set() throws before the file on disk is touched; the error is passed on as IniError so that
    // the message names the file.
    try {
        doc.set(section, key, value);
    } catch (const text::EncodingError& e) {
        throw IniError(
            QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                .arg(shown(path_), QString::fromUtf8(e.what())));
    }
    replaceFile(path_, doc.bytes());
}

QStringList IniFile::sections() const
{
    return readQuietly(path_).sections();
}

QStringList IniFile::keys(const QString& section) const
{
    return readQuietly(path_).keys(section);
}

bool IniFile::sectionExists(const QString& section) const
{
    return readQuietly(path_).hasSection(section);
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return readQuietly(path_).value(section, key).has_value();
}

// An exact match wins even if other spellings exist. Otherwise the entries are tried in name
// order, so the first of several variants is taken. With no match the exact path is returned,
// which a caller can still use to create the file.
QString IniFile::findCaseInsensitive(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

} // namespace ini
