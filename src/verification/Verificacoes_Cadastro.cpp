/*
 * Holds the entity's registry values and answers validation questions about accounting codes from
 * them. Construction attaches the accounting database and reads the state, the year and the tax
 * number from `cadcli`; the rule methods then hand these to the `regras`, `fontestn`,
 * `fonterecurso` and `funcional` code and return its verdict. Connections open on demand through
 * accessor methods, and the accounting one gets its session prepared at each attach, so code here
 * must reach it through `conexao()` before running a statement. Sets of valid codes are kept per
 * year, so a set is built once for each year asked about.
 */
#include "verification/Verificacoes_Cadastro.h"

#include "data/LogDBClasse.h"

#include "common/AppException.h"
#include "common/FiltroEntidade.h"
#include "data/InstallationSettings.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"
#include "verification/RegrasDetalheFonte.h"
#include "verification/RegrasFonteSTN.h"
#include "verification/RegrasFuncaoSubfuncao.h"
#include "verification/RegrasParteFonte.h"

#include <memory>

const QString kVerificacoesSemDB = QStringLiteral(
    "Necessário informar o DB no construtor da classe “TVerificacoesCadastro” do Projeto!");

namespace {

// The installation setting with the tax number (as CADCLI stores it) of the MG entity that the
// rules of that state single out.
const QString kCnpjEspecialMG = QStringLiteral("CnpjEspecialMG");

// The account of the suite's connections, on the given database (none: configured later).
fb::ConnectionParams parametros(const QString& database)
{
    // Dialect 3 is the SQL dialect of the attachment: double quotes delimit names there, so text
    // values in statements need single quotes.
    fb::ConnectionParams params;
    params.path = database;
    params.user = installation::databaseUser();
    params.password = installation::databasePassword();
    params.dialect = 3;
    return params;
}

// The audit triggers log nothing of a session whose SESSION_LOG is 'N'.
void logDesligado(fb::Connection& conexao)
{
    // A closed connection has no session to switch, so it is passed over rather than opened just
    // for this.
    if (conexao.connected())
        TLogDB::GetInstance(&conexao)->logDesligado();
}

void logLigado(fb::Connection& conexao)
{
    if (conexao.connected())
        TLogDB::GetInstance(&conexao)->logLigado();
}

QString textoDe(const ds::DataSet& dados, const char* campo)
{
    const QVariant valor = dados.value(QString::fromLatin1(campo));
    return valor.isNull() ? QString() : valor.toString();
}

} // namespace

// The body already calls `conexao()`, whose session preparation reads `FDB`, so `FDB` has to be
// set in the initializer list. `ConexaoAnt` starts with an empty path.
TVerificacoesCadastro::TVerificacoesCadastro(const VerificacaoArgs& args)
    : Empresa(args.codEmpresa), FDB(args.db), VUtilizaPlanoPadrao(args.utilizaPlanoPadrao),
      Conexao(parametros(args.strConn)), ConexaoPCASP(parametros(args.strConnPCASP)),
      ConexaoAnt(parametros(QString()))
{
    Qrx.setName(QStringLiteral("Qrx"));
    Qra.setName(QStringLiteral("Qra"));
    QrxGrava.setName(QStringLiteral("QRXGRAVA_TEMP"));
    QrxGrava.setCachedUpdates(true);
    const struct
    {
        ds::Query& query;
        TClientDataSet& cds;
        const char* nome;
    } cadeias[] = {{QAUX, CDSAUX, "AUX"},
                   {QVERIFICA, CDSVERIFICA, "VERIFICA"},
                   {QANT, CDSANT, "ANT"},
                   {QFONTE_STN, CDSFONTE_STN, "FONTE_STN"}};
    // One base name gives both dataset names: "AUX" becomes `Q_AUX_TEMP` for the query and
    // `CDS_AUX_TEMP` for its client dataset.
    for (const auto& c : cadeias) {
        const QString nome = QString::fromLatin1(c.nome);
        c.query.setName(QStringLiteral("Q_") + nome + QStringLiteral("_TEMP"));
        c.cds.setName(QStringLiteral("CDS_") + nome + QStringLiteral("_TEMP"));
    }
    CDSAUX.setProvider(&DSPAUX);
    CDSVERIFICA.setProvider(&DSPVERIFICA);
    CDSANT.setProvider(&DSPANT);
    CDSFONTE_STN.setProvider(&DSPFONTE_STN);

    try {
        fb::Connection& principal = conexao();
        // A negative `FDB` means that no entity number was given. `count(CGC)` leaves out null tax
        // numbers, so a registry with two filled rows is refused, while one with a single filled
        // row, or none, goes on.
        if (FDB < 0) {
            fb::Statement contagem(principal, QStringLiteral("select count(CGC) from cadcli "));
            if (contagem.fetch() && contagem.value(0).toInt() > 1)
                throw AppException(kVerificacoesSemDB);
        }
        Qrx.setSql(QStringLiteral("select mexer, est, CGC, PCASP, CORR_EXTRA from cadcli ") +
                   DBFilter(QString(), QStringLiteral("WHERE")));
        Qrx.open();
        // Without a matching row the registry fields stay empty and construction still succeeds.
        // The state is put in capitals here, so the rules receive "MG" even when the row holds
        // "mg".
        if (!Qrx.isEmpty()) {
            Mexer = textoDe(Qrx, "MEXER");
            UF = textoDe(Qrx, "EST").toUpper();
            CGC = textoDe(Qrx, "CGC");
            CORR_EXTRA = textoDe(Qrx, "CORR_EXTRA");
            PCASP = textoDe(Qrx, "PCASP");
        }
        Qrx.close();
    } catch (...) {
        // A refused object leaves no attachment behind.
        FechaConexoes();
        throw;
    }
}

// Members are destroyed in reverse order of declaration, so the datasets go before the connections
// they point to. Keep the connections declared first.
TVerificacoesCadastro::~TVerificacoesCadastro() = default;

fb::Connection& TVerificacoesCadastro::conexao()
{
    // Preparation runs only on a fresh attach; an open connection is returned as it stands, with
    // the session it already has.
    if (!Conexao.connected()) {
        Conexao.open();
        try {
            preparaSessao();
        } catch (...) {
            // Without its session an attachment is not used; the next use tries again.
            Conexao.close();
            throw;
        }
    }
    return Conexao;
}

fb::Connection& TVerificacoesCadastro::conexaoPCASP()
{
    if (!ConexaoPCASP.connected())
        ConexaoPCASP.open();
    return ConexaoPCASP;
}

fb::Connection& TVerificacoesCadastro::conexaoAnt()
{
    if (!ConexaoAnt.connected())
        ConexaoAnt.open();
    return ConexaoAnt;
}

void TVerificacoesCadastro::preparaSessao()
{
    // Uses the member directly because `conexao()` calls this method right after opening it. The
    // session variable `_DB` receives the entity number as text.
    fb::Statement(Conexao, QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :DB);"))
        .bind(QStringLiteral("DB"), QString::number(FDB))
        .execute();
    logDesligado(Conexao);
}

void TVerificacoesCadastro::Destroy()
{
    // Must come before the connections close, since `logLigado` does nothing on a closed one.
    logLigado(Conexao);
    // The casts give the braced list a single element type; with the mixed pointer types the loop
    // would not compile.
    for (ds::DataSet* dados :
         {static_cast<ds::DataSet*>(&Qrx), static_cast<ds::DataSet*>(&Qra),
          static_cast<ds::DataSet*>(&CDSAUX), static_cast<ds::DataSet*>(&QAUX),
          static_cast<ds::DataSet*>(&QVERIFICA), static_cast<ds::DataSet*>(&CDSVERIFICA),
          static_cast<ds::DataSet*>(&CDSFONTE_STN)})
        dados->close();
    FechaConexoes();
}

void TVerificacoesCadastro::FechaConexoes()
{
    Conexao.close();
    ConexaoPCASP.close();
    ConexaoAnt.close();
}

QString TVerificacoesCadastro::DBFilter(const QString& alias, const QString& keyword) const
{
    return filtroEntidade(FDB, alias, keyword);
}

int TVerificacoesCadastro::exercicio() const
{
    return text::toInt32(Mexer);
}

bool TVerificacoesCadastro::VALIDA_FUNCAOSUBFUNCAO(const QString& F, const QString& S) const
{
    (void)F;
    (void)S;
    return true;
}

bool TVerificacoesCadastro::Verifica_CamaraVeskoMG() const
{
    // An empty setting matches no entity, not even one whose own tax number is empty. The year is
    // converted last, so a year that is not a number raises only for the matching entity. 2017
    // still passes, 2018 does not.
    const QString especial = ini::Settings::value(kCnpjEspecialMG);
    return !especial.isEmpty() && CGC == especial && exercicio() <= 2017;
}

const std::set<int>& TVerificacoesCadastro::fontesDoAno(int ano) const
{
    // The year is the key, so a changed `Mexer` picks another set instead of a stale one. The
    // returned reference stays good when other years are added, because `std::map` does not move
    // its elements.
    auto achado = fontesPorAno_.find(ano);
    if (achado == fontesPorAno_.end())
        achado = fontesPorAno_.emplace(ano, fontestn::numerosValidos(ano)).first;
    return achado->second;
}

bool TVerificacoesCadastro::VALIDA_FONTESTN(const QString& F) const
{
    const int ano = exercicio();
    // In a year without codes any text is accepted, and `F` is not even read as a number.
    if (!fontestn::exercicioComCodigos(ano))
        return true;
    return fontesDoAno(ano).count(fontestn::numeroDoCodigo(F)) > 0;
}

bool TVerificacoesCadastro::VALIDA_COMPL_FONTESTN(const QString& F) const
{
    // Complements exist from 2020 on; before, no complement is refused.
    const int ano = exercicio();
    if (ano < 2020)
        return true;
    auto achado = complementosPorAno_.find(ano);
    if (achado == complementosPorAno_.end())
        achado = complementosPorAno_.emplace(ano, fontestn::complementosValidos(ano)).first;
    const std::set<int>& validos = achado->second;
    // With an empty set the answer is false before the code is converted, so a malformed code
    // raises nothing in that case.
    return !validos.empty() && validos.count(fontestn::numeroDoCodigo(F)) > 0;
}

QString TVerificacoesCadastro::RETORNA_LISTA_FONTE_STN() const
{
    return fontestn::listaSQL(fontestn::codigosValidos(exercicio()));
}

QString TVerificacoesCadastro::RETORNA_FONTE_STN(const QString& FONTE_STN)
{
    QString resultado = FONTE_STN;
    // The table is read on the first call and the open dataset serves the later ones. `conexao()`
    // is called for its effect: it attaches and prepares the session before the query runs.
    if (!CDSFONTE_STN.active()) {
        conexao();
        CDSFONTE_STN.setCommandText(QStringLiteral("SELECT * FROM FONTE_STN ") +
                                    DBFilter(QString(), QStringLiteral("where")) +
                                    QStringLiteral(" ORDER BY FONTE_STN"));
        CDSFONTE_STN.open();
        CDSFONTE_STN.setIndexFieldNames(QStringLiteral("FONTE_STN"));
    }
    // The key is the given text plus ".0000", so "1001" is looked up as "1001.0000". The blank
    // test trims, but the key does not, so surrounding spaces become part of the search.
    if (!FONTE_STN.trimmed().isEmpty() && exercicio() == 2019)
        resultado = CDSFONTE_STN.findKey({FONTE_STN + QStringLiteral(".0000")})
                        ? CDSFONTE_STN.value(QStringLiteral("FONTE_STN")).toString()
                        : QString();
    return resultado;
}

QString TVerificacoesCadastro::RETORNA_FONTE_STN_TCE(const QString& FONIDUSO,
                                                     const QString& FONGRUPO,
                                                     const QString& FONCODIGO, const QString& FONRO,
                                                     const QString& FONTE_STN) const
{
    const QString derivada = fontestn::fonteDasPartes(UF, FONIDUSO, FONGRUPO, FONCODIGO, FONRO);
    // An empty result has two meanings: the parts give no valid code, or the given code equals the
    // derived one. The comparison is of text, character by character.
    if (!VALIDA_FONTESTN(derivada))
        return QString();
    if (FONTE_STN.isEmpty())
        return derivada;
    if (FONTE_STN != derivada)
        return QStringLiteral("Fonte STN (") + FONTE_STN +
               QStringLiteral(") incompatível com a Fonte de Recurso (") + derivada +
               QStringLiteral(") informada. Continuar mesmo assim ?");
    return QString();
}

QString TVerificacoesCadastro::RETORNA_COMPL_STN_TCE(const QString& FONCODIGO, const QString& FONRO,
                                                     const QString& COMPLEMENTO_STN) const
{
    const QString derivado = fontestn::complementoDasPartes(UF, FONCODIGO, FONRO);
    // The derived complement is validated only when none was given. Otherwise the two are compared
    // as numbers, so leading zeros make no difference, and text that is not a number raises.
    if (COMPLEMENTO_STN.isEmpty())
        return VALIDA_COMPL_FONTESTN(derivado) ? derivado : QString();
    if (text::toInt32(COMPLEMENTO_STN) != text::toInt32(derivado))
        return QStringLiteral("Complemento da Fonte STN (") + COMPLEMENTO_STN +
               QStringLiteral(") incompatível com o Complemento da Fonte de Recurso (") + derivado +
               QStringLiteral(") informado. Continuar mesmo assim ?");
    return QString();
}

void registraVerificacoesCadastro()
{
    // Creating the object connects to the database, so running this factory can throw the
    // constructor's errors.
    Tdm::setVerificacaoFactory(
        [](const VerificacaoArgs& args) { return std::make_shared<TVerificacoesCadastro>(args); });
}

regras::Contexto TVerificacoesCadastro::contextoRegras() const
{
    // The MG test goes in as a callback, so the setting and the year are read only if a rule asks.
    // It captures `this`, so the context must not outlive the object.
    return regras::Contexto{UF, Mexer, VUtilizaPlanoPadrao,
                            [this] { return Verifica_CamaraVeskoMG(); }};
}

bool TVerificacoesCadastro::VALIDA_IDUSO_FR(const QString& X) const
{
    return fonterecurso::idusoValido(contextoRegras(), X);
}

bool TVerificacoesCadastro::VALIDA_GRUPO_FR(const QString& X) const
{
    return fonterecurso::grupoValido(contextoRegras(), X);
}

bool TVerificacoesCadastro::VALIDA_CODIGO_FR(const QString& X) const
{
    return fonterecurso::codigoValido(contextoRegras(), X);
}

bool TVerificacoesCadastro::VALIDA_FONRO_FR(const QString& X) const
{
    return fonterecurso::detalheValido(contextoRegras(), X);
}

bool TVerificacoesCadastro::VALIDA_FUNCAO(const QString& X) const
{
    return funcional::funcaoValida(contextoRegras(), X);
}

bool TVerificacoesCadastro::VALIDA_SUBFUNCAO(const QString& X, const QString& ANO) const
{
    // `ANO` is the caller's year and travels beside the context, which carries the registry's own
    // year in `Mexer`; the two may differ.
    return funcional::subfuncaoValida(contextoRegras(), X, ANO);
}
