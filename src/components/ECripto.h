#pragma once

#include <QString>

// Reversible scrambling of a text under a key: a binary form (one character per character), a
// hexadecimal form (two upper-case digits per character, safe in plain text fields) and a
// randomized hexadecimal form that differs on every call.
//
// The binary and hexadecimal forms throw std::invalid_argument when the key is empty; the
// randomized form gives an empty text instead.
class TEvCriptografa
{
public:
    // Starts with the installation's default key.
    TEvCriptografa();

    // Each setter does nothing when the value is the one held.
    const QString& Key() const { return FKey; }
    void setKey(const QString& value); // clears Text, CriptoBin and CriptoHex
    const QString& Text() const { return FText; }
    void setText(const QString& value);
    const QString& CriptoBin() const { return FCriptoBin; }
    void setCriptoBin(const QString& value);
    const QString& CriptoHex() const { return FCriptoHex; }
    void setCriptoHex(const QString& value); // digits in either case

    // Pure functions of the argument and the key.
    QString TextToCriptoBin(const QString& SText) const;
    QString CriptoBinToText(const QString& SText) const;
    QString TextToCriptoHex(const QString& SText) const;
    QString CriptoHexToText(const QString& SText) const;
    QString TextToCripto128(const QString& SText) const;
    // Throws text::ConversionError for a pair of digits that is not hexadecimal.
    QString Cripto128ToText(const QString& SText) const;

    // The installation's default key.
    static QString defaultKey();

private:
    static QString InverteTexto(const QString& SText);
    static QString ByteParaHex(int value);
    static int HexParaByte(QChar high, QChar low);

    // The per-position mix of the binary form; it is its own inverse.
    QString mix(QString text) const;
    // Key position of the randomized form: 1 .. length, then back to 1.
    int nextKeyIndex(int j) const { return j >= FKey.size() ? 1 : j + 1; }
    int keyCode(int j) const { return FKey.at(j - 1).unicode(); }

    QString FKey;
    QString FText;
    QString FCriptoBin;
    QString FCriptoHex;
};
