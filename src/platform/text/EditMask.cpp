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

} // namespace text
