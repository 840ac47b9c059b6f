#include "vizid/ConjuntoArquivosVIZID.h"

#include "vizid/ArquivoVIZID.h"
#include "vizid/DiarioPastaProvisoria.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

using Fase = DiarioPastaProvisoria::Fase;
using Tipo = PastaAberta::Tipo;
using Desfecho = PastaRecuperada::Desfecho;
using Etapa = PastaRecuperada::Etapa;

const QString kPrefixoProvisorio = QStringLiteral(".vizid-geracao-");
// Outside the hidden folders' pattern: no recovery takes it for one.
const QString kArquivoTrava = QStringLiteral(".vizid-geracao.trava");
const QString kAnteriores = QStringLiteral("anteriores");
const QString kSufixoProvisorio = QStringLiteral(".IMPT");

QString pastaDe(const QString& caminho)
{
    return QFileInfo(nomeArquivoVIZID(caminho, QString(), QString())).absolutePath();
}

// File i of the set waits in the hidden folder under a short name (its path must not push a
// final name over the limit); the file it replaces waits as "anteriores/<i>".
QString nomeProvisorio(qsizetype i)
{
    return QString::number(i) + kSufixoProvisorio;
}

QString nomeAnterior(qsizetype i)
{
    return QString::number(i);
}

// The number of a numbered item ("<i>" followed by the suffix); none for any other name.
std::optional<qsizetype> numeroDe(const QString& nome, const QString& sufixo)
{
    if (!nome.endsWith(sufixo) || nome.size() == sufixo.size())
        return std::nullopt;
    const QString numero = nome.chopped(sufixo.size());
    for (const QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qsizetype i = numero.toLongLong(&ok);
    return ok && QString::number(i) == numero ? std::optional<qsizetype>(i) : std::nullopt;
}

Etapa etapaDa(Fase fase)
{
    switch (fase) {
    case Fase::Gravando:
        return Etapa::Gravando;
    case Fase::Substituindo:
        return Etapa::Substituindo;
    case Fase::Desfazendo:
        return Etapa::Desfazendo;
    }
    return Etapa::Desconhecida;
}

// The moves of one set between the hidden folder and the output folder, every one relative to
// the two open folders. Both directions can be taken again from any point where a program
// stopped; only a recovery (retomada), reading a journal, takes a numbered file that is gone
// for one already in place.
class Trocas
{
public:
    Trocas(const PastaAberta& saida, const PastaAberta& oculta, const QStringList& nomes,
           bool retomada, ConjuntoArquivosVIZID::AposMovimento aposMovimento = {})
        : saida_(saida), oculta_(oculta), nomes_(nomes), retomada_(retomada),
          aposMovimento_(std::move(aposMovimento))
    {
    }

    qsizetype tamanho() const { return nomes_.size(); }
    QString final(qsizetype i) const { return saida_.caminho(nomes_[i]); }

    // File i takes its final name, the one it replaces set aside; false with the cause.
    bool avanca(qsizetype i, QString& erro) const
    {
        try {
            return avancaUm(i, erro);
        } catch (const ArquivoVIZIDError& e) {
            erro = e.message();
            return false;
        }
    }

    // File i leaves its final name, the one it replaced returns; false with the cause.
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
    // The folder of the files set aside, made when asked for (cria); none when there is none.
    const PastaAberta* anteriores(bool cria) const
    {
        if (!anteriores_) {
            if (oculta_.tipo(kAnteriores) == Tipo::Nenhum &&
                !(cria && oculta_.criaPasta(kAnteriores)))
                return nullptr;
            anteriores_.emplace(oculta_.abreDentro(kAnteriores));
        }
        return &*anteriores_;
    }

    bool avancaUm(qsizetype i, QString& erro) const
    {
        const Tipo provisorio = oculta_.tipo(nomeProvisorio(i));
        if (provisorio == Tipo::Nenhum) {
            if (retomada_)
                return true; // already in place
            erro = QStringLiteral("o arquivo %1 não está mais na pasta provisória")
                       .arg(oculta_.caminho(nomeProvisorio(i)));
            return false;
        }
        if (provisorio != Tipo::Arquivo) {
            erro = QStringLiteral("%1 não é um arquivo").arg(oculta_.caminho(nomeProvisorio(i)));
            return false;
        }
        const QString& nome = nomes_[i];
        const Tipo existente = saida_.tipo(nome);
        if (existente == Tipo::Pasta || existente == Tipo::Outro ||
            (existente == Tipo::Link && saida_.levaAPasta(nome))) {
            // Only a file (or a link to one) is replaced: whatever else has the name stays.
            erro = QStringLiteral("o nome pertence a uma pasta ou a outro tipo de item");
            return false;
        }
        if (existente != Tipo::Nenhum) {
            const PastaAberta& aParte = *anteriores(true);
            if (aParte.tipo(nomeAnterior(i)) == Tipo::Nenhum &&
                !movimento(saida_, nome, aParte, nomeAnterior(i), erro))
                return false;
        }
        return movimento(oculta_, nomeProvisorio(i), saida_, nome, erro);
    }

    bool recuaUm(qsizetype i, QString& erro) const
    {
        const QString& nome = nomes_[i];
        if (oculta_.tipo(nomeProvisorio(i)) == Tipo::Nenhum && saida_.tipo(nome) != Tipo::Nenhum &&
            !movimento(saida_, nome, oculta_, nomeProvisorio(i), erro))
            return false;
        const PastaAberta* aParte = anteriores(false);
        if (aParte && aParte->tipo(nomeAnterior(i)) != Tipo::Nenhum &&
            !movimento(*aParte, nomeAnterior(i), saida_, nome, erro))
            return false;
        return true;
    }

    bool movimento(const PastaAberta& de, const QString& nomeDe, const PastaAberta& para,
                   const QString& nomePara, QString& erro) const
    {
        if (!de.renomeia(nomeDe, para, nomePara, erro))
            return false;
        if (aposMovimento_)
            aposMovimento_();
        return true;
    }

    const PastaAberta& saida_;
    const PastaAberta& oculta_;
    QStringList nomes_;
    bool retomada_;
    ConjuntoArquivosVIZID::AposMovimento aposMovimento_;
    mutable std::optional<PastaAberta> anteriores_;
};

// A hidden folder whose journal lists a set holds nothing but what the set's moves make: a
// numbered file beyond the list, or an item of another kind than the moves put there, is damage
// (a recovery would move or keep what no run wrote).
void confereConteudo(const PastaAberta& oculta, qsizetype total)
{
    const auto alemDoDiario = [&](const QString& item) {
        return ArquivoVIZIDError(
            QStringLiteral("o diário está danificado: a pasta provisória tem %1, além dos %2 "
                           "arquivos que ele lista")
                .arg(item)
                .arg(total));
    };
    for (const QString& nome : oculta.lista()) {
        if (nome == kAnteriores) {
            const PastaAberta aParte = oculta.abreDentro(kAnteriores);
            for (const QString& anterior : aParte.lista()) {
                const std::optional<qsizetype> i = numeroDe(anterior, QString());
                if (!i)
                    continue;
                if (*i >= total)
                    throw alemDoDiario(aParte.caminho(anterior));
                const Tipo tipo = aParte.tipo(anterior);
                if (tipo != Tipo::Arquivo && tipo != Tipo::Link)
                    throw ArquivoVIZIDError(
                        QStringLiteral("%1 não é um arquivo").arg(aParte.caminho(anterior)));
            }
            continue;
        }
        const std::optional<qsizetype> i = numeroDe(nome, kSufixoProvisorio);
        if (!i)
            continue;
        if (*i >= total)
            throw alemDoDiario(oculta.caminho(nome));
        if (oculta.tipo(nome) != Tipo::Arquivo)
            throw ArquivoVIZIDError(
                QStringLiteral("%1 não é um arquivo").arg(oculta.caminho(nome)));
    }
}

// Removes the hidden folder; why it is still there, none once it is gone.
// The journal goes first: a program stopped while the rest is removed leaves a folder without
// one, which the next recovery only removes. Undoing again from a half-removed folder would take
// the old files that are back in place for new ones.
QString descarta(const PastaAberta& saida, const QString& nome)
{
    try {
        const PastaAberta oculta = saida.abreDentro(nome);
        try {
            DiarioPastaProvisoria::remove(oculta);
        } catch (const ArquivoVIZIDError& e) {
            return QStringLiteral("o diário não pôde ser removido (%1)").arg(e.message());
        }
        oculta.sincroniza();
        saida.removePasta(nome);
        saida.sincroniza();
    } catch (const ArquivoVIZIDError& e) {
        return e.message();
    }
    return QString();
}

PastaRecuperada recupera(const PastaAberta& saida, const QString& nome)
{
    PastaRecuperada r;
    r.pasta = nome;
    r.dono = saida.donoDe(nome);
    std::optional<PastaAberta> oculta;
    std::optional<DiarioPastaProvisoria> diario;
    try {
        oculta.emplace(saida.abreDentro(nome));
        diario = DiarioPastaProvisoria::le(*oculta);
        if (diario)
            r.etapa = etapaDa(diario->fase);
        if (diario && diario->fase != Fase::Gravando)
            confereConteudo(*oculta, diario->nomes.size());
    } catch (const ArquivoVIZIDError& e) {
        r.desfecho = Desfecho::Falhou;
        r.erro = e.message();
        return r;
    }
    if (!diario || diario->fase == Fase::Gravando) {
        r.desfecho = diario ? Desfecho::Descartada : Desfecho::SemDiario;
    } else {
        const Trocas trocas(saida, *oculta, diario->nomes, true);
        r.arquivos = static_cast<int>(trocas.tamanho());
        QString erro;
        bool avancou = diario->fase == Fase::Substituindo;
        for (qsizetype i = 0; avancou && i < trocas.tamanho(); ++i)
            avancou = trocas.avanca(i, erro);
        try {
            if (avancou) {
                r.desfecho = Desfecho::Concluida;
            } else {
                if (diario->fase != Fase::Desfazendo)
                    DiarioPastaProvisoria{Fase::Desfazendo, diario->nomes}.grava(*oculta);
                r.etapa = Etapa::Desfazendo;
                erro.clear();
                r.desfecho = trocas.recuaTodos(erro) ? Desfecho::Restaurada : Desfecho::Falhou;
                r.erro = erro;
            }
        } catch (const ArquivoVIZIDError& e) {
            r.desfecho = Desfecho::Falhou;
            r.erro = e.message();
        }
        saida.sincroniza();
        if (r.desfecho == Desfecho::Falhou)
            return r;
    }
    // Nothing is left to move: a folder that cannot go stays for its owner, harmless.
    oculta.reset();
    r.erro = descarta(saida, nome);
    r.removida = r.erro.isEmpty();
    return r;
}

// Every hidden folder of the output folder, whose lock the caller holds: no run is using any.
// A listing that fails is no folder without hidden folders.
RecuperacaoPastaSaida recuperaTravada(const PastaAberta& saida)
{
    RecuperacaoPastaSaida resultado;
    resultado.saida = saida.path();
    QStringList nomes;
    try {
        const struct stat estado = saida.estado();
        resultado.dispositivo = estado.st_dev;
        resultado.inode = estado.st_ino;
        nomes = saida.lista();
    } catch (const ArquivoVIZIDError& e) {
        resultado.erro = e.message();
        return resultado;
    }
    std::sort(nomes.begin(), nomes.end());
    for (const QString& nome : nomes)
        if (nome.startsWith(kPrefixoProvisorio))
            resultado.pastas.push_back(recupera(saida, nome));
    return resultado;
}

// Opens the folder's lock file, made by this call when there is none (criado). A file this user
// may not write (made by another user of a shared folder) is opened for reading: the lock needs
// no more. Made with the mode the folder's new files get, so other users can lock it too.
// existente: the failure is the existing lock file's.
int abreTrava(int pasta, const QByteArray& nome, bool& criado, bool& existente)
{
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        int fd = ::openat(pasta, nome.constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        criado = fd >= 0;
        if (fd >= 0 || errno != EEXIST)
            return fd;
        fd = ::openat(pasta, nome.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(pasta, nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        existente = fd < 0 && errno != ENOENT;
        if (fd >= 0 || errno != ENOENT)
            return fd;
        // Removed in between by the run that held it: made again.
    }
    return -1;
}

// The descriptor still names the file of the folder's name: no run that ended removed it in
// between.
bool mesmoArquivo(int fd, int pasta, const QByteArray& nome)
{
    struct stat aberto = {}, atual = {};
    return ::fstat(fd, &aberto) == 0 &&
           ::fstatat(pasta, nome.constData(), &atual, AT_SYMLINK_NOFOLLOW) == 0 &&
           aberto.st_dev == atual.st_dev && aberto.st_ino == atual.st_ino;
}

// Makes the run's hidden folder under a name of its own, with the mode the folder's new folders
// get: another user of a shared output folder can recover it.
QString criaPastaProvisoria(const PastaAberta& saida)
{
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    try {
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            QString nome = kPrefixoProvisorio;
            for (int i = 0; i < 6; ++i)
                nome += QLatin1Char(
                    kLetras[QRandomGenerator::global()->bounded(int(sizeof kLetras) - 1)]);
            if (saida.criaPasta(nome))
                return nome;
        }
        throw ArquivoVIZIDError(QStringLiteral("todos os nomes tentados estão em uso"));
    } catch (const ArquivoVIZIDError& e) {
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível criar a pasta provisória dos arquivos em %1: %2")
                .arg(saida.path(), e.message()));
    }
}

// What a hidden folder that Falhou holds, from where its run stopped.
QString conteudoDa(Etapa etapa)
{
    switch (etapa) {
    case Etapa::Substituindo:
        return QStringLiteral("guarda uma substituição interrompida: os arquivos novos que ainda "
                              "não tomaram o seu lugar e, em \"anteriores\", os arquivos que os "
                              "novos já substituíram.");
    case Etapa::Desfazendo:
        return QStringLiteral("guarda uma substituição que estava sendo desfeita: os arquivos "
                              "novos já retirados e, em \"anteriores\", os arquivos anteriores "
                              "que ainda não voltaram ao seu lugar.");
    case Etapa::Gravando:
    case Etapa::Desconhecida:
        break;
    }
    return QStringLiteral("não pôde ser conferida: ela pode guardar arquivos novos e, em "
                          "\"anteriores\", arquivos anteriores desta pasta de saída.");
}

QString doUsuario(const QString& dono)
{
    return dono.isEmpty() ? QStringLiteral("do seu dono")
                          : QStringLiteral("do seu dono, o usuário %1,").arg(dono);
}

// The refusal of a run into a folder whose recovery failed: what each folder holds and what the
// user can do.
QString textoRecusa(const RecuperacaoPastaSaida& r)
{
    QStringList partes;
    if (!r.erro.isEmpty())
        partes << QStringLiteral(
            "Nenhuma nova geração é feita nesta pasta enquanto não se puder conferir o que "
            "gerações anteriores interrompidas deixaram nela: os arquivos não foram gerados. Para "
            "gerar os arquivos agora, escolha outra pasta de saída.");
    QStringList pendentes, descricoes;
    for (const PastaRecuperada& p : r.pastas) {
        if (p.desfecho != Desfecho::Falhou)
            continue;
        const QString pasta = r.saida + QLatin1Char('/') + p.pasta;
        pendentes << pasta;
        descricoes << QStringLiteral("A pasta provisória %1 %2 A próxima geração ou abertura do "
                                     "programa %3 nesta pasta tenta recuperá-la.")
                          .arg(pasta, conteudoDa(p.etapa), doUsuario(p.dono));
    }
    if (pendentes.size() == 1)
        partes << QStringLiteral("Nenhuma nova geração é feita nesta pasta enquanto a pasta "
                                 "provisória %1 não for recuperada: os arquivos não foram gerados.")
                      .arg(pendentes[0])
               << descricoes
               << QStringLiteral("Para gerar os arquivos agora, escolha outra pasta de saída; "
                                 "ou, depois de conferir o conteúdo da pasta provisória, "
                                 "retire-a desta pasta de saída: quem não puder removê-la pode "
                                 "renomeá-la aqui mesmo, com um nome que não comece com "
                                 "\".vizid-geracao-\".");
    else if (pendentes.size() > 1)
        partes << QStringLiteral(
                      "Nenhuma nova geração é feita nesta pasta enquanto as pastas provisórias %1 "
                      "não forem recuperadas: os arquivos não foram gerados.")
                      .arg(pendentes.join(QStringLiteral(", ")))
               << descricoes
               << QStringLiteral("Para gerar os arquivos agora, escolha outra pasta de saída; "
                                 "ou, depois de conferir o conteúdo das pastas provisórias, "
                                 "retire-as desta pasta de saída: quem não puder removê-las "
                                 "pode renomeá-las aqui mesmo, com nomes que não comecem com "
                                 "\".vizid-geracao-\".");
    return partes.join(QLatin1Char(' '));
}

PastaAberta abreSaida(const QString& saida)
{
    try {
        return PastaAberta::abre(saida);
    } catch (const ArquivoVIZIDError& e) {
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::SemTrava,
            QStringLiteral("Não foi possível reservar a pasta de saída %1 para a geração: %2")
                .arg(saida, e.message()));
    }
}

} // namespace

bool RecuperacoesAvisadas::avisa(const RecuperacaoPastaSaida& recuperacao)
{
    const QString mensagem = recuperacao.mensagem();
    if (mensagem.isEmpty())
        return false;
    for (const Avisada& a : avisadas_)
        if (a.dispositivo == recuperacao.dispositivo && a.inode == recuperacao.inode &&
            a.mensagem == mensagem)
            return false;
    avisadas_.push_back({recuperacao.dispositivo, recuperacao.inode, mensagem});
    return true;
}

TravaPastaSaida::TravaPastaSaida(const PastaAberta& saida, Reserva reserva)
{
    trava(saida, reserva);
}

TravaPastaSaida::TravaPastaSaida(const QString& saida, Reserva reserva)
{
    try {
        trava(PastaAberta::abre(saida), reserva);
    } catch (const ArquivoVIZIDError& e) {
        erro_ = e.message();
    }
}

void TravaPastaSaida::trava(const PastaAberta& saida, const Reserva& reserva)
{
    arquivo_ = saida.caminho(kArquivoTrava);
    pasta_ = os::UniqueFd(::fcntl(saida.fd(), F_DUPFD_CLOEXEC, 0));
    if (!pasta_.valid()) {
        erro_ = textoErroArquivo(errno);
        return;
    }
    const QByteArray nome = QFile::encodeName(kArquivoTrava);
    // The lock file of another user, or damage, that no run can use: removing it is left to the
    // users, who know whether a run still holds it.
    const auto inutilizavel = [this](const QString& causa) {
        erro_ = QStringLiteral("o arquivo de trava %1 não pode ser usado (%2); ele pode ser "
                               "removido quando nenhuma geração estiver em andamento nesta pasta")
                    .arg(arquivo_, causa);
    };
    // A run that ends removes the file before it unlocks it: a lock taken on a file its path no
    // longer names is taken again on the path's new file.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        bool criado = false, existente = false;
        const int fd = abreTrava(pasta_.get(), nome, criado, existente);
        if (fd < 0) {
            if (existente)
                inutilizavel(errno == ELOOP ? QStringLiteral("é um link simbólico")
                                            : textoErroArquivo(errno));
            else
                erro_ = textoErroArquivo(errno);
            return;
        }
        os::UniqueFd aberto(fd);
        struct stat info = {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            inutilizavel(QStringLiteral("não é um arquivo"));
            return;
        }
        if ((reserva ? reserva(fd) : ::flock(fd, LOCK_EX | LOCK_NB)) != 0) {
            const bool emUso = errno == EWOULDBLOCK;
            erro_ = textoErroArquivo(errno);
            // A file this run made for a lock it cannot take would stay behind: no run removes
            // a file it does not hold. One in use is the holder's.
            if (!emUso && criado && mesmoArquivo(fd, pasta_.get(), nome))
                ::unlinkat(pasta_.get(), nome.constData(), 0);
            estado_ = emUso ? Estado::EmUso : Estado::Falhou;
            return;
        }
        if (mesmoArquivo(fd, pasta_.get(), nome)) {
            fd_ = aberto.release();
            estado_ = Estado::Travada;
            erro_.clear();
            return;
        }
        erro_ = QStringLiteral("o arquivo de trava %1 foi trocado durante a reserva").arg(arquivo_);
    }
}

TravaPastaSaida::~TravaPastaSaida()
{
    if (fd_ < 0)
        return;
    ::unlinkat(pasta_.get(), QFile::encodeName(kArquivoTrava).constData(), 0);
    ::close(fd_);
}

ConjuntoArquivosVIZID::ConjuntoArquivosVIZID(const QString& caminho, AposMovimento aposMovimento)
    : pastaSaida_(abreSaida(pastaDe(caminho))), trava_(pastaSaida_),
      aposMovimento_(std::move(aposMovimento))
{
    switch (trava_.estado()) {
    case TravaPastaSaida::Estado::Travada:
        break;
    case TravaPastaSaida::Estado::EmUso:
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::EmUso,
            QStringLiteral("A pasta de saída %1 está em uso por outra geração: os arquivos não "
                           "foram gerados. Gere-os de novo quando a outra geração terminar.")
                .arg(pastaSaida_.path()));
    case TravaPastaSaida::Estado::Falhou:
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::SemTrava,
            QStringLiteral("Não foi possível reservar a pasta de saída %1 para a geração: %2")
                .arg(pastaSaida_.path(), trava_.erro()));
    }
    recuperacao_ = recuperaTravada(pastaSaida_);
    // Its undo, once it can run, would take apart whatever set this run put in place.
    if (recuperacao_.falhou())
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::RecuperacaoPendente,
                                 textoRecusa(recuperacao_), recuperacao_);
    nomeOculta_ = criaPastaProvisoria(pastaSaida_);
    try {
        oculta_.emplace(pastaSaida_.abreDentro(nomeOculta_));
        DiarioPastaProvisoria{Fase::Gravando, {}}.grava(*oculta_);
    } catch (...) {
        oculta_.reset();
        descarta(pastaSaida_, nomeOculta_);
        throw;
    }
}

ConjuntoArquivosVIZID::~ConjuntoArquivosVIZID()
{
    if (!manter_) {
        oculta_.reset();
        descarta(pastaSaida_, nomeOculta_);
    }
}

QString ConjuntoArquivosVIZID::provisorio(const QString& final)
{
    if (QFileInfo(final).absolutePath() != pastaSaida_.path())
        throw std::logic_error("a declaration file outside the output folder");
    const QString path = oculta_->caminho(nomeProvisorio(finais_.size()));
    finais_ << final;
    return path;
}

std::unique_ptr<ArquivoVIZID> ConjuntoArquivosVIZID::criaArquivo(const QString& final,
                                                                 FalhaArquivoVIZID falha)
{
    const QString path = provisorio(final);
    confereNomeArquivoVIZID(path);
    os::UniqueFd aberto;
    try {
        aberto = oculta_->criaArquivo(QFileInfo(path).fileName());
    } catch (const ArquivoVIZIDError& e) {
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(final, e.message()));
    }
    return std::make_unique<ArquivoVIZID>(std::move(aberto), path, final, std::move(falha));
}

void ConjuntoArquivosVIZID::publica()
{
    // A file of the set is one the run wrote (and put on disk through the descriptor that wrote
    // it): a file it never wrote is an error, never made here.
    for (qsizetype i = 0; i < finais_.size(); ++i) {
        const Tipo tipo = oculta_->tipo(nomeProvisorio(i));
        if (tipo != Tipo::Arquivo)
            throw ArquivoVIZIDError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                        .arg(finais_[i], tipo == Tipo::Nenhum
                                                             ? textoErroArquivo(ENOENT)
                                                             : QStringLiteral("não é um arquivo")));
    }
    const QString trocada = QStringLiteral("Não foi possível substituir os arquivos: a pasta de "
                                           "saída %1 foi removida ou trocada por outra durante a "
                                           "geração.")
                                .arg(pastaSaida_.path());
    if (!pastaSaida_.aindaEm(pastaSaida_.path()))
        throw ArquivoVIZIDError(trocada);
    QStringList nomes;
    for (const QString& final : finais_)
        nomes << QFileInfo(final).fileName();
    // From here on the set is whole on disk: a program stopped later completes it.
    DiarioPastaProvisoria{Fase::Substituindo, nomes}.grava(*oculta_);
    const Trocas trocas(pastaSaida_, *oculta_, nomes, false, aposMovimento_);
    QString texto;
    for (qsizetype i = 0; texto.isEmpty() && i < trocas.tamanho(); ++i) {
        QString erro;
        if (!trocas.avanca(i, erro))
            texto = QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                        .arg(finais_[i], erro);
    }
    pastaSaida_.sincroniza();
    // The files are in the folder the run opened: it must still be the one the user named. A
    // move that failed because the folder went says so first.
    if (!pastaSaida_.aindaEm(pastaSaida_.path()))
        texto = texto.isEmpty() ? trocada : trocada + QLatin1Char('\r') + texto;
    if (texto.isEmpty())
        return;

    // Back to the old set: the new files leave, the old ones return.
    QString erroRecuo;
    bool desfazendo = false, recuou = false;
    try {
        DiarioPastaProvisoria{Fase::Desfazendo, nomes}.grava(*oculta_);
        desfazendo = true;
        recuou = trocas.recuaTodos(erroRecuo);
    } catch (const ArquivoVIZIDError& e) {
        erroRecuo = e.message();
    }
    pastaSaida_.sincroniza();
    if (!recuou) {
        manter_ = true;
        texto += desfazendo
                     ? QStringLiteral("\rOs arquivos anteriores não puderam ser todos restaurados "
                                      "(%1); eles aguardam na pasta %2 e voltam na próxima "
                                      "geração nesta pasta.")
                           .arg(erroRecuo, oculta_->path())
                     : QStringLiteral("\rA substituição não pôde ser desfeita (%1): os arquivos "
                                      "desta geração aguardam na pasta %2, e a próxima geração "
                                      "nesta pasta, ou a próxima abertura do programa, completa a "
                                      "substituição com eles (ou, se não puder, restaura os "
                                      "arquivos anteriores).")
                           .arg(erroRecuo, oculta_->path());
    }
    throw ArquivoVIZIDError(texto);
}

bool RecuperacaoPastaSaida::falhou() const
{
    if (!erro.isEmpty())
        return true;
    for (const PastaRecuperada& p : pastas)
        if (p.desfecho == Desfecho::Falhou)
            return true;
    return false;
}

QString RecuperacaoPastaSaida::mensagem() const
{
    QStringList linhas;
    if (!erro.isEmpty())
        linhas << QStringLiteral("Não foi possível conferir o que gerações anteriores "
                                 "interrompidas deixaram nesta pasta: %1.")
                      .arg(erro);
    for (const PastaRecuperada& p : pastas) {
        QString feito;
        switch (p.desfecho) {
        case Desfecho::Descartada:
            feito = QStringLiteral("Uma geração anterior nesta pasta foi interrompida antes de "
                                   "substituir os arquivos: os arquivos da pasta ficaram como "
                                   "estavam");
            break;
        case Desfecho::SemDiario:
            feito = QStringLiteral("Uma geração anterior nesta pasta foi interrompida sem deixar "
                                   "diário, ao começar ou ao remover a sua pasta provisória depois "
                                   "de concluir ou desfazer a substituição: nenhum arquivo da "
                                   "pasta foi movido nesta recuperação");
            break;
        case Desfecho::Concluida:
            feito = QStringLiteral("Uma geração anterior nesta pasta foi interrompida durante a "
                                   "substituição dos arquivos: a substituição foi concluída, a "
                                   "pasta tem os %1 arquivos dessa geração")
                        .arg(p.arquivos);
            break;
        case Desfecho::Restaurada:
            feito = QStringLiteral("Uma geração anterior nesta pasta foi interrompida durante a "
                                   "substituição dos arquivos: os arquivos anteriores foram "
                                   "restaurados");
            break;
        case Desfecho::Falhou:
            linhas << QStringLiteral("Não foi possível recuperar a pasta provisória %1 de uma "
                                     "geração anterior interrompida: %2. Ela foi mantida para uma "
                                     "nova tentativa.")
                          .arg(p.pasta, p.erro);
            continue;
        }
        linhas << feito +
                      (p.removida
                           ? QStringLiteral(" e a pasta provisória %1 foi removida.").arg(p.pasta)
                           : QStringLiteral(", mas a pasta provisória %1 não pôde ser removida "
                                            "(%2). Ela não muda mais os arquivos desta pasta e "
                                            "fica para o seu dono%3: a próxima geração ou "
                                            "abertura do programa dele nesta pasta a remove.")
                                 .arg(p.pasta, p.erro,
                                      p.dono.isEmpty()
                                          ? QString()
                                          : QStringLiteral(", o usuário %1").arg(p.dono)));
    }
    if (linhas.isEmpty())
        return QString();
    return QStringLiteral("Pasta de saída %1:\r").arg(saida) + linhas.join(QLatin1Char('\r'));
}

RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho)
{
    RecuperacaoPastaSaida resultado;
    if (caminho.isEmpty())
        return resultado;
    resultado.saida = pastaDe(caminho);
    std::optional<PastaAberta> saida;
    try {
        saida = PastaAberta::abreSeExiste(resultado.saida);
    } catch (const ArquivoVIZIDError& e) {
        resultado.erro = e.message();
        return resultado;
    }
    if (!saida)
        return resultado;
    // Held by a run: it recovered the folder when it started.
    const TravaPastaSaida trava(*saida);
    if (trava.estado() == TravaPastaSaida::Estado::EmUso)
        return resultado;
    if (trava.estado() == TravaPastaSaida::Estado::Falhou) {
        resultado.erro = QStringLiteral("a pasta não pôde ser reservada para a recuperação (%1)")
                             .arg(trava.erro());
        return resultado;
    }
    return recuperaTravada(*saida);
}
