#include "platform/db/DatabaseTools.h"

#include "platform/db/Engine.h"

#include <QFile>

namespace fb {

void createDatabase(const ConnectionParams& params, const CreateOptions& options)
{
    Firebird::IAttachment* attachment =
        attachDatabase(params, true, AttachOptions{options.pageSize, options.defaultCharset});
    detail::call([&](auto* status) { attachment->detach(status); });
}

void dropDatabase(const ConnectionParams& params)
{
    Firebird::IAttachment* attachment = attachDatabase(params, false);
    try {
        detail::call([&](auto* status) { attachment->dropDatabase(status); });
    } catch (...) {
        detail::release(attachment);
        throw;
    }
}

int clientVersion()
{
    return static_cast<int>(util()->getClientVersion());
}

void copyDatabaseFile(const QString& from, const QString& to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        throw Error(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(to));
    if (!QFile::copy(from, to))
        throw Error(QStringLiteral("Não foi possível copiar %1 para %2.").arg(from, to));
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
}

} // namespace fb
