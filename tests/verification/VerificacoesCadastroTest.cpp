/*
 * Runs the verification object on Firebird databases that the fixture installs again for each
 * test. The object is made by cria() or by the main data module; it opens its own attachment, sets
 * that attachment's session variables and copies the registry row into public fields. Tests then
 * overwrite fields such as Mexer and CGC to reach other years and entities, which works because
 * the rules read them when called. Two helpers look at an attachment from inside, while
 * outrasConexoes() counts attachments from outside. Later tests compare its methods with free
 * functions given the same state and year.
 */
#include "VerificacaoFixture.h"

#include "common/AppException.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"
#include "verification/ComposicoesMA.h"
#include "verification/FonteExtraSP.h"
#include "verification/RegrasDetalheFonte.h"
#include "verification/RegrasFuncaoSubfuncao.h"
#include "verification/RegrasGrupoAplicacao.h"
#include "verification/RegrasParteFonte.h"
#include "verification/VinculoReceitaFonte.h"

#include <QFile>

namespace {

// The session variables of a connection: the entity context and the audit-log switch.
struct Sessao
{
    QString db;
    QString log;
};
// The variables belong to one attachment, so the query must run on the connection being examined.
// RDB$DATABASE has one row, so a single fetch is enough. A variable without a value reads as empty
// text.
Sessao sessaoDe(fb::Connection& conexao)
{
    fb::Statement st(conexao, QStringLiteral("select CONTEXTO_TEXTO('_DB'), "
                                             "CONTEXTO_TEXTO('SESSION_LOG') from RDB$DATABASE"));
    st.fetch();
    return {st.value(0).toString(), st.value(1).toString()};
}

// Callers compare the counts before and after a change, so rows already in the table do not
// matter.
int linhasDeLog(fb::Connection& conexao)
{
    fb::Statement st(conexao, QStringLiteral("select count(*) from LOG_DB"));
    st.fetch();
    return st.value(0).toInt();
}

TEST_F(VerificacaoTest, TheMainDataModuleMakesItOnceWithItsOwnSession)
{
    start();
    registraVerificacoesCadastro();
    TVerificacoesCadastro* v = dm->clVerificacoesCadastro();
    ASSERT_NE(v, nullptr);
    // A second read gives the same pointer: the object is made on the first read and then kept.
    EXPECT_EQ(dm->clVerificacoesCadastro(), v);
    EXPECT_EQ(v->Mexer, QStringLiteral("2025"));
    EXPECT_EQ(v->UF, QStringLiteral("MG"));
    EXPECT_EQ(v->CGC, QStringLiteral("18.123.456/0001-04"));
    EXPECT_EQ(v->PCASP, QStringLiteral("S"));
    EXPECT_EQ(v->CORR_EXTRA, QString());
    EXPECT_EQ(v->Empresa, QString());
    EXPECT_EQ(v->FDB, -1);
    EXPECT_EQ(v->VUtilizaPlanoPadrao, dmPCASP->PCASP_OBJ->UtilizaPlanoPadrao());

    // Its own attachment carries the entity context and logs nothing; the main one logs.
    fb::Connection& propria = v->conexao();
    EXPECT_NE(&propria, static_cast<fb::Connection*>(&dm->Conexao));
    const Sessao sessao = sessaoDe(propria);
    EXPECT_EQ(sessao.db, QStringLiteral("-1"));
    EXPECT_EQ(sessao.log, QStringLiteral("N"));
    const int antes = linhasDeLog(propria);
    // Setting a column to itself changes no data but still fires update triggers, so a logged
    // change would show as a higher count.
    fb::Statement(propria, QStringLiteral("update CADCLI set CID = CID")).execute();
    EXPECT_EQ(linhasDeLog(propria), antes);
    EXPECT_EQ(sessaoDe(dm->Conexao).log, QString());
}

// A new attachment has no session variables: the object sets them again on reconnecting.
TEST_F(VerificacaoTest, TheSessionIsSetAgainAfterAReconnect)
{
    TVerificacoesCadastro& v = cria();
    v.FechaConexoes();
    EXPECT_EQ(outrasConexoes(), 0);
    // In 2019 the code is looked up in the database, so this call has to reconnect. No row matches
    // 1.500, hence the empty answer.
    v.Mexer = QStringLiteral("2019");
    EXPECT_EQ(v.RETORNA_FONTE_STN(QStringLiteral("1.500")), QString());
    const Sessao sessao = sessaoDe(v.conexao());
    EXPECT_EQ(sessao.db, QStringLiteral("-1"));
    EXPECT_EQ(sessao.log, QStringLiteral("N"));
    const int antes = linhasDeLog(v.conexao());
    fb::Statement(v.conexao(), QStringLiteral("update CADCLI set CID = CID")).execute();
    EXPECT_EQ(linhasDeLog(v.conexao()), antes);
}

// With -1 as the db argument, the object accepts a registry with one tax number. The fixture's row
// already has one, so a second row with a CGC makes the entity ambiguous, while a second row
// without one is not counted.
TEST_F(VerificacaoTest, TwoTaxNumbersAreRefusedWithoutLeavingAConnection)
{
    const struct
    {
        const char* nome;
        const char* segunda; // the second registry row
        bool recusa;
    } casos[] = {
        {"a second row with a tax number",
         "insert into CADCLI (DB, MEXER, EST, CGC) values (2, '2025', 'MG', '11.111.111/0001-11')",
         true},
        {"a second row without one", "insert into CADCLI (DB, MEXER, EST) values (2, '2025', 'MG')",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({"delete from CADCLI where DB = 2", c.segunda});
        if (!c.recusa) {
            EXPECT_NO_THROW(cria());
            // An object kept here would hold its attachment open and spoil the count of a later
            // refused case.
            verificacao.reset();
            continue;
        }
        try {
            cria();
            ADD_FAILURE() << "created";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Necessário informar o DB no construtor da "
                                                  "classe “TVerificacoesCadastro” do Projeto!"));
        }
        // The refusal comes after the registry was read, so a connection had been opened. It must
        // be closed by the failing constructor, since no object is left to do it.
        EXPECT_EQ(outrasConexoes(), 0);
    }
}

// Through the main data module the refusal reaches the reader, nothing is kept, and the next
// read tries again.
TEST_F(VerificacaoTest, ARefusedCreationIsTriedAgainOnTheNextRead)
{
    start();
    registraVerificacoesCadastro();
    // The running data module may have attachments of its own, so the counts below are relative to
    // this number and not to zero.
    const int antes = outrasConexoes();
    executa({"insert into CADCLI (DB, MEXER, EST, CGC) values (2, '2025', 'MG', '1')"});
    EXPECT_THROW(dm->clVerificacoesCadastro(), AppException);
    EXPECT_EQ(outrasConexoes(), antes);
    executa({"delete from CADCLI where DB = 2"});
    EXPECT_NE(dm->clVerificacoesCadastro(), nullptr);
    // The extra one is the object's attachment to the exercise. Its PCASP attachment goes to
    // another file, and MON$ATTACHMENTS lists the attachments of one database.
    EXPECT_EQ(outrasConexoes(), antes + 1);
}

TEST_F(VerificacaoTest, AnUnreachableDatabaseLeavesNoObject)
{
    VerificacaoArgs args = argumentos();
    args.strConn = root + QStringLiteral("/nada/TALV2025.FDB");
    // The braces matter: with parentheses this statement would declare a variable named args
    // instead of making an object from it.
    EXPECT_THROW(TVerificacoesCadastro{args}, fb::Error);
}

TEST_F(VerificacaoTest, RegistryValuesAsStored)
{
    // The registry is read when the object is made, so the update must come before cria(). The
    // state is upper-cased on the way in (sp gives SP), while CORR_EXTRA keeps its value.
    executa({"update CADCLI set EST = 'sp', CORR_EXTRA = 'V'"});
    TVerificacoesCadastro& v = cria();
    EXPECT_EQ(v.UF, QStringLiteral("SP"));
    EXPECT_EQ(v.CORR_EXTRA, QStringLiteral("V"));
    EXPECT_TRUE(v.VALIDA_FUNCAOSUBFUNCAO(QString(), QString()));
}

// A missing registry row does not stop the creation; the fields stay empty. The error comes later,
// when a rule turns the empty Mexer into a number.
TEST_F(VerificacaoTest, AnEmptyRegistryFailsAtTheFirstYearRule)
{
    executa({"delete from CADCLI"});
    TVerificacoesCadastro& v = cria();
    EXPECT_EQ(v.Mexer, QString());
    EXPECT_EQ(v.UF, QString());
    EXPECT_EQ(v.CGC, QString());
    EXPECT_THROW(v.VALIDA_FONTESTN(QStringLiteral("1.500")), text::ConversionError);
}

TEST_F(VerificacaoTest, TheSingledOutEntityOfMG)
{
    QFile settings(root + QStringLiteral("/vizid.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[VIZID]\r\nCnpjEspecialMG=18.123.456/0001-04\r\n");
    // Closing writes out the buffered text; otherwise the settings could be read before the number
    // is in the file.
    settings.close();
    ini::Settings::useFile(settings.fileName());
    TVerificacoesCadastro& v = cria();
    // For the configured number the answer is true in 2017 and false in 2018. Converting "ano"
    // would throw, so the plain false of the last case shows that the tax number is compared
    // first.
    const struct
    {
        const char* cgc;
        const char* ano;
        bool singular;
    } casos[] = {{"18.123.456/0001-04", "2017", true},
                 {"18.123.456/0001-04", "2018", false},
                 {"11.111.111/0001-11", "2017", false},
                 // The year is read only for the singled-out tax number.
                 {"11.111.111/0001-11", "ano", false}};
    for (const auto& c : casos) {
        v.CGC = QString::fromLatin1(c.cgc);
        v.Mexer = QString::fromLatin1(c.ano);
        EXPECT_EQ(v.Verifica_CamaraVeskoMG(), c.singular) << c.cgc << " " << c.ano;
    }
}

// In 2019 a short code is extended to the stored eight-digit one; the lookup keeps its rows.
TEST_F(VerificacaoTest, TheFonteStnLookupOf2019)
{
    executa({"insert into FONTE_STN (DB, FONTE_STN, NOME) values (1, '1.001.0000', 'Ordinários')"});
    TVerificacoesCadastro& v = cria();
    v.Mexer = QStringLiteral("2019");
    EXPECT_EQ(v.RETORNA_FONTE_STN(QStringLiteral("1.001")), QStringLiteral("1.001.0000"));
    EXPECT_EQ(v.RETORNA_FONTE_STN(QStringLiteral("1.002")), QString());
    // Blanks come back untouched, unlike 1.002 above, which was looked up, had no row and gave
    // empty text.
    EXPECT_EQ(v.RETORNA_FONTE_STN(QStringLiteral("  ")), QStringLiteral("  "));
    v.Mexer = QStringLiteral("2020");
    // In 2020 the code stays short although its eight-digit row is in the table.
    EXPECT_EQ(v.RETORNA_FONTE_STN(QStringLiteral("1.001")), QStringLiteral("1.001"));
    // An empty code does not read the year.
    v.Mexer = QStringLiteral("ano");
    EXPECT_EQ(v.RETORNA_FONTE_STN(QString()), QString());
    EXPECT_THROW(v.RETORNA_FONTE_STN(QStringLiteral("1.001")), text::ConversionError);
}

} // namespace

namespace {

// Equal answers show that the object passes on its own state and year, not that the rules are
// right. The two fixed answers at the end keep the test from passing when both sides say false to
// everything.
TEST_F(VerificacaoTest, SourceAndFunctionRulesAnswerForTheEntitysStateAndYear)
{
    TVerificacoesCadastro& v = cria();
    // The last member runs when a rule asks for it, not here, and it holds v by reference, so v
    // must outlive contexto.
    const regras::Contexto contexto{v.UF, v.Mexer, v.VUtilizaPlanoPadrao,
                                    [&v] { return v.Verifica_CamaraVeskoMG(); }};
    for (const char* codigo : {"0", "1", "10", "100", "122", "301", "500", "1500", "9999"}) {
        const QString x = QString::fromLatin1(codigo);
        EXPECT_EQ(v.VALIDA_IDUSO_FR(x), fonterecurso::idusoValido(contexto, x)) << codigo;
        EXPECT_EQ(v.VALIDA_GRUPO_FR(x), fonterecurso::grupoValido(contexto, x)) << codigo;
        EXPECT_EQ(v.VALIDA_CODIGO_FR(x), fonterecurso::codigoValido(contexto, x)) << codigo;
        EXPECT_EQ(v.VALIDA_FONRO_FR(x), fonterecurso::detalheValido(contexto, x)) << codigo;
        EXPECT_EQ(v.VALIDA_FUNCAO(x), funcional::funcaoValida(contexto, x)) << codigo;
        EXPECT_EQ(v.VALIDA_SUBFUNCAO(x, QString()), funcional::subfuncaoValida(contexto, x, {}))
            << codigo;
    }
    // Health is a function of every state and year.
    EXPECT_TRUE(v.VALIDA_FUNCAO(QStringLiteral("10")));
    EXPECT_TRUE(v.VALIDA_SUBFUNCAO(QStringLiteral("301"), QString()));
}

} // namespace

namespace {

TEST_F(VerificacaoTest, TheObjectHandsItsStateYearAndConnectionsToTheOtherRules)
{
    TVerificacoesCadastro& v = cria();
    const regras::Contexto contexto{v.UF, v.Mexer, v.VUtilizaPlanoPadrao,
                                    [&v] { return v.Verifica_CamaraVeskoMG(); }};
    // The state is an argument and may differ from the entity's own: MA is asked of an MG entity
    // first, then MG itself.
    EXPECT_EQ(v.Composicoes(QStringLiteral("MA")),
              composicoesma::Composicoes(QStringLiteral("MA"), contexto));
    EXPECT_EQ(v.Composicoes(v.UF), composicoesma::Composicoes(v.UF, contexto));
    for (const char* grupo : {"1", "2", "9", "99"}) {
        const QString g = QString::fromLatin1(grupo);
        EXPECT_EQ(v.VALIDA_VINGRUPO(g), aplicacao::VALIDA_VINGRUPO(contexto, g)) << grupo;
        EXPECT_EQ(v.RetornaFoniduso_SICOMMG(g), vinculo::RetornaFoniduso_SICOMMG(contexto, g));
    }
    EXPECT_EQ(v.Existe_Fonte_Extra(), fonteextra::Existe_Fonte_Extra(contexto));
    // The probes and the parameter read go to the entity's own database.
    EXPECT_NO_THROW(v.VERIFICA_SE_ATUALIZA_PLANO());
    // The answer for this parameter is empty text, not the second argument.
    EXPECT_EQ(v.ReadConfigParam(QStringLiteral("NAO_HA"), QStringLiteral("NADA")), QString());
}

} // namespace
