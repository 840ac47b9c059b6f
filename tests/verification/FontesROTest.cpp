#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <ostream>
#include <set>

// The SIGAP tables of Rondônia: the lists of the data file against the court's tables, and the
// loads of each year branch on the sample database.

namespace {

using carga::Linha;
using carga::Lista;
using cargateste::codigos;
using cargateste::codigosEm;
using cargateste::u;

const Lista& lista(const char* nome)
{
    return carga::listas(QStringLiteral("fontes_ro"))[QString::fromUtf8(nome)];
}

QStringList sem(QStringList codigos, std::initializer_list<const char*> fora)
{
    for (const char* c : fora)
        codigos.removeAll(u(c));
    return codigos;
}

std::map<QString, Linha> porCodigo(const Lista& l, int ano = 2025)
{
    std::map<QString, Linha> linhas;
    for (const Linha& linha : l)
        if (linha.vale(ano))
            linhas[linha.campo(0)] = linha;
    return linhas;
}

const char kCodigos2024[] = "500-503, 540-545, 550-553, 569-576, 599-605, 621, 622, 631-636, "
                            "659-662, 665, 669, 700-721, 747-761, 799-804, 860-862, 869, 880, "
                            "898, 899";

TEST(FontesRODados, IdentificadoresEGrupos)
{
    EXPECT_EQ(codigosEm(lista("2024+.FONINDUSO"), 2024),
              (QStringList{u("0"), u("15"), u("25"), u("30"), u("70")}));
    EXPECT_EQ(codigosEm(lista("2022-2023.FONINDUSO"), 2022), codigos("0-6"));
    EXPECT_EQ(porCodigo(lista("2024+.FONINDUSO"))[u("0")].campo(1), u("Recursos não vinculados"));
    EXPECT_EQ(porCodigo(lista("2022-2023.FONINDUSO"))[u("1")].campo(1),
              u("Contrapartida - Banco Internacional para Reconstrução e Desenvolvimento -BIRD"));
    const Lista& grupos = lista("2022+.FONGRUPO");
    ASSERT_EQ(grupos.size(), 3u);
    EXPECT_EQ(grupos[2].campos, (QStringList{u("9"), QString(), u("Recursos Condicionados")}));
}

TEST(FontesRODados, FontesDeCadaAno)
{
    const QStringList de2025 = codigos(kCodigos2024);
    ASSERT_EQ(de2025.size(), 93);
    const QStringList de2024 = sem(de2025, {"503", "545", "747", "748", "804"});
    const QStringList de2023 = sem(de2024, {"720", "721"});
    const QStringList de2022 = sem(de2023, {"502", "605", "662", "712", "713", "714", "719"});
    EXPECT_EQ(codigosEm(lista("2024+.FONCODIGO"), 2025), de2025);
    EXPECT_EQ(codigosEm(lista("2024+.FONCODIGO"), 2024), de2024);
    EXPECT_EQ(codigosEm(lista("2023.FONCODIGO"), 2023), de2023);
    EXPECT_EQ(codigosEm(lista("2022.FONCODIGO"), 2022), de2022);
    EXPECT_EQ(de2024.size(), 88);
    EXPECT_EQ(de2023.size(), 86);
    EXPECT_EQ(de2022.size(), 79);

    // Kind "P" everywhere; free resources as each year lists them.
    struct Livres
    {
        const char* nome;
        std::set<QString> livres; // empty: every code is free
    };
    const Livres anos[] = {
        {"2024+.FONCODIGO", {u("500"), u("501"), u("502"), u("503"), u("704")}},
        {"2023.FONCODIGO", {u("500"), u("501"), u("502")}},
        {"2022.FONCODIGO", {}},
    };
    for (const Livres& ano : anos)
        for (const Linha& l : lista(ano.nome)) {
            EXPECT_EQ(l.campo(1), u("P")) << ano.nome << " " << l.campo(0).toStdString();
            const bool livre = ano.livres.empty() || ano.livres.count(l.campo(0));
            EXPECT_EQ(l.campo(3), livre ? u("N") : u("S"))
                << ano.nome << " " << l.campo(0).toStdString();
        }

    // The count probes: 747 and 604 are written by their years, 722 and 721 by none.
    EXPECT_TRUE(codigosEm(lista("2024+.FONCODIGO"), 2025).contains(u("747")));
    EXPECT_FALSE(codigosEm(lista("2024+.FONCODIGO"), 2025).contains(u("722")));
    EXPECT_FALSE(codigosEm(lista("2023.FONCODIGO"), 2023).contains(u("721")));
    EXPECT_TRUE(codigosEm(lista("2022.FONCODIGO"), 2022).contains(u("604")));
}

TEST(FontesRODados, DescricoesQueMudamDeAno)
{
    auto novas = porCodigo(lista("2024+.FONCODIGO"));
    auto de2023 = porCodigo(lista("2023.FONCODIGO"), 2023);
    auto de2022 = porCodigo(lista("2022.FONCODIGO"), 2022);
    EXPECT_EQ(novas[u("753")].campo(2),
              u("\u00a0Recursos Provenientes de Taxas, Contribuições e Preços Públicos"));
    EXPECT_EQ(novas[u("721")].campo(2), u("Transferências da União Referentes a Cessão Onerosa de "
                                          "Petróleo – Lei  nº 13.885/2019"));
    EXPECT_EQ(novas[u("503")].campo(2),
              u("Apoio financeiro da União em decorrência de estado de calamidade pública."));
    EXPECT_EQ(de2022[u("753")].campo(2), u("Recursos provenientes de taxas e contribuições"));
    EXPECT_EQ(de2022[u("704")].campo(2),
              u("Transferência da União Referente a Royalties do Petróleo e Gás Natural"));
    EXPECT_EQ(de2022[u("500")].campo(2), u("Recursos não Vinculados de Impostos"));
    EXPECT_EQ(de2022[u("899")].campo(2), u("Outros Recursos Vinculados"));
    // A code keeps its description from 2023 to 2024 and later.
    for (const auto& [codigo, linha] : de2023)
        EXPECT_EQ(linha.campo(2), novas[codigo].campo(2)) << codigo.toStdString();
    for (const char* c : {"573", "635", "704", "705", "753", "760", "761"})
        EXPECT_NE(de2022[u(c)].campo(2), de2023[u(c)].campo(2)) << c;
}

TEST(FontesRODados, DetalhesDeCadaAno)
{
    const QStringList de2023 = {u("0000"), u("1001"), u("1002"), u("1070"), u("1111"), u("1121"),
                                u("1122"), u("1123"), u("1124"), u("1125"), u("1131"), u("1132"),
                                u("1141"), u("1151"), u("2111"), u("2121"), u("2122"), u("2123"),
                                u("2124"), u("2125"), u("2131"), u("2132"), u("2141"), u("2151"),
                                u("3110"), u("3120"), u("3210"), u("3220")};
    EXPECT_EQ(codigosEm(lista("2023.FONRO"), 2023), de2023);
    EXPECT_EQ(codigosEm(lista("2022.FONRO"), 2022), sem(de2023, {"3210", "3220"}));
    QStringList de2024 = de2023;
    de2024 << codigos("7001-7006");
    EXPECT_EQ(codigosEm(lista("2024+.FONRO"), 2024), de2024);
    const QStringList de2025 = codigosEm(lista("2024+.FONRO"), 2025);
    EXPECT_EQ(de2025.size(), 46);
    EXPECT_EQ(sem(de2025, {"1010", "2211", "3101", "3111", "3121", "3130", "3140", "3201", "3202",
                           "3211", "3221", "5001"}),
              de2024);
    EXPECT_TRUE(de2025.contains(u("3130"))); // the probe of the details

    auto d = porCodigo(lista("2024+.FONRO"));
    EXPECT_EQ(d[u("0000")].campo(1), u("Sem Detalhamento"));
    const QString inicio = u("Complemento de Fonte Utilizado para Identificar as Emendas "
                             "Parlamentares %1 na LOA, no âmbito do Poder Legislativo Municipal, "
                             "quando os recursos orçamentários forem destinados a ");
    EXPECT_EQ(
        d[u("7001")].campo(1),
        inicio.arg(u("Individuais")) +
            u("Ações e Serviços Publicos de Saúde - ASPS (Função de Governo \"10 - Saúde\")"));
    EXPECT_EQ(d[u("7005")].campo(1),
              inicio.arg(u("de Bancada")) + u("Manutenção e Desenvolvimento do Ensino - MDE "
                                              "(Função de Governo \"12 - Educação\")"));
    EXPECT_EQ(d[u("7006")].campo(1), inicio.arg(u("de Bancada")) +
                                         u("Outras Funções de Governo, exceto Saúde e Educação"));
    // The same description wherever a code is written.
    for (const char* nome : {"2023.FONRO", "2022.FONRO"})
        for (const auto& [codigo, linha] : porCodigo(lista(nome)))
            EXPECT_EQ(linha.campo(1), d[codigo].campo(1)) << nome << " " << codigo.toStdString();
}

using Tabelas = cargateste::TabelasFonte;

class FontesRO : public CargaTest
{
protected:
    void SetUp() override
    {
        CargaTest::SetUp();
        // Room for the longest details of the court's table.
        executa({"ALTER TABLE FONRO ALTER COLUMN DESCRICAO TYPE VARCHAR(300)"});
    }
};

struct CargaCaso
{
    int exercicio;
    Tabelas depois;
    bool segundaReescreve; // the count probe finds nothing on the second load
};

class FontesROExercicios : public FontesRO, public testing::WithParamInterface<CargaCaso>
{
};

// From empty tables the branch of the exercise writes its lists. On the second load the
// branches whose probed code they wrote themselves stand; the others write again.
TEST_P(FontesROExercicios, PrimeiraESegundaCarga)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("RO", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelasFonte(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    executa({"UPDATE FONCODIGO SET FONCODIGODESC = 'x'"});
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelasFonte(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    if (GetParam().depois.foncodigo > 0) {
        EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '899'"),
                  GetParam().segundaReescreve ? u("Outros Recursos Vinculados") : u("x"));
    }
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u("|")).toStdString();
    EXPECT_EQ(outrasConexoes(), 0);
}

INSTANTIATE_TEST_SUITE_P(FontesRO, FontesROExercicios,
                         testing::Values(CargaCaso{2021, {0, 0, 0, 0}, false},
                                         CargaCaso{2022, {7, 3, 79, 26}, false},
                                         CargaCaso{2023, {7, 3, 86, 28}, true},
                                         CargaCaso{2024, {5, 3, 88, 34}, true},
                                         CargaCaso{2025, {5, 3, 93, 46}, false}),
                         [](const testing::TestParamInfo<CargaCaso>& info) {
                             return std::to_string(info.param.exercicio);
                         });

// The details of 2024 and later have a probe of their own on 3130, which 2024 never writes.
TEST_F(FontesRO, DetalhesTemSondaPropria)
{
    for (int ano : {2024, 2025}) {
        esvaziaTabelas();
        TVerificacoesCadastro& v = entidade("RO", ano);
        v.ATUALIZA_FONTES();
        executa({"UPDATE FONRO SET DESCRICAO = 'x'"});
        v.ATUALIZA_FONTES();
        EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 0"),
                  ano == 2024 ? u("Sem Detalhamento") : u("x"))
            << ano;
    }
}

// From 2025 the details' probed code 3130 keeps its place in the list, so that every detail
// takes the key of its place. A refused detail withdraws it again (the refusal tables check the
// next load); a withdrawal that the database refuses is told, never taken as done.
TEST_F(FontesRO, OCodigoSondadoDosDetalhesFicaNoSeuLugar)
{
    esvaziaTabelas();
    entidade("RO", 2025).ATUALIZA_FONTES();
    QStringList naOrdem; // the details are numbers: 0000 is stored as 0
    for (const QString& codigo : codigosEm(lista("2024+.FONRO"), 2025))
        naOrdem << QString::number(codigo.toLongLong());
    EXPECT_EQ(coluna(QStringLiteral("SELECT FONRO FROM FONRO ORDER BY PK_FONRO")), naOrdem);

    esvaziaTabelas();
    executa({"CREATE EXCEPTION E_RECUSA 'linha recusada'",
             "CREATE TRIGGER TG_RECUSA FOR FONRO ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS "
             "BEGIN IF (NEW.FONRO = 1002) THEN EXCEPTION E_RECUSA; END",
             "CREATE TRIGGER TG_FICA FOR FONRO ACTIVE BEFORE DELETE POSITION 10 AS "
             "BEGIN IF (OLD.FONRO = 3130) THEN EXCEPTION E_RECUSA; END"});
    TVerificacoesCadastro& v = entidade("RO", 2025);
    v.ATUALIZA_FONTES();
    const QString erros = v.Erros();
    EXPECT_TRUE(erros.startsWith(u("Erro :"))) << erros.toStdString();
    // The refused row keeps its name, and the text says what the probe, which finds 3130, makes
    // of the next load.
    EXPECT_TRUE(erros.contains(u("\rLinha não gravada: FONRO = 1002"))) << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(
        u("\rNão foi possível retirar de FONRO o código 3130, que marca a lista como gravada."
          "\rAs próximas cargas não gravam esta lista, porque a tabela FONRO já tem as linhas que "
          "a marcam como gravada: fica faltando a linha FONRO = 1002, que pode ser incluída à "
          "mão.")))
        << erros.toStdString();
    EXPECT_FALSE(erros.contains(u("A próxima carga tenta"))) << erros.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO = 3130")), 1);

    // So it is: once both refusals are gone, the next load writes nothing.
    const std::map<QString, QString> antes = fotografia();
    executa({"DROP TRIGGER TG_RECUSA", "DROP TRIGGER TG_FICA"});
    TVerificacoesCadastro& seguinte = entidade("RO", 2025);
    seguinte.ATUALIZA_FONTES();
    EXPECT_TRUE(seguinte.Erros().isEmpty()) << seguinte.Erros().toStdString();
    EXPECT_EQ(fotografia(), antes);
}

// A code that some record uses survives the purge; one that none uses goes, and comes back as a
// new row when the list holds it.
struct PurgaCaso
{
    int exercicio;
    const char* uso; // a record using the codes 88, '88', '888' and 8888; empty: none
};

class FontesROPurga : public FontesRO, public testing::WithParamInterface<PurgaCaso>
{
};

TEST_P(FontesROPurga, CodigosSemUsoSaem)
{
    esvaziaTabelas();
    esvaziaRegistros();
    executa({"INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('88', 'uso')",
             "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('88', 'grupo')",
             "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('888', 'fonte')",
             "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (8888, 'detalhe')",
             "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (999999, "
             "'500', 'sem uso')"});
    if (*GetParam().uso)
        executa({GetParam().uso});
    TVerificacoesCadastro& v = entidade("RO", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    const int n = *GetParam().uso ? 1 : 0;
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO WHERE FONINDUSO = '88'"), n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '88'"), n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '888'"), n);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 8888"), n);
    // The unused 500 went and was written again as a new row.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '500'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE PK_FONCODIGO = 999999"), 0);
}

// A database whose details no record uses, with the customer's own texts, where the branch
// runs again (a source code is missing): the purge takes the details, so the probe of 3130
// finds nothing and the details are written from the list.
TEST_F(FontesRO, DetalhesSemUsoVoltamDaLista)
{
    esvaziaTabelas();
    esvaziaRegistros();
    TVerificacoesCadastro& v = entidade("RO", 2025);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(tabelasFonte(), (Tabelas{5, 3, 93, 46}));
    executa({"UPDATE FONRO SET DESCRICAO = 'do cliente'",
             "DELETE FROM FONCODIGO WHERE FONCODIGO = '747'"});
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_EQ(tabelasFonte(), (Tabelas{5, 3, 93, 46}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO = 'do cliente'"), 0);
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 3130"),
              u("Identificação das Transferências da União decorrentes de emendas parlamentares "
                "de comissão"));
}

INSTANTIATE_TEST_SUITE_P(
    FontesRO, FontesROPurga,
    testing::Values(
        PurgaCaso{2023, ""}, PurgaCaso{2022, ""}, PurgaCaso{2025, ""},
        PurgaCaso{2023, "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FONINDUSO, FONGRUPO, "
                        "FONCODIGO, FONRO) VALUES (1, 88, '88', '888', 8888)"},
        PurgaCaso{2025, "INSERT INTO CADCONV_DETALHE (FONINDUSO, FONGRUPO, FONCODIGO, FONRO) "
                        "VALUES (88, '88', '888', 8888)"},
        PurgaCaso{2023, "INSERT INTO DESDIS (PK_DESDIS, FICHA, FONINDUSO, FONGRUPO, FONCODIGO, "
                        "FONRO) VALUES (1, 1, 88, '88', '888', 8888)"},
        PurgaCaso{2022, "INSERT INTO RECORC (FONINDUSO, FONGRUPO, FONCODIGO, FONRO) VALUES (88, "
                        "'88', '888', 8888)"}),
    [](const testing::TestParamInfo<PurgaCaso>& info) {
        return std::to_string(info.param.exercicio) + "_" + std::to_string(info.index);
    });

// In 2022 a source code used only in the agreement details goes, and so does a detail used only
// in the revenue or expense records; from 2023 they stay.
TEST_F(FontesRO, Purga2022OlhaMenosTabelas)
{
    struct Caso
    {
        int exercicio;
        const char* uso;
        const char* consulta;
        int fica;
    };
    const Caso casos[] = {
        {2022, "INSERT INTO CADCONV_DETALHE (FONCODIGO) VALUES ('888')",
         "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '888'", 0},
        {2023, "INSERT INTO CADCONV_DETALHE (FONCODIGO) VALUES ('888')",
         "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '888'", 1},
        {2022, "INSERT INTO RECDIS (PK_RECDIS, FICHA, FONRO) VALUES (1, 1, 8888)",
         "SELECT COUNT(*) FROM FONRO WHERE FONRO = 8888", 0},
        {2023, "INSERT INTO RECDIS (PK_RECDIS, FICHA, FONRO) VALUES (1, 1, 8888)",
         "SELECT COUNT(*) FROM FONRO WHERE FONRO = 8888", 1},
        {2022, "INSERT INTO DESDIS (PK_DESDIS, FICHA, FONRO) VALUES (1, 1, 8888)",
         "SELECT COUNT(*) FROM FONRO WHERE FONRO = 8888", 0},
    };
    for (const Caso& caso : casos) {
        esvaziaTabelas();
        esvaziaRegistros();
        executa({"INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('888', 'fonte')",
                 "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (8888, 'detalhe')", caso.uso});
        entidade("RO", caso.exercicio).ATUALIZA_FONTES();
        EXPECT_EQ(conta(u(caso.consulta)), caso.fica) << caso.exercicio << " " << caso.uso;
    }
}

// A purge that the server refuses ends the section with its box before any row is written.
TEST_F(FontesRO, PurgaRecusadaEncerraASecao)
{
    esvaziaTabelas();
    esvaziaRegistros();
    executa({"CREATE EXCEPTION E_NAO_APAGA 'não apaga'",
             "CREATE TRIGGER FONINDUSO_BD FOR FONINDUSO ACTIVE BEFORE DELETE AS BEGIN EXCEPTION "
             "E_NAO_APAGA; END",
             "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('99', 'sem uso')",
             "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('888', 'sem uso')"});
    TVerificacoesCadastro& v = entidade("RO", 2023);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    const QString inicio = u("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e "
                             "CODIGO DE APLICAÇÃO de acordo com o SIGAP! \r\rERRO:");
    EXPECT_TRUE(mensagens().front().startsWith(inicio)) << mensagens().front().toStdString();
    EXPECT_GT(mensagens().front().size(), inicio.size());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(tabelasFonte(), (Tabelas{1, 0, 1, 0}));
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
