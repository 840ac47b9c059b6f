/*
 * Holds a row of cadcli in memory and builds the entity condition that queries append.
 * refreshConnection drives it: it sets the entity number, passes it to the database session and
 * loads the row once per number. The condition depends on the script number stored in VERSAO,
 * because the entity number is used only above a certain one. Other reads go to the database on
 * demand; the configuration texts are kept in a cache that each load of the row empties.
 */
#include "data/ClasseCadcli.h"

#include "common/AppException.h"
#include "common/FiltroEntidade.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// Not owned: the owner of the registry object must pass null to setRegistroGlobal before
// destroying it, as Tdm's destructor does.
TCadCli* registroGlobal = nullptr;

// Columns older databases lack; the first load adds them.
struct ColunaNova
{
    const char* table;
    const char* column;
    const char* type;
};

// A column added to the row query in carregaRegistro needs an entry here if older databases lack
// it, or that query fails on them. The type goes into the ALTER TABLE text as written.
constexpr ColunaNova kColunasNovas[] = {
    {"CADCLI", "EST", "VARCHAR(2)"},
    {"CADCLI", "MEXER", "VARCHAR(4)"},
    {"CADCLI", "CGC", "VARCHAR(18)"},
    {"CADCLI", "CLNT1", "VARCHAR(80)"},
    {"CADCLI", "CONTROLE_RESERVA", "VARCHAR(1)"},
    {"CADCLI", "CID", "VARCHAR(30)"},
    {"CADCLI", "SEMXML", "VARCHAR(1)"},
    {"CADCLI", "CICLO_PPA", "INTEGER"},
    {"CADCLI", "PCASP", "VARCHAR(1)"},
    {"CADCLI", "CIDADE_IBGE", "VARCHAR(7)"},
    {"CADCLI", "CARREGA_XML", "VARCHAR(1)"},
    {"CADCLI", "EMPRESA", "INTEGER"},
    {"TABEMPRESA", "TIPO", "INTEGER"},
};

QString campoNaoEncontrado(const QString& campo)
{
    return QStringLiteral("Campo: ") + campo +
           QStringLiteral(" não encontrado na tabela cadcli.\r\n"
                          "Por favor atualizar o sistema ou entra em contato com o nosso suporte");
}

QString configKey(const QString& modulo, const QString& parametro)
{
    // The separator keeps "AB" + "C" apart from "A" + "BC".
    return modulo + QChar(0x1f) + parametro;
}

} // namespace

TCadCli::TCadCli(fb::Connection& conexao, int db) : FConexao(conexao), FDB(db)
{
    refreshConnection(db);
}

// A negative number does not open the connection but makes EstruturaDB read the script number
// again. With the connection closed nothing is loaded and FAtualizado is not set, so a later call
// can still load. Repeating the same number on an open connection renews the session context but
// not the row.
void TCadCli::refreshConnection(int db)
{
    if (db != FDB)
        FAtualizado = false;
    FDB = db;
    if (db < 0)
        vNROSCRIPT = -1;
    else if (!FConexao.connected())
        FConexao.open();
    if (!FConexao.connected())
        return;
    setContextoDB(FConexao);
    if (!FAtualizado)
        carregaRegistro();
}

void TCadCli::setContextoDB(fb::Connection& conexao)
{
    if (!conexao.connected())
        return;
    // A database that rejects the procedure is accepted and simply gets no context.
    try {
        fb::Statement st(conexao, QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :DB)"));
        st.bind("DB", QString::number(FDB).trimmed()).execute();
    } catch (const fb::Error&) {
    }
}

bool TCadCli::EstruturaDB()
{
    // Asked while the number is still negative, so normally once; an empty VERSAO is asked again
    // on each call. Script 15343 gives false, 15344 gives true.
    if (FConexao.connected() && vNROSCRIPT < 0) {
        fb::Statement st(FConexao, QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
        if (st.fetch()) {
            vNROSCRIPT = st.value(0).toInt();
            FEstruturaDB = vNROSCRIPT > 15343;
        }
    }
    return FEstruturaDB;
}

int TCadCli::DB()
{
    return EstruturaDB() ? FDB : -1;
}

QString TCadCli::FiltraDB(const QString& alias, const QString& tpFiltro)
{
    return filtroEntidade(DB(), alias, tpFiltro);
}

void TCadCli::atualizaEstrutura()
{
    try {
        fb::Statement existing(
            FConexao,
            QStringLiteral(
                "SELECT TRIM(RF.RDB$RELATION_NAME) AS TBL, TRIM(RF.RDB$FIELD_NAME) AS CLMN"
                " FROM RDB$RELATION_FIELDS RF"
                " WHERE RF.RDB$RELATION_NAME IN ('CADCLI', 'TABEMPRESA')"));
        QStringList present;
        while (existing.fetch())
            present << (existing.value("TBL").toString() + QLatin1Char('.') +
                        existing.value("CLMN").toString())
                           .toUpper();
        // One failed ALTER leaves the loop, so the columns after it wait for the next load.
        for (const ColunaNova& coluna : kColunasNovas) {
            const QString table = QString::fromLatin1(coluna.table);
            const QString column = QString::fromLatin1(coluna.column);
            if (present.contains(table + QLatin1Char('.') + column))
                continue;
            fb::Statement(FConexao, QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                                        .arg(table, column, QString::fromLatin1(coluna.type)))
                .execute();
        }
    } catch (const fb::Error&) {
        // An upgrade that fails is skipped; the row query says what is really missing.
    }
}

void TCadCli::carregaRegistro()
{
    // The upgrade has to precede the query, which names the added columns. If the query throws,
    // FAtualizado is not set, and the next refreshConnection tries again.
    FECHA_CDS_PARAMETRO();
    atualizaEstrutura();
    fb::Statement st(
        FConexao,
        QStringLiteral(
            "SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, "
            "CC.CONTROLE_RESERVA,"
            " CC.CID, CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE"
            " FROM CADCLI CC") +
            FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    // Without a row the texts are empty, the flags false and the cycle 0, and the load still
    // counts as done. A flag is true only for exactly "S"; null and "s" are false.
    const bool found = st.fetch();
    auto text = [&](const char* column) {
        return found ? st.value(QString::fromLatin1(column)).toString() : QString();
    };
    auto flag = [&](const char* column) { return text(column) == QLatin1String("S"); };
    FExercicio = text("MEXER");
    FEstado = text("EST");
    FCNPJ = text("CGC");
    FSEMXML = flag("SEMXML");
    FCLNT1 = text("CLNT1");
    FCicloPPA = text("CICLO_PPA").toInt();
    FCONTROLE_RESERVA = flag("CONTROLE_RESERVA");
    FCidade = text("CID");
    FENDERECO = text("ENDERE");
    FPCASP = flag("PCASP");
    FCidade_IBGE = text("CIDADE_IBGE");
    FCarregaXML = flag("CARREGA_XML");
    FOrdcre = flag("ORDCRE");
    FAtualizado = true;
}

QString TCadCli::leCampoUnico(const QString& sql)
{
    if (!FConexao.connected())
        return QString();
    fb::Statement st(FConexao, sql);
    return st.fetch() ? st.value(0).toString() : QString();
}

QString TCadCli::GetCampo(const QString& campo)
{
    if (!FConexao.connected())
        return QString();
    fb::Statement st(FConexao, QStringLiteral("select * from cadcli ") +
                                   FiltraDB(QString(), QStringLiteral("WHERE")));
    // Checked before the fetch, so an unknown column is reported even when no row matches.
    if (st.columnIndex(campo) < 0)
        throw AppException(campoNaoEncontrado(campo));
    return st.fetch() ? st.value(campo).toString() : QString();
}

// The column's name as the catalogue holds it; a name that is not a column of CADCLI never
// reaches the SQL text.
QString TCadCli::colunaCadcli(const QString& campo)
{
    fb::Statement st(
        FConexao,
        QStringLiteral(
            "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
            " WHERE RDB$RELATION_NAME = 'CADCLI' AND UPPER(TRIM(RDB$FIELD_NAME)) = UPPER(:CAMPO)"));
    st.bind("CAMPO", campo.trimmed());
    if (!st.fetch())
        throw AppException(campoNaoEncontrado(campo));
    return st.value(0).toString();
}

void TCadCli::SetCampo(const QString& campo, const QString& valor)
{
    if (!FConexao.connected())
        return;
    // A column name cannot be a bound parameter, so the catalogue's spelling is inserted instead
    // of the caller's text. An empty value is stored as null.
    const QString coluna = colunaCadcli(campo);
    fb::Statement st(FConexao, QStringLiteral("update cadcli set %1 = :VALOR ").arg(coluna) +
                                   FiltraDB(QString(), QStringLiteral("WHERE")));
    st.bind("VALOR", valor.isEmpty() ? QVariant() : QVariant(valor)).execute();
}

QString TCadCli::RETORNA_PARAMETRO(const QString& modulo, const QString& parametro)
{
    if (!FConexao.connected())
        return QString();
    if (!FConfig_TALV) {
        // Filled locally and moved in at the end, so a read that throws leaves no half-filled
        // cache. For a duplicated pair the first row wins.
        QHash<QString, QString> cache;
        fb::Statement st(
            FConexao, QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_TALV A ") +
                          FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        while (st.fetch()) {
            const QString key = configKey(st.value(0).toString(), st.value(1).toString());
            if (!cache.contains(key))
                cache.insert(key, st.value(2).toString());
        }
        FConfig_TALV = std::move(cache);
    }
    return FConfig_TALV->value(configKey(modulo, parametro)).trimmed();
}

void TCadCli::FECHA_CDS_PARAMETRO()
{
    FConfig_TALV.reset();
}

QString TCadCli::Empresa()
{
    return leCampoUnico(QStringLiteral("select empresa from cadcli ") +
                        FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")));
}

QString TCadCli::EmpresaTipo()
{
    // The query has no WHERE, so the filter joins the ON condition with AND.
    return leCampoUnico(
        QStringLiteral(
            "select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ") +
        FiltraDB(QStringLiteral("B"), QStringLiteral("AND")));
}

bool TCadCli::Implantado()
{
    // A null orcamento counts as IMPLANTADO; no row or a closed connection gives an empty text and
    // so false.
    return leCampoUnico(QStringLiteral(
                            "select coalesce(orcamento, 'IMPLANTADO') as orcamento from cadcli ") +
                        FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE"))) ==
           QLatin1String("IMPLANTADO");
}

QString TCadCli::TRAVA()
{
    // A blank text is read again on each call; a filled one is returned without another query.
    if (FTRAVA.trimmed().isEmpty() && FConexao.connected())
        FTRAVA = leCampoUnico(QStringLiteral("select TRAVA FROM CADCLI ") +
                              FiltraDB(QString(), QStringLiteral("WHERE")));
    return FTRAVA;
}

void TCadCli::setTRAVA(const QString& value)
{
    SetCampo(QStringLiteral("TRAVA"), value);
}

QString TCadCli::TRAVADIARIO()
{
    if (FTRAVADIARIO.trimmed().isEmpty() && FConexao.connected())
        FTRAVADIARIO = leCampoUnico(QStringLiteral("select TRAVADIARIO FROM CADCLI ") +
                                    FiltraDB(QString(), QStringLiteral("WHERE")));
    return FTRAVADIARIO;
}

void TCadCli::setTRAVADIARIO(const QString& value)
{
    SetCampo(QStringLiteral("TRAVADIARIO"), value);
}

QString filtroDBGlobal(const QString& alias, const QString& tpFiltro)
{
    // Without a registered object the callers get no condition at all.
    return registroGlobal ? registroGlobal->FiltraDB(alias, tpFiltro) : QString();
}

void setRegistroGlobal(TCadCli* registro)
{
    registroGlobal = registro;
}
