#include "pastasaida/TravaPastaSaida.h"

#include "pastasaida/NomesPastaSaida.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pasta_saida {

namespace {

using nomes::kArquivoTrava;
using Causa = ErroPastaSaida::Causa;

// How many times the lock file is made, opened or locked again when its name came to hold
// another file in between (a run that ended removed it, another made it anew).
constexpr int kTentativasDaTrava = 10;

// Who may take the file away is told to this reader alone: in a shared folder with the sticky
// bit only its owner (or the folder's) may.
[[noreturn]] void naoPodeSerUsado(const PastaAberta& saida, const QString& caminho,
                                  const QString& causa)
{
    QString texto =
        QStringLiteral("o arquivo de trava %1 não pode ser usado (%2)").arg(caminho, causa);
    try {
        const PastaAberta::Item item = saida.item(kArquivoTrava);
        const QString dono = nomeDoUsuario(item.dono);
        if (saida.podeRemover(item))
            texto += QStringLiteral("; é do usuário %1, e ele pode ser removido quando nenhuma "
                                    "geração estiver em andamento nesta pasta")
                         .arg(dono);
        else
            texto += QStringLiteral("; é do usuário %1, e só ele (ou o dono desta pasta) pode "
                                    "removê-lo, quando nenhuma geração estiver em andamento "
                                    "nesta pasta: peça-lhe que o remova, ou escolha outra "
                                    "pasta de saída")
                         .arg(dono);
    } catch (const ErroPastaSaida&) {
        texto += QStringLiteral("; ele pode ser removido por quem pode mudar esta pasta, "
                                "quando nenhuma geração estiver em andamento nela");
    }
    throw ErroPastaSaida(texto, Causa::Inesperado, 0, caminho);
}

[[noreturn]] void falhaDaTrava(const QString& caminho, int erro)
{
    falhaDoSistema(QStringLiteral("usar o arquivo de trava"), caminho, erro);
}

// The errors of the lock file itself, that no run can get past: removing it is left to the
// users, who know whether a run still holds it. Any other error (no descriptors or memory left,
// a disk error) is the system's of the moment.
bool inutilizavel(int erro)
{
    return erro == ELOOP || erro == EACCES || erro == EPERM || erro == EISDIR || erro == ENXIO;
}

// The folder's lock file, open, and whether this call made it.
struct AberturaTrava
{
    os::UniqueFd fd;
    bool criado = false;
};

// Opens the folder's lock file, made by this call when there is none. A file this user may not
// write (made by another user of a shared folder) is opened for reading: the lock needs no more.
// None when the name kept changing between taken and free. A failure is an ErroPastaSaida; one
// of the existing file's own, that no run gets past, tells the file cannot be used.
std::optional<AberturaTrava> abreTrava(const PastaAberta& saida, int pasta, const QString& caminho,
                                       const ObservaPasta* observa)
{
    const auto abreExistente = [&](int modo) {
        return abreNoSistema(observa, {OperacaoPasta::AbreArquivo, caminho}, [&] {
            return ::openat(pasta, kArquivoTrava.constData(),
                            modo | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        });
    };
    for (int tentativa = 0; tentativa < kTentativasDaTrava; ++tentativa) {
        const RespostaSistema criado =
            abreNoSistema(observa, {OperacaoPasta::CriaArquivo, caminho}, [&] {
                return ::openat(pasta, kArquivoTrava.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                0666);
            });
        if (criado.erro == 0)
            return AberturaTrava{os::UniqueFd(static_cast<int>(criado.valor)), true};
        if (criado.erro != EEXIST)
            falhaDaTrava(caminho, criado.erro);
        RespostaSistema existente = abreExistente(O_RDWR);
        if (existente.erro == EACCES)
            existente = abreExistente(O_RDONLY);
        if (existente.erro == 0)
            return AberturaTrava{os::UniqueFd(static_cast<int>(existente.valor)), false};
        if (inutilizavel(existente.erro))
            naoPodeSerUsado(saida, caminho,
                            existente.erro == ELOOP ? QStringLiteral("é um link simbólico")
                                                    : textoErro(existente.erro));
        if (existente.erro != ENOENT)
            falhaDaTrava(caminho, existente.erro);
        // Removed in between by the run that held it: made again.
    }
    return std::nullopt;
}

// What the lock file's name holds: none when nothing has it; a look that fails is an
// ErroPastaSaida with its cause.
std::optional<Identidade> identidadeDoNome(int pasta, const QString& caminho,
                                           const ObservaPasta* observa)
{
    struct stat atual = {};
    const RespostaSistema r = chamaSistema(observa, {OperacaoPasta::Consulta, caminho}, [&] {
        return ::fstatat(pasta, kArquivoTrava.constData(), &atual, AT_SYMLINK_NOFOLLOW);
    });
    if (r.erro == 0)
        return Identidade{atual.st_dev, atual.st_ino};
    if (r.erro != ENOENT)
        falhaDoSistema(QStringLiteral("consultar"), caminho, r.erro);
    return std::nullopt;
}

// The folder of a process in /proc, opened through the seam.
PastaAberta pastaDoProcesso(const QString& pid, const ObservaPasta* observa)
{
    return PastaAberta::abre(QStringLiteral("/proc/%1").arg(pid),
                             observa ? *observa : ObservaPasta{});
}

// A file of a process's folder (they are small), read whole through the seam; a failure is an
// ErroPastaSaida.
QString lido(const PastaAberta& processo, const QByteArray& nome)
{
    const QString caminho = processo.caminho(nome);
    const os::UniqueFd fd = processo.abreArquivo(nome);
    return QString::fromLocal8Bit(
        leArquivo(fd.get(), caminho, caminho, 1 << 20, processo.observador().get()));
}

// The effective user of a process, from its status ("Uid:\t<real>\t<effective>..."); none when
// the status cannot be read or tells none.
std::optional<uid_t> usuarioDoProcesso(const PastaAberta& processo)
{
    QString status;
    try {
        status = lido(processo, "status");
    } catch (const ErroPastaSaida&) {
        return std::nullopt;
    }
    for (const QStringView linha : QStringView(status).split(QLatin1Char('\n'))) {
        if (!linha.startsWith(QLatin1String("Uid:")))
            continue;
        const auto campos = linha.mid(4).trimmed().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        bool ok = false;
        const uint uid = campos.size() > 1 ? campos[1].toUInt(&ok) : 0;
        return ok ? std::optional<uid_t>(uid) : std::nullopt;
    }
    return std::nullopt;
}

// "processo 123 (vizid), do usuário maria", and that user; a process whose user cannot be read is
// a holder not known (it may be anyone's). Its program, where it cannot be read, is left out: it
// only names the process better.
Reservante processo(const QString& pid, const ObservaPasta* observa)
{
    QString quem = QStringLiteral("processo %1").arg(pid);
    std::optional<uid_t> usuario;
    try {
        const PastaAberta pasta = pastaDoProcesso(pid, observa);
        try {
            if (const QString programa = lido(pasta, "comm").trimmed(); !programa.isEmpty())
                quem += QStringLiteral(" (%1)").arg(programa);
        } catch (const ErroPastaSaida&) {
        }
        usuario = usuarioDoProcesso(pasta);
    } catch (const ErroPastaSaida&) {
    }
    if (usuario)
        quem += QStringLiteral(", do usuário %1").arg(nomeDoUsuario(*usuario));
    return Reservante{quem, usuario, false, !usuario};
}

// "processo que não pôde ser identificado (<why>)": a lock seen held whose holder could not be
// found, never taken for a run of this user's.
Reservante naoIdentificado(const QString& porque, const QString& depois = {}, bool herdada = false)
{
    return Reservante{QStringLiteral("processo que não pôde ser identificado (%1)").arg(porque) +
                          depois,
                      std::nullopt, herdada, !herdada};
}

// Whether a descriptor of the process holds the lock on the file (its open file is the one
// locked: the system lists the lock with it). A descriptor closed meanwhile holds nothing; any
// other failure to look is an ErroPastaSaida (EACCES: the system does not show this user the
// process's descriptors; ENOENT: it shows no such process).
bool seguraATrava(const PastaAberta& processo, const Identidade& arquivo,
                  const QString& arquivoNaLista)
{
    const PastaAberta descritores = processo.abreDentro("fd");
    for (const QByteArray& fd : descritores.lista()) {
        struct stat info = {};
        const QString caminho = descritores.caminho(fd);
        const RespostaSistema r =
            chamaSistema(processo.observador().get(), {OperacaoPasta::Consulta, caminho},
                         [&] { return ::fstatat(descritores.fd(), fd.constData(), &info, 0); });
        if (r.erro == ENOENT)
            continue;
        if (r.erro != 0)
            falhaDoSistema(QStringLiteral("consultar"), caminho, r.erro);
        if (Identidade{info.st_dev, info.st_ino} != arquivo)
            continue;
        QString estado;
        try {
            estado = lido(processo, "fdinfo/" + fd);
        } catch (const ErroPastaSaida& e) {
            if (e.erro() == ENOENT)
                continue;
            throw;
        }
        for (const QStringView linha : QStringView(estado).split(QLatin1Char('\n')))
            if (linha.startsWith(QLatin1String("lock:")) &&
                linha.contains(arquivoNaLista, Qt::CaseInsensitive))
                return true;
    }
    return false;
}

// Whether no process has the number any more: the system answers it to a signal 0, for a
// process that /proc hides from this user (mounted with hidepid) too. Asked of the seam as a
// look at /proc/<pid>; a failure is an ErroPastaSaida.
bool terminou(const QString& pid, const ObservaPasta* observa)
{
    const QString caminho = QStringLiteral("/proc/%1").arg(pid);
    bool numero = false;
    const qlonglong valor = pid.toLongLong(&numero);
    if (!numero || valor <= 0)
        throw ErroPastaSaida(
            QStringLiteral("a lista /proc/locks não dá o número do processo, e sim %1").arg(pid),
            Causa::Sistema, 0, caminho, QStringLiteral("a lista das travas não diz o processo"));
    const RespostaSistema r = chamaSistema(observa, {OperacaoPasta::Consulta, caminho},
                                           [&] { return ::kill(static_cast<pid_t>(valor), 0); });
    if (r.erro == ESRCH)
        return true;
    if (r.erro == 0 || r.erro == EPERM)
        return false;
    falhaDoSistema(QStringLiteral("consultar"), caminho, r.erro);
}

// The numbers of the system's processes, in their order. A listing that failed, or that does
// not hold this process (always there), is an ErroPastaSaida: never "no such process".
QList<qlonglong> processosDoSistema(const ObservaPasta* observa)
{
    const QString proc = QStringLiteral("/proc");
    QList<qlonglong> processos;
    for (const QByteArray& nome :
         PastaAberta::abre(proc, observa ? *observa : ObservaPasta{}).lista()) {
        bool numero = false;
        const qlonglong pid = nome.toLongLong(&numero);
        if (numero)
            processos << pid;
    }
    if (!processos.contains(static_cast<qlonglong>(::getpid())))
        throw ErroPastaSaida(QStringLiteral("a lista da pasta %1 veio sem este processo").arg(proc),
                             ErroPastaSaida::Causa::Sistema, 0, proc,
                             QStringLiteral("a lista dos processos veio incompleta"));
    std::sort(processos.begin(), processos.end());
    return processos;
}

// Whether the failure is that of a process this user may not look into, or of one that ended
// while it was looked at: it tells nothing of who holds the lock.
bool fechadoOuTerminado(const ErroPastaSaida& e)
{
    return e.erro() == EACCES || e.erro() == EPERM || e.erro() == ENOENT;
}

// Who holds the lock the system lists for the file (arquivoNaLista) as taken by pid.
Reservante reservante(const QString& pid, const Identidade& arquivo, const QString& arquivoNaLista,
                      const ObservaPasta* observa)
{
    try {
        if (seguraATrava(pastaDoProcesso(pid, observa), arquivo, arquivoNaLista))
            return processo(pid, observa);
    } catch (const ErroPastaSaida& e) {
        if (!fechadoOuTerminado(e))
            return naoIdentificado(e.message());
        // A process this user may not look into, or one that /proc does not show (it ended, or
        // /proc hides it from this user), and yet lives: taken for the holder, as the system
        // lists it.
        try {
            if (e.erro() != ENOENT || !terminou(pid, observa))
                return processo(pid, observa);
        } catch (const ErroPastaSaida& consulta) {
            return naoIdentificado(consulta.message());
        }
    }
    // The process that took the lock ended (its number may be another's by now), and a process
    // that inherited its descriptor holds it: no run holds its hidden folder so.
    const QString herdou =
        QStringLiteral(", que herdou a reserva do processo %1, já terminado").arg(pid);
    try {
        for (const qlonglong numero : processosDoSistema(observa)) {
            const QString outro = QString::number(numero);
            if (outro == pid)
                continue;
            try {
                if (seguraATrava(pastaDoProcesso(outro, observa), arquivo, arquivoNaLista)) {
                    Reservante r = processo(outro, observa);
                    r.texto += herdou;
                    r.herdada = true;
                    return r;
                }
            } catch (const ErroPastaSaida& e) {
                if (!fechadoOuTerminado(e))
                    throw;
            }
        }
    } catch (const ErroPastaSaida& e) {
        return naoIdentificado(e.message(), herdou, true);
    }
    return Reservante{QStringLiteral("processo que o sistema não mostra a este usuário") + herdou,
                      std::nullopt, true};
}

// The system's list of locks, read through the seam. A list that could not be read whole is an
// ErroPastaSaida: never "nobody holds it".
QString listaDeTravas(const ObservaPasta* observa)
{
    constexpr qsizetype kMaximo = 64 * 1024 * 1024;
    const PastaAberta proc =
        PastaAberta::abre(QStringLiteral("/proc"), observa ? *observa : ObservaPasta{});
    const QString caminho = proc.caminho("locks");
    const os::UniqueFd fd = proc.abreArquivo("locks");
    const QByteArray lista = leArquivo(fd.get(), caminho, caminho, kMaximo + 1, observa);
    if (lista.size() > kMaximo)
        throw ErroPastaSaida(
            QStringLiteral("a lista %1 passa de %2 bytes").arg(caminho).arg(kMaximo),
            ErroPastaSaida::Causa::Sistema, 0, caminho,
            QStringLiteral("a lista das travas do sistema não pôde ser lida inteira"));
    return QString::fromLocal8Bit(lista);
}

} // namespace

Reservante quemReserva(const Identidade& arquivo, const ObservaPasta* observa)
{
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the pid of the process that took the
    // lock, then the file as major:minor (hex):inode. A process waiting for the lock ("->")
    // holds nothing.
    const QString arquivoNaLista = QStringLiteral("%1:%2:%3")
                                       .arg(major(arquivo.dispositivo), 2, 16, QLatin1Char('0'))
                                       .arg(minor(arquivo.dispositivo), 2, 16, QLatin1Char('0'))
                                       .arg(static_cast<qulonglong>(arquivo.inode));
    // The system writes the list while locks come and go: a read that missed the holder is
    // made once more.
    for (int leitura = 0; leitura < 2; ++leitura) {
        QString travas;
        try {
            travas = listaDeTravas(observa);
        } catch (const ErroPastaSaida& e) {
            return naoIdentificado(e.message());
        }
        for (const QStringView linha : QStringView(travas).split(QLatin1Char('\n'))) {
            const auto campos = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (campos.size() >= 6 && campos[1] != QLatin1String("->") &&
                campos[5].compare(arquivoNaLista, Qt::CaseInsensitive) == 0)
                return reservante(campos[4].toString(), arquivo, arquivoNaLista, observa);
        }
    }
    // Held, and yet not listed: the system lists this user no lock of the holder's (a private
    // /proc, or a holder outside this process's pid namespace).
    return naoIdentificado(QStringLiteral("a reserva não aparece na lista /proc/locks"));
}

TravaPastaSaida::TravaPastaSaida(const PastaAberta& saida)
{
    const QString caminho = saida.caminho(kArquivoTrava);
    observa_ = saida.observador();
    caminho_ = caminho;
    pasta_ = os::UniqueFd(::fcntl(saida.fd(), F_DUPFD_CLOEXEC, 0));
    if (!pasta_.valid())
        falhaDoSistema(QStringLiteral("usar a pasta"), saida.path(), errno);
    // A run that ends removes the file before it unlocks it: a lock taken on a file its path no
    // longer names is taken again on the path's new file.
    for (int tentativa = 0; tentativa < kTentativasDaTrava; ++tentativa) {
        std::optional<AberturaTrava> aberta =
            abreTrava(saida, pasta_.get(), caminho, observa_.get());
        if (!aberta)
            break;
        os::UniqueFd fd = std::move(aberta->fd);
        const bool criado = aberta->criado;
        const PastaAberta::Item aberto = itemDoDescritor(fd.get(), caminho, observa_.get());
        if (aberto.tipo != PastaAberta::Tipo::Arquivo)
            naoPodeSerUsado(saida, caminho, QStringLiteral("não é um arquivo"));
        const int erro = chamaSistema(observa_.get(), {OperacaoPasta::Trava, caminho}, [&] {
                             return ::flock(fd.get(), LOCK_EX | LOCK_NB);
                         }).erro;
        if (erro != 0) {
            // A file this run made for a lock it cannot take would stay behind; what its removal
            // answers changes nothing of the failure told.
            if (erro != EWOULDBLOCK && criado) {
                try {
                    if (identidadeDoNome(pasta_.get(), caminho, observa_.get()) ==
                        aberto.identidade)
                        removeTrava();
                } catch (const ErroPastaSaida&) {
                }
            }
            if (erro == EWOULDBLOCK)
                throw ErroPastaSaida(
                    QStringLiteral("o arquivo de trava %1 está reservado pelo %2")
                        .arg(caminho, quemReserva(aberto.identidade, observa_.get()).texto),
                    Causa::EmUso, erro, caminho);
            // A file system that locks only files open for writing (a network share), and a
            // lock file of another user that this one may only read.
            if (erro == EBADF)
                naoPodeSerUsado(saida, caminho,
                                QStringLiteral("é de outro usuário e só pode ser lido, e nesta "
                                               "pasta a trava exige gravá-lo"));
            falhaDaTrava(caminho, erro);
        }
        if (identidadeDoNome(pasta_.get(), caminho, observa_.get()) == aberto.identidade) {
            arquivo_ = std::move(fd);
            travado_ = aberto.identidade;
            return;
        }
    }
    throw ErroPastaSaida(
        QStringLiteral("o arquivo de trava %1 foi trocado durante a reserva").arg(caminho),
        Causa::Trocado, 0, caminho);
}

void TravaPastaSaida::removeTrava() const
{
    // What the removal answers changes nothing: a file that stays is harmless, the next run
    // locks it, and one an interrupted try removed is gone.
    chamaSistema(observa_.get(), {OperacaoPasta::RemoveArquivo, caminho_},
                 [&] { return ::unlinkat(pasta_.get(), kArquivoTrava.constData(), 0); });
}

TravaPastaSaida::~TravaPastaSaida()
{
    if (!arquivo_.valid())
        return;
    // Someone may have removed or replaced it during the run: another run's lock file is never
    // this one's to remove. It is removed while still locked: a run that takes the lock after
    // this one finds the name free or its own new file, never this file about to go. A file
    // that cannot be removed stays, harmless: the next run locks it.
    try {
        if (identidadeDoNome(pasta_.get(), caminho_, observa_.get()) == travado_)
            removeTrava();
    } catch (const ErroPastaSaida&) {
    }
    arquivo_ = os::UniqueFd();
}

} // namespace pasta_saida
