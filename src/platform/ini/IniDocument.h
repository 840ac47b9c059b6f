#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ini {

// The lines of an INI file as bytes, each classified once, so that a change to one key leaves
// every other byte as it was. Text is Windows-1252; names compare with ASCII case folding.
class IniDocument
{
public:
    static IniDocument parse(const QByteArray& bytes);
    QByteArray bytes() const;

    bool hasSection(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Names as first written, each section once.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Replaces the value of the key where it stands, or adds the key at the end of its section,
    // or adds the section at the end of the file. Throws text::EncodingError for a text outside
    // Windows-1252.
    void set(const QString& section, const QString& key, const QString& value);

private:
    struct Line
    {
        enum class Kind { Other, Blank, Comment, Section, Entry };
        QByteArray content;   // without its line break
        QByteArray lineBreak; // "\r\n", "\n", or empty on a last line without one
        Kind kind = Kind::Other;
        QString name; // section name or key, trimmed
        qsizetype valueBegin = 0;
        qsizetype valueEnd = 0;
    };
    struct SectionRange
    {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // index of the next section's line, or the line count
    };

    static Line classify(QByteArray content, QByteArray lineBreak);
    Line makeLine(const QString& text) const;
    std::optional<SectionRange> findSection(const QString& section) const;
    std::optional<std::size_t> findEntry(const SectionRange& range, const QString& key) const;

    std::vector<Line> lines_;
    QByteArray bom_; // a UTF-8 byte-order mark before the first line, written back as read
    QByteArray newline_ = "\r\n"; // the file's own line break, for the lines we add
};

} // namespace ini
