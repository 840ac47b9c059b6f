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

// Added to the error text when a block is rolled back.
const QString kBlocoNaoGravado = QStringLiteral("\rNenhuma linha deste bloco foi gravada.");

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
    }
}

void Carga::escreve(Escritor escritor, const Lista& lista, const QString& ultimo)
{
    for (const Linha* l : ordemDeEscrita(lista, exercicio(), ultimo))
        escreve(escritor, *l);
}

bool Carga::emBloco(const std::function<void()>& escritas)
{
    if (emBloco_) {
        const int antes = falhasNoBloco_;
        escritas();
        return falhasNoBloco_ == antes;
    }
    fb::Connection& conexao = a_.conexao();
    conexao.startTransaction();
    emBloco_ = true;
    falhasNoBloco_ = 0;
    try {
        escritas();
    } catch (...) {
        emBloco_ = false;
        if (conexao.inTransaction())
            conexao.rollback();
        throw;
    }
    emBloco_ = false;
    if (falhasNoBloco_ > 0) {
        conexao.rollback();
        a_.erros += kBlocoNaoGravado;
        return false;
    }
    conexao.commit();
    return true;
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
        const Lista faltam = acrescenta ? ausentes(b.escritor, lista, b.semFiltro) : Lista();
        return emBloco([&] { escreve(b.escritor, acrescenta ? faltam : lista, b.sentinela); });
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

void Carga::purgaAplicacoes(bool completa)
{
    const QString usado =
        QStringLiteral("VINGRUPO||VINCODIGO NOT IN (SELECT VINGRUPO||VINCODIGO FROM %1)");
    if (completa)
        executa(QStringLiteral("DELETE FROM VINCODIGO WHERE ") +
                usado.arg(QStringLiteral("EXTRA")) + QStringLiteral(" AND ") +
                usado.arg(QStringLiteral("DESCON")) + QStringLiteral(" AND ") +
                usado.arg(QStringLiteral("RECORC")) + QStringLiteral(" AND ") +
                usado.arg(QStringLiteral("DESORC")));
    else
        executa(QStringLiteral("DELETE FROM VINCODIGO WHERE ") +
                usado.arg(QStringLiteral("EXTRA")) + QStringLiteral(" AND PADRAO = 'S'"));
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
