#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

namespace text {

// A character that the Windows-1252 code page cannot hold.
class EncodingError : public std::runtime_error
{
public:
    EncodingError(char32_t codePoint, qsizetype position);

    char32_t codePoint() const { return codePoint_; }
    // 1-based position of the character in the text, counted in UTF-16 units.
    qsizetype position() const { return position_; }

private:
    char32_t codePoint_;
    qsizetype position_;
};

// Every byte decodes to one character; the five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to U+FFFD.
QString fromWin1252(QByteArrayView bytes);

// Throws EncodingError for the first character outside the code page (U+FFFD included).
QByteArray toWin1252(const QString& text);

bool isWin1252(const QString& text);

} // namespace text
