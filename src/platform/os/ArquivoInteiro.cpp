/*
 * Reads and writes whole files with system calls, answering 0 or an errno value instead of
 * throwing. A replacement goes into a temporary file in the target's folder, and the rename comes
 * last, so an earlier failure leaves the target alone and Temporario removes the new file.
 */
#include "platform/os/ArquivoInteiro.h"

#include "platform/os/Interrompida.h"
#include "platform/os/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

// The new file beside the target, removed again unless it was renamed into place.
struct Temporario
{
    QByteArray nome;
    UniqueFd fd;
    bool renomeado = false;
    ~Temporario()
    {
        fd.reset();
        if (!renomeado && !nome.isEmpty())
            ::unlink(nome.constData());
    }
};

} // namespace

// Goes on from where a short write stopped: if 4 of 10 bytes are taken, the next call offers the
// remaining 6.
int gravaTudo(int fd, const char* bytes, size_t tamanho, const Escrita& escreve)
{
    for (size_t feito = 0; feito < tamanho;) {
        const char* resto = bytes + feito;
        const size_t falta = tamanho - feito;
        const ssize_t n = repeteSeInterrompida(
            [&] { return escreve ? escreve(fd, resto, falta) : ::write(fd, resto, falta); });
        if (n < 0)
            return errno;
        // A write that takes nothing would be asked again for ever: the device failed it.
        if (n == 0)
            return EIO;
        feito += size_t(n);
    }
    return 0;
}

int substituiArquivo(const QString& path, const QByteArray& bytes, const Escrita& escreve)
{
    const QFileInfo info(path);
    // Renaming over a link would replace the link itself, so the file it points to becomes the
    // target.
    const QByteArray alvo = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
    Temporario novo;
    while (!novo.fd.valid()) {
        const QByteArray nome =
            alvo + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        novo.fd = UniqueFd(::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        // The name is stored only once O_EXCL has created the file, so the destructor cannot
        // remove a file that was already there. A name in use leads to another random one.
        if (novo.fd.valid())
            novo.nome = nome;
        else if (errno != EEXIST)
            return errno;
    }
    struct stat antigo = {};
    // The mask 07777 drops the file-type bits of st_mode. Without an old file, the mode is 0666
    // less the umask.
    if (::stat(alvo.constData(), &antigo) == 0 &&
        ::fchmod(novo.fd.get(), antigo.st_mode & 07777) != 0)
        return errno;
    if (const int erro = gravaTudo(novo.fd.get(), bytes.constData(), size_t(bytes.size()), escreve))
        return erro;
    // A full disk may only show when the data reaches it.
    if (::fsync(novo.fd.get()) != 0 || ::close(novo.fd.release()) != 0 ||
        ::rename(novo.nome.constData(), alvo.constData()) != 0)
        return errno;
    novo.renomeado = true;
    return 0;
}

// bytes is left alone if the open fails, but holds the part read so far if a later read fails.
int leArquivo(const QString& path, QByteArray& bytes, const Leitura& le)
{
    const UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return errno;
    bytes.clear();
    char bloco[1 << 16];
    for (;;) {
        const ssize_t n = repeteSeInterrompida([&] {
            return le ? le(fd.get(), bloco, sizeof bloco) : ::read(fd.get(), bloco, sizeof bloco);
        });
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(bloco, n);
    }
}

} // namespace os
