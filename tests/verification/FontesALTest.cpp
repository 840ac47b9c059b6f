/*
 * Runs the AL source load against the test database and compares the rows it leaves in FONRO with
 * the expected count, keys and texts. The loads run through the fixture, and the results are read
 * back by plain SQL, so the tests see what was stored and not what the load reports. The last test
 * needs no load: it reads the list in fontes_al directly and checks that its two halves mirror
 * each other, which is why the load tests can settle for a row count and a few sample texts.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using carga::Linha;
using carga::Lista;

class FontesALTest : public CargaTest
{
protected:
    void carrega(int ano) { carregaSemAvisos("AL", ano); }
    int detalhes() { return conta("SELECT COUNT(*) FROM FONRO"); }
    // The code goes into the statement without quotes, so FONRO is compared as a number.
    QString descricao(const char* codigo)
    {
        return le(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = %1")
                      .arg(QLatin1String(codigo)))
            .toString();
    }
};

struct CasoAno
{
    int ano;
    int linhas;
};

class FontesALAnos : public FontesALTest, public testing::WithParamInterface<CasoAno>
{
};

// The same list from 2022 on; a second load finds every row and edits it in place.
TEST_P(FontesALAnos, WriteTheDetailsFrom2022)
{
    // The sample has details of its own, which would be added to the expected count.
    esvaziaTabelas();
    carrega(GetParam().ano);
    EXPECT_EQ(detalhes(), GetParam().linhas);
    // The keys are read in code order, so the two lists line up row by row. A row deleted and
    // inserted again under a new key would show here even though the count stayed at 200.
    const QStringList chaves = coluna("SELECT PK_FONRO FROM FONRO ORDER BY FONRO");
    carrega(GetParam().ano);
    EXPECT_EQ(coluna("SELECT PK_FONRO FROM FONRO ORDER BY FONRO"), chaves);
    // Counts cannot be negative, so a sum of 0 means that all four tables are empty.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO") + conta("SELECT COUNT(*) FROM FONCODIGO") +
                  conta("SELECT COUNT(*) FROM FONINDUSO") + conta("SELECT COUNT(*) FROM VINGRUPO"),
              0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// 2021 is the last year without the list. 2028 shows that the list has no closing year.
INSTANTIATE_TEST_SUITE_P(FontesAL, FontesALAnos,
                         testing::Values(CasoAno{2021, 0}, CasoAno{2022, 200}, CasoAno{2023, 200},
                                         CasoAno{2028, 200}));

TEST_F(FontesALTest, ListedDescriptionsAreSetBackAndOtherCodesStay)
{
    carrega(2022);
    // The sample's own details are not in the list.
    EXPECT_EQ(descricao("1600000000"), QStringLiteral("SUS Federal - Bloco de Manutenção"));
    // 25000000 is in the list, so the next load must bring its text back.
    executa({"UPDATE FONRO SET DESCRICAO = 'mudado' WHERE FONRO = 25000000"});
    carrega(2023);
    EXPECT_EQ(descricao("25000000"),
              QStringLiteral("Exercícios Anteriores - Recursos não Vinculados de Impostos"));
    EXPECT_EQ(descricao("27077071"), QStringLiteral("Transferências da União – inciso I do art. "
                                                    "5º da Lei Complementar 173/2020"));
    // The tables were not emptied here: 200 listed codes plus the 2 sample details the list does
    // not hold.
    EXPECT_EQ(detalhes(), 202);
}

// The statement carries no entity condition: the rows of every entity are found and edited.
TEST_F(FontesALTest, TheReloadTakesEveryEntity)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONRO (DB, FONRO, DESCRICAO) VALUES (2, 15000000, 'de outra entidade')"});
    entidadeUm("AL", 2022).ATUALIZA_FONTES();
    // 200 and not 201: the row with DB 2 was taken for the list's 15000000 and edited, so no
    // second row was added beside it.
    EXPECT_EQ(detalhes(), 200);
    EXPECT_EQ(descricao("15000000"),
              QStringLiteral("Exercício Corrente - Recursos não Vinculados de Impostos"));
}

// No section handler: a reload that fails ends the load with the load's box.
TEST_F(FontesALTest, AFailingReloadEndsTheLoadWithItsBox)
{
    executa({"DROP TABLE FONRO"});
    TVerificacoesCadastro& v = entidade("AL", 2022);
    v.ATUALIZA_FONTES();
    // An assertion that stops the test, because front() below needs a message to be there.
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QStringLiteral("Atualizando Fontes \rErro: ")))
        << mensagens().front().toStdString();
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The data file against the court's table.

const Lista& al()
{
    // The reference is handed on to the caller, so the lists must outlive this call.
    return carga::listas(QStringLiteral("fontes_al"))["2022+.FONRO"];
}

TEST(FontesALDados, TwoHundredCodesWithTheirTwins)
{
    const Lista& l = al();
    // The loop indexes up to 99 + 100 = 199, so a shorter list has to stop the test here.
    ASSERT_EQ(l.size(), 200u);
    const QString corrente = QStringLiteral("Exercício Corrente - ");
    const QString anteriores = QStringLiteral("Exercícios Anteriores - ");
    for (int i = 0; i < 100; ++i) {
        const Linha& um = l[i];
        // The twin stands 100 rows further on: row 0 pairs with row 100, row 99 with row 199.
        const Linha& dois = l[i + 100];
        ASSERT_EQ(um.campo(0).size(), 8);
        EXPECT_EQ(um.campo(0).front(), QLatin1Char('1'));
        if (um.campo(0) == "17070000") {
            // The one pair without prefix, and its twin's detail differs.
            EXPECT_EQ(dois.campo(0), "27077071");
            EXPECT_EQ(um.campo(1), dois.campo(1));
            EXPECT_FALSE(um.campo(1).startsWith(corrente));
            continue;
        }
        // Only the first digit changes: 15000000 becomes 25000000.
        EXPECT_EQ(dois.campo(0), QLatin1Char('2') + um.campo(0).mid(1));
        if (um.campo(1).isEmpty()) {
            // A text still to be filled in, on both.
            EXPECT_TRUE(dois.campo(1).isEmpty()) << dois.campo(0).toStdString();
            continue;
        }
        // The prefix must be there before its length is cut off below; otherwise the comparison
        // would run on a text cut at the wrong place.
        ASSERT_TRUE(um.campo(1).startsWith(corrente)) << um.campo(0).toStdString();
        EXPECT_EQ(dois.campo(1), anteriores + um.campo(1).mid(corrente.size()));
    }
    EXPECT_EQ(l.front().campo(0), "15000000");
    EXPECT_EQ(l[99].campo(0), "18990000");
    EXPECT_EQ(l.back().campos,
              (QStringList{"28990000",
                           QStringLiteral("Exercícios Anteriores - Outros Recursos Vinculados")}));
    EXPECT_EQ(l[1].campo(1), QStringLiteral("Exercício Corrente - Identificação das despesas com "
                                            "manutenção e desenvolvimento do ensino"));
}

} // namespace
