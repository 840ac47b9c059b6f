/*
 * Runs code-table loads as guarded blocks: a probe asks whether the table already holds a list,
 * and the rows are written only when it does not. Blocks share cdsAux as work dataset, so an
 * opened result lasts only until the next abre or fecha. Sentinels, the rows whose code makes a
 * probe find the list, are written last and held back after a refusal, so that the next load can
 * try again. Without sentinels, a failed block withdraws the marking codes it added, then asks the
 * probe what the next load will do.
 */
#include "verification/Carga.h"

#include "common/FiltroEntidade.h"
#include "data/TClientDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Convert.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>
#include <utility>

// The kinds of block of the code-table loads and the statements that several states share.

namespace carga {

namespace {

// How a writer's row is found: the tables it writes, the columns that hold its code and, for
// the default code of a group, a fixed condition.
struct TabelaDaLinha
{
    const char* tabela;
    std::initializer_list<const char*> colunas;
    const char* condicao = nullptr;
};

// How a code of a list is compared: as text, by numeric value (FONRO), or in three digits (an
// application group).
enum class Valor { Texto, Numero, Grupo };

// The rows one list row of a writer makes, in the order they are withdrawn (a group's default
// code before the group); the last is the table its probes look in. Vinculo looks its rows up
// itself, so none is offered as absent.
struct LinhasDoEscritor
{
    Escritor escritor;
    std::initializer_list<TabelaDaLinha> tabelas;
    Valor valor = Valor::Texto;
    bool ofereceAusentes = true;
};

// FonteStn has no entry, so its lists are offered whole and its codes cannot be withdrawn.
// VinGrupoVinCodigo can be filtered but not withdrawn, because linhasRetiraveis binds one code
// only.
const LinhasDoEscritor kLinhas[] = {
    {Escritor::FonIduso, {{"FONINDUSO", {"FONINDUSO"}}}},
    {Escritor::FonGrupo, {{"FONGRUPO", {"FONGRUPO"}}}},
    {Escritor::FonCodigo, {{"FONCODIGO", {"FONCODIGO"}}}},
    {Escritor::FonRo, {{"FONRO", {"FONRO"}}}, Valor::Numero},
    {Escritor::VinGrupoVinCodigo, {{"VINCODIGO", {"VINGRUPO", "VINCODIGO"}}}},
    {Escritor::Vinculo,
     {{"VINCODIGO", {"VINGRUPO"}, "VINCODIGO = '000'"}, {"VINGRUPO", {"VINGRUPO"}}},
     Valor::Grupo,
     false},
};

const LinhasDoEscritor* linhasDo(Escritor escritor)
{
    for (const LinhasDoEscritor& l : kLinhas)
        if (l.escritor == escritor)
            return &l;
    return nullptr;
}

// The code as its rows hold it; text::ConversionError when a number is not one.
QVariant valorDo(Valor valor, const QString& codigo)
{
    // The comparison must use the form the writer stores: for Numero "0100" becomes 100, for Grupo
    // "16" becomes "016", and text is left as it came.
    switch (valor) {
    case Valor::Numero:
        return QVariant::fromValue(text::toInt64(codigo));
    case Valor::Grupo:
        return tresDigitos(codigo);
    case Valor::Texto:
        break;
    }
    return codigo;
}

// "A", or "A, B e C".
QString enumera(const QStringList& itens)
{
    // The list must not be empty, since front and back need an item; callers test for that first.
    if (itens.size() == 1)
        return itens.front();
    return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           itens.back();
}

// "o código 1" or "os códigos 1 e 2", for the texts about withdrawn codes.
QString nomeiaCodigos(const QStringList& codigos)
{
    return (codigos.size() == 1 ? QStringLiteral("o código ") : QStringLiteral("os códigos ")) +
           enumera(codigos);
}

QString marca(const QStringList& codigos)
{
    return codigos.size() == 1 ? QStringLiteral("marca") : QStringLiteral("marcam");
}

// "TABELA WHERE COLUNA = :C0 AND ...": the rows of one code in one table.
QString ondeEsta(const TabelaDaLinha& t)
{
    // Parameters are numbered in column order and bound by position. For VinGrupoVinCodigo the
    // text is "VINCODIGO WHERE VINGRUPO = :C0 AND VINCODIGO = :C1".
    QStringList condicoes;
    int n = 0;
    for (const char* coluna : t.colunas)
        condicoes << QStringLiteral("%1 = :C%2").arg(QLatin1String(coluna)).arg(n++);
    if (t.condicao)
        condicoes << QLatin1String(t.condicao);
    return QLatin1String(t.tabela) + QStringLiteral(" WHERE ") +
           condicoes.join(QStringLiteral(" AND "));
}

} // namespace

// The list counts as present once the statement gives at least minimo rows: with minimo 3, two
// rows still let the load run.
Sonda Sonda::linhas(const QString& sql, int minimo)
{
    return Sonda{.tipo = Tipo::Linhas, .sql = sql, .minimo = minimo};
}

// comFiltro makes deixaCorrer add the entity filter even when the block reads without one.
Sonda Sonda::linhasDaEntidade(const QString& sql)
{
    return Sonda{.tipo = Tipo::Linhas, .sql = sql, .comFiltro = true};
}

Sonda Sonda::contagem(const QString& sql, const QString& coluna)
{
    return Sonda{.tipo = Tipo::Contagem, .sql = sql, .coluna = coluna};
}

// The load runs when at least one statement of the chain finds no row. sql keeps the last one, so
// tabela names its table in messages; with an empty chain the load does not run.
Sonda Sonda::doEncadeamento(const QStringList& sondas)
{
    return Sonda{.tipo = Tipo::Cadeia,
                 .sql = sondas.isEmpty() ? QString() : sondas.back(),
                 .cadeia = sondas};
}

// Takes the word after the first FROM, in upper case: "select * from fonro" gives FONRO. Without a
// FROM the name is empty.
QString Sonda::tabela() const
{
    static const QRegularExpression de(QStringLiteral("\\bFROM\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return de.match(sql).captured(1).toUpper();
}

QString Sonda::achados() const
{
    if (tipo != Tipo::Contagem)
        return QStringLiteral("as linhas que a marcam como gravada");
    return contados.isEmpty() ? QStringLiteral("linhas") : contados;
}

// The result is appended to the statement, which must therefore end where a condition can follow,
// not in an ORDER BY.
QString Carga::filtro(const QString& sql) const
{
    static const QRegularExpression temWhere(QStringLiteral("\\bWHERE\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return filtroEntidade(a_.fdb, QString(),
                          temWhere.match(sql).hasMatch() ? QStringLiteral("AND")
                                                         : QStringLiteral("WHERE"));
}

// Replaces whatever cdsAux held, so a caller that needs that result again must keep its statement.
// Pass semFiltro as true when sql already carries the filter, or it is added twice.
void Carga::abre(const QString& sql, const QString& indice, bool semFiltro)
{
    TClientDataSet& dados = a_.cdsAux;
    dados.close();
    dados.setCommandText(semFiltro ? sql : sql + filtro(sql));
    a_.conexao();
    dados.open();
    if (!indice.isEmpty())
        dados.setIndexFieldNames(indice);
}

void Carga::fecha()
{
    a_.cdsAux.close();
    a_.cdsAux.setIndexFieldNames(QString());
}

// Field positions are fixed by each writer. Field 0 is the code, or the group for the two VIN
// writers, and the sentinel test relies on it.
void Carga::escreve(Escritor escritor, const Linha& l)
{
    switch (escritor) {
    case Escritor::FonIduso:
        UpsertFonIduso(l.campo(0), l.campo(1));
        break;
    case Escritor::FonGrupo:
        UpsertFonGrupo(l.campo(0), l.campo(1), l.campo(2));
        break;
    case Escritor::FonCodigo:
        UpsertFonCodigo(l.campo(0), l.campo(1), l.campo(2), l.campo(3));
        break;
    case Escritor::FonRo:
        UpsertFonRo(l.campo(0), l.campo(1));
        break;
    case Escritor::VinGrupoVinCodigo:
        UpsertVinGrupoVinCodigo(l.campo(0), l.campo(1), l.campo(2));
        break;
    case Escritor::Vinculo:
        UpsertVinculo(l.campo(0), l.campo(1), l.campo(2), l.campo(3), l.campo(4));
        break;
    case Escritor::FonteStn:
        UpsertFonteStn(l.campo(0), l.campo(1), l.campo(2));
        break;
    }
}

void Carga::escreve(Escritor escritor, const Lista& lista, const QString& sentinela)
{
    escreve(escritor, lista, sentinela, false);
}

// Writes the ordinary rows at once and sets the sentinel rows apart, to be written last. Returns
// true when the list had sentinels, written or not: escreveSentinelas then gives the message about
// the next load, and bloco must not give it again.
bool Carga::escreve(Escritor escritor, const Lista& lista, const QString& sentinela, bool fecha)
{
    const int falhasAntes = falhas_;
    Sentinelas marcam{.escritor = escritor,
                      .linhas = {},
                      .sql = {},
                      .indice = {},
                      .fecha = fecha,
                      .pergunta = pergunta_};
    for (const Linha* l : ordemDeEscrita(lista, exercicio(), sentinela)) {
        if (!sentinela.isEmpty() && l->campo(0) == sentinela)
            marcam.linhas.push_back(*l);
        else
            escreve(escritor, *l);
    }
    if (marcam.linhas.empty())
        return false;
    if (!sobSonda_) {
        escreveSentinelas(marcam, falhasAntes, false);
        return true;
    }
    // The work dataset may be opened on another statement before the sentinels are written, so the
    // present one is kept for reopening. Vinculo opens its own statements and FonteStn writes to
    // qrxGrava, so neither needs it.
    if (escritor != Escritor::Vinculo && escritor != Escritor::FonteStn && a_.cdsAux.active()) {
        marcam.sql = a_.cdsAux.commandText();
        marcam.indice = a_.cdsAux.indexFieldNames();
    }
    adiadas_.push_back(std::move(marcam));
    return true;
}

// falhasAntes is the count at the start of the work the sentinels vouch for. A refusal since then
// keeps them out of the table, so that the probe can still find the list lacking.
void Carga::escreveSentinelas(const Sentinelas& s, int falhasAntes, bool reabre)
{
    if (falhas_ != falhasAntes) {
        registraProximaCarga(s.pergunta, QStringLiteral("; o código %1 só é gravado depois delas")
                                             .arg(s.linhas.front().campo(0)));
        return;
    }
    if (reabre && !s.sql.isEmpty())
        abre(s.sql, s.indice, true);
    for (const Linha& l : s.linhas)
        escreve(s.escritor, l);
    if (reabre && s.fecha)
        fecha();
    // A refused sentinel leaves the probe empty as well, unless the table held it already.
    if (falhas_ != falhasAntes)
        registraProximaCarga(s.pergunta, {});
}

void Carga::registraProximaCarga(const std::optional<Pergunta>& p, const QString& ate)
{
    if (!p) {
        registraProximaCarga(true, ate);
        return;
    }
    registraProximaCarga(deixaCorrer(p->sonda, p->semFiltro), ate, p->sonda, p->nomeadasDesde);
}

void Carga::registraProximaCarga(bool corre, const QString& ate, const Sonda& sonda,
                                 qsizetype nomeadasDesde, const QStringList& retirados)
{
    // correSob reads this flag, so that a block inside its work and the guard around it do not
    // both speak.
    disseProxima_ = true;
    // Only what the next load does is said: it tries, whether the database takes the rows then
    // depends on what refused them.
    if (corre) {
        a_.erros += QStringLiteral("\rA próxima carga tenta gravar de novo as linhas que faltam") +
                    ate + QLatin1Char('.');
        return;
    }
    // nomeadasDesde skips names noted before this block, and a row refused twice is named once.
    // Withdrawn codes are added below, because the block took them out again.
    QStringList faltam = naoGravadas_.mid(nomeadasDesde);
    faltam.removeDuplicates();
    for (const QString& codigo : retirados)
        faltam << sonda.tabela() + QStringLiteral(" = ") + codigo;
    a_.erros += QStringLiteral("\rAs próximas cargas não gravam esta lista, porque a tabela %1 já "
                               "tem %2")
                    .arg(sonda.tabela(), sonda.achados());
    if (faltam.isEmpty()) {
        a_.erros += QLatin1Char('.');
        return;
    }
    a_.erros += (faltam.size() == 1 ? QStringLiteral(": fica faltando a linha %1, que pode ser "
                                                     "incluída à mão.")
                                    : QStringLiteral(": ficam faltando as linhas %1, que podem ser "
                                                     "incluídas à mão."))
                    .arg(enumera(faltam));
}

// True means the list is lacking and the work should run. With Onde::Qrx the rows are counted in
// qrx and cdsAux is left alone; otherwise the probe's result stays open in cdsAux, and the block
// may write its rows straight into it.
bool Carga::deixaCorrer(const Sonda& s, bool semFiltro, Onde onde, const QString& indice)
{
    const auto faltam = [&](const QString& sql, int minimo) {
        if (onde == Onde::Qrx)
            return linhas(sql) < minimo;
        abre(sql, indice, true);
        return a_.cdsAux.recordCount() < minimo;
    };
    switch (s.tipo) {
    case Sonda::Tipo::Contagem:
        return conta(s.sql, s.coluna) == 0;
    case Sonda::Tipo::Linhas:
        return faltam(semFiltro && !s.comFiltro ? s.sql : s.sql + filtro(s.sql), s.minimo);
    case Sonda::Tipo::Cadeia:
        // Stops at the first statement without rows, which leaves that empty result open for the
        // writers when the work dataset is used.
        for (const QString& sql : s.cadeia)
            if (faltam(sql, 1))
                return true;
        return false;
    case Sonda::Tipo::Nenhuma:
        break;
    }
    return true;
}

Desfecho Carga::sobSonda(const Sonda& guarda, const std::function<void()>& trabalho)
{
    bool corre = false;
    {
        // The inner scope ends before the work starts, so a row probe's result is closed by then,
        // also when the probe throws.
        std::optional<FechaAoSair> fecha;
        if (guarda.tipo == Sonda::Tipo::Linhas)
            fecha.emplace(*this);
        corre = deixaCorrer(guarda, true, Onde::Trabalho);
    }
    if (!corre)
        return {};
    return correSob(guarda, trabalho);
}

// disseProxima_ is cleared for the work and joined with its old value afterwards. This shows
// whether something inside already told of the next load; if rows were refused and nothing did,
// the guard is asked again here.
Desfecho Carga::correSob(const Sonda& guarda, const std::function<void()>& trabalho)
{
    const int falhasAntes = falhas_;
    const qsizetype nomeadasAntes = naoGravadas_.size();
    const bool disse = std::exchange(disseProxima_, false);
    const PerguntaDurante pergunta(
        pergunta_, Pergunta{.sonda = guarda, .semFiltro = true, .nomeadasDesde = nomeadasAntes});
    const bool inteiro = sobSonda(trabalho);
    if (falhas_ != falhasAntes && !disseProxima_)
        registraProximaCarga(deixaCorrer(guarda, true), {}, guarda, nomeadasAntes);
    disseProxima_ = disse || disseProxima_;
    return {.correu = true, .inteiro = inteiro};
}

// Sentinels of the lists written by trabalho wait until all of it is done, so that a failure in a
// later list also holds back the codes of an earlier one.
bool Carga::sobSonda(const std::function<void()>& trabalho)
{
    const int falhasAntes = falhas_;
    const int todasAntes = falhas();
    // A nested call writes no sentinels at its end: they join adiadas_ and wait for the outermost
    // call.
    if (sobSonda_) {
        trabalho();
        return falhas() == todasAntes;
    }
    sobSonda_ = true;
    adiadas_.clear();
    try {
        trabalho();
    } catch (...) {
        // After an exception the work is incomplete, so the waiting sentinels are dropped. The
        // flag must be cleared, or later lists would go on postponing theirs.
        sobSonda_ = false;
        adiadas_.clear();
        throw;
    }
    sobSonda_ = false;
    const std::vector<Sentinelas> adiadas = std::move(adiadas_);
    adiadas_.clear();
    // The starting count is the same for every group, so a sentinel refused in one group also
    // keeps back the groups after it.
    for (const Sentinelas& s : adiadas)
        escreveSentinelas(s, falhasAntes, true);
    return falhas() == todasAntes;
}

// Asks the database, not the open result: grava's locate sees only rows of that result, so in an
// empty one a row the table already has would be appended a second time.
Lista Carga::ausentes(Escritor escritor, const Lista& lista, bool semFiltro)
{
    const LinhasDoEscritor* linhas = linhasDo(escritor);
    if (!linhas || !linhas->ofereceAusentes)
        return lista;
    const TabelaDaLinha& t = *linhas->tabelas.begin();
    QString sql = QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) Q FROM ") + ondeEsta(t);
    if (!semFiltro)
        sql += filtro(sql);
    Lista faltam;
    for (const Linha& l : lista) {
        fb::Statement conta(a_.conexao(), sql);
        try {
            for (int i = 0; i < static_cast<int>(t.colunas.size()); ++i)
                conta.bind(i, valorDo(linhas->valor, l.campo(i)));
        } catch (const text::ConversionError&) {
            // Not a number: the writer reports it.
            faltam.push_back(l);
            continue;
        }
        if (!conta.fetch() || conta.value(0).toInt() == 0)
            faltam.push_back(l);
    }
    return faltam;
}

// Asks the probe, opens the rows to write into, notes what was there before, writes, and on a
// refusal works out what the next load will do. An empty Desfecho means the probe stopped the
// block.
Desfecho Carga::bloco(const Bloco& b, const Lista& lista)
{
    const auto corpo = [&]() -> Desfecho {
        // A probe's result is indexed only when the rows go into it.
        if (!deixaCorrer(b.sonda, b.leitura.semFiltro, Onde::Trabalho,
                         b.recarga.isEmpty() ? b.indice : QString()))
            return {};
        // Replaces the probe's result: the whole list is then offered, and rows found in the new
        // result are updated instead of filtered out.
        if (!b.recarga.isEmpty())
            abre(b.recarga, b.indice, b.leitura.semFiltro);
        // Into the probe's empty result every row is appended: only the codes the table lacks.
        const bool acrescenta = b.recarga.isEmpty() && (b.sonda.tipo == Sonda::Tipo::Linhas ||
                                                        b.sonda.tipo == Sonda::Tipo::Cadeia);
        const int falhasAntes = falhas_;
        const qsizetype nomeadasAntes = naoGravadas_.size();
        // Must come before the first write: afterwards the block's own rows could not be told from
        // those already there.
        const std::vector<Retiravel> antes = retiraveis(b);
        std::optional<PerguntaDurante> pergunta;
        if (b.sonda.tipo != Sonda::Tipo::Nenhuma)
            pergunta.emplace(pergunta_, Pergunta{.sonda = b.sonda,
                                                 .semFiltro = b.leitura.semFiltro,
                                                 .nomeadasDesde = nomeadasAntes});
        const bool comSentinelas = escreve(
            b.escritor, acrescenta ? ausentes(b.escritor, lista, b.leitura.semFiltro) : lista,
            b.sentinela, b.leitura.fechaAoFim);
        if (falhas_ == falhasAntes)
            return {.correu = true, .inteiro = true};
        // A sentinel kept back says so itself; otherwise (also when the table held it, so that
        // it was not offered) the probe is asked.
        if (!comSentinelas && b.sonda.tipo != Sonda::Tipo::Nenhuma) {
            // The withdrawal comes before the probe is asked again, because the answer depends on
            // whether those codes are still in the table.
            const Retirada r = retira(b, antes);
            QString ate;
            if (!r.retirados.isEmpty())
                ate = QStringLiteral("; até lá a tabela fica sem %1, que %2 a lista como gravada")
                          .arg(nomeiaCodigos(r.retirados), marca(r.retirados));
            a_.erros += r.recusas;
            registraProximaCarga(deixaCorrer(b.sonda, b.leitura.semFiltro), ate, b.sonda,
                                 nomeadasAntes, r.retirados);
        }
        return {.correu = true, .inteiro = false};
    };
    if (!b.leitura.fechaAoFim)
        return corpo();
    Desfecho feito;
    try {
        feito = corpo();
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
    return feito;
}

// Counting and deleting share one condition, so the rows noted before the block and those deleted
// after it are picked by the same test. Returns how many were found or deleted.
qint64 Carga::linhasRetiraveis(const Bloco& b, std::size_t tabela, const QString& codigo,
                               bool apaga)
{
    const LinhasDoEscritor* linhas = linhasDo(b.escritor);
    if (!linhas || linhas->tabelas.begin()->colunas.size() != 1)
        throw std::logic_error("um bloco deste escritor não retira códigos");
    const TabelaDaLinha& t = linhas->tabelas.begin()[tabela];
    QString sql = (apaga ? QStringLiteral("DELETE FROM ")
                         : QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) FROM ")) +
                  ondeEsta(t);
    if (!b.leitura.semFiltro)
        sql += filtro(sql);
    fb::Statement st(a_.conexao(), sql);
    st.bind(0, valorDo(linhas->valor, codigo));
    if (apaga) {
        st.execute();
        return st.affectedRows();
    }
    return st.fetch() ? st.value(0).toInt() : 0;
}

std::vector<Carga::Retiravel> Carga::retiraveis(const Bloco& b)
{
    // Each code gets one flag per table, in withdrawal order. For Vinculo, {false, true} means the
    // group was there but had no code 000.
    std::vector<Retiravel> todos;
    if (b.retiradosSeFalhar.isEmpty())
        return todos;
    const std::size_t tabelas = linhasDo(b.escritor)->tabelas.size();
    for (const QString& codigo : b.retiradosSeFalhar) {
        Retiravel r{.codigo = codigo, .havia = {}};
        for (std::size_t t = 0; t < tabelas; ++t)
            r.havia.push_back(linhasRetiraveis(b, t, codigo, false) > 0);
        todos.push_back(std::move(r));
    }
    return todos;
}

// Deletes only what the block added. With {false, false} for group 116, its code 000 goes first
// and then the group; with {true, false} only the group row is deleted. A code whose deletion
// throws is reported in recusas and left out of retirados.
Carga::Retirada Carga::retira(const Bloco& b, const std::vector<Retiravel>& retiraveis)
{
    Retirada feita;
    for (const Retiravel& r : retiraveis) {
        // Added by the block: the table its probes look in held none of its rows before.
        if (r.havia.back())
            continue;
        QStringList tiradas;
        // Declared outside the try, so that the handler can name the table at which the deletion
        // stopped.
        std::size_t t = 0;
        try {
            for (; t < r.havia.size(); ++t)
                if (!r.havia[t] && linhasRetiraveis(b, t, r.codigo, true) > 0)
                    tiradas << QLatin1String(linhasDo(b.escritor)->tabelas.begin()[t].tabela);
        } catch (const std::exception& e) {
            // The probe may find the code next time; the probe is asked what follows.
            registraErro(QString::fromUtf8(e.what()));
            const QString tabela = QLatin1String(linhasDo(b.escritor)->tabelas.begin()[t].tabela);
            feita.recusas +=
                QStringLiteral("\rNão foi possível retirar de %1 o código %2, que marca a lista "
                               "como gravada")
                    .arg(tabela, r.codigo);
            if (!tiradas.isEmpty())
                feita.recusas += QStringLiteral("; já foi retirada a sua linha de %1")
                                     .arg(tiradas.join(QStringLiteral(" e de ")));
            feita.recusas += QLatin1Char('.');
            continue;
        }
        if (!tiradas.isEmpty())
            feita.retirados << r.codigo;
    }
    return feita;
}

int Carga::conta(const QString& sql, const QString& coluna)
{
    ds::Query& q = a_.qrx;
    q.close();
    q.setSql(sql);
    a_.conexao();
    q.open();
    const int valor = q.value(coluna).toInt();
    q.close();
    return valor;
}

int Carga::linhas(const QString& sql)
{
    ds::Query& q = a_.qrx;
    q.close();
    q.setSql(sql);
    a_.conexao();
    q.open();
    const int n = q.recordCount();
    q.close();
    return n;
}

// Uses its own dataset, so a check can be read while cdsAux keeps the rows being written.
void Carga::abreVerifica(const QString& sql, const QString& indice)
{
    TClientDataSet& dados = a_.cdsVerifica;
    dados.close();
    dados.setCommandText(sql + filtro(sql));
    a_.conexao();
    dados.open();
    if (!indice.isEmpty())
        dados.setIndexFieldNames(indice);
}

FechaAoSair::~FechaAoSair()
{
    // An exception leaving a destructor would end the program, so it is stopped here.
    try {
        carga_.fecha();
    } catch (const std::exception&) {
        // Closing only drops what the dataset holds; there is nothing left to undo.
    }
}

void Carga::executa(const QString& sql)
{
    fb::Statement(a_.conexao(), sql).execute();
}

void Carga::purgaCodigos(const QString& tabela, std::initializer_list<const char*> tabelasUsuario)
{
    // The table's name is also the name of the code column on both sides: FONRO with a user table
    // T gives "FONRO NOT IN (SELECT FONRO FROM T)". Joined by AND, a code goes only when no listed
    // table uses it. The list must name at least one table.
    QStringList condicoes;
    for (const char* usuario : tabelasUsuario)
        condicoes << QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)")
                         .arg(tabela, QString::fromLatin1(usuario));
    executa(QStringLiteral("DELETE FROM %1 WHERE ").arg(tabela) +
            condicoes.join(QStringLiteral(" AND ")));
}

// The full purge drops codes that none of the four tables uses; the other asks only EXTRA and
// drops just rows with PADRAO 'S', the mark UpsertVinculo sets. Group and code are compared as one
// text, '116' and '040' as '116040'. poupaPadraoDe keeps the code 000 of one group.
void Carga::purgaAplicacoes(bool completa, FalhaDaPurga falha, const QString& poupaPadraoDe)
{
    const QString naoUsado =
        QStringLiteral("VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM %1)");
    QStringList condicoes;
    if (completa)
        for (const char* usuario : {"EXTRA", "DESCON", "RECORC", "DESORC"})
            condicoes << naoUsado.arg(QLatin1String(usuario));
    else
        condicoes << naoUsado.arg(QStringLiteral("EXTRA")) << QStringLiteral("PADRAO = 'S'");
    if (!poupaPadraoDe.isEmpty())
        condicoes << QStringLiteral("NOT (VINGRUPO = :GRUPO AND VINCODIGO = '000')");
    try {
        fb::Statement apaga(a_.conexao(), QStringLiteral("DELETE FROM VINCODIGO WHERE ") +
                                              condicoes.join(QStringLiteral(" AND ")));
        if (!poupaPadraoDe.isEmpty())
            apaga.bind(QStringLiteral("GRUPO"), poupaPadraoDe);
        apaga.execute();
    } catch (const std::exception&) {
        // Without Interrompe a refused deletion is passed over and the groups are still purged. A
        // failure in that second purge lies outside the try and reaches the caller.
        if (falha == FalhaDaPurga::Interrompe)
            throw;
    }
    purgaGruposSemCodigo();
}

// Has to follow the deletion of codes: a group still named in VINCODIGO is kept.
void Carga::purgaGruposSemCodigo()
{
    executa(QStringLiteral(
        "DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM VINCODIGO)"));
}

// Turns an exception into a noted error and a message, and the caller goes on. falhas_ is not
// raised, so this alone does not hold sentinels back.
void Carga::comTratamento(const QString& mensagem, const std::function<void()>& trabalho)
{
    try {
        trabalho();
    } catch (const std::exception& e) {
        const QString texto = mensagem + QString::fromUtf8(e.what());
        anotaErro(texto);
        avisa(texto, TipoDialogo::Erro);
    }
}

void Carga::avisa(const QString& texto, TipoDialogo tipo)
{
    if (a_.mensagem)
        a_.mensagem(texto, tipo);
    else
        MensagemOK(texto, tipo);
}

} // namespace carga
