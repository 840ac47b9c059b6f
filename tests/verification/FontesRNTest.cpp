#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <map>

// The Rio Grande do Norte tables: the lists of the data file against the court's table, and the
// loads of each year branch on the sample database.

namespace {

using carga::Lista;
using cargateste::codigos;
using cargateste::descricoes;
using cargateste::inserindo;

const carga::Listas& rn()
{
    return carga::listas(QStringLiteral("fontes_rn"));
}

const Lista& lista(const char* nome)
{
    return rn()[QString::fromUtf8(nome)];
}

// The texts at one position of every row.
QStringList campos(const Lista& l, int posicao = 0)
{
    QStringList todos;
    for (const carga::Linha& linha : l)
        todos << linha.campo(posicao);
    return todos;
}

const char* const kGrupos2019 =
    "001, 090, 111-116, 116, 116, 117, 117, 117, 120-125, 130, 140, 150-152, 190, 211-215, 220, "
    "230, 240, 250, 290, 311, 312, 390, 410, 410, 410, 410, 410, 410, 410, 410, 410, 410, 420, "
    "420, 420, 420, 420, 420, 420, 420, 420, 420, 430, 510, 520, 530, 540, 610, 620, 630, 910, "
    "920, 930, 940, 950, 971, 972, 979, 980, 990";
const char* const kFonGrupos2021 =
    "001, 090, 111-115, 118-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, 311, "
    "312, 390, 410, 420, 430, 510, 520, 530, 540, 560, 610, 620, 630, 910, 920, 930, 940, 950, "
    "961, 962, 971, 972, 979, 980, 990";
const char* const kFonGrupos2022 =
    "500, 501, 540-544, 550-553, 569-576, 599-604, 621, 622, 631-636, 659-661, 665, 669, 700-711, "
    "715-718, 749-761, 799-803, 860-862, 869, 880, 898, 899";
const char* const kCodigos2023 = "0000, 1001, 1002, 1070, 1111, 1121, 1122, 1124, 1131, 1132, "
                                 "1141, 1151, 2111, 2121, 2122, 2124, 2131, 2141, 2151, 3110, 3120";

QStringList sem(QStringList l, const char* codigo)
{
    l.removeAll(QString::fromUtf8(codigo));
    return l;
}

QStringList grupos2020()
{
    QStringList g = codigos(kGrupos2019);
    g.removeAll(QStringLiteral("116"));
    g.removeAll(QStringLiteral("117"));
    g = inserindo(g, "115", {"116", "117"});
    g = inserindo(g, "540", {"560"});
    return inserindo(g, "950", {"961", "962"});
}
QStringList grupos2023()
{
    return inserindo(
        inserindo(inserindo(codigos(kFonGrupos2022), "604", {"605"}), "711", {"712", "713", "714"}),
        "718", {"719"});
}
QStringList grupos2024()
{
    return inserindo(inserindo(inserindo(grupos2023(), "501", {"502"}), "661", {"662"}), "719",
                     {"720", "721"});
}
QStringList grupos2025()
{
    return inserindo(inserindo(inserindo(inserindo(grupos2024(), "502", {"503"}), "544", {"545"}),
                               "721", {"747", "748"}),
                     "803", {"804"});
}
QStringList codigos2025()
{
    QStringList c = codigos(kCodigos2023);
    for (const auto& [depois, novo] :
         std::initializer_list<std::pair<const char*, const char*>>{{"1002", "1010"},
                                                                    {"1122", "1123"},
                                                                    {"1124", "1125"},
                                                                    {"2122", "2123"},
                                                                    {"2124", "2125"},
                                                                    {"2131", "2132"},
                                                                    {"2151", "2211"},
                                                                    {"2211", "3101"},
                                                                    {"3110", "3111"},
                                                                    {"3120", "3121"},
                                                                    {"3121", "3130"},
                                                                    {"3130", "3140"},
                                                                    {"3140", "3201"},
                                                                    {"3201", "3202"},
                                                                    {"3202", "3210"},
                                                                    {"3210", "3211"},
                                                                    {"3211", "3220"},
                                                                    {"3220", "3221"},
                                                                    {"3221", "5001"}})
        c = inserindo(c, depois, {QString::fromLatin1(novo)});
    return c;
}

// ---------------------------------------------------------------------------------------------
// The data file.

struct ListaCaso
{
    const char* lista;
    QStringList codigos; // the first text of every row, in order
};

class FontesRNDados : public testing::TestWithParam<ListaCaso>
{
};

TEST_P(FontesRNDados, TemOsCodigosDaTabelaNaOrdem)
{
    EXPECT_EQ(campos(lista(GetParam().lista)), GetParam().codigos);
}

INSTANTIATE_TEST_SUITE_P(
    FontesRN, FontesRNDados,
    testing::Values(
        ListaCaso{"2019-2021.FONINDUSO", {"1", "2"}},
        ListaCaso{"2019.VINGRUPO", codigos(kGrupos2019)},
        ListaCaso{"2019.VINCODIGO",
                  codigos("116, 116, 117, 117, 117, 410, 410, 410, 410, 410, 410, 410, 410, 410, "
                          "420, 420, 420, 420, 420, 420, 420, 420, 420")},
        ListaCaso{"2020.VINGRUPO", grupos2020()},
        ListaCaso{"2020.VINCODIGO", codigos("116, 116, 116, 117, 117, 117, 214, 215, 961, 962")},
        ListaCaso{"2021.FONGRUPO", codigos(kFonGrupos2021)},
        ListaCaso{"2021.FONCODIGO", {"0000", "0040", "0060", "2100"}},
        ListaCaso{"2022+.FONINDUSO", {"1", "2", "9"}},
        ListaCaso{"2022.FONGRUPO", codigos(kFonGrupos2022)},
        ListaCaso{"2022.FONCODIGO", sem(codigos(kCodigos2023), "1132")},
        ListaCaso{"2023.FONGRUPO", grupos2023()},
        ListaCaso{"2023-2024.FONCODIGO", codigos(kCodigos2023)},
        ListaCaso{"2024.FONGRUPO", grupos2024()}, ListaCaso{"2025+.FONGRUPO", grupos2025()},
        ListaCaso{"2025+.FONCODIGO", codigos2025()}),
    [](const testing::TestParamInfo<ListaCaso>& info) {
        QString nome = QString::fromUtf8(info.param.lista);
        nome.replace(QLatin1Char('.'), QLatin1Char('_'))
            .replace(QLatin1Char('-'), QLatin1Char('_'))
            .replace(QLatin1Char('+'), QLatin1String("mais"));
        return nome.toStdString();
    });

TEST(FontesRNListas, ContagensDaTabela)
{
    const std::pair<const char*, int> contagens[] = {
        {"2019.VINGRUPO", 76},  {"2019.VINCODIGO", 23}, {"2020.VINGRUPO", 75},
        {"2020.VINCODIGO", 10}, {"2021.FONGRUPO", 57},  {"2022.FONGRUPO", 79},
        {"2022.FONCODIGO", 20}, {"2023.FONGRUPO", 84},  {"2023-2024.FONCODIGO", 21},
        {"2024.FONGRUPO", 88},  {"2025+.FONGRUPO", 93}, {"2025+.FONCODIGO", 40}};
    for (const auto& [nome, n] : contagens)
        EXPECT_EQ(static_cast<int>(lista(nome).size()), n) << nome;
}

// Each later list keeps the texts of the one before, but those the court rewords.
TEST(FontesRNListas, ListasSeguintesHerdamOsTextos)
{
    struct Heranca
    {
        const char* lista;
        const char* anterior;
        QSet<QString> novos; // codes added or reworded
    };
    const Heranca herancas[] = {
        {"2023.FONGRUPO",
         "2022.FONGRUPO",
         {"605", "712", "713", "714", "719", "602", "603", "707", "711", "750", "757", "758",
          "761"}},
        {"2024.FONGRUPO", "2023.FONGRUPO", {"502", "662", "720", "721", "573", "704"}},
        {"2025+.FONGRUPO", "2024.FONGRUPO", {"503", "545", "747", "748", "804"}},
        {"2025+.FONCODIGO",
         "2023-2024.FONCODIGO",
         {"1010", "1123", "1125", "2123", "2125", "2132", "2211", "3101", "3111", "3121", "3130",
          "3140", "3201", "3202", "3210", "3211", "3220", "3221", "5001"}},
    };
    for (const Heranca& h : herancas) {
        const auto antes = descricoes(lista(h.anterior), 2);
        QSet<QString> diferentes;
        for (const auto& [codigo, texto] : descricoes(lista(h.lista), 2)) {
            const auto it = antes.find(codigo);
            if (it == antes.end() || it->second != texto)
                diferentes << codigo;
        }
        EXPECT_EQ(diferentes, h.novos) << h.lista;
    }
}

// 2020's groups are 2019's, each once, with the first names of 116 and 117 and the three new
// groups; 410 and 420 come ten times with 2019's names.
TEST(FontesRNListas, GruposDe2020SaoOsDe2019)
{
    const Lista& de2019 = lista("2019.VINGRUPO");
    const Lista& de2020 = lista("2020.VINGRUPO");
    std::map<QString, QStringList> nomes2019;
    for (const carga::Linha& l : de2019)
        nomes2019[l.campo(0)] << l.campo(1);
    std::map<QString, QStringList> nomes2020;
    for (const carga::Linha& l : de2020)
        nomes2020[l.campo(0)] << l.campo(1);
    for (const auto& [grupo, nomes] : nomes2020) {
        if (grupo == "116" || grupo == "117") {
            EXPECT_EQ(nomes, nomes2019.at(grupo).mid(0, 1));
        } else if (nomes2019.count(grupo)) {
            EXPECT_EQ(nomes, nomes2019.at(grupo)) << grupo.toStdString();
        }
    }
    EXPECT_EQ(nomes2020.at("560"),
              QStringList{"Transferências da União \u2013 inciso I do art. 5º da Lei Complementar "
                          "173/2020. - Recursos de Exercícios Anteriores"});
    EXPECT_EQ(nomes2019.at("410").size(), 10);
    EXPECT_EQ(nomes2019.at("410"), nomes2020.at("410"));
    EXPECT_EQ(nomes2019.at("420"), nomes2020.at("420"));
}

// Fixed values: groups without a kind, codes of kind "P" bound to a purpose.
TEST(FontesRNListas, TipoEVinculoFixos)
{
    for (const char* nome :
         {"2021.FONGRUPO", "2022.FONGRUPO", "2023.FONGRUPO", "2024.FONGRUPO", "2025+.FONGRUPO"})
        for (const carga::Linha& l : lista(nome))
            EXPECT_TRUE(l.campo(1).isEmpty()) << nome << " " << l.campo(0).toStdString();
    for (const char* nome :
         {"2021.FONCODIGO", "2022.FONCODIGO", "2023-2024.FONCODIGO", "2025+.FONCODIGO"})
        for (const carga::Linha& l : lista(nome))
            EXPECT_EQ(l.campo(1) + l.campo(3), "PS") << nome << " " << l.campo(0).toStdString();
}

// The codes the probes look for are among the rows they guard; 3130 is not, so 2024's codes are
// written on every load.
TEST(FontesRNListas, SentinelasDasSondas)
{
    const std::pair<const char*, const char*> sentinelas[] = {
        {"2019.VINGRUPO", "116"}, {"2020.VINGRUPO", "560"},  {"2023.FONGRUPO", "605"},
        {"2024.FONGRUPO", "721"}, {"2025+.FONGRUPO", "804"}, {"2025+.FONCODIGO", "2211"},
    };
    for (const auto& [nome, codigo] : sentinelas)
        EXPECT_TRUE(campos(lista(nome)).contains(QString::fromUtf8(codigo))) << nome;
    const auto pares = [](const char* nome) {
        QStringList p;
        for (const carga::Linha& l : lista(nome))
            p << l.campo(0) + '/' + l.campo(1);
        return p;
    };
    EXPECT_EQ(pares("2019.VINCODIGO").indexOf("116/040"), 1);
    EXPECT_TRUE(pares("2020.VINCODIGO").contains("214/210"));
    EXPECT_FALSE(campos(lista("2023-2024.FONCODIGO")).contains("3130"));
}

// ---------------------------------------------------------------------------------------------
// The loads.

struct Tabelas
{
    int foninduso = 0;
    int fongrupo = 0;
    int foncodigo = 0;
    int vingrupo = 0;
    int vincodigo = 0;

    bool operator==(const Tabelas&) const = default;
};

void PrintTo(const Tabelas& t, std::ostream* os)
{
    *os << "{FONINDUSO " << t.foninduso << ", FONGRUPO " << t.fongrupo << ", FONCODIGO "
        << t.foncodigo << ", VINGRUPO " << t.vingrupo << ", VINCODIGO " << t.vincodigo << "}";
}

class FontesRN : public CargaTest
{
protected:
    Tabelas tabelas()
    {
        return {linhasDe("FONINDUSO"), linhasDe("FONGRUPO"), linhasDe("FONCODIGO"),
                linhasDe("VINGRUPO"), linhasDe("VINCODIGO")};
    }
    // The names of 2020's codes 214/210 and 215/210 are longer than the sample's column (the
    // dataset would cut them).
    void colunaDeNomeLarga()
    {
        executa({"ALTER TABLE VINCODIGO ALTER VINCODIGONOME TYPE VARCHAR(300)"});
    }
};

struct CargaCaso
{
    int exercicio;
    Tabelas depois;
};

class FontesRNExercicios : public FontesRN, public testing::WithParamInterface<CargaCaso>
{
};

// From empty tables: the branch of the exercise writes its lists; a second load adds nothing.
TEST_P(FontesRNExercicios, PrimeiraESegundaCarga)
{
    esvaziaTabelas();
    colunaDeNomeLarga();
    TVerificacoesCadastro& v = entidade("RN", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO"), 0);
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(outrasConexoes(), 0);
}

// 2019: 54 groups, each with its code 000, and 22 codes (117/000 is the groups'); 2020: 57
// groups, their 57 codes 000 and 6 codes more (116/000, 117/000, 961/000 and 962/000 are the
// groups').
INSTANTIATE_TEST_SUITE_P(
    FontesRN, FontesRNExercicios,
    testing::Values(CargaCaso{2018, {0, 0, 0, 0, 0}}, CargaCaso{2019, {2, 0, 0, 54, 76}},
                    CargaCaso{2020, {2, 0, 0, 57, 63}}, CargaCaso{2021, {2, 57, 4, 0, 0}},
                    CargaCaso{2022, {3, 79, 20, 0, 0}}, CargaCaso{2023, {3, 84, 21, 0, 0}},
                    CargaCaso{2024, {3, 88, 21, 0, 0}}, CargaCaso{2025, {3, 93, 40, 0, 0}},
                    CargaCaso{2030, {3, 93, 40, 0, 0}}),
    [](const testing::TestParamInfo<CargaCaso>& info) {
        return std::to_string(info.param.exercicio);
    });

// The groups written several times keep the name of their last call, in the group and in its
// code 000; 117/000 stays one row, with that name.
TEST_F(FontesRN, GruposRepetidosDe2019FicamComOUltimoNome)
{
    esvaziaTabelas();
    entidade("RN", 2019).ATUALIZA_FONTES();
    const std::pair<const char*, const char*> ultimos[] = {
        {"116", "Transferências do FUNDEB - Destinação 40%"},
        {"117", "Transferências do FUNDEB \u2013 Complementação da União - Destinação 40%"},
        {"410", "Recursos vinculados ao RPPS - Plano Previdenciário - Defensoria Pública do "
                "Estado"},
        {"420", "Recursos vinculados ao RPPS - Plano Financeiro - Defensoria Pública do Estado"}};
    for (const auto& [grupo, nome] : ultimos) {
        const QString g = QString::fromLatin1(grupo);
        const QString n = QString::fromUtf8(nome);
        EXPECT_EQ(le("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '" + g + "'").toString(),
                  n);
        EXPECT_EQ(le("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM "
                     "VINCODIGO WHERE VINGRUPO = '" +
                     g + "' AND VINCODIGO = '000'")
                      .toString(),
                  n + '|' + n + "|S");
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '117' AND VINCODIGO = '000'"),
              1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO = '000' AND PADRAO = 'S'"), 54);
    EXPECT_EQ(texto("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '410' AND "
                    "VINCODIGO = '390'"),
              "Recursos vinculados ao RPPS - Plano Previdenciário - Poder Judiciário - Tribunal "
              "de Justiça");
}

// A table that keeps the pairs unique takes the codes of 2019 whole: the pair 117/000 that the
// groups' block wrote is not offered again.
TEST_F(FontesRN, CodigosDe2019NumaTabelaDeParesUnicos)
{
    esvaziaTabelas();
    executa({"CREATE UNIQUE INDEX VINCODIGO_PAR ON VINCODIGO (VINGRUPO, VINCODIGO)"});
    TVerificacoesCadastro& v = entidade("RN", 2019);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{2, 0, 0, 54, 76}));
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
}

// A second load of 2019 rewrites the identifiers of use (a reload); the groups (probe on 116)
// and the codes (probe on 116/040) are left as they are.
TEST_F(FontesRN, SegundaCargaDe2019SoReescreveOsIdentificadores)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("RN", 2019);
    v.ATUALIZA_FONTES();
    const int chave = conta("SELECT PK_FONINDUSO FROM FONINDUSO WHERE FONINDUSO = '2'");
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'x'", "UPDATE VINGRUPO SET VINGRUPONOME = 'x'",
             "DELETE FROM VINCODIGO WHERE VINGRUPO = '410' AND VINCODIGO = '111'"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{2, 0, 0, 54, 75}));
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '2'"),
              "Recursos de Exercícios Anteriores");
    EXPECT_EQ(conta("SELECT PK_FONINDUSO FROM FONINDUSO WHERE FONINDUSO = '2'"), chave);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPONOME = 'x'"), 54);
}

// 2020 after 2019: the groups' probe looks for 560, the codes' for 214/210, so both run once:
// 116/000 and 117/000 are renamed (the detail keeps the groups' text), the other pairs appended.
TEST_F(FontesRN, De2020SobreOsGruposDe2019)
{
    esvaziaTabelas();
    colunaDeNomeLarga();
    entidade("RN", 2019).ATUALIZA_FONTES();
    TVerificacoesCadastro& v = entidade("RN", 2020);
    v.ATUALIZA_FONTES();
    // 2019's pairs stay; 2020 adds the groups 560, 961 and 962 and the pairs 214/210 and
    // 215/210 (116/040, 116/060, 117/040 and 117/060 are there already, and are renamed).
    EXPECT_EQ(tabelas(), (Tabelas{2, 0, 0, 57, 81}));
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO FROM VINCODIGO WHERE "
                    "VINGRUPO = '117' AND VINCODIGO = '000'"),
              "Transferências do FUNDEB - Complementação da União -Entrada de Recursos|"
              "Transferências do FUNDEB - Complementação da União - Entrada de Recursos");
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '116'"),
              "Transferências do FUNDEB - Entrada de Recursos");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '116'"), 3);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();

    executa({"UPDATE VINGRUPO SET VINGRUPONOME = 'x'", "UPDATE VINCODIGO SET VINCODIGONOME = 'x'"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPONOME <> 'x'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGONOME <> 'x'"), 0);
}

// A code the database refuses is left out and named; the other codes are stored but for those
// of group 214, which the probe looks for, so the next load writes the missing code.
TEST_F(FontesRN, CodigoRecusadoNaoGravaOBloco)
{
    esvaziaTabelas();
    colunaDeNomeLarga();
    executa({"ALTER TABLE VINCODIGO ADD CONSTRAINT CK_VINCODIGO_TESTE CHECK (VINCODIGO <> '210')"});
    TVerificacoesCadastro& v = entidade("RN", 2020);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{2, 0, 0, 57, 61}));
    EXPECT_TRUE(v.Erros().startsWith("Erro :")) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains("\rLinha não gravada: VINGRUPO = 215, VINCODIGO = 210"))
        << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());

    executa({"ALTER TABLE VINCODIGO DROP CONSTRAINT CK_VINCODIGO_TESTE"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{2, 0, 0, 57, 63}));
    EXPECT_EQ(le("SELECT CHAR_LENGTH(VINCODIGONOME) FROM VINCODIGO WHERE VINGRUPO = '215' AND "
                 "VINCODIGO = '210'")
                  .toInt(),
              249);
}

// 2021 and 2022 reload every table: the sample's groups (500, 501, 600, 621, all of 2022's
// list) and codes are rewritten in place (a group the list gives no text keeps its own), a
// code the list lacks stays; the groups have no kind, the codes are of kind "P", bound.
TEST_F(FontesRN, RecargasDe2022)
{
    executa({"DELETE FROM FONCODIGO",
             "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, TIPO, "
             "FONCODIGODESC) VALUES (70, '1001', 'S', 'antiga')",
             "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('9999', 'própria')"});
    const int chave = conta("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '501'");
    entidade("RN", 2022).ATUALIZA_FONTES();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 79);
    EXPECT_EQ(conta("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '501'"), chave);
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '500'"),
              "Recursos não Vinculados de Impostos");
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '600'"),
              "SUS Federal - Bloco de Manutenção");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '600'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 21);
    EXPECT_EQ(texto("SELECT TIPO || VINCULADO || FONCODIGODESC FROM FONCODIGO WHERE "
                    "PK_FONCODIGO = 70"),
              "PSIdentificação das despesas com manutenção e desenvolvimento do ensino");
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '9999'"), "própria");
    EXPECT_EQ(coluna("SELECT FONINDUSO FROM FONINDUSO ORDER BY FONINDUSO"),
              (QStringList{"1", "2", "9"}));
}

using GuardaCaso = cargateste::GuardaCaso<Tabelas>;

class FontesRNGuardas : public FontesRN, public testing::WithParamInterface<GuardaCaso>
{
};

// A probe that finds its code keeps its blocks from writing; the branch's other blocks run, on
// every load.
TEST_P(FontesRNGuardas, SondaEncontradaNaoEscreve)
{
    colunaDeNomeLarga();
    confereGuarda(
        "RN", GetParam(), [this] { return tabelas(); }, 2);
}

INSTANTIATE_TEST_SUITE_P(
    FontesRN, FontesRNGuardas,
    testing::Values(
        GuardaCaso{
            "Grupo116", 2019, "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('116')", {2, 0, 0, 1, 23}},
        GuardaCaso{"Par116040",
                   2019,
                   "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('116', '040')",
                   {2, 0, 0, 54, 55}},
        GuardaCaso{
            "Grupo560", 2020, "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('560')", {2, 0, 0, 1, 10}},
        GuardaCaso{
            "Grupo605", 2023, "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('605')", {0, 1, 0, 0, 0}},
        GuardaCaso{
            "Grupo721", 2024, "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('721')", {0, 1, 21, 0, 0}},
        GuardaCaso{"Codigo3130",
                   2024,
                   "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('3130')",
                   {3, 88, 1, 0, 0}},
        GuardaCaso{
            "Grupo804", 2025, "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('804')", {0, 1, 40, 0, 0}},
        GuardaCaso{"Codigo2211",
                   2025,
                   "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('2211')",
                   {3, 93, 1, 0, 0}}),
    cargateste::NomeDoCaso());

// 2024 with group 721 present: the codes, whose probe looks for 3130, are rewritten on every load.
TEST_F(FontesRN, CodigosDe2024SaoReescritosACadaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("RN", 2024);
    v.ATUALIZA_FONTES();
    executa({"UPDATE FONGRUPO SET FONGRUPODESC = 'x'", "UPDATE FONCODIGO SET FONCODIGODESC = 'x'"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{3, 88, 21, 0, 0}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC = 'x'"), 88);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGODESC = 'x'"), 0);
}

// Texts that reach the database as the court's table has them.
TEST_F(FontesRN, TextosGravados)
{
    esvaziaTabelas();
    entidade("RN", 2025).ATUALIZA_FONTES();
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '721'"),
              "Transferências da União Referentes a Cessão Onerosa de Petróleo \u2013 Lei  nº "
              "13.885/2019");
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '5001'"),
              "Identificação das receitas de compensação de precatórios com dívida ativa - Art. "
              "105 ADCT - CF, de 1988");
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '719'"), "");
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '9'"),
              "Recursos Condicionados");
}

// A reload that fails ends the load (the section has no handler of its own). The groups, whose
// code 605 the probe looks for, are written after the codes, so the failed load runs again.
TEST_F(FontesRN, RecargaComFalhaEncerraACargaEAProximaRepete)
{
    esvaziaTabelas();
    executa({"ALTER TABLE FONCODIGO ADD FALHA COMPUTED BY (1 / 0)",
             "INSERT INTO FONCODIGO (FONCODIGO) VALUES ('9999')"});
    TVerificacoesCadastro& v = entidade("RN", 2023);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith("Atualizando Fontes \rErro: "))
        << mensagens().front().toStdString();
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(tabelas(), (Tabelas{3, 0, 1, 0, 0}));
    EXPECT_EQ(outrasConexoes(), 0);

    executa({"ALTER TABLE FONCODIGO DROP FALHA"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{3, 84, 22, 0, 0}));
    EXPECT_EQ(mensagens().size(), 1);
}

} // namespace
