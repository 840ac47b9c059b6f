#include "verification/Carga.h"

#include "common/FiltroEntidade.h"
#include "data/TClientDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Convert.h"

#include <QRegularExpression>
#include <QStringList>

// The kinds of block of the code-table loads and the statements that several states share.

namespace carga {

namespace {

// The table of a writer and the columns that make a row's code, in the row's order.
struct ChaveDoEscritor
{
    Escritor escritor;
    const char* tabela;
    std::initializer_list<const char*> colunas;
    bool numerica; // compared by numeric value (FONRO)
};

const ChaveDoEscritor kChaves[] = {
    {Escritor::FonIduso, "FONINDUSO", {"FONINDUSO"}, false},
    {Escritor::FonGrupo, "FONGRUPO", {"FONGRUPO"}, false},
    {Escritor::FonCodigo, "FONCODIGO", {"FONCODIGO"}, false},
    {Escritor::FonRo, "FONRO", {"FONRO"}, true},
    {Escritor::VinGrupoVinCodigo, "VINCODIGO", {"VINGRUPO", "VINCODIGO"}, false},
};

const ChaveDoEscritor* chaveDo(Escritor escritor)
{
    for (const ChaveDoEscritor& c : kChaves)
        if (c.escritor == escritor)
            return &c;
    return nullptr;
}

} // namespace

Bloco recarga(Escritor escritor, const QString& sql, const QString& indice,
              const QString& sentinela, Leitura leitura)
{
    return Bloco{.escritor = escritor,
                 .recarga = sql,
                 .indice = indice,
                 .sentinela = sentinela,
                 .semFiltro = leitura.semFiltro,
                 .fechaAoFim = leitura.fechaAoFim};
}

Bloco sondado(Escritor escritor, const QString& sonda, const QString& recarga,
              const QString& indice, const QString& sentinela, Leitura leitura)
{
    Bloco b = carga::recarga(escritor, recarga, indice, sentinela, leitura);
    b.sonda = sonda;
    return b;
}

QString Carga::filtro(const QString& sql) const
{
    static const QRegularExpression temWhere(QStringLiteral("\\bWHERE\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return filtroEntidade(a_.fdb, QString(),
                          temWhere.match(sql).hasMatch() ? QStringLiteral("AND")
                                                         : QStringLiteral("WHERE"));
}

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

void Carga::escreve(Escritor escritor, const Lista& lista, const QString& sentinela, bool fecha)
{
    const int falhasAntes = falhas_;
    Sentinelas marcam{.escritor = escritor, .linhas = {}, .sql = {}, .indice = {}, .fecha = fecha};
    for (const Linha* l : ordemDeEscrita(lista, exercicio(), sentinela)) {
        if (!sentinela.isEmpty() && l->campo(0) == sentinela)
            marcam.linhas.push_back(*l);
        else
            escreve(escritor, *l);
    }
    if (marcam.linhas.empty())
        return;
    if (!sobSonda_) {
        escreveSentinelas(marcam, falhasAntes, false);
        return;
    }
    if (escritor != Escritor::Vinculo && escritor != Escritor::FonteStn && a_.cdsAux.active()) {
        marcam.sql = a_.cdsAux.commandText();
        marcam.indice = a_.cdsAux.indexFieldNames();
    }
    adiadas_.push_back(std::move(marcam));
}

void Carga::escreveSentinelas(const Sentinelas& s, int falhasAntes, bool reabre)
{
    if (falhas_ != falhasAntes) {
        registraNovaTentativa(s.linhas.front().campo(0));
        return;
    }
    if (reabre && !s.sql.isEmpty())
        abre(s.sql, s.indice, true);
    for (const Linha& l : s.linhas)
        escreve(s.escritor, l);
    if (reabre && s.fecha)
        fecha();
    // A refused sentinel leaves the probe empty as well.
    if (falhas_ != falhasAntes)
        registraNovaTentativa({});
}

void Carga::registraNovaTentativa(const QString& sentinelaAdiada)
{
    // Only what the next load does is said: it tries, whether the database takes the rows then
    // depends on what refused them.
    a_.erros += QStringLiteral("\rA próxima carga tenta gravar de novo as linhas que faltam");
    if (!sentinelaAdiada.isEmpty())
        a_.erros += QStringLiteral("; o código %1 só é gravado depois delas").arg(sentinelaAdiada);
    a_.erros += QLatin1Char('.');
}

bool Carga::sobSonda(const std::function<void()>& trabalho)
{
    const int falhasAntes = falhas_;
    if (sobSonda_) {
        trabalho();
        return falhas_ == falhasAntes;
    }
    sobSonda_ = true;
    adiadas_.clear();
    try {
        trabalho();
    } catch (...) {
        sobSonda_ = false;
        adiadas_.clear();
        throw;
    }
    sobSonda_ = false;
    const std::vector<Sentinelas> adiadas = std::move(adiadas_);
    adiadas_.clear();
    for (const Sentinelas& s : adiadas)
        escreveSentinelas(s, falhasAntes, true);
    return falhas_ == falhasAntes;
}

Lista Carga::ausentes(Escritor escritor, const Lista& lista, bool semFiltro)
{
    const ChaveDoEscritor* chave = chaveDo(escritor);
    if (!chave)
        return lista;
    QStringList condicoes;
    int n = 0;
    for (const char* coluna : chave->colunas)
        condicoes << QStringLiteral("%1 = :C%2").arg(QLatin1String(coluna)).arg(n++);
    QString sql = QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) Q FROM %1 WHERE ")
                      .arg(QLatin1String(chave->tabela)) +
                  condicoes.join(QStringLiteral(" AND "));
    if (!semFiltro)
        sql += filtro(sql);
    Lista faltam;
    for (const Linha& l : lista) {
        fb::Statement conta(a_.conexao(), sql);
        try {
            for (int i = 0; i < n; ++i)
                conta.bind(i, chave->numerica ? QVariant::fromValue(text::toInt64(l.campo(i)))
                                              : QVariant(l.campo(i)));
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

bool Carga::incompleta(Escritor escritor, const Lista& lista, bool semFiltro)
{
    const ChaveDoEscritor* chave = chaveDo(escritor);
    if (!chave || chave->colunas.size() != 1)
        return false;
    const int ano = exercicio();
    Lista validas;
    for (const Linha& l : lista)
        if (l.vale(ano))
            validas.push_back(l);
    // The code as the table compares it: FONRO by its value.
    const auto codigo = [&](const Linha& l) {
        if (!chave->numerica)
            return l.campo(0);
        try {
            return QString::number(text::toInt64(l.campo(0)));
        } catch (const text::ConversionError&) {
            return l.campo(0);
        }
    };
    std::set<QString> todos;
    for (const Linha& l : validas)
        todos.insert(codigo(l));
    std::set<QString> faltam;
    for (const Linha& l : ausentes(escritor, validas, semFiltro))
        faltam.insert(codigo(l));
    if (faltam.empty() || faltam.size() == todos.size())
        return false;
    QString sql = QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) Q FROM %1")
                      .arg(QLatin1String(chave->tabela));
    if (!semFiltro)
        sql += filtro(sql);
    return conta(sql) == static_cast<int>(todos.size() - faltam.size());
}

bool Carga::bloco(const Bloco& b, const Lista& lista)
{
    const auto corpo = [&] {
        if (!b.sonda.isEmpty()) {
            abre(b.sonda, b.indice, b.semFiltro);
            if (!a_.cdsAux.isEmpty())
                return false;
        }
        if (!b.recarga.isEmpty())
            abre(b.recarga, b.indice, b.semFiltro);
        // Into the probe's empty result every row is appended: only the codes the table lacks.
        const bool acrescenta = !b.sonda.isEmpty() && b.recarga.isEmpty();
        const int falhasAntes = falhas_;
        const QStringList retiraveis = faltamRetiraveis(b);
        escreve(b.escritor, acrescenta ? ausentes(b.escritor, lista, b.semFiltro) : lista,
                b.sentinela, b.fechaAoFim);
        if (falhas_ == falhasAntes)
            return true;
        if (!b.retiradosSeFalhar.isEmpty())
            retira(b, retiraveis);
        return false;
    };
    if (!b.fechaAoFim)
        return corpo();
    bool escrito = false;
    try {
        escrito = corpo();
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
    return escrito;
}

namespace {

// The statements that find and delete the rows of one withdrawable code, in order; :C is the
// code (for Vinculo, the group in three digits).
struct RetiradaDoEscritor
{
    Escritor escritor;
    std::initializer_list<const char*> tabelas; // the group's codes before the group
    const char* coluna;
    bool numerica = false; // compared by numeric value (FONRO)
};

const RetiradaDoEscritor kRetiradas[] = {
    {Escritor::FonIduso, {"FONINDUSO"}, "FONINDUSO"},
    {Escritor::FonGrupo, {"FONGRUPO"}, "FONGRUPO"},
    {Escritor::FonCodigo, {"FONCODIGO"}, "FONCODIGO"},
    {Escritor::FonRo, {"FONRO"}, "FONRO", true},
    {Escritor::Vinculo, {"VINCODIGO", "VINGRUPO"}, "VINGRUPO"},
};

const RetiradaDoEscritor& retiradaDo(Escritor escritor)
{
    for (const RetiradaDoEscritor& r : kRetiradas)
        if (r.escritor == escritor)
            return r;
    throw std::logic_error("um bloco deste escritor não retira códigos");
}

// The code as its rows hold it, bound to :C.
QVariant valorRetirado(const RetiradaDoEscritor& r, const QString& codigo)
{
    if (r.escritor == Escritor::Vinculo)
        return tresDigitos(codigo);
    return r.numerica ? QVariant::fromValue(text::toInt64(codigo)) : QVariant(codigo);
}

// "o código 1" or "os códigos 1 e 2", for the texts about withdrawn codes.
QString nomeiaCodigos(const QStringList& codigos)
{
    if (codigos.size() == 1)
        return QStringLiteral("o código ") + codigos.front();
    return QStringLiteral("os códigos ") +
           codigos.mid(0, codigos.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           codigos.back();
}

QString marca(const QStringList& codigos)
{
    return codigos.size() == 1 ? QStringLiteral("marca") : QStringLiteral("marcam");
}

} // namespace

qint64 Carga::linhasRetiraveis(const Bloco& b, const QString& codigo, bool apaga)
{
    const RetiradaDoEscritor& r = retiradaDo(b.escritor);
    qint64 linhas = 0;
    for (const char* tabela : r.tabelas) {
        QString sql =
            (apaga ? QStringLiteral("DELETE FROM %1 WHERE %2 = :C")
                   : QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) FROM %1 WHERE %2 = :C"))
                .arg(QLatin1String(tabela), QLatin1String(r.coluna));
        if (!b.semFiltro)
            sql += filtro(sql);
        fb::Statement st(a_.conexao(), sql);
        st.bind(0, valorRetirado(r, codigo));
        if (apaga) {
            st.execute();
            linhas += st.affectedRows();
        } else if (st.fetch()) {
            linhas += st.value(0).toInt();
        }
    }
    return linhas;
}

QStringList Carga::faltamRetiraveis(const Bloco& b)
{
    QStringList faltam;
    for (const QString& codigo : b.retiradosSeFalhar)
        if (linhasRetiraveis(b, codigo, false) == 0)
            faltam << codigo;
    return faltam;
}

void Carga::retira(const Bloco& b, const QStringList& acrescentados)
{
    QStringList retirados;
    QStringList recusados;
    QString causa;
    for (const QString& codigo : acrescentados) {
        try {
            if (linhasRetiraveis(b, codigo, true) > 0)
                retirados << codigo;
        } catch (const std::exception& e) {
            recusados << codigo;
            causa = QString::fromUtf8(e.what());
        }
    }
    if (!recusados.isEmpty()) {
        // The probe finds the code next time: the missing rows wait until it is deleted.
        registraErro(causa);
        a_.erros += QStringLiteral("\rNão foi possível retirar %1, que %2 a lista como gravada: a "
                                   "próxima carga não grava as linhas que faltam.")
                        .arg(nomeiaCodigos(recusados), marca(recusados));
        return;
    }
    a_.erros += QStringLiteral("\rA próxima carga tenta gravar de novo as linhas que faltam");
    if (!retirados.isEmpty()) {
        a_.erros += QStringLiteral("; até lá a tabela fica sem %1, que %2 a lista como gravada")
                        .arg(nomeiaCodigos(retirados), marca(retirados));
    }
    a_.erros += QLatin1Char('.');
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

bool Carga::encontra(const QString& sql, bool semFiltro)
{
    FechaAoSair fecha(*this);
    abre(sql, {}, semFiltro);
    return !a_.cdsAux.isEmpty();
}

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
    QStringList condicoes;
    for (const char* usuario : tabelasUsuario)
        condicoes << QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)")
                         .arg(tabela, QString::fromLatin1(usuario));
    executa(QStringLiteral("DELETE FROM %1 WHERE ").arg(tabela) +
            condicoes.join(QStringLiteral(" AND ")));
}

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
        if (falha == FalhaDaPurga::Interrompe)
            throw;
    }
    purgaGruposSemCodigo();
}

void Carga::purgaGruposSemCodigo()
{
    executa(QStringLiteral(
        "DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM VINCODIGO)"));
}

void Carga::comTratamento(const QString& mensagem, const std::function<void()>& trabalho)
{
    try {
        trabalho();
    } catch (const std::exception& e) {
        a_.erros = mensagem + QString::fromUtf8(e.what());
        avisa(a_.erros, TipoDialogo::Erro);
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
