/*
 * Runs TCadCli against a real database that is rebuilt for each test: the fixture creates an empty
 * file, opens it and runs a script with an older CADCLI layout. A test then stores one script
 * number in VERSAO, constructs TCadCli and looks at the result through the getters or through SQL
 * on the same connection. The script number decides between the single-entity layout, up to 15343,
 * and the multi-entity one above it, where the entity given to the constructor shapes the filter.
 */
#include "data/ClasseCadcli.h"
#include "common/AppException.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

// An older registry: CADCLI without CIDADE_IBGE and the other late columns.
const char* const kOldRegistry = R"(
create table VERSAO (NROSCRIPT integer);
create table TABEMPRESA (EMPRESA integer not null primary key, NOME varchar(60));
create table CADCLI (DB integer, EST varchar(2), MEXER varchar(4), CGC varchar(18),
  CLNT1 varchar(80), CID varchar(30), ENDERE varchar(60), PCASP varchar(1), ORDCRE varchar(1),
  TRAVA varchar(10), ORCAMENTO varchar(20));
create table CONFIG_TALV (DB integer, MODULO varchar(20), PARAMETRO varchar(40), VALOR varchar(200));
set term ^ ;
create procedure SET_CONTEXTO (CHAVE varchar(80), VALOR varchar(255)) as
declare variable R integer;
begin
  R = RDB$SET_CONTEXT('USER_SESSION', CHAVE, VALOR);
end^
set term ; ^
insert into CADCLI (DB, EST, MEXER, CGC, CLNT1, CID, ENDERE, PCASP, ORDCRE)
  values (3, 'MG', '2025', '18.000.000/0001-00', 'Prefeitura de São João', 'São João', 'Praça', 'S', 'N');
insert into CONFIG_TALV values (3, 'CONTAS', 'HABIL_FONRO', ' S ');
insert into CONFIG_TALV values (4, 'CONTAS', 'OUTRO', 'X');
)";

class Registry : public testing::Test
{
protected:
    void SetUp() override
    {
        path = testsupport::createEmptyDatabase(folder.path(), QStringLiteral("TALV2025.FDB"));
        connection.setParams(testsupport::embedded(path));
        connection.open();
        // The script holds accented text, so it has to be decoded as UTF-8; otherwise the later
        // comparisons with "São João" would fail.
        fb::runScript(connection, QString::fromUtf8(kOldRegistry));
    }

    // Deletes before inserting so that VERSAO holds a single row, even when a test calls this once
    // per case on the same connection.
    void setScript(int nroScript)
    {
        fb::Statement(connection, QStringLiteral("delete from VERSAO")).execute();
        fb::Statement(connection, QStringLiteral("insert into VERSAO values (:N)"))
            .bind("N", nroScript)
            .execute();
    }

    // Members are destroyed in reverse order, so the connection goes away before the folder that
    // holds its database file.
    testsupport::ScratchFolder folder;
    QString path;
    fb::Connection connection;
};

TEST_F(Registry, LoadsTheRowAndUpgradesAnOldTable)
{
    // The stored row has DB 3 while the constructor gets -1: in the single-entity layout the row
    // loads all the same.
    setScript(15343);
    TCadCli cadcli(connection, -1);
    EXPECT_EQ(cadcli.Exercicio(), QStringLiteral("2025"));
    EXPECT_EQ(cadcli.Estado(), QStringLiteral("MG"));
    EXPECT_EQ(cadcli.CLNT1(), QStringLiteral("Prefeitura de São João"));
    EXPECT_TRUE(cadcli.PCASP());
    EXPECT_FALSE(cadcli.GeraOrdemCreditoAutomatico());
    // The script's CADCLI has no CIDADE_IBGE; once the column is added, the old row reads as an
    // empty string.
    EXPECT_EQ(cadcli.Cidade_IBGE(), QString());

    // None of the four names is a CADCLI column in the script. EMPRESA does exist in TABEMPRESA,
    // so the condition on the table name is needed to keep it out of the count.
    fb::Statement columns(
        connection,
        QStringLiteral(
            "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'CADCLI'"
            " and RDB$FIELD_NAME in ('CIDADE_IBGE', 'CARREGA_XML', 'EMPRESA', 'SEMXML')"));
    ASSERT_TRUE(columns.fetch());
    EXPECT_EQ(columns.value(0).toInt(), 4);
}

TEST_F(Registry, MultiEntityStructureAndFilter)
{
    // The filter is empty in the single-entity layout and for entity -1, while 0 counts as a real
    // entity. Otherwise it joins keyword, alias and number: "WHERE", "A" and 3 give "  WHERE A.DB
    // = 3 ". The alias " B " is trimmed before its dot, and an empty alias drops the dot too.
    const struct
    {
        int nroScript;
        int entity;
        const char* alias;
        const char* keyword;
        const char* filter;
    } cases[] = {
        {15343, 3, "A", "WHERE", ""},
        {15344, -1, "A", "WHERE", ""},
        {15344, 3, "A", "WHERE", "  WHERE A.DB = 3 "},
        {15344, 0, "", "AND", "  AND DB = 0 "},
        {15344, 3, " B ", "", " B.DB = 3 "},
        {15344, 3, "", "", " DB = 3 "},
    };
    for (const auto& c : cases) {
        setScript(c.nroScript);
        TCadCli cadcli(connection, c.entity);
        // Depends on the script number alone: 15344 with entity -1 is still multi-entity, although
        // its filter is empty.
        EXPECT_EQ(cadcli.EstruturaDB(), c.nroScript > 15343);
        EXPECT_EQ(cadcli.FiltraDB(QString::fromLatin1(c.alias), QString::fromLatin1(c.keyword)),
                  QString::fromLatin1(c.filter))
            << c.nroScript << " " << c.entity;
    }
}

TEST_F(Registry, SetsTheEntityContext)
{
    setScript(15344);
    TCadCli cadcli(connection, 3);
    // USER_SESSION variables belong to one database session, so the value can only be read back
    // over the connection TCadCli used.
    fb::Statement context(
        connection,
        QStringLiteral("select RDB$GET_CONTEXT('USER_SESSION', '_DB') from RDB$DATABASE"));
    ASSERT_TRUE(context.fetch());
    EXPECT_EQ(context.value(0).toString(), QStringLiteral("3"));
}

TEST_F(Registry, ContextFailuresAreIgnored)
{
    fb::Statement(connection, QStringLiteral("drop procedure SET_CONTEXTO")).execute();
    setScript(1);
    EXPECT_NO_THROW(TCadCli(connection, -1));
}

TEST_F(Registry, ParametersComeFromTheEntitysRows)
{
    setScript(15344);
    TCadCli cadcli(connection, 3);
    // The row stores ' S ' with spaces; the lookup returns it trimmed.
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")),
              QStringLiteral("S"));
    // OUTRO exists only for DB 4, so entity 3 gets an empty string and no error.
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("OUTRO")),
              QString());
    // The cache answers until it is closed.
    fb::Statement(connection, QStringLiteral("update CONFIG_TALV set VALOR = 'N' where DB = 3"))
        .execute();
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")),
              QStringLiteral("S"));
    cadcli.FECHA_CDS_PARAMETRO();
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")),
              QStringLiteral("N"));
}

TEST_F(Registry, FieldsAreCheckedBeforeTheyReachTheSql)
{
    setScript(1);
    TCadCli cadcli(connection, -1);
    // Field names match in either case: "cid" finds CID.
    EXPECT_EQ(cadcli.GetCampo(QStringLiteral("cid")), QStringLiteral("São João"));
    const QString missing =
        QStringLiteral("Campo: NAO_EXISTE não encontrado na tabela cadcli.\r\n"
                       "Por favor atualizar o sistema ou entra em contato com o nosso suporte");
    for (const QString& campo : {QStringLiteral("NAO_EXISTE")}) {
        try {
            cadcli.GetCampo(campo);
            ADD_FAILURE() << "GetCampo accepted " << campo;
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), missing);
        }
    }
    // This name carries a second assignment. It has to be refused as a whole, and the later check
    // that EST is still 'MG' shows that nothing of it ran.
    EXPECT_THROW(cadcli.SetCampo(QStringLiteral("EST = 'SP', CGC"), QStringLiteral("x")),
                 AppException);

    cadcli.SetCampo(QStringLiteral("trava"), QStringLiteral("31/01/2025"));
    EXPECT_EQ(cadcli.TRAVA(), QStringLiteral("31/01/2025"));
    // A null QString is stored as SQL NULL, not as an empty text.
    cadcli.SetCampo(QStringLiteral("ENDERE"), QString());
    fb::Statement endere(connection, QStringLiteral("select ENDERE, EST from CADCLI"));
    ASSERT_TRUE(endere.fetch());
    EXPECT_TRUE(endere.value(0).isNull());
    EXPECT_EQ(endere.value(1).toString(), QStringLiteral("MG"));
    EXPECT_TRUE(cadcli.Implantado());
}

} // namespace
