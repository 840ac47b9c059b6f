/*
 * Splits an INI file into lines, classifies each one and writes them back, changing only the bytes
 * an edit touches. parse() sends each line through classify(), which records a name and the byte
 * range of the value. Lookups go through findSection() and findEntry() and then cut that range out
 * of the stored bytes. set() edits or inserts lines in the same list, and bytes() joins them
 * again, so a document that was parsed and not changed gives back its input exactly. Lines of no
 * known form are kept as Other and take no part in lookups.
 */
#include "platform/ini/IniDocument.h"

#include "platform/text/Win1252.h"

#include <algorithm>

namespace ini {

namespace {

// White space as the Windows profile reader skips it around names and values.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Folds A to Z only: 'A' (65) becomes 'a' (97), while accented letters stay as they are, so "É"
// and "é" are different names.
char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    return true;
}

QString trimmed(QStringView s)
{
    while (!s.isEmpty() && isSpace(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isSpace(s.back()))
        s.chop(1);
    return s.toString();
}

} // namespace

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument doc;
    bool styleSeen = false;
    qsizetype start = 0;
    // A file saved as UTF-8 by an editor starts with a byte-order mark that is no part of its
    // first line; it is kept for writing.
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    // The mark is kept apart from lines_. Left in the first line, its three bytes would stand
    // before a "[" and the section would not be recognised.
    if (bytes.startsWith(bom)) {
        doc.bom_ = bom;
        start = bom.size();
    }
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        // Only a last line without a break gets here. A file that ends in '\n' leaves the loop by
        // its condition, so no extra empty line is added.
        if (newline < 0) {
            doc.lines_.push_back(classify(bytes.mid(start), {}));
            break;
        }
        // The test newline > start keeps the look-back inside this line; for an empty first line
        // it would otherwise read index -1.
        const bool crlf = newline > start && bytes[newline - 1] == '\r';
        const qsizetype end = crlf ? newline - 1 : newline;
        QByteArray lineBreak = crlf ? QByteArray("\r\n") : QByteArray("\n");
        // The first break found sets the style for added lines, even if later lines differ. A file
        // without any break keeps the default of newline_.
        if (!styleSeen) {
            doc.newline_ = lineBreak;
            styleSeen = true;
        }
        doc.lines_.push_back(classify(bytes.mid(start, end - start), std::move(lineBreak)));
        start = newline + 1;
    }
    return doc;
}

QByteArray IniDocument::bytes() const
{
    QByteArray out = bom_;
    for (const Line& line : lines_)
        out += line.content + line.lineBreak;
    return out;
}

// Works on positions shared by text and bytes. For "Port = 80 " begin is 0, end is 9 and equals is
// 5, so the name is "Port" and the value range is 7 to 9; the trailing blank stays outside it.
IniDocument::Line IniDocument::classify(QByteArray content, QByteArray lineBreak)
{
    Line line;
    line.content = std::move(content);
    line.lineBreak = std::move(lineBreak);
    // One character per byte, so positions in the text are positions in the bytes.
    const QString text = text::fromWin1252(line.content);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;

    if (begin == end) {
        line.kind = Line::Kind::Blank;
    } else if (text[begin] == u';') {
        line.kind = Line::Kind::Comment;
    } else if (text[begin] == u'[') {
        // The last "]" closes the name, so "[a]b]" gives "a]b" and text after the bracket is
        // ignored. Without a "]" the line stays Other and does not end the section before it.
        const qsizetype close = text.lastIndexOf(u']', end - 1);
        if (close > begin) {
            line.kind = Line::Kind::Section;
            line.name = trimmed(QStringView(text).sliced(begin + 1, close - begin - 1));
        }
    } else if (const qsizetype equals = text.indexOf(u'=', begin); equals >= 0 && equals < end) {
        line.name = trimmed(QStringView(text).sliced(begin, equals - begin));
        // A line such as "=x" has no name to look up and stays Other.
        if (!line.name.isEmpty()) {
            line.kind = Line::Kind::Entry;
            line.valueBegin = equals + 1;
            while (line.valueBegin < end && isSpace(text[line.valueBegin]))
                ++line.valueBegin;
            line.valueEnd = end;
        }
    }
    return line;
}

IniDocument::Line IniDocument::makeLine(const QString& text) const
{
    return classify(text::toWin1252(text), newline_);
}

// Takes the first section of that name; a later one with the same name is not searched. The range
// ends before the next section line of whatever name.
std::optional<IniDocument::SectionRange> IniDocument::findSection(const QString& section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Line::Kind::Section || !sameName(lines_[i].name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && lines_[end].kind != Line::Kind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findEntry(const SectionRange& range,
                                                  const QString& key) const
{
    for (std::size_t i = range.header + 1; i < range.end; ++i)
        if (lines_[i].kind == Line::Kind::Entry && sameName(lines_[i].name, key))
            return i;
    return std::nullopt;
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section).has_value();
}

// An entry with nothing after "=" gives an empty string, while a missing section or key gives
// nullopt, so callers can tell the two apart.
std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const auto range = findSection(section);
    const auto index = range ? findEntry(*range, key) : std::nullopt;
    if (!index)
        return std::nullopt;
    const Line& entry = lines_[*index];
    return text::fromWin1252(
        QByteArrayView(entry.content).sliced(entry.valueBegin, entry.valueEnd - entry.valueBegin));
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Line& line : lines_) {
        if (line.kind != Line::Kind::Section)
            continue;
        const bool known = std::any_of(names.cbegin(), names.cend(),
                                       [&](const QString& n) { return sameName(n, line.name); });
        if (!known)
            names << line.name;
    }
    return names;
}

// Unlike sections(), this does not merge repeated names: a key written twice is listed twice.
QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    if (const auto range = findSection(section))
        for (std::size_t i = range->header + 1; i < range->end; ++i)
            if (lines_[i].kind == Line::Kind::Entry)
                names << lines_[i].name;
    return names;
}

void IniDocument::set(const QString& section, const QString& key, const QString& value)
{
    // Encoding comes before any change to lines_, here and in the makeLine() calls below, so text
    // that cannot be encoded throws and leaves the document untouched.
    const QByteArray encoded = text::toWin1252(value);
    const auto range = findSection(section);
    if (!range) {
        Line header = makeLine(QLatin1Char('[') + section + QLatin1Char(']'));
        Line entry = makeLine(key + QLatin1Char('=') + value);
        // A last line without a break would run together with the new header, so it is given one
        // first.
        if (!lines_.empty() && lines_.back().lineBreak.isEmpty())
            lines_.back().lineBreak = newline_;
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(entry));
        return;
    }

    if (const auto index = findEntry(*range, key)) {
        Line& entry = lines_[*index];
        // Only the value range is replaced, so the blanks around it survive: setting "8080" in
        // "Port = 80 " gives "Port = 8080 ". valueEnd then moves from 9 to 11 to keep the range
        // right for the next call.
        entry.content.replace(entry.valueBegin, entry.valueEnd - entry.valueBegin, encoded);
        entry.valueEnd = entry.valueBegin + encoded.size();
        return;
    }

    // After the section's last line that is not blank, so blank lines before the next section
    // stay where they are.
    std::size_t at = range->end;
    // With the header at 2, the range end at 6 and blank lines at 4 and 5, at stops at 4. It never
    // goes below header + 1, so lines_[at - 1] is at least the header itself.
    while (at > range->header + 1 && lines_[at - 1].kind == Line::Kind::Blank)
        --at;
    Line entry = makeLine(key + QLatin1Char('=') + value);
    if (lines_[at - 1].lineBreak.isEmpty())
        lines_[at - 1].lineBreak = newline_;
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(entry));
}

} // namespace ini
