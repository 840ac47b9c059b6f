/*
 * Checks the loads for "PB", which fill up to six tables, and the lists behind them. The
 * FontesPBTest and FontesPBAnos tests load an exercise and compare row counts and texts, often
 * loading twice to see which part runs again; the FontesPBDados tests compare the lists with one
 * another, without a load. The guards are the centre of it: group 605 covers the whole branch in
 * 2023, while from 2024 group 721 covers the groups and code 3130 the rest. Adding or dropping a
 * code changes the counts in both halves.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigosEm;
using cargateste::descricaoEm;

using Contagem = cargateste::Tabelas;

class FontesPBTest : public CargaTest
{
protected:
    // For loads that should end without a message. Tests that expect an error call ATUALIZA_FONTES
    // themselves.
    void carrega(int ano) { carregaSemAvisos("PB", ano); }
};

// The counts stand in the order FONINDUSO, FONGRUPO, FONCODIGO, FONRO, then the two tables
// VINGRUPO and VINCODIGO with the same number of rows.
struct CasoAno
{
    int ano;
    Contagem linhas;
};

class FontesPBAnos : public FontesPBTest, public testing::WithParamInterface<CasoAno>
{
};

// Each exercise writes its lists; a second load leaves the same rows.
TEST_P(FontesPBAnos, WriteTheListsOfTheExerciseOnce)
{
    // The counts go in as a lambda, so they can be taken after a load and not before the call.
    duasCargasDeVazio(
        "PB", GetParam().ano, [this] { return tabelas(); }, GetParam().linhas);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The groups grow from 83 to 86 with 502, 605 and 662, then to 88 with 720 and 721. The codes go
// from 28 to 30 with 3130 and 3140 from 2025, which 2030 stands for. 2017 has no list.
INSTANTIATE_TEST_SUITE_P(
    Exercicios, FontesPBAnos,
    testing::Values(CasoAno{2017, {0, 0, 0, 0, 0, 0}}, CasoAno{2019, {0, 2, 37, 0, 0, 0}},
                    CasoAno{2021, {0, 2, 58, 0, 0, 0}},
                    // 2124 is written twice.
                    CasoAno{2022, {3, 83, 26, 1, 42, 42}}, CasoAno{2023, {3, 86, 28, 1, 42, 42}},
                    CasoAno{2024, {3, 88, 28, 1, 42, 42}}, CasoAno{2030, {3, 88, 30, 1, 42, 42}}));

TEST_F(FontesPBTest, Before2022GroupsCarryTheirKindAndCodesTheirBinding)
{
    esvaziaTabelas();
    carrega(2018);
    EXPECT_EQ(le("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '2'").toString(), "91");
    // The blank at the end belongs to the text.
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '1'").toString(),
              QStringLiteral("Recursos do Exercício Corrente "));
    // Joined to check two columns at once: "SS" is TIPO S and VINCULADO S, "PN" is P and N. In SQL
    // a NULL in either would make the whole result NULL, so both must be filled.
    EXPECT_EQ(le("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '130'").toString(),
              "SS");
    EXPECT_EQ(le("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '001'").toString(),
              "PN");
}

// The sample's own rows: listed codes are rewritten in place, the others stay.
TEST_F(FontesPBTest, From2022ListedCodesAreRewrittenAndOthersStay)
{
    // The table is not emptied here, so group 500 is the sample's own row. The same key after the
    // load means that it was updated, not deleted and inserted again.
    const int chave500 = conta("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '500'");
    carrega(2022);
    EXPECT_EQ(conta("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '500'"), chave500);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '500'"), 1);
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '600'").toString(),
              QStringLiteral("SUS Federal - Bloco de Manutenção"));
    // The lists from 2022 have no kind for a group, and the load leaves none in the table, unlike
    // 2018, where group 2 has "91".
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);
    EXPECT_EQ(le("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '2124'").toString(),
              QStringLiteral("Benefícios Previdenciários - Ministério Público de Contas - Fundo em "
                             "Repartição (Plano Previdenciário)"));
    // 2124 stands twice in the 2022 list and must still end as one row.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '2124'"), 1);
    EXPECT_EQ(le("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                 "WHERE VINGRUPO = '100' AND VINCODIGO = '000'")
                  .toString(),
              "GERAL|GERAL|S");
    EXPECT_EQ(le("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '560'").toString(),
              "RPPS - Plano Financeiro");
}

TEST_F(FontesPBTest, In2023Group605StopsTheWholeBranch)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('605', 'já carregado')"});
    carrega(2023);
    // The single row is the one inserted above. The other five tables stay empty too, so 605
    // guards more than the groups.
    EXPECT_EQ(tabelas(), (Contagem{0, 1, 0, 0, 0, 0}));
}

// Group 605 stands for the whole branch: a refused row is left out, every other row stored, and
// 605 waits, so the next load writes the missing row.
TEST_F(FontesPBTest, In2023ARefusedRowLeavesTheBranchToTheNextLoad)
{
    esvaziaTabelas();
    executa({"ALTER TABLE FONCODIGO ADD CONSTRAINT CK_FONCODIGO_RECUSADO CHECK (FONCODIGO <> "
             "'3210')"});
    TVerificacoesCadastro& v = entidade("PB", 2023);
    v.ATUALIZA_FONTES();
    // One group is short because 605 is held back, and one code because 3210 was refused.
    EXPECT_EQ(tabelas(), (Contagem{3, 86 - 1, 28 - 1, 1, 42, 42}));
    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains(QStringLiteral("\rLinha não gravada: FONCODIGO = 3210")))
        << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());

    executa({"ALTER TABLE FONCODIGO DROP CONSTRAINT CK_FONCODIGO_RECUSADO"});
    // With 605 still absent the branch runs again. Rows already stored are not doubled, so the
    // counts rise by just the missing code and 605.
    carrega(2023);
    EXPECT_EQ(tabelas(), (Contagem{3, 86, 28, 1, 42, 42}));
}

// In 2024 code 3130 is not written, so its part of the branch runs on every load, while group
// 721 keeps the groups out.
TEST_F(FontesPBTest, In2024TheTwoGuardsActApart)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('721', 'já carregado')"});
    carrega(2024);
    // The one group is the guard itself, while the other five tables are filled.
    EXPECT_EQ(tabelas(), (Contagem{0, 1, 28, 1, 42, 42}));
    // A changed text shows whether the code part runs again: the next load puts the listed text
    // back.
    executa({"UPDATE FONCODIGO SET FONCODIGODESC = 'mudado' WHERE FONCODIGO = '1001'"});
    carrega(2024);
    EXPECT_EQ(le("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '1001'").toString(),
              QStringLiteral("Identificação das despesas com manutenção e desenvolvimento do "
                             "ensino"));
    EXPECT_EQ(tabelas(), (Contagem{0, 1, 28, 1, 42, 42}));
}

// The 2025 list contains 3130, so after one full load both guards are met. The two changed texts
// and the deleted VINGRUPO row (42 - 1 = 41) then stay as they are, which shows that VINGRUPO is
// behind a guard as well.
TEST_F(FontesPBTest, From2025ACompleteLoadIsNotRepeated)
{
    esvaziaTabelas();
    carrega(2025);
    executa({"UPDATE FONCODIGO SET FONCODIGODESC = 'mudado' WHERE FONCODIGO = '1001'",
             "UPDATE FONGRUPO SET FONGRUPODESC = 'mudado' WHERE FONGRUPO = '500'",
             "DELETE FROM VINGRUPO WHERE VINGRUPO = '100'"});
    carrega(2025);
    EXPECT_EQ(le("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '1001'").toString(),
              "mudado");
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '500'").toString(), "mudado");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO"), 41);
    // ORDER BY is needed because the result is compared as an ordered list, 3130 before 3140.
    EXPECT_EQ(coluna("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO IN ('3130', '3140') "
                     "ORDER BY FONCODIGO"),
              (QStringList{QStringLiteral("Identificação das Transferências da União decorrentes "
                                          "de emendas parlamentares de comissão"),
                           QStringLiteral("Identificação das Transferências da União decorrentes "
                                          "de emendas parlamentares de relator")}));
}

// A failing probe ends the load; what the first guard of the branch wrote stays.
TEST_F(FontesPBTest, AFailingProbeEndsTheLoadWithItsBox)
{
    esvaziaTabelas();
    // The groups are written before FONCODIGO is probed. Dropping the column makes that probe
    // fail, so the 88 groups remain and VINGRUPO stays empty.
    executa({"ALTER TABLE FONCODIGO DROP FONCODIGO"});
    TVerificacoesCadastro& v = entidade("PB", 2024);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QStringLiteral("Atualizando Fontes \rErro: ")))
        << mensagens().front().toStdString();
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 88);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The data file against the court's tables.

const carga::Listas& pb()
{
    return carga::listas(QStringLiteral("fontes_pb"));
}

// Works on its own copy, drops each occurrence of the given codes and keeps the order of the rest.
// Two lists made equal this way differ by just those codes. A code that is not in the list is
// ignored, so the callers check sizes as well.
QStringList sem(QStringList lista, const QStringList& retirar)
{
    lista.removeIf([&](const QString& c) { return retirar.contains(c); });
    return lista;
}

TEST(FontesPBDados, ListsUpTo2021)
{
    const QStringList ate2019 = codigosEm(pb()["2018-2019.FONCODIGO"], 2019);
    const QStringList ate2021 = codigosEm(pb()["2020-2021.FONCODIGO"], 2021);
    EXPECT_EQ(codigosEm(pb()["2018-2021.FONGRUPO"], 2018), (QStringList{"1", "2"}));
    EXPECT_EQ(ate2019.size(), 37);
    // 37 - 1 + 22 = 58, the codes dropped and added below.
    EXPECT_EQ(ate2021.size(), 58);
    // 2020 drops 970 and inserts 22 codes; the rest keeps its order.
    const QStringList novos{"150", "151", "152", "214", "215", "250", "430", "510",
                            "520", "530", "540", "610", "620", "630", "961", "962",
                            "971", "972", "979", "991", "992", "993"};
    EXPECT_EQ(sem(ate2021, novos), sem(ate2019, {"970"}));
    // Compares as text, which gives the numeric order because the codes checked below all have
    // three characters.
    EXPECT_TRUE(std::is_sorted(ate2021.begin(), ate2021.end()));
    for (const Linha& l : pb()["2020-2021.FONCODIGO"]) {
        EXPECT_EQ(l.campo(0).size(), 3) << l.campo(0).toStdString();
        EXPECT_TRUE(l.campo(1) == "P" || l.campo(1) == "S");
        EXPECT_TRUE(l.campo(3) == "S" || l.campo(3) == "N");
    }
    // A listed code may have an empty description.
    EXPECT_EQ(descricaoEm(pb()["2020-2021.FONCODIGO"], "993", 2021, 2), "");
}

TEST(FontesPBDados, GroupListsFrom2022)
{
    const Lista& g2022 = pb()["2022.FONGRUPO"];
    const Lista& g2023 = pb()["2023+.FONGRUPO"];
    const QStringList de2022 = codigosEm(g2022, 2022);
    ASSERT_EQ(de2022.size(), 83);
    EXPECT_EQ(de2022.front(), "500");
    EXPECT_EQ(de2022.back(), "899");
    EXPECT_EQ(codigosEm(g2023, 2023).size(), 86);
    // One list serves 2023 and later; the year given to codigosEm decides whether 720 and 721
    // belong to it.
    EXPECT_EQ(codigosEm(g2023, 2024).size(), 88);
    EXPECT_EQ(sem(codigosEm(g2023, 2023), {"502", "605", "662"}), de2022);
    EXPECT_EQ(sem(codigosEm(g2023, 2024), {"720", "721"}), codigosEm(g2023, 2023));
    for (const QStringList& c : {de2022, codigosEm(g2023, 2024)})
        EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
    // The sentinels: 605 guards 2023, 721 the groups from 2024.
    EXPECT_TRUE(codigosEm(g2023, 2023).contains("605"));
    // 721 does not exist in 2023, so it could not guard that year; 605 does.
    EXPECT_FALSE(codigosEm(g2023, 2023).contains("721"));
    EXPECT_TRUE(codigosEm(g2023, 2024).contains("721"));
    EXPECT_EQ(descricaoEm(g2023, "753", 2023, 2),
              QChar(0xA0) + QStringLiteral(
                                "Recursos Provenientes de Taxas, Contribuições e Preços Públicos"));
    EXPECT_EQ(descricaoEm(g2023, "721", 2024, 2),
              QStringLiteral("Transferências da União Referentes a Cessão Onerosa de Petróleo – "
                             "Lei  nº 13.885/2019"));
    EXPECT_EQ(descricaoEm(g2022, "753", 2022, 2),
              QStringLiteral("Recursos provenientes de taxas e contribuições"));
    for (const Lista* l : {&g2022, &g2023})
        for (const Linha& r : *l)
            EXPECT_TRUE(r.campo(1).isEmpty()) << r.campo(0).toStdString();
}

TEST(FontesPBDados, CodeDetailAndApplicationListsFrom2022)
{
    const QStringList de2022 = codigosEm(pb()["2022.FONCODIGO"], 2022);
    EXPECT_EQ(de2022.size(), 27);
    // 27 entries with one code twice make the 26 rows expected for 2022.
    EXPECT_EQ(de2022.count("2124"), 2);
    const Lista& c2023 = pb()["2023+.FONCODIGO"];
    EXPECT_EQ(codigosEm(c2023, 2024).size(), 28);
    EXPECT_EQ(sem(codigosEm(c2023, 2025), {"3130", "3140"}), codigosEm(c2023, 2024));
    // The position matters here, not just the presence: 3130 comes right after 3120.
    EXPECT_EQ(codigosEm(c2023, 2025).indexOf("3130"), codigosEm(c2023, 2025).indexOf("3120") + 1);
    for (const Lista* l : {&pb()["2022.FONCODIGO"], &c2023})
        for (const Linha& r : *l) {
            EXPECT_EQ(r.campo(0).size(), 4) << r.campo(0).toStdString();
            // One comparison for two fields: "P" from field 1 and "S" from field 3.
            EXPECT_EQ(r.campo(1) + r.campo(3), "PS");
        }
    EXPECT_EQ(codigosEm(pb()["2022+.FONINDUSO"], 2022), (QStringList{"1", "2", "9"}));
    EXPECT_EQ(codigosEm(pb()["2022+.FONRO"], 2022), QStringList{"0000"});
    const QStringList grupos = codigosEm(pb()["2022+.VINGRUPO"], 2022);
    // Stops here on a wrong size, since front() and back() need a list that is not empty.
    ASSERT_EQ(grupos.size(), 42);
    EXPECT_EQ(grupos.front(), "100");
    EXPECT_EQ(grupos.back(), "560");
    EXPECT_TRUE(std::is_sorted(grupos.begin(), grupos.end()));
    for (const Linha& r : pb()["2022+.VINGRUPO"])
        EXPECT_EQ(r.campos.size(), 2);
}

} // namespace
