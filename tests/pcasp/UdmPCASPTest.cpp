// The PCASP data module over the fixture databases.
#include "PCASPBancos.h"

#include "common/AppException.h"
#include "pcasp/UdmPCASP.h"
#include "support/QtPrinters.h"

#include <map>
#include <set>

namespace {

// The main data module as the PCASP data module sees it, with the registry's answers set by each
// test and the messages kept.
class Contexto : public IContextoPCASP
{
public:
    // The two datasets sit on different databases: aux queries the accounting one and pcasp the
    // code tables. Both connections are borrowed, so the fixture that owns them must outlive this
    // object.
    Contexto(fb::Connection& accounting, fb::Connection& codeTables)
        : accounting(accounting), aux(&accounting), pcasp(&codeTables)
    {
    }

    fb::Connection& Conexao() override { return accounting; }
    ds::Query& cdsAux() override { return aux; }
    ds::Query& CdsPCasp() override { return pcasp; }
    // Answers from a set, so a test can name one court or, with the set left empty, none at all.
    bool TCE(TribunalPCASP tribunal) override { return tribunais.count(tribunal) > 0; }
    bool UsaPCASP() override { return usaPCASP; }
    QString Mexer() override { return mexer; }
    int ExercicioCadcli() override { return exercicio; }
    QString FiltraDB(const QString& alias, const QString& keyword) override
    {
        // A negative db means no entity filter and gives a null text. Otherwise the fragment
        // carries its own spaces: keyword AND, no alias and db 1 give " AND DB = 1 ", and alias P
        // would give P.DB.
        return db < 0 ? QString()
                      : QStringLiteral(" %1 %2DB = %3 ")
                            .arg(keyword, alias.isEmpty() ? QString() : alias + QLatin1Char('.'))
                            .arg(db);
    }
    QString RETORNA_PARAMETRO(const QString& modulo, const QString& parametro) override
    {
        // A parameter that no test has set comes back as a null text, not as an error.
        return parametros.value(modulo + QLatin1Char('/') + parametro);
    }
    bool NovaEstruturaReceita() override { return true; }
    void Aviso(const QString& texto) override { avisos << texto; }
    void Informacao(const QString& texto) override { informacoes << texto; }
    void trataErroBanco(const QString& texto) override { errosBanco << texto; }

    fb::Connection& accounting;
    ds::Query aux;
    ds::Query pcasp;
    std::set<TribunalPCASP> tribunais;
    bool usaPCASP = false;
    QString mexer = QStringLiteral("2025");
    int exercicio = 2025;
    int db = -1;
    QMap<QString, QString> parametros;
    // One list for each kind of message, so a test can tell a warning from an information text as
    // well as check the wording.
    QStringList avisos, informacoes, errosBanco;
};

// Gives each test a fresh module over the fixture databases. The context is shared with the
// module, so a test changes the answers through contexto after the module is built.
class DataModule : public BancosPCASP
{
protected:
    void SetUp() override
    {
        // Must run first, because the context built next takes the connections that the base class
        // prepares.
        BancosPCASP::SetUp();
        contexto = std::make_shared<Contexto>(accounting, codeTables);
        modulo = std::make_unique<TdmPCASP>(contexto);
        // MG is also the UF of the rows that AccountFilters inserts, so the filter lookups can
        // find them.
        modulo->PCASP_OBJ = create(QStringLiteral("MG"));
    }

    std::shared_ptr<Contexto> contexto;
    // Declared after contexto, so the module is destroyed before this fixture lets go of the
    // context.
    std::unique_ptr<TdmPCASP> modulo;
};

struct FonroCase
{
    const char* what;
    TribunalPCASP tribunal;
    bool usaPCASP;
    const char* mexer;
    int exercicio;
    const char* habilFonro;
    bool expected;
};

// GoogleTest finds this overload by argument type and prints the case's label instead of the raw
// bytes of the struct.
void PrintTo(const FonroCase& c, std::ostream* os)
{
    *os << c.what;
}

class SourceDetail : public DataModule, public testing::WithParamInterface<FonroCase>
{
};

TEST_P(SourceDetail, InUseByCourtAndYear)
{
    const FonroCase& c = GetParam();
    contexto->tribunais = {c.tribunal};
    contexto->usaPCASP = c.usaPCASP;
    // The year is held twice, as text in mexer and as a number in exercicio. Every case gives both
    // the same year, so they never disagree here.
    contexto->mexer = QString::fromLatin1(c.mexer);
    contexto->exercicio = c.exercicio;
    contexto->parametros[QStringLiteral("CONTAS/HABIL_FONRO")] = QString::fromLatin1(c.habilFonro);
    EXPECT_EQ(modulo->Usa_Fonro(), c.expected);
}

// PI, PE, AL and MG each come with the last year that answers no and the first that answers yes,
// such as 2022 and 2023 for MG. PR shows the parameter at work: S turns the answer on, while PCASP
// alone leaves it off. For MT in 2014 it is PCASP that makes the difference.
INSTANTIATE_TEST_SUITE_P(
    Courts, SourceDetail,
    testing::Values(
        FonroCase{"MT without PCASP in 2013", TribunalPCASP::MT, false, "2013", 2013, "", true},
        FonroCase{"MT without PCASP in 2014", TribunalPCASP::MT, false, "2014", 2014, "N", false},
        FonroCase{"MT with PCASP", TribunalPCASP::MT, true, "2014", 2014, "", true},
        FonroCase{"parameter on", TribunalPCASP::PR, false, "2019", 2019, "S", true},
        FonroCase{"RO", TribunalPCASP::RO, false, "2015", 2015, "", true},
        FonroCase{"PI in 2019", TribunalPCASP::PI, false, "2019", 2019, "", false},
        FonroCase{"PI in 2020", TribunalPCASP::PI, false, "2020", 2020, "", true},
        FonroCase{"PE in 2020", TribunalPCASP::PE, false, "2020", 2020, "", false},
        FonroCase{"PE in 2021", TribunalPCASP::PE, false, "2021", 2021, "", true},
        FonroCase{"CE", TribunalPCASP::CE, false, "2015", 2015, "", true},
        FonroCase{"AL in 2021", TribunalPCASP::AL, false, "2021", 2021, "", false},
        FonroCase{"AL in 2022", TribunalPCASP::AL, false, "2022", 2022, "", true},
        FonroCase{"MG in 2022", TribunalPCASP::MG, false, "2022", 2022, "", false},
        FonroCase{"MG in 2023", TribunalPCASP::MG, false, "2023", 2023, "", true},
        FonroCase{"PR", TribunalPCASP::PR, true, "2025", 2025, "", false}));

TEST_F(DataModule, DetailLevelOnlyForMT)
{
    EXPECT_FALSE(modulo->AtivaNivelDetalha(QStringLiteral("9101")));
    EXPECT_TRUE(contexto->aux.sql().isEmpty()); // no query outside MT

    contexto->tribunais = {TribunalPCASP::MT};
    // There is no WHERE, so every CADCLI row gets the level, whichever one the module reads.
    sql(accounting, QStringLiteral("update CADCLI set TCEMT_NIVELDETALHA = 'M'"));
    // The three records separate the two conditions. 9101 passes on CREDITO OR with a zero DOTAC,
    // 9103 passes on its DOTAC of 150.5 in spite of SU, and 9102 has neither and is refused.
    sql(accounting,
        QStringLiteral("insert into DESDIS (FICHA, DOTAC, CREDITO) values (9101, 0, 'OR')"));
    sql(accounting,
        QStringLiteral("insert into DESDIS (FICHA, DOTAC, CREDITO) values (9102, 0, 'SU')"));
    sql(accounting,
        QStringLiteral("insert into DESDIS (FICHA, DOTAC, CREDITO) values (9103, 150.5, 'SU')"));
    EXPECT_TRUE(modulo->AtivaNivelDetalha(QStringLiteral("9101")));
    EXPECT_FALSE(modulo->AtivaNivelDetalha(QStringLiteral("9102")));
    EXPECT_TRUE(modulo->AtivaNivelDetalha(QStringLiteral("9103")));
    EXPECT_TRUE(contexto->aux.active()); // left open on the record's query

    sql(accounting, QStringLiteral("update CADCLI set TCEMT_NIVELDETALHA = 'A'"));
    // The same record was accepted a moment ago, so the level is read again at each call and not
    // kept by the module.
    EXPECT_FALSE(modulo->AtivaNivelDetalha(QStringLiteral("9101")));
}

// The messages are compared whole, so spacing, punctuation and the \r between sentences all count.
// This one names the script required, 18618, and the one found, 18617.
const QString kAvisoScript = QStringLiteral(
    "Para utilizar essa versão do contas será necessário ATUALIZAR O TABDEF no mínimo para o "
    "script 18618 !\rO script atual do seu banco de dados é 18617.\rO módulo será finalizado.");
const QString kAvisoEventos = QStringLiteral(
    "Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" no mínimo para a "
    "Versão 8.21.0.2623 !\rA versão atual é 8.21.0.2622.\rO módulo será finalizado!");
// Used when the version cannot be read at all, so unlike kAvisoEventos it has no current version
// to quote.
const QString kFalhaEventos = QStringLiteral(
    "Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos Contábeis\" no "
    "mínimo para a Versão 8.21.0. 2623 !\rO módulo será finalizado!");

// One state of the two databases and what the check must return and say. A null aviso or
// informacao means that no message of that kind may appear.
struct VersionCase
{
    const char* what;
    int script;
    bool usaPCASP;
    int eventos; // NROVERSAO of the code tables; -1: the table is missing
    bool msg;
    bool expected;
    const QString* aviso;
    const QString* informacao;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.what;
}

class Versions : public DataModule, public testing::WithParamInterface<VersionCase>
{
};

TEST_P(Versions, ScriptAndEventThresholds)
{
    const VersionCase& c = GetParam();
    sql(accounting, QStringLiteral("update VERSAO set NROSCRIPT = %1").arg(c.script));
    // Dropping the table makes the version query itself fail, which is a different path from
    // reading a version that is too low.
    if (c.eventos < 0)
        sql(codeTables, QStringLiteral("drop table VERSAO"));
    else
        sql(codeTables, QStringLiteral("update VERSAO set NROVERSAO = %1").arg(c.eventos));
    contexto->usaPCASP = c.usaPCASP;

    // Called once, after both versions and usaPCASP are in place, since the answer depends on all
    // three.
    EXPECT_EQ(modulo->TABDEF_OK_PCASP(c.msg), c.expected);
    // Comparing with an empty list also catches a message that should not have been given.
    EXPECT_EQ(contexto->avisos, c.aviso ? QStringList{*c.aviso} : QStringList{});
    EXPECT_EQ(contexto->informacoes, c.informacao ? QStringList{*c.informacao} : QStringList{});
    // The connection is checked just for the cases that get past the script and use PCASP, the
    // ones whose result rests on the event version.
    if (c.usaPCASP && c.script >= kScriptMinimoPCASP) {
        EXPECT_FALSE(codeTables.connected()); // reconnected for the check, then left closed
    }
    // Here the shared query is closed again after every outcome, whereas AtivaNivelDetalha leaves
    // it open.
    EXPECT_FALSE(contexto->aux.active());
}

// The cases sit on either side of each limit: 18617 fails and 18618 passes, 2622 fails and 2623
// passes. Version 2000 is accepted without PCASP, so the event version does not count there.
// Turning msg off silences the two warnings, but an unreadable version is still told.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, Versions,
    testing::Values(
        VersionCase{"script 18617", 18617, true, 2650, true, false, &kAvisoScript, nullptr},
        VersionCase{"script 18617, silent", 18617, true, 2650, false, false, nullptr, nullptr},
        VersionCase{"script 18618 without PCASP", 18618, false, 2000, true, true, nullptr, nullptr},
        VersionCase{"events 2622", 18618, true, 2622, true, false, &kAvisoEventos, nullptr},
        VersionCase{"events 2622, silent", 18618, true, 2622, false, false, nullptr, nullptr},
        VersionCase{"events 2623", 18618, true, 2623, true, true, nullptr, nullptr},
        VersionCase{"events unreadable", 18650, true, -1, false, false, nullptr, &kFalhaEventos}));

// The inputs of one filter lookup. The expected text is compared exactly, with its leading and
// trailing spaces, and an empty one means that nothing was found.
struct FilterCase
{
    const char* what;
    const char* tipo;
    const char* tpfiltro;
    const char* codigo;
    const char* ficha;
    int exercicio;
    TribunalPCASP tribunal;
    const char* expected;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.what;
}

class AccountFilters : public DataModule, public testing::WithParamInterface<FilterCase>
{
protected:
    void SetUp() override
    {
        // The base class must prepare the databases before the rows below can be added.
        DataModule::SetUp();
        sql(codeTables, QStringLiteral("insert into TABRECEITA (PK_TABRECEITA, UF, ANO, CODRE, "
                                       "FILTRO_VARIACAO, CONTA_VARIACAO) values (90, 'MG', 2025, "
                                       "'13210411', '/*CONTA*/ LIKE ''4511%''', '451100000')"));
        // The same expense code is stored twice, here as 33903901 and below as 3390390100, each
        // with its own filter. For 3.3.90.39.01 the MG case expects the 8% of the longer row and
        // the PR case the 9% of this one, so the result shows which row was taken.
        sql(codeTables, QStringLiteral("insert into TABCATEC (PK_TABCATEC, UF, ANO, CATEC, "
                                       "EMPENHO_DEBITO) values (90, 'MG', 2025, '33903901', "
                                       "'/*CONTA*/ LIKE ''9%''')"));
        sql(codeTables, QStringLiteral("insert into TABCATEC (PK_TABCATEC, UF, ANO, CATEC, "
                                       "EMPENHO_DEBITO) values (91, 'MG', 2025, '3390390100', "
                                       "'/*CONTA*/ LIKE ''8%''')"));
    }
};

TEST_P(AccountFilters, OfARevenueOrExpenseCode)
{
    const FilterCase& c = GetParam();
    // Changes exercicio alone and leaves mexer at 2025. The 2022 case still expects the filter
    // stored for ANO 2025, so exercicio does not choose the row's year; it decides the special
    // deduction rule.
    contexto->exercicio = c.exercicio;
    contexto->tribunais = {c.tribunal};
    const FiltroPCASP resultado =
        modulo->RETORNA_FILTRO_PCASP(QString::fromLatin1(c.tipo), QString::fromLatin1(c.tpfiltro),
                                     QString::fromLatin1(c.codigo), QString::fromLatin1(c.ficha));
    // Finding nothing is not a failure: unknown codes, types and kinds must give an empty filter
    // with falhou unset.
    EXPECT_FALSE(resultado.falhou) << resultado.erro.toStdString();
    EXPECT_EQ(resultado.filtro, QString::fromLatin1(c.expected));
    EXPECT_TRUE(contexto->informacoes.isEmpty());
    // The lookup must leave the code tables closed, whether or not it found a row.
    EXPECT_FALSE(codeTables.connected());
}

// The first three cases isolate the deduction rule: record 99101 in 2023 gets the fixed 46511%
// filter, while an earlier year or record 88101 falls back to the stored one. With no stored
// filter, the account itself is wrapped in a LIKE, but CD returns the bare account. The quote in
// 1321'01 must give an empty result, not a broken query.
INSTANTIATE_TEST_SUITE_P(
    Codes, AccountFilters,
    testing::Values(
        FilterCase{"deduction of 1321.04 from 2023", "R", "V", "1321.04.1.1", "99101", 2023,
                   TribunalPCASP::MG, " /*CONTA*/ LIKE '46511%' "},
        FilterCase{"deduction of 1321.04 in 2022", "R", "V", "1321.04.1.1", "99101", 2022,
                   TribunalPCASP::MG, "/*CONTA*/ LIKE '4511%'"},
        FilterCase{"another deduction record", "R", "V", "1321.04.1.1", "88101", 2023,
                   TribunalPCASP::MG, "/*CONTA*/ LIKE '4511%'"},
        FilterCase{"stored variation filter", "R", "V", "1711.51.1.1", "", 2025, TribunalPCASP::MG,
                   "/*CONTA*/ LIKE '45211%'"},
        FilterCase{"stored accrual filter", "R", "C", "1711.51.1.1", "", 2025, TribunalPCASP::MG,
                   "/*CONTA*/ LIKE '11241%'"},
        FilterCase{"account without a filter", "R", "V", "1321.01.0.1", "", 2025, TribunalPCASP::MG,
                   "/*CONTA*/ LIKE '445110000' "},
        FilterCase{"revenue code unknown", "R", "V", "9999.99", "", 2025, TribunalPCASP::MG, ""},
        FilterCase{"a code with a quote", "R", "V", "1321'01", "", 2025, TribunalPCASP::MG, ""},
        FilterCase{"expense by eight digits", "D", "ED", "3.3.90.39.01", "", 2025,
                   TribunalPCASP::MG, "/*CONTA*/ LIKE '8%'"},
        FilterCase{"expense with its detail by eight digits", "D", "ED", "3.3.90.39.00.05", "",
                   2025, TribunalPCASP::MG, "(/*CONTA*/ LIKE '62211%' OR /*CONTA*/ LIKE '62212%')"},
        FilterCase{"expense whole in PR", "D", "ED", "3.3.90.39.01", "", 2025, TribunalPCASP::PR,
                   "/*CONTA*/ LIKE '9%'"},
        FilterCase{"expense credit account", "D", "CD", "3.3.90.39.00", "", 2025, TribunalPCASP::MG,
                   "622130100"},
        FilterCase{"expense, another kind", "D", "V", "3.3.90.39.00", "", 2025, TribunalPCASP::MG,
                   ""},
        FilterCase{"blank code", "D", "ED", " ", "", 2025, TribunalPCASP::MG, ""},
        FilterCase{"another type", "X", "ED", "3.3.90.39.00", "", 2025, TribunalPCASP::MG, ""}));

TEST_F(DataModule, AFailedFilterIsToldAndReported)
{
    // With its table gone the lookup fails in the database, unlike a code that merely has no row.
    sql(codeTables, QStringLiteral("drop table TABRECEITA"));
    const FiltroPCASP resultado = modulo->RETORNA_FILTRO_PCASP(
        QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("1711.51.1.1"), QString());
    EXPECT_TRUE(resultado.falhou);
    EXPECT_TRUE(resultado.filtro.isEmpty());
    // The engine's own text goes to the caller in erro, while the user is told a general sentence.
    // The case of the table name is left open.
    EXPECT_TRUE(resultado.erro.contains(QStringLiteral("TABRECEITA"), Qt::CaseInsensitive));
    EXPECT_EQ(contexto->informacoes,
              QStringList{QStringLiteral("Não foi possível retornar o filtro do PCASP.")});
    // The connection has to be closed on the failing path too.
    EXPECT_FALSE(codeTables.connected());

    // Without the PCASP object the lookup must report a failure instead of using the empty
    // pointer.
    modulo->PCASP_OBJ.reset();
    EXPECT_TRUE(modulo
                    ->RETORNA_FILTRO_PCASP(QStringLiteral("D"), QStringLiteral("ED"),
                                           QStringLiteral("3.3.90.39.00"), QString())
                    .falhou);
}

TEST_F(DataModule, DatasetsReadTheEntitysRows)
{
    contexto->db = 1;
    // Called by hand so that the query text can be checked before anything is opened.
    modulo->QrValidaCatecBeforeOpen();
    // The two spaces before AND are expected: the base text ends in one and the FiltraDB fragment
    // starts with another.
    EXPECT_EQ(modulo->QrValidaCatec.sql(),
              QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and "
                             "coalesce(excluido, 'N') <> 'S'  AND DB = 1 "));
    modulo->CdsValidaCatec.open();
    EXPECT_FALSE(modulo->CdsValidaCatec.isEmpty());
    // The module was built while db was still -1, so finding the filter in the text below shows
    // that it is written at opening time, not in the constructor.
    modulo->CDSCONPLA_TCE.open();
    EXPECT_EQ(modulo->SQLCDSCONPLA_TCE.sql(),
              QStringLiteral("SELECT * FROM CONPLA_TCE  WHERE DB = 1 "));
}

// The datasets show their declared fields only, with the required ones, and the chart of
// accounts its packet size.
TEST_F(DataModule, DatasetsCarryTheirDeclaredFields)
{
    contexto->db = 1;
    // Lists the field names in order and stars the required ones, so a missing, extra, moved or
    // wrongly required field shows up in a single comparison.
    const auto campos = [](const ds::DataSet& d) {
        QStringList nomes;
        for (int i = 0; i < d.fieldCount(); ++i)
            nomes << d.field(i).name() + (d.field(i).required() ? QStringLiteral("*") : QString());
        return nomes.join(QLatin1Char(','));
    };
    modulo->CdsValidaCatec.open();
    // CATEC has no star although the table refuses a null there. The next test depends on this:
    // post lets the row through and the database turns it down.
    EXPECT_EQ(campos(modulo->CdsValidaCatec), QStringLiteral("CATEC,NOME*,TIPO_CAT"));
    EXPECT_EQ(modulo->CdsValidaCatec.fieldByName(QStringLiteral("NOME")).size(), 60);
    modulo->CDSCONPLA_TCE.open();
    EXPECT_EQ(campos(modulo->CDSCONPLA_TCE),
              QStringLiteral("BALCO*,TITCO,D_C,CREDIT,DEBIT,SALDO,TIPO,GRUPO,ESPECIFIC,FUNCAO"));
    EXPECT_EQ(modulo->CDSCONPLA_TCE.fieldByName(QStringLiteral("SALDO")).type(),
              ds::FieldType::Float);
    EXPECT_EQ(modulo->CDSCONPLA_TCE.packetRecords(), 50);
    EXPECT_EQ(modulo->CdsValidaCatec.packetRecords(), -1);
}

// A row the database refuses goes to the error analyser through the dataset's own handler: a
// refused insert is corrected, so it stays in the change log for another save.
TEST_F(DataModule, RefusedRowsReachTheReconcileHandlers)
{
    contexto->db = 1;
    modulo->CdsValidaCatec.open();
    modulo->CdsValidaCatec.append();
    // Fills the one field marked as required and leaves CATEC null, so that the refusal comes from
    // the database.
    modulo->CdsValidaCatec.setValue(QStringLiteral("NOME"), QStringLiteral("Sem código"));
    modulo->CdsValidaCatec.post(); // CATEC may not be null in the table
    // The result counts the refused rows, here the single new one.
    EXPECT_EQ(modulo->CdsValidaCatec.applyUpdates(-1), 1);
    ASSERT_EQ(contexto->errosBanco.size(), 1);
    EXPECT_EQ(modulo->CdsValidaCatec.changeCount(), 1);
}

// Calls the handlers directly with made-up errors, since the action depends on the kind of update:
// a refused delete is cancelled, a refused insert or change is kept for correction.
TEST_F(DataModule, FailedUpdatesGoToTheErrorAnalyser)
{
    ds::UpdateError erro;
    erro.message = QStringLiteral("violation of PRIMARY or UNIQUE KEY");
    erro.kind = ds::UpdateKind::Delete;
    EXPECT_EQ(modulo->CdsValidaCatecReconcileError(erro), AcaoReconciliacao::Cancelar);
    erro.kind = ds::UpdateKind::Insert;
    EXPECT_EQ(modulo->CDSCONPLA_TCEReconcileError(erro), AcaoReconciliacao::Corrigir);
    erro.kind = ds::UpdateKind::Modify;
    EXPECT_EQ(modulo->CdsValidaCatecReconcileError(erro), AcaoReconciliacao::Corrigir);
    // All three reach the analyser, the cancelled delete included.
    EXPECT_EQ(contexto->errosBanco.size(), 3);
}

// Uses no fixture, so the module has neither context nor databases, and its operations must throw
// before they touch either.
TEST(DataModuleWithoutContext, RefusesItsOperations)
{
    TdmPCASP modulo;
    // Building the module also publishes it through the global pointer.
    EXPECT_EQ(dmPCASP, &modulo);
    EXPECT_THROW(modulo.Usa_Fonro(), AppException);
    EXPECT_THROW(modulo.TABDEF_OK_PCASP(false), AppException);
}

} // namespace
