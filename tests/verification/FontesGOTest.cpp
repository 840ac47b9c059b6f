/*
 * Checks the Goiás tables in two stages: first the rows of the fontes_go lists in memory, then
 * what ATUALIZA_FONTES writes to the database. The load tests empty the tables, load an exercise,
 * compare the row counts of four tables, change the data and load again. Texts overwritten in
 * between show whether the second load wrote its lists or was stopped by its probe. The data tests
 * use no fixture, so a failure there points at the lists and not at the load.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <ostream>

// The tables of Goiás: the lists of the data file against the state's tables, and the loads of
// 2021 and of the exercises from 2022 on the sample database.

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigos;
using cargateste::codigosEm;
using cargateste::descricoes;
using cargateste::u;

const Lista& lista(const char* nome)
{
    return carga::listas(QStringLiteral("fontes_go"))[QString::fromUtf8(nome)];
}

TEST(FontesGODados, GruposEFontes)
{
    const Lista& grupos = lista("2021+.FONGRUPO");
    ASSERT_EQ(grupos.size(), 2u);
    EXPECT_EQ(grupos[0].campos,
              (QStringList{u("1"), u("1"), u("Recursos do Tesouro - Exercício Corrente")}));
    EXPECT_EQ(grupos[1].campos,
              (QStringList{u("2"), u("91"), u("Recursos do Tesouro - Exercícios Anteriores")}));

    // The ranges give 14 + 19 + 10 + 3 + 18 + 4 + 2 = 70 codes. One list serves both years: 87 is
    // valid from 2023, which leaves 69 for 2022.
    const QStringList de2023 = codigos("00-13, 15-33, 35-44, 50, 51, 58, 70-87, 90-93, 95, 98");
    QStringList de2022 = de2023;
    de2022.removeOne(u("87"));
    EXPECT_EQ(codigosEm(lista("2022+.FONCODIGO"), 2023), de2023);
    EXPECT_EQ(codigosEm(lista("2022+.FONCODIGO"), 2022), de2022);
    EXPECT_EQ(de2023.size(), 70);
    EXPECT_EQ(codigosEm(lista("2021.FONCODIGO"), 2021),
              codigos("00-06, 08, 10, 12-32, 50, 51, 58, 70-86, 89-94"));
    EXPECT_EQ(lista("2021.FONCODIGO").size(), 56u);
    // Fields 1 and 3 are joined so that one comparison checks both: each row must carry P and N.
    for (const char* nome : {"2022+.FONCODIGO", "2021.FONCODIGO"})
        for (const Linha& l : lista(nome))
            EXPECT_EQ(l.campo(1) + l.campo(3), u("PN")) << nome << " " << l.campo(0).toStdString();

    auto novas = descricoes(lista("2022+.FONCODIGO"), 2);
    auto de2021 = descricoes(lista("2021.FONCODIGO"), 2);
    EXPECT_EQ(novas[u("87")], u("Transferências do FUNDEB  - Complementação da União - VAAR"));
    EXPECT_EQ(novas[u("95")], u("Piso de Atenção Primária em Saúde "));
    EXPECT_EQ(de2021[u("31")],
              u("Transferência de Recursos do Sistema Único de Saúde – SUS / Estados"));
    EXPECT_EQ(de2021[u("94")], u("Outras Receitas Não-Primárias"));
    // Codes of both years keep one description, but for 00, 03 and 31.
    for (const auto& [codigo, texto] : de2021) {
        // Codes 14, 89 and 94 are in the 2021 list alone. Without this skip, operator[] would add
        // an empty text for them and the comparison would fail.
        if (!novas.count(codigo))
            continue;
        if (codigo == u("00") || codigo == u("03") || codigo == u("31")) {
            EXPECT_NE(texto, novas[codigo]) << codigo.toStdString();
        } else {
            EXPECT_EQ(texto, novas[codigo]) << codigo.toStdString();
        }
    }
    EXPECT_EQ(de2021[u("86")], u("Transferências do FUNDEB 30% - Complementação da União - VAAT"));
}

TEST(FontesGODados, GruposDeAplicacao)
{
    const QStringList todos = codigos("000, 002-017, 019-021, 023-025, 027-029, 031, 032, 036, "
                                      "037, 049-053, 056-065, 071-089, 091-097");
    EXPECT_EQ(codigosEm(lista("2022+.VINGRUPO"), 2022), todos);
    EXPECT_EQ(todos.size(), 71);
    // The later list adds twelve groups at the end, 085 to 089 and 091 to 097, so the first 59 of
    // its 71 must be the whole 2021 list.
    EXPECT_EQ(codigosEm(lista("2021.VINGRUPO"), 2021), todos.mid(0, 59));
    EXPECT_EQ(todos.at(58), u("084"));
    // The first 59 groups carry the same names in both years.
    for (size_t i = 0; i < lista("2021.VINGRUPO").size(); ++i)
        EXPECT_EQ(lista("2021.VINGRUPO")[i].campos, lista("2022+.VINGRUPO")[i].campos);
    auto nomes = descricoes(lista("2022+.VINGRUPO"), 1);
    EXPECT_EQ(nomes[u("000")], u("Recur. não referentes aos outros códigos"));
    EXPECT_EQ(nomes[u("084")], u("Transf. referente ao FNSP - Acordadas"));
    EXPECT_EQ(nomes[u("095")], u("Aux.Fin-Créd.Trib.ICMS-Art5º,V,EC 123/22"));
    EXPECT_EQ(nomes[u("097")], u("Assistência financeira para complementação piso - enfermagem"));
    EXPECT_FALSE(todos.contains(u("098"))); // the probe's group, never written
}

struct Tabelas
{
    int fongrupo, foncodigo, vingrupo, vincodigo;
    bool operator==(const Tabelas&) const = default;
};

void PrintTo(const Tabelas& t, std::ostream* os)
{
    *os << "{FONGRUPO " << t.fongrupo << ", FONCODIGO " << t.foncodigo << ", VINGRUPO "
        << t.vingrupo << ", VINCODIGO " << t.vincodigo << "}";
}

class FontesGO : public CargaTest
{
protected:
    Tabelas tabelas()
    {
        return {linhasDe("FONGRUPO"), linhasDe("FONCODIGO"), linhasDe("VINGRUPO"),
                linhasDe("VINCODIGO")};
    }
};

// A first load and what a second one does after running antes. An empty antes runs nothing; it
// must not be null, because the test reads its first character. segundaReescreve tells whether the
// second load puts the overwritten texts back.
struct CargaCaso
{
    int exercicio;
    const char* antes; // run between the loads
    Tabelas depois;
    bool segundaReescreve;
};

class FontesGOExercicios : public FontesGO, public testing::WithParamInterface<CargaCaso>
{
};

TEST_P(FontesGOExercicios, PrimeiraESegundaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("GO", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    // Every description is overwritten, so a proper text found later can come from the second load
    // alone.
    executa({"UPDATE FONCODIGO SET FONCODIGODESC = 'x'", "UPDATE VINGRUPO SET VINGRUPONOME = 'x'"});
    if (*GetParam().antes)
        executa({GetParam().antes});
    v.ATUALIZA_FONTES();
    // 2020 writes no rows, so there is no text to read back.
    if (GetParam().depois.foncodigo > 0) {
        // Code 00 has a different text in each list, so it also shows which year's list was
        // written; group 056 has the same name in both.
        EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '00'"),
                  !GetParam().segundaReescreve   ? u("x")
                  : GetParam().exercicio == 2021 ? u("Recursos Ordinários")
                                                 : u("Recursos Não Vinculados de Impostos"));
        EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '056'"),
                  GetParam().segundaReescreve ? u("Bolsa Família") : u("x"));
    }
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u("|")).toStdString();
    EXPECT_EQ(outrasConexoes(), 0);
}

// In 2022 the stored code 95 stops the second load, and deleting it lets the load run again. In
// 2023 and 2025 the probe looks for group 098, which the load does not write, so the lists are
// written again unless that row is inserted by hand.
INSTANTIATE_TEST_SUITE_P(
    FontesGO, FontesGOExercicios,
    testing::Values(
        CargaCaso{2020, "", {0, 0, 0, 0}, false}, CargaCaso{2021, "", {2, 56, 59, 59}, true},
        CargaCaso{2022, "", {2, 69, 71, 71}, false}, CargaCaso{2023, "", {2, 70, 71, 71}, true},
        CargaCaso{2025, "", {2, 70, 71, 71}, true},
        CargaCaso{2025, "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('098')", {2, 70, 71, 71}, false},
        CargaCaso{2022, "DELETE FROM FONCODIGO WHERE FONCODIGO = '95'", {2, 69, 71, 71}, true}),
    [](const testing::TestParamInfo<CargaCaso>& info) {
        // 2022 and 2025 occur twice and GoogleTest needs unique names, so the index is added:
        // 2022_2 and 2022_6.
        return std::to_string(info.param.exercicio) + "_" + std::to_string(info.index);
    });

TEST_F(FontesGO, GruposComTipoECodigosPadrao)
{
    esvaziaTabelas();
    entidade("GO", 2024).ATUALIZA_FONTES();
    EXPECT_EQ(texto("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '2'"), u("91"));
    // Code 000 of group 097 takes the group's name as both its name and its detail, and has S in
    // PADRAO.
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                    "WHERE VINGRUPO = '097' AND VINCODIGO = '000'"),
              u("Assistência financeira para complementação piso - enfermagem|Assistência "
                "financeira para complementação piso - enfermagem|S"));
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '95'"),
              u("Piso de Atenção Primária em Saúde "));
}

// A refused group is left out and the probed code 95 waits for the next load. GO has no handler
// of its own: a failing reload ends the load with its box, the rows written before it stay and
// 95 is not written, so the next load runs again.
TEST_F(FontesGO, FalhaEncerraACargaSemMeiaGravacao)
{
    esvaziaTabelas();
    executa({"ALTER TABLE VINGRUPO ADD CONSTRAINT CK_SEM_097 CHECK (VINGRUPO <> '097')"});
    TVerificacoesCadastro& v = entidade("GO", 2022);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().startsWith(u("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());
    // 68 codes because 95 is held back, and 70 groups because 097 was refused. VINCODIGO still
    // reaches 71: the refused group does not cost its code row.
    EXPECT_EQ(tabelas(), (Tabelas{2, 69 - 1, 71 - 1, 71}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '95'"), 0);
    executa({"ALTER TABLE VINGRUPO DROP CONSTRAINT CK_SEM_097"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{2, 69, 71, 71}));

    esvaziaTabelas();
    executa({"DROP TABLE VINGRUPO"});
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(u("Atualizando Fontes \rErro: ")))
        << mensagens().front().toStdString();
    // VINGRUPO is gone, so tabelas() cannot do the counting here. The 2 groups and 68 codes
    // written before the failure stay, 70 rows in all.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO") + conta("SELECT COUNT(*) FROM FONCODIGO"),
              2 + 69 - 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '95'"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
