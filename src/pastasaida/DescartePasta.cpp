#include "pastasaida/DescartePasta.h"

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/NomesPastaSaida.h"

#include <cerrno>
#include <optional>
#include <vector>

namespace pasta_saida {

namespace {

using namespace nomes;
using Causa = ErroPastaSaida::Causa;
using Tipo = PastaAberta::Tipo;
using Prova = Descartaveis::Arquivo::Prova;

// Only while the name holds the run's own folder: another user of a group folder may have put a
// folder of theirs there.
void confereQueE(const PastaAberta& saida, const QByteArray& nome, const Identidade& identidade)
{
    if (saida.item(nome).identidade != identidade)
        throw ErroPastaSaida(
            QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(nome)),
            Causa::Trocado, 0, saida.caminho(nome));
}

// What stops a removal until someone takes it away by hand (a disk mounted inside, or the folder
// in use as a mount point): a later run would fail the same way.
bool impedeParaSempre(const ErroPastaSaida& e)
{
    switch (e.causa()) {
    case Causa::OutroDisco:
        return true;
    case Causa::Sistema:
        // A mount point: the removal never takes a disk away.
        return e.erro() == EBUSY;
    case Causa::Alheio: // the removal checks no owner: a refused call is Sistema
    case Causa::Trocado:
    case Causa::Inesperado:
    case Causa::EmUso:
    case Causa::Uso:
    case Causa::Pendente:
        break;
    }
    return false;
}

// The folder this user may not change (a permission, or an attribute that protects it) that
// stopped the removal: once that is mended, a later run removes the folder. Empty for any other
// cause.
QString semPermissaoEm(const ErroPastaSaida& e)
{
    if (e.causa() != Causa::Sistema || e.path().isEmpty() ||
        (e.erro() != EACCES && e.erro() != EPERM && e.erro() != EROFS))
        return QString();
    // The folder whose names the refused call would have changed.
    const qsizetype barra = e.path().lastIndexOf(QLatin1Char('/'));
    return barra > 0 ? e.path().left(barra) : e.path();
}

// A check that failed on an item the record does not account for (none of the run's, another
// user's, or changed since it was recorded), not on the system.
bool naoExplicado(const ErroPastaSaida& e)
{
    return e.causa() == Causa::Inesperado || e.causa() == Causa::Alheio ||
           e.causa() == Causa::Trocado;
}

// An item the check accounted for, to be removed while its name holds it.
struct ItemDescartavel
{
    QByteArray nome;
    Registro registro; // as the check saw it
};

// What the removal takes, every item proven against the record: the folder's files and, when it
// has one, "anteriores" open with its files.
struct PlanoDescarte
{
    std::vector<ItemDescartavel> arquivos;
    std::optional<PastaAberta> aParte;
    QByteArray nomeAParte;
    Identidade identidadeAParte;
    std::vector<ItemDescartavel> anteriores;
};

// A numbered item's kind: a file or, where link (an old file set aside), a link.
bool deArquivo(const PastaAberta::Item& item, bool link)
{
    return item.tipo == Tipo::Arquivo || (link && item.tipo == Tipo::Link);
}

// Whether the item at nome of pasta is the numbered file the record proves it is.
bool provado(const PastaAberta& pasta, const QByteArray& nome, const PastaAberta::Item& item,
             const Descartaveis::Arquivo& a, bool link)
{
    const bool tipo = deArquivo(item, link);
    switch (a.prova) {
    case Prova::DoUsuario:
        return tipo && item.soDe(::geteuid());
    case Prova::Identidade:
        return tipo && item.identidade == a.registro.identidade;
    case Prova::Registro:
        break;
    }
    if (!tipo || !confereRegistro(a.registro, item.registro()))
        return false;
    return item.tipo != Tipo::Arquivo || a.resumo.isEmpty() ||
           DiarioPastaProvisoria::resumoDoArquivo(pasta, nome, a.registro) == a.resumo;
}

// A numbered item (as looked at): an entry of the record proves it, or it is this user's alone
// where the record takes such items.
PastaAberta::Item confereNumerado(const PastaAberta& pasta, const QByteArray& nome,
                                  qsizetype numero,
                                  const std::map<qsizetype, Descartaveis::Arquivo>& registrados,
                                  bool doUsuario, bool link,
                                  const std::optional<ErroPastaSaida>& semRegistro = {})
{
    const PastaAberta::Item item = pasta.item(nome);
    const auto registrado = registrados.find(numero);
    if (registrado != registrados.end() && provado(pasta, nome, item, registrado->second, link))
        return item;
    if (doUsuario && deArquivo(item, link) && item.soDe(::geteuid()))
        return item;
    if (registrado != registrados.end())
        throw itemEstranho(pasta.caminho(nome),
                           QStringLiteral("que não é mais o arquivo que a geração registrou"),
                           Causa::Trocado);
    if (!doUsuario)
        throw itemEstranho(pasta.caminho(nome), QStringLiteral("que nenhuma geração põe nela"));
    // Another user's: only the record could have proven it, and it could not be read.
    if (semRegistro && deArquivo(item, link))
        throw *semRegistro;
    // Not this user's alone, or of another kind: that is what is told.
    confereProprio(pasta, nome, item, Tipo::Arquivo, link, false);
    return item;
}

// An item the runs give its own name (the journal, "anteriores"): of its kind, this user's alone.
PastaAberta::Item confereProprio(const PastaAberta& pasta, const QByteArray& nome, Tipo tipo)
{
    const PastaAberta::Item item = pasta.item(nome);
    confereProprio(pasta, nome, item, tipo, false, false);
    return item;
}

PlanoDescarte planeja(const PastaAberta& oculta, const Descartaveis& registro)
{
    PlanoDescarte plano;
    for (const QByteArray& nome : oculta.lista()) {
        const std::optional<ItemReconhecido> r = reconheceItem(nome);
        if (!r || (r->item == ItemOculta::Anteriores && !registro.comAnteriores))
            throw itemEstranho(oculta.caminho(nome),
                               QStringLiteral("que nenhuma geração põe nela"));
        switch (r->item) {
        case ItemOculta::Diario:
        case ItemOculta::DiarioNovo:
            plano.arquivos.push_back(
                {nome, confereProprio(oculta, nome, Tipo::Arquivo).registro()});
            break;
        case ItemOculta::Esperando:
            plano.arquivos.push_back(
                {nome,
                 confereNumerado(oculta, nome, r->numero, registro.novos,
                                 registro.novosDoUsuario || registro.escrevendo == r->numero, false)
                     .registro()});
            break;
        case ItemOculta::Anteriores: {
            plano.identidadeAParte = confereProprio(oculta, nome, Tipo::Pasta).identidade;
            plano.nomeAParte = nome;
            plano.aParte.emplace(oculta.abreDentro(nome));
            const PastaAberta& aParte = *plano.aParte;
            const PastaAberta::Item estado = aParte.estado();
            if (estado.identidade != plano.identidadeAParte)
                throw ErroPastaSaida(
                    QStringLiteral("%1 foi trocada durante a remoção").arg(aParte.path()),
                    Causa::Trocado, 0, aParte.path());
            oculta.confereNoDisco(estado, aParte.path());
            for (const QByteArray& anterior : aParte.lista()) {
                const std::optional<qsizetype> i = numeroAnterior(anterior);
                if (!i)
                    throw itemEstranho(aParte.caminho(anterior),
                                       QStringLiteral("que nenhuma geração põe nela"));
                plano.anteriores.push_back(
                    {anterior,
                     confereNumerado(aParte, anterior, *i, registro.anteriores,
                                     registro.anterioresDoUsuario, true, registro.semRegistro)
                         .registro()});
            }
            break;
        }
        }
    }
    return plano;
}

// Removes what the plan proved disposable, each item while its name holds it, and then the
// folder itself: an item that came in meanwhile keeps it.
void executa(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
             const PlanoDescarte& plano)
{
    if (plano.aParte) {
        for (const ItemDescartavel& item : plano.anteriores)
            plano.aParte->removeArquivo(item.nome, item.registro);
        oculta.removePastaVazia(plano.nomeAParte);
    }
    for (const ItemDescartavel& item : plano.arquivos)
        oculta.removeArquivo(item.nome, item.registro);
    saida.removePastaVazia(nome);
}

// The removal, onde following the folder's name; throws while the folder stays (estranho: for an
// item its record does not account for).
void descarta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
              bool jaDescartada, const Descartaveis& registro, QByteArray& onde, bool& estranho)
{
    QByteArray atual = nome;
    onde = atual;
    const Identidade identidade = oculta.estado().identidade;
    if (!jaDescartada) {
        // A name of its own, free when looked at: another item taking it between the look and
        // the rename fails the removal, which the next run then completes.
        const QByteArray novo = nomeLivre(kPrefixoDescarte, [&saida](const QByteArray& nome) {
            return saida.tipo(nome) == PastaAberta::Tipo::Nenhum;
        });
        if (novo.isEmpty())
            throw ErroPastaSaida(
                textoNomesTomados(QStringLiteral("para remover %1").arg(saida.caminho(atual))),
                Causa::Inesperado, 0, saida.caminho(atual));
        confereQueE(saida, atual, identidade);
        saida.renomeia(atual, saida, novo, true);
        onde = novo;
        // One that took the name between the look and the rename goes back.
        if (saida.item(novo).identidade != identidade) {
            saida.renomeia(novo, saida, atual, true);
            onde = atual;
            confereQueE(saida, atual, identidade);
        }
        atual = novo;
        saida.sincroniza();
    }
    // Opened again by the name it goes at, the items are named where they are.
    const PastaAberta pasta = saida.abreDentro(atual);
    const PastaAberta::Item estado = pasta.estado();
    if (estado.identidade != identidade)
        throw ErroPastaSaida(
            QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(atual)),
            Causa::Trocado, 0, saida.caminho(atual));
    saida.confereNoDisco(estado, saida.caminho(atual));
    const auto confere = [&] {
        try {
            return planeja(pasta, registro);
        } catch (const ErroPastaSaida& e) {
            estranho = naoExplicado(e);
            throw;
        }
    };
    const PlanoDescarte plano = confere();
    try {
        executa(saida, pasta, atual, plano);
    } catch (const ErroPastaSaida& e) {
        // What came in after the check, or took an item's name after it, is named.
        if (e.erro() == ENOTEMPTY || e.erro() == EEXIST || e.causa() == Causa::Trocado)
            confere();
        throw;
    }
}

// What the recovery of a hidden folder by its own name may take, as its journal stands: the
// record of its replacement (registro, read from that journal), or, while its files were being
// written, any numbered file of this user's; without a journal, nothing numbered.
Descartaveis daRecuperacao(const PastaAberta& oculta, const Descartaveis& registro)
{
    if (registro.comAnteriores)
        return registro;
    Descartaveis gravando;
    gravando.novosDoUsuario =
        DiarioPastaProvisoria::faseGravada(oculta) == DiarioPastaProvisoria::Fase::Gravando;
    return gravando;
}

// A hidden folder that holds an item its record does not account for, taken back to its own name
// from the one it was given to be removed: the rules of a folder renamed to be removed take any
// numbered item of this user's, which its record may not list. The check made again there names
// the item where it stays (remocao.erro), or a sync that failed does (the name may not be on
// disk); whether a later run keeps it too is asked of its recovery's rules (remocao.conferir).
// False when it could not go back: it stays where it is.
bool volta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& atual,
           const QByteArray& nome, const Descartaveis& registro, RemocaoPasta& remocao)
{
    try {
        confereQueE(saida, atual, oculta.estado().identidade);
        saida.renomeia(atual, saida, nome, true);
    } catch (const ErroPastaSaida&) {
        return false;
    }
    try {
        saida.sincroniza();
        const PastaAberta pasta = saida.abreDentro(nome);
        try {
            confereDescartaveis(pasta, registro);
        } catch (const ErroPastaSaida& e) {
            remocao.erro = e;
        }
        confereDescartaveis(pasta, daRecuperacao(pasta, registro));
    } catch (const ErroPastaSaida& e) {
        if (!remocao.erro || remocao.erro->path().startsWith(saida.caminho(atual)))
            remocao.erro = e;
        remocao.conferir = naoExplicado(e);
    }
    return true;
}

} // namespace

void confereProprio(const PastaAberta& pasta, const QByteArray& nome, const PastaAberta::Item& item,
                    PastaAberta::Tipo esperado, bool link, bool registrado)
{
    if (!registrado && !item.soDe(::geteuid()))
        throw itemEstranho(pasta.caminho(nome),
                           QStringLiteral("que é de outro usuário ou pode ser mudado por outros"),
                           Causa::Alheio);
    if (item.tipo != esperado && !(link && item.tipo == Tipo::Link))
        throw itemEstranho(pasta.caminho(nome),
                           QStringLiteral("que é %1").arg(descricaoDoItem(item)));
}

ErroPastaSaida itemEstranho(const QString& caminho, const QString& porque, Causa causa)
{
    return ErroPastaSaida(QStringLiteral("a pasta provisória tem %1, %2").arg(caminho, porque),
                          causa, 0, caminho);
}

void confereDescartaveis(const PastaAberta& oculta, const Descartaveis& registro)
{
    planeja(oculta, registro);
}

Descartaveis Descartaveis::daSobra(const PastaAberta& sobra)
{
    Descartaveis registro;
    registro.novosDoUsuario = true;
    registro.anterioresDoUsuario = true;
    registro.comAnteriores = true;
    std::optional<DiarioPastaProvisoria> diario;
    try {
        diario = DiarioPastaProvisoria::le(sobra);
    } catch (const ErroPastaSaida& e) {
        // No record of the run: nothing is accounted for by one. One the system failed to read
        // is not known: what only it could prove is told by that failure.
        if (e.causa() == Causa::Sistema)
            registro.semRegistro = e;
    }
    if (diario)
        for (qsizetype i = 0; i < diario->arquivos.size(); ++i)
            if (const auto& anterior = diario->arquivos[i].anterior)
                registro.anteriores[i] = {Prova::Registro, *anterior,
                                          diario->arquivos[i].resumoAnterior};
    return registro;
}

Descartaveis Descartaveis::daGravacao(const QList<DiarioPastaProvisoria::Arquivo>& arquivos)
{
    Descartaveis registro;
    for (qsizetype i = 0; i < arquivos.size(); ++i)
        registro.novos[i] = {Prova::Registro, arquivos[i].novo, {}};
    registro.escrevendo = arquivos.size();
    return registro;
}

Descartaveis Descartaveis::doConjunto(const QList<DiarioPastaProvisoria::Arquivo>& arquivos,
                                      bool concluida)
{
    Descartaveis registro;
    registro.comAnteriores = true;
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const DiarioPastaProvisoria::Arquivo& a = arquivos[i];
        if (!concluida)
            registro.novos[i] = {Prova::Registro, a.novo, {}};
        else if (a.anterior)
            registro.anteriores[i] = {Prova::Registro, *a.anterior, {}};
    }
    return registro;
}

RemocaoPasta descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                           const QByteArray& nome, bool jaDescartada, const Descartaveis& registro,
                           QByteArray* onde)
{
    RemocaoPasta remocao;
    QByteArray atual = nome;
    bool estranho = false;
    try {
        descarta(saida, oculta, nome, jaDescartada, registro, atual, estranho);
        remocao.removida = true;
        // Gone: only its removal may not be on disk.
        saida.sincroniza();
    } catch (const ErroPastaSaida& e) {
        remocao.erro = e;
        if (!remocao.removida) {
            remocao.removivel = !impedeParaSempre(e);
            remocao.semPermissao = semPermissaoEm(e);
            if (estranho && !jaDescartada && atual != nome &&
                volta(saida, oculta, atual, nome, registro, remocao)) {
                atual = nome;
            } else if (estranho && !jaDescartada) {
                // What a later run makes of it is its recovery's check of a folder renamed to be
                // removed: it keeps one holding what it cannot account for, and refuses new runs.
                try {
                    const PastaAberta sobra = saida.abreDentro(atual);
                    confereDescartaveis(sobra, Descartaveis::daSobra(sobra));
                } catch (const ErroPastaSaida& depois) {
                    remocao.conferir = naoExplicado(depois);
                }
            } else if (estranho) {
                remocao.conferir = true;
            }
        }
    }
    remocao.pasta = saida.caminho(atual);
    if (onde)
        *onde = atual;
    return remocao;
}

} // namespace pasta_saida
