#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace ini {

class IniError : public std::runtime_error
{
public:
    explicit IniError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// An INI file read and written with the semantics of the Windows profile routines: sections and
// keys compare without regard to ASCII case, values are the raw text after "=" with the blanks
// around it removed, and a missing file or key reads as the default. Every call reads the file
// again, so changes made by other programs are seen. Writing one key keeps every other byte of the
// file and replaces the file through a temporary file in the same folder. The file is
// Windows-1252; a UTF-8 byte-order mark at its start is skipped.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // A value that is not a decimal integer reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Integer semantics: 0 is false, any other number true, anything else the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Throws IniError naming the file when it cannot be written ("disco cheio" for a full disk;
    // the old file then stays as it was), or the value cannot be held in Windows-1252 or would
    // break the line.
    void writeString(const QString& section, const QString& key, const QString& value);

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

    // The path of the entry of `folder` whose name equals `fileName` without regard to case
    // (TALV.INI and talv.ini), or folder/fileName when there is none.
    static QString findCaseInsensitive(const QString& folder, const QString& fileName);

private:
    QString path_;
};

} // namespace ini
