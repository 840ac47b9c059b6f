#include "platform/text/EditMask.h"

#include <QStringList>

namespace text {

namespace {

// Characters with a meaning in a QLineEdit input mask; as literals they need a backslash.
const QString kQtMaskMeta = QStringLiteral("AaNnXx90Dd#HhBb<>!;[]{}\\");

void appendLiteral(QString& out, QChar c)
{
    if (kQtMaskMeta.contains(c))
        out += QLatin1Char('\\');
    out += c;
}

} // namespace

QString qtInputMask(const QString& editMask)
{
    QString mask;
    qsizetype i = 0;
    const qsizetype n = editMask.size();
    for (; i < n && editMask[i] != QLatin1Char(';'); ++i) {
        const QChar c = editMask[i];
        if (c == QLatin1Char('\\')) {
            // A trailing backslash has nothing to make literal: it stands for itself.
            appendLiteral(mask, i + 1 < n ? editMask[++i] : c);
        } else if (c == QLatin1Char('0')) {
            mask += QLatin1Char('9');
        } else if (c == QLatin1Char('9')) {
            mask += QLatin1Char('0');
        } else {
            appendLiteral(mask, c);
        }
    }

    // The fields after the mask: the save-literals flag, then the blank character.
    const QStringList fields = editMask.mid(i).split(QLatin1Char(';'));
    if (fields.size() > 2 && !fields[2].isEmpty())
        mask += QLatin1Char(';') + fields[2].front();
    return mask;
}

QString formataMascara(const QString& editMask, const QString& valor)
{
    // The mask ends at the first ';' that no backslash escapes.
    qsizetype fim = 0;
    for (; fim < editMask.size() && editMask[fim] != QLatin1Char(';'); ++fim)
        if (editMask[fim] == QLatin1Char('\\'))
            ++fim;
    const QString mask = editMask.left(fim);
    const QStringList fields = editMask.mid(fim).split(QLatin1Char(';'));
    if (mask.isEmpty() || (fields.size() > 1 && fields[1] != QLatin1String("0")))
        return valor;
    const QChar blank =
        fields.size() > 2 && !fields[2].isEmpty() ? fields[2].front() : QLatin1Char('_');
    QString out;
    qsizetype v = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('\\'))
            out += i + 1 < mask.size() ? mask[++i] : c;
        else if (c == QLatin1Char('0') || c == QLatin1Char('9'))
            out += v < valor.size() ? valor[v++] : blank;
        else
            out += c;
    }
    return out;
}

} // namespace text
