/*
 * Checks the Minas Gerais resource-source tables in two layers. The FontesMGDados tests read the
 * lists of the data file directly and compare codes, field counts and texts per year. The database
 * tests clear the tables, sometimes seed rows, run ATUALIZA_FONTES for one exercise and compare
 * row counts and selected texts. Many of them run it twice, because a load first probes for a code
 * of its branch and may skip the writing when it finds one. The row counts expected after a load
 * follow from the sizes of the lists, so a change to the data file has to be carried into both
 * layers.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <ostream>
#include <set>

// The SICOM tables of Minas Gerais: the lists of the data file against the court's tables, and
// the loads of each year branch on the sample database.

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigos;
using cargateste::u;

const carga::Listas& mg()
{
    return carga::listas(QStringLiteral("fontes_mg"));
}

const Lista& lista(const char* nome)
{
    return mg()[QString::fromUtf8(nome)];
}

// The codes written in the exercise, in order.
QStringList codigosEm(const Lista& l, int ano = 2025)
{
    return cargateste::codigosEm(l, ano);
}

// Maps code to the text in field campo, for the rows valid in ano. Should two valid rows share a
// code, the later one wins. Callers index the result with [], which yields an empty QString for an
// absent code, so an expectation of empty text does not by itself prove that the code exists; the
// codigosEm checks do that.
std::map<QString, QString> textos(const Lista& l, int campo, int ano = 2025)
{
    std::map<QString, QString> porCodigo;
    for (const Linha& linha : l)
        if (linha.vale(ano))
            porCodigo[linha.campo(0)] = linha.campo(campo);
    return porCodigo;
}

TEST(FontesMGDados, ComposicaoAte2022)
{
    EXPECT_EQ(codigosEm(lista("2019-2022.FONINDUSO")), codigos("0-4"));
    EXPECT_EQ(textos(lista("2019-2022.FONINDUSO"), 1)[u("3")], u("ASSISTÊNCIA SOCIAL"));
    const Lista& grupos = lista("2019-2022.FONGRUPO");
    EXPECT_EQ(codigosEm(grupos), codigos("00, 10-14, 20-25, 30-32, 40"));
    // Field 1 of a group is empty throughout the list. The database side of the same rule is in
    // GruposDeAplicacaoComSeuCodigoPadrao, where no stored group has a FONTIPO.
    for (const Linha& l : grupos)
        EXPECT_EQ(l.campo(1), QString()) << l.campo(0).toStdString();
    EXPECT_EQ(textos(grupos, 2)[u("32")], u("CONVÊNIOS VINCULADOS A ASSISTÊNCIA SOCIAL"));
    const Lista& fontes = lista("2019-2022.FONCODIGO");
    ASSERT_EQ(fontes.size(), 2u);
    EXPECT_EQ(fontes[0].campos, (QStringList{u("01"), u("P"), u("RECURSOS DO EXERCÍCIO"), u("N")}));
    EXPECT_EQ(fontes[1].campos,
              (QStringList{u("02"), u("P"), u("RECURSOS DO EXERCÍCIO ANTERIOR"), u("N")}));
}

TEST(FontesMGDados, GruposDeAplicacaoDeCadaAno)
{
    // Group 060 lives in a list of its own because it is written on every load up to 2019, even
    // when the probe finds the branch done. It is therefore absent from 2019.VINGRUPO, whose range
    // stops at 058, and the load ends with 37 + 1 = 38 groups.
    ASSERT_EQ(lista("2019.VINGRUPO.SEMPRE").size(), 1u);
    EXPECT_EQ(lista("2019.VINGRUPO.SEMPRE")[0].campos,
              (QStringList{u("060"), u("TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD.")}));
    // One row per year list: its name, the codes expected in order, and the code whose presence
    // tells a load that the year is already written.
    struct Ano
    {
        const char* nome;
        const char* codigos;
        const char* sentinela; // the count probe's code, written by the year itself
    };
    // 2019 has no sentinel here because its probe looks for group 23 in FONGRUPO instead. The
    // other sentinels must stay in their lists: without 062, for example, the 2020 probe would
    // never find its code and every load would run the branch again.
    const Ano anos[] = {
        {"2019.VINGRUPO", "000-003, 012, 013, 016-019, 022-024, 029, 042-058, 088-093", ""},
        {"2020.VINGRUPO",
         "000-003, 005-008, 012, 013, 016-019, 022-024, 029, 042-047, 053-062, "
         "088-093",
         "062"},
        {"2021.VINGRUPO",
         "000-003, 005-008, 012, 013, 016-019, 022-024, 029, 030, 042-047, "
         "053-068, 088-093",
         "030"},
        {"2022.VINGRUPO", "000-008, 012, 013, 016-024, 029-036, 042-047, 053-093", "034"},
    };
    for (const Ano& ano : anos) {
        // The year defaults to 2025 even for these closed years, and each list still gives all its
        // codes, so the year is chosen by the name of the list and not by limits on its rows.
        const QStringList escritos = codigosEm(lista(ano.nome));
        EXPECT_EQ(escritos, codigos(ano.codigos)) << ano.nome;
        if (*ano.sentinela) {
            EXPECT_TRUE(escritos.contains(u(ano.sentinela))) << ano.nome;
        }
        // Two fields, code and name, are enough here: the load reuses the name as the text of the
        // group's default application code 000. The 2023+ list has four fields because it names
        // its own code, 999.
        for (const Linha& l : lista(ano.nome))
            EXPECT_EQ(l.campos.size(), 2) << ano.nome << " " << l.campo(0).toStdString();
    }
    EXPECT_EQ(lista("2019.VINGRUPO").size(), 37u);
    EXPECT_EQ(lista("2020.VINGRUPO").size(), 40u);
    EXPECT_EQ(lista("2021.VINGRUPO").size(), 47u);
    EXPECT_EQ(lista("2022.VINGRUPO").size(), 75u);
}

// Each year keeps the names of the year before but for the codes whose name changed.
TEST(FontesMGDados, CadaAnoHerdaOsNomesDoAnterior)
{
    // A pair of consecutive year lists and the codes that exist in both but changed their name
    // between them.
    struct Passo
    {
        const char* antes;
        const char* depois;
        std::set<QString> mudados;
    };
    const Passo passos[] = {
        {"2020.VINGRUPO", "2021.VINGRUPO", {u("018"), u("019"), u("024"), u("053"), u("059")}},
        {"2021.VINGRUPO", "2022.VINGRUPO", {u("000"), u("003"), u("022"), u("023"), u("064")}},
    };
    for (const Passo& p : passos) {
        auto antes = textos(lista(p.antes), 1);
        for (const auto& [codigo, nome] : textos(lista(p.depois), 1)) {
            // Codes new in the later year have no earlier name to compare. From 2021 to 2022 these
            // are 004, 020, 021, 031-036 and 069-087.
            if (!antes.count(codigo))
                continue;
            // A code in mudados must really differ, so the set cannot keep a code whose name went
            // back to the earlier one; for the codes outside it, one changed letter is enough to
            // fail.
            if (p.mudados.count(codigo)) {
                EXPECT_NE(nome, antes[codigo]) << p.depois << " " << codigo.toStdString();
            } else {
                EXPECT_EQ(nome, antes[codigo]) << p.depois << " " << codigo.toStdString();
            }
        }
    }
    auto de2021 = textos(lista("2021.VINGRUPO"), 1);
    EXPECT_EQ(de2021[u("018")], u("FUNDEB 70%"));
    EXPECT_EQ(de2021[u("030")], u("TRANSF. ACORDO JUDICIAL -BARRAGEM FUNDÃO"));
    EXPECT_EQ(de2021[u("062")], u("TRANSF.P/.APLIC.ACOES.EMERG.SETOR.CULTUR"));
    auto de2022 = textos(lista("2022.VINGRUPO"), 1);
    EXPECT_EQ(de2022[u("064")], u("TRANSFERÊNCIA ESPECIAL DA UNIÃO"));
    EXPECT_EQ(de2022[u("036")], u("AUX.FIN.-CRÉD.TRIBUT.ICMS-ART 5º,INC.V, EC 123/22"));
    EXPECT_EQ(de2022[u("093")], u("OUTRAS RECEITAS NÃO PRIMÁRIAS"));
}

TEST(FontesMGDados, GruposDeFonteDesde2023PorExercicio)
{
    const Lista& grupos = lista("2023+.FONGRUPO");
    // The full set of 2025. The earlier years are described by what they lack, so a code added
    // here must also go into the sem() sets of the years that do not have it.
    const QStringList todos = codigos("500-503, 540-545, 550-553, 569-576, 599-605, 621, 622, "
                                      "631-636, 659-662, 665, 669, 700-712, 714-721, 747-759, "
                                      "761, 799-802, 804, 862, 869, 880, 898, 899");
    ASSERT_EQ(todos.size(), 88);
    const auto sem = [&](std::set<QString> fora) {
        QStringList r;
        for (const QString& c : todos)
            if (!fora.count(c))
                r << c;
        return r;
    };
    EXPECT_EQ(codigosEm(grupos, 2025), todos);
    // Same set as in 2025: no row valid in 2025 stops before 2030, and none starts in between.
    EXPECT_EQ(codigosEm(grupos, 2030), todos);
    // Validity need not be one unbroken span: 704 is missing in 2024 but present in both 2023 and
    // 2025. Counts follow as 88 - 7 = 81 groups for 2024 and 88 - 9 = 79 for 2023, the numbers the
    // load tests expect.
    EXPECT_EQ(codigosEm(grupos, 2024),
              sem({u("545"), u("704"), u("747"), u("748"), u("757"), u("804"), u("880")}));
    EXPECT_EQ(codigosEm(grupos, 2023), sem({u("503"), u("545"), u("720"), u("721"), u("747"),
                                            u("748"), u("757"), u("804"), u("880")}));
    auto d = textos(grupos, 2);
    EXPECT_EQ(d[u("500")], u("Recursos não Vinculados de Impostos"));
    EXPECT_EQ(d[u("721")],
              u("Transferências da União referentes a Cessão Onerosa de Petróleo – Lei nº "
                "13.885/2019"));
    EXPECT_EQ(d[u("757")], u("Recursos de Depósitos Judiciais– Lides das quais o Ente faz parte"));
    EXPECT_EQ(d[u("899")], u("Outros Recursos Vinculados"));
    EXPECT_EQ(d[u("501")], QString()); // left to the court's table
    // Asked with 2023 on purpose, since the text of a code is taken from the row valid in that
    // year.
    EXPECT_EQ(textos(grupos, 2, 2023)[u("704")],
              u("Transferências da União Referentes a Compensações Financeiras pela Exploração "
                "de Recursos Naturais"));
    for (const Linha& l : grupos)
        EXPECT_EQ(l.campo(1), QString()) << l.campo(0).toStdString();
}

TEST(FontesMGDados, FontesEDetalhesDesde2023)
{
    const Lista& fontes = lista("2023+.FONCODIGO");
    // Order is part of the expectation: 000 closes the list instead of opening it. The ranges give
    // 7 + 2 + 46 + 1 = 56 codes.
    EXPECT_EQ(codigosEm(fontes), codigos("001-007, 010, 012, 014-059, 000"));
    for (const Linha& l : fontes) {
        const int n = l.campo(0).toInt();
        // Fields 1 and 3 end up in TIPO and VINCULADO of FONCODIGO. 000 has to be tested first,
        // because its number 0 would also satisfy n <= 12. So 000 gives "S N", 012 gives "P S" and
        // 014 gives "P N".
        const QString esperado = l.campo(0) == u("000") ? u("S N") : n <= 12 ? u("P S") : u("P N");
        EXPECT_EQ(l.campo(1) + u(" ") + l.campo(3), esperado) << l.campo(0).toStdString();
    }
    auto d = textos(fontes, 2);
    EXPECT_EQ(d[u("000")], u("Não se Aplica"));
    EXPECT_EQ(d[u("030")], u("Recursos recebidos a título de indenização social pelo rompimento "
                             "da Barragem de Brumadinho, fixados pela Justiça do Trabalho"));
    EXPECT_EQ(d[u("053")], u("Recursos do Termo de Compromisso SEPLAG/RAM-CB n° 84501481/2024 - "
                             "Construção do Arco Viário em Esmeraldas"));
    // 059 must be present because the load of 2024 probes for it; FontesMGCadeia deletes it to
    // force a rewrite.
    EXPECT_TRUE(d.count(u("059")));

    const Lista& detalhes = lista("2023+.FONRO");
    const QStringList todos = {u("0000"), u("1001"), u("1002"), u("1010"), u("1070"), u("1111"),
                               u("1121"), u("2111"), u("2121"), u("3101"), u("3110"), u("3111"),
                               u("3120"), u("3121"), u("3130"), u("3140"), u("3201"), u("3202"),
                               u("3210"), u("3211"), u("3220"), u("3221"), u("5001"), u("7000"),
                               u("7001"), u("7002"), u("7003")};
    EXPECT_EQ(codigosEm(detalhes, 2025), todos);
    QStringList ate2024 = todos;
    // The three details that start in 2025, which leaves 27 - 3 = 24 for 2023 and 2024. 3130 among
    // them is what the first probe looks for from 2025 on.
    for (const char* c : {"3130", "3140", "5001"})
        ate2024.removeOne(u(c));
    EXPECT_EQ(codigosEm(detalhes, 2024), ate2024);
    EXPECT_EQ(codigosEm(detalhes, 2023), ate2024);
    EXPECT_EQ(textos(detalhes, 1)[u("7003")],
              u("Identificação das Transferências do Estado decorrentes de emendas parlamentares "
                "não impositivas  - calamidade pública"));

    ASSERT_EQ(lista("2023+.VINGRUPO").size(), 1u);
    EXPECT_EQ(lista("2023+.VINGRUPO")[0].campos,
              (QStringList{u("999"), u("A definir"), u("A definir"), u("999")}));
    EXPECT_EQ(codigosEm(lista("2023+.FONINDUSO")), (QStringList{u("1"), u("2")}));
}

using Tabelas = cargateste::Tabelas;

// Fixed beginning of the error box. The text of the failure follows it, so tests compare with
// startsWith and then check that the message is longer.
const char kMensagemSICOM[] = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e "
                              "CODIGO DE APLICAÇÃO de acordo com o SICOM! \r\rERRO:";

// Adds nothing to CargaTest; it gives these tests a suite name of their own and is the base of the
// parameterised fixtures below.
class FontesMG : public CargaTest
{
protected:
};

// Row counts expected after the first and second load. The order within Tabelas is FONINDUSO,
// FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO; for 2025 that reads 2, 88, 56, 27, 1 and 1.
struct CargaCaso
{
    int exercicio;
    Tabelas depois;
    Tabelas depoisDaSegunda;
};

// WithParamInterface is mixed in because the fixture already has its test base through CargaTest.
class FontesMGExercicios : public FontesMG, public testing::WithParamInterface<CargaCaso>
{
};

// From empty tables the branch of the exercise writes its lists; a second load leaves the
// counts as they are. Up to 2019 group 060, written before the purge, stays: the purge keeps
// what the load writes.
TEST_P(FontesMGExercicios, PrimeiraESegundaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("MG", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depoisDaSegunda);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u("|")).toStdString();
    EXPECT_EQ(outrasConexoes(), 0);
}

// 2017 expects the numbers of 2019 since both take the same branch. The 2023 case says most about
// the second load: that branch runs in full again, and the unchanged counts show that it updates
// existing rows instead of adding to them.
INSTANTIATE_TEST_SUITE_P(
    FontesMG, FontesMGExercicios,
    testing::Values(CargaCaso{2017, {5, 16, 2, 0, 38, 38}, {5, 16, 2, 0, 38, 38}},
                    CargaCaso{2019, {5, 16, 2, 0, 38, 38}, {5, 16, 2, 0, 38, 38}},
                    CargaCaso{2020, {5, 16, 2, 0, 40, 40}, {5, 16, 2, 0, 40, 40}},
                    CargaCaso{2021, {5, 16, 2, 0, 47, 47}, {5, 16, 2, 0, 47, 47}},
                    CargaCaso{2022, {5, 16, 2, 0, 75, 75}, {5, 16, 2, 0, 75, 75}},
                    CargaCaso{2023, {2, 79, 56, 24, 1, 1}, {2, 79, 56, 24, 1, 1}},
                    CargaCaso{2024, {2, 81, 56, 24, 1, 1}, {2, 81, 56, 24, 1, 1}},
                    CargaCaso{2025, {2, 88, 56, 27, 1, 1}, {2, 88, 56, 27, 1, 1}}),
    [](const testing::TestParamInfo<CargaCaso>& info) {
        return std::to_string(info.param.exercicio);
    });

TEST_F(FontesMG, GruposDeAplicacaoComSeuCodigoPadrao)
{
    esvaziaTabelas();
    entidade("MG", 2022).ATUALIZA_FONTES();
    // 034 is also the code the 2022 probe looks for. The load writes two rows for it: the group
    // itself, and under it the code 000 marked PADRAO 'S', with the group's name as both its name
    // and its detail.
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '034'"),
              u("TRANSF.DEST.SETOR CULT.LC 195/22-ART 8º DEMAIS"));
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                    "WHERE VINGRUPO = '034' AND VINCODIGO = '000'"),
              u("TRANSF.DEST.SETOR CULT.LC 195/22-ART 8º DEMAIS|TRANSF.DEST.SETOR CULT.LC "
                "195/22-ART 8º DEMAIS|S"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);
}

// With '23' among the groups the branch of 2019 writes only its group 060, on every run.
TEST_F(FontesMG, Ate2019OGrupo060SaiMesmoQuandoASondaEncontra)
{
    esvaziaTabelas();
    executa({"INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('23', 'SEEMG')"});
    TVerificacoesCadastro& v = entidade("MG", 2018);
    v.ATUALIZA_FONTES();
    // One group, the seeded 23, and one application group with its code, both from 060. The zeros
    // show that the probe stopped the rest of the branch.
    EXPECT_EQ(tabelas(), (Tabelas{0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '060'"),
              u("TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD."));
    // Spoils the name so that the next check can tell a real rewrite of 060 from a row merely left
    // over from the first load.
    executa({"UPDATE VINGRUPO SET VINGRUPONOME = 'x'"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '060'"),
              u("TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD."));
    EXPECT_TRUE(mensagens().isEmpty());
}

// Codes that a record uses survive the purge, the others go; without codes in group 088 only
// the court's own application codes that no extra record uses go, with them every one unused.
class FontesMGPurga : public FontesMG, public testing::WithParamInterface<bool>
{
};

TEST_P(FontesMGPurga, CodigosSemUsoSaem)
{
    const bool com088 = GetParam();
    esvaziaTabelas();
    // The records are cleared too, so that only the rows inserted below can keep a code from being
    // purged.
    esvaziaRegistros();
    // Each table gets a code in use and one without use. The application groups need three: 555 is
    // used by records, 556 is an unused court code (PADRAO 'S') and 557 an unused code of the
    // entity's own (PADRAO 'N'). Only 557 has a fate that depends on the parameter.
    executa({"INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('8', 'em uso')",
             "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('9', 'sem uso')",
             "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('77', 'em uso')",
             "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('78', 'sem uso')",
             "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('88', 'em uso')",
             "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('89', 'sem uso')",
             "INSERT INTO PPA_ACOES (FONINDUSO, FONGRUPO, FONCODIGO) VALUES (8, '77', '88')",
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('555', 'em uso')",
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('556', 'padrão sem uso')",
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('557', 'próprio sem uso')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('555', '001', 'S')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('556', '001', 'S')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('557', '001', 'N')",
             "INSERT INTO EXTRA (PK_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) "
             "VALUES (1, 8, '77', '88', '555', '001')",
             "INSERT INTO DESCON (PK_DESCON, FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) "
             "VALUES (1, 8, '77', '88', '555', '001')",
             "INSERT INTO RECORC (FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) VALUES (8, "
             "'77', '88', '555', '001')",
             "INSERT INTO DESORC (FONINDUSO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) VALUES (8, "
             "'77', '88', '555', '001')"});
    if (com088)
        executa({"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('088', '001', 'N')"});
    TVerificacoesCadastro& v = entidade("MG", 2020);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    // The filters here and below drop the codes the load itself writes, so only seeded rows are
    // left to judge. They compare text: identifiers of the year end at 4, groups at 40, sources at
    // 02 and application groups at 093, below '500'.
    EXPECT_EQ(coluna("SELECT FONINDUSO FROM FONINDUSO WHERE FONINDUSO > '4' ORDER BY 1"),
              QStringList{u("8")});
    EXPECT_EQ(coluna("SELECT FONGRUPO FROM FONGRUPO WHERE FONGRUPO > '40' ORDER BY 1"),
              QStringList{u("77")});
    EXPECT_EQ(coluna("SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO > '02' ORDER BY 1"),
              QStringList{u("88")});
    // 556 goes either way. 557 stays without a code in group 088 and goes with one.
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO > '500' ORDER BY 1"),
              com088 ? QStringList{u("555")} : (QStringList{u("555"), u("557")}));
    // The groups follow their codes: once the only code of a group is purged, the group goes as
    // well, hence the same expectation as above.
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINGRUPO WHERE VINGRUPO > '500' ORDER BY 1"),
              com088 ? QStringList{u("555")} : (QStringList{u("555"), u("557")}));
    // The groups of the year are written after the purge.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO < '500'"), 40);
}

INSTANTIATE_TEST_SUITE_P(FontesMG, FontesMGPurga, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The name becomes part of the test name, where googletest accepts
                             // only letters, digits and underscores.
                             return info.param ? std::string("Com088") : std::string("Sem088");
                         });

// A failing delete of application codes is of no consequence: no box, no error, the load goes
// on and the groups without codes still go.
TEST_F(FontesMG, FalhaDaPurgaDeAplicacoesEIgnorada)
{
    esvaziaTabelas();
    esvaziaRegistros();
    // The exception must exist before the trigger that raises it. From then on every delete of a
    // VINCODIGO row fails, while deletes in VINGRUPO still work. 556 has a code and 558 has none,
    // so the two groups should part ways.
    executa({"CREATE EXCEPTION E_NAO_APAGA 'não apaga'",
             "CREATE TRIGGER VINCODIGO_BD FOR VINCODIGO ACTIVE BEFORE DELETE AS BEGIN EXCEPTION "
             "E_NAO_APAGA; END",
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('556', 'padrão sem uso')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, PADRAO) VALUES ('556', '001', 'S')",
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('558', 'sem códigos')"});
    TVerificacoesCadastro& v = entidade("MG", 2021);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u("|")).toStdString();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '556'"), 1);
    // 556 stays because its code could not be deleted, and 558 goes because it has none.
    EXPECT_EQ(coluna("SELECT VINGRUPO FROM VINGRUPO WHERE VINGRUPO > '500' ORDER BY 1"),
              QStringList{u("556")});
    // 030 is written only by the year's own list, so finding it shows that the load went on past
    // the failed purge.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '030'"), 1);
}

// The stored group codes take two digits before the groups of the list are written.
TEST_F(FontesMG, GruposGuardadosGanhamDoisDigitos)
{
    esvaziaTabelas();
    esvaziaRegistros();
    // One code is too short and one too long. Each is used by a record, which carries it through
    // the purge to the step that brings codes to two digits: '5' becomes '05' and '010' becomes
    // '10'.
    executa({"INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('5', 'cinco')",
             "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('010', 'dez')",
             "INSERT INTO PPA_ACOES (FONINDUSO, FONGRUPO, FONCODIGO) VALUES (0, '5', '01')",
             "INSERT INTO DESDIS (PK_DESDIS, FICHA, FONINDUSO, FONGRUPO, FONCODIGO) VALUES (1, 1, "
             "0, '010', '01')"});
    entidade("MG", 2019).ATUALIZA_FONTES();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u("|")).toStdString();
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '05'"), u("cinco"));
    // '10' is also a code of the list, so the converted row is taken over and its description
    // 'dez' gives way to the list's text.
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '10'"), u("SAÚDE 15%"));
    // 16 groups of the list plus the converted 05; the former 010 is already counted as 10.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 17);
}

// A group code that is no number ends the section with its box. The purges and the identifiers
// of use done before stay; group 062, which the probe counts, is not written, so the next load
// starts the branch again.
TEST_F(FontesMG, GrupoQueNaoENumeroEncerraASecao)
{
    esvaziaTabelas();
    esvaziaRegistros();
    // The record using 'AB' keeps it from being purged, which is what brings it to the conversion
    // to digits. Identifier 9 has no use and is gone before that point, so the count of
    // identifiers below is 5, not 6.
    executa({"INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('AB', 'letras')",
             "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('9', 'sem uso')",
             "INSERT INTO PPA_ACOES (FONINDUSO, FONGRUPO, FONCODIGO) VALUES (0, 'AB', '01')"});
    TVerificacoesCadastro& v = entidade("MG", 2020);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(u(kMensagemSICOM)))
        << mensagens().front().toStdString();
    EXPECT_GT(mensagens().front().size(), u(kMensagemSICOM).size());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(v.Erros(), mensagens().front());
    // The identifiers written before the failure stay.
    EXPECT_EQ(tabelas(), (Tabelas{5, 1, 0, 0, 0, 0}));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO"), u("letras"));
    EXPECT_EQ(outrasConexoes(), 0);

    // Group and record change together, so that 99 is still in use and the second purge leaves it
    // alone.
    executa({"UPDATE FONGRUPO SET FONGRUPO = '99'", "UPDATE PPA_ACOES SET FONGRUPO = '99'"});
    v.ATUALIZA_FONTES();
    // Still the one box of the first load: the second adds none. The counts are now those of 2020
    // plus the kept group 99, so 16 + 1 = 17.
    EXPECT_EQ(mensagens().size(), 1);
    EXPECT_EQ(tabelas(), (Tabelas{5, 17, 2, 0, 40, 40}));
}

// A row that the database refuses is left out and named; the rest of the branch is stored but
// group 23, which the probe looks for, so the next load writes the branch again instead of
// taking it for done.
TEST_F(FontesMG, LinhaRecusadaDeixaARamoParaAProximaCarga)
{
    esvaziaTabelas();
    // Makes the database refuse exactly one row of the 2019 list, the group 093, while its code in
    // VINCODIGO can still be written.
    executa({"ALTER TABLE VINGRUPO ADD CONSTRAINT CK_SEM_093 CHECK (VINGRUPO <> '093')"});
    TVerificacoesCadastro& v = entidade("MG", 2019);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().startsWith(u("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains(u("Linha não gravada: VINGRUPO = 093")))
        << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());
    // 060 stays; 093's own code is written by its second step.
    EXPECT_EQ(tabelas(), (Tabelas{5, 16 - 1, 2, 0, 38 - 1, 38}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '23'"), 0);
    executa({"ALTER TABLE VINGRUPO DROP CONSTRAINT CK_SEM_093"});
    // With 23 missing the probe finds nothing, so the whole branch runs again and this time
    // completes both tables.
    v.ATUALIZA_FONTES();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '093'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '23'"), 1);
    EXPECT_EQ(tabelas(), (Tabelas{5, 16, 2, 0, 38, 38}));
}

// From 2023 nothing is purged: the older composition stays and identifiers 1 and 2 take their
// new descriptions.
TEST_F(FontesMG, Desde2023NadaEApagado)
{
    esvaziaTabelas();
    esvaziaRegistros();
    entidade("MG", 2022).ATUALIZA_FONTES();
    TVerificacoesCadastro& v = entidade("MG", 2025);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    // The counts of 2022 and 2025 add up because their codes do not overlap as text: '01' and
    // '001' are different sources. The identifiers are the exception, since 1 and 2 already exist
    // among 0-4 and are overwritten, which keeps them at 5. Application groups come to 75 + 1 =
    // 76.
    EXPECT_EQ(tabelas(), (Tabelas{5, 16 + 88, 2 + 56, 27, 76, 76}));
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'"),
              u("Recursos do Exercício Corrente"));
    // Identifier 4 is not in the 2023+ list, so it keeps the text of 2022.
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '4'"), u("DEMAIS VÍNCULOS"));
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO FROM VINCODIGO WHERE VINGRUPO = "
                    "'999' AND VINCODIGO = '999'"),
              u("A definir|A definir"));
    EXPECT_EQ(texto("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '000'"), u("SN"));
    EXPECT_EQ(texto("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '007'"), u("PS"));
}

// The chain of four codes: in 2023 group 503 is never written, so the branch runs on every
// load; in 2024 the first load stands; from 2025 the first probe looks for detail 3130.
struct CadeiaCaso
{
    int exercicio;
    const char* presentes; // statements run before the second load
    bool reescreve;
};

class FontesMGCadeia : public FontesMG, public testing::WithParamInterface<CadeiaCaso>
{
};

TEST_P(FontesMGCadeia, SegundaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("MG", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    // Marks the identifiers between the two loads. Row counts would be the same either way, so
    // only the description shows whether the branch wrote again: it returns to the list's text
    // after a rewrite and stays 'x' after a skip.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'x'"});
    if (*GetParam().presentes)
        executa({GetParam().presentes});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '2'"),
              GetParam().reescreve ? u("Recursos de Exercícios Anteriores") : u("x"));
}

// The first three cases load twice without interference. The others flip the outcome by one row:
// removing 3130 or 059 makes 2025 or 2024 write again, and inserting 503 makes 2023 stop.
INSTANTIATE_TEST_SUITE_P(
    FontesMG, FontesMGCadeia,
    testing::Values(CadeiaCaso{2023, "", true}, CadeiaCaso{2024, "", false},
                    CadeiaCaso{2025, "", false},
                    CadeiaCaso{2025, "DELETE FROM FONRO WHERE FONRO = 3130", true},
                    CadeiaCaso{2024, "DELETE FROM FONCODIGO WHERE FONCODIGO = '059'", true},
                    CadeiaCaso{2023, "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('503')", false}),
    [](const testing::TestParamInfo<CadeiaCaso>& info) {
        // The years repeat among the cases, so the index is added to keep the names unique, as in
        // 2025_2 and 2025_3.
        return std::to_string(info.param.exercicio) + "_" + std::to_string(info.index);
    });

} // namespace
