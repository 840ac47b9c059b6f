/*
 * Answers the questions of the PCASP module that depend on the state audit court and the exercise,
 * and sets up its two client datasets. What it needs from outside comes through the context
 * object: court predicates, registry values, messages and the work queries. The methods share the
 * context's queries cdsAux and CdsPCasp and replace their SQL, so rows a caller holds open there
 * are lost. Looking up a filter also needs PCASP_OBJ to be set beforehand, while the dataset
 * queries get their connection and SQL only as they open.
 */
#include "pcasp/UdmPCASP.h"

#include "common/AppException.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"

TdmPCASP* dmPCASP = nullptr;

namespace {

// Carriage return that separates the sentences of a message.
const QChar kRetorno = QChar(13);

// The courts whose entities use the resource-source detail, from the exercise given (0: all);
// the year is the registry row's or the registry object's.
struct UsoFonro
{
    TribunalPCASP tribunal;
    // 0 skips the year test, so such a court answers yes without its exercise being converted to a
    // number.
    int desde;
    // True compares ExercicioCadcli(), false the number held in Mexer().
    bool anoDoObjeto;
};

constexpr UsoFonro kUsoFonro[] = {
    {TribunalPCASP::RO, 0, false},    {TribunalPCASP::PA, 0, false},
    {TribunalPCASP::RS, 0, false},    {TribunalPCASP::PI, 2020, false},
    {TribunalPCASP::PE, 2021, false}, {TribunalPCASP::SE, 0, false},
    {TribunalPCASP::CE, 0, false},    {TribunalPCASP::AL, 2022, true},
    {TribunalPCASP::MG, 2023, true},
};

// The courts whose expense codes are looked up whole; the others by eight digits and "00".
constexpr TribunalPCASP kCatecCompleto[] = {TribunalPCASP::RO, TribunalPCASP::PR,
                                            TribunalPCASP::TO, TribunalPCASP::MT,
                                            TribunalPCASP::AL, TribunalPCASP::RS};

// Length of the revenue code by level, for the structure of 2018 onwards and the earlier one.
struct TamanhoReceita
{
    int nivel;
    // Characters kept from the start of the code once its dots are removed.
    int nova;
    int anterior;
};

// A level without a row keeps 8 characters. Level 9 keeps 10 under the new structure and 12 under
// the earlier one.
constexpr TamanhoReceita kTamanhosReceita[] = {
    {11, 14, 16},
    {10, 12, 14},
    {9, 10, 12},
    {8, 8, 10},
};

// Which column of the code-table row a filter kind reads.
struct ColunaFiltro
{
    const char* tipo;
    const char* tpfiltro;
    const char* filtro; // a stored filter; null: only the account
    // Null in the "D" rows. Only the revenue branch reads this column, and there the chosen row is
    // an "R" row, so the null is never used as a column name.
    const char* conta;
};

constexpr ColunaFiltro kColunasFiltro[] = {
    {"R", "V", "filtro_variacao", "conta_variacao"},
    {"R", "C", "filtro_competen", "conta_competen"},
    {"D", "ED", "EMPENHO_DEBITO", nullptr},
    {"D", "EC", "EMPENHO_CREDITO", nullptr},
    {"D", "DD", "CONTA_VARIACAO", nullptr},
    {"D", "CD", "CONTA_COMPETEN", nullptr},
};

// The fields the module's client datasets are declared with: only these are seen, and the data
// must hold each of them with its type and size.
struct CampoDeclarado
{
    const char* nome;
    ds::FieldType tipo;
    // Characters for a String field; 0 for a Float, whose size is not declared.
    int tamanho;
    bool obrigatorio;
};

constexpr CampoDeclarado kCamposValidaCatec[] = {
    {"CATEC", ds::FieldType::String, 12, false},
    {"NOME", ds::FieldType::String, 60, true},
    {"TIPO_CAT", ds::FieldType::String, 1, false},
};

constexpr CampoDeclarado kCamposCONPLA_TCE[] = {
    {"BALCO", ds::FieldType::String, 21, true},      {"TITCO", ds::FieldType::String, 90, false},
    {"D_C", ds::FieldType::String, 1, false},        {"CREDIT", ds::FieldType::Float, 0, false},
    {"DEBIT", ds::FieldType::Float, 0, false},       {"SALDO", ds::FieldType::Float, 0, false},
    {"TIPO", ds::FieldType::String, 1, false},       {"GRUPO", ds::FieldType::String, 1, false},
    {"ESPECIFIC", ds::FieldType::String, 50, false}, {"FUNCAO", ds::FieldType::String, 1024, false},
};

// The chart of accounts comes in packets of this many rows.
constexpr int kPacoteCONPLA_TCE = 50;

ds::FieldDef definicao(const CampoDeclarado& campo)
{
    ds::FieldDef def;
    def.name = QString::fromLatin1(campo.nome);
    def.type = campo.tipo;
    def.size = campo.tamanho;
    def.required = campo.obrigatorio;
    return def;
}

// Only Cancelar cancels; the other answer maps to Correct.
ds::ReconcileAction acao(AcaoReconciliacao acao)
{
    return acao == AcaoReconciliacao::Cancelar ? ds::ReconcileAction::Cancel
                                               : ds::ReconcileAction::Correct;
}

// A column of the query's current row as text; empty without a row.
QString texto(ds::Query& query, const char* coluna)
{
    if (query.isEmpty())
        return QString();
    return query.value(QString::fromLatin1(coluna)).toString();
}

// The amount is zero (a row without it reads as not zero, as its empty text would).
bool valorZero(const QVariant& valor)
{
    // The decimal type is tested first because QVariant turns a custom type into a double only
    // when a converter has been registered for it.
    if (valor.typeId() == qMetaTypeId<text::Decimal>())
        return valor.value<text::Decimal>().isZero();
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    // The text "0.00" converts and counts as zero; an empty text does not convert and is not equal
    // to "0", so it counts as not zero.
    return ok ? numero == 0.0 : valor.toString() == QLatin1String("0");
}

} // namespace

// The context may be null here: nothing in the constructor uses it, and contexto() throws at the
// first use instead.
TdmPCASP::TdmPCASP(std::shared_ptr<IContextoPCASP> contexto) : FContexto(std::move(contexto))
{
    dmPCASP = this;
    // The SQL is written at each opening, not here, so it carries the entity filter and connection
    // in force at that moment.
    QrValidaCatec.events().beforeOpen = [this](ds::DataSet&) { QrValidaCatecBeforeOpen(); };
    SQLCDSCONPLA_TCE.events().beforeOpen = [this](ds::DataSet&) { SQLCDSCONPLA_TCEBeforeOpen(); };
    CdsValidaCatec.setProvider(&DspValidaCatec);
    CDSCONPLA_TCE.setProvider(&DSPCDSCONPLA_TCE);
    for (const CampoDeclarado& campo : kCamposValidaCatec)
        CdsValidaCatec.addField(definicao(campo));
    for (const CampoDeclarado& campo : kCamposCONPLA_TCE)
        CDSCONPLA_TCE.addField(definicao(campo));
    CDSCONPLA_TCE.setPacketRecords(kPacoteCONPLA_TCE);
    // The handlers keep a pointer to this module, which holds because the class can be neither
    // copied nor moved.
    CdsValidaCatec.setOnReconcileError(
        [this](const ds::UpdateError& erro) { return acao(CdsValidaCatecReconcileError(erro)); });
    CDSCONPLA_TCE.setOnReconcileError(
        [this](const ds::UpdateError& erro) { return acao(CDSCONPLA_TCEReconcileError(erro)); });
}

TdmPCASP::~TdmPCASP()
{
    // Cleared only while it still points here, so destroying an older module does not drop a newer
    // one that took its place.
    if (dmPCASP == this)
        dmPCASP = nullptr;
}

IContextoPCASP& TdmPCASP::contexto()
{
    if (!FContexto)
        throw AppException(
            QStringLiteral("O módulo do PCASP foi criado sem o acesso ao módulo de dados."));
    return *FContexto;
}

// Three tests in turn, where the first yes ends the search: the MT rule, the parameter, then the
// table of courts. With PI and Mexer() "2019" the table gives no, with "2020" yes.
bool TdmPCASP::Usa_Fonro()
{
    IContextoPCASP& c = contexto();
    if (c.TCE(TribunalPCASP::MT) && (c.UsaPCASP() || c.Mexer() == QLatin1String("2013")))
        return true;
    // "S" switches the detail on for whichever court applies; another value does not switch it
    // off, since the table is still consulted.
    if (c.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")) ==
        QLatin1String("S"))
        return true;
    for (const UsoFonro& uso : kUsoFonro) {
        if (!c.TCE(uso.tribunal))
            continue;
        if (uso.desde == 0)
            return true;
        // The exercise is converted only for rows that have a starting year. A court whose year is
        // too early goes on to the next row.
        const int ano = uso.anoDoObjeto ? c.ExercicioCadcli() : text::toInt32(c.Mexer());
        if (ano >= uso.desde)
            return true;
    }
    return false;
}

// Needs court MT, level "M" in CADCLI and a budget record that either has an amount or whose
// credit is "OR". With level "M", a dotac of 0 and credit "OR" give true; a dotac of 0 with
// another credit gives false.
bool TdmPCASP::AtivaNivelDetalha(const QString& varFicha)
{
    IContextoPCASP& c = contexto();
    if (!c.TCE(TribunalPCASP::MT))
        return false;
    // Closed before its SQL is replaced, because an earlier use may have left it open, as this
    // method itself does after its second query.
    ds::Query& aux = c.cdsAux();
    aux.close();
    aux.setSql(QStringLiteral("SELECT TCEMT_NIVELDETALHA as nivel FROM CADCLI ") +
               c.FiltraDB(QString(), QStringLiteral("WHERE")));
    aux.open();
    // Copied out before closing, since the same query object then runs the second select.
    const QString nivel = texto(aux, "nivel");
    aux.close();

    aux.setSql(
        QStringLiteral("SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = ") +
        fb::sqlLiteral(varFicha) + QLatin1Char(' ') + c.FiltraDB(QString(), QStringLiteral("AND")));
    aux.open();
    // A record that is not found does not count as lacking an amount, so with level "M" the answer
    // is then true.
    const bool semDotacao = !aux.isEmpty() && valorZero(aux.value(QStringLiteral("dotac")));
    const QString credito = texto(aux, "credito");
    return nivel == QLatin1String("M") && (!semDotacao || credito == QLatin1String("OR"));
}

// Checks the script number first and looks at the event version only when that passes and PCASP is
// in use. A false result means the caller should not go on; the messages announce that the module
// will be closed.
bool TdmPCASP::TABDEF_OK_PCASP(bool MSG)
{
    IContextoPCASP& c = contexto();
    ds::Query& aux = c.cdsAux();
    aux.close();
    aux.setSql(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    aux.open();

    bool resultado = true;
    // An empty VERSAO table reads as script 0, which is below the minimum and fails the check.
    const int script = aux.isEmpty() ? 0 : aux.value(QStringLiteral("NROSCRIPT")).toInt();
    if (script < kScriptMinimoPCASP) {
        if (MSG)
            c.Aviso(QStringLiteral("Para utilizar essa versão do contas será necessário ATUALIZAR "
                                   "O TABDEF no mínimo para o script ") +
                    QString::number(kScriptMinimoPCASP) + QStringLiteral(" !") + kRetorno +
                    QStringLiteral("O script atual do seu banco de dados é ") +
                    QString::number(script) + QLatin1Char('.') + kRetorno +
                    QStringLiteral("O módulo será finalizado."));
        resultado = false;
    } else if (c.UsaPCASP()) {
        ds::Query& pcasp = c.CdsPCasp();
        fb::Connection* conexao = pcasp.connection();
        // Shared by the normal and the failure path, so the code-table connection is left closed
        // either way. The query is closed before the connection it runs on.
        auto encerra = [&] {
            pcasp.close();
            if (conexao)
                conexao->close();
        };
        try {
            // Thrown inside the try so that a missing connection ends in the same message and
            // false result as a failed read.
            if (!conexao)
                throw AppException(QStringLiteral("Sem conexão com as tabelas do PCASP."));
            conexao->close();
            conexao->open();
            pcasp.close();
            pcasp.setSql(QStringLiteral("select * from versao"));
            pcasp.open();
            const int versao =
                pcasp.isEmpty() ? 0 : pcasp.value(QStringLiteral("NROVERSAO")).toInt();
            // The minimum itself passes: 2623 is accepted, 2622 is not.
            if (versao < kVersaoEventosMinimaPCASP) {
                if (MSG)
                    c.Aviso(
                        QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR OS "
                                       "\"Eventos Contábeis\" no mínimo para a Versão 8.21.0.") +
                        QString::number(kVersaoEventosMinimaPCASP) + QStringLiteral(" !") +
                        kRetorno + QStringLiteral("A versão atual é 8.21.0.") +
                        QString::number(versao) + QLatin1Char('.') + kRetorno +
                        QStringLiteral("O módulo será finalizado!"));
                resultado = false;
            }
            encerra();
        } catch (const std::exception&) {
            // A failure to connect or to read the version counts as a version that is too old.
            // This message is shown whatever MSG says.
            encerra();
            c.Informacao(QStringLiteral("Para utilizar a versão desse módulo! É necessário "
                                        "ATUALIZAR O \"Eventos Contábeis\" no mínimo para a Versão "
                                        "8.21.0. ") +
                         QString::number(kVersaoEventosMinimaPCASP) + QStringLiteral(" !") +
                         kRetorno + QStringLiteral("O módulo será finalizado!"));
            resultado = false;
        }
    }
    aux.close();
    return resultado;
}

// Finds the code's row in tabreceita ("R") or TABCATEC ("D") by code, state and exercise, and
// takes the filter from the column that tpfiltro selects. A blank code, an unknown kind or a
// missing row gives an empty filtro with falhou false; only an exception sets falhou. Callers must
// therefore tell an empty filter from a failed one.
FiltroPCASP TdmPCASP::RETORNA_FILTRO_PCASP(const QString& Tipo, const QString& tpfiltro,
                                           const QString& Codigo,
                                           const QString& _FichaReceitaDedutora)
{
    IContextoPCASP& c = contexto();
    ds::Query& pcasp = c.CdsPCasp();
    fb::Connection* conexao = pcasp.connection();
    if (conexao)
        conexao->close();

    FiltroPCASP resultado;
    try {
        // Checked inside the try, so a missing object is reported in the result and does not
        // escape as an exception.
        if (!PCASP_OBJ)
            throw AppException(QStringLiteral("O objeto do PCASP não foi criado."));
        const bool nova = c.NovaEstruturaReceita();
        const int nivel = PCASP_OBJ->NivelReceita();
        int tamanho = 8;
        // With the length left at 8, "1321.04.00.11" becomes "1321040011" and is looked up as
        // "13210400".
        for (const TamanhoReceita& t : kTamanhosReceita)
            if (t.nivel == nivel)
                tamanho = nova ? t.nova : t.anterior;
        const QString mexer = c.Mexer();

        if (!conexao)
            throw AppException(QStringLiteral("Sem conexão com as tabelas do PCASP."));
        conexao->open();
        const ColunaFiltro* coluna = nullptr;
        // Stays null when the pair of kinds is not in the table; the lookup still runs, but no
        // column is read from its row.
        for (const ColunaFiltro& col : kColunasFiltro)
            if (Tipo == QLatin1String(col.tipo) && tpfiltro == QLatin1String(col.tpfiltro))
                coluna = &col;

        // Works on a copy because remove() changes the string in place, and the dotted form of
        // Codigo is still needed for the prefix test on "1321.04".
        const QString semPontos = QString(Codigo).remove(QLatin1Char('.'));
        if (Tipo == QLatin1String("R") && !Codigo.trimmed().isEmpty()) {
            pcasp.close();
            pcasp.setSql(QStringLiteral("select * from tabreceita where codre = ") +
                         fb::sqlLiteral(semPontos.left(tamanho)) + QStringLiteral(" and uf = ") +
                         fb::sqlLiteral(PCASP_OBJ->UF_RECEITA()) + QStringLiteral(" and ano = ") +
                         fb::sqlLiteral(mexer) + QLatin1Char(' '));
            pcasp.open();
            // From 2023 a deduction of these transfers goes to the account of the refund.
            if (tpfiltro == QLatin1String("V") && c.ExercicioCadcli() >= 2023 &&
                Codigo.startsWith(QLatin1String("1321.04")) &&
                _FichaReceitaDedutora.startsWith(QLatin1String("9910"))) {
                // Takes precedence over the row just read, and applies to kind "V" only; kind "C"
                // of the same code still uses its own columns.
                resultado.filtro = QStringLiteral(" /*CONTA*/ LIKE '46511%' ");
            } else if (coluna) {
                const QString filtro = texto(pcasp, coluna->filtro);
                const QString conta = texto(pcasp, coluna->conta);
                // A stored filter wins over the account. Without one, the condition is built from
                // the account exactly as stored, with no wildcard added; with both blank the
                // filter stays empty.
                if (!filtro.trimmed().isEmpty())
                    resultado.filtro = filtro;
                else if (!conta.trimmed().isEmpty())
                    resultado.filtro = QStringLiteral("/*CONTA*/ LIKE ") + fb::sqlLiteral(conta) +
                                       QLatin1Char(' ');
            }
        } else if (Tipo == QLatin1String("D") && !Codigo.trimmed().isEmpty()) {
            bool completo = false;
            for (TribunalPCASP t : kCatecCompleto)
                completo = completo || c.TCE(t);
            // "3.3.90.30.01.02" is looked up as "3390300102" for the courts listed whole, and as
            // "3390300100" for the others.
            const QString codigo = completo ? semPontos : semPontos.left(8) + QStringLiteral("00");
            pcasp.close();
            pcasp.setSql(QStringLiteral("select * from TABCATEC where CATEC = ") +
                         fb::sqlLiteral(codigo) + QStringLiteral(" and uf = ") +
                         fb::sqlLiteral(PCASP_OBJ->UF_DESPESA()) + QStringLiteral(" and ano = ") +
                         fb::sqlLiteral(mexer) + QLatin1Char(' '));
            pcasp.open();
            if (coluna)
                resultado.filtro = texto(pcasp, coluna->filtro);
        }
    } catch (const std::exception& e) {
        // Replaces the whole result, so a filter set before the failure is not returned. The user
        // sees a general message, while the exception's own text goes to the caller in erro.
        resultado = FiltroPCASP{QString(), true, QString::fromUtf8(e.what())};
        c.Informacao(QStringLiteral("Não foi possível retornar o filtro do PCASP."));
    }
    // Reached after success and failure alike, so the query and its connection are closed on both
    // paths.
    pcasp.close();
    if (conexao)
        conexao->close();
    return resultado;
}

void TdmPCASP::QrValidaCatecBeforeOpen()
{
    IContextoPCASP& c = contexto();
    QrValidaCatec.setConnection(&c.Conexao());
    // The filter is joined with AND because the statement already has a WHERE, and an empty filter
    // leaves it valid. A null excluido counts as not excluded.
    QrValidaCatec.setSql(QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = "
                                        "'S' and coalesce(excluido, 'N') <> 'S' ") +
                         c.FiltraDB(QString(), QStringLiteral("AND")));
}

void TdmPCASP::SQLCDSCONPLA_TCEBeforeOpen()
{
    IContextoPCASP& c = contexto();
    SQLCDSCONPLA_TCE.setConnection(&c.Conexao());
    // Here the filter brings the WHERE itself, as there is no other condition. The star must still
    // deliver each field declared in kCamposCONPLA_TCE.
    SQLCDSCONPLA_TCE.setSql(QStringLiteral("SELECT * FROM CONPLA_TCE ") +
                            c.FiltraDB(QString(), QStringLiteral("WHERE")));
}

// The error goes to the database-error analyser first. A failed delete is then cancelled, while a
// failed insert or update is sent back for correction.
AcaoReconciliacao TdmPCASP::CdsValidaCatecReconcileError(const ds::UpdateError& erro)
{
    contexto().trataErroBanco(erro.message);
    return erro.kind == ds::UpdateKind::Delete ? AcaoReconciliacao::Cancelar
                                               : AcaoReconciliacao::Corrigir;
}

// Same rule as for the expense natures: cancel a delete, correct the rest.
AcaoReconciliacao TdmPCASP::CDSCONPLA_TCEReconcileError(const ds::UpdateError& erro)
{
    contexto().trataErroBanco(erro.message);
    return erro.kind == ds::UpdateKind::Delete ? AcaoReconciliacao::Cancelar
                                               : AcaoReconciliacao::Corrigir;
}
