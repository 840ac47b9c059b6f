// Stand-in for the suite's main module: listens on the main module's channel and answers every
// authorization request with the user, status and permission given on the command line. Flags
// make it misbehave the ways a test needs. It reads the same installation settings as the module
// (VIZID_SETTINGS names the file) and prints one line per request, without the secret texts.

#include "components/ECripto.h"
#include "data/uQVMModuloSettings.h"
#include "platform/os/MainModuleChannel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Three fields of kRequestField bytes each, 3 * 101 = 303, with no header or separator between
// them.
constexpr qsizetype kRequestSize = 303;
constexpr qsizetype kRequestField = 101;
// Equals the end of the last slot in kReplySlots, 902 + 101 = 1003; a change to any slot has to
// keep this in step.
constexpr qsizetype kReplySize = 1003;

// Where each text goes in the reply: offset and size of its short string.
enum Text {
    // The values count up from zero and index kReplySlots, so both lists must keep the same order.
    Login,
    FirstIdentity,
    UserName,
    SecondIdentity,
    UserCode,
    ThirdIdentity,
    Echo,
    Status,
    Unread,
    Permission,
    Entity,
    UserId,
    TextCount
};

// A slot holds one length byte followed by the text, so its text can have at most size - 1 bytes.
struct Slot
{
    qsizetype offset;
    qsizetype size;
};

// Slots lie back to back: each offset is the previous offset plus the previous size, as in 121 +
// 101 = 222 for UserName.
constexpr Slot kReplySlots[TextCount] = {
    {0, 121},   {121, 101}, {222, 121}, {343, 101}, {444, 101}, {545, 101},
    {646, 101}, {747, 11},  {758, 101}, {859, 31},  {890, 12},  {902, 101},
};

struct Options
{
    QString user, userName, code, status, permission, dropToUser;
    // The flags can be combined. neverAnswer wins over the rest, because serve() returns before it
    // builds a reply; shortReply with oversizedReply gives 1003 - 1 + 16 = 1018 bytes.
    bool neverAnswer = false, shortReply = false, oversizedReply = false, wrongEcho = false,
         overlongLength = false;
};

// Reads errno, so call it straight after the failed system call, before anything else can
// overwrite the value.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

Options parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Main-module stand-in for the handshake"));
    parser.addHelpOption();
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Login."),
                                  QStringLiteral("login"), QStringLiteral("USUARIO"));
    const QCommandLineOption userName(QStringLiteral("user-name"), QStringLiteral("User name."),
                                      QStringLiteral("name"),
                                      QStringLiteral("Usuário Demonstração"));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("User code."),
                                  QStringLiteral("code"), QStringLiteral("001"));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QStringLiteral("T, or F: not logged in."),
                                    QStringLiteral("status"), QStringLiteral("T"));
    const QCommandLineOption permission(QStringLiteral("permission"),
                                        QStringLiteral("T: may open the module."),
                                        QStringLiteral("permission"), QStringLiteral("T"));
    // Has no default, so an absent option yields an empty string, which listenOn() takes as "keep
    // the current user".
    const QCommandLineOption dropToUser(QStringLiteral("drop-to-user"),
                                        QStringLiteral("Listen as this user (needs root)."),
                                        QStringLiteral("user"));
    const QCommandLineOption neverAnswer(QStringLiteral("never-answer"),
                                         QStringLiteral("Read requests, send nothing."));
    const QCommandLineOption shortReply(QStringLiteral("short-reply"),
                                        QStringLiteral("Reply one byte short."));
    const QCommandLineOption oversizedReply(QStringLiteral("oversized-reply"),
                                            QStringLiteral("Reply with extra bytes."));
    const QCommandLineOption wrongEcho(QStringLiteral("wrong-echo"),
                                       QStringLiteral("Echo another handle."));
    const QCommandLineOption overlongLength(
        QStringLiteral("overlong-length"),
        QStringLiteral("Give the login field a length byte beyond the field."));
    parser.addOptions({user, userName, code, status, permission, dropToUser, neverAnswer,
                       shortReply, oversizedReply, wrongEcho, overlongLength});
    // Ends the process itself on --help or an unknown option, so the lines below only see a valid
    // command line.
    parser.process(app);

    Options o;
    o.user = parser.value(user);
    o.userName = parser.value(userName);
    o.code = parser.value(code);
    o.status = parser.value(status);
    o.permission = parser.value(permission);
    o.dropToUser = parser.value(dropToUser);
    o.neverAnswer = parser.isSet(neverAnswer);
    o.shortReply = parser.isSet(shortReply);
    o.oversizedReply = parser.isSet(oversizedReply);
    o.wrongEcho = parser.isSet(wrongEcho);
    o.overlongLength = parser.isSet(overlongLength);
    return o;
}

// A request field's text, or nothing when its length byte or padding is off.
std::optional<QString> requestText(const QByteArray& request, int index)
{
    // The caller must have checked the request size first. Index 1 starts at 101; with a length
    // byte of 4 its text is bytes 102 to 105, and bytes 106 to 201 must be zero.
    const qsizetype at = index * kRequestField;
    // The cast matters where char is signed: a length byte of 255 would otherwise read as -1 and
    // pass the limit check below.
    const int length = uchar(request.at(at));
    if (length > kRequestField - 1)
        return std::nullopt;
    for (qsizetype i = at + 1 + length; i < at + kRequestField; ++i)
        if (request.at(i) != '\0')
            return std::nullopt;
    return QString::fromLatin1(request.constData() + at + 1, length);
}

// Writes only the length byte and the text, and relies on the reply being zero-filled for the
// padding behind them.
void put(QByteArray& reply, Text text, const QString& cipherText)
{
    const Slot slot = kReplySlots[text];
    // Text too long for its slot is cut, so it can't run into the next one: Status keeps at most
    // 10 characters, Login 120.
    const QByteArray bytes = cipherText.toLatin1().left(slot.size - 1);
    reply[slot.offset] = char(bytes.size());
    std::memcpy(reply.data() + slot.offset + 1, bytes.constData(), size_t(bytes.size()));
}

QByteArray buildReply(const Options& o, const TEvCriptografa& cipher, const QString& echo)
{
    // The zero fill pads every text and also leaves the Unread slot, which nothing below writes,
    // as an empty string.
    QByteArray reply(kReplySize, '\0');
    const auto hex = [&](const QString& text) { return cipher.TextToCriptoHex(text); };
    put(reply, Login, hex(o.user));
    put(reply, FirstIdentity, hex(QStringLiteral("IDENTIDADE1")));
    put(reply, UserName, hex(o.userName));
    put(reply, SecondIdentity, hex(QStringLiteral("IDENTIDADE2")));
    put(reply, UserCode, hex(o.code));
    put(reply, ThirdIdentity, hex(QStringLiteral("IDENTIDADE3")));
    put(reply, Echo, hex(echo));
    put(reply, Status, hex(o.status));
    put(reply, Permission, hex(o.permission));
    put(reply, Entity, hex(QStringLiteral("1")));
    put(reply, UserId, hex(QStringLiteral("1")));
    // Has to come after put(), which would overwrite the length byte. The login text stays in
    // place; only its stated length, 255, exceeds the 120 bytes the slot can hold.
    if (o.overlongLength)
        reply[kReplySlots[Login].offset] = char(255);
    return reply;
}

// The handle text with its last digit changed.
QString otherHandle(QString handle)
{
    if (handle.isEmpty())
        return QStringLiteral("1");
    const int last = handle.back().digitValue();
    // The result always differs from the input: "1234" becomes "1235", "129" becomes "120", and a
    // last character that is no digit becomes 0.
    handle.back() = QChar(u'0' + (last < 0 ? 0 : (last + 1) % 10));
    return handle;
}

// Handles one request on one connection. The caller keeps ownership of fd and closes it
// afterwards, also on the early returns, where the peer sees the connection end without a reply.
void serve(int fd, const Options& o)
{
    TEvCriptografa cipher;
    cipher.setKey(qvm::setting(qvm::Setting::CipherKey));
    const QString authentication = qvm::setting(qvm::Setting::Authentication);

    // The spare byte exposes oversized requests: a longer message fills all 304 bytes, so the
    // count no longer equals 303.
    QByteArray request(kRequestSize + 1, '\0');
    const ssize_t received = ::recv(fd, request.data(), size_t(request.size()), 0);
    // Also covers a receive error (-1) and a peer that closed without sending (0). One recv() is
    // enough, as a SOCK_SEQPACKET socket delivers whole messages.
    if (received != kRequestSize) {
        std::printf("request malformed\n");
        std::fflush(stdout);
        return;
    }
    const std::optional<QString> handleHex = requestText(request, 0);
    const std::optional<QString> secondHex = requestText(request, 1);
    const std::optional<QString> moduleHex = requestText(request, 2);
    if (!handleHex || !secondHex || !moduleHex) {
        std::printf("request malformed\n");
        std::fflush(stdout);
        return;
    }
    const QString handle = cipher.CriptoHexToText(*handleHex);
    const QString second = cipher.CriptoHexToText(*secondHex);
    // The second text should be the authentication setting followed directly by the handle. A
    // mismatch is only reported here; the reply is still sent.
    std::printf("request handle=%s module=%s authentication=%s\n", qPrintable(handle),
                qPrintable(cipher.CriptoHexToText(*moduleHex)),
                second == authentication + handle ? "ok" : "wrong");
    // Stdout is usually fully buffered when piped, so without the flush a test reading it would
    // not see the line in time.
    std::fflush(stdout);

    if (o.neverAnswer) {
        // Blocks while the peer stays connected, so it meets silence rather than a closed
        // connection. No other client is served meanwhile.
        char ignored;
        while (::recv(fd, &ignored, 1, 0) > 0) {
        } // until the module gives up
        return;
    }
    // Normally the second text goes back as received, encrypted anew. For a wrong echo it is
    // rebuilt with the changed handle, so only the handle part is off.
    QByteArray reply =
        buildReply(o, cipher, o.wrongEcho ? authentication + otherHandle(handle) : second);
    if (o.shortReply)
        reply.chop(1);
    if (o.oversizedReply)
        reply.append(16, '\0');
    // MSG_NOSIGNAL turns a peer that has already gone into an error return; otherwise SIGPIPE
    // would end the whole process.
    if (::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL) != reply.size())
        std::printf("reply not sent\n");
    std::fflush(stdout);
}

// Listening as another user: the module sees the credentials of the process that called listen().
void dropTo(const QString& name)
{
    const passwd* account = ::getpwnam(name.toLocal8Bit().constData());
    // A missing account need not set errno, hence a plain exception instead of fail().
    if (!account)
        throw std::runtime_error("no such user: " + name.toStdString());
    // The order is essential: setuid() comes last because giving up root also gives up the right
    // to change groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(account->pw_gid) != 0 ||
        ::setuid(account->pw_uid) != 0)
        fail("drop to " + name.toStdString());
}

os::UniqueFd listenOn(const QString& path, const Options& o)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // An equal length is refused too, which leaves room for the terminating zero that the
    // zero-initialised address supplies.
    if (encoded.size() >= qsizetype(sizeof(address.sun_path)))
        throw std::runtime_error("socket path too long");
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));

    os::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        fail("socket");
    ::unlink(encoded.constData()); // a stand-in takes over a stale socket
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail("bind " + path.toStdString());
    ::chmod(encoded.constData(), 0600);
    // Sits after bind(), so the socket file is created with the starting user's rights, and before
    // listen(), which fixes the credentials a peer sees.
    if (!o.dropToUser.isEmpty())
        dropTo(o.dropToUser);
    if (::listen(fd.get(), 8) != 0)
        fail("listen");
    return fd;
}

} // namespace

// Sets up the listener, then serves clients strictly one after another. The loop has no normal
// exit: an exception from setup, accept or serve() ends the program with status 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app);
    try {
        const QString path = os::mainModuleSocketPath(qvm::setting(qvm::Setting::MainModuleClass));
        const os::UniqueFd listener = listenOn(path, options);
        // Printed only once the socket is listening, so a test that waits for this line can
        // connect at once.
        std::printf("ready %s\n", qPrintable(path));
        std::fflush(stdout);
        for (;;) {
            // Owned by the loop body, so each connection is closed before the next one is
            // accepted.
            const os::UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.valid()) {
                // A signal that interrupts the wait is no failure, so accept is simply tried
                // again.
                if (errno == EINTR)
                    continue;
                fail("accept");
            }
            serve(client.get(), options);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vizid_main_module_standin: %s\n", error.what());
        return 1;
    }
}
