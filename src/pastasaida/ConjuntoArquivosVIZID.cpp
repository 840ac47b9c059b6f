#include "pastasaida/PastaSaida.h"

#include "pastasaida/DescartePasta.h"
#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/NomesPastaSaida.h"
#include "pastasaida/RecuperacaoPastaSaida.h"
#include "pastasaida/TextosPastaSaida.h"
#include "pastasaida/TravaPastaSaida.h"
#include "pastasaida/TrocasConjunto.h"

#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

using namespace nomes_pasta_saida;
using Fase = DiarioPastaProvisoria::Fase;
using Tipo = PastaAberta::Tipo;
using Causa = ErroPastaSaida::Causa;

// New names tried for a hidden folder before the run gives up: each is taken only by chance.
constexpr int kTentativasDeNome = 100;

// Far more than any declaration file.
constexpr qsizetype kTamanhoMaximoArquivo = qsizetype(256) << 20;

QString textoSemTrava(const QString& saida, const QString& causa)
{
    return QStringLiteral("Não foi possível reservar a pasta de saída %1 para a geração: %2")
        .arg(saida, causa);
}

QString textoEmUso(const QString& saida, const QString& quem)
{
    return QStringLiteral("A pasta de saída %1 está em uso: %2. Os arquivos não foram gerados; "
                          "gere-os de novo quando ela estiver livre.")
        .arg(saida, quem);
}

PastaAberta abreSaida(const QString& saida, ObservaPasta observa)
{
    try {
        return PastaAberta::abre(saida, std::move(observa));
    } catch (const ErroPastaSaida& e) {
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::SemTrava,
                                 textoSemTrava(saida, e.message()));
    }
}

TravaPastaSaida travaSaida(const PastaAberta& saida)
{
    try {
        return TravaPastaSaida(saida);
    } catch (const ErroPastaSaida& e) {
        if (e.causa() == Causa::EmUso)
            throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::EmUso,
                                     textoEmUso(saida.path(), e.message()));
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::SemTrava,
                                 textoSemTrava(saida.path(), e.message()));
    }
}

// Makes the run's hidden folder under a name of its own, this user's alone, and holds it for the
// run's life: no recovery takes it for a killed run's.
QByteArray criaPastaProvisoria(const PastaAberta& saida, std::optional<PastaAberta>& oculta)
{
    try {
        for (int tentativa = 0; tentativa < kTentativasDeNome; ++tentativa) {
            const QByteArray nome = nomeNovo(kPrefixoOculta);
            if (!saida.criaPasta(nome))
                continue;
            oculta.emplace(saida.abreDentro(nome));
            const PastaAberta::Item estado = oculta->estado();
            if (!estado.soDe(::geteuid()) || estado.identidade != saida.item(nome).identidade)
                throw ErroPastaSaida(
                    QStringLiteral("a pasta %1 foi trocada ao ser criada").arg(saida.caminho(nome)),
                    Causa::Trocado, 0, saida.caminho(nome));
            // No other process has it yet: a holder is one that came in between.
            if (!oculta->trava(true))
                throw ErroPastaSaida(
                    QStringLiteral("a pasta %1 foi reservada por outro processo ao ser criada")
                        .arg(oculta->path()),
                    Causa::EmUso, 0, oculta->path());
            return nome;
        }
        throw ErroPastaSaida(
            QStringLiteral("os %1 nomes novos tentados já estavam tomados").arg(kTentativasDeNome),
            Causa::Inesperado, 0, saida.path());
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível criar a pasta provisória dos arquivos em %1: %2")
                .arg(saida.path(), e.message()),
            e.causa(), e.erro(), e.path());
    }
}

} // namespace

struct ConjuntoArquivosVIZID::Dados
{
    Dados(const QString& caminho, ObservaPasta observa)
        : saida(abreSaida(pastaDeSaida(caminho), std::move(observa))), trava(travaSaida(saida))
    {
    }

    void gravaDiario(Fase fase) const { DiarioPastaProvisoria{fase, registrados}.grava(*oculta); }
    void desfaz(const TrocasConjunto& trocas, std::vector<EstadoArquivo>& estados, QString& texto);

    PastaAberta saida;
    TravaPastaSaida trava;
    RecuperacaoPastaSaida recuperacao;
    QByteArray nomeOculta;
    std::optional<PastaAberta> oculta;
    QStringList finais;
    QList<QByteArray> nomes;
    std::vector<Identidade> escritos;                  // each file as the run made it
    QList<DiarioPastaProvisoria::Arquivo> registrados; // the set as its journal records it
    QList<QByteArray> conteudos;                       // what each file holds
    // Files of the output folder wait in the hidden folder: from the replacement's journal until
    // the replacement completed or was undone.
    bool pendente = false;
};

ArquivoNovo::ArquivoNovo(int fd, QString path, QString final,
                         std::shared_ptr<const ObservaPasta> observa)
    : fd_(fd), path_(std::move(path)), final_(std::move(final)), observa_(std::move(observa))
{
}

ArquivoNovo::ArquivoNovo(ArquivoNovo&& outro) noexcept
    : fd_(std::exchange(outro.fd_, -1)), path_(std::move(outro.path_)),
      final_(std::move(outro.final_)), observa_(std::move(outro.observa_))
{
}

ArquivoNovo::~ArquivoNovo()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ArquivoNovo::escreve(const QByteArray& bytes)
{
    if (fd_ < 0)
        throw std::logic_error("a file of the set written after it was closed");
    try {
        gravaTudo(fd_, bytes, path_, final_, observa_.get());
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(final_, e.motivo()),
            e.causa(), e.erro(), final_, e.motivo());
    }
}

void ArquivoNovo::fecha()
{
    if (fd_ < 0)
        return;
    try {
        sincronizaEFecha(std::exchange(fd_, -1), path_, final_, observa_.get());
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(final_, e.motivo()),
            e.causa(), e.erro(), final_, e.motivo());
    }
}

ConjuntoArquivosVIZID::ConjuntoArquivosVIZID(const QString& caminho, ObservaPasta observa)
    : d_(std::make_unique<Dados>(caminho, std::move(observa)))
{
    Dados& d = *d_;
    d.recuperacao = recuperaTravada(d.saida);
    // Its undo, once it can run, would take apart whatever set this run put in place.
    if (d.recuperacao.falhou())
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::RecuperacaoPendente,
                                 d.recuperacao.recusa(), d.recuperacao);
    // Another run, whose lock file someone took away, is still replacing files here.
    if (d.recuperacao.emUsoPorOutra())
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::EmUso,
            textoEmUso(d.saida.path(),
                       QStringLiteral("uma geração em andamento ainda tem a sua pasta provisória "
                                      "nela")));
    d.nomeOculta = criaPastaProvisoria(d.saida, d.oculta);
    // The folder is the run's from here on: a failure to put it on disk removes it.
    try {
        d.saida.sincroniza();
        d.gravaDiario(Fase::Gravando);
    } catch (...) {
        try {
            descartaPasta(d.saida, *d.oculta, d.nomeOculta, false);
        } catch (const ErroPastaSaida&) {
        }
        throw;
    }
}

ConjuntoArquivosVIZID::~ConjuntoArquivosVIZID()
{
    if (d_->pendente || !d_->oculta)
        return;
    try {
        descartaPasta(d_->saida, *d_->oculta, d_->nomeOculta, false);
    } catch (const ErroPastaSaida&) {
        // It holds nothing the output folder needs: the next recovery removes it.
    }
}

const QStringList& ConjuntoArquivosVIZID::finais() const
{
    return d_->finais;
}

const QString& ConjuntoArquivosVIZID::pasta() const
{
    return d_->oculta->path();
}

const QList<QByteArray>& ConjuntoArquivosVIZID::conteudos() const
{
    return d_->conteudos;
}

bool ConjuntoArquivosVIZID::anterioresPendentes() const
{
    return d_->pendente;
}

const RecuperacaoPastaSaida& ConjuntoArquivosVIZID::recuperacao() const
{
    return d_->recuperacao;
}

ArquivoNovo ConjuntoArquivosVIZID::criaArquivo(const QString& final)
{
    Dados& d = *d_;
    if (QFileInfo(final).absolutePath() != d.saida.path())
        throw std::logic_error("a file of the set outside the output folder");
    const QByteArray esperando = nomeEsperando(d.finais.size());
    const QString path = d.oculta->caminho(esperando);
    os::UniqueFd aberto;
    Identidade feito;
    try {
        aberto = d.oculta->criaArquivo(esperando);
        feito = itemDoDescritor(aberto.get(), path).identidade;
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(final, e.message()),
            e.causa(), e.erro(), final);
    }
    d.finais << final;
    d.nomes << QFile::encodeName(QFileInfo(final).fileName());
    d.escritos.push_back(feito);
    return ArquivoNovo(aberto.release(), path, final, d.saida.observador());
}

void ConjuntoArquivosVIZID::publica()
{
    Dados& d = *d_;
    const auto gravacao = [&d](qsizetype i, const QString& causa, const ErroPastaSaida::Causa c) {
        return ErroPastaSaida(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(d.finais[i], causa), c,
            0, d.finais[i]);
    };
    // A file of the set is the one the run made (and put on disk through the descriptor that
    // wrote it), every one of them; what it holds is read from it now, for the listing of the
    // files written, which no name given to another item later can change.
    // Each is recorded as the open file shows it once on disk: a later change of its content
    // shows.
    QList<DiarioPastaProvisoria::Arquivo> arquivos;
    d.conteudos.clear();
    for (qsizetype i = 0; i < d.finais.size(); ++i) {
        const Identidade escrito = d.escritos[static_cast<size_t>(i)];
        Registro registro;
        try {
            os::UniqueFd lido = d.oculta->abreArquivo(nomeEsperando(i));
            registro = itemDoDescritor(lido.get(), d.finais[i]).registro();
            if (registro.identidade != escrito)
                throw gravacao(i, QStringLiteral("o arquivo foi trocado na pasta provisória"),
                               Causa::Trocado);
            d.conteudos << leArquivo(lido.get(), d.finais[i], kTamanhoMaximoArquivo);
        } catch (const ErroPastaSaida& e) {
            if (e.causa() == Causa::Trocado)
                throw;
            throw gravacao(i, e.erro() == ENOENT ? textoErro(ENOENT) : e.message(), e.causa());
        }
        arquivos.push_back({d.nomes[i], registro, std::nullopt});
    }
    const auto falhou = [&d](const QString& texto) {
        return ErroPastaSaida(texto, Causa::Trocado, 0, d.saida.path());
    };
    // Whether the folder the run works in is still the one the user named; the text of what
    // is wrong, empty when it is.
    const auto confereSaida = [&d]() -> QString {
        try {
            if (d.saida.aindaEm(d.saida.path()))
                return QString();
        } catch (const ErroPastaSaida& e) {
            return QStringLiteral("Não foi possível substituir os arquivos: a pasta de saída %1 "
                                  "não pôde ser conferida (%2).")
                .arg(d.saida.path(), textoErro(e.erro()));
        }
        return QStringLiteral("Não foi possível substituir os arquivos: a pasta de saída %1 foi "
                              "removida ou trocada por outra durante a geração.")
            .arg(d.saida.path());
    };
    if (const QString texto = confereSaida(); !texto.isEmpty())
        throw falhou(texto);
    // What each name holds now: the old file set aside is that item and no other. Only a file
    // (or a link, kept as it is) is replaced: whatever else has the name stays.
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const PastaAberta::Item item = d.saida.item(arquivos[i].nome);
        if (item.tipo == Tipo::Pasta || item.tipo == Tipo::Outro ||
            (item.tipo == Tipo::Link && d.saida.levaAPasta(arquivos[i].nome)))
            throw ErroPastaSaida(
                QStringLiteral("Não foi possível substituir o arquivo %1: o nome pertence a uma "
                               "pasta ou a outro tipo de item")
                    .arg(d.finais[i]),
                Causa::Inesperado, 0, d.finais[i]);
        if (item.tipo != Tipo::Nenhum)
            arquivos[i].anterior = item.registro();
    }
    // From here on the set is whole on disk and every file of it recorded: a program stopped
    // later completes it. A journal that could not be written moved nothing.
    d.registrados = arquivos;
    d.gravaDiario(Fase::Substituindo);
    d.pendente = true;
    const TrocasConjunto trocas(d.saida, *d.oculta, arquivos);
    std::vector<EstadoArquivo> estados(static_cast<size_t>(arquivos.size()),
                                       EstadoArquivo::Esperando);
    QString texto;
    try {
        trocas.leva(estados, EstadoArquivo::NoLugar);
    } catch (const ErroPastaSaida& e) {
        texto = QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                    .arg(e.path(), e.message());
    }
    if (texto.isEmpty()) {
        try {
            trocas.sincroniza();
        } catch (const ErroPastaSaida& e) {
            texto = QStringLiteral("Não foi possível substituir os arquivos: %1").arg(e.message());
        }
    }
    // The files are in the folder the run opened: it must still be the one the user named, and
    // every name must hold the file the run put there. A move that failed because the folder
    // went says so first.
    if (const QString saida = confereSaida(); !saida.isEmpty())
        texto = texto.isEmpty() ? saida : saida + QLatin1Char('\r') + texto;
    for (qsizetype i = 0; texto.isEmpty() && i < arquivos.size(); ++i)
        if (d.saida.item(arquivos[i].nome).registro() != arquivos[i].novo)
            texto = QStringLiteral("Não foi possível substituir o arquivo %1: outro item tomou o "
                                   "seu lugar durante a substituição")
                        .arg(d.finais[i]);
    if (texto.isEmpty()) {
        d.pendente = false;
        return;
    }
    d.desfaz(trocas, estados, texto);
    throw falhou(texto);
}

void ConjuntoArquivosVIZID::Dados::desfaz(const TrocasConjunto& trocas,
                                          std::vector<EstadoArquivo>& estados, QString& texto)
{
    // Back to the old set: the moves this run made are taken back, the last first, once the
    // journal says so.
    QString erroRecuo;
    try {
        gravaDiario(Fase::Desfazendo);
    } catch (const ErroPastaSaida& e) {
        erroRecuo = e.message();
    }
    if (!erroRecuo.isEmpty() && DiarioPastaProvisoria::faseGravada(*oculta) != Fase::Desfazendo) {
        texto += QStringLiteral("\rA substituição não pôde ser desfeita (%1): os arquivos desta "
                                "geração aguardam na pasta %2, e a próxima geração nesta pasta, ou "
                                "a próxima abertura do programa, completa a substituição com eles "
                                "(ou, se não puder, restaura os arquivos anteriores).")
                     .arg(erroRecuo, oculta->path());
        return;
    }
    erroRecuo.clear();
    try {
        trocas.leva(estados, EstadoArquivo::Esperando);
    } catch (const ErroPastaSaida& e) {
        erroRecuo = QStringLiteral("%1: %2").arg(e.path(), e.message());
    }
    if (erroRecuo.isEmpty()) {
        try {
            trocas.sincroniza();
            pendente = false;
            return;
        } catch (const ErroPastaSaida& e) {
            erroRecuo = e.message();
        }
    }
    texto += QStringLiteral("\rOs arquivos anteriores não puderam ser todos restaurados (%1); eles "
                            "aguardam na pasta %2 e voltam na próxima geração nesta pasta.")
                 .arg(erroRecuo, oculta->path());
}
