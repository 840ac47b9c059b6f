#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <map>

// The Roraima tables: the lists of the data file against the court's table, and the loads of
// each year branch on the sample database.

namespace {

using carga::Lista;
using cargateste::codigos;
using cargateste::descricoes;

const Lista& lista(const char* nome)
{
    return carga::listas(QStringLiteral("fontes_rr"))[QString::fromUtf8(nome)];
}

// The codes written in the exercise, in order.
QStringList codigosEm(const Lista& l, int exercicio)
{
    QStringList todos;
    for (const carga::Linha* linha : carga::ordemDeEscrita(l, exercicio))
        todos << linha->campo(0);
    return todos;
}

QStringList sem(QStringList l, const QStringList& fora)
{
    for (const QString& c : fora)
        l.removeAll(c);
    return l;
}

const char* const kFonGrupos2025 =
    "500-503, 540-545, 550-553, 569-576, 599-605, 621, 622, 631-636, 659-662, 665, 669, 700-721, "
    "747-761, 799-804, 860-862, 869, 880, 898, 899";
const char* const kFonCodigos2025 =
    "0000, 1001, 1002, 1010, 1070, 1111, 1121-1125, 1131, 1132, 1141, 1151, 2111, 2121-2125, "
    "2131, 2132, 2141, 2151, 2211, 3101, 3110, 3111, 3120, 3121, 3130, 3140, 3201, 3202, 3210, "
    "3211, 3220, 3221, 5001";
const char* const kFonGrupos2021 =
    "001, 090, 111-115, 118-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, 311, "
    "312, 390, 410, 420, 430, 510, 520, 530, 540, 610, 620, 630, 910, 920, 930, 940, 950, 971, "
    "972, 979, 980, 990";
const char* const kFonGrupos2018 =
    "001, 111-121, 130, 140, 190, 211-221, 230, 240, 290, 311, 312, 390, 410, 420, 450, 910, 920, "
    "930, 940, 950, 970, 980, 990";
const char* const kGrupos =
    "100, 110, 115-120, 130, 131, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, 240, 250, "
    "260, 270, 280, 300, 310, 315, 320, 330, 340, 345, 400, 410, 420, 500, 510, 520, 530, 540, "
    "550, 560";

// The codes whose description differs between two lists, or that only the first one holds.
QSet<QString> diferentes(const char* nome, const char* outra, int posicao)
{
    const auto de = descricoes(lista(outra), posicao);
    QSet<QString> codigosDiferentes;
    for (const auto& [codigo, texto] : descricoes(lista(nome), posicao)) {
        const auto it = de.find(codigo);
        if (it == de.end() || it->second != texto)
            codigosDiferentes << codigo;
    }
    return codigosDiferentes;
}

// ---------------------------------------------------------------------------------------------
// The data file.

struct ListaCaso
{
    const char* lista;
    int exercicio;
    QStringList codigos; // the codes written in the exercise, in order
};

class FontesRRDados : public testing::TestWithParam<ListaCaso>
{
};

TEST_P(FontesRRDados, TemOsCodigosDaTabelaNaOrdem)
{
    EXPECT_EQ(codigosEm(lista(GetParam().lista), GetParam().exercicio), GetParam().codigos);
}

INSTANTIATE_TEST_SUITE_P(
    FontesRR, FontesRRDados,
    testing::Values(
        ListaCaso{"2023+.FONGRUPO", 2023,
                  sem(codigos(kFonGrupos2025), {"503", "545", "720", "721", "747", "748", "804"})},
        ListaCaso{"2023+.FONGRUPO", 2024,
                  sem(codigos(kFonGrupos2025), {"503", "545", "747", "748", "804"})},
        ListaCaso{"2023+.FONGRUPO", 2025, codigos(kFonGrupos2025)},
        ListaCaso{"2023+.FONCODIGO", 2024,
                  sem(codigos(kFonCodigos2025), {"1010", "2211", "3101", "3111", "3121", "3130",
                                                 "3140", "3201", "3202", "3211", "3221", "5001"})},
        ListaCaso{"2023+.FONCODIGO", 2025, codigos(kFonCodigos2025)},
        ListaCaso{"2022+.FONINDUSO", 2022, {"1", "2", "9"}},
        ListaCaso{"2022+.FONRO", 2022, {"0000"}},
        ListaCaso{"2022+.VINGRUPO", 2022, codigos(kGrupos)},
        ListaCaso{
            "2022.FONGRUPO", 2022,
            sem(codigos(kFonGrupos2025), {"502", "503", "545", "605", "662", "711", "712", "713",
                                          "714", "719", "720", "721", "747", "748", "804"})},
        ListaCaso{"2022.FONCODIGO", 2022,
                  codigos("0000, 1001, 1002, 1070, 1111, 1121-1125, 1131, 1132, 1141, 1151, "
                          "2111, 2121-2124, 2124, 2125, 2131, 2132, 2141, 2151, 3110, 3120")},
        ListaCaso{"2019-2021.FONINDUSO", 2021, {"1", "2"}},
        ListaCaso{"2019-2021.FONRO", 2021, {"0000"}},
        ListaCaso{"2021.FONGRUPO", 2021, codigos(kFonGrupos2021)},
        ListaCaso{"2019-2020.FONGRUPO", 2020, sem(codigos(kFonGrupos2021), {"118", "119"})},
        ListaCaso{"2018.FONGRUPO", 2018, codigos(kFonGrupos2018)}),
    [](const testing::TestParamInfo<ListaCaso>& info) {
        QString nome = QString::fromUtf8(info.param.lista);
        nome.replace(QLatin1Char('.'), QLatin1Char('_'))
            .replace(QLatin1Char('-'), QLatin1Char('_'))
            .replace(QLatin1Char('+'), QLatin1String("mais"));
        return nome.toStdString() + '_' + std::to_string(info.param.exercicio);
    });

TEST(FontesRRListas, ContagensPorExercicio)
{
    struct Caso
    {
        const char* lista;
        int exercicio;
        int linhas;
    };
    const Caso casos[] = {{"2023+.FONGRUPO", 2023, 86},     {"2023+.FONGRUPO", 2024, 88},
                          {"2023+.FONGRUPO", 2025, 93},     {"2023+.FONGRUPO", 2031, 93},
                          {"2023+.FONCODIGO", 2023, 28},    {"2023+.FONCODIGO", 2025, 40},
                          {"2022.FONGRUPO", 2022, 78},      {"2022.FONCODIGO", 2022, 27},
                          {"2022+.VINGRUPO", 2022, 42},     {"2021.FONGRUPO", 2021, 54},
                          {"2019-2020.FONGRUPO", 2019, 52}, {"2018.FONGRUPO", 2018, 43}};
    for (const Caso& c : casos)
        EXPECT_EQ(static_cast<int>(carga::ordemDeEscrita(lista(c.lista), c.exercicio).size()),
                  c.linhas)
            << c.lista << " " << c.exercicio;
}

// Each earlier list of groups keeps the texts of the later one, but those the court words
// otherwise; 2018's groups that 2019's list lacks have no text.
TEST(FontesRRListas, ListasAnterioresHerdamOsTextos)
{
    EXPECT_EQ(diferentes("2022.FONGRUPO", "2023+.FONGRUPO", 2),
              (QSet<QString>{"573", "602", "603", "634", "635", "636", "704", "705", "707", "750",
                             "753", "757", "758", "760", "761", "799"}));
    EXPECT_EQ(diferentes("2019-2020.FONGRUPO", "2021.FONGRUPO", 2),
              (QSet<QString>{"112", "113", "114", "115"}));
    const QSet<QString> semTexto = {"116", "117", "118", "119", "216", "217",
                                    "218", "219", "221", "450", "970"};
    EXPECT_EQ(diferentes("2018.FONGRUPO", "2019-2020.FONGRUPO", 2),
              (QSet<QString>{"114", "115", "120", "121", "140", "212", "213", "214", "215", "220",
                             "230", "311", "390", "410", "420", "990"} +
               semTexto));
    const auto de2018 = descricoes(lista("2018.FONGRUPO"), 2);
    for (const QString& c : semTexto)
        EXPECT_TRUE(de2018.at(c).isEmpty()) << c.toStdString();
    EXPECT_EQ(de2018.at("112"), "Transferências do FUNDEB 60%");
    EXPECT_EQ(de2018.at("990"), "Outras Destinações Vinculadas de Recursos");
}

// Fixed values: groups without a kind, codes of kind "P" bound to a purpose; code 2124 of 2022
// ends with its second description.
TEST(FontesRRListas, ValoresFixos)
{
    for (const char* nome : {"2023+.FONGRUPO", "2022.FONGRUPO", "2021.FONGRUPO",
                             "2019-2020.FONGRUPO", "2018.FONGRUPO"})
        for (const carga::Linha& l : lista(nome))
            EXPECT_TRUE(l.campo(1).isEmpty()) << nome << " " << l.campo(0).toStdString();
    for (const char* nome : {"2023+.FONCODIGO", "2022.FONCODIGO"})
        for (const carga::Linha& l : lista(nome))
            EXPECT_EQ(l.campo(1) + l.campo(3), "PS") << nome << " " << l.campo(0).toStdString();
    EXPECT_EQ(descricoes(lista("2022.FONCODIGO"), 2).at("2124"),
              "Benefícios Previdenciários - Ministério Público de Contas - Fundo em Repartição "
              "(Plano Previdenciário)");
    const auto grupos = descricoes(lista("2022+.VINGRUPO"), 1);
    EXPECT_EQ(grupos.at("100"), "GERAL");
    EXPECT_EQ(grupos.at("560"), "RPPS - Plano Financeiro");
}

// The codes the probes look for: 605 from 2023, 747 from 2025, 715 in 2022; 3140 only from
// 2025, so before the codes are written on every load.
TEST(FontesRRListas, SentinelasDasSondas)
{
    EXPECT_TRUE(codigosEm(lista("2023+.FONGRUPO"), 2023).contains("605"));
    EXPECT_FALSE(codigosEm(lista("2023+.FONGRUPO"), 2024).contains("747"));
    EXPECT_TRUE(codigosEm(lista("2023+.FONGRUPO"), 2025).contains("747"));
    EXPECT_TRUE(codigosEm(lista("2022.FONGRUPO"), 2022).contains("715"));
    EXPECT_FALSE(codigosEm(lista("2023+.FONCODIGO"), 2024).contains("3140"));
    EXPECT_TRUE(codigosEm(lista("2023+.FONCODIGO"), 2025).contains("3140"));
}

// ---------------------------------------------------------------------------------------------
// The loads.

using Tabelas = cargateste::Tabelas;

class FontesRR : public CargaTest
{
protected:
    // Marks every description, so a rewritten row shows. (A row whose list gives no text keeps
    // the text it has, so only the first code of each list tells.)
    void marca()
    {
        executa({"UPDATE FONINDUSO SET DESCRICAO = 'x'", "UPDATE FONGRUPO SET FONGRUPODESC = 'x'",
                 "UPDATE FONCODIGO SET FONCODIGODESC = 'x'", "UPDATE FONRO SET DESCRICAO = 'x'",
                 "UPDATE VINGRUPO SET VINGRUPONOME = 'x'",
                 "UPDATE VINCODIGO SET VINCODIGONOME = 'x'"});
    }
    // The first codes of the lists that are still marked.
    Tabelas marcadas()
    {
        return {conta("SELECT COUNT(*) FROM FONINDUSO WHERE FONINDUSO = '1' AND DESCRICAO = 'x'"),
                conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO IN ('001', '500') AND "
                      "FONGRUPODESC = 'x'"),
                conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '0000' AND "
                      "FONCODIGODESC = 'x'"),
                conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 0 AND DESCRICAO = 'x'"),
                conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '100' AND "
                      "VINGRUPONOME = 'x'"),
                conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '100' AND VINCODIGO = "
                      "'000' AND VINCODIGONOME = 'x'")};
    }
};

struct CargaCaso
{
    int exercicio;
    Tabelas depois;
    Tabelas mantidas; // the tables whose rows a second load leaves as they were
};

class FontesRRExercicios : public FontesRR, public testing::WithParamInterface<CargaCaso>
{
};

// From empty tables the branch of the exercise writes its lists; a second load adds nothing and
// rewrites what no probe guards.
TEST_P(FontesRRExercicios, PrimeiraESegundaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("RR", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    marca();
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_EQ(marcadas(), GetParam().mantidas);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(outrasConexoes(), 0);
}

// 2022 and later: 42 groups, each with its code 000; 2022's code 2124 is one row. 2023 and 2024
// rewrite all but the groups and identifiers of use (the codes' probe looks for 3140).
INSTANTIATE_TEST_SUITE_P(
    FontesRR, FontesRRExercicios,
    testing::Values(CargaCaso{2017, {}, {}}, CargaCaso{2018, {0, 43, 0, 0, 0, 0}, {}},
                    CargaCaso{2019, {2, 52, 0, 6, 0, 0}, {}},
                    CargaCaso{2020, {2, 52, 0, 6, 0, 0}, {}},
                    CargaCaso{2021, {2, 54, 0, 6, 0, 0}, {}},
                    CargaCaso{2022, {3, 78, 26, 1, 42, 42}, {1, 1, 1, 1, 1, 1}},
                    CargaCaso{2023, {3, 86, 28, 1, 42, 42}, {1, 1, 0, 0, 0, 0}},
                    CargaCaso{2024, {3, 88, 28, 1, 42, 42}, {1, 1, 0, 0, 0, 0}},
                    CargaCaso{2025, {3, 93, 40, 1, 42, 42}, {1, 1, 1, 1, 1, 1}},
                    CargaCaso{2030, {3, 93, 40, 1, 42, 42}, {1, 1, 1, 1, 1, 1}}),
    [](const testing::TestParamInfo<CargaCaso>& info) {
        return std::to_string(info.param.exercicio);
    });

// The details of 2019 to 2021: the current exercise's and one for each of the five before.
TEST_F(FontesRR, DetalhesDosExerciciosAnteriores)
{
    for (const int exercicio : {2019, 2021}) {
        esvaziaTabelas();
        entidade("RR", exercicio).ATUALIZA_FONTES();
        QStringList esperados = {"0"};
        for (int ano = exercicio - 1; ano >= exercicio - 5; --ano)
            esperados << QString::number(ano);
        EXPECT_EQ(coluna("SELECT FONRO FROM FONRO ORDER BY PK_FONRO"), esperados);
        const QString ano = QString::number(exercicio - 3);
        EXPECT_EQ(le("SELECT DESCRICAO FROM FONRO WHERE FONRO = " + ano).toString(),
                  "Recursos de " + ano + " Não Comprometidos (Livres)");
        EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 0"),
                  "Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores "
                  "Comprometidos");
    }
}

using GuardaCaso = cargateste::GuardaCaso<Tabelas>;

class FontesRRGuardas : public FontesRR, public testing::WithParamInterface<GuardaCaso>
{
};

// A probe that finds its code keeps its blocks from writing; the branch's other blocks run.
TEST_P(FontesRRGuardas, SondaEncontradaNaoEscreve)
{
    confereGuarda("RR", GetParam(), [this] { return tabelas(); });
}

INSTANTIATE_TEST_SUITE_P(
    FontesRR, FontesRRGuardas,
    testing::Values(GuardaCaso{"Grupo715",
                               2022,
                               "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('715')",
                               {0, 1, 0, 0, 0, 0}},
                    GuardaCaso{"Grupo605",
                               2023,
                               "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('605')",
                               {0, 1, 28, 1, 42, 42}},
                    GuardaCaso{"Grupo605Em2024",
                               2024,
                               "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('605')",
                               {0, 1, 28, 1, 42, 42}},
                    GuardaCaso{"Grupo747",
                               2025,
                               "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('747')",
                               {0, 1, 40, 1, 42, 42}},
                    GuardaCaso{"Codigo3140",
                               2023,
                               "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('3140')",
                               {3, 86, 1, 0, 0, 0}}),
    cargateste::NomeDoCaso());

// A database loaded with an earlier list: 2024 finds 605 and gets neither 720 nor 721; 2025
// looks for 747 and gets its additions once.
TEST_F(FontesRR, ExerciciosSeguintesSobreACargaDe2023)
{
    esvaziaTabelas();
    entidade("RR", 2023).ATUALIZA_FONTES();
    entidade("RR", 2024).ATUALIZA_FONTES();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO IN ('720', '721')"), 0);
    TVerificacoesCadastro& v = entidade("RR", 2025);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{3, 93, 40, 1, 42, 42}));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '721'"),
              "Transferências da União Referentes a Cessão Onerosa de Petróleo \u2013 Lei  nº "
              "13.885/2019");
    marca();
    v.ATUALIZA_FONTES();
    EXPECT_EQ(marcadas(), (Tabelas{1, 1, 1, 1, 1, 1}));
}

// Texts that reach the database: each group with its code 000 named after it, the second
// description of 2124, the full stops of 3130 and 5001.
TEST_F(FontesRR, TextosGravados)
{
    esvaziaTabelas();
    entidade("RR", 2022).ATUALIZA_FONTES();
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                    "WHERE VINGRUPO = '100' AND VINCODIGO = '000'"),
              "GERAL|GERAL|S");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO <> '000'"), 0);
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '2124'"),
              "Benefícios Previdenciários - Ministério Público de Contas - Fundo em Repartição "
              "(Plano Previdenciário)");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE TIPO = 'P' AND VINCULADO = 'S'"), 26);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);

    esvaziaTabelas();
    entidade("RR", 2025).ATUALIZA_FONTES();
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '3130'"),
              "Identificação das Transferências da União decorrentes de emendas parlamentares de "
              "comissão.");
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '5001'"),
              "Identificação das receitas de compensação de precatórios com dívida ativa - Art. "
              "105 ADCT - CF, de 1988.");
}

// A reload that fails ends the load (the section has no handler of its own). The groups, whose
// code 715 the probe looks for, are written after the other tables, so the failed load runs
// again.
TEST_F(FontesRR, RecargaComFalhaEncerraACargaEAProximaRepete)
{
    esvaziaTabelas();
    executa({"ALTER TABLE FONRO ADD FALHA COMPUTED BY (1 / 0)",
             "INSERT INTO FONRO (FONRO) VALUES (9)"});
    TVerificacoesCadastro& v = entidade("RR", 2022);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith("Atualizando Fontes \rErro: "))
        << mensagens().front().toStdString();
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(tabelas(), (Tabelas{3, 0, 26, 1, 0, 0}));
    EXPECT_EQ(outrasConexoes(), 0);

    executa({"ALTER TABLE FONRO DROP FALHA"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{3, 78, 26, 2, 42, 42}));
    EXPECT_EQ(mensagens().size(), 1);
}

} // namespace
