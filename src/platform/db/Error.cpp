#include "platform/db/Error.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace fb {

namespace {

// Windows error codes a Windows server reports for a file it cannot open.
constexpr long kWinFileNotFound = 2;
constexpr long kWinPathNotFound = 3;
constexpr long kWinAccessDenied = 5;
constexpr long kWinSharingViolation = 32;
constexpr long kWinLockViolation = 33;

// A code of the status vector and what it means for an attach; the first rule that matches wins.
// With OS codes the status must carry one of them; with an operation the status must start with
// isc_io_error naming it.
struct OpenRule
{
    long code;
    OpenFailure failure;
    std::array<long, 2> unixErrors{};
    std::array<long, 2> windowsErrors{};
    const char* operation = nullptr;
};

constexpr OpenRule kOpenRules[] = {
    // A Super engine locks the file for itself; any other instance, whatever its lock folder,
    // gets "Database already opened with engine instance, incompatible with current".
    {isc_already_opened, OpenFailure::InUse},
    {isc_io_open_err, OpenFailure::InUse, {}, {kWinSharingViolation, kWinLockViolation}},
    {isc_io_open_err,
     OpenFailure::Missing,
     {ENOENT, ENOTDIR},
     {kWinFileNotFound, kWinPathNotFound}},
    {isc_io_open_err, OpenFailure::NoAccess, {EACCES, EPERM}, {kWinAccessDenied}},
    {isc_no_priv, OpenFailure::NoAccess},
    // Random bytes or a broken header page: "file ... is not a valid database".
    {isc_bad_db_format, OpenFailure::Damaged},
    {isc_db_corrupt, OpenFailure::Damaged},
    {isc_bad_checksum, OpenFailure::Damaged},
    // A folder in the file's place.
    {isc_io_read_err, OpenFailure::Damaged},
    // A file cut short, zero bytes long included: "File size is less than expected".
    {isc_io_error, OpenFailure::Damaged, {}, {}, "read"},
};

bool osMatches(const OpenRule& rule, const std::optional<Error::OsError>& os)
{
    const auto isSet = [](long code) { return code != 0; };
    const bool wanted = std::any_of(rule.unixErrors.begin(), rule.unixErrors.end(), isSet) ||
                        std::any_of(rule.windowsErrors.begin(), rule.windowsErrors.end(), isSet);
    if (!wanted)
        return true;
    if (!os || os->code == 0)
        return false;
    const std::array<long, 2>& codes = os->windows ? rule.windowsErrors : rule.unixErrors;
    return std::find(codes.begin(), codes.end(), os->code) != codes.end();
}

bool ruleMatches(const OpenRule& rule, const Error& error)
{
    if (rule.operation)
        return error.gdscode() == rule.code &&
               error.arguments().value(0) == QLatin1String(rule.operation);
    return error.hasCode(rule.code) && osMatches(rule, error.osError());
}

} // namespace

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
    std::optional<Error::OsError> osError;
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
        case isc_arg_unix:
        case isc_arg_win32:
            if (!osError)
                osError = Error::OsError{kind == isc_arg_win32, static_cast<long>(*p)};
            ++p;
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
    error.osError_ = osError;
    return error;
}

bool Error::hasCode(long gdscode) const
{
    return codes_.contains(gdscode);
}

OpenFailure openFailure(const Error& error)
{
    for (const OpenRule& rule : kOpenRules)
        if (ruleMatches(rule, error))
            return rule.failure;
    return OpenFailure::Other;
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
