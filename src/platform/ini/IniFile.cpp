#include "platform/ini/IniFile.h"

#include "platform/ini/IniDocument.h"
#include "platform/text/Convert.h"
#include "platform/text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2")
                           .arg(shown(path), file.errorString()));
    return IniDocument::parse(file.readAll());
}

[[noreturn]] void writeFailed(const QString& path, int error)
{
    const QString reason = error == ENOSPC ? QStringLiteral("disco cheio")
                                           : QString::fromLocal8Bit(std::strerror(error));
    throw IniError(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                       .arg(shown(path), reason));
}

// The new text of a file, written beside it and removed again unless it was renamed into place.
class Replacement
{
public:
    Replacement(const QString& path, const QByteArray& target) : path_(path)
    {
        while (fd_ < 0) {
            name_ = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                    ".tmp";
            fd_ = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                writeFailed(path_, errno);
        }
    }
    ~Replacement()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(name_.constData());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    void check(bool ok) const
    {
        if (!ok)
            writeFailed(path_, errno);
    }
    void write(const QByteArray& bytes) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            check(n >= 0 || errno == EINTR);
            done += std::max<ssize_t>(n, 0);
        }
    }
    // A full disk may only show when the data reaches it.
    void finish()
    {
        check(::fsync(fd_) == 0);
        const int fd = std::exchange(fd_, -1);
        check(::close(fd) == 0);
    }
    void renameTo(const QByteArray& target)
    {
        check(::rename(name_.constData(), target.constData()) == 0);
        renamed_ = true;
    }
    int fd() const { return fd_; }

private:
    QString path_;
    QByteArray name_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Writes the whole text to a new file beside the old one and renames it into place, so a write
// that fails (a full disk among others) leaves the old file whole. The new file keeps the old
// one's permissions; a link is written through to the file it names.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
    Replacement replacement(path, target);
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0)
        replacement.check(::fchmod(replacement.fd(), old.st_mode & 07777) == 0);
    replacement.write(bytes);
    replacement.finish();
    replacement.renameTo(target);
}

bool breaksLine(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

} // namespace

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
        return text::toInt32(*value);
    } catch (const text::ConversionError&) {
        return defaultValue;
    }
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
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
