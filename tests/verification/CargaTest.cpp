#include "CargaFixture.h"

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/Query.h"
#include "support/QtPrinters.h"
#include "verification/Carga.h"
#include "verification/CargaFonteSTN.h"
#include "verification/CargaFontes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using carga::Bloco;
using carga::Escritor;
using carga::Lista;
using carga::Sonda;

// The load on the verification object's own connection, with the boxes and the draws of the
// provisional keys in the test's hands.
class CargaEscritaTest : public CargaTest
{
protected:
    void SetUp() override
    {
        CargaTest::SetUp();
        esvaziaTabelas();
        conexao = std::make_unique<fb::Connection>(testsupport::embedded(exercisePath()));
        conexao->setConnectOnUse(true);
        ambiente = std::make_unique<carga::Ambiente>(
            carga::Ambiente{[this]() -> fb::Connection& {
                                if (!conexao->connected())
                                    conexao->open();
                                return *conexao;
                            },
                            cdsAux, cdsVerifica, qrx, qrxGrava, erros, -1, QStringLiteral("2025"),
                            QStringLiteral("CE"), [this] { conexao->close(); },
                            [this](const QString& texto, TipoDialogo) { caixas << texto; },
                            [this] {
                                if (sorteios.empty())
                                    return 0;
                                const int s = sorteios.front();
                                sorteios.pop_front();
                                return s;
                            }});
        cdsAux.setProvider(&dspAux);
    }
    void TearDown() override
    {
        cdsAux.close();
        conexao->close();
        CargaTest::TearDown();
    }

    std::unique_ptr<fb::Connection> conexao;
    ds::Query qAux{nullptr};
    ds::Provider dspAux{qAux};
    TClientDataSet cdsAux;
    TClientDataSet cdsVerifica;
    ds::Query qrx{nullptr};
    TFDQuery qrxGrava{nullptr};
    QString erros;
    QStringList caixas;
    std::deque<int> sorteios;
    std::unique_ptr<carga::Ambiente> ambiente;

    void liga()
    {
        qAux.setConnection(conexao.get());
        qrx.setConnection(conexao.get());
        qrxGrava.setConnection(conexao.get());
    }
};

Lista linhas(std::initializer_list<QStringList> rows)
{
    Lista l;
    for (const QStringList& r : rows)
        l.push_back(carga::Linha{r});
    return l;
}

TEST_F(CargaEscritaTest, ReloadBlockUpdatesInPlaceAndAppendsNewCodes)
{
    liga();
    executa({"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, FONTIPO) VALUES (50, "
             "'500', 'antiga', '9')"});
    carga::Carga c(*ambiente);
    const Bloco b{.escritor = Escritor::FonGrupo,
                  .recarga = QStringLiteral("SELECT * FROM FONGRUPO "),
                  .indice = QStringLiteral("FONGRUPO")};
    EXPECT_TRUE(c.bloco(b, linhas({{"500", "   ", "Recursos"},
                                   {"501", "2", "Outros"},
                                   {"501", "2", "Outros de novo"}})));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 2);
    // Same key, new description, a blank kind stored as Null.
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE PK_FONGRUPO = 50").toString(),
              QStringLiteral("Recursos"));
    EXPECT_TRUE(le("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '500'").isNull());
    // A code twice in one block: the second call edits the row the first appended.
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '501'").toString(),
              QStringLiteral("Outros de novo"));
    EXPECT_EQ(le("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '501'").toString(),
              QStringLiteral("2"));
    EXPECT_FALSE(cdsAux.active());
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(CargaEscritaTest, AnEmptyDescriptionKeepsTheStoredOne)
{
    liga();
    executa({"INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (60, 1500000000, "
             "'do tribunal')"});
    carga::Carga c(*ambiente);
    c.bloco({.escritor = Escritor::FonRo,
             .recarga = QStringLiteral("SELECT * FROM FONRO "),
             .indice = QStringLiteral("FONRO")},
            linhas({{"1500000000", ""}, {"2500000000", ""}}));
    EXPECT_EQ(le("SELECT DESCRICAO FROM FONRO WHERE PK_FONRO = 60").toString(),
              QStringLiteral("do tribunal"));
    EXPECT_EQ(le("SELECT DESCRICAO FROM FONRO WHERE FONRO = 2500000000").toString(), QString());
}

TEST_F(CargaEscritaTest, ProbeGuardedBlockWritesOnceWithTheSentinelLast)
{
    liga();
    carga::Carga c(*ambiente);
    const Bloco b{
        .escritor = Escritor::FonRo,
        .sonda = Sonda::linhas(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 2899000002 ")),
        .indice = QStringLiteral("FONRO"),
        .sentinela = QStringLiteral("2899000002")};
    const Lista l =
        linhas({{"2899000002", "acima de 32 bits"}, {"0000", "zero"}, {"1500000000", "b"}});
    EXPECT_TRUE(c.bloco(b, l));
    EXPECT_EQ(coluna("SELECT FONRO FROM FONRO ORDER BY PK_FONRO"),
              (QStringList{"0", "1500000000", "2899000002"}));
    EXPECT_FALSE(c.bloco(b, l));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO"), 3);
}

// A refused row is left out and named; the rows around it are stored, and the sentinel, which
// would mark the block as loaded, waits, so the next load writes the missing row.
TEST_F(CargaEscritaTest, ARefusedRowIsLeftOutAndTheSentinelWaitsForTheNextLoad)
{
    liga();
    executa({"ALTER TABLE FONINDUSO ADD CONSTRAINT CK_FONINDUSO_TESTE CHECK (FONINDUSO <> '2')"});
    carga::Carga c(*ambiente);
    const Bloco b{
        .escritor = Escritor::FonIduso,
        .sonda = Sonda::linhas(QStringLiteral("SELECT * FROM FONINDUSO WHERE FONINDUSO = '9'")),
        .sentinela = QStringLiteral("9")};
    const Lista l = linhas({{"1", "um"}, {"9", "nove"}, {"2", "dois"}, {"3", "três"}});
    EXPECT_FALSE(c.bloco(b, l));
    EXPECT_EQ(coluna("SELECT FONINDUSO FROM FONINDUSO ORDER BY FONINDUSO"),
              (QStringList{"1", "3"}));
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: FONINDUSO = 2")))
        << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(QStringLiteral("\rA próxima carga tenta gravar de novo as linhas "
                                              "que faltam; o código 9 só é gravado depois delas.")))
        << erros.toStdString();
    EXPECT_TRUE(caixas.isEmpty());

    erros.clear();
    executa({"ALTER TABLE FONINDUSO DROP CONSTRAINT CK_FONINDUSO_TESTE"});
    EXPECT_TRUE(c.bloco(b, l));
    EXPECT_EQ(coluna("SELECT FONINDUSO FROM FONINDUSO ORDER BY FONINDUSO"),
              (QStringList{"1", "2", "3", "9"}));
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// A count guard is asked after a failure what the next load does: while it still counts 0 the
// next load tries again; once the table holds rows it does not, and the text names every row
// left out, each failure added after the one before.
TEST_F(CargaEscritaTest, ACountGuardSaysWhatTheNextLoadDoes)
{
    liga();
    executa({"ALTER TABLE FONRO ADD CONSTRAINT CK_FONRO_TESTE CHECK (FONRO NOT IN (2, 3))"});
    const Bloco b{
        .escritor = Escritor::FonRo,
        .sonda = Sonda::contagem(QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) Q FROM FONRO")),
        .recarga = QStringLiteral("SELECT * FROM FONRO")};
    {
        carga::Carga c(*ambiente);
        EXPECT_FALSE(c.bloco(b, linhas({{"2", "dois"}})));
        EXPECT_TRUE(erros.endsWith(
            QStringLiteral("\rA próxima carga tenta gravar de novo as linhas que faltam.")))
            << erros.toStdString();
    }
    {
        carga::Carga c(*ambiente);
        const carga::Desfecho feito =
            c.bloco(b, linhas({{"1", "um"}, {"2", "dois"}, {"3", "três"}, {"4", "quatro"}}));
        EXPECT_TRUE(feito.correu);
        EXPECT_FALSE(feito.inteiro);
        EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
        for (const char* linha :
             {"\rLinha não gravada: FONRO = 2\rErro :", "\rLinha não gravada: FONRO = 3\r"})
            EXPECT_TRUE(erros.contains(QString::fromUtf8(linha))) << erros.toStdString();
        EXPECT_TRUE(erros.endsWith(QStringLiteral(
            "\rAs próximas cargas não gravam esta lista, porque a tabela FONRO já tem linhas: "
            "ficam faltando as linhas FONRO = 2 e FONRO = 3, que podem ser incluídas à mão.")))
            << erros.toStdString();
        EXPECT_EQ(coluna("SELECT FONRO FROM FONRO ORDER BY 1"), (QStringList{"1", "4"}));
    }
    erros.clear();
    carga::Carga c(*ambiente);
    EXPECT_FALSE(c.bloco(b, linhas({{"2", "dois"}})).correu);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// A failure that ends a section after a refused row adds to the error text: the refused row
// keeps its name and what was said about the next load, and the box shows the section's text.
// A text left by an earlier load is replaced by this load's first failure.
TEST_F(CargaEscritaTest, ASectionFailureKeepsTheRefusedRowNamed)
{
    liga();
    executa({"ALTER TABLE FONRO ADD CONSTRAINT CK_FONRO_TESTE CHECK (FONRO <> 2)"});
    erros = QStringLiteral("de uma carga anterior");
    carga::Carga c(*ambiente);
    const QString secao = QStringLiteral("Ocorreram problemas na seção.\rErro: ");
    c.comTratamento(secao, [&] {
        c.bloco(Bloco{.escritor = Escritor::FonRo,
                      .sonda = Sonda::linhas(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 9")),
                      .indice = QStringLiteral("FONRO"),
                      .sentinela = QStringLiteral("9")},
                linhas({{"1", "um"}, {"2", "dois"}, {"9", "nove"}}));
        c.conta(QStringLiteral("SELECT Q FROM TABELA_QUE_NAO_HA"));
    });
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas.front().startsWith(secao)) << caixas.front().toStdString();
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral(
        "\rLinha não gravada: FONRO = 2\rA próxima carga tenta gravar de novo as linhas que "
        "faltam; o código 9 só é gravado depois delas.\r")))
        << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(QLatin1Char('\r') + caixas.front())) << erros.toStdString();
}

// A row that fails as it is written (here a new row lacking a column that takes no Null) is
// dropped from the work dataset, so the next row is written: an existing row takes its new text.
TEST_F(CargaEscritaTest, ARowThatFailsAsItIsWrittenLetsTheNextOneBeWritten)
{
    liga();
    executa({"INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO) VALUES (30, '3', 'antes')",
             "ALTER TABLE FONINDUSO ADD OBRIGATORIA INTEGER DEFAULT 1 NOT NULL"});
    carga::Carga c(*ambiente);
    EXPECT_FALSE(c.bloco({.escritor = Escritor::FonIduso,
                          .recarga = QStringLiteral("SELECT * FROM FONINDUSO "),
                          .indice = QStringLiteral("FONINDUSO")},
                         linhas({{"1", "um"}, {"3", "três"}})));
    EXPECT_EQ(coluna("SELECT FONINDUSO || ' ' || DESCRICAO FROM FONINDUSO ORDER BY FONINDUSO"),
              (QStringList{QStringLiteral("3 três")}));
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: FONINDUSO = 1")))
        << erros.toStdString();
}

// Under one probe the sentinel of an earlier block waits for the end of the later blocks: a
// row refused after it keeps it back, every other row is stored, and the sentinel is written
// into its own table once nothing fails.
TEST_F(CargaEscritaTest, UnderOneProbeTheSentinelWaitsForEveryBlock)
{
    liga();
    executa({"ALTER TABLE FONRO ADD CONSTRAINT CK_FONRO_TESTE CHECK (FONRO <> 20)"});
    carga::Carga c(*ambiente);
    const auto carrega = [&] {
        return c.sobSonda([&] {
            c.bloco({.escritor = Escritor::FonGrupo,
                     .recarga = QStringLiteral("SELECT * FROM FONGRUPO "),
                     .indice = QStringLiteral("FONGRUPO"),
                     .sentinela = QStringLiteral("605")},
                    linhas({{"605", "", "marca"}, {"500", "", "quinhentos"}}));
            c.bloco({.escritor = Escritor::FonRo,
                     .recarga = QStringLiteral("SELECT * FROM FONRO "),
                     .indice = QStringLiteral("FONRO")},
                    linhas({{"10", "dez"}, {"20", "vinte"}, {"30", "trinta"}}));
        });
    };
    EXPECT_FALSE(carrega());
    EXPECT_EQ(coluna("SELECT FONGRUPO FROM FONGRUPO"), (QStringList{"500"}));
    EXPECT_EQ(coluna("SELECT FONRO FROM FONRO ORDER BY FONRO"), (QStringList{"10", "30"}));
    EXPECT_TRUE(erros.contains(QStringLiteral("Linha não gravada: FONRO = 20")))
        << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("o código 605 só é gravado depois delas")))
        << erros.toStdString();

    erros.clear();
    executa({"ALTER TABLE FONRO DROP CONSTRAINT CK_FONRO_TESTE"});
    EXPECT_TRUE(carrega());
    EXPECT_EQ(coluna("SELECT FONGRUPO || ' ' || FONGRUPODESC FROM FONGRUPO ORDER BY FONGRUPO"),
              (QStringList{"500 quinhentos", "605 marca"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO"), 3);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
    EXPECT_FALSE(cdsAux.active());
}

// Into the probe's empty result only the codes the table lacks go: a table that keeps its codes
// unique takes the block, and a held code keeps its row as it is.
TEST_F(CargaEscritaTest, ProbeGuardedBlockLeavesTheCodesTheTableHolds)
{
    liga();
    executa({"CREATE UNIQUE INDEX FONINDUSO_UNICO ON FONINDUSO (FONINDUSO)",
             "CREATE UNIQUE INDEX FONRO_UNICO ON FONRO (FONRO)",
             "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('2', 'já existe')",
             "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (2899000002, 'já existe')"});
    carga::Carga c(*ambiente);
    EXPECT_TRUE(c.bloco(
        {.escritor = Escritor::FonIduso,
         .sonda = Sonda::linhas(QStringLiteral("SELECT * FROM FONINDUSO WHERE FONINDUSO = '9'")),
         .sentinela = QStringLiteral("9")},
        linhas({{"1", "um"}, {"9", "nove"}, {"2", "dois"}, {"3", "três"}})));
    EXPECT_EQ(coluna("SELECT FONINDUSO || ' ' || DESCRICAO FROM FONINDUSO ORDER BY FONINDUSO"),
              (QStringList{"1 um", "2 já existe", "3 três", "9 nove"}));
    // Details by numeric value: "02899000002" is the held 2899000002.
    EXPECT_TRUE(
        c.bloco({.escritor = Escritor::FonRo,
                 .sonda = Sonda::linhas(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 7 ")),
                 .indice = QStringLiteral("FONRO"),
                 .sentinela = QStringLiteral("7")},
                linhas({{"02899000002", "de novo"}, {"7", "sete"}})));
    EXPECT_EQ(coluna("SELECT FONRO || ' ' || DESCRICAO FROM FONRO ORDER BY FONRO"),
              (QStringList{"7 sete", "2899000002 já existe"}));
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// A chain of probes runs in the work dataset, each probe only when the one before found its row,
// and leaves the dataset open on the last probe it ran; its work runs while one finds none.
TEST_F(CargaEscritaTest, AChainAsksItsProbesInOrderInTheWorkDataset)
{
    liga();
    const QString um = QStringLiteral("SELECT * FROM FONGRUPO WHERE FONGRUPO = '1'");
    const QString dois = QStringLiteral("SELECT * FROM FONGRUPO WHERE FONGRUPO = '2'");
    struct Caso
    {
        std::vector<const char*> presentes;
        bool corre;
        QString ultima; // the last probe run
    };
    for (const Caso& caso : {Caso{{}, true, um}, Caso{{"1"}, true, dois}, Caso{{"2"}, true, um},
                             Caso{{"1", "2"}, false, dois}}) {
        esvaziaTabelas();
        for (const char* grupo : caso.presentes)
            executa({(std::string("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('") +
                      grupo + "', 'x')")
                         .c_str()});
        carga::Carga c(*ambiente);
        bool correu = false;
        const carga::Desfecho feito =
            c.sobSonda(Sonda::doEncadeamento({um, dois}), [&] { correu = true; });
        EXPECT_EQ(correu, caso.corre) << caso.presentes.size();
        EXPECT_EQ(feito.correu, caso.corre);
        EXPECT_TRUE(cdsAux.active());
        EXPECT_EQ(cdsAux.commandText(), caso.ultima) << caso.presentes.size();
    }
}

TEST_F(CargaEscritaTest, ProvisionalKeysOfOneLoadAreDistinct)
{
    liga();
    // Every draw gives the same number; each new row still gets a key of its own.
    sorteios = {7, 7, 7, 7, 7, 7, 8};
    carga::Carga c(*ambiente);
    c.abre(QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = 'x'"));
    // Rows cached together, as the fonte STN rows are, before one save.
    for (const char* codigo : {"01", "02"}) {
        c.acrescentaComChave(cdsAux, QStringLiteral("PK_FONCODIGO"));
        cdsAux.setValue(QStringLiteral("FONCODIGO"), QString::fromLatin1(codigo));
        cdsAux.post();
    }
    EXPECT_EQ(cdsAux.recordCount(), 2);
    cdsAux.first();
    const int primeira = cdsAux.value(QStringLiteral("PK_FONCODIGO")).toInt();
    cdsAux.next();
    EXPECT_EQ(primeira, -8);
    EXPECT_NE(cdsAux.value(QStringLiteral("PK_FONCODIGO")).toInt(), primeira);
    c.salva(cdsAux);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE PK_FONCODIGO > 0"), 2);
}

TEST_F(CargaEscritaTest, FonCodigoAndApplicationPairsWriteTheirFields)
{
    liga();
    carga::Carga c(*ambiente);
    c.bloco(
        {.escritor = Escritor::FonCodigo, .recarga = QStringLiteral("SELECT * FROM FONCODIGO ")},
        linhas({{"0001", "P", "Primária", "S"}, {"01", "S", "Não primária"}}));
    EXPECT_EQ(
        le("SELECT TIPO || '/' || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '0001'").toString(),
        QStringLiteral("P/S"));
    EXPECT_EQ(le("SELECT VINCULADO FROM FONCODIGO WHERE FONCODIGO = '01'").toString(), QString());

    executa({"INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, VINCODIGONOME, PADRAO) "
             "VALUES (70, '410', '131', 'antigo', 'N')"});
    const Bloco pares{.escritor = Escritor::VinGrupoVinCodigo,
                      .recarga = QStringLiteral("SELECT * FROM VINCODIGO "),
                      .indice = QStringLiteral("VINGRUPO;VINCODIGO")};
    c.bloco(pares, linhas({{"410", "131", "Executivo"}, {"420", "231", "Legislativo"}}));
    EXPECT_EQ(le("SELECT VINCODIGONOME || '/' || PADRAO FROM VINCODIGO WHERE PK_VINCODIGO = 70")
                  .toString(),
              QStringLiteral("Executivo/N"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '420' AND VINCODIGO = '231'"),
              1);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

TEST_F(CargaEscritaTest, UpsertVinculoWritesTheGroupAndItsCode)
{
    liga();
    carga::Carga c(*ambiente);
    struct Caso
    {
        QStringList campos;
        const char* grupo;
        const char* codigo;
        const char* nome;
        const char* detalhe;
    } casos[] = {
        {{"7", "Grupo sete"}, "007", "000", "Grupo sete", "Grupo sete"},
        {{"116", "Grupo", "Código", "40"}, "116", "040", "Código", "Código"},
        {{"116", "Grupo", "", "7001", "Detalhe"}, "116", "7001", "Grupo", "Detalhe"},
    };
    for (const Caso& caso : casos) {
        c.escreve(Escritor::Vinculo, carga::Linha{caso.campos});
        const QString onde = QStringLiteral(" FROM VINCODIGO WHERE VINGRUPO = '%1' AND VINCODIGO "
                                            "= '%2'")
                                 .arg(QLatin1String(caso.grupo), QLatin1String(caso.codigo));
        EXPECT_EQ(
            le(QStringLiteral("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO") +
               onde)
                .toString(),
            QStringLiteral("%1|%2|S").arg(QString::fromUtf8(caso.nome),
                                          QString::fromUtf8(caso.detalhe)))
            << caso.grupo << "/" << caso.codigo;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '%1'")
                            .arg(QLatin1String(caso.grupo))),
                  1);
    }
    // Written again: found and updated, no new rows.
    c.escreve(Escritor::Vinculo, carga::Linha{{"7", "Sete"}});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO"), 3);
    EXPECT_EQ(le("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '007'").toString(),
              QStringLiteral("Sete"));
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();

    // A group that is no number: both steps fail, nothing is written.
    c.escreve(Escritor::Vinculo, carga::Linha{{"1A", "Inválido"}});
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :")));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO"), 2);
}

TEST_F(CargaEscritaTest, WriterFailuresAreRecordedAndTheLoadGoesOn)
{
    liga();
    carga::Carga c(*ambiente);
    c.abre(QStringLiteral("SELECT * FROM FONRO "), QStringLiteral("FONRO"));
    c.UpsertFonRo(QStringLiteral("12x"), QStringLiteral("não é número"));
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :")));
    erros.clear();
    c.UpsertFonRo(QStringLiteral("1111"), QStringLiteral("depois"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 1111"), 1);
    EXPECT_TRUE(erros.isEmpty());
}

// Every failure is counted in the load that runs the work, whatever writes it: a pass over the
// stored codes that the database refuses (it keeps no sentinel back), a fonte STN save that the
// database refuses (no row of its block is stored) and a row that fails as it is written.
TEST_F(CargaEscritaTest, EveryFailureCountsInTheLoad)
{
    liga();
    executa({"CREATE UNIQUE INDEX FONGRUPO_UNICO ON FONGRUPO (FONGRUPO)",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '7', 'sete')",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '007', 'sete')",
             "DELETE FROM FONTE_STN"});
    carga::Carga c(*ambiente);
    c.abre(QStringLiteral("SELECT * FROM FONGRUPO WHERE FONGRUPO = '7'"), {}, true);
    cdsAux.edit();
    cdsAux.setValue(QStringLiteral("FONGRUPO"), QStringLiteral("007"));
    cdsAux.post();
    c.salvaPassagem(cdsAux);
    EXPECT_EQ(c.falhas(), 1);
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
    // The refused pass is no row of a list: the sentinel that follows is written.
    EXPECT_TRUE(c.bloco(
        {.escritor = Escritor::FonIduso,
         .sonda = Sonda::linhas(QStringLiteral("SELECT * FROM FONINDUSO WHERE FONINDUSO = '9'")),
         .sentinela = QStringLiteral("9")},
        linhas({{"1", "um"}, {"9", "nove"}})));
    EXPECT_EQ(coluna("SELECT FONINDUSO FROM FONINDUSO ORDER BY 1"), (QStringList{"1", "9"}));
    EXPECT_EQ(c.falhas(), 1);

    ambiente->mexer = QStringLiteral("2024");
    qrxGrava.setCachedUpdates(true); // as the verification object's, saved by the block
    executa({"ALTER TABLE FONTE_STN ADD CONSTRAINT CK_FONTE_STN_TESTE CHECK (FONTE_STN <> "
             "'1.500')"});
    erros.clear();
    carga::ATUALIZA_FONTE_STN(c);
    EXPECT_EQ(c.falhas(), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONTE_STN"), 0);
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: FONTE_STN = 1.500")))
        << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(QStringLiteral("\rNenhuma linha da tabela FONTE_STN foi gravada.")))
        << erros.toStdString();

    // A new row lacking a column that takes no Null fails as it is written; the probe's code
    // waits with the other new rows.
    executa({"ALTER TABLE FONTE_STN DROP CONSTRAINT CK_FONTE_STN_TESTE",
             "ALTER TABLE FONTE_STN ADD OBRIGATORIA INTEGER DEFAULT 1 NOT NULL"});
    erros.clear();
    carga::ATUALIZA_FONTE_STN(c);
    EXPECT_GT(c.falhas(), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONTE_STN"), 0);
    EXPECT_TRUE(erros.endsWith(QStringLiteral("; o código 9.720 só é gravado depois delas.")))
        << erros.toStdString();

    executa({"ALTER TABLE FONTE_STN DROP OBRIGATORIA"});
    erros.clear();
    const int antes = c.falhas();
    carga::ATUALIZA_FONTE_STN(c);
    EXPECT_EQ(c.falhas(), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONTE_STN"), 267);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

TEST_F(CargaEscritaTest, SharedPurgesKeepTheCodesInUse)
{
    liga();
    executa({"INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('500', 'usado')",
             "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('501', 'livre')",
             "INSERT INTO PPA_ACOES (FONGRUPO) VALUES ('500')",
             "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('100')",
             "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('200')",
             "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('300')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('100', '000', 'S')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('200', '000', 'S')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('200', '001', 'N')",
             "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES "
             "(90001, 1, 1, 901, '100', '000')"});
    carga::Carga c(*ambiente);
    // A Null among the codes a user table holds: NOT IN is never true, nothing goes.
    executa({"UPDATE DESCON SET FONGRUPO = NULL"});
    c.purgaCodigos(QStringLiteral("FONGRUPO"), {"PPA_ACOES", "DESCON", "RECORC", "DESORC"});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 2);

    executa({"UPDATE DESCON SET FONGRUPO = '500', VINGRUPO = '100', VINCODIGO = '000'",
             "UPDATE EXTRA SET VINGRUPO = '100', VINCODIGO = '000'"});
    c.purgaCodigos(QStringLiteral("FONGRUPO"), {"PPA_ACOES", "DESCON", "RECORC", "DESORC"});
    EXPECT_EQ(coluna("SELECT FONGRUPO FROM FONGRUPO"), QStringList{"500"});

    c.purgaAplicacoes(false); // default rows only: 200/000 goes, 200/001 stays
    EXPECT_EQ(coluna("SELECT VINGRUPO || VINCODIGO FROM VINCODIGO ORDER BY 1"),
              (QStringList{"100000", "200001"}));
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINGRUPO ORDER BY 1"), (QStringList{"100", "200"}));
    // A group named to the purge keeps its default code, and with it the group; its other
    // codes go.
    executa({"INSERT INTO VINGRUPO (VINGRUPO) VALUES ('300')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('300', '000', 'S')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('300', '001', 'S')"});
    c.purgaAplicacoes(false, carga::Carga::FalhaDaPurga::Interrompe, QStringLiteral("300"));
    EXPECT_EQ(coluna("SELECT VINGRUPO || VINCODIGO FROM VINCODIGO ORDER BY 1"),
              (QStringList{"100000", "200001", "300000"}));
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINGRUPO ORDER BY 1"),
              (QStringList{"100", "200", "300"}));
    c.purgaAplicacoes(true);
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINGRUPO"), QStringList{"100"});
}

TEST_F(CargaEscritaTest, EntityFilterFollowsEveryStatementWithAnEntityNumber)
{
    carga::Carga sem(*ambiente);
    EXPECT_EQ(sem.filtro(QStringLiteral("SELECT * FROM FONRO ")), QString());
    ambiente->fdb = 3;
    carga::Carga com(*ambiente);
    EXPECT_EQ(com.filtro(QStringLiteral("SELECT * FROM FONRO ")),
              QStringLiteral("  WHERE DB = 3 "));
    EXPECT_EQ(com.filtro(QStringLiteral("select * from fonro where fonro = 1")),
              QStringLiteral("  AND DB = 3 "));
}

// A code counts as held only under the load's own entity: one that the table holds for another
// entity is still offered, unless the statements go without the entity filter.
TEST_F(CargaEscritaTest, AbsentCodesAreCountedUnderTheLoadsOwnFilter)
{
    liga();
    executa({"INSERT INTO FONINDUSO (PK_FONINDUSO, DB, FONINDUSO, DESCRICAO) VALUES (1, 1, '1', "
             "'da entidade 1')",
             "INSERT INTO FONINDUSO (PK_FONINDUSO, DB, FONINDUSO, DESCRICAO) VALUES (2, 2, '2', "
             "'da entidade 2')",
             "INSERT INTO FONRO (PK_FONRO, DB, FONRO, DESCRICAO) VALUES (1, 2, 1500000000, "
             "'da entidade 2')",
             "INSERT INTO VINCODIGO (PK_VINCODIGO, DB, VINGRUPO, VINCODIGO) VALUES (1, 2, '100', "
             "'000')"});
    const Lista usos = linhas({{"1", "um"}, {"2", "dois"}, {"3", "três"}});
    const Lista detalhes = linhas({{"1500000000", "b"}, {"2500000000", "c"}});
    const Lista aplicacoes = linhas({{"100", "000", "x"}, {"100", "001", "y"}});
    constexpr Escritor kPar = Escritor::VinGrupoVinCodigo;
    const struct
    {
        const char* nome;
        int fdb;
        bool semFiltro;
        Escritor escritor;
        const Lista& lista;
        QStringList oferecidos; // the code (a pair's two codes joined) of each row offered
    } casos[] = {
        {"entity 1", 1, false, Escritor::FonIduso, usos, {"2", "3"}},
        {"entity 2", 2, false, Escritor::FonIduso, usos, {"1", "3"}},
        {"entity 3 holds none", 3, false, Escritor::FonIduso, usos, {"1", "2", "3"}},
        {"without the filter", 1, true, Escritor::FonIduso, usos, {"3"}},
        {"no entity number", -1, false, Escritor::FonIduso, usos, {"3"}},
        {"details of entity 1", 1, false, Escritor::FonRo, detalhes, {"1500000000", "2500000000"}},
        {"details of entity 2", 2, false, Escritor::FonRo, detalhes, {"2500000000"}},
        {"pairs of entity 1", 1, false, kPar, aplicacoes, {"100000", "100001"}},
        {"pairs of entity 2", 2, false, kPar, aplicacoes, {"100001"}},
    };
    for (const auto& caso : casos) {
        ambiente->fdb = caso.fdb;
        carga::Carga c(*ambiente);
        QStringList oferecidos;
        for (const carga::Linha& l : c.ausentes(caso.escritor, caso.lista, caso.semFiltro))
            oferecidos << (caso.escritor == kPar ? l.campo(0) + l.campo(1) : l.campo(0));
        EXPECT_EQ(oferecidos, caso.oferecidos) << caso.nome;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// The whole load through the verification object.
class CargaFontesTest : public CargaTest
{
};

TEST_F(CargaFontesTest, AStateWithoutSectionWritesOnlyTheFonteSTNTable)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("SC", 2025);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO") + conta("SELECT COUNT(*) FROM FONRO") +
                  conta("SELECT COUNT(*) FROM VINGRUPO"),
              0);
    EXPECT_EQ(outrasConexoes(), 0);
}

TEST_F(CargaFontesTest, AnExerciseThatIsNoNumberEndsTheLoadWithItsBox)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("CE", QStringLiteral("20x5"));
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QStringLiteral("Atualizando Fontes \rErro: ")));
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

TEST_F(CargaFontesTest, SectionHandlerMessagesNameTheCourtAndTheExercise)
{
    EXPECT_EQ(carga::mensagemAUDESP(QStringLiteral("2023")),
              QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e "
                             "CODIGO DE APLICAÇÃO de acordo com o AUDESP 2023! \r\rERRO:"));
}

} // namespace
