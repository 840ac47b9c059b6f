/*
 * Works on a folder through an open descriptor, so that its items are found, made, moved and
 * removed in that very folder even if its path comes to lead elsewhere. Opening a folder by path
 * or inside another yields the object, and folders opened inside share its observer, which is told
 * of the steps and may answer an error in their place. Failures are raised as ErroPastaSaida,
 * while answers such as an absent item or a taken name are returned. New content is written,
 * synced and closed in that order; the folder itself is synced by a separate call to sincroniza.
 */
#include "pastasaida/PastaAberta.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pasta_saida {

namespace {

// What a run makes: changed by its user alone, whatever the umask.
constexpr mode_t kModoPasta = 0755;
constexpr mode_t kModoArquivo = 0644;

PastaAberta::Tipo tipoDoModo(mode_t modo)
{
    if (S_ISREG(modo))
        return PastaAberta::Tipo::Arquivo;
    if (S_ISDIR(modo))
        return PastaAberta::Tipo::Pasta;
    if (S_ISLNK(modo))
        return PastaAberta::Tipo::Link;
    return PastaAberta::Tipo::Outro;
}

PastaAberta::Item itemDe(const struct stat& info)
{
    // The fields are filled by position, so this order must follow the declaration of Item. Times
    // become whole nanoseconds: 2 s and 5 ns give 2000000005.
    return {tipoDoModo(info.st_mode),
            {info.st_dev, info.st_ino},
            info.st_uid,
            info.st_mode,
            static_cast<qint64>(info.st_size),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

QString nomeLegivel(const QByteArray& nome)
{
    return QFile::decodeName(nome);
}

using Causa = ErroPastaSaida::Causa;

// What a write that took no byte of what it was given did, in the words of the messages.
const char* const kNadaGravado = "o sistema não gravou nenhum dos bytes";

} // namespace

// Compares the whole record, change time included, unless emCurso says that a move may have been
// made since it was taken. A rename can alter the change time, so that field alone is then copied
// over before comparing; a difference in any other field still tells the items apart.
bool confereRegistro(const Registro& registro, const Registro& agora, bool emCurso)
{
    if (!emCurso)
        return agora == registro;
    Registro semMudanca = agora;
    semMudanca.mudado = registro.mudado;
    return semMudanca == registro;
}

QString descricaoDoItem(const PastaAberta::Item& item)
{
    switch (item.tipo) {
    case PastaAberta::Tipo::Nenhum:
        return QStringLiteral("nada");
    case PastaAberta::Tipo::Arquivo:
        return QStringLiteral("um arquivo");
    case PastaAberta::Tipo::Pasta:
        return QStringLiteral("uma pasta");
    case PastaAberta::Tipo::Link:
        return QStringLiteral("um link simbólico");
    case PastaAberta::Tipo::Outro:
        break;
    }
    return QStringLiteral("um item que não é arquivo nem pasta");
}

// Never returns: item, acesso and others end on it, through falha, without a value of their own.
// The error number and the path travel in the exception beside the text.
void falhaDoSistema(const QString& acao, const QString& path, int erro)
{
    throw ErroPastaSaida(
        QStringLiteral("não foi possível %1 %2 (%3)").arg(acao, path, textoErro(erro)),
        Causa::Sistema, erro, path);
}

// Zero means go on, and is also the answer when there is no observer or it holds no function.
// Anything else is read as an error number.
int respostaDoObservador(const ObservaPasta* observa, const PassoPasta& passo)
{
    return observa && *observa ? (*observa)(passo) : 0;
}

// Writes from the descriptor's current position until all the bytes are taken; empty content makes
// no call. The observer is told path, while the messages name nome.
void gravaTudo(int fd, const QByteArray& bytes, const QString& path, const QString& nome,
               const ObservaPasta* observa)
{
    for (qsizetype feito = 0; feito < bytes.size();) {
        const RespostaSistema r = chamaSistema(observa, {OperacaoPasta::Grava, path}, [&] {
            return ::write(fd, bytes.constData() + feito,
                           static_cast<size_t>(bytes.size() - feito));
        });
        if (r.erro != 0)
            falhaDoSistema(QStringLiteral("gravar"), nome, r.erro);
        // A write that takes nothing would be asked again for ever.
        if (r.valor == 0)
            throw ErroPastaSaida(QStringLiteral("não foi possível gravar %1 (%2)")
                                     .arg(nome, QString::fromUtf8(kNadaGravado)),
                                 Causa::Sistema, 0, nome, QString::fromUtf8(kNadaGravado));
        // A write may take only part: if 4 of 10 bytes were taken, the next call asks for 6 from
        // offset 4.
        feito += r.valor;
    }
}

// Takes the descriptor over: it is closed whether the sync succeeds or fails, so the caller must
// have let go of it. The sync comes first because a close alone does not put the content on the
// disk.
void sincronizaEFecha(int fd, const QString& path, const QString& nome, const ObservaPasta* observa)
{
    const RespostaSistema sincronizado = chamaSistema(
        observa, {OperacaoPasta::SincronizaArquivo, path}, [fd] { return ::fsync(fd); });
    // A file whose sync failed is closed all the same; what its close answers changes nothing of
    // the failure told.
    if (sincronizado.erro != 0) {
        ::close(fd);
        falhaDoSistema(QStringLiteral("gravar"), nome, sincronizado.erro);
    }
    // A close is never repeated.
    const RespostaSistema fechado = chamaSistema(
        observa, {OperacaoPasta::Fecha, path}, [fd] { return ::close(fd); }, true, false);
    // Some file systems, network ones among them, report a failed write only at the close, so its
    // error counts as a failure to write.
    if (fechado.erro != 0)
        falhaDoSistema(QStringLiteral("gravar"), nome, fechado.erro);
}

PastaAberta PastaAberta::abre(const QString& path, ObservaPasta observa)
{
    // With seExiste false abrePasta either gives a folder or throws, so the optional is never
    // empty here.
    return std::move(*abrePasta(path, std::move(observa), false));
}

std::optional<PastaAberta> PastaAberta::abreSeExiste(const QString& path, ObservaPasta observa)
{
    return abrePasta(path, std::move(observa), true);
}

std::optional<PastaAberta> PastaAberta::abrePasta(const QString& path, ObservaPasta observa,
                                                  bool seExiste)
{
    const QByteArray nativo = QFile::encodeName(path);
    std::shared_ptr<const ObservaPasta> observador =
        observa ? std::make_shared<const ObservaPasta>(std::move(observa)) : nullptr;
    // Links are followed here, unlike in abreDentro: the path given may itself be a link to a
    // folder.
    const auto abreComo = [&](int modo) {
        return abreNoSistema(observador.get(), {OperacaoPasta::AbrePasta, path},
                             [&] { return ::open(nativo.constData(), modo); });
    };
    RespostaSistema r = abreComo(O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    // A folder this user may search but not read (a shared folder of mode 0733) is still opened,
    // to be reached through: its listing then fails on its own.
    if (r.erro == EACCES)
        r = abreComo(O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (r.erro == 0)
        return PastaAberta(os::UniqueFd(static_cast<int>(r.valor)), path, std::move(observador));
    const int erro = r.erro;
    // ENOTDIR counts as absence too: either the path or a part on the way to it is no folder.
    // Without seExiste the same error gets a message of its own below.
    if ((erro == ENOENT || erro == ENOTDIR) && seExiste)
        return std::nullopt;
    if (erro == ENOTDIR)
        throw ErroPastaSaida(
            QStringLiteral("não foi possível abrir a pasta %1 (não é uma pasta)").arg(path),
            Causa::Inesperado, erro, path);
    falhaDoSistema(QStringLiteral("abrir a pasta"), path, erro);
}
// Serves messages and the observer. The system calls here take the descriptor and the raw bytes of
// the name, so a name that does not decode well is still reached.
QString PastaAberta::caminho(const QByteArray& nome) const
{
    return path_ + QLatin1Char('/') + nomeLegivel(nome);
}

PastaAberta PastaAberta::abreDentro(const QByteArray& nome) const
{
    // O_NOFOLLOW keeps a link inside the folder from leading out of it. Together with O_DIRECTORY
    // it is refused as ELOOP or ENOTDIR, both told below as not being a folder.
    const RespostaSistema r =
        abreNoSistema(observa_.get(), {OperacaoPasta::AbrePasta, caminho(nome)}, [&] {
            return ::openat(fd_.get(), nome.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        });
    if (r.erro == 0)
        return PastaAberta(os::UniqueFd(static_cast<int>(r.valor)), caminho(nome), observa_);
    const int erro = r.erro;
    if (erro == ELOOP || erro == ENOTDIR)
        throw ErroPastaSaida(QStringLiteral("%1 não é uma pasta").arg(caminho(nome)),
                             Causa::Inesperado, erro, caminho(nome));
    falha(QStringLiteral("abrir a pasta"), nome, erro);
}

// An empty name stands for the folder itself, so the message then shows its own path.
void PastaAberta::falha(const QString& acao, const QByteArray& nome, int erro) const
{
    falhaDoSistema(acao, nome.isEmpty() ? path_ : caminho(nome), erro);
}

// Announces a step for which no system call is made here; an error the observer answers is raised
// as a failure to write the item.
void PastaAberta::observa(OperacaoPasta operacao, const QString& item) const
{
    if (const int erro = respostaDoObservador(observa_.get(), {operacao, item}); erro != 0)
        falhaDoSistema(QStringLiteral("gravar"), item, erro);
}

PastaAberta::Item PastaAberta::item(const QByteArray& nome) const
{
    struct stat info = {};
    const RespostaSistema r =
        chamaSistema(observa_.get(), {OperacaoPasta::Consulta, caminho(nome)}, [&] {
            // A link is described as itself, never as what it points to, so its identity is that
            // of the item a rename or removal would act on.
            return ::fstatat(fd_.get(), nome.constData(), &info, AT_SYMLINK_NOFOLLOW);
        });
    if (r.erro == 0)
        return itemDe(info);
    // Absence is an answer, not a failure: the empty Item has the type Nenhum, which renomeia and
    // removeArquivo test for.
    if (r.erro == ENOENT)
        return {};
    falha(QStringLiteral("consultar"), nome, r.erro);
}

bool PastaAberta::levaAPasta(const QByteArray& nome) const
{
    struct stat info = {};
    // With no flags the links are followed, the opposite of item: a link to a folder answers true
    // here, though its type there is Link.
    const RespostaSistema r =
        chamaSistema(observa_.get(), {OperacaoPasta::Consulta, caminho(nome)},
                     [&] { return ::fstatat(fd_.get(), nome.constData(), &info, 0); });
    if (r.erro == 0)
        return S_ISDIR(info.st_mode);
    // A link to nothing, or to a link that loops, leads to no folder.
    if (r.erro == ENOENT || r.erro == ELOOP || r.erro == ENOTDIR)
        return false;
    falha(QStringLiteral("consultar"), nome, r.erro);
}

QList<QByteArray> PastaAberta::lista() const
{
    // Opens the folder anew instead of using fd_: the listing gets a reading position of its own,
    // starting at the first entry, and closing it leaves fd_ open.
    const RespostaSistema aberta =
        abreNoSistema(observa_.get(), {OperacaoPasta::AbrePasta, path_},
                      [&] { return ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (aberta.erro != 0)
        falha(QStringLiteral("ler a pasta"), QByteArray(), aberta.erro);
    const int fd = static_cast<int>(aberta.valor);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        // The error is kept before the close, which may overwrite errno. A failed fdopendir leaves
        // the descriptor with its caller, so it is closed here; after a success closedir closes
        // it.
        const int erro = errno;
        ::close(fd);
        falha(QStringLiteral("ler a pasta"), QByteArray(), erro);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> fecha(dir, ::closedir);
    QList<QByteArray> nomes;
    for (;;) {
        // Cleared on each turn, so that if the step is answered without readdir being called, the
        // entry of the turn before is not read again.
        const dirent* entrada = nullptr;
        const RespostaSistema lido =
            chamaSistema(observa_.get(), {OperacaoPasta::Lista, path_}, [&] {
                // readdir gives null both at the end and on an error, and leaves errno alone at
                // the end. Only with errno cleared first does a nonzero value mean a failure.
                errno = 0;
                entrada = ::readdir(dir);
                return !entrada && errno != 0 ? -1 : 0;
            });
        // A listing cut short by a read error is no shorter folder.
        if (lido.erro != 0 && lido.erro != kFimDaLista)
            falha(QStringLiteral("ler a pasta"), QByteArray(), lido.erro);
        if (!entrada) {
            // In byte order, whatever order the file system keeps: what is told of a folder,
            // and which item is named first, is the same on every disk.
            std::sort(nomes.begin(), nomes.end());
            return nomes;
        }
        // The name is copied at once, as the next readdir may overwrite the entry.
        const QByteArray nome(entrada->d_name);
        if (nome != "." && nome != "..")
            nomes << nome;
    }
}

PastaAberta::Item PastaAberta::estado() const
{
    // Asks the descriptor, so the answer is about the folder opened, wherever it has since been
    // moved.
    struct stat info = {};
    const RespostaSistema r = chamaSistema(observa_.get(), {OperacaoPasta::Consulta, path_},
                                           [&] { return ::fstat(fd_.get(), &info); });
    if (r.erro != 0)
        falha(QStringLiteral("consultar a pasta"), QByteArray(), r.erro);
    return itemDe(info);
}

// Resolves the path afresh and compares device and inode with the open folder. If the folder was
// renamed and another made at its path, something is there but the inodes differ, and the answer
// is false.
bool PastaAberta::aindaEm(const QString& path) const
{
    struct stat atual = {};
    const QByteArray nativo = QFile::encodeName(path);
    const RespostaSistema r = chamaSistema(observa_.get(), {OperacaoPasta::Consulta, path},
                                           [&] { return ::stat(nativo.constData(), &atual); });
    if (r.erro != 0) {
        // Nothing at the path any more: the folder was removed or moved away.
        if (r.erro == ENOENT || r.erro == ENOTDIR)
            return false;
        falhaDoSistema(QStringLiteral("consultar"), path, r.erro);
    }
    return estado().identidade == Identidade{atual.st_dev, atual.st_ino};
}

void PastaAberta::confereNoDisco(const Item& dentro, const QString& path) const
{
    // A rename cannot cross file systems, so an item on another device could not be moved into or
    // out of this folder.
    if (dentro.identidade.dispositivo != estado().identidade.dispositivo)
        throw ErroPastaSaida(QStringLiteral("%1 está em outro disco").arg(path), Causa::OutroDisco,
                             0, path);
}

bool PastaAberta::podeRemover(const Item& pasta, const Item& item)
{
    // In a folder with the sticky bit, only root, the item's owner or the folder's owner may
    // remove or rename an item. In a folder of mode 1777 owned by user 0, user 1001 gets false for
    // an item of user 1000. Without the bit this answers true; write permission on the folder is
    // gravavel's question.
    const uid_t eu = ::geteuid();
    return !(pasta.modo & S_ISVTX) || eu == 0 || item.dono == eu || pasta.dono == eu;
}

bool PastaAberta::podeMudar(const QByteArray& nome, const Item& item) const
{
    // Moving a folder to another parent rewrites its ".." entry, which takes write permission on
    // the moved folder itself. Files and links need no such permission.
    return podeRemover(item) &&
           (item.tipo != Tipo::Pasta || acesso(nome, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW));
}

bool PastaAberta::gravavel() const
{
    // Making or renaming entries takes both write and search permission. AT_EACCESS asks for the
    // effective user, by whom the later calls are judged, not the real one.
    return acesso(".", W_OK | X_OK, AT_EACCESS);
}

bool PastaAberta::acesso(const QByteArray& nome, int modo, int opcoes) const
{
    const RespostaSistema r =
        chamaSistema(observa_.get(), {OperacaoPasta::Acesso, nome == "." ? path_ : caminho(nome)},
                     [&] { return ::faccessat(fd_.get(), nome.constData(), modo, opcoes); });
    if (r.erro == 0)
        return true;
    // A refusal is the answer; any other failure is no answer.
    if (recusado(r.erro))
        return false;
    falha(QStringLiteral("consultar"), nome == "." ? QByteArray() : nome, r.erro);
}

// Answers false only when the name was already taken, so that a caller can try another name; other
// failures are raised.
bool PastaAberta::criaPasta(const QByteArray& nome) const
{
    // Asked once made: a test may swap what the name holds before the folder is opened.
    const RespostaSistema r = chamaSistema(
        observa_.get(), {OperacaoPasta::CriaPasta, caminho(nome)},
        [&] { return ::mkdirat(fd_.get(), nome.constData(), kModoPasta); }, true);
    if (r.erro == 0)
        return true;
    // After an interruption the name may be taken by the interrupted try itself.
    if (r.erro == EEXIST && !r.repetida)
        return false;
    // Once the call was repeated, what the first try did is unknown, so the failure is told as an
    // interruption whatever the last error was.
    falha(QStringLiteral("criar a pasta"), nome, r.repetida ? EINTR : r.erro);
}

// O_EXCL makes sure the file is new: a taken name fails with EEXIST, even if it is a link to
// nothing. Unlike in criaPasta, a taken name is raised and not returned.
os::UniqueFd PastaAberta::criaArquivo(const QByteArray& nome) const
{
    const RespostaSistema r =
        abreNoSistema(observa_.get(), {OperacaoPasta::CriaArquivo, caminho(nome)}, [&] {
            return ::openat(fd_.get(), nome.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            kModoArquivo);
        });
    if (r.erro != 0)
        falha(QStringLiteral("criar o arquivo"), nome,
              r.erro == EEXIST && r.repetida ? EINTR : r.erro);
    return os::UniqueFd(static_cast<int>(r.valor));
}

os::UniqueFd PastaAberta::abreArquivo(const QByteArray& nome, Item* aberto) const
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name holds a named pipe; the
    // type check below then refuses it.
    const RespostaSistema r =
        abreNoSistema(observa_.get(), {OperacaoPasta::AbreArquivo, caminho(nome)}, [&] {
            return ::openat(fd_.get(), nome.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        });
    if (r.erro != 0) {
        if (r.erro == ELOOP)
            throw ErroPastaSaida(
                QStringLiteral("%1 é um link simbólico, não um arquivo").arg(caminho(nome)),
                Causa::Inesperado, ELOOP, caminho(nome));
        falha(QStringLiteral("ler"), nome, r.erro);
    }
    // Owned before the checks, so that each throw below closes it. The type is asked of the
    // descriptor and not of the name: what is checked is what will be read, even if the name
    // changes hands meanwhile. The item goes to aberto only on success.
    os::UniqueFd fd(static_cast<int>(r.valor));
    struct stat info = {};
    const RespostaSistema consultado =
        chamaSistema(observa_.get(), {OperacaoPasta::Consulta, caminho(nome)},
                     [&] { return ::fstat(fd.get(), &info); });
    if (consultado.erro != 0)
        falha(QStringLiteral("ler"), nome, consultado.erro);
    if (!S_ISREG(info.st_mode))
        throw ErroPastaSaida(QStringLiteral("%1 não é um arquivo").arg(caminho(nome)),
                             Causa::Inesperado, 0, caminho(nome));
    if (aberto)
        *aberto = itemDe(info);
    return fd;
}

// Fails if the name is taken. When a write or sync fails, the file made stays under its name, and
// removing it is left to the caller. The new name itself reaches the disk for certain only with
// sincroniza.
void PastaAberta::gravaArquivo(const QByteArray& nome, const QByteArray& bytes) const
{
    os::UniqueFd fd = criaArquivo(nome);
    const QString path = caminho(nome);
    gravaTudo(fd.get(), bytes, path, path, observa_.get());
    // release hands the descriptor to the function that closes it; kept here, it would be closed a
    // second time on return. Until this point a throw closes it through fd.
    sincronizaEFecha(fd.release(), path, path, observa_.get());
}

void PastaAberta::renomeia(const QByteArray& de, const PastaAberta& destino, const QByteArray& para,
                           bool semSubstituir, const Identidade* visto) const
{
    const auto falhou = [&](int erro) {
        throw ErroPastaSaida(QStringLiteral("não foi possível mover %1 para %2 (%3)")
                                 .arg(caminho(de), destino.caminho(para), textoErro(erro)),
                             Causa::Sistema, erro, caminho(de));
    };
    // A file system without a rename that never replaces refuses the flag so.
    const auto semONaoSubstituir = [](int erro) {
        return erro == EINVAL || erro == ENOSYS || erro == ENOTSUP;
    };
    // An interrupted rename may have been made (a network share): the item is looked for where
    // it went.
    const auto feito = [&] {
        // Without an identity to look for, the move counts as made when the old name is empty and
        // the new one is held.
        if (!visto)
            return item(de).tipo == Tipo::Nenhum && destino.item(para).tipo != Tipo::Nenhum;
        // An absent item has an empty identity, so an empty visto would match a destination that
        // holds nothing; the last test rules that out.
        return item(de).identidade != *visto && destino.item(para).identidade == *visto &&
               *visto != Identidade{};
    };
    const auto renomeiaUmaVez = [&](bool flag) {
        RespostaSistema r = chamaSistema(
            observa_.get(), {OperacaoPasta::Renomeia, destino.caminho(para), flag}, [&] {
                return flag ? ::renameat2(fd_.get(), de.constData(), destino.fd(), para.constData(),
                                          RENAME_NOREPLACE)
                            : ::renameat(fd_.get(), de.constData(), destino.fd(), para.constData());
            });
        // A repeated try typically finds the source gone and answers ENOENT although the first try
        // moved it. Only then is the outcome looked up; an error from a single try stands.
        if (r.erro != 0 && r.repetida && feito())
            r.erro = 0;
        return r.erro;
    };
    // EINVAL is only a starting value that leads a replacing move past the checks below to the
    // plain rename. A move that must not replace tries the flag first and, if that is refused with
    // ENOSYS, say, looks at the destination before the plain rename.
    int erro = semSubstituir ? renomeiaUmaVez(true) : EINVAL;
    if (erro == 0)
        return;
    // Errors that do not speak of the flag, such as EEXIST for a taken name, end the move here.
    // EINVAL can also have another cause, and the plain rename then meets it again and raises it.
    if (semSubstituir && !semONaoSubstituir(erro))
        falhou(erro);
    if (semSubstituir && destino.tipo(para) != Tipo::Nenhum)
        falhou(EEXIST);
    erro = renomeiaUmaVez(false);
    if (erro != 0)
        falhou(erro);
}

void PastaAberta::removeArquivo(const QByteArray& nome, const Registro& registro) const
{
    // The record is compared just before the removal, so that an item which took the name
    // meanwhile is not deleted in its place. An absent item and a folder are raised as Trocado as
    // well. A link is removed itself, not its target.
    const Item atual = item(nome);
    if (atual.tipo == Tipo::Nenhum || atual.tipo == Tipo::Pasta ||
        !confereRegistro(registro, atual.registro()))
        throw ErroPastaSaida(
            QStringLiteral("%1 não é mais o arquivo que deveria ser removido").arg(caminho(nome)),
            Causa::Trocado, 0, caminho(nome));
    const RespostaSistema r =
        chamaSistema(observa_.get(), {OperacaoPasta::RemoveArquivo, caminho(nome)},
                     [&] { return ::unlinkat(fd_.get(), nome.constData(), 0); });
    // Gone after an interruption: the interrupted try removed it.
    if (r.erro != 0 && !(r.erro == ENOENT && r.repetida))
        falha(QStringLiteral("remover"), nome, r.erro);
}

// The system refuses a folder that still holds something, and that refusal is raised: content is
// never removed along with it.
void PastaAberta::removePastaVazia(const QByteArray& nome) const
{
    const RespostaSistema r =
        chamaSistema(observa_.get(), {OperacaoPasta::RemovePasta, caminho(nome)},
                     [&] { return ::unlinkat(fd_.get(), nome.constData(), AT_REMOVEDIR); });
    if (r.erro != 0 && !(r.erro == ENOENT && r.repetida))
        falha(QStringLiteral("remover"), nome, r.erro);
}

void PastaAberta::sincroniza() const
{
    const RespostaSistema r = chamaSistema(observa_.get(), {OperacaoPasta::SincronizaPasta, path_},
                                           [&] { return ::fsync(fd_.get()); });
    // Names made, moved or removed in the folder are sure to outlast a power cut only once the
    // folder is synced. EINVAL comes from file systems that cannot sync a folder, and is let pass.
    if (r.erro != 0 && r.erro != EINVAL)
        falha(QStringLiteral("gravar no disco a pasta"), QByteArray(), r.erro);
}

bool PastaAberta::trava(bool exclusiva) const
{
    const RespostaSistema r = chamaSistema(observa_.get(), {OperacaoPasta::TravaPasta, path_}, [&] {
        // The lock belongs to this opening of the folder and lasts until its descriptor is closed,
        // so a second opening competes with it even within one process. LOCK_NB answers at once
        // instead of waiting, and false means that another holds it.
        return ::flock(fd_.get(), (exclusiva ? LOCK_EX : LOCK_SH) | LOCK_NB);
    });
    if (r.erro == EWOULDBLOCK)
        return false;
    if (r.erro != 0)
        falha(QStringLiteral("reservar a pasta"), QByteArray(), r.erro);
    return true;
}

// Describes what the descriptor holds at the moment of the call, whatever its name has come to
// hold; path only serves the observer and the message.
PastaAberta::Item itemDoDescritor(int fd, const QString& path, const ObservaPasta* observa)
{
    struct stat info = {};
    const RespostaSistema r =
        chamaSistema(observa, {OperacaoPasta::Consulta, path}, [&] { return ::fstat(fd, &info); });
    if (r.erro != 0)
        falhaDoSistema(QStringLiteral("consultar"), path, r.erro);
    return itemDe(info);
}

QString nomeDoUsuario(uid_t uid)
{
    // The name found points into texto, so it is copied to a QString before returning. An unknown
    // user, a failed lookup or an entry too long for the buffer gives the number instead, such as
    // "1000".
    passwd entrada = {};
    passwd* achada = nullptr;
    char texto[1024];
    if (::getpwuid_r(uid, &entrada, texto, sizeof texto, &achada) == 0 && achada)
        return QString::fromLocal8Bit(achada->pw_name);
    return QString::number(uid);
}

// Reads from the descriptor's current position up to the end or to maximo bytes. A result of
// exactly maximo bytes does not tell whether the file goes on, and a maximo of 0 gives empty
// content without reading.
QByteArray leArquivo(int fd, const QString& path, const QString& nome, qsizetype maximo,
                     const ObservaPasta* observa)
{
    // A declaration file is read in a call or two.
    constexpr qsizetype kBloco = qsizetype(1) << 16;
    QByteArray conteudo;
    while (conteudo.size() < maximo) {
        const qsizetype lido = conteudo.size();
        // The last block is cut to what is left: with a maximo of 100000, a full first read of
        // 65536 bytes leaves 34464 to ask for.
        const qsizetype pedido = std::min(kBloco, maximo - lido);
        conteudo.resize(lido + pedido);
        const RespostaSistema r = chamaSistema(observa, {OperacaoPasta::Le, path}, [&] {
            return ::read(fd, conteudo.data() + lido, static_cast<size_t>(pedido));
        });
        if (r.erro != 0)
            falhaDoSistema(QStringLiteral("ler"), nome, r.erro);
        // The buffer was grown by the whole request, so it is cut back to the bytes that came; at
        // the end of the file this drops the entire unfilled block.
        conteudo.resize(lido + r.valor);
        if (r.valor == 0)
            return conteudo;
    }
    return conteudo;
}

} // namespace pasta_saida
