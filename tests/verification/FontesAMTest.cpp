/*
 * Loads the AM sources for years around 2025 and checks how many rows reach the four source
 * tables. The counts in Tabelas stand in the order FONINDUSO, FONGRUPO, FONCODIGO, FONRO. The
 * probe cases and the failure case together show the order of the load: identifiers of use and
 * groups first, then the detail, then the codes. The last test reads the lists of fontes_am
 * without a database and ties the counts used above to the actual codes.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

namespace {

using Tabelas = cargateste::TabelasFonte;

class FontesAM : public CargaTest
{
protected:
    // The object of the previous load is dropped first, so a second call works like a new session
    // and not like a repeat on the same object. Afterwards verificacao holds the new object, and a
    // test can read its Erros().
    void carrega(int ano)
    {
        verificacao.reset();
        entidade("AM", ano).ATUALIZA_FONTES();
    }
};

class FontesAMAnos : public FontesAM, public testing::WithParamInterface<int>
{
};

TEST_P(FontesAMAnos, LoadsOnceFrom2025)
{
    esvaziaTabelas();
    carrega(GetParam());
    EXPECT_EQ(tabelasFonte(), (Tabelas{3, 93, 40, 1}));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '804'"),
              QStringLiteral("Demais Recursos Previdenciários"));
    // The data file gives the groups an empty kind, which must arrive as NULL.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE TIPO || VINCULADO <> 'PS'"), 0);
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 0"),
              QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores "
                             "Comprometidos"));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();

    // Marks the stored texts, so that a second load that wrote anything would give itself away.
    // The counts alone would not show it, since an edit in place leaves them unchanged.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'X'", "UPDATE FONCODIGO SET FONCODIGODESC = 'X'"});
    carrega(GetParam());
    EXPECT_EQ(tabelasFonte(), (Tabelas{3, 93, 40, 1}));
    // No row differs from the mark, so the second load left both tables alone.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO WHERE DESCRICAO <> 'X'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGODESC <> 'X'"), 0);
}

// The first year of the list and a much later one, which must get the same rows.
INSTANTIATE_TEST_SUITE_P(FontesAMExercicios, FontesAMAnos, testing::Values(2025, 2030));

TEST_F(FontesAM, WritesNothingBefore2025)
{
    esvaziaTabelas();
    carrega(2024);
    EXPECT_EQ(tabelasFonte(), (Tabelas{0, 0, 0, 0}));
}

// Each probe guards its own pair of blocks.
struct CasoSonda
{
    // One statement run on the empty tables, which plants the row a probe looks for.
    const char* antes;
    Tabelas depois;
};

class FontesAMSondas : public FontesAM, public testing::WithParamInterface<CasoSonda>
{
};

TEST_P(FontesAMSondas, EachProbeGuardsItsPairOfBlocks)
{
    esvaziaTabelas();
    executa({GetParam().antes});
    carrega(2025);
    EXPECT_EQ(tabelasFonte(), GetParam().depois);
}

// With group 804 present, the uses stay at 0 and the groups at the 1 planted row, while codes and
// detail are written. With code 3130 present it is the other way round: 1 planted code and no
// detail, but all 3 uses and 93 groups.
INSTANTIATE_TEST_SUITE_P(
    FontesAMSondas, FontesAMSondas,
    testing::Values(
        CasoSonda{
            "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '804', 'G')",
            {0, 1, 40, 1}},
        CasoSonda{"INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, "
                  "'3130', 'C')",
                  {3, 93, 1, 0}}));

TEST_F(FontesAM, AFailureEndsTheLoadAndKeepsTheBlocksWrittenBefore)
{
    esvaziaTabelas();
    // The detail comes third, so two blocks are already written when the load meets the lost
    // table.
    executa({"DROP TABLE FONRO"});
    carrega(2025);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QStringLiteral("Atualizando Fontes \rErro: ")))
        << mensagens().front().toStdString();
    EXPECT_EQ(verificacao->Erros(), mensagens().front());
    // The rows of the finished blocks remain: the failure does not take them back.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 93);
    // The codes, whose 3130 the probe looks for, wait for the detail.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 0);
}

TEST(FontesAMDados, ListsOfTheDataFile)
{
    const carga::Listas& l = carga::listas(QStringLiteral("fontes_am"));
    EXPECT_EQ(l.nomes().size(), 4);
    EXPECT_EQ(l["2025+.FONINDUSO"].size(), 3u);
    EXPECT_EQ(l["2025+.FONCODIGO"].size(), 40u);
    ASSERT_EQ(l["2025+.FONRO"].size(), 1u);
    EXPECT_EQ(l["2025+.FONRO"].front().campo(0), "0000");

    // The groups in ranges: 500-503, 540-545, ... with the probe's group 804 among them.
    const std::pair<int, int> faixas[] = {
        {500, 503}, {540, 545}, {550, 553}, {569, 576}, {599, 605}, {621, 622},
        {631, 636}, {659, 662}, {665, 665}, {669, 669}, {700, 721}, {747, 761},
        {799, 804}, {860, 862}, {869, 869}, {880, 880}, {898, 899}};
    QStringList esperados;
    for (const auto& [de, ate] : faixas)
        for (int g = de; g <= ate; ++g)
            esperados << QString::number(g);
    QStringList grupos;
    for (const carga::Linha& g : l["2025+.FONGRUPO"]) {
        grupos << g.campo(0);
        EXPECT_EQ(g.campo(1), "");
        EXPECT_EQ(g.desde + g.ate, 0);
    }
    // Comparing whole lists also catches a wrong order, a gap or a repeated group.
    EXPECT_EQ(grupos, esperados);
    EXPECT_EQ(l["2025+.FONGRUPO"].front().campo(2),
              QStringLiteral("Recursos não Vinculados de Impostos"));
    EXPECT_EQ(l["2025+.FONGRUPO"].back().campo(2), QStringLiteral("Outros Recursos Vinculados"));

    QStringList codigos;
    for (const carga::Linha& c : l["2025+.FONCODIGO"]) {
        codigos << c.campo(0);
        // Fields 1 and 3 joined must read P and S, the same pair the load test finds in TIPO and
        // VINCULADO.
        EXPECT_EQ(c.campo(1) + c.campo(3), "PS");
        EXPECT_FALSE(c.campo(2).isEmpty());
    }
    EXPECT_EQ(codigos.front(), "0000");
    EXPECT_TRUE(codigos.contains("3130"));
}

} // namespace
