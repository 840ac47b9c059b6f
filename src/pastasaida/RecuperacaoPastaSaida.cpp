#include "pastasaida/RecuperacaoPastaSaida.h"

#include "pastasaida/DescartePasta.h"
#include "pastasaida/DesfazimentoConjunto.h"
#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/NomesPastaSaida.h"
#include "pastasaida/TravaPastaSaida.h"
#include "pastasaida/TrocasConjunto.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace pasta_saida {

namespace {

using namespace nomes;
using Fase = DiarioPastaProvisoria::Fase;
using Tipo = PastaAberta::Tipo;
using Desfecho = PastaRecuperada::Desfecho;
using Etapa = PastaRecuperada::Etapa;
using Causa = ErroPastaSaida::Causa;

Etapa etapaDa(Fase fase)
{
    switch (fase) {
    case Fase::Gravando:
        return Etapa::Gravando;
    case Fase::Substituindo:
    case Fase::Concluida:
        return Etapa::Substituindo;
    case Fase::Desfazendo:
    case Fase::Desfeita:
        return Etapa::Desfazendo;
    }
    return Etapa::Desconhecida;
}

[[noreturn]] void estranho(const QString& caminho, const QString& porque,
                           Causa causa = Causa::Inesperado)
{
    throw itemEstranho(caminho, porque, causa);
}

// The old files set aside, numbered below total (as many as the journal lists): the journal
// accounts for each, the run's whoever owns it (the run set aside another user's file, or link, as
// it found it), to be proven by its record before any move.
void confereAnteriores(const PastaAberta& oculta, const QByteArray& nome, qsizetype total)
{
    const PastaAberta aParte = oculta.abreDentro(nome);
    for (const QByteArray& anterior : aParte.lista()) {
        const std::optional<qsizetype> i = numeroAnterior(anterior);
        if (!i || *i >= total)
            estranho(aParte.caminho(anterior),
                     QStringLiteral("que não é nenhum dos %1 arquivos anteriores que o "
                                    "diário lista")
                         .arg(total));
        confereProprio(aParte, anterior, aParte.item(anterior), Tipo::Arquivo, true, true);
    }
}

// The items a hidden folder whose replacement is under way may hold, each of its own kind and
// this user's alone (a new file the journal lists is proven by its record instead): anything else
// is no run's, and the recovery would move what it cannot account for.
void confereItens(const PastaAberta& oculta, const DiarioPastaProvisoria& diario)
{
    const qsizetype total = diario.arquivos.size();
    for (const QByteArray& nome : oculta.lista()) {
        const std::optional<ItemReconhecido> r = reconheceItem(nome);
        if (!r)
            estranho(oculta.caminho(nome), QStringLiteral("que nenhuma geração põe nela"));
        const bool pasta = r->item == ItemOculta::Anteriores;
        confereProprio(oculta, nome, oculta.item(nome), pasta ? Tipo::Pasta : Tipo::Arquivo, false,
                       r->item == ItemOculta::Esperando && r->numero < total);
        if (r->item == ItemOculta::Esperando && r->numero >= total)
            estranho(oculta.caminho(nome),
                     QStringLiteral("além dos %1 arquivos que o diário lista").arg(total));
        if (pasta)
            confereAnteriores(oculta, nome, total);
    }
}

// Completes (or, failing that, undoes) a replacement the journal says was under way, once every
// file of the set is in a state the journal accounts for and every move the way takes is proven;
// moves nothing otherwise. An undo is proven, then written in the journal, before its first
// move. What was moved is recorded, whatever stopped it.
void retoma(const PastaAberta& saida, const PastaAberta& oculta,
            const DiarioPastaProvisoria& diario, PastaRecuperada& r,
            QList<DiarioPastaProvisoria::Arquivo>& registros)
{
    const TrocasConjunto trocas(saida, oculta, diario);
    // The records as the moves left them, whatever stopped them.
    struct Guarda
    {
        const TrocasConjunto& trocas;
        QList<DiarioPastaProvisoria::Arquivo>& registros;
        ~Guarda() { registros = trocas.diario().arquivos; }
    } guarda{trocas, registros};
    try {
        std::vector<EstadoArquivo> estados = trocas.estados();
        r.arquivos = static_cast<int>(trocas.tamanho());
        if (diario.fase == Fase::Substituindo) {
            try {
                trocas.prova(estados, EstadoArquivo::NoLugar);
                trocas.leva(estados, EstadoArquivo::NoLugar);
                trocas.sincroniza();
                r.movidos = trocas.movidos();
                r.desfecho = Desfecho::Concluida;
                return;
            } catch (const ErroPastaSaida& avante) {
                // The set cannot complete: the old one comes back.
                try {
                    desfazConjunto(trocas, estados, oculta, [&] {
                        trocas.gravaFase(Fase::Desfazendo);
                        r.etapa = Etapa::Desfazendo;
                    });
                } catch (const DesfazimentoFalhou& e) {
                    if (e.etapa() != DesfazimentoFalhou::Etapa::Prova || e.mesmaCausa(avante))
                        throw;
                    throw ErroPastaSaida(QStringLiteral("a substituição não pode ser completada "
                                                        "(%1) nem desfeita (%2)")
                                             .arg(avante.message(), e.message()),
                                         e.causa(), e.erro(), e.path());
                }
            }
        } else {
            desfazConjunto(trocas, estados, oculta, {});
        }
        r.movidos = trocas.movidos();
        r.desfecho = Desfecho::Restaurada;
    } catch (const ErroPastaSaida&) {
        r.movidos = trocas.movidos();
        throw;
    }
}

// A hidden folder whose journal an earlier version of the program wrote: one stopped while
// writing is any writing run's; any other is kept, told by what it holds.
[[noreturn]] void deVersaoAnterior(const PastaAberta& oculta, Fase fase)
{
    qsizetype novos = 0, anteriores = 0;
    for (const QByteArray& nome : oculta.lista()) {
        const std::optional<ItemReconhecido> r = reconheceItem(nome);
        if (r && r->item == ItemOculta::Esperando)
            ++novos;
        if (r && r->item == ItemOculta::Anteriores && oculta.tipo(nome) == Tipo::Pasta)
            anteriores = oculta.abreDentro(nome).lista().size();
    }
    const auto arquivos = [](qsizetype n) {
        return umOuVarios(n, QStringLiteral("%1 arquivo"), QStringLiteral("%1 arquivos")).arg(n);
    };
    QString texto = QStringLiteral("o seu diário é de uma versão anterior do programa, que esta "
                                   "não recupera; ela guarda %1 novos que não tomaram o seu lugar")
                        .arg(arquivos(novos));
    if (anteriores > 0)
        texto += QStringLiteral(" e, em %1, %2 que a geração tirou do seu lugar")
                     .arg(oculta.caminho(kAnteriores), arquivos(anteriores));
    else
        texto += QStringLiteral(", e nenhum arquivo anterior foi tirado do seu lugar");
    if (fase == Fase::Desfazendo)
        texto += QStringLiteral(" (a substituição estava sendo desfeita)");
    throw ErroPastaSaida(texto, Causa::Inesperado, 0, oculta.path());
}

// Another user's hidden folder, read only: what its journal says and, for a replacement or an
// undo, whether every file already stands where it would take it (nothing left to move).
void leAlheia(const PastaAberta& saida, const PastaAberta& oculta, PastaRecuperada& r)
{
    r.desfecho = Desfecho::Alheia;
    try {
        const std::optional<DiarioPastaProvisoria> diario =
            DiarioPastaProvisoria::le(oculta, oculta.estado().dono);
        if (!diario || diario->fase == Fase::Gravando || diario->fase == Fase::Concluida ||
            diario->fase == Fase::Desfeita) {
            r.etapa = diario ? etapaDa(diario->fase) : Etapa::Desconhecida;
            return;
        }
        r.etapa = etapaDa(diario->fase);
        const EstadoArquivo fim =
            diario->fase == Fase::Substituindo ? EstadoArquivo::NoLugar : EstadoArquivo::Esperando;
        const TrocasConjunto trocas(saida, oculta, *diario, oculta.estado().dono);
        try {
            for (qsizetype i = 0; !r.pendente && i < trocas.tamanho(); ++i)
                r.pendente = trocas.estado(i) != fim;
        } catch (const ErroPastaSaida& e) {
            // A file in no state the journal accounts for: its owner's recovery decides.
            if (e.causa() != ErroPastaSaida::Causa::Inesperado)
                throw;
            r.pendente = true;
        }
    } catch (const ErroPastaSaida& e) {
        r.pendente = true;
        r.erro = e;
    }
}

PastaRecuperada recupera(const PastaAberta& saida, const QByteArray& nome)
{
    PastaRecuperada r;
    r.nome = nome;
    const bool descarte = nome.startsWith(kPrefixoDescarte);
    std::optional<PastaAberta> oculta;
    bool propria = true;
    // What its removal may take, once nothing is left to move.
    Descartaveis registro;
    try {
        const PastaAberta::Item item = saida.item(nome);
        r.dono = nomeDoUsuario(item.dono);
        r.identidade = item.identidade;
        r.renomeavel = saida.podeMudar(nome, item);
        if (item.tipo != Tipo::Pasta) {
            r.desfecho = Desfecho::NaoPasta;
            r.tipo = descricaoDoItem(item);
            return r;
        }
        propria = item.dono == ::geteuid();
        oculta.emplace(saida.abreDentro(nome));
        try {
            r.comAnteriores = oculta->tipo(kAnteriores) == Tipo::Pasta;
        } catch (const ErroPastaSaida&) {
            // Told by what it may hold, as one that could not be looked at.
            r.comAnteriores = true;
        }
        if (oculta->estado().identidade != item.identidade)
            throw ErroPastaSaida(QStringLiteral("a pasta foi trocada enquanto era conferida"),
                                 Causa::Trocado, 0, saida.caminho(nome));
        // A live run holds its own hidden folder for its whole life, and the output folder's
        // lock with it; a recovery holds it while it works. One held while this recovery holds
        // the output folder's lock is held by a process no lock names.
        if (!oculta->trava(propria)) {
            r.desfecho = Desfecho::EmUso;
            return r;
        }
        if (!propria) {
            if (descarte)
                r.desfecho = Desfecho::Alheia;
            else
                leAlheia(saida, *oculta, r);
            return r;
        }
        if (!oculta->estado().soDe(::geteuid()))
            throw ErroPastaSaida(QStringLiteral("outros usuários podem mudar o que ela guarda"),
                                 Causa::Alheio, 0, saida.caminho(nome));
        if (descarte) {
            // Renamed so by an earlier version once nothing was left to move: its journal, where
            // this version reads it, proves its files; anything else stays in sight. One the
            // system failed to read now is tried again.
            r.desfecho = Desfecho::Sobra;
            registro.comAnteriores = true;
            std::optional<DiarioPastaProvisoria> diario;
            try {
                diario = DiarioPastaProvisoria::le(*oculta);
            } catch (const ErroPastaSaida& e) {
                if (e.causa() == Causa::Sistema) {
                    r.erro = e;
                    return r;
                }
            }
            for (qsizetype i = 0; diario && i < diario->arquivos.size(); ++i) {
                registro.novos[i] = diario->arquivos[i].novo;
                if (diario->arquivos[i].anterior)
                    registro.anteriores[i] = *diario->arquivos[i].anterior;
            }
        } else {
            std::optional<Fase> versaoAnterior;
            std::optional<DiarioPastaProvisoria> diario =
                DiarioPastaProvisoria::le(*oculta, ::geteuid(), &versaoAnterior);
            if (versaoAnterior) {
                r.etapa = etapaDa(*versaoAnterior);
                if (*versaoAnterior != Fase::Gravando)
                    deVersaoAnterior(*oculta, *versaoAnterior);
                // An earlier version recorded nothing while writing: its files are this user's.
                r.desfecho = Desfecho::Descartada;
                registro.novosDoUsuario = true;
            } else if (!diario) {
                // Stopped before its first journal it holds no file of the run's: one that does
                // may be a replacement's whose journal went, with moves pending.
                for (const QByteArray& item : oculta->lista())
                    if (const auto i = reconheceItem(item);
                        i &&
                        (i->item == ItemOculta::Esperando || i->item == ItemOculta::Anteriores))
                        estranho(oculta->caminho(item),
                                 QStringLiteral("e nenhum diário que o explique"));
                r.desfecho = Desfecho::SemDiario;
            } else if (diario->fase == Fase::Gravando) {
                // Nothing moved: what the record does not account for stays in sight.
                r.etapa = Etapa::Gravando;
                r.desfecho = Desfecho::Descartada;
                registro = Descartaveis::daGravacao(diario->arquivos);
            } else if (diario->fase == Fase::Concluida || diario->fase == Fase::Desfeita) {
                // Its removal was under way: nothing of it moves, what its record proves goes.
                r.etapa = etapaDa(diario->fase);
                r.arquivos = static_cast<int>(diario->arquivos.size());
                r.desfecho =
                    diario->fase == Fase::Concluida ? Desfecho::Concluida : Desfecho::Restaurada;
                registro =
                    Descartaveis::doConjunto(diario->arquivos, diario->fase == Fase::Concluida);
            } else {
                confereItens(*oculta, *diario);
                r.etapa = etapaDa(diario->fase);
                QList<DiarioPastaProvisoria::Arquivo> registros;
                retoma(saida, *oculta, *diario, r, registros);
                const bool concluida = r.desfecho == Desfecho::Concluida;
                // The journal says so before the first item goes.
                try {
                    DiarioPastaProvisoria{concluida ? Fase::Concluida : Fase::Desfeita, registros}
                        .grava(*oculta);
                } catch (const ErroPastaSaida& e) {
                    r.erro = e;
                    return r;
                }
                registro = Descartaveis::doConjunto(registros, concluida);
            }
        }
    } catch (const ErroPastaSaida& e) {
        r.desfecho = propria ? Desfecho::Falhou : Desfecho::Alheia;
        r.pendente = true;
        r.erro = e;
        return r;
    }
    // Nothing is left to move: a folder that cannot go stays, harmless.
    const RemocaoPasta remocao = descartaPasta(saida, *oculta, nome, registro);
    r.removida = remocao.removida;
    r.erro = remocao.erro;
    r.removivel = remocao.removivel;
    r.semPermissao = remocao.semPermissao;
    r.guardada = remocao.guardada;
    r.guardados = remocao.guardados;
    return r;
}

} // namespace

bool PastaRecuperada::impede() const
{
    return desfecho == Desfecho::Falhou || (desfecho == Desfecho::Alheia && pendente);
}

bool RecuperacaoPastaSaida::falhou() const
{
    if (erro)
        return true;
    return std::any_of(pastas.begin(), pastas.end(),
                       [](const PastaRecuperada& p) { return p.impede(); });
}

bool RecuperacaoPastaSaida::emUsoPorOutra() const
{
    return std::any_of(pastas.begin(), pastas.end(),
                       [](const PastaRecuperada& p) { return p.desfecho == Desfecho::EmUso; });
}

QString pastaDeSaida(const QString& caminho)
{
    QString pasta = caminho;
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return QFileInfo(pasta + QStringLiteral("x")).absolutePath();
}

RecuperacaoPastaSaida recuperaTravada(const PastaAberta& saida)
{
    RecuperacaoPastaSaida resultado;
    resultado.saida = saida.path();
    QList<QByteArray> nomes;
    try {
        resultado.identidade = saida.estado().identidade;
        nomes = saida.lista();
    } catch (const ErroPastaSaida& e) {
        resultado.erro = e;
        return resultado;
    }
    for (const QByteArray& nome : nomes)
        if (nome.startsWith(kPrefixoOculta) || nome.startsWith(kPrefixoDescarte))
            resultado.pastas.push_back(recupera(saida, nome));
    return resultado;
}

RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho, ObservaPasta observa)
{
    // No folder remembered, or a path that names no folder: nothing there holds a run's folder.
    RecuperacaoPastaSaida resultado;
    if (caminho.isEmpty())
        return resultado;
    resultado.saida = pastaDeSaida(caminho);
    std::optional<PastaAberta> saida;
    try {
        saida = PastaAberta::abreSeExiste(resultado.saida, std::move(observa));
    } catch (const ErroPastaSaida& e) {
        resultado.erro = e;
        return resultado;
    }
    if (!saida)
        return resultado;
    try {
        const TravaPastaSaida trava(*saida);
        return recuperaTravada(*saida);
    } catch (const ErroPastaSaida& e) {
        if (e.causa() == Causa::EmUso)
            resultado.emUso = e.message();
        else
            resultado.erro = ErroPastaSaida(
                QStringLiteral("a pasta não pôde ser reservada para a recuperação (%1)")
                    .arg(e.message()),
                e.causa(), e.erro(), e.path(), e.motivo());
    }
    return resultado;
}

} // namespace pasta_saida
