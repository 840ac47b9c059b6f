/*
 * Checks which BA lists a load writes in each year and what makes it skip them. The load looks for
 * certain codes before it writes, so most tests plant or change a row, load again and see whether
 * the text was restored or left alone. Counts come in the order FONINDUSO, FONGRUPO, FONCODIGO,
 * FONRO. The closing test reads fontes_ba directly and confirms which probed codes belong to the
 * lists and which do not, the fact that explains the different behaviour of groups and details.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <vector>

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigosEm;

using Contagem = cargateste::TabelasFonte;

class FontesBATest : public CargaTest
{
protected:
    void carrega(int ano) { carregaSemAvisos("BA", ano); }
    // Takes the code as a number, so a detail written with leading zeros is found by its value.
    QString descricaoDetalhe(int codigo)
    {
        return le(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = %1").arg(codigo))
            .toString();
    }
};

struct CasoAno
{
    int ano;
    Contagem linhas;
};

class FontesBAAnos : public FontesBATest, public testing::WithParamInterface<CasoAno>
{
};

TEST_P(FontesBAAnos, WriteTheListsOfTheExercise)
{
    // The counter is passed as a function because the rows have to be counted inside the helper,
    // after the loading, and not when the arguments are built.
    duasCargasDeVazio(
        "BA", GetParam().ano, [this] { return tabelasFonte(); }, GetParam().linhas);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO") + conta("SELECT COUNT(*) FROM VINCODIGO"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// Each step adds something: nothing in 2019, code 55 alone in 2021, uses, groups and details in
// 2023, two more groups in 2024 (86 to 88) and two more details in 2025 (28 to 30).
INSTANTIATE_TEST_SUITE_P(FontesBA, FontesBAAnos,
                         testing::Values(CasoAno{2019, {0, 0, 0, 0}}, CasoAno{2021, {0, 0, 1, 0}},
                                         CasoAno{2023, {3, 86, 1, 28}},
                                         CasoAno{2024, {3, 88, 1, 28}},
                                         CasoAno{2025, {3, 88, 1, 30}}));

TEST_F(FontesBATest, Code55IsWrittenOnceWithItsFields)
{
    esvaziaTabelas();
    carrega(2021);
    // The fields are joined with a bar, so one comparison covers the whole row.
    EXPECT_EQ(le("SELECT FONCODIGO || '|' || TIPO || '|' || FONCODIGODESC || '|' || VINCULADO "
                 "FROM FONCODIGO")
                  .toString(),
              QStringLiteral("55|P|TRANSFERÊNCIA ESPECIAL DA UNIÃO - EMENDAS|N"));
    executa({"UPDATE FONCODIGO SET FONCODIGODESC = 'mudado'"});
    carrega(2021);
    // The changed text survives, so the load found code 55 and wrote nothing. The one-element list
    // also rules out a second row.
    EXPECT_EQ(coluna("SELECT FONCODIGODESC FROM FONCODIGO"), QStringList{"mudado"});
}

struct CasoGrupos
{
    int ano;
    // Groups planted before the load, with a text of their own.
    std::vector<const char*> presentes;
    int grupos; // FONGRUPO rows after the load
};

class FontesBAGrupos : public FontesBATest, public testing::WithParamInterface<CasoGrupos>
{
};

// 605 alone decides in 2023; from 2024 the groups are due while 605, 704 or 721 is missing.
TEST_P(FontesBAGrupos, TheChainedProbeDecides)
{
    esvaziaTabelas();
    // The statement is built inside the call because the pointer from constData() is valid only
    // until the end of that expression. UTF-8 is needed for the accent in the text.
    for (const char* g : GetParam().presentes)
        executa({QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('%1', "
                                "'já existe')")
                     .arg(QLatin1String(g))
                     .toUtf8()
                     .constData()});
    carrega(GetParam().ano);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), GetParam().grupos);
}

// A result equal to the number of planted groups means the load wrote none. Otherwise the full
// list is there: with 704 planted in 2023 the total is 86 and not 87, because 704 is one of the
// list's own groups and is edited, not added.
INSTANTIATE_TEST_SUITE_P(FontesBA, FontesBAGrupos,
                         testing::Values(CasoGrupos{2023, {"605"}, 1},
                                         CasoGrupos{2023, {"704"}, 86},
                                         CasoGrupos{2024, {"605"}, 88},
                                         CasoGrupos{2024, {"605", "704"}, 88},
                                         CasoGrupos{2024, {"605", "721"}, 88},
                                         CasoGrupos{2024, {"605", "704", "721"}, 3}));

// The probed detail (7000, or 3030 from 2025) is none of the list's codes: without it the list is
// written on every load; with it, never.
TEST_F(FontesBATest, TheDetailProbeLooksForACodeOutsideTheList)
{
    esvaziaTabelas();
    carrega(2025);
    // 1001 is in the list, so its text shows whether the details were written again.
    executa({"UPDATE FONRO SET DESCRICAO = 'mudado' WHERE FONRO = 1001"});
    carrega(2025);
    EXPECT_EQ(descricaoDetalhe(1001),
              QStringLiteral("Identificação das despesas com manutenção e desenvolvimento do "
                             "ensino"));
    // The same change once more, now with the probed code in the table, so the load must leave the
    // text alone.
    executa({"UPDATE FONRO SET DESCRICAO = 'mudado' WHERE FONRO = 1001",
             "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (3030, 'sonda')"});
    carrega(2025);
    EXPECT_EQ(descricaoDetalhe(1001), "mudado");
    // 2024 looks for 7000, which the table lacks.
    carrega(2024);
    // The planted 3030 is still there but does not count for 2024, so the changed text is put
    // right again.
    EXPECT_EQ(descricaoDetalhe(1001),
              QStringLiteral("Identificação das despesas com manutenção e desenvolvimento do "
                             "ensino"));
    EXPECT_EQ(descricaoDetalhe(0), QStringLiteral("Não se Aplica"));
}

// The statements carry no entity condition: a row of another entity satisfies the probe.
TEST_F(FontesBATest, ProbesLookAtEveryEntity)
{
    esvaziaTabelas();
    // The only 55 in the table belongs to DB 2, while the load below runs for another entity.
    executa({"INSERT INTO FONCODIGO (DB, FONCODIGO, FONCODIGODESC) VALUES (2, '55', 'outra')"});
    entidadeUm("BA", 2022).ATUALIZA_FONTES();
    EXPECT_EQ(coluna("SELECT FONCODIGODESC FROM FONCODIGO"), QStringList{"outra"});
}

// No section handler: a failing probe ends the load with the load's box; code 55, written
// before, stays.
TEST_F(FontesBATest, AFailingProbeEndsTheLoadWithItsBox)
{
    esvaziaTabelas();
    // Only the column goes, not the table. The probe's statement fails, yet tabelasFonte() can
    // still count the rows of FONGRUPO at the end.
    executa({"ALTER TABLE FONGRUPO DROP FONGRUPO"});
    TVerificacoesCadastro& v = entidade("BA", 2024);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QStringLiteral("Atualizando Fontes \rErro: ")))
        << mensagens().front().toStdString();
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    // The 3 uses and code 55 were stored before the probe failed. The details come after it, so
    // none were written.
    EXPECT_EQ(tabelasFonte(), (Contagem{3, 0, 1, 0}));
    EXPECT_EQ(outrasConexoes(), 0);
}

// The data file against the court's tables.

const carga::Listas& ba()
{
    return carga::listas(QStringLiteral("fontes_ba"));
}

TEST(FontesBADados, Lists)
{
    EXPECT_EQ(codigosEm(ba()["2020+.FONCODIGO"], 2020), QStringList{"55"});
    EXPECT_EQ(codigosEm(ba()["2023+.FONINDUSO"], 2023), (QStringList{"1", "2", "9"}));
    const Lista& grupos = ba()["2023+.FONGRUPO"];
    // One list serves both years: codigosEm picks the rows that apply in the year given, 86 for
    // 2023 and 88 for 2024.
    const QStringList g2023 = codigosEm(grupos, 2023);
    const QStringList g2024 = codigosEm(grupos, 2024);
    ASSERT_EQ(g2023.size(), 86);
    ASSERT_EQ(g2024.size(), 88);
    EXPECT_TRUE(std::is_sorted(g2024.begin(), g2024.end()));
    EXPECT_EQ(g2024.front(), "500");
    EXPECT_EQ(g2024.back(), "899");
    // The probed groups are the list's own.
    for (const char* g : {"605", "704"})
        EXPECT_TRUE(g2023.contains(QString::fromLatin1(g))) << g;
    // 721 joins the list only in 2024. That is why the probe may ask for it from that year on but
    // not in 2023, where it would never be satisfied by the load's own rows.
    EXPECT_FALSE(g2023.contains("721"));
    EXPECT_TRUE(g2024.contains("721"));
    for (const Linha& l : grupos)
        EXPECT_TRUE(l.campo(1).isEmpty()) << l.campo(0).toStdString();
    const Lista& detalhes = ba()["2023+.FONRO"];
    const QStringList d2024 = codigosEm(detalhes, 2024);
    const QStringList d2025 = codigosEm(detalhes, 2025);
    EXPECT_EQ(d2024.size(), 28);
    EXPECT_EQ(d2025.size(), 30);
    // Four neighbours in a row, so 3130 and 3140 must stand between 3120 and 3210 with nothing
    // else among them.
    EXPECT_EQ(d2025.mid(d2025.indexOf("3120"), 4), (QStringList{"3120", "3130", "3140", "3210"}));
    // Neither probed detail is in the list.
    EXPECT_FALSE(d2025.contains("3030"));
    EXPECT_FALSE(d2025.contains("7000"));
}

} // namespace
