// The module parameters over the accounting fixture: VIZID_FONTE read and stored on every
// registry row with its audit row, and the PARAMVIZID row created, validated and saved.

#include "VizidFixture.h"

#include "vizid/ParamVIZIDDados.h"

#include "platform/db/Statement.h"
#include "support/QtPrinters.h"

namespace {

class ParamVIZIDTest : public VizidTest
{
protected:
    // start() comes last, after the code tables are in place; the helpers below work through dm
    // and its connection.
    void SetUp() override
    {
        VizidTest::SetUp();
        installWithCodeTables();
        start();
    }

    void sql(const QString& text) { fb::Statement(dm->Conexao, text).execute(); }

    // Turns each row into one string with its columns joined by "|", as in "1|2|S". Null is
    // written "<null>" so that a comparison can tell it from an empty string.
    QStringList valores(const QString& consulta)
    {
        QStringList lista;
        fb::Statement st(dm->Conexao, consulta);
        while (st.fetch()) {
            QStringList linha;
            for (int i = 0; i < int(st.columns().size()); ++i)
                linha << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
            lista << linha.join(QLatin1Char('|'));
        }
        return lista;
    }

    // Builds a new object at each call, so a carrega() after a grava() cannot answer from a value
    // kept in the first object. It takes two connections: that of dm and that of the qrAtu query.
    ParamVIZIDDados fonte() { return ParamVIZIDDados(dm->Conexao, *dm->qrAtu.connection()); }
};

TEST_F(ParamVIZIDTest, OnlyAnSReadsAsSet)
{
    // A null pointer stands for SQL null, which needs a statement of its own because a quoted '%1'
    // would store text. The lower-case "s" shows that the comparison minds case.
    const struct
    {
        const char* valor;
        bool marcado;
    } casos[] = {{nullptr, false}, {"N", false}, {"S", true}, {"s", false}, {"X", false}};
    for (const auto& caso : casos) {
        sql(caso.valor ? QStringLiteral("update CADCLI set VIZID_FONTE = '%1'")
                             .arg(QString::fromLatin1(caso.valor))
                       : QStringLiteral("update CADCLI set VIZID_FONTE = null"));
        EXPECT_EQ(fonte().carrega(), caso.marcado) << (caso.valor ? caso.valor : "null");
    }
    EXPECT_EQ(ParamVIZIDDados::legenda(false), QStringLiteral("Não"));
    EXPECT_EQ(ParamVIZIDDados::cor(false), QStringLiteral("red"));
    EXPECT_EQ(ParamVIZIDDados::legenda(true), QStringLiteral("Sim"));
    EXPECT_EQ(ParamVIZIDDados::cor(true), QStringLiteral("blue"));
}

TEST_F(ParamVIZIDTest, TheOptionGoesToEveryRegistryRowWithItsAuditRow)
{
    // Adds a second registry row with a null option; an update that reached one row alone would
    // then leave two distinct values.
    sql(QStringLiteral("insert into CADCLI (DB, MEXER, EST, CGC, VIZID_FONTE)"
                       " select 2, MEXER, EST, CGC, null from CADCLI"));
    // The order matters: the second pass has to overwrite the "S" of the first with "N".
    for (const bool marcado : {true, false}) {
        const QString opcao = marcado ? QStringLiteral("S") : QStringLiteral("N");
        fonte().grava(marcado);
        // A single distinct value means that both rows hold the option, and the count below shows
        // that no row was added or lost.
        EXPECT_EQ(valores(QStringLiteral("select distinct VIZID_FONTE from CADCLI")),
                  QStringList{opcao});
        EXPECT_EQ(valores(QStringLiteral("select count(*) from CADCLI")),
                  QStringList{QStringLiteral("2")});
        // The highest PK_LOG is the newest audit row. The blank after ALTEROU is part of the
        // compared text.
        EXPECT_EQ(valores(QStringLiteral("select first 1 ACAO, TIPO, CODIGO from LOG"
                                         " where TIPO = 'CADCLI' order by PK_LOG desc")),
                  QStringList{QStringLiteral("ALTEROU |CADCLI|VIZID_FONTE = ") + opcao});
        EXPECT_EQ(fonte().carrega(), marcado);
    }
}

TEST_F(ParamVIZIDTest, AFailedUpdateWritesNoAuditRow)
{
    sql(QStringLiteral("create exception E_PARAM 'recusado'"));
    // Makes any update of the registry fail inside the database, so the error comes from the write
    // itself.
    sql(QStringLiteral("create trigger T_RECUSA for CADCLI before update as"
                       " begin exception E_PARAM; end"));
    const QStringList antes = valores(QStringLiteral("select count(*) from LOG"));
    EXPECT_THROW(fonte().grava(true), fb::Error);
    // The same count as before means the failed update left no audit row behind.
    EXPECT_EQ(valores(QStringLiteral("select count(*) from LOG")), antes);
}

TEST_F(ParamVIZIDTest, ClosingMakesTheRegistryQueryReadTheStoredValue)
{
    // Opened before the option is stored, so the query has already read the registry when the
    // value changes.
    dm->qrCliente.open();
    fonte().grava(true);
    // Either value of the second argument closes the query; reopening it is what brings the stored
    // "S".
    ParamVIZIDDados::encerra(dm->qrCliente, false);
    EXPECT_FALSE(dm->qrCliente.active());
    dm->qrCliente.open();
    EXPECT_EQ(dm->qrCliente.value(QStringLiteral("VIZID_FONTE")).toString(), QStringLiteral("S"));
    ParamVIZIDDados::encerra(dm->qrCliente, true);
    EXPECT_FALSE(dm->qrCliente.active());
}

// ---- PARAMVIZID -----------------------------------------------------------------------------

TEST_F(ParamVIZIDTest, TheFirstChoiceCreatesTheRow)
{
    // Without a row, the parameters must read as not using the fund and having no entity.
    sql(QStringLiteral("delete from PARAMVIZID"));
    ParamVIZIDArquivosDados dados(dm->Conexao);
    dados.abre();
    EXPECT_FALSE(dados.usaFundo());
    EXPECT_TRUE(dados.codigoEmpresa().isNull());
    dados.escolhe(true);
    dados.defineEmpresa(QStringLiteral("2"));
    // The save has to insert here, and the new row gets CODIGO 1.
    const ResultadoParametros r = dados.salva();
    EXPECT_EQ(r.desfecho, DesfechoParametros::Salvo);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].text, QStringLiteral("Salvo com sucesso!"));
    EXPECT_EQ(valores(QStringLiteral("select CODIGO, CODIGO_EMPRESA, USA_FUNDO from PARAMVIZID")),
              QStringList{QStringLiteral("1|2|S")});
}

TEST_F(ParamVIZIDTest, SimWithoutAnEntityIsRefused)
{
    ParamVIZIDArquivosDados dados(dm->Conexao);
    dados.abre();
    // Empties the entity while the stored "S" stays chosen, which is the combination salva()
    // refuses.
    dados.defineEmpresa(QString());
    const ResultadoParametros r = dados.salva();
    EXPECT_EQ(r.desfecho, DesfechoParametros::FaltaEntidade);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].text, QStringLiteral("Por favor, escolha uma entidade da saúde."));
    EXPECT_EQ(r.mensagens[0].icon, ui::Icon::Information);
    // The refusal leaves the stored row as it was, still with entity 2.
    EXPECT_EQ(valores(QStringLiteral("select CODIGO_EMPRESA, USA_FUNDO from PARAMVIZID")),
              QStringList{QStringLiteral("2|S")});
}

TEST_F(ParamVIZIDTest, NaoEmptiesTheEntityAndSavesN)
{
    ParamVIZIDArquivosDados dados(dm->Conexao);
    dados.abre();
    EXPECT_TRUE(dados.usaFundo());
    EXPECT_EQ(dados.nomeEmpresa(dados.codigoEmpresa()), QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    dados.escolhe(false);
    // The entity is emptied at the choice itself, before anything is saved.
    EXPECT_TRUE(dados.codigoEmpresa().isNull());
    EXPECT_EQ(dados.salva().desfecho, DesfechoParametros::Salvo);
    EXPECT_EQ(valores(QStringLiteral("select CODIGO_EMPRESA, USA_FUNDO from PARAMVIZID")),
              QStringList{QStringLiteral("<null>|N")});
}

TEST_F(ParamVIZIDTest, OkWithoutChangesStillTellsItSaved)
{
    ParamVIZIDArquivosDados dados(dm->Conexao);
    dados.abre();
    // Nothing was changed after abre(), yet the result is the same as that of a real save.
    const ResultadoParametros r = dados.salva();
    EXPECT_EQ(r.desfecho, DesfechoParametros::Salvo);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].text, QStringLiteral("Salvo com sucesso!"));
}

TEST_F(ParamVIZIDTest, EntityNamesAreLookedUpByBoundNumber)
{
    ParamVIZIDArquivosDados dados(dm->Conexao);
    // Works without abre(), so the lookup does not depend on the parameter row. An unknown number
    // and a null both give an empty name.
    EXPECT_EQ(dados.nomeEmpresa(3), QStringLiteral("CÂMARA MUNICIPAL"));
    EXPECT_EQ(dados.nomeEmpresa(99), QString());
    EXPECT_EQ(dados.nomeEmpresa(QVariant()), QString());
}

TEST_F(ParamVIZIDTest, AFailedSaveRollsBackAndSaysSo)
{
    sql(QStringLiteral("create exception E_PARAM 'recusado'"));
    // An update trigger is enough, because the sample already has the row and the save changes it
    // instead of inserting.
    sql(QStringLiteral("create trigger T_RECUSA for PARAMVIZID before update as"
                       " begin exception E_PARAM; end"));
    ParamVIZIDArquivosDados dados(dm->Conexao);
    dados.abre();
    dados.defineEmpresa(QStringLiteral("3"));
    // The database error does not leave salva() as an exception: the outcome tells of the failure,
    // erro carries the database's text and one warning goes to the user.
    const ResultadoParametros r = dados.salva();
    EXPECT_EQ(r.desfecho, DesfechoParametros::Falhou);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("recusado"))) << r.erro;
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].icon, ui::Icon::Warning);
    // The failed save must not leave its transaction open; the query below then finds the old
    // values, 2 and S.
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_EQ(valores(QStringLiteral("select CODIGO_EMPRESA, USA_FUNDO from PARAMVIZID")),
              QStringList{QStringLiteral("2|S")});
}

} // namespace
