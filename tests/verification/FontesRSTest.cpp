/*
 * Compares the Rio Grande do Sul lists with codes and texts spelled out here, then runs
 * ATUALIZA_FONTES and reads back what it stored. The codes expected for 2024 are built from those
 * of 2023 by insertion, so order and count are tested together, and the sizes reached there return
 * as row counts in the load tests. Those tests empty the tables, load through an entity object and
 * then look at the tables, the object's Erros() text and the recorded message boxes. To tell a
 * skipped load from a repeated one, they change stored texts between two loads or plant the codes
 * that the load looks for.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

// The tables of Rio Grande do Sul: the lists of the data file against the court's tables, and
// the loads of 2023 and 2024 on the sample database.

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigos;
using cargateste::codigosDe;
using cargateste::u;

const Lista& lista(const char* nome)
{
    return carga::listas(QStringLiteral("fontes_rs"))[QString::fromUtf8(nome)];
}

// The list with the codes inserted, each after the code named with it.
QStringList inserindo(QStringList lista,
                      std::initializer_list<std::pair<const char*, const char*>> novos)
{
    // The pairs are applied in order, so a pair may name a code inserted just before it: 0720 goes
    // after 0719, then 0721 after 0720. A code that is not found gives indexOf -1, which puts the
    // new one at the front.
    for (const auto& [codigo, depois] : novos)
        lista.insert(lista.indexOf(u(depois)) + 1, u(codigo));
    return lista;
}

// Takes the field from the first row whose field 0 is the code. A missing code yields a marker
// text, so it cannot pass for a row with an empty field.
QString descricao(const Lista& l, const char* codigo, int campo)
{
    for (const Linha& linha : l)
        if (linha.campo(0) == u(codigo))
            return linha.campo(campo);
    return u("(ausente)");
}

TEST(FontesRSDados, GruposFontesEDetalhes)
{
    const Lista& grupos = lista("2023-2024.FONGRUPO");
    ASSERT_EQ(grupos.size(), 3u);
    EXPECT_EQ(grupos[0].campos,
              (QStringList{u("1"), QString(), u("Recursos do Exercício Corrente")}));
    EXPECT_EQ(grupos[1].campos,
              (QStringList{u("2"), QString(), u("Recursos de Exercícios Anteriores")}));
    EXPECT_EQ(grupos[2].campos, (QStringList{u("9"), QString(), u("Recursos Condicionados")}));

    // Ranges include both ends: 0500-0502 stands for three codes, and the whole text for 86.
    const QStringList de2023 = codigos("0500-0502, 0540-0544, 0550-0553, 0569-0576, 0599-0605, "
                                       "0621, 0622, 0631-0636, 0659-0662, 0665, 0669, 0700-0719, "
                                       "0749-0761, 0799-0803, 0860-0862, 0869, 0880, 0898, 0899");
    ASSERT_EQ(de2023.size(), 86);
    EXPECT_EQ(codigosDe(lista("2023.FONCODIGO")), de2023);
    EXPECT_EQ(codigosDe(lista("2024.FONCODIGO")),
              inserindo(de2023, {{"0503", "0502"}, {"0720", "0719"}, {"0721", "0720"}}));
    for (const char* nome : {"2023.FONCODIGO", "2024.FONCODIGO"})
        for (const Linha& l : lista(nome)) {
            EXPECT_EQ(l.campo(1) + l.campo(3), u("PN")) << nome << " " << l.campo(0).toStdString();
            // The lookup goes to the 2024 list for both years. A 2023 row must have the same text
            // there, and a 2024 row must agree with the first row of its own code, which would
            // expose a repeated code with a different text.
            EXPECT_EQ(l.campo(2), descricao(lista("2024.FONCODIGO"), l.campo(0).toUtf8(), 2));
        }
    EXPECT_EQ(descricao(lista("2023.FONCODIGO"), "0500", 2),
              u("Recursos não Vinculados de Impostos"));
    EXPECT_EQ(descricao(lista("2023.FONCODIGO"), "0899", 2), u("Outros Recursos Vinculados"));
    EXPECT_EQ(descricao(lista("2024.FONCODIGO"), "0721", 2),
              u("Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei nº "
                "13.885/2019"));
    // The probes: 0502 and 0605 are written by 2023; 0999 is written by no year.
    EXPECT_TRUE(de2023.contains(u("0502")) && de2023.contains(u("0605")));
    EXPECT_FALSE(codigosDe(lista("2024.FONCODIGO")).contains(u("0999")));

    const QStringList detalhes23 = codigosDe(lista("2023.FONRO"));
    ASSERT_EQ(detalhes23.size(), 28);
    EXPECT_EQ(detalhes23.first(), u("0000"));
    EXPECT_EQ(detalhes23.last(), u("3220"));
    // Eight insertions turn the 28 details of 2023 into 36. 3201 and 3202 depend on the pair
    // before them having been applied.
    EXPECT_EQ(codigosDe(lista("2024.FONRO")), inserindo(detalhes23, {{"1010", "1002"},
                                                                     {"3101", "2151"},
                                                                     {"3111", "3110"},
                                                                     {"3121", "3120"},
                                                                     {"3201", "3121"},
                                                                     {"3202", "3201"},
                                                                     {"3211", "3210"},
                                                                     {"3221", "3220"}}));
    for (const Linha& l : lista("2023.FONRO"))
        EXPECT_EQ(l.campo(1), descricao(lista("2024.FONRO"), l.campo(0).toUtf8(), 1));
    EXPECT_EQ(descricao(lista("2023.FONRO"), "0000", 1), u("Não se aplica"));
    EXPECT_EQ(descricao(lista("2024.FONRO"), "3202", 1),
              u("Identificação das transferências de municípios e de demais instituições para "
                "enfrentamento à calamidade pública/emergência"));
    EXPECT_FALSE(codigosDe(lista("2024.FONRO")).contains(u("3130")));
}

using Tabelas = cargateste::TabelasFonte;

class FontesRS : public CargaTest
{
protected:
};

// An exercise, the row counts expected after either of two loads, and whether the second load
// restores texts changed in between.
struct CargaCaso
{
    int exercicio;
    Tabelas depois;
    bool segundaReescreve;
};

class FontesRSExercicios : public FontesRS, public testing::WithParamInterface<CargaCaso>
{
};

// 2023 is written once; 2024 looks for codes it never writes and is written on every load.
TEST_P(FontesRSExercicios, PrimeiraESegundaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("RS", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelasFonte(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    // Changing texts without removing codes leaves the answer of the probes as it was. Afterwards
    // 'x' shows that the second load was skipped, and the list's text shows that it wrote again.
    executa({"UPDATE FONCODIGO SET FONCODIGODESC = 'x'", "UPDATE FONRO SET DESCRICAO = 'x'",
             "UPDATE FONGRUPO SET FONGRUPODESC = 'x'"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelasFonte(), GetParam().depois);
    // 2022 and 2025 store no codes, so there is no row whose text could be read.
    if (GetParam().depois.foncodigo > 0) {
        EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '0500'"),
                  GetParam().segundaReescreve ? u("Recursos não Vinculados de Impostos") : u("x"));
        // FONRO holds the detail as a number, so detail "0000" of the list is row 0.
        EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 0"),
                  GetParam().segundaReescreve ? u("Não se aplica") : u("x"));
        EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '9'"),
                  GetParam().segundaReescreve ? u("Recursos Condicionados") : u("x"));
        EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);
    }
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u("|")).toStdString();
    EXPECT_EQ(outrasConexoes(), 0);
}

// The last three counts are groups, codes and details. For 2024 they follow from 2023: 86 + 3 = 89
// codes and 28 + 8 = 36 details.
INSTANTIATE_TEST_SUITE_P(FontesRS, FontesRSExercicios,
                         testing::Values(CargaCaso{2022, {0, 0, 0, 0}, false},
                                         CargaCaso{2023, {0, 3, 86, 28}, false},
                                         CargaCaso{2024, {0, 3, 89, 36}, true},
                                         CargaCaso{2025, {0, 0, 0, 0}, false}),
                         [](const testing::TestParamInfo<CargaCaso>& info) {
                             // The exercise becomes the test's name suffix, which must be unique
                             // within the suite.
                             return std::to_string(info.param.exercicio);
                         });

// 2023 stands only when both 0502 and 0605 exist.
TEST_F(FontesRS, Sonda2023PedeOsDoisCodigos)
{
    struct Caso
    {
        const char* presentes;
        bool escreve;
    };
    const Caso casos[] = {
        {"", true},
        {"INSERT INTO FONCODIGO (FONCODIGO) VALUES ('0502')", true},
        {"INSERT INTO FONCODIGO (FONCODIGO) VALUES ('0605')", true},
        {"INSERT INTO FONCODIGO (FONCODIGO) SELECT '0502' FROM RDB$DATABASE UNION ALL SELECT "
         "'0605' FROM RDB$DATABASE",
         false},
    };
    for (const Caso& caso : casos) {
        esvaziaTabelas();
        if (*caso.presentes)
            executa({caso.presentes});
        entidade("RS", 2023).ATUALIZA_FONTES();
        // The details are counted because FONCODIGO may already hold planted codes, while FONRO
        // starts empty in each case.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO"), caso.escreve ? 28 : 0) << caso.presentes;
    }
}

// A refused detail is left out and the probed code 0605 waits; a failing reload ends the load
// with its box, the rows written before it stay and 0605 is still not written.
TEST_F(FontesRS, FalhaEncerraACargaSemMeiaGravacao)
{
    esvaziaTabelas();
    // The constraint makes the database itself refuse one detail of the list, 1002, while the
    // other rows remain acceptable.
    executa({"ALTER TABLE FONRO ADD CONSTRAINT CK_SEM_1002 CHECK (FONRO <> 1002)"});
    TVerificacoesCadastro& v = entidade("RS", 2023);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().startsWith(u("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());
    // One detail is missing because it was refused, and one code because 0605 is held back. Were
    // 0605 stored, the probes would find both codes and the next load would skip the missing
    // detail.
    EXPECT_EQ(tabelasFonte(), (Tabelas{0, 3, 86 - 1, 28 - 1}));
    // With the whole table gone, the second load gets past the probes, since 0605 is absent, and
    // then fails on FONRO. This failure opens a box, unlike the refused row, which was reported in
    // Erros() alone.
    executa({"ALTER TABLE FONRO DROP CONSTRAINT CK_SEM_1002", "DROP TABLE FONRO"});
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(u("Atualizando Fontes \rErro: ")))
        << mensagens().front().toStdString();
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO") + conta("SELECT COUNT(*) FROM FONCODIGO"),
              3 + 86 - 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '0605'"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
