/*
 * Drives a Firebird service manager: backup, restore, repair, and listing and adding users.
 * Requests are built in a Block, whose bytes go to start(); what the server sends back is read
 * through Answer, a cursor over the raw reply buffer. Starting an action doesn't wait for its end,
 * so the methods that start one must then query until the output is used up, and that is also
 * where a failure of the action shows. The actions share the single attachment in service_, so
 * start() and the destructor first let the previous one wind up.
 */
#include "platform/db/Services.h"

#include "platform/db/Engine.h"

#include <ibase.h>

#include <QByteArray>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace fb {

namespace {

// A parameter block of the engine, disposed with the scope.
class Block
{
public:
    // Starts from an empty block of the given kind. If the engine refuses, the constructor throws
    // and the destructor doesn't run, so builder_ is never disposed while null.
    explicit Block(unsigned kind)
    {
        builder_ = detail::call(
            [&](auto* status) { return util()->getXpbBuilder(status, kind, nullptr, 0); });
    }
    ~Block() { builder_->dispose(); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    Block& tag(unsigned char tag)
    {
        detail::call([&](auto* status) { builder_->insertTag(status, tag); });
        return *this;
    }
    Block& text(unsigned char tag, const QString& value)
    {
        // The converted text must stay in a local variable, as the call receives only a pointer
        // into it.
        const QByteArray bytes = value.toUtf8();
        detail::call([&](auto* status) { builder_->insertString(status, tag, bytes.constData()); });
        return *this;
    }
    Block& number(unsigned char tag, int value)
    {
        detail::call([&](auto* status) { builder_->insertInt(status, tag, value); });
        return *this;
    }
    std::vector<unsigned char> bytes()
    {
        return detail::call([&](auto* status) {
            const unsigned char* buffer = builder_->getBuffer(status);
            // Copied out because the buffer belongs to the builder and goes away with it.
            return std::vector<unsigned char>(buffer, buffer + builder_->getBufferLength(status));
        });
    }

private:
    Firebird::IXpbBuilder* builder_ = nullptr;
};

// Reads the service's answer: an item tag, then its content.
class Answer
{
public:
    // Holds pointers only: the buffer must outlive the cursor.
    Answer(const unsigned char* data, std::size_t size) : data_(data), end_(data + size) {}

    bool atEnd() const { return data_ >= end_ || *data_ == isc_info_end; }
    // At the end of the buffer it acts as if the end tag stood there, so a caller never reads past
    // it.
    unsigned char tag() { return data_ < end_ ? *data_++ : isc_info_end; }
    unsigned length()
    {
        if (end_ - data_ < 2)
            throw Error(QStringLiteral("Resposta incompleta do gerenciador de serviços."));
        // Low byte first: the bytes 0x2C 0x01 give 300.
        const unsigned n = unsigned(data_[0]) | (unsigned(data_[1]) << 8);
        data_ += 2;
        return n;
    }
    QString text()
    {
        const unsigned n = length();
        // Checked before reading, so that a length larger than what is left raises an error
        // instead of running past the buffer.
        if (unsigned(end_ - data_) < n)
            throw Error(QStringLiteral("Resposta incompleta do gerenciador de serviços."));
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data_), qsizetype(n));
        data_ += n;
        return value;
    }
    // Stops at the end of the buffer when n is larger than what remains.
    void skip(unsigned n) { data_ += std::min<std::ptrdiff_t>(n, end_ - data_); }
    const unsigned char* position() const { return data_; }

private:
    const unsigned char* data_;
    const unsigned char* end_;
};

// The engine takes answer buffers of up to 65535 bytes.
constexpr unsigned kAnswerSize = 32 * 1024;

} // namespace

ServiceManager::ServiceManager(const ServiceParams& params)
{
    Block spb(Firebird::IXpbBuilder::SPB_ATTACH);
    spb.text(isc_spb_user_name, params.user);
    // An empty password is left out of the block rather than sent as an empty text.
    if (!params.password.isEmpty())
        spb.text(isc_spb_password, params.password);
    const std::vector<unsigned char> bytes = spb.bytes();

    QString target = QStringLiteral("service_mgr");
    if (!params.server.trimmed().isEmpty()) {
        QString host = params.server.trimmed();
        if (params.port > 0)
            host += QLatin1Char('/') + QString::number(params.port);
        // Server "db1" with port 3051 becomes "db1/3051:service_mgr"; without a port it is
        // "db1:service_mgr", and without a server just "service_mgr".
        target = host + QLatin1Char(':') + target;
    }
    const QByteArray name = target.toUtf8();

    Firebird::IProvider* provider = master()->getDispatcher();
    // Gives the provider back on both ways out, also when the attach throws.
    struct Releaser
    {
        Firebird::IProvider* p;
        ~Releaser() { p->release(); }
    } releaser{provider};
    service_ = detail::call([&](auto* status) {
        return provider->attachServiceManager(status, name.constData(), unsigned(bytes.size()),
                                              bytes.data());
    });
}

ServiceManager::~ServiceManager()
{
    // A destructor must not throw, so a detach that fails falls back to dropping the reference. A
    // detach that succeeds has already given the reference up, hence the plain null.
    if (!service_)
        return;
    try {
        waitUntilIdle();
        detail::call([&](auto* status) { service_->detach(status); });
        service_ = nullptr;
    } catch (const Error&) {
        detail::release(service_);
    }
}

void ServiceManager::start(const std::vector<unsigned char>& spb)
{
    // Returns once the action is under way; the caller has to read its output to learn how it
    // ended.
    waitUntilIdle();
    detail::call([&](auto* status) { service_->start(status, unsigned(spb.size()), spb.data()); });
}

bool ServiceManager::running()
{
    const unsigned char item = isc_info_svc_running;
    // Far more than the tag and four bytes read below, so these need no bounds check.
    std::vector<unsigned char> buffer(64);
    detail::call([&](auto* status) {
        service_->query(status, 0, nullptr, 1, &item, unsigned(buffer.size()), buffer.data());
    });
    Answer answer(buffer.data(), buffer.size());
    while (!answer.atEnd()) {
        if (answer.tag() != isc_info_svc_running)
            return false;
        // The flag is a four-byte little-endian number without a length.
        const unsigned char* p = answer.position();
        // Any bit set means running, so the four bytes are simply joined without building the
        // number.
        return (p[0] | p[1] | p[2] | p[3]) != 0;
    }
    return false;
}

void ServiceManager::waitUntilIdle()
{
    // Asks every 10 ms for up to 30 seconds, then returns without an error: callers go on whether
    // or not the action has ended. Only errors in a row count, and the third one gives up.
    const QDeadlineTimer deadline(30000);
    int failures = 0;
    while (!deadline.hasExpired()) {
        try {
            if (!running())
                return;
            failures = 0;
        } catch (const Error&) {
            // A failed action hands its error to the first query after it; ask again, but an
            // attachment that answers nothing but errors is not waited for.
            if (++failures > 2)
                return;
        }
        QThread::msleep(10);
    }
}

QString ServiceManager::queryText(unsigned char item)
{
    std::vector<unsigned char> buffer(kAnswerSize);
    detail::call([&](auto* status) {
        service_->query(status, 0, nullptr, 1, &item, unsigned(buffer.size()), buffer.data());
    });
    Answer answer(buffer.data(), buffer.size());
    while (!answer.atEnd()) {
        const unsigned char tag = answer.tag();
        if (tag == item)
            return answer.text();
        // An item other than the one asked for is passed over by its own length; if the wanted one
        // doesn't come, the result is an empty text.
        answer.skip(answer.length());
    }
    return {};
}

QString ServiceManager::serverVersion()
{
    return queryText(isc_info_svc_server_version);
}

QString ServiceManager::rootDirectory()
{
    return queryText(isc_info_svc_get_env);
}

void ServiceManager::readLines(const ServiceLines& lines)
{
    const unsigned char item = isc_info_svc_line;
    std::vector<unsigned char> buffer(kAnswerSize);
    for (;;) {
        try {
            detail::call([&](auto* status) {
                service_->query(status, 0, nullptr, 1, &item, unsigned(buffer.size()),
                                buffer.data());
            });
        } catch (const Error&) {
            // The error ends the action, but the engine may still be winding it up; waiting here
            // leaves the attachment ready for the next action before the caller sees the error.
            waitUntilIdle();
            throw;
        }
        Answer answer(buffer.data(), buffer.size());
        bool more = false;
        bool gotLine = false;
        while (!answer.atEnd()) {
            const unsigned char tag = answer.tag();
            if (tag == isc_info_svc_line) {
                const QString line = answer.text();
                // Without a receiver the lines are still read and dropped, since reading them is
                // what waits for the action.
                gotLine = !line.isEmpty();
                if (gotLine && lines)
                    lines(line);
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                // These tags are taken without a length. They mean the answer was cut or not there
                // yet, so an answer without a line doesn't end the loop.
                more = true;
            } else {
                answer.skip(answer.length());
            }
        }
        // An empty line without more to come ends the output.
        if (!gotLine && !more)
            return;
    }
}

void ServiceManager::backup(const QString& database, const QString& backupFile, bool verbose,
                            const ServiceLines& lines)
{
    Block spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup)
        .text(isc_spb_dbname, database)
        .text(isc_spb_bkp_file, backupFile);
    if (verbose)
        spb.tag(isc_spb_verbose);
    start(spb.bytes());
    // Needed without verbose too: it blocks until the backup is done and throws if it failed.
    readLines(lines);
}

void ServiceManager::restore(const QString& backupFile, const QString& database,
                             const RestoreOptions& options, bool verbose, const ServiceLines& lines)
{
    Block spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore)
        .text(isc_spb_bkp_file, backupFile)
        .text(isc_spb_dbname, database);
    // Exactly one of the two modes is sent. Create is the default, so overwriting an existing
    // database has to be asked for through replace.
    int flags = options.replace ? isc_spb_res_replace : isc_spb_res_create;
    if (options.useAllSpace)
        flags |= isc_spb_res_use_all_space;
    spb.number(isc_spb_options, flags);
    // Left out when 0, which keeps the page size stored in the backup.
    if (options.pageSize > 0)
        spb.number(isc_spb_res_page_size, options.pageSize);
    if (verbose)
        spb.tag(isc_spb_verbose);
    start(spb.bytes());
    readLines(lines);
}

void ServiceManager::repair(const QString& database, unsigned options, const ServiceLines& lines)
{
    Block spb(Firebird::IXpbBuilder::SPB_START);
    // The options are bits and may be combined: RepairValidate with RepairFull sends 0x81.
    spb.tag(isc_action_svc_repair)
        .text(isc_spb_dbname, database)
        .number(isc_spb_options, int(options));
    start(spb.bytes());
    readLines(lines);
}

std::vector<ServiceUser> ServiceManager::users()
{
    Block spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_display_user);
    start(spb.bytes());

    // Gathered across answers, so a list that needs several of them comes back as one.
    std::vector<ServiceUser> found;
    const unsigned char item = isc_info_svc_get_users;
    std::vector<unsigned char> buffer(kAnswerSize);
    // The list may come in several answers; an empty one ends it.
    for (;;) {
        detail::call([&](auto* status) {
            service_->query(status, 0, nullptr, 1, &item, unsigned(buffer.size()), buffer.data());
        });
        Answer answer(buffer.data(), buffer.size());
        if (answer.atEnd() || answer.tag() != isc_info_svc_get_users)
            return found;
        const unsigned total = answer.length();
        if (total == 0)
            return found;
        // The length covers the whole list in this answer, not one user; the items inside follow
        // one another up to this point.
        const unsigned char* end = answer.position() + total;
        while (answer.position() < end) {
            switch (answer.tag()) {
            case isc_spb_sec_username:
                // A user name opens a new entry, and the name parts after it go to the entry
                // opened last.
                found.push_back({answer.text(), {}, {}, {}});
                break;
            case isc_spb_sec_firstname:
                if (!found.empty())
                    found.back().firstName = answer.text();
                break;
            case isc_spb_sec_middlename:
                if (!found.empty())
                    found.back().middleName = answer.text();
                break;
            case isc_spb_sec_lastname:
                if (!found.empty())
                    found.back().lastName = answer.text();
                break;
            case isc_spb_sec_userid:
            case isc_spb_sec_groupid:
            case isc_spb_sec_admin:
                // These are four-byte numbers without a length, and their values aren't kept.
                answer.skip(4);
                break;
            default:
                // The size of an unknown item can't be told, so there is no way to step over it to
                // the next.
                throw Error(QStringLiteral("Resposta inesperada do gerenciador de serviços."));
            }
        }
    }
}

void ServiceManager::addUser(const ServiceUser& user, const QString& password)
{
    Block spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_add_user)
        .text(isc_spb_sec_username, user.userName)
        .text(isc_spb_sec_password, password);
    // Empty name parts are left out of the request.
    if (!user.firstName.isEmpty())
        spb.text(isc_spb_sec_firstname, user.firstName);
    if (!user.middleName.isEmpty())
        spb.text(isc_spb_sec_middlename, user.middleName);
    if (!user.lastName.isEmpty())
        spb.text(isc_spb_sec_lastname, user.lastName);
    start(spb.bytes());
    // Nothing is done with the output, but this waits for the server and throws its refusal, for
    // example when the user already exists.
    readLines({});
}

} // namespace fb
