/*
 * Checks that the TO lists reach FONINDUSO, FONGRUPO, FONCODIGO and FONRO for each exercise, and
 * that the data lists behind them hold the expected codes and texts. The database tests empty the
 * tables, load one or two exercises and read the rows back. Between loads some of them alter a
 * row: if the change survives, the list's probe found its row and nothing was rewritten; if it is
 * undone, the list was loaded again. The FontesTODados tests skip the database and read the lists
 * through to().
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigosEm;
using cargateste::descricaoEm;

using Contagem = cargateste::TabelasFonte;

// Ends in a space because the exercise follows directly, as in kSicap + "2023! ".
const QString kSicap = QStringLiteral(
    "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SICAP ");

class FontesTOTest : public CargaTest
{
protected:
    // The failing-probe test does not go through this helper, because it needs the object
    // afterwards to read Erros().
    void carrega(int ano) { carregaSemAvisos("TO", ano); }
    QString descricaoIdUso(const char* codigo)
    {
        return le(QStringLiteral("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '%1'")
                      .arg(QLatin1String(codigo)))
            .toString();
    }
};

struct CasoAno
{
    int ano;
    // Row counts in the order FONINDUSO, FONGRUPO, FONCODIGO, FONRO, so {3, 73, 37, 1} means 73
    // groups and 37 codes.
    Contagem linhas;
};

class FontesTOAnos : public FontesTOTest, public testing::WithParamInterface<CasoAno>
{
};

TEST_P(FontesTOAnos, WriteTheListsOfTheExerciseOnce)
{
    // The counts go in as a lambda, so they are queried when the helper asks and not before the
    // loads.
    duasCargasDeVazio(
        "TO", GetParam().ano, [this] { return tabelasFonte(); }, GetParam().linhas);
    // Counts cannot be negative, so a zero sum proves both tables are empty.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO") + conta("SELECT COUNT(*) FROM VINCODIGO"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// 2021 has no lists and must leave the four tables empty. Groups grow from 73 to 87 in 2023. Codes
// stand at 37 up to 2024 and at 39 in 2026; the step itself, in 2025, has its own test below.
INSTANTIATE_TEST_SUITE_P(FontesTO, FontesTOAnos,
                         testing::Values(CasoAno{2021, {0, 0, 0, 0}}, CasoAno{2022, {3, 73, 37, 1}},
                                         CasoAno{2023, {3, 87, 37, 1}},
                                         CasoAno{2024, {3, 87, 37, 1}},
                                         CasoAno{2026, {3, 87, 39, 1}}));

TEST_F(FontesTOTest, RowsCarryTheirFixedKinds)
{
    esvaziaTabelas();
    carrega(2023);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE TIPO <> 'P' OR VINCULADO <> 'N'"), 0);
    // The trailing space belongs to the stored description and must be kept in the comparison.
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '604'").toString(),
              QStringLiteral("Transferências provenientes do Governo Federal destinadas ao "
                             "vencimento dos agentes comunitários de saúde e dos agentes de "
                             "combate às endemias "));
    // COALESCE tells an empty description from a null one: "0|" is the empty string, while a null
    // would read "0|<nulo>".
    EXPECT_EQ(le("SELECT FONRO || '|' || COALESCE(DESCRICAO, '<nulo>') FROM FONRO").toString(),
              "0|");
}

// Group 604 is not in the 2022 list: a database loaded for 2022 takes the list of 2023 once,
// and 704 stays.
TEST_F(FontesTOTest, A2022DatabaseTakesThe2023GroupsOnce)
{
    esvaziaTabelas();
    carrega(2022);
    carrega(2023);
    // 73 groups of 2022 plus the fifteen new ones give 88. A database loaded straight for 2023 has
    // 87, since that list lacks 704 and loading never deletes it.
    EXPECT_EQ(tabelasFonte(), (Contagem{3, 88, 37, 1}));
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '500'").toString(),
              QStringLiteral("Recursos não vinculados de Impostos"));
    // Group 604 exists by now, so the next 2023 load must skip the groups and leave this text
    // alone.
    executa({"UPDATE FONGRUPO SET FONGRUPODESC = 'mudado' WHERE FONGRUPO = '500'"});
    carrega(2023);
    EXPECT_EQ(le("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '500'").toString(), "mudado");
}

// Row 9 counts as loaded only with its own description.
TEST_F(FontesTOTest, IdentifierNineWithAnotherDescriptionIsLoadedAgain)
{
    esvaziaTabelas();
    carrega(2023);
    // Both rows are changed, but only row 9 is looked at by the probe. Row 1 shows that a failed
    // probe rewrites the whole list, not just the row it missed.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'outro' WHERE FONINDUSO = '9'",
             "UPDATE FONINDUSO SET DESCRICAO = 'mudado' WHERE FONINDUSO = '1'"});
    carrega(2023);
    EXPECT_EQ(descricaoIdUso("9"), QStringLiteral("Recursos Condicionados"));
    EXPECT_EQ(descricaoIdUso("1"), QStringLiteral("Recursos do Exercício Corrente"));
    // Still three rows: the second load updated the existing ones instead of adding duplicates.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO"), 3);
    // This time row 9 is intact, so the probe succeeds and the change to row 1 stays.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'mudado' WHERE FONINDUSO = '1'"});
    carrega(2023);
    EXPECT_EQ(descricaoIdUso("1"), "mudado");
}

TEST_F(FontesTOTest, AnExistingDetailZeroKeepsItsDescription)
{
    esvaziaTabelas();
    // Row 0 is the only row of the FONRO list, so its presence alone decides whether the list is
    // written.
    executa({"INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (0, 'do usuário')"});
    carrega(2022);
    EXPECT_EQ(coluna("SELECT DESCRICAO FROM FONRO"), QStringList{"do usuário"});
}

// From 2025 code 3130 guards the codes, so they are written even where 9020 exists.
TEST_F(FontesTOTest, From2025CodesAreLoadedWhere3130IsMissing)
{
    esvaziaTabelas();
    carrega(2024);
    // Makes sure 9020 is really there before the 2025 load; without it the test would not show
    // that the guard has moved to 3130.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '9020'"), 1);
    carrega(2025);
    EXPECT_EQ(coluna("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO IN ('3130', '3140') "
                     "ORDER BY FONCODIGO"),
              (QStringList{"Emendas de Comissão", "Emendas de Relator"}));
    // 37 codes from 2024 plus 3130 and 3140; the codes already present are not doubled.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 39);
}

// The statements carry no entity condition: a row of another entity satisfies the probe.
TEST_F(FontesTOTest, ProbesLookAtEveryEntity)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONRO (DB, FONRO, DESCRICAO) VALUES (2, 0, 'de outra entidade')"});
    entidadeUm("TO", 2022).ATUALIZA_FONTES();
    EXPECT_EQ(coluna("SELECT DESCRICAO FROM FONRO"), QStringList{"de outra entidade"});
    // The row of entity 2 stops only the FONRO list. The groups have their own probe and are still
    // loaded.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 73);
}

// A failing probe ends the section with its own box; the blocks after it are not written and
// the load returns normally.
TEST_F(FontesTOTest, AFailingProbeShowsTheSicapBoxAndSkipsTheRest)
{
    esvaziaTabelas();
    // Without the column, the statement that looks for a group fails, while the FONINDUSO block
    // before it can still run.
    executa({"ALTER TABLE FONGRUPO DROP FONGRUPO"});
    TVerificacoesCadastro& v = entidade("TO", 2023);
    v.ATUALIZA_FONTES();
    // ASSERT, because front() on an empty list below would be undefined.
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(kSicap + QStringLiteral("2023! \r\rERRO:")))
        << mensagens().front().toStdString();
    // Some error text must follow the fixed prefix.
    EXPECT_GT(mensagens().front().size(), (kSicap + QStringLiteral("2023! \r\rERRO:")).size());
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    // Shows the order of the blocks: FONINDUSO is written before the groups fail, codes and
    // details come after and stay empty.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO") + conta("SELECT COUNT(*) FROM FONRO"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The data file against the court's tables.

const carga::Listas& to()
{
    return carga::listas(QStringLiteral("fontes_to"));
}

TEST(FontesTODados, GroupLists)
{
    // The key selects the list and the second argument the exercise for which its lines are read.
    const QStringList de2022 = codigosEm(to()["2022.FONGRUPO"], 2022);
    const QStringList de2023 = codigosEm(to()["2023+.FONGRUPO"], 2023);
    ASSERT_EQ(de2022.size(), 73);
    ASSERT_EQ(de2023.size(), 87);
    EXPECT_EQ(de2022.front(), "500");
    EXPECT_EQ(de2022.back(), "899");
    EXPECT_TRUE(de2022.contains("500"));
    EXPECT_TRUE(de2023.contains("604"));
    EXPECT_FALSE(de2022.contains("604"));
    // 2023 drops 704 and adds fifteen codes, the rest in the same order.
    QStringList base = de2022;
    base.removeAll("704");
    QStringList sem = de2023;
    for (const char* c : {"502", "604", "605", "662", "711", "712", "713", "714", "715", "716",
                          "717", "718", "719", "720", "721"})
        sem.removeAll(QString::fromLatin1(c));
    EXPECT_EQ(sem, base);
    // Codes of equal length sort the same as text and as numbers.
    EXPECT_TRUE(std::is_sorted(de2023.begin(), de2023.end()));
    // The last argument is the field holding the description: 2 for groups and codes, 1 for
    // FONINDUSO and FONRO.
    EXPECT_EQ(descricaoEm(to()["2022.FONGRUPO"], "500", 2022, 2),
              QStringLiteral("Recursos não vinculados de Impostos"));
    EXPECT_EQ(descricaoEm(to()["2023+.FONGRUPO"], "573", 2023, 2),
              QStringLiteral("Royalties e Participação Especial de Petróleo e Gás Natural "
                             "Vinculados à Educação - Lei nº 12.858/2013"));
    EXPECT_EQ(descricaoEm(to()["2023+.FONGRUPO"], "719", 2023, 2), "");
    EXPECT_EQ(
        descricaoEm(to()["2023+.FONGRUPO"], "721", 2023, 2),
        QStringLiteral("Transferências da União Referentes a Cessão Onerosa de Petróleo - Lei "
                       "nº 13.885/2019"));
}

TEST(FontesTODados, CodeIdentifierAndDetailLists)
{
    const Lista& cod = to()["2022+.FONCODIGO"];
    // One list serves every exercise from 2022 on; the year passed decides whether 3130 and 3140
    // are included.
    const QStringList ate2024 = codigosEm(cod, 2024);
    const QStringList de2025 = codigosEm(cod, 2025);
    ASSERT_EQ(ate2024.size(), 37);
    EXPECT_EQ(codigosEm(cod, 2022), ate2024);
    EXPECT_EQ(de2025.size(), 39);
    // The new codes must stand in numeric order between 3120 and 9010, not at the end.
    EXPECT_EQ(de2025.mid(de2025.indexOf("3120"), 4), (QStringList{"3120", "3130", "3140", "9010"}));
    EXPECT_EQ(ate2024.front(), "0000");
    EXPECT_EQ(ate2024.back(), "9020");
    // Joins the type and the linked flag, so one comparison checks both: "P" and "N", the values
    // the database test expects in TIPO and VINCULADO.
    for (const Linha& l : cod)
        EXPECT_EQ(l.campo(1) + l.campo(3), "PN") << l.campo(0).toStdString();
    EXPECT_EQ(descricaoEm(cod, "9015", 2025, 2), "");
    EXPECT_EQ(descricaoEm(cod, "0000", 2025, 2), "SEM MARCADOR");
    EXPECT_EQ(codigosEm(to()["2022+.FONINDUSO"], 2022), (QStringList{"1", "2", "9"}));
    EXPECT_EQ(descricaoEm(to()["2022+.FONINDUSO"], "9", 2022, 1), "Recursos Condicionados");
    EXPECT_EQ(codigosEm(to()["2022+.FONRO"], 2022), QStringList{"0"});
    EXPECT_EQ(descricaoEm(to()["2022+.FONRO"], "0", 2022, 1), "");
}

} // namespace
