#include "platform/db/Error.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace fb {

Error::Error(const QString& message, long gdscode, int sqlcode, const QString& sqlstate,
             const QStringList& arguments)
    : std::runtime_error(message.toStdString()), message_(message), gdscode_(gdscode),
      sqlcode_(sqlcode), sqlstate_(sqlstate), arguments_(arguments)
{
    if (gdscode)
        codes_.append(gdscode);
}

Error Error::fromStatus(Firebird::IStatus* status)
{
    char text[4096] = {};
    util()->formatStatus(text, sizeof text, status);
    const ISC_STATUS* vector = status->getErrors();

    char state[6] = {};
    fb_sqlstate(state, vector);
    const int sqlcode = static_cast<int>(isc_sqlcode(vector));

    // Walk the clusters of the status vector: codes and their string arguments.
    QStringList arguments;
    QList<long> codes;
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        switch (kind) {
        case isc_arg_gds:
            codes.append(static_cast<long>(*p++));
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            arguments.append(QString::fromUtf8(reinterpret_cast<const char*>(*p++)));
            break;
        case isc_arg_cstring: {
            const auto length = static_cast<qsizetype>(*p++);
            arguments.append(QString::fromUtf8(reinterpret_cast<const char*>(*p++), length));
            break;
        }
        default:
            ++p;
            break;
        }
    }

    Error error(QString::fromUtf8(text), codes.value(0), sqlcode, QString::fromLatin1(state),
                arguments);
    error.codes_ = codes;
    return error;
}

bool Error::hasCode(long gdscode) const
{
    return codes_.contains(gdscode);
}

Firebird::IMaster* master()
{
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

void rethrowEngineError()
{
    try {
        throw;
    } catch (const Firebird::FbException& e) {
        throw Error::fromStatus(e.getStatus());
    }
}

} // namespace fb
