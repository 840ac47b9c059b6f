#include "pastasaida/TrocasConjunto.h"

#include "pastasaida/NomesPastaSaida.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pasta_saida {

namespace {

using namespace nomes;
using Tipo = PastaAberta::Tipo;
using Item = PastaAberta::Item;

// The item is the recorded file, unchanged since: the runs' files and the old ones they set
// aside are files or links, never folders.
bool eORegistrado(const Item& item, const Registro& registro)
{
    return (item.tipo == Tipo::Arquivo || item.tipo == Tipo::Link) && item.registro() == registro;
}

// A folder of a hidden folder that is not its owner's alone is no run's.
bool alheio(const Item& item, uid_t dono)
{
    return item.tipo != Tipo::Nenhum && !item.soDe(dono);
}

using Causa = ErroPastaSaida::Causa;

} // namespace

TrocasConjunto::TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                               QList<DiarioPastaProvisoria::Arquivo> arquivos, uid_t dono,
                               bool resumosLidos)
    : saida_(saida), oculta_(oculta), arquivos_(std::move(arquivos)), dono_(dono)
{
    if (!resumosLidos)
        return;
    for (const DiarioPastaProvisoria::Arquivo& a : arquivos_) {
        resumos_[chave(a.novo)] = a.resumo;
        if (a.anterior && !a.resumoAnterior.isEmpty())
            resumos_[chave(*a.anterior)] = a.resumoAnterior;
    }
}

QByteArray TrocasConjunto::resumo(const PastaAberta& pasta, const QByteArray& nome,
                                  const Item& item) const
{
    const Chave k = chave(item.registro());
    if (const auto lido = resumos_.find(k); lido != resumos_.end())
        return lido->second;
    const QByteArray r = DiarioPastaProvisoria::resumoDoArquivo(pasta, nome, item.registro());
    // A name that came to hold another item meanwhile is read again when looked at again.
    if (!r.isEmpty())
        resumos_[k] = r;
    return r;
}

const PastaAberta* TrocasConjunto::anteriores(bool cria) const
{
    if (anteriores_)
        return &*anteriores_;
    const Item item = oculta_.item(kAnteriores);
    if (item.tipo == Tipo::Nenhum) {
        if (!cria)
            return nullptr;
        if (oculta_.criaPasta(kAnteriores))
            oculta_.sincroniza();
    }
    PastaAberta aberta = oculta_.abreDentro(kAnteriores);
    const Item estado = aberta.estado();
    // The old files set aside must stay on the hidden folder's disk, in a folder of this user.
    oculta_.confereNoDisco(estado, aberta.path());
    if (alheio(estado, dono_))
        throw ErroPastaSaida(QStringLiteral("%1 é de outro usuário ou pode ser mudada por outros")
                                 .arg(aberta.path()),
                             Causa::Alheio, 0, aberta.path());
    anteriores_.emplace(std::move(aberta));
    return &*anteriores_;
}

bool TrocasConjunto::registrado(const PastaAberta& pasta, const QByteArray& nome, qsizetype i,
                                bool novo) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    const Item item = pasta.item(nome);
    // Another user's set is only read, and its files may not be readable here: what they
    // hold is its owner's recovery's to prove.
    const bool conteudo = dono_ == ::geteuid();
    if (!novo)
        return a.anterior && eORegistrado(item, *a.anterior) &&
               (!conteudo || item.tipo != Tipo::Arquivo || a.resumoAnterior.isEmpty() ||
                resumo(pasta, nome, item) == a.resumoAnterior);
    if (item.tipo != Tipo::Arquivo || item.registro() != a.novo)
        return false;
    return !conteudo || resumo(pasta, nome, item) == a.resumo;
}

bool TrocasConjunto::noLugar(qsizetype i) const
{
    return registrado(saida_, arquivos_[i].nome, i, true);
}

bool TrocasConjunto::anteriorAParte(qsizetype i) const
{
    const PastaAberta* aParte = anteriores(false);
    return aParte && registrado(*aParte, nomeAnterior(i), i, false);
}

EstadoArquivo TrocasConjunto::estado(qsizetype i) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    const Item esperando = oculta_.item(nomeEsperando(i));
    const Item noNome = saida_.item(a.nome);
    const PastaAberta* aParte = anteriores(false);
    const Item anterior = aParte ? aParte->item(nomeAnterior(i)) : Item{};
    const auto fora = [&](const QString& motivo) {
        return ErroPastaSaida(motivo, Causa::Inesperado, 0, final(i));
    };
    const auto ha = [&](const QString& onde, const Item& item, const QString& deveria) {
        return fora(QStringLiteral("em %1 há %2 que %3").arg(onde, descricaoDoItem(item), deveria));
    };
    if (esperando.tipo != Tipo::Nenhum && !registrado(oculta_, nomeEsperando(i), i, true))
        throw ha(oculta_.caminho(nomeEsperando(i)), esperando,
                 QStringLiteral("não é o arquivo novo desta geração"));
    if (anterior.tipo != Tipo::Nenhum && !registrado(*aParte, nomeAnterior(i), i, false))
        throw ha(aParte->caminho(nomeAnterior(i)), anterior,
                 QStringLiteral("não é o arquivo anterior que a geração pôs à parte"));
    const bool novoEsperando = esperando.tipo != Tipo::Nenhum;
    const bool novoNoLugar = noNome.tipo != Tipo::Nenhum && registrado(saida_, a.nome, i, true);
    const bool anteriorNoLugar =
        a.anterior && noNome.tipo != Tipo::Nenhum && registrado(saida_, a.nome, i, false);
    const bool anteriorAParte = anterior.tipo != Tipo::Nenhum;
    if (novoEsperando && !novoNoLugar) {
        if (noNome.tipo == Tipo::Nenhum && !a.anterior)
            return EstadoArquivo::Esperando;
        if (anteriorNoLugar && !anteriorAParte)
            return EstadoArquivo::Esperando;
        if (noNome.tipo == Tipo::Nenhum && anteriorAParte)
            return EstadoArquivo::AParte;
        if (noNome.tipo == Tipo::Nenhum) {
            throw fora(QStringLiteral("o arquivo anterior %1, que a geração pôs à parte, não está "
                                      "em lugar nenhum")
                           .arg(final(i)));
        }
        throw ha(final(i), noNome,
                 QStringLiteral("não é nem o arquivo anterior nem o novo desta geração"));
    }
    if (novoNoLugar && !novoEsperando) {
        if (!a.anterior || anteriorAParte)
            return EstadoArquivo::NoLugar;
        throw fora(QStringLiteral("o arquivo anterior %1, que a geração pôs à parte, não está em "
                                  "\"%2\"")
                       .arg(final(i), QString::fromLatin1(kAnteriores)));
    }
    // The run's file at its name, changed since the run recorded it (edited in place, or a new
    // file at its freed number): it is the user's now.
    if (!novoEsperando && noNome.tipo == Tipo::Arquivo && noNome.identidade == a.novo.identidade)
        throw ha(final(i), noNome,
                 QStringLiteral("não é mais o que a geração gravou (foi mudado depois, ou tomou "
                                "o lugar do arquivo dela): não é o arquivo novo desta geração"));
    if (!novoEsperando && noNome.tipo != Tipo::Nenhum)
        throw ha(final(i), noNome,
                 QStringLiteral("não é o arquivo novo desta geração, que não está mais na pasta "
                                "provisória"));
    throw fora(QStringLiteral("o arquivo novo de %1 não está nem na pasta provisória nem no seu "
                              "lugar")
                   .arg(final(i)));
}

TrocasConjunto::Passo TrocasConjunto::passo(qsizetype i, EstadoArquivo atual, bool avante,
                                            bool cria) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    if (avante) {
        if (atual == EstadoArquivo::Esperando && a.anterior)
            return {&saida_,         a.nome, anteriores(cria),
                    nomeAnterior(i), false,  EstadoArquivo::AParte};
        return {&oculta_, nomeEsperando(i), &saida_, a.nome, true, EstadoArquivo::NoLugar};
    }
    if (atual == EstadoArquivo::NoLugar)
        return {&saida_,  a.nome,
                &oculta_, nomeEsperando(i),
                true,     a.anterior ? EstadoArquivo::AParte : EstadoArquivo::Esperando};
    const PastaAberta* aParte = anteriores(false);
    if (!aParte || !a.anterior)
        throw ErroPastaSaida(QStringLiteral("a pasta \"%1\" não está mais na pasta provisória %2")
                                 .arg(QString::fromLatin1(kAnteriores), oculta_.path()),
                             Causa::Trocado, 0, oculta_.caminho(kAnteriores));
    return {aParte, nomeAnterior(i), &saida_, a.nome, false, EstadoArquivo::Esperando};
}

void TrocasConjunto::move(const Passo& p, qsizetype i, EstadoArquivo& atual) const
{
    const PastaAberta& de = *p.de;
    const PastaAberta& para = p.para ? *p.para : *anteriores(true);
    if (!registrado(de, p.nomeDe, i, p.novo))
        throw ErroPastaSaida(QStringLiteral("%1 não é mais o arquivo que a geração registrou")
                                 .arg(de.caminho(p.nomeDe)),
                             Causa::Trocado, 0, de.caminho(p.nomeDe));
    de.renomeia(p.nomeDe, para, p.nomePara, true);
    const QString movido =
        QStringLiteral("%1 para %2").arg(de.caminho(p.nomeDe), para.caminho(p.nomePara));
    // Someone may have put another item at the name between the look and the move: it goes
    // back, and the step fails. A look that fails leaves the file where the move took it, the
    // item proven just before: a way back starts from there.
    bool mesmo = false;
    try {
        mesmo = registrado(para, p.nomePara, i, p.novo);
    } catch (const ErroPastaSaida&) {
        movidos_ << movido;
        atual = p.depois;
        throw;
    }
    if (!mesmo) {
        QString texto =
            QStringLiteral("%1 foi trocado durante a substituição").arg(de.caminho(p.nomeDe));
        try {
            para.renomeia(p.nomePara, de, p.nomeDe, true);
        } catch (const ErroPastaSaida& volta) {
            movidos_ << movido;
            texto += QStringLiteral(", e o item que tomou o seu lugar ficou em %1 (%2)")
                         .arg(para.caminho(p.nomePara), volta.message());
        }
        throw ErroPastaSaida(texto, Causa::Trocado, 0, de.caminho(p.nomeDe));
    }
    movidos_ << movido;
    atual = p.depois;
    saida_.observa(OperacaoPasta::Movido, para.caminho(p.nomePara));
}

std::vector<EstadoArquivo> TrocasConjunto::estados() const
{
    std::vector<EstadoArquivo> lista;
    for (qsizetype i = 0; i < tamanho(); ++i)
        lista.push_back(estado(i));
    return lista;
}

void TrocasConjunto::prova(const std::vector<EstadoArquivo>& estados, EstadoArquivo fim) const
{
    const bool avante = fim == EstadoArquivo::NoLugar;
    for (qsizetype i = 0; i < tamanho(); ++i) {
        try {
            std::optional<Passo> anterior;
            for (EstadoArquivo atual = estados[static_cast<size_t>(i)]; atual != fim;) {
                const Passo p = passo(i, atual, avante, false);
                const PastaAberta& entra = p.para ? *p.para : oculta_;
                if (!registrado(*p.de, p.nomeDe, i, p.novo))
                    throw ErroPastaSaida(
                        QStringLiteral("%1 não é mais o arquivo que a geração registrou")
                            .arg(p.de->caminho(p.nomeDe)),
                        Causa::Trocado, 0, p.de->caminho(p.nomeDe));
                if (!p.de->podeRemover(p.de->item(p.nomeDe)))
                    throw ErroPastaSaida(
                        QStringLiteral("este usuário não pode tirar %1 da pasta %2")
                            .arg(p.de->caminho(p.nomeDe), p.de->path()),
                        Causa::Sistema, EACCES, p.de->caminho(p.nomeDe));
                if (!entra.gravavel())
                    throw ErroPastaSaida(
                        QStringLiteral("este usuário não pode pôr itens na pasta %1")
                            .arg(entra.path()),
                        Causa::Sistema, EACCES, entra.path());
                // The name the step before left is the one this step takes.
                const bool liberado =
                    anterior && anterior->de == p.para && anterior->nomeDe == p.nomePara;
                if (p.para && !liberado) {
                    const Item ocupante = p.para->item(p.nomePara);
                    if (ocupante.tipo != Tipo::Nenhum)
                        throw ErroPastaSaida(
                            QStringLiteral("em %1 já há %2")
                                .arg(p.para->caminho(p.nomePara), descricaoDoItem(ocupante)),
                            Causa::Inesperado, 0, p.para->caminho(p.nomePara));
                }
                anterior = p;
                atual = p.depois;
            }
        } catch (const ErroPastaSaida& e) {
            throw ErroPastaSaida(e.message(), e.causa(), e.erro(), final(i));
        }
    }
}

void TrocasConjunto::leva(std::vector<EstadoArquivo>& estados, EstadoArquivo fim) const
{
    const bool avante = fim == EstadoArquivo::NoLugar;
    for (qsizetype n = 0; n < tamanho(); ++n) {
        const qsizetype i = avante ? n : tamanho() - 1 - n;
        EstadoArquivo& atual = estados[static_cast<size_t>(i)];
        try {
            while (atual != fim)
                move(passo(i, atual, avante, true), i, atual);
        } catch (const ErroPastaSaida& e) {
            throw ErroPastaSaida(e.message(), e.causa(), e.erro(), final(i));
        }
    }
}

QStringList TrocasConjunto::anterioresAParte() const
{
    QStringList aParte;
    if (oculta_.tipo(kAnteriores) == Tipo::Nenhum)
        return aParte;
    const PastaAberta pasta = oculta_.abreDentro(kAnteriores);
    for (const QByteArray& nome : pasta.lista()) {
        const std::optional<qsizetype> i = numeroAnterior(nome);
        aParte << (i && *i < tamanho() ? final(*i) : pasta.caminho(nome));
    }
    return aParte;
}

void TrocasConjunto::sincroniza() const
{
    if (anteriores_)
        anteriores_->sincroniza();
    oculta_.sincroniza();
    saida_.sincroniza();
}

} // namespace pasta_saida
