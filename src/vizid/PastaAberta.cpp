/*
 * Works on a folder through an open descriptor, so that entries are looked up in that very folder
 * even if its path is renamed or replaced meanwhile. abre and abreSeExiste give the starting
 * folder, abreDentro goes down one level, and the other methods query, create, read, rename or
 * remove entries by name. Failures mostly raise ArquivoVIZIDError with the system's text; some
 * methods report them in their result instead. leArquivo and gravaEFecha move the content through
 * file descriptors.
 */
#include "vizid/PastaAberta.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// Deeper than any folder the runs make: a tree that goes on is not one of theirs.
constexpr int kProfundidadeMaxima = 8;

// The array must outlive the system call that uses its pointer; as a temporary inside the call
// expression it does.
QByteArray nativo(const QString& nome)
{
    return QFile::encodeName(nome);
}

PastaAberta::Tipo tipoDoModo(mode_t modo)
{
    if (S_ISREG(modo))
        return PastaAberta::Tipo::Arquivo;
    if (S_ISDIR(modo))
        return PastaAberta::Tipo::Pasta;
    // Reached only for a mode read without following links; a followed link shows the type of its
    // target.
    if (S_ISLNK(modo))
        return PastaAberta::Tipo::Link;
    return PastaAberta::Tipo::Outro;
}

} // namespace

PastaAberta PastaAberta::abre(const QString& path)
{
    std::optional<PastaAberta> pasta = abreSeExiste(path);
    // ENOENT is named outright because it is the one case that returns empty, and errno may have
    // changed since.
    if (!pasta)
        throw ArquivoVIZIDError(QStringLiteral("não foi possível abrir a pasta %1 (%2)")
                                    .arg(path, textoErroArquivo(ENOENT)));
    return std::move(*pasta);
}

std::optional<PastaAberta> PastaAberta::abreSeExiste(const QString& path)
{
    // O_NOFOLLOW is absent here, so the starting path may itself be a link to a folder; abreDentro
    // does not allow that for its entry.
    int fd = ::open(nativo(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder this user may search but not read (a shared folder of mode 0733) is still opened,
    // to be reached through: its listing then fails on its own.
    if (fd < 0 && errno == EACCES)
        fd = ::open(nativo(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        return PastaAberta(os::UniqueFd(fd), path);
    if (errno == ENOENT)
        return std::nullopt;
    throw ArquivoVIZIDError(QStringLiteral("não foi possível abrir a pasta %1 (%2)")
                                .arg(path, textoErroArquivo(errno)));
}

PastaAberta PastaAberta::abreDentro(const QString& nome) const
{
    const int fd = ::openat(fd_.get(), nativo(nome).constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return PastaAberta(os::UniqueFd(fd), caminho(nome));
    // Saved at once, since building the message may overwrite errno.
    const int erro = errno;
    // A link or a plain file in place of the folder ends here, with a message clearer than the
    // system's.
    if (erro == ELOOP || erro == ENOTDIR)
        throw ArquivoVIZIDError(QStringLiteral("%1 não é uma pasta").arg(caminho(nome)));
    falha(QStringLiteral("abrir a pasta"), nome, erro);
}

// Throws on every path, which is why callers with a return value can end on it without a return
// statement.
void PastaAberta::falha(const QString& acao, const QString& nome, int erro) const
{
    throw ArquivoVIZIDError(QStringLiteral("não foi possível %1 %2 (%3)")
                                .arg(acao, caminho(nome), textoErroArquivo(erro)));
}

PastaAberta::Tipo PastaAberta::tipo(const QString& nome) const
{
    struct stat info = {};
    // The entry itself is examined: a link is reported as Link even when its target is missing.
    if (::fstatat(fd_.get(), nativo(nome).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return tipoDoModo(info.st_mode);
    if (errno == ENOENT)
        return Tipo::Nenhum;
    falha(QStringLiteral("consultar"), nome, errno);
}

bool PastaAberta::levaAPasta(const QString& nome) const
{
    struct stat info = {};
    // Follows links, unlike tipo: a link to a folder is true here. A failed query counts as false.
    return ::fstatat(fd_.get(), nativo(nome).constData(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

QStringList PastaAberta::lista() const
{
    // Listing uses a descriptor of its own, because closedir closes the one it was given and the
    // read position belongs to the open folder. Thus fd_ stays usable and each listing starts at
    // the beginning. A folder opened with O_PATH for lack of read permission fails at this point.
    const int fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw ArquivoVIZIDError(QStringLiteral("não foi possível ler a pasta %1 (%2)")
                                    .arg(path_, textoErroArquivo(errno)));
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        // fdopendir did not take the descriptor over, so it is closed by hand, after saving the
        // errno that close could change.
        const int erro = errno;
        ::close(fd);
        throw ArquivoVIZIDError(QStringLiteral("não foi possível ler a pasta %1 (%2)")
                                    .arg(path_, textoErroArquivo(erro)));
    }
    QStringList nomes;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* item = ::readdir(dir.get());
        if (!item) {
            if (errno != 0)
                throw ArquivoVIZIDError(QStringLiteral("não foi possível ler a pasta %1 (%2)")
                                            .arg(path_, textoErroArquivo(errno)));
            return nomes;
        }
        const QByteArray nome(item->d_name);
        if (nome != "." && nome != "..")
            nomes << QFile::decodeName(nome);
    }
}

struct stat PastaAberta::estado() const
{
    struct stat info = {};
    if (::fstat(fd_.get(), &info) != 0)
        throw ArquivoVIZIDError(QStringLiteral("não foi possível consultar a pasta %1 (%2)")
                                    .arg(path_, textoErroArquivo(errno)));
    return info;
}

bool PastaAberta::aindaEm(const QString& path) const
{
    struct stat aberta = {}, atual = {};
    // Device and inode together identify a folder. The result is false when the path is gone or
    // now leads to a different folder, and true when it reaches the same one through a link.
    return ::fstat(fd_.get(), &aberta) == 0 && ::stat(nativo(path).constData(), &atual) == 0 &&
           aberta.st_dev == atual.st_dev && aberta.st_ino == atual.st_ino;
}

QString PastaAberta::donoDe(const QString& nome) const
{
    struct stat info = {};
    if (::fstatat(fd_.get(), nativo(nome).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return QString();
    passwd entrada = {};
    passwd* achada = nullptr;
    char texto[1024];
    // A user without an account entry, or whose entry does not fit the buffer, is shown by number.
    if (::getpwuid_r(info.st_uid, &entrada, texto, sizeof texto, &achada) == 0 && achada)
        return QString::fromLocal8Bit(achada->pw_name);
    return QString::number(info.st_uid);
}

bool PastaAberta::criaPasta(const QString& nome) const
{
    if (::mkdirat(fd_.get(), nativo(nome).constData(), 0777) == 0)
        return true;
    // EEXIST also covers a file or link of that name, so false does not prove that a folder is
    // there.
    if (errno == EEXIST)
        return false;
    falha(QStringLiteral("criar a pasta"), nome, errno);
}

os::UniqueFd PastaAberta::criaArquivo(const QString& nome) const
{
    // O_EXCL makes the call fail when the name is taken, even by a dangling link, so an existing
    // file is never truncated. The process umask narrows the 0666 mode.
    const int fd = ::openat(fd_.get(), nativo(nome).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        falha(QStringLiteral("criar o arquivo"), nome, errno);
    return os::UniqueFd(fd);
}

os::UniqueFd PastaAberta::abreArquivo(const QString& nome) const
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe. The type is
    // then checked on the descriptor, so the file examined is the one that will be read.
    os::UniqueFd fd(::openat(fd_.get(), nativo(nome).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ELOOP)
            throw ArquivoVIZIDError(QStringLiteral("%1 não é um arquivo").arg(caminho(nome)));
        falha(QStringLiteral("ler"), nome, errno);
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0)
        falha(QStringLiteral("ler"), nome, errno);
    if (!S_ISREG(info.st_mode))
        throw ArquivoVIZIDError(QStringLiteral("%1 não é um arquivo").arg(caminho(nome)));
    return fd;
}

bool PastaAberta::renomeia(const QString& de, const PastaAberta& destino, const QString& para,
                           QString& erro) const
{
    // An existing file under the new name is replaced in one step. A move to another file system
    // fails, and its text goes to erro instead of being thrown.
    if (::renameat(fd_.get(), nativo(de).constData(), destino.fd(), nativo(para).constData()) == 0)
        return true;
    erro = textoErroArquivo(errno);
    return false;
}

void PastaAberta::removeArquivo(const QString& nome) const
{
    // A file already gone counts as removed.
    if (::unlinkat(fd_.get(), nativo(nome).constData(), 0) != 0 && errno != ENOENT)
        falha(QStringLiteral("remover"), nome, errno);
}

void PastaAberta::esvazia(int profundidade) const
{
    // The names are collected in full before the first removal, so deleting does not disturb the
    // reading of the folder.
    for (const QString& nome : lista()) {
        // tipo does not follow links, so a link to a folder is unlinked here and its target's
        // content stays.
        if (tipo(nome) != Tipo::Pasta) {
            removeArquivo(nome);
            continue;
        }
        // removePasta starts at 1, so folders on levels 1 to 8 can be emptied and a subfolder
        // found on level 8 stops the run. What was removed before that stays removed.
        if (profundidade >= kProfundidadeMaxima)
            throw ArquivoVIZIDError(
                QStringLiteral("%1 tem pastas umas dentro das outras demais").arg(caminho(nome)));
        abreDentro(nome).esvazia(profundidade + 1);
        if (::unlinkat(fd_.get(), nativo(nome).constData(), AT_REMOVEDIR) != 0)
            falha(QStringLiteral("remover"), nome, errno);
    }
}

void PastaAberta::removePasta(const QString& nome) const
{
    abreDentro(nome).esvazia(1);
    // Removes only an empty folder: an entry added after the emptying makes this fail instead of
    // being lost.
    if (::unlinkat(fd_.get(), nativo(nome).constData(), AT_REMOVEDIR) != 0)
        falha(QStringLiteral("remover"), nome, errno);
}

bool PastaAberta::sincroniza() const
{
    // Syncing the folder itself makes new and renamed entries durable; syncing a file covers its
    // content.
    return ::fsync(fd_.get()) == 0;
}

QByteArray leArquivo(int fd, const QString& nome, qsizetype maximo)
{
    QByteArray conteudo;
    char bloco[4096];
    // With maximo 5000 the reads ask for 4096 bytes, then for at most 904. A result of exactly
    // maximo bytes does not tell whether the file goes on.
    while (conteudo.size() < maximo) {
        const ssize_t lidos = ::read(
            fd, bloco,
            static_cast<size_t>(std::min<qsizetype>(sizeof bloco, maximo - conteudo.size())));
        // A read interrupted by a signal matches no branch and is simply repeated.
        if (lidos > 0)
            conteudo.append(bloco, lidos);
        else if (lidos == 0)
            return conteudo;
        else if (errno != EINTR)
            throw ArquivoVIZIDError(
                QStringLiteral("não foi possível ler %1 (%2)").arg(nome, textoErroArquivo(errno)));
    }
    return conteudo;
}

QString gravaEFecha(os::UniqueFd fd, const QByteArray& bytes)
{
    int erro = 0;
    // A write may accept only part of the bytes, so the loop goes on from feito. A write that
    // accepts none is treated as a full disk, which keeps the loop from spinning.
    for (qsizetype feito = 0; erro == 0 && feito < bytes.size();) {
        const ssize_t n =
            ::write(fd.get(), bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
        if (n > 0)
            feito += n;
        else if (n == 0 || errno != EINTR)
            erro = n == 0 ? ENOSPC : errno;
    }
    // Some write errors surface only when the data reaches the disk, so success is not reported
    // before the sync. The first error found is the one returned.
    if (erro == 0 && ::fsync(fd.get()) != 0)
        erro = errno;
    // Closed here, whatever close answers: trying again could close another descriptor.
    if (::close(fd.release()) != 0 && erro == 0)
        erro = errno;
    return erro == 0 ? QString() : textoErroArquivo(erro);
}
