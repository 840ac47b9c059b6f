/*
 * Checks the Maranhão tables: which lists each exercise writes, when a second load is skipped, and
 * the repair, purge and normalisation that 2018 runs before its lists. The load tests empty the
 * tables, call carrega, mark a row and load again, so a surviving mark means that the lists were
 * not rewritten. The 2018 fixture adds accounting records that decide which rows are still in use.
 * The data tests compare the fontes_ma lists with each other, without loading tables, and check
 * the sentinel rows on which the skipping depends.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kMensagemMA = QStringLiteral(
    "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do "
    "TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!\r\rERRO:");

using Tabelas = cargateste::TabelasFonte;

class FontesMA : public CargaTest
{
protected:
    // Drops the previous object first, so nothing it kept can influence this load. Afterwards
    // verificacao holds the object of this load, whose Erros() the tests read.
    void carrega(int ano)
    {
        verificacao.reset();
        entidade("MA", ano).ATUALIZA_FONTES();
    }
};

// One exercise from empty tables: the rows of each table after the first load, and whether a
// second load writes the exercise's lists again (the marked row gets its text back).
struct CasoAno
{
    int ano;
    // Row counts in the order FONINDUSO, FONGRUPO, FONCODIGO, FONRO: {0, 5, 29, 24} for 2019 means
    // 5 groups, 29 codes and 24 FONRO rows.
    Tabelas primeira;
    const char* marca;
    const char* marcado;
    bool reescreve;
};

class FontesMAAnos : public FontesMA, public testing::WithParamInterface<CasoAno>
{
};

TEST_P(FontesMAAnos, LoadsTheExerciseListsUntilTheSentinelExists)
{
    const CasoAno& caso = GetParam();
    esvaziaTabelas();
    carrega(caso.ano);
    EXPECT_EQ(tabelasFonte(), caso.primeira);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO") + conta("SELECT COUNT(*) FROM VINCODIGO"), 0);

    // The mark changes a text and no count. Equal counts after a rewrite therefore also show that
    // existing rows are updated and not doubled.
    executa({caso.marca});
    carrega(caso.ano);
    EXPECT_EQ(tabelasFonte(), caso.primeira);
    EXPECT_EQ(texto(QString::fromUtf8(caso.marcado)) != QLatin1String("X"), caso.reescreve);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
}

// The cases for 2019 to 2021 fill groups, codes and FONRO; those from 2022 fill FONINDUSO and
// FONGRUPO instead. The list 2024+ gives 88 groups in 2024 and 93 in 2025, and 2030 shows that it
// stays in use for later years.
INSTANTIATE_TEST_SUITE_P(
    FontesMAExercicios, FontesMAAnos,
    testing::Values(CasoAno{2019,
                            {0, 5, 29, 24},
                            "UPDATE FONGRUPO SET FONGRUPODESC = 'X' WHERE FONGRUPO = '1'",
                            "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '1'",
                            false},
                    CasoAno{2020,
                            {0, 2, 30, 67},
                            "UPDATE FONRO SET DESCRICAO = 'X' WHERE FONRO = 100000000",
                            "SELECT DESCRICAO FROM FONRO WHERE FONRO = 100000000",
                            false},
                    // The probe's text never matches the list's own row 1118.
                    CasoAno{2021,
                            {0, 2, 30, 120},
                            "UPDATE FONRO SET DESCRICAO = 'X' WHERE FONRO = 1001",
                            "SELECT DESCRICAO FROM FONRO WHERE FONRO = 1001",
                            true},
                    CasoAno{2022,
                            {3, 79, 0, 0},
                            "UPDATE FONINDUSO SET DESCRICAO = 'X' WHERE FONINDUSO = '1'",
                            "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'",
                            false},
                    CasoAno{2023,
                            {3, 86, 0, 0},
                            "UPDATE FONINDUSO SET DESCRICAO = 'X' WHERE FONINDUSO = '1'",
                            "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'",
                            false},
                    CasoAno{2024,
                            {3, 88, 0, 0},
                            "UPDATE FONINDUSO SET DESCRICAO = 'X' WHERE FONINDUSO = '1'",
                            "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'",
                            false},
                    CasoAno{2025,
                            {3, 93, 0, 0},
                            "UPDATE FONINDUSO SET DESCRICAO = 'X' WHERE FONINDUSO = '1'",
                            "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'",
                            false},
                    CasoAno{2030,
                            {3, 93, 0, 0},
                            "UPDATE FONINDUSO SET DESCRICAO = 'X' WHERE FONINDUSO = '1'",
                            "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'",
                            false}));

TEST_F(FontesMA, WritesNothingBefore2018OrForAnotherState)
{
    esvaziaTabelas();
    carrega(2017);
    EXPECT_EQ(tabelasFonte(), (Tabelas{0, 0, 0, 0}));
    // carrega asks for MA, so for another state the object has to be dropped by hand.
    verificacao.reset();
    entidade("SC", 2019).ATUALIZA_FONTES();
    EXPECT_EQ(tabelasFonte(), (Tabelas{0, 0, 0, 0}));
}

TEST_F(FontesMA, The2020ProbeAlsoNeedsCode35)
{
    esvaziaTabelas();
    carrega(2020);
    // The FONRO rows stay as they are and only code 35 goes. The changed group text then shows
    // that the lists are written again as a set, not just the missing code.
    executa({"DELETE FROM FONCODIGO WHERE FONCODIGO = '35'",
             "UPDATE FONGRUPO SET FONGRUPODESC = 'X' WHERE FONGRUPO = '1'"});
    carrega(2020);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '35'"), 1);
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '1'"),
              QStringLiteral("Recursos do tesouro exercício corrente"));
    // The ten-digit code is the same row as the stored number.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 100000000"), 1);
}

// The accounting records of the 2018 repair and purge: every compared column holds a value.
class FontesMA2018 : public FontesMA
{
protected:
    void SetUp() override
    {
        FontesMA::SetUp();
        esvaziaTabelas();
        // Account A has 5 against its detail's 7, B has 8 with details 8 and 9, and C has no
        // detail. PPA_ACOES keeps groups 06 and 04 and code 88 in use. Group 77, code 89 and FONRO
        // 44 appear in none of the records inserted here, so the purge should take them.
        executa(
            {"DELETE FROM EXTRA", "DELETE FROM DESCON_DETALHE", "DELETE FROM DESCON",
             "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO, FONCODIGO) VALUES (1, '06', '88')",
             "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO, FONCODIGO) VALUES (2, '04', '88')",
             "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, CONTA, FONGRUPO, FONCODIGO, FONRO) "
             "VALUES (1, 'A', '1', '00', 7)",
             "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, CONTA, FONGRUPO, FONCODIGO, FONRO) "
             "VALUES (2, 'B', '1', '00', 8)",
             "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, CONTA, FONGRUPO, FONCODIGO, FONRO) "
             "VALUES (3, 'B', '1', '00', 9)",
             "INSERT INTO DESCON (PK_DESCON, CONTA, FONGRUPO, FONCODIGO, FONRO) "
             "VALUES (1, 'A', '1', '00', 5)",
             "INSERT INTO DESCON (PK_DESCON, CONTA, FONGRUPO, FONCODIGO, FONRO) "
             "VALUES (2, 'B', '1', '00', 8)",
             "INSERT INTO DESCON (PK_DESCON, CONTA, FONGRUPO, FONCODIGO, FONRO) "
             "VALUES (3, 'C', '9', '01', 3)",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '06', 'Seis')",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '04', "
             "'Quatro')",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (3, '77', 'Sem "
             "uso')",
             "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, '88', "
             "'Usado')",
             "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (2, '89', 'Sem "
             "uso')",
             "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 7, 'Sete')",
             "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (2, 8, 'Oito')",
             "INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (3, 44, 'Sem uso')"});
    }
    QStringList contas() { return coluna("SELECT FONRO FROM DESCON ORDER BY CONTA"); }
};

TEST_F(FontesMA2018, RepairsPurgesAndNormalisesBeforeWritingTheLists)
{
    carrega(2018);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // A takes its detail's value; B's value is among its details'; C has no detail row.
    EXPECT_EQ(contas(), (QStringList{"7", "8", "3"}));
    // The list brings groups 1, 2, 3, 6 and 9. Stored 06 became 6 and took the list's text; 04
    // became 4 and, not being in the list, kept its own. The unused 77 was purged.
    EXPECT_EQ(coluna("SELECT FONGRUPO || ':' || FONTIPO FROM FONGRUPO ORDER BY FONGRUPO"),
              (QStringList{"1:1", "2:2", "3:2", "4:1", "6:2", "9:2"}));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '6'"),
              QStringLiteral("Recursos de outras fontes exercícios anteriores"));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '4'"), "Quatro");
    // 25 codes of the list plus 88, which PPA_ACOES still uses; 89 is gone.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 26);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO IN ('88', '89')"), 1);
    // 27 rows of the list plus 7, which is in use but not in the list. 8 is in both, so it adds no
    // row and its text Oito gives way to the list's.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO"), 28);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 44"), 0);
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 8"),
              QStringLiteral("Transferências do SUS para a Atenção Básica"));
    EXPECT_EQ(texto("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '90'"), "SS");

    // Code 90 now exists: no repair, purge, normalisation or row.
    executa({"UPDATE DESCON SET FONRO = 5 WHERE CONTA = 'A'",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (9, '07', 'Sete')",
             "UPDATE FONCODIGO SET FONCODIGODESC = 'X' WHERE FONCODIGO = '00'"});
    carrega(2018);
    EXPECT_EQ(contas(), (QStringList{"5", "8", "3"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '07'"), 1);
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '00'"), "X");
}

TEST_F(FontesMA2018, AGroupThatIsNoNumberStopsTheSectionAfterRepairAndPurge)
{
    // PPA_ACOES uses AB, so the purge leaves it and the normalisation meets a group that it cannot
    // turn into a number.
    executa(
        {"INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO, FONCODIGO) VALUES (3, 'AB', '88')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (4, 'AB', 'Letras')"});
    carrega(2018);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(kMensagemMA)) << mensagens().front().toStdString();
    EXPECT_EQ(verificacao->Erros(), mensagens().front());
    // The failure does not take back the earlier steps: A keeps the repaired 7 and the unused 44
    // stays purged.
    EXPECT_EQ(contas(), (QStringList{"7", "8", "3"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 44"), 0);
    // The normalisation is dropped whole and no list is written.
    EXPECT_EQ(coluna("SELECT FONGRUPO FROM FONGRUPO ORDER BY FONGRUPO"),
              (QStringList{"04", "06", "AB"}));
    // 88 is what the purge left. Code 90 is missing as well, so the next load of 2018 is not
    // skipped.
    EXPECT_EQ(coluna("SELECT FONCODIGO FROM FONCODIGO"), QStringList{"88"});
}

TEST_F(FontesMA2018, ARefusedNormalisationIsDroppedWholeAndReported)
{
    // "06" and "6" would both become "6".
    executa({"CREATE UNIQUE INDEX FONGRUPO_UNICO ON FONGRUPO (FONGRUPO)",
             "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO, FONCODIGO) VALUES (3, '6', '88')",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (4, '6', 'Seis')"});
    carrega(2018);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // Unlike the group AB, an update refused by the database shows no box: the error goes to
    // Erros() and the section carries on to the lists.
    EXPECT_TRUE(verificacao->Erros().startsWith("Erro :")) << verificacao->Erros().toStdString();
    // 04 could have become 4 without a clash, but it keeps its old form because 06 failed in the
    // same step. The list then adds 1, 2, 3 and 9 beside the stored 6.
    EXPECT_EQ(coluna("SELECT FONGRUPO FROM FONGRUPO ORDER BY FONGRUPO"),
              (QStringList{"04", "06", "1", "2", "3", "6", "9"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 26);
}

// The lists of the data file.
class FontesMADados : public testing::Test
{
protected:
    const carga::Listas& l = carga::listas(QStringLiteral("fontes_ma"));

    // Codes of the rows valid in ano, in list order; 0 takes every row whatever its years. For
    // 2024+.FONGRUPO that is 93 codes with 0 and 88 with 2024.
    static QStringList codigos(const carga::Lista& lista, int ano = 0)
    {
        QStringList todos;
        for (const carga::Linha& linha : lista)
            if (ano == 0 || linha.vale(ano))
                todos << linha.campo(0);
        return todos;
    }
    // Returns the first row with the code. A missing code is recorded as a failure and yields an
    // empty row, so the test goes on; that row is static because the function returns a reference.
    static const carga::Linha& linha(const carga::Lista& lista, const QString& codigo)
    {
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [&](const carga::Linha& x) { return x.campo(0) == codigo; });
        EXPECT_NE(it, lista.end()) << codigo.toStdString();
        static const carga::Linha vazia;
        return it == lista.end() ? vazia : *it;
    }
    // Compares neighbours as numbers and refuses equal ones, so true also rules out duplicates. A
    // list of no codes or one code counts as ascending.
    static bool crescente(const QStringList& codigos)
    {
        for (int i = 1; i < codigos.size(); ++i)
            if (codigos[i - 1].toLongLong() >= codigos[i].toLongLong())
                return false;
        return true;
    }
    // std::equal gets both ends of both lists, so a difference in length gives false instead of a
    // read past the shorter one. The years of validity must match as well as the fields.
    static bool iguais(const carga::Lista& a, const carga::Lista& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const carga::Linha& x, const carga::Linha& y) {
                              return x.campos == y.campos && x.desde == y.desde && x.ate == y.ate;
                          });
    }
};

TEST_F(FontesMADados, ListSizesAndTheirSharedRows)
{
    const std::pair<const char*, size_t> tamanhos[] = {
        {"2018.FONGRUPO", 5},  {"2018.FONCODIGO", 25}, {"2018.FONRO", 27},
        {"2019.FONGRUPO", 5},  {"2019.FONCODIGO", 29}, {"2019.FONRO", 24},
        {"2020.FONGRUPO", 2},  {"2020.FONCODIGO", 30}, {"2020.FONRO", 67},
        {"2021.FONGRUPO", 2},  {"2021.FONCODIGO", 30}, {"2021.FONRO", 120},
        {"2022.FONINDUSO", 3}, {"2022.FONGRUPO", 79},  {"2023.FONINDUSO", 3},
        {"2023.FONGRUPO", 86}, {"2024+.FONINDUSO", 3}, {"2024+.FONGRUPO", 93}};
    for (const auto& [nome, tamanho] : tamanhos)
        EXPECT_EQ(l[QLatin1String(nome)].size(), tamanho) << nome;
    // There are 18 names: a list added to the data file fails here until the table above has it.
    EXPECT_EQ(l.nomes().size(), std::size(tamanhos));

    EXPECT_TRUE(iguais(l["2019.FONGRUPO"], l["2018.FONGRUPO"]));
    EXPECT_TRUE(iguais(l["2020.FONGRUPO"],
                       carga::Lista(l["2018.FONGRUPO"].begin(), l["2018.FONGRUPO"].begin() + 2)));
    EXPECT_TRUE(iguais(l["2021.FONGRUPO"], l["2020.FONGRUPO"]));
    EXPECT_TRUE(iguais(l["2021.FONCODIGO"], l["2020.FONCODIGO"]));
    EXPECT_TRUE(iguais(l["2023.FONINDUSO"], l["2022.FONINDUSO"]));
    EXPECT_TRUE(iguais(l["2024+.FONINDUSO"], l["2022.FONINDUSO"]));
}

TEST_F(FontesMADados, LaterListsChangeTheEarlierOnesRowByRow)
{
    EXPECT_EQ(codigos(l["2019.FONCODIGO"]).join(' '),
              "00 01 02 03 04 05 12 13 14 15 16 17 18 19 22 23 24 25 29 30 31 32 33 35 40 90 91 "
              "92 93");
    EXPECT_EQ(codigos(l["2020.FONCODIGO"]).join(' '),
              "00 01 02 03 04 05 12 13 14 15 16 17 18 19 22 23 24 25 29 30 31 32 33 34 35 40 90 "
              "91 92 93");
    EXPECT_EQ(codigos(l["2019.FONRO"]).join(' '),
              "0 1 2 10 15 16 21 22 23 24 25 26 27 28 49 50 51 52 53 54 55 56 57 99");
    // Rows that 2019 keeps as they were.
    for (const char* codigo : {"00", "18", "29", "93"})
        EXPECT_EQ(linha(l["2019.FONCODIGO"], codigo).campos,
                  linha(l["2018.FONCODIGO"], codigo).campos);
    // The trailing space belongs to the text, here and in 2020, so trimming the data would break
    // these comparisons. Code 31 has a different text in each of the two years.
    EXPECT_EQ(
        linha(l["2019.FONCODIGO"], "31").campo(2),
        "Transferências Fundo a Fundo de Recursos do SUS provenientes dos Governos Municipais ");
    EXPECT_EQ(linha(l["2020.FONCODIGO"], "31").campo(2),
              "Transferências de Recursos do Estado para a Assistência Social ");

    // 2024 and later: 2023's groups with seven added, five of them only from 2025.
    QStringList de2024 = codigos(l["2024+.FONGRUPO"], 2024);
    de2024.removeAll("720");
    de2024.removeAll("721");
    EXPECT_EQ(de2024, codigos(l["2023.FONGRUPO"]));
    // Taking 2024's codes away from 2025's leaves those that start in 2025: 93 - 88 = 5.
    QStringList so2025 = codigos(l["2024+.FONGRUPO"], 2025);
    for (const QString& c : codigos(l["2024+.FONGRUPO"], 2024))
        so2025.removeAll(c);
    EXPECT_EQ(so2025, (QStringList{"503", "545", "747", "748", "804"}));
    for (const QString& c : codigos(l["2023.FONGRUPO"]))
        EXPECT_EQ(linha(l["2024+.FONGRUPO"], c).campos, linha(l["2023.FONGRUPO"], c).campos);
}

TEST_F(FontesMADados, KindsFlagsAndCodeShapes)
{
    // In these years the type is 1 for group 1 and 2 for the others; in the lists from 2022 the
    // field is empty.
    for (const char* nome : {"2018.FONGRUPO", "2019.FONGRUPO", "2020.FONGRUPO", "2021.FONGRUPO"})
        for (const carga::Linha& g : l[QLatin1String(nome)])
            EXPECT_EQ(g.campo(1), g.campo(0) == "1" ? "1" : "2") << nome;
    for (const char* nome : {"2022.FONGRUPO", "2023.FONGRUPO", "2024+.FONGRUPO"}) {
        for (const carga::Linha& g : l[QLatin1String(nome)])
            EXPECT_EQ(g.campo(1), "") << nome;
        EXPECT_TRUE(crescente(codigos(l[QLatin1String(nome)]))) << nome;
    }
    for (const char* nome : {"2018.FONCODIGO", "2019.FONCODIGO", "2020.FONCODIGO"})
        for (const carga::Linha& c : l[QLatin1String(nome)]) {
            const int codigo = c.campo(0).toInt();
            EXPECT_EQ(c.campo(1), codigo >= 90 ? "S" : "P") << nome << c.campo(0).toStdString();
            // N belongs to codes 00 and 40, and to 35 in 2019 alone; in 2020 the same 35 has S.
            // The QLatin1String makes this a comparison of texts and not of pointers.
            const bool livre = codigo == 0 || codigo == 40 ||
                               (codigo == 35 && QLatin1String(nome) == "2019.FONCODIGO");
            EXPECT_EQ(c.campo(3), livre ? "N" : "S") << nome << c.campo(0).toStdString();
        }

    // Ten digits with a leading zero, which the stored number loses: 0100000000 becomes 100000000,
    // the row that the load tests read.
    const QStringList dez = codigos(l["2020.FONRO"]);
    EXPECT_TRUE(crescente(dez));
    for (const QString& c : dez)
        EXPECT_TRUE(c.size() == 10 && c.startsWith('0')) << c.toStdString();
    // 2021: the previous exercises' codes repeat the current ones but 1991 and 1992.
    QStringList atuais, anteriores;
    // The first digit separates the exercises and is then cut off: 1118 goes to atuais as 118. Of
    // the 120 rows 61 are current; without the two extra ones, 59 remain to match the 59 of the
    // previous exercises.
    for (const QString& c : codigos(l["2021.FONRO"]))
        (c.startsWith('1') ? atuais : anteriores) << c.mid(1);
    atuais.removeAll("991");
    atuais.removeAll("992");
    EXPECT_EQ(anteriores, atuais);
    EXPECT_TRUE(crescente(codigos(l["2021.FONRO"])));
}

TEST_F(FontesMADados, SentinelsCarryTheTextsTheProbesLookFor)
{
    const QString presal = QStringLiteral("CESSÃO ONEROSA DO BÔNUS DE ASSINATURA DO PRÉ-SAL");
    EXPECT_TRUE(codigos(l["2018.FONCODIGO"]).contains("90"));
    // The 2019 text has to contain the phrase, while the 2020 text has to equal it, both in upper
    // case. A change of wording in either row can leave the probe without its sentinel.
    EXPECT_TRUE(linha(l["2019.FONCODIGO"], "35").campo(2).toUpper().contains(presal));
    EXPECT_EQ(linha(l["2020.FONRO"], "0135000000").campo(1).toUpper(), presal);
    EXPECT_TRUE(codigos(l["2020.FONCODIGO"]).contains("35"));
    // If the list's text is ever made equal to this one, the 2021 case above has to change too,
    // since it expects the second load to write again.
    EXPECT_NE(linha(l["2021.FONRO"], "1118").campo(1).toUpper(),
              QStringLiteral("TRANSFERÊNCIAS DO FUNDEB 70% – COMPLEMENTAÇÃO DA UNIÃO - VAAT)"));
    EXPECT_TRUE(linha(l["2022.FONGRUPO"], "717").campo(2).toUpper().contains("FINANCEIRA"));
    EXPECT_TRUE(codigos(l["2023.FONGRUPO"]).contains("605"));
    // 721 stands for 2024 and 747 for 2025. If 2024's rows included 747, tables loaded for 2024
    // could pass as loaded for 2025 while lacking 503, 545, 748 and 804.
    EXPECT_TRUE(codigos(l["2024+.FONGRUPO"], 2024).contains("721"));
    EXPECT_FALSE(codigos(l["2024+.FONGRUPO"], 2024).contains("747"));
    EXPECT_TRUE(codigos(l["2024+.FONGRUPO"], 2025).contains("747"));
}

} // namespace
