#include "vizid/ConjuntoArquivosVIZID.h"

#include "vizid/DescartePasta.h"
#include "vizid/NomesPastaSaida.h"

#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

using namespace nomes_pasta_saida;
using Fase = DiarioPastaProvisoria::Fase;
using Tipo = PastaAberta::Tipo;

// Far more than any declaration file.
constexpr qsizetype kTamanhoMaximoArquivo = qsizetype(256) << 20;

PastaAberta abreSaida(const QString& saida, ObservaPasta observa)
{
    try {
        return PastaAberta::abre(saida, std::move(observa));
    } catch (const ArquivoVIZIDError& e) {
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::SemTrava,
            QStringLiteral("Não foi possível reservar a pasta de saída %1 para a geração: %2")
                .arg(saida, e.message()));
    }
}

QString textoEmUso(const QString& saida, const QString& quem)
{
    return QStringLiteral("A pasta de saída %1 está em uso: %2. Os arquivos não foram gerados; "
                          "gere-os de novo quando ela estiver livre.")
        .arg(saida, quem);
}

// Makes the run's hidden folder under a name of its own, this user's alone, and holds it for the
// run's life: no recovery takes it for a killed run's.
QByteArray criaPastaProvisoria(const PastaAberta& saida, std::optional<PastaAberta>& oculta)
{
    try {
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            const QByteArray nome = nomeNovo(kPrefixoOculta);
            if (!saida.criaPasta(nome))
                continue;
            oculta.emplace(saida.abreDentro(nome));
            const PastaAberta::Item estado = oculta->estado();
            if (!estado.soDe(::geteuid()) || estado.identidade != saida.item(nome).identidade)
                throw ErroPasta(
                    QStringLiteral("a pasta %1 foi trocada ao ser criada").arg(saida.caminho(nome)),
                    ESTALE);
            if (::flock(oculta->fd(), LOCK_EX | LOCK_NB) != 0)
                throw ErroPasta(textoErroArquivo(errno), errno);
            return nome;
        }
        throw ArquivoVIZIDError(QStringLiteral("todos os nomes tentados estão em uso"));
    } catch (const ArquivoVIZIDError& e) {
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível criar a pasta provisória dos arquivos em %1: %2")
                .arg(saida.path(), e.message()));
    }
}

} // namespace

ConjuntoArquivosVIZID::ConjuntoArquivosVIZID(const QString& caminho, AposMovimento aposMovimento,
                                             ObservaPasta observa)
    : pastaSaida_(abreSaida(pastaDeSaida(caminho), std::move(observa))), trava_(pastaSaida_),
      aposMovimento_(std::move(aposMovimento))
{
    switch (trava_.estado()) {
    case TravaPastaSaida::Estado::Travada:
        break;
    case TravaPastaSaida::Estado::EmUso:
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::EmUso,
                                 textoEmUso(pastaSaida_.path(), trava_.erro()));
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
                                 recuperacao_.recusa(), recuperacao_);
    // Another run, whose lock file someone took away, is still replacing files here.
    if (recuperacao_.emUsoPorOutra())
        throw PastaSaidaRecusada(
            PastaSaidaRecusada::Motivo::EmUso,
            textoEmUso(pastaSaida_.path(),
                       QStringLiteral("uma geração em andamento ainda tem a sua pasta provisória "
                                      "nela")));
    nomeOculta_ = criaPastaProvisoria(pastaSaida_, oculta_);
    // The folder is the run's from here on: a failure to put it on disk removes it.
    try {
        pastaSaida_.sincroniza();
        DiarioPastaProvisoria{Fase::Gravando, {}}.grava(*oculta_);
    } catch (...) {
        descartaPasta(pastaSaida_, *oculta_, nomeOculta_, false);
        throw;
    }
}

ConjuntoArquivosVIZID::~ConjuntoArquivosVIZID()
{
    if (podeDescartar_ && oculta_)
        descartaPasta(pastaSaida_, *oculta_, nomeOculta_, false);
}

std::unique_ptr<ArquivoVIZID> ConjuntoArquivosVIZID::criaArquivo(const QString& final,
                                                                 FalhaArquivoVIZID falha)
{
    if (QFileInfo(final).absolutePath() != pastaSaida_.path())
        throw std::logic_error("a declaration file outside the output folder");
    const QByteArray esperando = nomeEsperando(finais_.size());
    const QString path = oculta_->caminho(esperando);
    confereNomeArquivoVIZID(path);
    os::UniqueFd aberto;
    struct stat feito = {};
    try {
        aberto = oculta_->criaArquivo(esperando);
        if (::fstat(aberto.get(), &feito) != 0)
            throw ErroPasta(textoErroArquivo(errno), errno);
    } catch (const ArquivoVIZIDError& e) {
        throw ArquivoVIZIDError(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(final, e.message()));
    }
    finais_ << final;
    nomes_ << QFile::encodeName(QFileInfo(final).fileName());
    escritos_.push_back({feito.st_dev, feito.st_ino});
    return std::make_unique<ArquivoVIZID>(std::move(aberto), path, final, std::move(falha));
}

void ConjuntoArquivosVIZID::publica()
{
    const auto gravacao = [this](qsizetype i, const QString& causa) {
        return ArquivoVIZIDError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(finais_[i], causa));
    };
    // A file of the set is the one the run made (and put on disk through the descriptor that
    // wrote it), every one of them; what it holds is read from it now, for the listing of the
    // files written, which no name given to another item later can change.
    QList<DiarioPastaProvisoria::Arquivo> arquivos;
    conteudos_.clear();
    for (qsizetype i = 0; i < finais_.size(); ++i) {
        try {
            os::UniqueFd lido = oculta_->abreArquivo(nomeEsperando(i));
            struct stat info = {};
            if (::fstat(lido.get(), &info) != 0)
                throw ErroPasta(textoErroArquivo(errno), errno);
            if (Identidade{info.st_dev, info.st_ino} != escritos_[static_cast<size_t>(i)])
                throw gravacao(i, QStringLiteral("o arquivo foi trocado na pasta provisória"));
            conteudos_ << leArquivo(lido.get(), finais_[i], kTamanhoMaximoArquivo);
        } catch (const ErroPasta& e) {
            throw gravacao(i, e.erro() == ENOENT ? textoErroArquivo(ENOENT) : e.message());
        }
        arquivos.push_back({nomes_[i], escritos_[static_cast<size_t>(i)], std::nullopt});
    }
    const QString trocada = QStringLiteral("Não foi possível substituir os arquivos: a pasta de "
                                           "saída %1 foi removida ou trocada por outra durante a "
                                           "geração.")
                                .arg(pastaSaida_.path());
    // Whether the folder the run works in is still the one the user named; the text of what
    // is wrong, empty when it is.
    const auto confereSaida = [&]() -> QString {
        int erro = 0;
        const std::optional<bool> mesma = pastaSaida_.aindaEm(pastaSaida_.path(), erro);
        if (!mesma)
            return QStringLiteral("Não foi possível substituir os arquivos: a pasta de saída %1 "
                                  "não pôde ser conferida (%2).")
                .arg(pastaSaida_.path(), textoErroArquivo(erro));
        return *mesma ? QString() : trocada;
    };
    if (const QString texto = confereSaida(); !texto.isEmpty())
        throw ArquivoVIZIDError(texto);
    // What each name holds now: the old file set aside is that item and no other. Only a file
    // (or a link, kept as it is) is replaced: whatever else has the name stays.
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const PastaAberta::Item item = pastaSaida_.item(arquivos[i].nome);
        if (item.tipo == Tipo::Pasta || item.tipo == Tipo::Outro ||
            (item.tipo == Tipo::Link && pastaSaida_.levaAPasta(arquivos[i].nome)))
            throw ArquivoVIZIDError(
                QStringLiteral("Não foi possível substituir o arquivo %1: o nome pertence a uma "
                               "pasta ou a outro tipo de item")
                    .arg(finais_[i]));
        if (item.tipo != Tipo::Nenhum)
            arquivos[i].anterior = item.identidade;
    }
    // From here on the set is whole on disk and every file of it recorded: a program stopped
    // later completes it. A journal that could not be written moved nothing.
    registrados_ = arquivos;
    podeDescartar_ = false;
    try {
        DiarioPastaProvisoria{Fase::Substituindo, arquivos}.grava(*oculta_);
    } catch (const ErroDiario&) {
        podeDescartar_ = true;
        throw;
    }
    const TrocasConjunto trocas(pastaSaida_, *oculta_, arquivos, aposMovimento_);
    std::vector<EstadoArquivo> estados(static_cast<size_t>(arquivos.size()),
                                       EstadoArquivo::Esperando);
    QString texto;
    for (qsizetype i = 0; texto.isEmpty() && i < trocas.tamanho(); ++i) {
        try {
            while (estados[i] != EstadoArquivo::NoLugar)
                estados[i] = trocas.avanca(i, estados[i]);
        } catch (const ArquivoVIZIDError& e) {
            texto = QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                        .arg(finais_[i], e.message());
        }
    }
    if (texto.isEmpty()) {
        try {
            trocas.sincroniza();
        } catch (const ArquivoVIZIDError& e) {
            texto = QStringLiteral("Não foi possível substituir os arquivos: %1").arg(e.message());
        }
    }
    // The files are in the folder the run opened: it must still be the one the user named, and
    // every name must hold the file the run put there. A move that failed because the folder
    // went says so first.
    if (const QString saida = confereSaida(); !saida.isEmpty())
        texto = texto.isEmpty() ? saida : saida + QLatin1Char('\r') + texto;
    for (qsizetype i = 0; texto.isEmpty() && i < arquivos.size(); ++i)
        if (pastaSaida_.item(arquivos[i].nome).identidade != arquivos[i].novo)
            texto = QStringLiteral("Não foi possível substituir o arquivo %1: outro item tomou o "
                                   "seu lugar durante a substituição")
                        .arg(finais_[i]);
    if (texto.isEmpty()) {
        podeDescartar_ = true;
        return;
    }
    desfaz(trocas, estados, texto);
    throw ArquivoVIZIDError(texto);
}

void ConjuntoArquivosVIZID::desfaz(const TrocasConjunto& trocas,
                                   std::vector<EstadoArquivo>& estados, QString& texto)
{
    // Back to the old set: the moves this run made are taken back, the last first.
    bool registrado = false;
    QString erroRecuo;
    try {
        DiarioPastaProvisoria{Fase::Desfazendo, registrados_}.grava(*oculta_);
        registrado = true;
    } catch (const ErroDiario& e) {
        // A journal whose folder's sync failed after it took its name reads as the undo.
        registrado = e.trocado();
        erroRecuo = e.message();
    }
    if (!registrado) {
        texto += QStringLiteral("\rA substituição não pôde ser desfeita (%1): os arquivos desta "
                                "geração aguardam na pasta %2, e a próxima geração nesta pasta, ou "
                                "a próxima abertura do programa, completa a substituição com eles "
                                "(ou, se não puder, restaura os arquivos anteriores).")
                     .arg(erroRecuo, oculta_->path());
        return;
    }
    bool recuou = true;
    for (qsizetype i = trocas.tamanho() - 1; i >= 0; --i) {
        try {
            while (estados[i] != EstadoArquivo::Esperando)
                estados[i] = trocas.recua(i, estados[i]);
        } catch (const ArquivoVIZIDError& e) {
            if (recuou)
                erroRecuo = QStringLiteral("%1: %2").arg(trocas.final(i), e.message());
            recuou = false;
        }
    }
    if (recuou) {
        try {
            trocas.sincroniza();
        } catch (const ArquivoVIZIDError& e) {
            recuou = false;
            erroRecuo = e.message();
        }
    }
    if (recuou) {
        podeDescartar_ = true;
        return;
    }
    texto += QStringLiteral("\rOs arquivos anteriores não puderam ser todos restaurados (%1); eles "
                            "aguardam na pasta %2 e voltam na próxima geração nesta pasta.")
                 .arg(erroRecuo, oculta_->path());
}
