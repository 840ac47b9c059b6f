#include "pastasaida/DescartePasta.h"

#include "pastasaida/NomesPastaSaida.h"

#include <cerrno>

namespace pasta_saida {

namespace {

using namespace nomes;
using Causa = ErroPastaSaida::Causa;
using Tipo = PastaAberta::Tipo;
using Item = PastaAberta::Item;

// What stops a removal until someone takes it away by hand (a disk mounted inside, or the folder
// in use as a mount point): a later run would fail the same way.
bool impedeParaSempre(const ErroPastaSaida& e)
{
    return e.causa() == Causa::OutroDisco || (e.causa() == Causa::Sistema && e.erro() == EBUSY);
}

// Only while the name holds the run's own folder: another user of a group folder may have put a
// folder of theirs there.
void confereQueE(const PastaAberta& saida, const QByteArray& nome, const Identidade& identidade)
{
    if (saida.item(nome).identidade != identidade)
        throw ErroPastaSaida(
            QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(nome)),
            Causa::Trocado, 0, saida.caminho(nome));
}

// Removes the file at nome while it matches its record; one that does not (or is gone) stays.
void removeSeRegistrado(const PastaAberta& pasta, const QByteArray& nome, const Registro& registro)
{
    try {
        pasta.removeArquivo(nome, registro);
    } catch (const ErroPastaSaida& e) {
        if (e.causa() != Causa::Trocado)
            throw;
    }
}

// Removes the file at nome while it is this user's alone.
void removeSeProprio(const PastaAberta& pasta, const QByteArray& nome)
{
    const Item item = pasta.item(nome);
    if (item.tipo == Tipo::Arquivo && item.soDe(::geteuid()))
        removeSeRegistrado(pasta, nome, item.registro());
}

// Removes the empty folder nome; one that still holds anything stays.
void removeSeVazia(const PastaAberta& pasta, const QByteArray& nome)
{
    try {
        pasta.removePastaVazia(nome);
    } catch (const ErroPastaSaida& e) {
        if (e.erro() != ENOTEMPTY && e.erro() != EEXIST)
            throw;
    }
}

// Empties the hidden folder of what its record proves disposable, the journal last: a program
// stopped meanwhile leaves a folder its journal still accounts for.
void esvazia(const PastaAberta& oculta, const Descartaveis& registro)
{
    const Item aParte = oculta.item(kAnteriores);
    if (registro.comAnteriores && aParte.tipo == Tipo::Pasta && aParte.soDe(::geteuid())) {
        const PastaAberta anteriores = oculta.abreDentro(kAnteriores);
        const Item estado = anteriores.estado();
        if (estado.identidade != aParte.identidade)
            throw ErroPastaSaida(
                QStringLiteral("%1 foi trocada durante a remoção").arg(anteriores.path()),
                Causa::Trocado, 0, anteriores.path());
        oculta.confereNoDisco(estado, anteriores.path());
        for (const auto& [i, r] : registro.anteriores)
            removeSeRegistrado(anteriores, nomeAnterior(i), r);
        removeSeVazia(oculta, kAnteriores);
    }
    for (const auto& [i, r] : registro.novos)
        removeSeRegistrado(oculta, nomeEsperando(i), r);
    for (const qsizetype i : registro.escrevendo)
        removeSeProprio(oculta, nomeEsperando(i));
    if (registro.novosDoUsuario)
        for (const QByteArray& nome : oculta.lista())
            if (const std::optional<ItemReconhecido> r = reconheceItem(nome);
                r && r->item == ItemOculta::Esperando)
                removeSeProprio(oculta, nome);
    removeSeProprio(oculta, kDiarioNovo);
    removeSeProprio(oculta, kDiario);
}

// What the folder still holds, by path ("anteriores" by what it holds, when it stayed).
QStringList restos(const PastaAberta& pasta)
{
    QStringList itens;
    for (const QByteArray& nome : pasta.lista()) {
        if (nome == kAnteriores && pasta.tipo(nome) == Tipo::Pasta) {
            const QStringList dentro = restos(pasta.abreDentro(nome));
            if (!dentro.isEmpty()) {
                itens << dentro;
                continue;
            }
        }
        itens << pasta.caminho(nome);
    }
    return itens;
}

// A folder holding what no record accounts for, under a name a file manager shows and no run
// looks at: its items named where they are now. Throws when it could not go there.
void guarda(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
            RemocaoPasta& remocao)
{
    const Identidade identidade = oculta.estado().identidade;
    const QByteArray novo = nomeLivre(kPrefixoGuardada, [&](const QByteArray& livre) {
        confereQueE(saida, nome, identidade);
        try {
            saida.renomeia(nome, saida, livre, true, &identidade);
            return true;
        } catch (const ErroPastaSaida& e) {
            if (e.erro() == EEXIST || e.erro() == ENOTEMPTY)
                return false;
            throw;
        }
    });
    if (novo.isEmpty())
        throw ErroPastaSaida(textoNomesTomados(QString()), Causa::Inesperado, 0,
                             saida.caminho(nome));
    remocao.guardada = saida.caminho(novo);
    const PastaAberta guardada = saida.abreDentro(novo);
    remocao.guardados = restos(guardada);
    saida.sincroniza();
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

QString semPermissaoEm(const ErroPastaSaida& e)
{
    if (e.causa() != Causa::Sistema || e.path().isEmpty() || !recusado(e.erro()))
        return QString();
    const qsizetype barra = e.path().lastIndexOf(QLatin1Char('/'));
    return barra > 0 ? e.path().left(barra) : e.path();
}

Descartaveis Descartaveis::daGravacao(const QList<DiarioPastaProvisoria::Arquivo>& arquivos)
{
    Descartaveis registro;
    for (qsizetype i = 0; i < arquivos.size(); ++i)
        registro.novos[i] = arquivos[i].novo;
    registro.escrevendo.insert(arquivos.size());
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
            registro.novos[i] = a.novo;
        else if (a.anterior)
            registro.anteriores[i] = *a.anterior;
    }
    return registro;
}

RemocaoPasta descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                           const QByteArray& nome, const Descartaveis& registro)
{
    RemocaoPasta remocao;
    remocao.pasta = saida.caminho(nome);
    try {
        esvazia(oculta, registro);
        confereQueE(saida, nome, oculta.estado().identidade);
        try {
            saida.removePastaVazia(nome);
        } catch (const ErroPastaSaida& e) {
            if (e.erro() != ENOTEMPTY && e.erro() != EEXIST)
                throw;
            guarda(saida, oculta, nome, remocao);
            return remocao;
        }
        remocao.removida = true;
        // Gone: only its removal may not be on disk.
        saida.sincroniza();
    } catch (const ErroPastaSaida& e) {
        remocao.erro = e;
        if (!remocao.removida && remocao.guardada.isEmpty()) {
            remocao.removivel = !impedeParaSempre(e);
            remocao.semPermissao = semPermissaoEm(e);
        }
    }
    return remocao;
}

} // namespace pasta_saida
