#include "pastasaida/TravaPastaSaida.h"

#include "pastasaida/NomesPastaSaida.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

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
    // By its name: the texts that carry this one name the output folder.
    QString texto = QStringLiteral("o arquivo de trava oculto %1 não pode ser usado (%2)")
                        .arg(QString::fromLatin1(kArquivoTrava), causa);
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

// The folder's lock file, open, whether this call made it and whether it may be written.
struct AberturaTrava
{
    os::UniqueFd fd;
    bool criado = false;
    bool gravavel = true;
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
            return AberturaTrava{os::UniqueFd(static_cast<int>(criado.valor)), true, true};
        if (criado.erro != EEXIST)
            falhaDaTrava(caminho, criado.erro);
        RespostaSistema existente = abreExistente(O_RDWR);
        const bool gravavel = existente.erro != EACCES;
        if (!gravavel)
            existente = abreExistente(O_RDONLY);
        if (existente.erro == 0)
            return AberturaTrava{os::UniqueFd(static_cast<int>(existente.valor)), false, gravavel};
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

// The record a holder writes into the lock file once it holds it, so that a run it refuses can
// name it: a line "vizid-trava 1", one for each field in their order, and "fim". Only the lock
// says whether its holder lives; the record names it. A file without a whole one (empty, as
// earlier versions left it, or cut) names nobody; what follows one is no part of it.
constexpr char kCabecalho[] = "vizid-trava 1";
constexpr char kFim[] = "fim";
constexpr qsizetype kMaximoDoRegistro = 4096;

struct Registro
{
    QString processo, usuario, programa, computador;
    // Where the process's number means that process: the pid namespace on that computer.
    QString espaco;
};

Registro desteProcesso()
{
    char computador[256] = {};
    char espaco[64] = {};
    ::gethostname(computador, sizeof computador - 1);
    const ssize_t n = ::readlink("/proc/self/ns/pid", espaco, sizeof espaco - 1);
    return {QString::number(::getpid()), nomeDoUsuario(::geteuid()),
            QString::fromLocal8Bit(program_invocation_short_name),
            QString::fromLocal8Bit(computador), QString::fromLatin1(espaco, n > 0 ? n : 0)};
}

QByteArray textoDo(const Registro& r)
{
    QStringList linhas = {r.processo, r.usuario, r.programa, r.computador, r.espaco};
    linhas.replaceInStrings(QStringLiteral("\n"), QStringLiteral(" "));
    return (QStringList{QLatin1String(kCabecalho)} + linhas + QStringList{QLatin1String(kFim)})
               .join(QLatin1Char('\n'))
               .toUtf8() +
           '\n';
}

// The record in the text; none unless it is whole, with a process's number.
std::optional<Registro> registroDe(const QByteArray& texto)
{
    const QStringList l = QString::fromUtf8(texto).split(QLatin1Char('\n'));
    if (l.size() < 8 || l[0] != QLatin1String(kCabecalho) || l[6] != QLatin1String(kFim) ||
        l[1].toInt() <= 0)
        return std::nullopt;
    return Registro{l[1], l[2], l[3], l[4], l[5]};
}

// Cuts the lock file to its first bytes; what the system answers changes nothing.
void corta(int fd, off_t tamanho, const QString& caminho, const ObservaPasta* observa)
{
    chamaSistema(observa, {OperacaoPasta::Grava, caminho},
                 [&] { return ::ftruncate(fd, tamanho); });
}

// Writes this process's record into the lock file it holds (opened at its start); one that cannot
// be written names nobody.
void registra(int fd, const QString& caminho, const ObservaPasta* observa)
{
    const QByteArray registro = textoDo(desteProcesso());
    try {
        gravaTudo(fd, registro, caminho, caminho, observa);
    } catch (const ErroPastaSaida&) {
        corta(fd, 0, caminho, observa);
        return;
    }
    corta(fd, registro.size(), caminho, observa);
}

// Who holds the lock file open at fd, as its record names it: "pelo processo 123 (vizid), do
// usuário maria" (and where its number means that process, when not here); a holder without a
// record, or whose recorded process has ended, "por um processo que não pôde ser identificado
// (<why>)". Whether the recorded process lives is asked of the seam as a look at /proc/<pid>.
QString reservante(int fd, const QString& caminho, const ObservaPasta* observa)
{
    const auto naoIdentificado = [](const QString& porque) {
        return QStringLiteral("por um processo que não pôde ser identificado (%1)").arg(porque);
    };
    std::optional<Registro> registro;
    try {
        registro = registroDe(leArquivo(fd, caminho, caminho, kMaximoDoRegistro + 1, observa));
    } catch (const ErroPastaSaida& e) {
        return naoIdentificado(e.message());
    }
    if (!registro)
        return naoIdentificado(QStringLiteral("o arquivo não registra quem o reservou"));
    const QString quem = QStringLiteral("processo %1 (%2), do usuário %3")
                             .arg(registro->processo, registro->programa, registro->usuario);
    const Registro aqui = desteProcesso();
    if (registro->computador != aqui.computador)
        return QStringLiteral("pelo %1, no computador %2").arg(quem, registro->computador);
    if (registro->espaco != aqui.espaco)
        return QStringLiteral("pelo %1, de outro espaço de processos deste computador").arg(quem);
    const QString processo = QStringLiteral("/proc/%1").arg(registro->processo);
    const int erro = chamaSistema(observa, {OperacaoPasta::Consulta, processo}, [&] {
                         return ::kill(static_cast<pid_t>(registro->processo.toInt()), 0);
                     }).erro;
    // EPERM: it lives, as a process of another user's that this one may not signal.
    if (erro == 0 || erro == EPERM)
        return QStringLiteral("pelo ") + quem;
    if (erro == ESRCH)
        return naoIdentificado(
            QStringLiteral("o arquivo registra o %1, que já terminou").arg(quem));
    return naoIdentificado(
        QStringLiteral("não foi possível consultar o %1 (%2)").arg(quem, textoErro(erro)));
}

} // namespace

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
                    QStringLiteral("o arquivo de trava oculto %1 está reservado %2")
                        .arg(QString::fromLatin1(kArquivoTrava),
                             reservante(fd.get(), caminho, observa_.get())),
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
            gravavel_ = aberta->gravavel;
            if (gravavel_)
                registra(arquivo_.get(), caminho_, observa_.get());
            return;
        }
    }
    throw ErroPastaSaida(
        QStringLiteral("o arquivo de trava %1 foi trocado durante a reserva").arg(caminho),
        Causa::Trocado, 0, caminho);
}

bool TravaPastaSaida::removeTrava() const
{
    return chamaSistema(observa_.get(), {OperacaoPasta::RemoveArquivo, caminho_}, [&] {
               return ::unlinkat(pasta_.get(), kArquivoTrava.constData(), 0);
           }).erro == 0;
}

TravaPastaSaida::~TravaPastaSaida()
{
    if (!arquivo_.valid())
        return;
    // Someone may have removed or replaced it during the run: another run's lock file is never
    // this one's to remove. It is removed while still locked: a run that takes the lock after
    // this one finds the name free or its own new file, never this file about to go. A file
    // that cannot be removed stays, harmless (the next run locks it), once its record no longer
    // names this process.
    bool removido = false;
    try {
        removido =
            identidadeDoNome(pasta_.get(), caminho_, observa_.get()) == travado_ && removeTrava();
    } catch (const ErroPastaSaida&) {
    }
    if (!removido && gravavel_)
        corta(arquivo_.get(), 0, caminho_, observa_.get());
    arquivo_ = os::UniqueFd();
}

} // namespace pasta_saida
