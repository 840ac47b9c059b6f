#include "VizidFixture.h"

#include "support/QtPrinters.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/RelacionamentoFonteSTN.h"
#include "vizid/UdmVIZID.h"

#include <initializer_list>
#include <iterator>

namespace {

const QString kObrigatorio = QStringLiteral(
    "É obrigatório o preenchimento da FONTE STN para a geração dos Valores do VIZID 2025, por "
    "favor relacione todas!");
const QString kSucesso =
    QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]");

// The health expense records of the samples (101 to 108) on the relation's core; `filtro` as
// the main window opens the screen with it.
class RelacionamentoFonteTest : public VizidTest
{
protected:
    void TearDown() override
    {
        core.reset();
        VizidTest::TearDown();
    }

    void abre(const QString& filtro, std::initializer_list<const char*> antes = {})
    {
        installWithCodeTables();
        vizidtest::execute(exercisePath(), antes);
        start();
        core = std::make_unique<RelacionamentoFonteSTN>(filtro);
        core->abre();
    }

    QStringList fichas()
    {
        QStringList lidas;
        TClientDataSet& cds = core->cdsFichas();
        for (cds.first(); !cds.eof(); cds.next())
            lidas << cds.value(QStringLiteral("FICHA")).toString();
        cds.first();
        return lidas;
    }

    bool vaiPara(int ficha) { return core->cdsFichas().locate(QStringLiteral("FICHA"), {ficha}); }

    // FONTE_STN of the record as the database holds it ("<null>" when null).
    QString gravada(int ficha)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, QStringLiteral("select FONTE_STN from DESDIS where FICHA = :F"));
        st.bind(QStringLiteral("F"), ficha);
        st.fetch();
        return st.isNull(QStringLiteral("FONTE_STN")) ? QStringLiteral("<null>")
                                                      : st.value(0).toString();
    }

    std::unique_ptr<RelacionamentoFonteSTN> core;
};

const char* const kDuasSemFonte = "update DESDIS set FONTE_STN = null where FICHA in (102, 106)";

TEST_F(RelacionamentoFonteTest, TheMenuEntryListsEveryHealthRecordAndClosesFreely)
{
    abre(QString(), {kDuasSemFonte, "update DESDIS set EXTRA = null where FICHA = 108"});
    EXPECT_EQ(fichas(), (QStringList{"101", "102", "103", "104", "105", "106", "107", "108"}));
    EXPECT_EQ(core->status(), QStringLiteral("8 Registros Encontrados..."));
    const ResultadoRelacionamento fechado = core->fecha();
    EXPECT_EQ(fechado.desfecho, DesfechoRelacionamento::Feito);
    EXPECT_TRUE(dialogs->messages.empty());

    core->ordena(QStringLiteral("DOTAC"));
    EXPECT_EQ(fichas(), (QStringList{"108", "107", "106", "105", "104", "102", "103", "101"}));
}

// From the generation button only the records without a fonte STN are listed (blank ones too)
// and the screen stays open while one of them has none, saved or not.
TEST_F(RelacionamentoFonteTest, TheFilteredListStaysOpenUntilEveryRecordHasItsFonte)
{
    abre(kFiltroSemFonteSTN,
         {kDuasSemFonte, "update DESDIS set FONTE_STN = '  ' where FICHA = 104"});
    EXPECT_EQ(fichas(), (QStringList{"102", "104", "106"}));

    ASSERT_TRUE(vaiPara(102));
    EXPECT_EQ(core->escolheFonte(QStringLiteral("1.600")).desfecho, DesfechoRelacionamento::Feito);
    ResultadoRelacionamento fechado = core->fecha();
    EXPECT_EQ(fechado.desfecho, DesfechoRelacionamento::Recusado);
    ASSERT_EQ(fechado.mensagens.size(), 1u);
    EXPECT_EQ(fechado.mensagens[0].text, kObrigatorio);
    EXPECT_EQ(core->cdsFichas().value(QStringLiteral("FICHA")).toInt(), 104);
    // Every other way out only asks about the pending edits; the user keeps the screen by Yes
    // with a save that fails, or leaves it by No.
    dialogs->answers.push_back(ui::Dismissed);
    dialogs->answers.push_back(ui::No);
    const ResultadoRelacionamento encerrado = core->encerra();
    EXPECT_EQ(encerrado.desfecho, DesfechoRelacionamento::Feito);
    ASSERT_EQ(encerrado.mensagens.size(), 1u);
    EXPECT_EQ(encerrado.mensagens[0].text,
              QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"));
    EXPECT_EQ(dialogs->refusedDismissals, 1);

    for (int ficha : {104, 106}) {
        ASSERT_TRUE(vaiPara(ficha));
        core->escolheFonte(QStringLiteral("1.501"));
    }
    dialogs->answers.push_back(ui::No);
    fechado = core->fecha();
    EXPECT_EQ(fechado.desfecho, DesfechoRelacionamento::Feito);
    ASSERT_EQ(fechado.mensagens.size(), 1u);
    EXPECT_EQ(fechado.mensagens[0].text,
              QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"));
    EXPECT_EQ(gravada(102), QStringLiteral("<null>"));
    EXPECT_EQ(fichasSemFonteSTN(), 3);
}

// Health records without a fonte STN, each lacking one of the rows the screen joins (or its
// EXTRA flag): the entry checks count every one of them and the screen lists every one, with
// the columns of the missing row empty, so each can be given its fonte and saved.
TEST_F(RelacionamentoFonteTest, TheScreenListsEveryRecordTheChecksCount)
{
    const struct
    {
        int ficha;
        const char* sql;
        const char* vazia; // the column the missing row leaves empty
    } casos[] = {
        {101, "update DESDIS set CATEC = '3.3.90.98.00' where FICHA = 101", "NOME"},
        {102, "update DESDIS set FONCODIGO = '9999' where FICHA = 102", "FONCODIGODESC"},
        {103, "update DESDIS set FONGRUPO = '999' where FICHA = 103", "FONGRUPODESC"},
        {104, "update DESDIS set VINGRUPO = '998' where FICHA = 104", "VINGRUPONOME"},
        {105, "update DESDIS set VINCODIGO = '999' where FICHA = 105", "VINCODIGONOME"},
        {106, "update DESDIS set VINGRUPO = null, VINCODIGO = null where FICHA = 106",
         "COD_APLICACAO"},
        {108, "update DESDIS set EXTRA = null where FICHA = 108", nullptr},
    };
    installWithCodeTables();
    // Group 998 has its binding code but no group row.
    vizidtest::execute(exercisePath(),
                       {"update DESDIS set FONTE_STN = null where FICHA <> 107 and FUNCAO = '10'",
                        "INSERT INTO VINCODIGO (DB, VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES "
                        "(1, '998', '000', 'Sem grupo')"});
    for (const auto& c : casos)
        vizidtest::execute(exercisePath(), {c.sql});
    start();
    core = std::make_unique<RelacionamentoFonteSTN>(kFiltroSemFonteSTN);
    core->abre();

    EXPECT_EQ(fichasSemFonteSTN(), static_cast<int>(std::size(casos)));
    EXPECT_EQ(core->status(),
              QString::number(std::size(casos)) + QStringLiteral(" Registros Encontrados..."));
    EXPECT_EQ(fichas(), (QStringList{"101", "102", "103", "104", "105", "106", "108"}));
    TClientDataSet& cds = core->cdsFichas();
    for (const auto& c : casos) {
        ASSERT_TRUE(vaiPara(c.ficha)) << c.ficha;
        if (c.vazia) {
            EXPECT_TRUE(cds.value(QString::fromLatin1(c.vazia)).isNull()) << c.ficha;
        }
        EXPECT_FALSE(cds.value(QStringLiteral("CFPRO")).isNull()) << c.ficha;
        ASSERT_EQ(core->F2().desfecho, DesfechoRelacionamento::Feito) << c.ficha;
        EXPECT_EQ(core->escolheFonte(QStringLiteral("1.501")).desfecho,
                  DesfechoRelacionamento::Feito)
            << c.ficha;
    }
    ASSERT_TRUE(vaiPara(104));
    EXPECT_EQ(cds.value(QStringLiteral("VINCODIGONOME")).toString(), QStringLiteral("Sem grupo"));

    dialogs->answers.push_back(ui::Yes);
    const ResultadoRelacionamento fechado = core->fecha();
    EXPECT_EQ(fechado.desfecho, DesfechoRelacionamento::Feito) << fechado.erro.toStdString();
    for (const auto& c : casos)
        EXPECT_EQ(gravada(c.ficha), QStringLiteral("1.501")) << c.ficha;
    EXPECT_EQ(fichasSemFonteSTN(), 0);
}

// The filter is the one the screen was opened with for its whole life: the main data module's
// changed afterwards (as the menu entry and the generation button change it) neither lists other
// records nor changes which rule "&Fechar" follows.
TEST_F(RelacionamentoFonteTest, TheFilterOpenedWithHoldsForTheScreensLife)
{
    const struct
    {
        const char* caso;
        QString filtro;
        QString depois; // the main data module's filter once the screen is open
        QStringList fichas;
        DesfechoRelacionamento fecha;
    } casos[] = {
        {"opened filtered",
         kFiltroSemFonteSTN,
         QString(),
         {"102", "106"},
         DesfechoRelacionamento::Recusado},
        {"opened unfiltered",
         QString(),
         kFiltroSemFonteSTN,
         {"101", "102", "103", "104", "105", "106", "107", "108"},
         DesfechoRelacionamento::Feito},
    };
    abre(QString(), {kDuasSemFonte});
    for (const auto& c : casos) {
        core.reset();
        dm->FILTRO_TELA_STN = c.filtro;
        core = std::make_unique<RelacionamentoFonteSTN>(c.filtro);
        core->abre();
        dm->FILTRO_TELA_STN = c.depois;
        core->abre();
        EXPECT_EQ(fichas(), c.fichas) << c.caso;
        dialogs->messages.clear();
        const ResultadoRelacionamento fechado = core->fecha();
        EXPECT_EQ(fechado.desfecho, c.fecha) << c.caso;
        EXPECT_EQ(fechado.mensagens.empty(), c.fecha == DesfechoRelacionamento::Feito) << c.caso;
    }
}

TEST_F(RelacionamentoFonteTest, F2ChoosesOnlyForARecordWithoutFonte)
{
    abre(QString(), {kDuasSemFonte});
    ASSERT_TRUE(vaiPara(101));
    const ResultadoRelacionamento comFonte = core->F2();
    EXPECT_EQ(comFonte.desfecho, DesfechoRelacionamento::Recusado);
    ASSERT_EQ(comFonte.mensagens.size(), 1u);
    EXPECT_EQ(comFonte.mensagens[0].text,
              QStringLiteral("Caso necessite alterar a FONTE STN da ficha, faça-o pelo módulo "
                             "Contas"));
    EXPECT_EQ(comFonte.mensagens[0].caption, QStringLiteral("Atenção"));
    ASSERT_TRUE(vaiPara(102));
    EXPECT_EQ(core->F2().desfecho, DesfechoRelacionamento::Feito);
    // A picker closed on an empty list gives no code: nothing changes.
    EXPECT_EQ(core->escolheFonte(QString()).desfecho, DesfechoRelacionamento::Nenhum);
    EXPECT_FALSE(core->temAlteracoes());

    // A pick not saved yet may be picked again; once saved, the fonte is the accounts module's.
    EXPECT_EQ(core->escolheFonte(QStringLiteral("1.600")).desfecho, DesfechoRelacionamento::Feito);
    const ResultadoRelacionamento denovo = core->F2();
    EXPECT_EQ(denovo.desfecho, DesfechoRelacionamento::Feito);
    EXPECT_TRUE(denovo.mensagens.empty());
    EXPECT_EQ(core->escolheFonte(QStringLiteral("1.501")).desfecho, DesfechoRelacionamento::Feito);
    EXPECT_EQ(core->salva().desfecho, DesfechoRelacionamento::Salvo);
    EXPECT_EQ(gravada(102), QStringLiteral("1.501"));
    ASSERT_TRUE(vaiPara(102));
    EXPECT_EQ(core->F2().desfecho, DesfechoRelacionamento::Recusado);
}

// A saved fonte reaches DESDIS by FICHA, and only the fonte is written; the generation then
// finds no record without one.
TEST_F(RelacionamentoFonteTest, ASavedFonteReachesDesdis)
{
    abre(kFiltroSemFonteSTN, {kDuasSemFonte});
    for (int ficha : {102, 106}) {
        ASSERT_TRUE(vaiPara(ficha));
        core->escolheFonte(ficha == 102 ? QStringLiteral("1.600") : QStringLiteral("1.501"));
    }
    const ResultadoRelacionamento salvo = core->salva();
    EXPECT_EQ(salvo.desfecho, DesfechoRelacionamento::Salvo);
    ASSERT_EQ(salvo.mensagens.size(), 1u);
    EXPECT_EQ(salvo.mensagens[0].text, kSucesso);
    EXPECT_EQ(gravada(102), QStringLiteral("1.600"));
    EXPECT_EQ(gravada(106), QStringLiteral("1.501"));
    EXPECT_EQ(gravada(101), QStringLiteral("1.500"));
    EXPECT_EQ(fichasSemFonteSTN(), 0);
    EXPECT_EQ(core->fecha().desfecho, DesfechoRelacionamento::Feito);

    // Saving without changes commits nothing and still says so.
    const ResultadoRelacionamento nada = core->salva();
    EXPECT_EQ(nada.desfecho, DesfechoRelacionamento::Salvo);
    ASSERT_EQ(nada.mensagens.size(), 1u);
    EXPECT_EQ(nada.mensagens[0].text, kSucesso);
}

// A refused row rolls the whole save back: no success box, the edits stay, and closing with
// Yes keeps the screen open rather than losing them.
TEST_F(RelacionamentoFonteTest, AFailedSaveKeepsEverythingPending)
{
    abre(kFiltroSemFonteSTN, {kDuasSemFonte, "CREATE EXCEPTION E_FONTE 'fonte recusada'",
                              "CREATE TRIGGER T_FONTE FOR DESDIS BEFORE UPDATE AS BEGIN IF "
                              "(NEW.FONTE_STN = '1.999') THEN EXCEPTION E_FONTE; END"});
    ASSERT_TRUE(vaiPara(102));
    core->escolheFonte(QStringLiteral("1.600"));
    ASSERT_TRUE(vaiPara(106));
    core->escolheFonte(QStringLiteral("1.999"));
    const ResultadoRelacionamento salvo = core->salva();
    EXPECT_EQ(salvo.desfecho, DesfechoRelacionamento::Falhou);
    EXPECT_TRUE(salvo.erro.contains(QStringLiteral("fonte recusada"))) << salvo.erro;
    ASSERT_EQ(salvo.mensagens.size(), 1u);
    EXPECT_EQ(salvo.mensagens[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(gravada(102), QStringLiteral("<null>"));
    EXPECT_TRUE(core->temAlteracoes());

    dialogs->answers.push_back(ui::Yes);
    const ResultadoRelacionamento fechado = core->fecha();
    EXPECT_EQ(fechado.desfecho, DesfechoRelacionamento::Falhou);
    EXPECT_TRUE(core->temAlteracoes());
    ASSERT_TRUE(vaiPara(102));
    EXPECT_EQ(core->cdsFichas().value(QStringLiteral("FONTE_STN")).toString(),
              QStringLiteral("1.600"));

    // The refused pick is mended on the screen kept open; its own "&Salvar" says it saved.
    ASSERT_TRUE(vaiPara(106));
    EXPECT_EQ(core->F2().desfecho, DesfechoRelacionamento::Feito);
    core->escolheFonte(QStringLiteral("1.501"));
    const ResultadoRelacionamento mendado = core->salva();
    EXPECT_EQ(mendado.desfecho, DesfechoRelacionamento::Salvo);
    ASSERT_EQ(mendado.mensagens.size(), 1u);
    EXPECT_EQ(mendado.mensagens[0].text, kSucesso);
    EXPECT_EQ(gravada(106), QStringLiteral("1.501"));
}

TEST_F(RelacionamentoFonteTest, CellColours)
{
    abre(QString());
    const struct
    {
        int recNo;
        bool colunaFonte;
        const char* fonte;
        bool selecionada;
        CorFicha cor;
    } casos[] = {
        {1, false, "1.500", false, CorFicha::Impar}, {2, false, "1.500", false, CorFicha::Par},
        {1, true, "", false, CorFicha::SemFonte},    {2, true, "  ", true, CorFicha::SemFonte},
        {3, true, "1.500", true, CorFicha::Impar},   {3, false, "", true, CorFicha::Selecionada},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core->cor(c.recNo, c.colunaFonte, QString::fromLatin1(c.fonte), c.selecionada),
                  c.cor)
            << c.recNo << c.colunaFonte << c.fonte << c.selecionada;
}

} // namespace
