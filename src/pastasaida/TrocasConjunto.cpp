#include "pastasaida/TrocasConjunto.h"

#include "pastasaida/NomesPastaSaida.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace pasta_saida {

namespace {

using namespace nomes;
using Tipo = PastaAberta::Tipo;
using Item = PastaAberta::Item;

// The runs' files and the old ones they set aside are files or links, never folders.
bool deArquivo(const Item& item)
{
    return item.tipo == Tipo::Arquivo || item.tipo == Tipo::Link;
}

// A folder of a hidden folder that is not its owner's alone is no run's.
bool alheio(const Item& item, uid_t dono)
{
    return item.tipo != Tipo::Nenhum && !item.soDe(dono);
}

using Causa = ErroPastaSaida::Causa;

ErroPastaSaida naoRegistrado(const QString& caminho)
{
    return ErroPastaSaida(
        QStringLiteral("%1 não é mais o arquivo que a geração registrou").arg(caminho),
        Causa::Trocado, 0, caminho);
}

} // namespace

TrocasConjunto::TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                               const DiarioPastaProvisoria& diario, uid_t dono, bool resumosLidos)
    : saida_(saida), oculta_(oculta), diario_(diario), gravado_(diario), dono_(dono)
{
    if (!resumosLidos)
        return;
    for (const DiarioPastaProvisoria::Arquivo& a : diario_.arquivos) {
        resumos_[chave(a.novo)] = a.resumo;
        if (a.anterior && !a.resumoAnterior.isEmpty())
            resumos_[chave(*a.anterior)] = a.resumoAnterior;
    }
}

void TrocasConjunto::gravaFase(DiarioPastaProvisoria::Fase fase) const
{
    diario_.fase = fase;
    diario_.grava(oculta_);
    gravado_ = diario_;
}

Registro& TrocasConjunto::registroDe(qsizetype i, bool novo) const
{
    DiarioPastaProvisoria::Arquivo& a = diario_.arquivos[i];
    return novo ? a.novo : *a.anterior;
}

QByteArray TrocasConjunto::resumo(const PastaAberta& pasta, const QByteArray& nome,
                                  const Item& item, bool emCurso) const
{
    const Chave k = chave(item.registro());
    if (const auto lido = resumos_.find(k); lido != resumos_.end())
        return lido->second;
    const QByteArray r =
        DiarioPastaProvisoria::resumoDoArquivo(pasta, nome, item.registro(), emCurso);
    // A name that came to hold another item meanwhile is read again when looked at again.
    if (!r.isEmpty())
        resumos_[k] = r;
    return r;
}

const PastaAberta* TrocasConjunto::anteriores(bool cria) const
{
    if (anteriores_)
        return &*anteriores_;
    if (semAnteriores_ && !cria)
        return nullptr;
    if (!semAnteriores_ && oculta_.item(kAnteriores).tipo == Tipo::Nenhum)
        semAnteriores_ = true;
    if (semAnteriores_) {
        if (!cria)
            return nullptr;
        if (oculta_.criaPasta(kAnteriores))
            oculta_.sincroniza();
        semAnteriores_ = false;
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

bool TrocasConjunto::registrado(const PastaAberta& pasta, const QByteArray& nome, const Item& item,
                                qsizetype i, bool novo) const
{
    const DiarioPastaProvisoria::Arquivo& a = diario_.arquivos[i];
    const bool emCurso = diario_.emCurso == i;
    // Another user's set is only read, and its files may not be readable here: what they
    // hold is its owner's recovery's to prove.
    const bool conteudo = dono_ == ::geteuid();
    if (novo ? item.tipo != Tipo::Arquivo : !a.anterior || !deArquivo(item))
        return false;
    const Registro& registro = novo ? a.novo : *a.anterior;
    if (!confereRegistro(registro, item.registro(), emCurso))
        return false;
    const QByteArray& recordado = novo ? a.resumo : a.resumoAnterior;
    const bool lido = conteudo && item.tipo == Tipo::Arquivo && !recordado.isEmpty();
    if (lido && resumo(pasta, nome, item, emCurso) != recordado)
        return false;
    // Proven so, it is recorded as it stands: the act in flight was the run's.
    if (emCurso)
        registroDe(i, novo) = item.registro();
    return true;
}

bool TrocasConjunto::noLugar(qsizetype i) const
{
    const QByteArray& nome = diario_.arquivos[i].nome;
    return registrado(saida_, nome, saida_.item(nome), i, true);
}

EstadoArquivo TrocasConjunto::estado(qsizetype i) const
{
    const DiarioPastaProvisoria::Arquivo& a = diario_.arquivos[i];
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
    if (esperando.tipo != Tipo::Nenhum &&
        !registrado(oculta_, nomeEsperando(i), esperando, i, true))
        throw ha(oculta_.caminho(nomeEsperando(i)), esperando,
                 QStringLiteral("não é o arquivo novo desta geração"));
    if (anterior.tipo != Tipo::Nenhum && !registrado(*aParte, nomeAnterior(i), anterior, i, false))
        throw ha(aParte->caminho(nomeAnterior(i)), anterior,
                 QStringLiteral("não é o arquivo anterior que a geração pôs à parte"));
    const bool novoEsperando = esperando.tipo != Tipo::Nenhum;
    const bool novoNoLugar =
        noNome.tipo != Tipo::Nenhum && registrado(saida_, a.nome, noNome, i, true);
    const bool anteriorNoLugar =
        a.anterior && noNome.tipo != Tipo::Nenhum && registrado(saida_, a.nome, noNome, i, false);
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
    // In place; its old file may be gone already, removed once the set was whole.
    if (novoNoLugar && !novoEsperando)
        return EstadoArquivo::NoLugar;
    // The run's file at its name, changed since the run recorded it (edited in place, or a new
    // file at its freed number): it is the user's now.
    if (!novoEsperando && noNome.tipo == Tipo::Arquivo && noNome.identidade == a.novo.identidade)
        throw ha(final(i), noNome,
                 QStringLiteral("não é mais o que a geração gravou (foi mudado depois, ou tomou "
                                "o lugar do arquivo dela): não é o arquivo novo desta geração"));
    // The old set back and the new file removed with it: nothing of it moves.
    if (!novoEsperando && !anteriorAParte &&
        (a.anterior ? anteriorNoLugar : noNome.tipo == Tipo::Nenhum))
        return EstadoArquivo::Esperando;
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
    const DiarioPastaProvisoria::Arquivo& a = diario_.arquivos[i];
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
    // The journal first says which file's move may be in flight, the moves before it recorded.
    diario_.emCurso = i;
    if (!(diario_ == gravado_)) {
        diario_.grava(oculta_);
        gravado_ = diario_;
    }
    const Item antes = de.item(p.nomeDe);
    if (!registrado(de, p.nomeDe, antes, i, p.novo))
        throw naoRegistrado(de.caminho(p.nomeDe));
    try {
        de.renomeia(p.nomeDe, para, p.nomePara, true, &antes.identidade);
    } catch (const ErroPastaSaida&) {
        // A rename answered as failed may have been made (a network share): the item, wherever
        // it is, is recorded as it stands, its change time moved by this act alone.
        for (const auto& [pasta, nome] : {std::pair{&de, p.nomeDe}, std::pair{&para, p.nomePara}}) {
            try {
                const Item agora = pasta->item(nome);
                if (confereRegistro(antes.registro(), agora.registro(), true))
                    registroDe(i, p.novo) = agora.registro();
            } catch (const ErroPastaSaida&) {
            }
        }
        throw;
    }
    const QString movido =
        QStringLiteral("%1 para %2").arg(de.caminho(p.nomeDe), para.caminho(p.nomePara));
    // Someone may have put another item at the name between the look and the move: it goes
    // back, and the step fails. A look that fails leaves the file where the move took it, the
    // item proven just before: a way back starts from there. The rename changed the item's
    // change time, and nothing else: it is recorded again.
    Item depois;
    try {
        depois = para.item(p.nomePara);
    } catch (const ErroPastaSaida&) {
        movidos_ << movido;
        atual = p.depois;
        throw;
    }
    if (!confereRegistro(antes.registro(), depois.registro(), true)) {
        QString texto =
            QStringLiteral("%1 foi trocado durante a substituição").arg(de.caminho(p.nomeDe));
        try {
            para.renomeia(p.nomePara, de, p.nomeDe, true, &depois.identidade);
        } catch (const ErroPastaSaida& volta) {
            movidos_ << movido;
            texto += QStringLiteral(", e o item que tomou o seu lugar ficou em %1 (%2)")
                         .arg(para.caminho(p.nomePara), volta.message());
        }
        throw ErroPastaSaida(texto, Causa::Trocado, 0, de.caminho(p.nomeDe));
    }
    if (const auto lido = resumos_.find(chave(antes.registro())); lido != resumos_.end())
        resumos_[chave(depois.registro())] = lido->second;
    registroDe(i, p.novo) = depois.registro();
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
    // Each folder once: whether this user may take items out of it and put items in.
    std::map<const PastaAberta*, PastaAberta::Item> pastas;
    std::map<const PastaAberta*, bool> gravaveis;
    const auto gravavel = [&gravaveis](const PastaAberta& pasta) {
        const auto visto = gravaveis.find(&pasta);
        return visto != gravaveis.end() ? visto->second : (gravaveis[&pasta] = pasta.gravavel());
    };
    // An old file of this user's whose content the journal does not hold yet is read now, looked
    // at through the open file: the journal holds its digest before it moves, for the move a stop
    // may leave in flight. Another user's file this user may not read is proven by its record.
    const auto olha = [this](const Passo& p, qsizetype i) {
        DiarioPastaProvisoria::Arquivo& a = diario_.arquivos[i];
        if (p.novo || p.de != &saida_ || !a.anterior || a.anterior->tipo != S_IFREG ||
            !a.resumoAnterior.isEmpty() || dono_ != ::geteuid())
            return p.de->item(p.nomeDe);
        Item aberto;
        os::UniqueFd fd;
        try {
            fd = saida_.abreArquivo(p.nomeDe, &aberto);
        } catch (const ErroPastaSaida& e) {
            if (e.causa() == Causa::Sistema && e.erro() != EACCES && e.erro() != ENOENT)
                throw;
            return saida_.item(p.nomeDe);
        }
        if (confereRegistro(*a.anterior, aberto.registro())) {
            const QString path = saida_.caminho(p.nomeDe);
            a.resumoAnterior = DiarioPastaProvisoria::resumoDe(leArquivo(
                fd.get(), path, path, a.anterior->tamanho + 1, saida_.observador().get()));
            resumos_[chave(*a.anterior)] = a.resumoAnterior;
        }
        return aberto;
    };
    for (qsizetype i = 0; i < tamanho(); ++i) {
        try {
            std::optional<Passo> anterior;
            for (EstadoArquivo atual = estados[static_cast<size_t>(i)]; atual != fim;) {
                const Passo p = passo(i, atual, avante, false);
                const PastaAberta& entra = p.para ? *p.para : oculta_;
                const Item item = olha(p, i);
                if (!registrado(*p.de, p.nomeDe, item, i, p.novo))
                    throw naoRegistrado(p.de->caminho(p.nomeDe));
                if (!pastas.count(p.de))
                    pastas[p.de] = p.de->estado();
                if (!gravavel(*p.de) || !p.de->podeRemover(pastas[p.de], item))
                    throw ErroPastaSaida(
                        QStringLiteral("este usuário não pode tirar %1 da pasta %2")
                            .arg(p.de->caminho(p.nomeDe), p.de->path()),
                        Causa::Sistema, EACCES, p.de->caminho(p.nomeDe));
                if (!gravavel(entra))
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
