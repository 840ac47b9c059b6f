#include "platform/db/DatabaseTools.h"

#include <ibase.h>

#include "platform/db/Engine.h"
#include "platform/os/ErroSistema.h"
#include "platform/os/Interrompida.h"
#include "platform/os/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {

// fsync, made again when a signal interrupted it (as many times as any interrupted call).
int syncAgainIfInterrupted(int fd, const Sincronia& sincroniza)
{
    return os::repeteSeInterrompida([&] { return sincroniza ? sincroniza(fd) : ::fsync(fd); });
}

} // namespace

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

void copyDatabaseFile(const QString& from, const QString& to, const os::Leitura& le,
                      const os::Escrita& escreve, const Sincronia& sincroniza)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const os::UniqueFd in(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    struct stat mode = {};
    if (!in.valid() || ::fstat(in.get(), &mode) != 0)
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                        .arg(from, os::textoErroSistema(errno)));

    // The copy is written beside the target and renamed over it, so a copy that fails (a full
    // disk among others) leaves the old target as it was.
    QByteArray temporary;
    os::UniqueFd out;
    while (!out.valid()) {
        temporary =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        out = os::UniqueFd(
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!out.valid() && errno != EEXIST)
            throw Error(os::textoFalhaGravacao(to, errno));
    }
    const auto failed = [&](int error) {
        ::unlink(temporary.constData());
        return Error(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                         .arg(from, to, os::textoErroSistema(error)));
    };
    // The source's permissions, and always the owner's reading and writing.
    if (::fchmod(out.get(), (mode.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        throw failed(errno);

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = os::repeteSeInterrompida([&] {
            return le ? le(in.get(), buffer.data(), size_t(buffer.size()))
                      : ::read(in.get(), buffer.data(), size_t(buffer.size()));
        });
        if (n < 0)
            throw failed(errno);
        if (n == 0)
            break;
        if (const int error = os::gravaTudo(out.get(), buffer.constData(), size_t(n), escreve))
            throw failed(error);
    }
    // The copy is on disk before it takes the target's name, and the name on disk after: a
    // power loss leaves the old file or the whole new one, never an empty one at the name.
    if (syncAgainIfInterrupted(out.get(), sincroniza) != 0)
        throw failed(errno);
    if (::close(out.release()) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
        throw failed(errno);
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const os::UniqueFd parent(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A file system that cannot sync a folder (EINVAL) has nothing more to put on disk.
    if (!parent.valid() ||
        (syncAgainIfInterrupted(parent.get(), sincroniza) != 0 && errno != EINVAL))
        throw Error(QStringLiteral("Não foi possível gravar no disco a pasta de %1: %2")
                        .arg(to, os::textoErroSistema(errno)));
}

} // namespace fb

namespace {

// Declines the shutdowns that a signal starts; every other reason goes on.
int declinaDesligamentoPorSinal(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

fb::EngineLifetime::~EngineLifetime()
{
    // What the engine answers changes nothing of what the program did: its exit status tells
    // that. The shutdowns a signal starts are declined; this one is not.
    fb_shutdown(0, fb_shutrsn_exit_called);
}

void fb::leaveEndSignalsToTheProgram()
{
    ISC_STATUS_ARRAY status = {};
    fb_shutdown_callback(status, declinaDesligamentoPorSinal, fb_shut_confirmation, nullptr);
}
