/*
 * Checks the one "PE" list, that of 2021, first as data and then through ATUALIZA_FONTES on the
 * fixture's database. This load has no sentinel code: any row in FONRO keeps the list out, so the
 * tests differ mainly in whether they call esvaziaTabelas before carrega.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

namespace {

const char kSagres[] = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                       "acordo com o SAGRES ! \r\rERRO:";

const carga::Lista& listaPE()
{
    return carga::listas(QStringLiteral("fontes_pe"))[QStringLiteral("2021.FONRO")];
}

TEST(FontesPEDados, CodesInOrder)
{
    QStringList codigos;
    for (const auto& l : listaPE()) {
        codigos << l.campo(0);
        EXPECT_EQ(l.campos.size(), 2);
    }
    // One joined string checks the codes, their order and their number together, and a failure
    // prints the whole sequence.
    EXPECT_EQ(codigos.join(QLatin1Char(' ')),
              QStringLiteral("001 090 091 092 111 112 113 114 115 116 117 120 121 122 123 124 125 "
                             "130 140 150 151 152 190 211 212 213 214 215 218 219 220 230 240 "
                             "250 290 311 312 390 410 420 430 450 510 520 530 531 540 610 620 "
                             "630 910 920 930 940 941 950 971 972 979 980 990"));
}

TEST(FontesPEDados, BlanksKept)
{
    const auto descricao = [](const char* codigo) {
        for (const auto& l : listaPE())
            if (l.campo(0) == QLatin1String(codigo))
                return l.campo(1);
        return QStringLiteral("?");
    };
    // The blank at the end and the double blank in 212 are part of the data.
    EXPECT_EQ(descricao("112"), QStringLiteral("Transferências do FUNDEB 60% "));
    EXPECT_EQ(descricao("114"),
              QStringLiteral("Transferências do FUNDEB 60% – Complementação da União "));
    EXPECT_TRUE(descricao("212").startsWith(QStringLiteral("Transferências  Fundo a Fundo")));
}

class FontesPETest : public CargaTest
{
protected:
    // Leaves the checks to the caller, so a failing load can go through it too.
    TVerificacoesCadastro& carrega(int ano)
    {
        TVerificacoesCadastro& v = entidade("PE", ano);
        v.ATUALIZA_FONTES();
        return v;
    }
    int fonros() { return conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")); }
};

TEST_F(FontesPETest, TwentyTwentyOneIntoAnEmptyTableOnce)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = carrega(2021);
    EXPECT_EQ(v.Erros(), QString());
    EXPECT_EQ(fonros(), 61);
    // The list has "001", but the table is asked for the number 1: leading zeros do not matter in
    // this query.
    EXPECT_EQ(le("SELECT DESCRICAO FROM FONRO WHERE FONRO = 1").toString(),
              QStringLiteral("Recursos Ordinários"));
    EXPECT_EQ(le("SELECT DESCRICAO FROM FONRO WHERE FONRO = 112").toString(),
              QStringLiteral("Transferências do FUNDEB 60% "));
    EXPECT_TRUE(mensagens().isEmpty());

    executa({"UPDATE FONRO SET DESCRICAO = 'Mudado'"});
    carrega(2021);
    EXPECT_EQ(fonros(), 61);
    // Finds rows the second load wrote again, which an unchanged count of 61 would hide.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO <> 'Mudado'"), 0);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesPETest, OtherExercisesWriteNothing)
{
    // The years on either side of 2021, each from an empty table.
    for (int ano : {2020, 2022}) {
        esvaziaTabelas();
        carrega(ano);
        EXPECT_EQ(fonros(), 0) << ano;
    }
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesPETest, AnyRowOfAnyEntityKeepsTheListOut)
{
    // The sample's rows belong to another entity.
    const int antes = fonros();
    // Without rows in the sample the list would be written and this case not tested.
    ASSERT_GT(antes, 0);
    carrega(2021);
    EXPECT_EQ(fonros(), antes);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesPETest, AFailingCountShowsTheSagresBox)
{
    // The table is emptied first, so the final count of 0 shows that nothing was written after the
    // error.
    esvaziaTabelas();
    // The count names FONRO and fails once the column is renamed; COUNT(*) in fonros still works.
    executa({"ALTER TABLE FONRO ALTER COLUMN FONRO TO CODIGO"});
    TVerificacoesCadastro& v = carrega(2021);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QString::fromUtf8(kSagres)));
    EXPECT_TRUE(mensagens().front().contains(QStringLiteral("FONRO")));
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(fonros(), 0);
}

} // namespace
