#include "vizid/ConjuntoArquivosVIZID.h"

#include "vizid/ArquivoVIZID.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

const QString kPrefixoProvisorio = QStringLiteral(".vizid-geracao-");
// Outside the hidden folders' pattern: no recovery takes it for one.
const QString kArquivoTrava = QStringLiteral(".vizid-geracao.trava");
const QString kDiario = QStringLiteral("diario");
const QByteArray kCabecalhoDiario = "VIZID diario 1";

enum class Fase { Gravando, Substituindo, Desfazendo };

struct NomeFase
{
    Fase fase;
    const char* nome;
};

constexpr NomeFase kFases[] = {
    {Fase::Gravando, "gravando"},
    {Fase::Substituindo, "substituindo"},
    {Fase::Desfazendo, "desfazendo"},
};

const char* nomeDaFase(Fase fase)
{
    for (const NomeFase& f : kFases)
        if (f.fase == fase)
            return f.nome;
    return "";
}

std::optional<Fase> faseDoNome(const QByteArray& nome)
{
    for (const NomeFase& f : kFases)
        if (nome == f.nome)
            return f.fase;
    return std::nullopt;
}

// What the journal says: the phase and the file names (in the output folder) of the set, in the
// order of the hidden folder's numbered files.
struct Diario
{
    Fase fase = Fase::Gravando;
    QStringList nomes;
};

QString pastaDe(const QString& caminho)
{
    return QFileInfo(nomeArquivoVIZID(caminho, QString(), QString())).absolutePath();
}

QString textoErrno()
{
    return textoErroArquivo(errno);
}

// A file of the set is one the run wrote (and put on disk through the descriptor that wrote
// it): a file it never wrote is an error, never made here.
void confereEscrito(const QString& path, const QString& nome)
{
    struct stat info = {};
    QString erro;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        erro = textoErrno();
    else if (!S_ISREG(info.st_mode))
        erro = QStringLiteral("não é um arquivo");
    if (!erro.isEmpty())
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, erro));
}

// Puts the folder's names (the moves into and out of it) on the disk.
bool sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether the path names an item (a symbolic link too). An item that cannot be looked at (a
// folder without permission) is an error, never taken for one that is not there.
bool existe(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw ArquivoVIZIDError(
        QStringLiteral("não foi possível consultar %1: %2").arg(path, textoErrno()));
}

bool move(const QString& de, const QString& para, QString& erro)
{
    std::error_code codigo;
    std::filesystem::rename(QFile::encodeName(de).toStdString(),
                            QFile::encodeName(para).toStdString(), codigo);
    if (codigo)
        erro = QString::fromLocal8Bit(codigo.message());
    return !codigo;
}

// The journal is replaced whole (written aside, synced, renamed, the folder synced): a reader
// finds the previous phase or the new one, never a cut text.
// Writes, syncs and closes the file; the error of the first step that failed, none when all
// went well.
QString gravaArquivo(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return textoErrno();
    int erro = 0;
    for (qsizetype feito = 0; erro == 0 && feito < bytes.size();) {
        const ssize_t n =
            ::write(fd, bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
        if (n > 0)
            feito += n;
        else if (n == 0 || errno != EINTR)
            erro = n == 0 ? ENOSPC : errno;
    }
    if (erro == 0 && ::fsync(fd) != 0)
        erro = errno;
    if (::close(fd) != 0 && erro == 0)
        erro = errno;
    return erro == 0 ? QString() : textoErroArquivo(erro);
}

void gravaDiario(const QString& pasta, const Diario& diario)
{
    QByteArray texto = kCabecalhoDiario + "\nfase=" + nomeDaFase(diario.fase) + '\n';
    for (qsizetype i = 0; i < diario.nomes.size(); ++i)
        texto += QByteArray::number(i) + '=' + diario.nomes[i].toUtf8() + '\n';
    const QString novo = pasta + QLatin1Char('/') + kDiario + QStringLiteral(".novo");
    QString erro = gravaArquivo(novo, texto);
    if (erro.isEmpty() &&
        (!move(novo, pasta + QLatin1Char('/') + kDiario, erro) || !sincronizaPasta(pasta)))
        erro = erro.isEmpty() ? textoErrno() : erro;
    if (!erro.isEmpty())
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível gravar o diário da pasta provisória %1: %2")
                .arg(pasta, erro));
}

// A name the journal may give: a file right in the output folder.
bool nomeValido(const QString& nome)
{
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
           !nome.contains(QLatin1Char('/')) && !nome.contains(QChar(0));
}

// The journal of the hidden folder; none when the run had not written it yet. A journal that
// cannot be read, or whose absence cannot be told (a folder without permission), is an error:
// the folder is then left as it is.
std::optional<Diario> leDiario(const QString& pasta, QString& erro)
{
    const QString path = pasta + QLatin1Char('/') + kDiario;
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno != ENOENT)
            erro = QStringLiteral("o diário não pôde ser lido (%1)").arg(textoErrno());
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        erro = QStringLiteral("o diário não é um arquivo");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("o diário não pôde ser lido (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const QByteArray conteudo = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        erro = QStringLiteral("o diário não pôde ser lido (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const QList<QByteArray> linhas = conteudo.split('\n');
    const std::optional<Fase> fase =
        linhas.size() >= 2 && linhas[0] == kCabecalhoDiario && linhas[1].startsWith("fase=")
            ? faseDoNome(linhas[1].mid(5))
            : std::nullopt;
    if (!fase) {
        erro = QStringLiteral("o diário está danificado");
        return std::nullopt;
    }
    Diario diario{*fase, {}};
    for (qsizetype i = 2; i < linhas.size(); ++i) {
        if (linhas[i].isEmpty() && i == linhas.size() - 1)
            break;
        const QByteArray prefixo = QByteArray::number(diario.nomes.size()) + '=';
        const QString nome = QString::fromUtf8(linhas[i].mid(prefixo.size()));
        if (!linhas[i].startsWith(prefixo) || !nomeValido(nome)) {
            erro = QStringLiteral("o diário está danificado");
            return std::nullopt;
        }
        diario.nomes << nome;
    }
    return diario;
}

// The moves of one set between the hidden folder and the output folder. File i of the set waits
// as "<i>.IMPT" in the hidden folder until it takes its final name; the file it replaces waits
// as "anteriores/<i>" until the set is complete. Both directions can be taken again from any
// point where a program stopped.
class Trocas
{
public:
    Trocas(const QString& pasta, const QString& saida, const QStringList& nomes,
           ConjuntoArquivosVIZID::AposMovimento aposMovimento = {})
        : pasta_(pasta), saida_(saida), nomes_(nomes), aposMovimento_(std::move(aposMovimento))
    {
    }

    QString provisorio(qsizetype i) const
    {
        return pasta_ + QLatin1Char('/') + QString::number(i) + QStringLiteral(".IMPT");
    }
    QString antigo(qsizetype i) const
    {
        return pasta_ + QStringLiteral("/anteriores/") + QString::number(i);
    }
    QString final(qsizetype i) const { return saida_ + QLatin1Char('/') + nomes_[i]; }
    qsizetype tamanho() const { return nomes_.size(); }

    // The new file i into its place, the old one aside.
    bool avanca(qsizetype i, QString& erro) const
    {
        try {
            return avancaUm(i, erro);
        } catch (const ArquivoVIZIDError& e) {
            erro = e.message();
            return false;
        }
    }

    // The new file i back into the hidden folder, the old one into its place.
    bool recua(qsizetype i, QString& erro) const
    {
        try {
            return recuaUm(i, erro);
        } catch (const ArquivoVIZIDError& e) {
            erro = e.message();
            return false;
        }
    }

    // Every file back; false (and the first error) when one could not be.
    bool recuaTodos(QString& erro) const
    {
        bool ok = true;
        for (qsizetype i = tamanho() - 1; i >= 0; --i) {
            QString erroDeste;
            if (!recua(i, erroDeste) && ok) {
                ok = false;
                erro = QStringLiteral("%1: %2").arg(final(i), erroDeste);
            }
        }
        return ok;
    }

private:
    // The steps of avanca and recua; an item that cannot be looked at throws.
    bool avancaUm(qsizetype i, QString& erro) const
    {
        if (!existe(provisorio(i)))
            return true; // already in place
        const QFileInfo existente(final(i));
        if (existente.exists() && !existente.isFile()) {
            // Only a file is replaced: whatever else has the name stays where it is.
            erro = QStringLiteral("o nome pertence a uma pasta ou a outro tipo de item");
            return false;
        }
        if (existe(final(i)) && !existe(antigo(i))) {
            if (!QDir().mkpath(pasta_ + QStringLiteral("/anteriores")) ||
                !movimento(final(i), antigo(i), erro))
                return false;
        }
        return movimento(provisorio(i), final(i), erro);
    }

    bool recuaUm(qsizetype i, QString& erro) const
    {
        if (!existe(provisorio(i)) && existe(final(i)) && !movimento(final(i), provisorio(i), erro))
            return false;
        if (existe(antigo(i)) && !movimento(antigo(i), final(i), erro))
            return false;
        return true;
    }

    bool movimento(const QString& de, const QString& para, QString& erro) const
    {
        if (!move(de, para, erro))
            return false;
        if (aposMovimento_)
            aposMovimento_();
        return true;
    }

    QString pasta_;
    QString saida_;
    QStringList nomes_;
    ConjuntoArquivosVIZID::AposMovimento aposMovimento_;
};

// The descriptor still names the file of the path: no run that ended removed it in between.
bool mesmoArquivo(int fd, const QString& path)
{
    struct stat aberto = {}, atual = {};
    return ::fstat(fd, &aberto) == 0 && ::lstat(QFile::encodeName(path).constData(), &atual) == 0 &&
           aberto.st_dev == atual.st_dev && aberto.st_ino == atual.st_ino;
}

// Removes the hidden folder; the error when it is still there, none once it is gone.
// The journal goes first: a program stopped while the rest is removed leaves a folder without
// one, which the next recovery only removes. Undoing again from a half-removed folder would take
// the old files that are back in place for new ones.
QString descarta(const QString& pasta)
{
    const QByteArray nome = QFile::encodeName(pasta);
    if (::unlink(QFile::encodeName(pasta + QLatin1Char('/') + kDiario).constData()) != 0 &&
        errno != ENOENT)
        return QStringLiteral("o diário não pôde ser removido (%1)").arg(textoErrno());
    sincronizaPasta(pasta);
    std::error_code codigo;
    std::filesystem::remove_all(nome.toStdString(), codigo);
    struct stat info = {};
    const bool ficou = ::lstat(nome.constData(), &info) == 0;
    if (!ficou && errno == ENOENT)
        return QString();
    const QString causa = codigo  ? QString::fromLocal8Bit(codigo.message())
                          : ficou ? QStringLiteral("ela continua na pasta de saída")
                                  : textoErrno();
    return QStringLiteral("ela não pôde ser removida (%1)").arg(causa);
}

// A folder whose recovery is done but that stays: it Falhou, with what was done and why it stays.
void descartaRecuperada(const QString& pasta, PastaRecuperada& r, const QString& feito)
{
    const QString erro = descarta(pasta);
    if (erro.isEmpty())
        return;
    r.desfecho = PastaRecuperada::Desfecho::Falhou;
    r.erro = feito.isEmpty() ? erro : feito + QStringLiteral(", mas ") + erro;
}

PastaRecuperada recupera(const QString& pasta, const QString& saida)
{
    PastaRecuperada r;
    r.pasta = QFileInfo(pasta).fileName();
    QString erro;
    const std::optional<Diario> diario = leDiario(pasta, erro);
    if (!erro.isEmpty()) {
        r.desfecho = PastaRecuperada::Desfecho::Falhou;
        r.erro = erro;
        return r;
    }
    if (!diario || diario->fase == Fase::Gravando) {
        descartaRecuperada(pasta, r, QString());
        return r;
    }
    const Trocas trocas(pasta, saida, diario->nomes);
    r.arquivos = static_cast<int>(trocas.tamanho());
    bool avancou = diario->fase == Fase::Substituindo;
    for (qsizetype i = 0; avancou && i < trocas.tamanho(); ++i)
        avancou = trocas.avanca(i, erro);
    try {
        if (avancou) {
            r.desfecho = PastaRecuperada::Desfecho::Concluida;
        } else {
            if (diario->fase != Fase::Desfazendo)
                gravaDiario(pasta, {Fase::Desfazendo, diario->nomes});
            erro.clear();
            r.desfecho = trocas.recuaTodos(erro) ? PastaRecuperada::Desfecho::Restaurada
                                                 : PastaRecuperada::Desfecho::Falhou;
            r.erro = erro;
        }
    } catch (const ArquivoVIZIDError& e) {
        r.desfecho = PastaRecuperada::Desfecho::Falhou;
        r.erro = e.message();
    }
    sincronizaPasta(saida);
    if (r.desfecho == PastaRecuperada::Desfecho::Concluida)
        descartaRecuperada(pasta, r, QStringLiteral("a substituição foi concluída"));
    else if (r.desfecho == PastaRecuperada::Desfecho::Restaurada)
        descartaRecuperada(pasta, r, QStringLiteral("os arquivos anteriores foram restaurados"));
    return r;
}

// Every hidden folder of the output folder, whose lock the caller holds: no run is using any.
RecuperacaoPastaSaida recuperaTravada(const QString& saida)
{
    RecuperacaoPastaSaida resultado;
    resultado.saida = saida;
    const QStringList pastas = QDir(saida).entryList(
        {kPrefixoProvisorio + QLatin1Char('*')},
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& nome : pastas)
        resultado.pastas.push_back(recupera(saida + QLatin1Char('/') + nome, saida));
    return resultado;
}

// Opens the folder's lock file, made by this call when there is none (criado). A file this user
// may not write (made by another user of a shared folder) is opened for reading: the lock needs
// no more. Made with the mode the folder's new files get, so other users can lock it too.
int abreTrava(const QByteArray& nome, bool& criado)
{
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        criado = fd >= 0;
        if (fd >= 0 || errno != EEXIST)
            return fd;
        fd = ::open(nome.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        // Removed in between by the run that held it: made again.
    }
    return -1;
}

// Makes the run's hidden folder under a name of its own, with the mode the folder's new folders
// get: another user of a shared output folder can recover it.
QString criaPastaProvisoria(const QString& saida)
{
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QString nome = saida + QLatin1Char('/') + kPrefixoProvisorio;
        for (int i = 0; i < 6; ++i)
            nome +=
                QLatin1Char(kLetras[QRandomGenerator::global()->bounded(int(sizeof kLetras) - 1)]);
        if (::mkdir(QFile::encodeName(nome).constData(), 0777) == 0)
            return nome;
        if (errno != EEXIST)
            break;
    }
    throw ArquivoVIZIDError(
        QStringLiteral("Não foi possível criar a pasta provisória dos arquivos em %1: %2")
            .arg(saida, textoErrno()));
}

} // namespace

TravaPastaSaida::TravaPastaSaida(const QString& saida, Reserva reserva)
    : arquivo_(saida + QLatin1Char('/') + kArquivoTrava)
{
    const QByteArray nome = QFile::encodeName(arquivo_);
    // A run that ends removes the file before it unlocks it: a lock taken on a file its path no
    // longer names is taken again on the path's new file.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        bool criado = false;
        const int fd = abreTrava(nome, criado);
        if (fd < 0) {
            erro_ = textoErrno();
            return;
        }
        if ((reserva ? reserva(fd) : ::flock(fd, LOCK_EX | LOCK_NB)) != 0) {
            const bool emUso = errno == EWOULDBLOCK;
            erro_ = textoErrno();
            // A file this run made for a lock it cannot take would stay behind: no run removes
            // a file it does not hold. One in use is the holder's.
            if (!emUso && criado && mesmoArquivo(fd, arquivo_))
                ::unlink(nome.constData());
            ::close(fd);
            estado_ = emUso ? Estado::EmUso : Estado::Falhou;
            return;
        }
        if (mesmoArquivo(fd, arquivo_)) {
            fd_ = fd;
            estado_ = Estado::Travada;
            erro_.clear();
            return;
        }
        ::close(fd);
        erro_ = QStringLiteral("o arquivo de trava %1 foi trocado durante a reserva").arg(arquivo_);
    }
}

TravaPastaSaida::~TravaPastaSaida()
{
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(arquivo_).constData());
    ::close(fd_);
}

ConjuntoArquivosVIZID::ConjuntoArquivosVIZID(const QString& caminho, AposMovimento aposMovimento)
    : saida_(pastaDe(caminho)), trava_(saida_), aposMovimento_(std::move(aposMovimento))
{
    switch (trava_.estado()) {
    case TravaPastaSaida::Estado::Travada:
        break;
    case TravaPastaSaida::Estado::EmUso:
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::EmUso,
            QStringLiteral("A pasta de saída %1 está em uso por outra geração: os arquivos não "
                           "foram gerados. Gere-os de novo quando a outra geração terminar.")
                .arg(saida_));
    case TravaPastaSaida::Estado::Falhou:
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::SemTrava,
            QStringLiteral("Não foi possível reservar a pasta de saída %1 para a geração: %2")
                .arg(saida_, trava_.erro()));
    }
    recuperacao_ = recuperaTravada(saida_);
    if (recuperacao_.falhou()) {
        // Its undo, once it can run, would take apart whatever set this run put in place.
        QStringList pendentes;
        for (const PastaRecuperada& p : recuperacao_.pastas)
            if (p.desfecho == PastaRecuperada::Desfecho::Falhou)
                pendentes << saida_ + QLatin1Char('/') + p.pasta;
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::RecuperacaoPendente,
            recuperacao_.mensagem() + QLatin1Char('\r') +
                (pendentes.size() == 1
                     ? QStringLiteral(
                           "Nenhuma nova geração é feita nesta pasta enquanto a pasta provisória "
                           "%1 não for recuperada: os arquivos não foram gerados. Os arquivos "
                           "anteriores que não voltaram ao seu lugar aguardam nela. Para gerar "
                           "os arquivos agora, escolha outra pasta de saída; ou, depois de "
                           "conferir o conteúdo da pasta provisória, retire-a desta pasta de "
                           "saída.")
                     : QStringLiteral(
                           "Nenhuma nova geração é feita nesta pasta enquanto as pastas "
                           "provisórias %1 não forem recuperadas: os arquivos não foram gerados. "
                           "Os arquivos anteriores que não voltaram ao seu lugar aguardam nelas. "
                           "Para gerar os arquivos agora, escolha outra pasta de saída; ou, "
                           "depois de conferir o conteúdo das pastas provisórias, retire-as desta "
                           "pasta de saída."))
                    .arg(pendentes.join(QStringLiteral(", "))));
    }
    pasta_ = criaPastaProvisoria(saida_);
    try {
        gravaDiario(pasta_, {Fase::Gravando, {}});
    } catch (...) {
        descarta(pasta_);
        throw;
    }
}

ConjuntoArquivosVIZID::~ConjuntoArquivosVIZID()
{
    if (!manter_)
        descarta(pasta_);
}

QString ConjuntoArquivosVIZID::provisorio(const QString& final)
{
    if (QFileInfo(final).absolutePath() != saida_)
        throw std::logic_error("a declaration file outside the output folder");
    // Short names in the hidden folder: its path must not push a final name over the limit.
    const QString path =
        pasta_ + QLatin1Char('/') + QString::number(finais_.size()) + QStringLiteral(".IMPT");
    finais_ << final;
    provisorios_ << path;
    return path;
}

void ConjuntoArquivosVIZID::publica()
{
    for (qsizetype i = 0; i < provisorios_.size(); ++i)
        confereEscrito(provisorios_[i], finais_[i]);
    QStringList nomes;
    for (const QString& final : finais_)
        nomes << QFileInfo(final).fileName();
    // From here on the set is whole on disk: a program stopped later completes it.
    gravaDiario(pasta_, {Fase::Substituindo, nomes});
    const Trocas trocas(pasta_, saida_, nomes, aposMovimento_);
    for (qsizetype i = 0; i < trocas.tamanho(); ++i) {
        QString erro;
        if (trocas.avanca(i, erro))
            continue;
        // Back to the old set: the new files leave, the old ones return.
        QString texto =
            QStringLiteral("Não foi possível substituir o arquivo %1: %2").arg(finais_[i], erro);
        QString erroRecuo;
        bool recuou = false;
        try {
            gravaDiario(pasta_, {Fase::Desfazendo, nomes});
            recuou = trocas.recuaTodos(erroRecuo);
        } catch (const ArquivoVIZIDError& e) {
            erroRecuo = e.message();
        }
        sincronizaPasta(saida_);
        if (!recuou) {
            manter_ = true;
            texto += QStringLiteral("\rOs arquivos anteriores não puderam ser todos restaurados "
                                    "(%1); eles aguardam na pasta %2 e voltam na próxima "
                                    "geração nesta pasta.")
                         .arg(erroRecuo, pasta_);
        }
        throw ArquivoVIZIDError(texto);
    }
    sincronizaPasta(saida_);
}

bool RecuperacaoPastaSaida::falhou() const
{
    for (const PastaRecuperada& p : pastas)
        if (p.desfecho == PastaRecuperada::Desfecho::Falhou)
            return true;
    return false;
}

QString RecuperacaoPastaSaida::mensagem() const
{
    QStringList linhas;
    for (const PastaRecuperada& p : pastas) {
        switch (p.desfecho) {
        case PastaRecuperada::Desfecho::Descartada:
            linhas << QStringLiteral("Uma geração anterior nesta pasta foi interrompida antes de "
                                     "substituir os arquivos: os arquivos da pasta ficaram como "
                                     "estavam e a pasta provisória %1 foi removida.")
                          .arg(p.pasta);
            break;
        case PastaRecuperada::Desfecho::Concluida:
            linhas << QStringLiteral("Uma geração anterior nesta pasta foi interrompida durante a "
                                     "substituição dos arquivos: a substituição foi concluída, a "
                                     "pasta tem os %1 arquivos dessa geração e a pasta provisória "
                                     "%2 foi removida.")
                          .arg(p.arquivos)
                          .arg(p.pasta);
            break;
        case PastaRecuperada::Desfecho::Restaurada:
            linhas << QStringLiteral("Uma geração anterior nesta pasta foi interrompida durante a "
                                     "substituição dos arquivos: os arquivos anteriores foram "
                                     "restaurados e a pasta provisória %1 foi removida.")
                          .arg(p.pasta);
            break;
        case PastaRecuperada::Desfecho::Falhou:
            linhas << QStringLiteral("Não foi possível recuperar a pasta provisória %1 de uma "
                                     "geração anterior interrompida: %2. Ela foi mantida para uma "
                                     "nova tentativa.")
                          .arg(p.pasta, p.erro);
            break;
        }
    }
    if (linhas.isEmpty())
        return QString();
    return QStringLiteral("Pasta de saída %1:\r").arg(saida) + linhas.join(QLatin1Char('\r'));
}

bool mesmaPastaSaida(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString pastaA = pastaDe(a);
    const QString pastaB = pastaDe(b);
    const QString realA = QFileInfo(pastaA).canonicalFilePath();
    const QString realB = QFileInfo(pastaB).canonicalFilePath();
    return realA.isEmpty() || realB.isEmpty() ? pastaA == pastaB : realA == realB;
}

RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho)
{
    RecuperacaoPastaSaida resultado;
    if (caminho.isEmpty())
        return resultado;
    resultado.saida = pastaDe(caminho);
    if (!QFileInfo(resultado.saida).isDir())
        return resultado;
    // Held by a run: it recovered the folder when it started.
    const TravaPastaSaida trava(resultado.saida);
    if (trava.estado() != TravaPastaSaida::Estado::Travada)
        return resultado;
    return recuperaTravada(resultado.saida);
}
