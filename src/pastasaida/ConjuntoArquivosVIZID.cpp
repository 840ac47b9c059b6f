#include "pastasaida/PastaSaida.h"

#include "pastasaida/DescartePasta.h"
#include "pastasaida/DesfazimentoConjunto.h"
#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/NomesPastaSaida.h"
#include "pastasaida/RecuperacaoPastaSaida.h"
#include "pastasaida/TravaPastaSaida.h"
#include "pastasaida/TrocasConjunto.h"

#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace pasta_saida {

namespace {

using namespace nomes;
using Fase = DiarioPastaProvisoria::Fase;
using Tipo = PastaAberta::Tipo;
using Causa = ErroPastaSaida::Causa;

// A call against the module's contract: a fault of the program, told as the module's own error.
ErroPastaSaida usoIndevido(const QString& texto, const QString& path)
{
    return ErroPastaSaida(QStringLiteral("Erro interno da geração dos arquivos: %1").arg(texto),
                          Causa::Uso, 0, path);
}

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

PastaAberta abreSaida(const QString& caminho, ObservaPasta observa)
{
    if (caminho.isEmpty())
        throw usoIndevido(QStringLiteral("nenhuma pasta de saída foi indicada"), caminho);
    const QString saida = pastaDeSaida(caminho);
    try {
        return PastaAberta::abre(saida, std::move(observa));
    } catch (const ErroPastaSaida& e) {
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::SemTrava,
                                 textoSemTrava(saida, e.message()), {}, &e);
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
                                 textoSemTrava(saida.path(), e.message()), {}, &e);
    }
}

// A failure of the run's start, with what the user must know of a hidden folder it leaves.
ErroPastaSaida comPastaQueFica(const ErroPastaSaida& e, const RemocaoPasta& remocao)
{
    if (remocao.texto().isEmpty())
        return e;
    return ErroPastaSaida(emLinhas({e.message(), remocao.texto()}), e.causa(), e.erro(), e.path(),
                          e.motivo());
}

// Takes the lock of a hidden folder just made; throws what stopped it.
void travaNova(const PastaAberta& oculta)
{
    // No other process has it yet: a holder is one that came in between.
    if (!oculta.trava(true))
        throw ErroPastaSaida(
            QStringLiteral("a pasta %1 foi reservada por outro processo ao ser criada")
                .arg(oculta.path()),
            Causa::EmUso, 0, oculta.path());
}

// Makes the run's hidden folder under a name of its own, this user's alone, and holds it for the
// run's life: no recovery takes it for a killed run's.
QByteArray criaPastaProvisoria(const PastaAberta& saida, std::optional<PastaAberta>& oculta)
{
    try {
        const QByteArray nome = nomeLivre(
            kPrefixoOculta, [&saida](const QByteArray& livre) { return saida.criaPasta(livre); });
        if (nome.isEmpty())
            throw ErroPastaSaida(textoNomesTomados(QString()), Causa::Inesperado, 0, saida.path());
        oculta.emplace(saida.abreDentro(nome));
        const PastaAberta::Item estado = oculta->estado();
        if (!estado.soDe(::geteuid()) || estado.identidade != saida.item(nome).identidade)
            throw ErroPastaSaida(
                QStringLiteral("a pasta %1 foi trocada ao ser criada").arg(saida.caminho(nome)),
                Causa::Trocado, 0, saida.caminho(nome));
        try {
            travaNova(*oculta);
        } catch (const ErroPastaSaida& erro) {
            // The folder holds nothing yet: it goes, or the text names it.
            const RemocaoPasta remocao = descartaPasta(saida, *oculta, nome, {});
            oculta.reset();
            throw comPastaQueFica(erro, remocao);
        }
        return nome;
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível criar a pasta provisória dos arquivos em %1: %2")
                .arg(saida.path(), e.message()),
            e.causa(), e.erro(), e.path());
    }
}

// One file of the run's set, from its making to the replacement.
struct ArquivoDoConjunto
{
    QString final;                                 // its final path
    QByteArray nome;                               // its name in the output folder
    std::shared_ptr<ArquivoNovo::Escrito> escrito; // seen by its ArquivoNovo
};

} // namespace

struct ArquivoNovo::Escrito
{
    QByteArray conteudo;  // every byte written, in order
    bool fechado = false; // synced and closed
    Registro registro;    // as it stood once closed
};

struct ConjuntoArquivosVIZID::Dados
{
    Dados(const QString& caminho, ObservaPasta observa)
        : saida(abreSaida(caminho, std::move(observa))), trava(travaSaida(saida))
    {
    }

    // While the files are written, the journal records those closed so far (in order, up to the
    // first still open), before the next is made: a run stopped now leaves that one unrecorded.
    void registraGravados()
    {
        QList<DiarioPastaProvisoria::Arquivo> gravados;
        for (const ArquivoDoConjunto& a : arquivos) {
            if (!a.escrito->fechado)
                break;
            gravados.push_back({a.nome,
                                a.escrito->registro,
                                std::nullopt,
                                DiarioPastaProvisoria::resumoDe(a.escrito->conteudo),
                                {}});
        }
        if (gravados.size() == registradosAoGravar)
            return;
        DiarioPastaProvisoria{Fase::Gravando, gravados}.grava(*oculta);
        registradosAoGravar = gravados.size();
    }
    // What the run's record proves disposable in its hidden folder as the run stands: the files
    // it closed, by their record, and those it was writing (this user's alone, in its own
    // folder); once the replacement began, as its journal records the set.
    Descartaveis descartaveis() const
    {
        if (trocas)
            return Descartaveis::doConjunto(trocas->diario().arquivos, concluida);
        Descartaveis registro;
        for (size_t i = 0; i < arquivos.size(); ++i) {
            const ArquivoDoConjunto& a = arquivos[i];
            if (a.escrito->fechado)
                registro.novos[static_cast<qsizetype>(i)] = a.escrito->registro;
            else
                registro.escrevendo.insert(static_cast<qsizetype>(i));
        }
        // One whose making failed may have been made all the same (an interrupted try).
        registro.escrevendo.insert(static_cast<qsizetype>(arquivos.size()));
        return registro;
    }
    RemocaoPasta descarta() const
    {
        // Once the set completed or was undone, the journal says so before the first item goes.
        if (trocas && !pendente) {
            try {
                trocas->gravaFase(concluida ? Fase::Concluida : Fase::Desfeita);
            } catch (const ErroPastaSaida& e) {
                RemocaoPasta ficou;
                ficou.pasta = oculta->path();
                ficou.erro = e;
                ficou.semPermissao = semPermissaoEm(e);
                return ficou;
            }
        }
        return descartaPasta(saida, *oculta, nomeOculta, descartaveis());
    }
    // Takes back the moves of a replacement that failed (falha), once they are all proven, and
    // raises falha with what was done and what waits where.
    [[noreturn]] void desfaz(const TrocasConjunto& trocas, std::vector<EstadoArquivo>& estados,
                             const ErroPastaSaida& falha);
    // What the next recovery can do with the hidden folder as it stands, told as a promise only
    // when it can keep it.
    QString proximaRecuperacao(const TrocasConjunto& trocas) const;

    PastaAberta saida;
    TravaPastaSaida trava;
    RecuperacaoPastaSaida recuperacao;
    QByteArray nomeOculta;
    std::optional<PastaAberta> oculta;
    std::vector<ArquivoDoConjunto> arquivos; // in the order they were asked for
    bool publicado = false;                  // publica() was called
    bool concluida = false;                  // every file of the set is in place
    // Files of the output folder wait in the hidden folder: from the replacement's journal until
    // the replacement completed or was undone.
    bool pendente = false;
    std::optional<RemocaoPasta> remocao; // removePasta() was called
    // The replacement's moves, its records taken again after each: from its journal on.
    std::optional<TrocasConjunto> trocas;
    qsizetype registradosAoGravar = 0; // files the journal lists while they are written
};

ArquivoNovo::ArquivoNovo(os::UniqueFd fd, QString path, QString final,
                         std::shared_ptr<const ObservaPasta> observa,
                         std::shared_ptr<Escrito> escrito)
    : fd_(std::move(fd)), path_(std::move(path)), final_(std::move(final)),
      observa_(std::move(observa)), escrito_(std::move(escrito))
{
}

ArquivoNovo::ArquivoNovo(ArquivoNovo&&) noexcept = default;

ArquivoNovo::~ArquivoNovo() = default;

void ArquivoNovo::escreve(const QByteArray& bytes)
{
    if (!fd_.valid())
        throw usoIndevido(QStringLiteral("o arquivo %1 foi gravado depois de fechado").arg(final_),
                          final_);
    try {
        gravaTudo(fd_.get(), bytes, path_, final_, observa_.get());
        if (escrito_)
            escrito_->conteudo += bytes;
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(final_, e.motivo()),
            e.causa(), e.erro(), final_, e.motivo());
    }
}

void ArquivoNovo::fecha()
{
    if (!fd_.valid())
        return;
    try {
        // Its content does not change by the sync: as it stands now it is recorded.
        const Registro registro = itemDoDescritor(fd_.get(), path_, observa_.get()).registro();
        sincronizaEFecha(fd_.release(), path_, final_, observa_.get());
        if (escrito_) {
            escrito_->registro = registro;
            escrito_->fechado = true;
        }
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
    // A process no lock names holds a hidden folder here (a run whose lock file someone took
    // away, or any other): the refusal tells each such folder, the recovery the rest.
    if (d.recuperacao.emUsoPorOutra()) {
        RecuperacaoPastaSaida outras = d.recuperacao;
        std::erase_if(outras.pastas, [](const PastaRecuperada& p) {
            return p.desfecho == PastaRecuperada::Desfecho::EmUso;
        });
        throw PastaSaidaRecusada(PastaSaidaRecusada::Motivo::EmUso,
                                 d.recuperacao.recusaPorReserva(), outras);
    }
    d.nomeOculta = criaPastaProvisoria(d.saida, d.oculta);
    // The folder is the run's from here on: a failure to put it on disk removes it.
    try {
        d.saida.sincroniza();
        DiarioPastaProvisoria{}.grava(*d.oculta);
    } catch (const ErroPastaSaida& e) {
        throw comPastaQueFica(e, d.descarta());
    } catch (...) {
        d.descarta();
        throw;
    }
}

ConjuntoArquivosVIZID::~ConjuntoArquivosVIZID()
{
    if (d_->pendente || !d_->oculta || d_->remocao)
        return;
    // It holds nothing the output folder needs: one that stays, the next recovery removes.
    d_->descarta();
}

QStringList ConjuntoArquivosVIZID::finais() const
{
    QStringList finais;
    for (const ArquivoDoConjunto& a : d_->arquivos)
        finais << a.final;
    return finais;
}

const QString& ConjuntoArquivosVIZID::pasta() const
{
    return d_->oculta->path();
}

QList<QByteArray> ConjuntoArquivosVIZID::conteudos() const
{
    QList<QByteArray> conteudos;
    for (const ArquivoDoConjunto& a : d_->arquivos)
        if (d_->trocas)
            conteudos << a.escrito->conteudo;
    return conteudos;
}

bool ConjuntoArquivosVIZID::novosAguardando() const
{
    return d_->pendente;
}

const RecuperacaoPastaSaida& ConjuntoArquivosVIZID::recuperacao() const
{
    return d_->recuperacao;
}

RemocaoPasta ConjuntoArquivosVIZID::removePasta()
{
    Dados& d = *d_;
    if (d.pendente)
        throw usoIndevido(
            QStringLiteral("a pasta %1 foi removida enquanto arquivos aguardavam nela")
                .arg(d.oculta->path()),
            d.oculta->path());
    if (!d.remocao)
        d.remocao = d.descarta();
    return *d.remocao;
}

ArquivoNovo ConjuntoArquivosVIZID::criaArquivo(const QString& final)
{
    Dados& d = *d_;
    if (d.publicado || d.remocao)
        throw usoIndevido(
            QStringLiteral("o arquivo %1 foi pedido depois de substituídos os arquivos ou removida "
                           "a pasta provisória")
                .arg(final),
            final);
    if (QFileInfo(final).absolutePath() != d.saida.path())
        throw usoIndevido(
            QStringLiteral("o arquivo %1 não fica na pasta de saída %2").arg(final, d.saida.path()),
            final);
    // The journal names each file once, by a name it takes: no other is accepted now.
    const QByteArray nome = QFile::encodeName(QFileInfo(final).fileName());
    const bool dado = std::any_of(d.arquivos.begin(), d.arquivos.end(),
                                  [&nome](const ArquivoDoConjunto& a) { return a.nome == nome; });
    if (!nomeDeArquivoDoConjunto(nome) || dado)
        throw usoIndevido(
            QStringLiteral("o nome do arquivo %1 não pode ser dado a um arquivo da geração (já "
                           "foi dado, não é UTF-8 válido ou começa com \"%2\")")
                .arg(final, QString::fromLatin1(kPrefixoDosItens)),
            final);
    try {
        d.registraGravados();
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(final, e.message()),
            e.causa(), e.erro(), final);
    }
    const QByteArray esperando = nomeEsperando(static_cast<qsizetype>(d.arquivos.size()));
    const QString path = d.oculta->caminho(esperando);
    os::UniqueFd aberto;
    try {
        aberto = d.oculta->criaArquivo(esperando);
    } catch (const ErroPastaSaida& e) {
        throw ErroPastaSaida(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(final, e.message()),
            e.causa(), e.erro(), final);
    }
    d.arquivos.push_back({final, nome, std::make_shared<ArquivoNovo::Escrito>()});
    return ArquivoNovo(std::move(aberto), path, final, d.saida.observador(),
                       d.arquivos.back().escrito);
}

void ConjuntoArquivosVIZID::publica()
{
    Dados& d = *d_;
    if (d.publicado)
        throw usoIndevido(QStringLiteral("os arquivos foram substituídos duas vezes"),
                          d.saida.path());
    if (d.remocao)
        throw usoIndevido(QStringLiteral("os arquivos foram substituídos depois de removida a "
                                         "pasta provisória"),
                          d.saida.path());
    d.publicado = true;
    for (const ArquivoDoConjunto& a : d.arquivos)
        if (!a.escrito->fechado)
            throw usoIndevido(QStringLiteral("o arquivo %1 não foi fechado antes da substituição "
                                             "(o seu conteúdo não foi gravado no disco)")
                                  .arg(a.final),
                              a.final);
    const auto finalDe = [&d](qsizetype i) -> const QString& {
        return d.arquivos[static_cast<size_t>(i)].final;
    };
    const auto gravacao = [&](qsizetype i, const QString& causa, const ErroPastaSaida& e) {
        return ErroPastaSaida(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(finalDe(i), causa),
            e.causa(), e.erro(), e.path());
    };
    // A file of the set is the one the run made, as it stood once the run closed it (put on
    // disk through the descriptor that wrote it), every one of them: what it holds is what the
    // run wrote, for the listing of the files written, which no name given to another item later
    // can change, and for its digest. A later change of its content shows.
    QList<DiarioPastaProvisoria::Arquivo> arquivos;
    for (qsizetype i = 0; i < static_cast<qsizetype>(d.arquivos.size()); ++i) {
        const ArquivoDoConjunto& a = d.arquivos[static_cast<size_t>(i)];
        const QString path = d.oculta->caminho(nomeEsperando(i));
        try {
            const PastaAberta::Item item = d.oculta->item(nomeEsperando(i));
            if (item.tipo == Tipo::Nenhum)
                falhaDoSistema(QStringLiteral("ler"), path, ENOENT);
            if (item.tipo == Tipo::Link)
                throw ErroPastaSaida(
                    QStringLiteral("%1 é um link simbólico, não um arquivo").arg(path),
                    Causa::Inesperado, 0, path);
            if (item.tipo != Tipo::Arquivo)
                throw ErroPastaSaida(QStringLiteral("%1 não é um arquivo").arg(path),
                                     Causa::Inesperado, 0, path);
            if (!confereRegistro(a.escrito->registro, item.registro()))
                throw ErroPastaSaida(QStringLiteral("o arquivo foi trocado na pasta provisória"),
                                     Causa::Trocado, 0, path);
        } catch (const ErroPastaSaida& e) {
            throw gravacao(i, e.erro() == ENOENT ? textoErro(ENOENT) : e.message(), e);
        }
        arquivos.push_back({a.nome,
                            a.escrito->registro,
                            std::nullopt,
                            DiarioPastaProvisoria::resumoDe(a.escrito->conteudo),
                            {}});
    }
    // Whether the folder the run works in is still the one the user named; throws what is wrong.
    const auto confereSaida = [&d]() {
        try {
            if (d.saida.aindaEm(d.saida.path()))
                return;
        } catch (const ErroPastaSaida& e) {
            throw ErroPastaSaida(
                QStringLiteral("Não foi possível substituir os arquivos: a pasta de saída %1 não "
                               "pôde ser conferida (%2).")
                    .arg(d.saida.path(), textoErro(e.erro())),
                e.causa(), e.erro(), e.path());
        }
        throw ErroPastaSaida(QStringLiteral("Não foi possível substituir os arquivos: a pasta de "
                                            "saída %1 foi removida ou trocada por outra durante a "
                                            "geração.")
                                 .arg(d.saida.path()),
                             Causa::Trocado, 0, d.saida.path());
    };
    confereSaida();
    // What each name holds now: the old file set aside is that item and no other. Only a file
    // (or a link, kept as it is) is replaced: whatever else has the name stays.
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const PastaAberta::Item item = d.saida.item(arquivos[i].nome);
        if (item.tipo == Tipo::Pasta || item.tipo == Tipo::Outro ||
            (item.tipo == Tipo::Link && d.saida.levaAPasta(arquivos[i].nome)))
            throw ErroPastaSaida(
                QStringLiteral("Não foi possível substituir o arquivo %1: o nome pertence a uma "
                               "pasta ou a outro tipo de item")
                    .arg(finalDe(i)),
                Causa::Inesperado, 0, finalDe(i));
        // What it holds the proof reads.
        if (item.tipo != Tipo::Nenhum)
            arquivos[i].anterior = item.registro();
    }
    // From here on the set is whole on disk and every file of it recorded: a program stopped
    // later completes it. A journal that could not be written moved nothing. Every file was
    // recorded just now, its digest from what the run wrote or read.
    const TrocasConjunto& trocas = d.trocas.emplace(
        d.saida, *d.oculta, DiarioPastaProvisoria{Fase::Substituindo, arquivos}, ::geteuid(), true);
    trocas.gravaFase(Fase::Substituindo);
    d.pendente = true;
    std::vector<EstadoArquivo> estados(static_cast<size_t>(arquivos.size()),
                                       EstadoArquivo::Esperando);
    // The first failure, its cause kept; what follows is added to its text.
    std::optional<ErroPastaSaida> falha;
    const auto soma = [&falha](const QString& texto, const ErroPastaSaida& e) {
        if (!falha)
            falha.emplace(texto, e.causa(), e.erro(), e.path());
        else
            falha.emplace(emLinhas({falha->message(), texto}), falha->causa(), falha->erro(),
                          falha->path());
    };
    try {
        trocas.prova(estados, EstadoArquivo::NoLugar);
        trocas.leva(estados, EstadoArquivo::NoLugar);
    } catch (const ErroPastaSaida& e) {
        soma(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                 .arg(e.path(), e.message()),
             e);
    }
    if (!falha) {
        try {
            trocas.sincroniza();
        } catch (const ErroPastaSaida& e) {
            soma(QStringLiteral("Não foi possível substituir os arquivos: %1").arg(e.message()), e);
        }
    }
    // The files are in the folder the run opened: it must still be the one the user named, and
    // every name must hold the file the run put there. A move that failed because the folder
    // went says so first.
    try {
        confereSaida();
    } catch (const ErroPastaSaida& e) {
        if (falha)
            falha.emplace(emLinhas({e.message(), falha->message()}), e.causa(), e.erro(), e.path());
        else
            falha = e;
    }
    for (qsizetype i = 0; !falha && i < arquivos.size(); ++i) {
        // A name that could not be looked at holds no file proven to be the run's.
        PastaAberta::Item agora;
        try {
            if (trocas.noLugar(i))
                continue;
            agora = d.saida.item(arquivos[i].nome);
        } catch (const ErroPastaSaida& e) {
            soma(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                     .arg(finalDe(i), e.message()),
                 e);
            break;
        }
        const bool mudado =
            agora.tipo == Tipo::Arquivo && agora.identidade == arquivos[i].novo.identidade;
        falha.emplace(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                          .arg(finalDe(i))
                          .arg(mudado ? QStringLiteral("ele foi mudado durante a substituição")
                                      : QStringLiteral("outro item tomou o seu lugar durante a "
                                                       "substituição")),
                      Causa::Trocado, 0, finalDe(i));
    }
    if (!falha) {
        d.pendente = false;
        d.concluida = true;
        return;
    }
    d.desfaz(trocas, estados, *falha);
}

namespace {

// "o arquivo X" or "os arquivos X, Y".
QString arquivosTexto(const QStringList& caminhos, const QString& um, const QString& varios)
{
    return umOuVarios(caminhos.size(), um, varios).arg(caminhos.join(QStringLiteral(", ")));
}

// Where the set stands after the moves that were made: the new files at their names, the old
// ones set aside.
QString situacao(const TrocasConjunto& trocas, const std::vector<EstadoArquivo>& estados,
                 const QList<DiarioPastaProvisoria::Arquivo>& arquivos, const QString& anteriores)
{
    QStringList novos, aParte;
    for (qsizetype i = 0; i < trocas.tamanho(); ++i) {
        const EstadoArquivo e = estados[static_cast<size_t>(i)];
        if (e == EstadoArquivo::NoLugar)
            novos << trocas.final(i);
        if (e == EstadoArquivo::AParte || (e == EstadoArquivo::NoLugar && arquivos[i].anterior))
            aParte << trocas.final(i);
    }
    QStringList partes;
    if (!novos.isEmpty())
        partes << arquivosTexto(novos, QStringLiteral("O arquivo novo %1 está no seu lugar."),
                                QStringLiteral("Os arquivos novos %1 estão no seu lugar."));
    if (!aParte.isEmpty())
        partes << arquivosTexto(aParte,
                                QStringLiteral("O arquivo anterior de %1 está em %2.")
                                    .arg(QStringLiteral("%1"), anteriores),
                                QStringLiteral("Os arquivos anteriores de %1 estão em %2.")
                                    .arg(QStringLiteral("%1"), anteriores));
    return partes.join(QLatin1Char(' '));
}

} // namespace

QString ConjuntoArquivosVIZID::Dados::proximaRecuperacao(const TrocasConjunto& trocas) const
{
    bool completa = false, restaura = false;
    // The first proof that failed on the system: the folder could not be checked now.
    std::optional<ErroPastaSaida> semConferir;
    const auto falhou = [&semConferir](const ErroPastaSaida& e) {
        if (!semConferir && e.passageiro())
            semConferir = e;
    };
    try {
        const std::optional<DiarioPastaProvisoria> diario = DiarioPastaProvisoria::le(*oculta);
        const std::optional<Fase> fase = diario ? std::optional(diario->fase) : std::nullopt;
        const std::vector<EstadoArquivo> estados = trocas.estados();
        if (fase == Fase::Substituindo) {
            try {
                trocas.prova(estados, EstadoArquivo::NoLugar);
                completa = true;
            } catch (const ErroPastaSaida& e) {
                falhou(e);
            }
        }
        if (fase == Fase::Substituindo || fase == Fase::Desfazendo) {
            try {
                trocas.prova(estados, EstadoArquivo::Esperando);
                restaura = fase == Fase::Desfazendo || oculta->gravavel();
            } catch (const ErroPastaSaida& e) {
                falhou(e);
            }
        }
    } catch (const ErroPastaSaida& e) {
        falhou(e);
    }
    if (completa)
        return QStringLiteral("os arquivos desta geração aguardam na pasta %1, e a próxima geração "
                              "nesta pasta, ou a próxima abertura do programa, completa a "
                              "substituição com eles (ou, se não puder, restaura os arquivos "
                              "anteriores).")
            .arg(oculta->path());
    if (restaura)
        return QStringLiteral("os arquivos anteriores aguardam na pasta %1 e voltam na próxima "
                              "geração nesta pasta, ou na próxima abertura do programa.")
            .arg(oculta->path());
    if (semConferir)
        return QStringLiteral("os arquivos que não voltaram aguardam na pasta %1, que foi mantida "
                              "como está e não pôde ser conferida agora (%2): a próxima geração "
                              "nesta pasta, ou a próxima abertura do programa, tenta de novo "
                              "recuperá-la.")
            .arg(oculta->path(), semConferir->message());
    return QStringLiteral("os arquivos que não voltaram aguardam na pasta %1, que foi mantida como "
                          "está: ela impede novas gerações nesta pasta até que alguém confira o "
                          "que ela guarda e desfaça o que impede a sua recuperação.")
        .arg(oculta->path());
}

void ConjuntoArquivosVIZID::Dados::desfaz(const TrocasConjunto& trocas,
                                          std::vector<EstadoArquivo>& estados,
                                          const ErroPastaSaida& falha)
{
    const auto falhou = [&](const QString& texto) {
        return ErroPastaSaida(emLinhas({falha.message(), texto}), falha.causa(), falha.erro(),
                              falha.path());
    };
    const QString aParte = oculta->caminho(kAnteriores);
    const auto comoFicou = [&]() {
        const QString onde = situacao(trocas, estados, trocas.diario().arquivos, aParte);
        return proximaRecuperacao(trocas) + (onde.isEmpty() ? QString() : QLatin1Char(' ') + onde);
    };
    // Back to the old set: every move back is proven first; then the journal says so, and the
    // moves this run made are taken back, the last first.
    using Etapa = DesfazimentoFalhou::Etapa;
    try {
        desfazConjunto(trocas, estados, *oculta, [this, &trocas] {
            try {
                trocas.gravaFase(Fase::Desfazendo);
            } catch (const ErroPastaSaida&) {
                // A journal whose name the new phase took is written, whatever failed after.
                if (DiarioPastaProvisoria::faseGravada(*oculta) != Fase::Desfazendo)
                    throw;
            }
        });
    } catch (const DesfazimentoFalhou& e) {
        switch (e.etapa()) {
        case Etapa::Prova:
            throw falhou(QStringLiteral("A substituição não pôde ser desfeita (%1: %2), e nada foi "
                                        "movido de volta: %3")
                             .arg(e.path(), e.message(), comoFicou()));
        case Etapa::Diario:
            throw falhou(QStringLiteral("A substituição não pôde ser desfeita (%1), e nada foi "
                                        "movido de volta: %2")
                             .arg(e.message(), comoFicou()));
        case Etapa::Volta:
            throw falhou(QStringLiteral("Os arquivos anteriores não puderam ser todos restaurados "
                                        "(%1: %2): %3")
                             .arg(e.path(), e.message(), comoFicou()));
        case Etapa::Disco:
            // Every move was taken back, but not put on disk: the journal stays, so that a start
            // after a power loss finds what to take back.
            throw falhou(
                QStringLiteral("Os arquivos anteriores voltaram ao seu lugar, mas a volta "
                               "não pôde ser gravada no disco (%1): a pasta provisória %2 "
                               "foi mantida, e a próxima geração nesta pasta, ou a próxima "
                               "abertura do programa, confere a restauração "
                               "(completando-a, se o disco a tiver perdido) e remove essa "
                               "pasta.")
                    .arg(e.message(), oculta->path()));
        case Etapa::Conferencia:
            // Every old file is back only while "anteriores" holds none: the hidden folder, whose
            // removal would take what it holds, is kept otherwise.
            throw falhou(QStringLiteral("Os arquivos anteriores voltaram ao seu lugar, mas a pasta "
                                        "%1 não pôde ser conferida (%2): ela foi mantida, e a "
                                        "próxima geração nesta pasta, ou a próxima abertura do "
                                        "programa, confere a restauração e remove essa pasta.")
                             .arg(aParte, e.message()));
        case Etapa::Ficaram:
            throw falhou(
                QStringLiteral("Os arquivos anteriores de %1 não voltaram ao seu lugar: %2")
                    .arg(e.ficaram().join(QStringLiteral(", ")), proximaRecuperacao(trocas)));
        }
        throw;
    }
    pendente = false;
    throw falha;
}

} // namespace pasta_saida
