/*
 * Joins a base address and a parameter list into one encoded address.
 */
#include "analytics/BuildURL.h"

#include <QUrl>

namespace analytics {

namespace {

QString encoded(const QString& text)
{
    // "&", "=", "+", "#" and "%" are absent here, so inside a value they are encoded: "a&b"
    // becomes "a%26b".
    static const QByteArray kKept = "!$'(),:@/";
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kKept));
}

} // namespace

QString BuildURL(const QString& URL, const ParamList& Params)
{
    QString query;
    for (const auto& [name, value] : Params.lines()) {
        if (!query.isEmpty())
            query += u'&';
        query += encoded(name) + u'=' + encoded(value);
    }
    return Params.empty() ? URL : URL + u'?' + query;
}

} // namespace analytics
