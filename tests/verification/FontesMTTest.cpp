/*
 * Runs ATUALIZA_FONTES for the state MT on a Firebird test database and compares the row counts of
 * FONINDUSO, FONGRUPO, FONCODIGO and FONRO, in that order, with the lists of "fontes_mt". Each
 * database test empties the tables first and seeds rows before the load, because stored rows
 * decide whether a year's block runs. Up to 2018 the block also purges unused rows and rewrites
 * stored groups, so its tests seed references as well. The closing tests check the lists
 * themselves, without a database, and explain the counts expected here.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kMensagemMT =
    QStringLiteral("Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE "
                   "RECURSOS conforme a tabela do APLIC.\rErro: ");

using Tabelas = cargateste::TabelasFonte;

class FontesMT : public CargaTest
{
protected:
    void carrega(int ano)
    {
        // The previous object goes first, so that Erros() read after this call belongs to the new
        // load.
        verificacao.reset();
        entidade("MT", ano).ATUALIZA_FONTES();
    }
};

// One exercise from empty tables: the rows of each table after the first load, and whether a
// second load writes the lists again (the marked use identifier gets its text back).
struct CasoAno
{
    int ano;
    Tabelas primeira;
    bool reescreve;
};

// Pairs the MT fixture with one exercise, so each year starts from its own emptied tables.
class FontesMTAnos : public FontesMT, public testing::WithParamInterface<CasoAno>
{
};

TEST_P(FontesMTAnos, LoadsTheExerciseListsUntilTheProbeFindsTheirRow)
{
    const CasoAno& caso = GetParam();
    esvaziaTabelas();
    carrega(caso.ano);
    EXPECT_EQ(tabelasFonte(), caso.primeira);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();

    // Use identifier 1 is the witness for the whole block. The mark is needed because a repeated
    // load updates rows by code and leaves the counts unchanged.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'X' WHERE FONINDUSO = '1'"});
    carrega(caso.ano);
    EXPECT_EQ(tabelasFonte(), caso.primeira);
    // In 2021 and 2022 nothing is written, so there is no row 1 whose text could be compared.
    if (caso.primeira.foninduso > 0) {
        EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'") != "X",
                  caso.reescreve);
    }
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
}

// From 2015 to 2016 the codes go from 29 to 33: four end and eight begin. The details grow from 34
// in 2024 to 37 in 2025, when three more apply. Only 2024 is written again, because its probe
// looks for a detail that its own load leaves out.
INSTANTIATE_TEST_SUITE_P(
    FontesMTExercicios, FontesMTAnos,
    testing::Values(CasoAno{2015, {6, 3, 29, 43}, false}, CasoAno{2016, {8, 3, 33, 43}, false},
                    CasoAno{2018, {8, 3, 33, 43}, false}, CasoAno{2019, {8, 2, 42, 43}, false},
                    CasoAno{2020, {8, 2, 46, 49}, false}, CasoAno{2021, {0, 0, 0, 0}, false},
                    CasoAno{2022, {0, 0, 0, 0}, false}, CasoAno{2023, {9, 3, 86, 30}, false},
                    // Detail 702 comes only from 2025.
                    CasoAno{2024, {9, 3, 88, 34}, true}, CasoAno{2025, {9, 3, 88, 37}, false},
                    CasoAno{2031, {9, 3, 88, 37}, false}));

// SC is tried with 2019, a year in which MT does write, so the zeros come from the state. The load
// of 2021 then shows the gap between the 2020 and 2023 lists.
TEST_F(FontesMT, WritesNothingForAnotherStateOrIn2021)
{
    esvaziaTabelas();
    verificacao.reset();
    entidade("SC", 2019).ATUALIZA_FONTES();
    EXPECT_EQ(tabelasFonte(), (Tabelas{0, 0, 0, 0}));
    carrega(2021);
    EXPECT_EQ(tabelasFonte(), (Tabelas{0, 0, 0, 0}));
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesMT, Before2019PurgesAndNormalisesOnlyIntoAnEmptyDetailTable)
{
    esvaziaTabelas();
    // The sample accounts hold no codes, which would keep every code from the purge.
    executa(
        {"DELETE FROM DESCON",
         "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONINDUSO, FONGRUPO, FONCODIGO) "
         "VALUES (1, 7, '1', '77')",
         "INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO) VALUES (1, '7', 'Usado')",
         "INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO, DESCRICAO) VALUES (2, '8', 'Sem uso')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '1', 'Usado')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '5', 'Sem uso')",
         "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, '77', 'Usado')",
         "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (2, '78', 'Sem "
         "uso')"});
    carrega(2016);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // The eight identifiers of the 2016 list plus the used 7 remain; 8 is gone.
    EXPECT_EQ(coluna("SELECT FONINDUSO FROM FONINDUSO ORDER BY FONINDUSO"),
              (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "9"}));
    // The stored group becomes "001" and the list's group 1 is appended beside it.
    EXPECT_EQ(coluna("SELECT FONGRUPO || ':' || FONTIPO FROM FONGRUPO ORDER BY FONGRUPO"),
              (QStringList{"001:1", "1:1", "3:91", "9:3"}));
    // 33 codes of the 2016 list plus the protected 77 make 34. The next line confirms that just
    // one of the two seeded codes survived.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO"), 34);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO IN ('77', '78')"), 1);
    EXPECT_EQ(texto("SELECT TIPO || VINCULADO FROM FONCODIGO WHERE FONCODIGO = '93'"), "SN");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO"), 43);

    // With any detail row the block does nothing.
    executa({"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (9, '4', 'Quatro')",
             "UPDATE FONCODIGO SET FONCODIGODESC = 'X' WHERE FONCODIGO = '00'"});
    carrega(2016);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '4'"), 1);
    EXPECT_EQ(texto("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '00'"), "X");
}

TEST_F(FontesMT, AGroupThatIsNoNumberStopsBlockOneAfterTheUseIdentifiers)
{
    esvaziaTabelas();
    // Both groups are referenced, so the purge keeps them and the conversion of the group codes to
    // numbers meets 'AB'.
    executa(
        {"INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONINDUSO, FONGRUPO, FONCODIGO) "
         "VALUES (1, 1, 'AB', '00')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '01', 'Um')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, 'AB', 'Letras')",
         "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONINDUSO, FONGRUPO, FONCODIGO) "
         "VALUES (2, 1, '01', '00')"});
    carrega(2018);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(kMensagemMT)) << mensagens().front().toStdString();
    EXPECT_EQ(verificacao->Erros(), mensagens().front());
    // The eight use identifiers were written before the failure and stay. The two groups are the
    // seeded ones, and the codes and details were never reached.
    EXPECT_EQ(tabelasFonte(), (Tabelas{8, 2, 0, 0}));
    // '01' has not become "001", so the failing group step leaves no partly normalised table
    // behind.
    EXPECT_EQ(coluna("SELECT FONGRUPO FROM FONGRUPO ORDER BY FONGRUPO"), (QStringList{"01", "AB"}));
}

// 2023 is skipped only when both of its probe rows exist.
struct CasoSonda
{
    // Holds a single statement, which is why the case with two rows wraps its inserts in an
    // EXECUTE BLOCK.
    const char* antes;
    bool escreve;
};

class FontesMTSonda2023 : public FontesMT, public testing::WithParamInterface<CasoSonda>
{
};

TEST_P(FontesMTSonda2023, RunsUnlessBothRowsExist)
{
    esvaziaTabelas();
    executa({GetParam().antes});
    carrega(2023);
    // FONINDUSO is a clean indicator because the cases seed FONCODIGO alone: 9 rows mean that the
    // 2023 block ran, 0 that it was skipped.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONINDUSO"), GetParam().escreve ? 9 : 0);
}

// The seeded names say "nao" without the accent, and the last case still counts as stored. This
// agrees with the prefixes "RECURSOS N" and "OUTROS RECURSOS N" checked for these codes in the
// list.
INSTANTIATE_TEST_SUITE_P(
    FontesMTSondas, FontesMTSonda2023,
    testing::Values(
        CasoSonda{"INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, "
                  "'502', 'Recursos nao vinculados')",
                  true},
        CasoSonda{"INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, "
                  "'501', 'Outros Recursos nao vinculados')",
                  true},
        CasoSonda{"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, "
                  "'502', 'Recursos nao vinculados'); "
                  "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (2, "
                  "'501', 'Outros Recursos nao vinculados'); END",
                  false}));

// From empty tables 2020 would give 46 codes and 49 details. After a 2019 load the counts stay at
// 42 and 43, so the additions of 2020 do not arrive in a database that already holds 2019.
TEST_F(FontesMT, The2020ProbeFindsTheRowThat2019Writes)
{
    esvaziaTabelas();
    carrega(2019);
    carrega(2020);
    EXPECT_EQ(tabelasFonte(), (Tabelas{8, 2, 42, 43}));
}

// The lists of the data file.
class FontesMTDados : public testing::Test
{
protected:
    const carga::Listas& l = carga::listas(QStringLiteral("fontes_mt"));

    static QStringList codigos(const carga::Lista& lista, int ano = 0)
    {
        QStringList todos;
        for (const carga::Linha& linha : lista)
            if (ano == 0 || linha.vale(ano))
                todos << linha.campo(0);
        return todos;
    }
    // A missing code fails the test but still returns a row, the static empty one, so callers can
    // read fields without a null check and the remaining checks go on.
    static const carga::Linha& linha(const carga::Lista& lista, const QString& codigo)
    {
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [&](const carga::Linha& x) { return x.campo(0) == codigo; });
        EXPECT_NE(it, lista.end()) << codigo.toStdString();
        static const carga::Linha vazia;
        return it == lista.end() ? vazia : *it;
    }
    // The four-iterator form of std::equal returns false for lists of different length. The year
    // bounds count too, since equal texts with other years would load differently.
    static bool iguais(const carga::Lista& a, const carga::Lista& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const carga::Linha& x, const carga::Linha& y) {
                              return x.campos == y.campos && x.desde == y.desde && x.ate == y.ate;
                          });
    }
};

TEST_F(FontesMTDados, ListSizesAndTheirSharedRows)
{
    const std::pair<const char*, size_t> tamanhos[] = {
        {"<=2018.FONINDUSO", 8}, {"<=2018.FONGRUPO", 3}, {"<=2018.FONCODIGO", 37},
        {"<=2018.FONRO", 43},    {"2019.FONINDUSO", 8},  {"2019.FONGRUPO", 2},
        {"2019.FONCODIGO", 42},  {"2019.FONRO", 43},     {"2020.FONINDUSO", 8},
        {"2020.FONGRUPO", 2},    {"2020.FONCODIGO", 46}, {"2020.FONRO", 49},
        {"2023.FONINDUSO", 9},   {"2023.FONGRUPO", 3},   {"2023.FONCODIGO", 86},
        {"2023.FONRO", 30},      {"2024+.FONINDUSO", 9}, {"2024+.FONGRUPO", 3},
        {"2024+.FONCODIGO", 88}, {"2024+.FONRO", 37}};
    for (const auto& [nome, tamanho] : tamanhos)
        EXPECT_EQ(l[QLatin1String(nome)].size(), tamanho) << nome;
    EXPECT_EQ(l.nomes().size(), std::size(tamanhos));

    EXPECT_TRUE(iguais(l["2020.FONINDUSO"], l["2019.FONINDUSO"]));
    EXPECT_TRUE(iguais(l["2020.FONGRUPO"], l["2019.FONGRUPO"]));
    EXPECT_TRUE(iguais(l["2024+.FONINDUSO"], l["2023.FONINDUSO"]));
    EXPECT_TRUE(iguais(l["2024+.FONGRUPO"], l["2023.FONGRUPO"]));
}

TEST_F(FontesMTDados, YearBoundsOfTheListBeforeTwoThousandNineteen)
{
    EXPECT_EQ(codigos(l["<=2018.FONINDUSO"], 2015).join(' '), "0 1 2 3 4 5");
    EXPECT_EQ(codigos(l["<=2018.FONINDUSO"], 2016).join(' '), "0 1 2 3 4 5 6 9");
    // Subtracting the 2015 codes leaves what began in 2016, and the reverse below leaves what
    // ended in 2015. With 8 and 4 codes, 29 - 4 + 8 = 33, and the list holds 29 + 8 = 37 rows in
    // all.
    QStringList de2016 = codigos(l["<=2018.FONCODIGO"], 2016);
    for (const QString& c : codigos(l["<=2018.FONCODIGO"], 2015))
        de2016.removeAll(c);
    EXPECT_EQ(de2016.join(' '), "25 26 27 50 51 52 53 54");
    QStringList ate2015 = codigos(l["<=2018.FONCODIGO"], 2015);
    for (const QString& c : codigos(l["<=2018.FONCODIGO"], 2016))
        ate2015.removeAll(c);
    EXPECT_EQ(ate2015.join(' '), "04 03 80 94");
    // Group 1 has type 1, group 3 type 91 and the remaining one, 9, type 3. The purge test reads
    // these same pairs back from FONTIPO.
    for (const carga::Linha& g : l["<=2018.FONGRUPO"])
        EXPECT_EQ(g.campo(1), g.campo(0) == "1" ? "1" : g.campo(0) == "3" ? "91" : "3");
}

TEST_F(FontesMTDados, KindsFlagsAndChangedRows)
{
    // Codes of kind S in each list, in list order; an empty string means that the list has none. A
    // code outside these must have kind P.
    const std::pair<const char*, const char*> naoPrimarios[] = {
        {"<=2018.FONCODIGO", "90 91 92 93 94"},
        {"2019.FONCODIGO", "90 91 92 93"},
        {"2020.FONCODIGO", "90 91 92 93"},
        {"2023.FONCODIGO", ""},
        {"2024+.FONCODIGO", ""}};
    for (const auto& [nome, esperados] : naoPrimarios) {
        QStringList s;
        for (const carga::Linha& c : l[QLatin1String(nome)]) {
            EXPECT_EQ(c.campo(3), "N") << nome;
            if (c.campo(1) == "S")
                s << c.campo(0);
            else
                EXPECT_EQ(c.campo(1), "P") << nome;
        }
        EXPECT_EQ(s.join(' '), esperados) << nome;
    }
    // Two lists are enough, because those of 2020 and of 2024 on are compared with them row by row
    // in the size test.
    for (const char* nome : {"2019.FONGRUPO", "2023.FONGRUPO"})
        for (const carga::Linha& g : l[QLatin1String(nome)])
            EXPECT_EQ(g.campo(1), "") << nome;

    // 2020 changes 24 and 070000 and adds its rows after the ones they follow.
    const QStringList c2020 = codigos(l["2020.FONCODIGO"]);
    // mid() takes six codes from 30 onward, which pins the position of the added codes as well as
    // their presence.
    EXPECT_EQ(c2020.mid(c2020.indexOf("30"), 6).join(' '), "30 33 34 35 36 37");
    EXPECT_NE(linha(l["2020.FONCODIGO"], "24").campo(2), linha(l["2019.FONCODIGO"], "24").campo(2));
    const QStringList r2020 = codigos(l["2020.FONRO"]);
    // Six details follow 070000, which accounts for the step from 43 to 49. The loop below
    // requires the other 2019 rows to return with identical fields.
    EXPECT_EQ(r2020.mid(r2020.indexOf("070000")).join(' '),
              "070000 071000 072000 073000 074000 111000 112000");
    for (const QString& c : codigos(l["2019.FONRO"]))
        if (c != "070000") {
            EXPECT_EQ(linha(l["2020.FONRO"], c).campos, linha(l["2019.FONRO"], c).campos);
        }

    // 2024 and later: 2023's codes with 720 and 721 after 719; the details with their years.
    QStringList c2024 = codigos(l["2024+.FONCODIGO"]);
    EXPECT_EQ(c2024.mid(c2024.indexOf("719"), 4).join(' '), "719 720 721 749");
    // Without 720 and 721 the list must equal that of 2023 in order too: 88 - 2 = 86.
    c2024.removeAll("720");
    c2024.removeAll("721");
    EXPECT_EQ(c2024, codigos(l["2023.FONCODIGO"]));
    QStringList so2025 = codigos(l["2024+.FONRO"], 2025);
    for (const QString& c : codigos(l["2024+.FONRO"], 2024))
        so2025.removeAll(c);
    EXPECT_EQ(so2025.join(' '), "0000702 3130000 3140000");
}

// The probes look for these texts, so rewording one in the data file would make a load miss its
// own rows and write them again.
TEST_F(FontesMTDados, SentinelsCarryTheTextsTheProbesLookFor)
{
    EXPECT_EQ(linha(l["2019.FONRO"], "021000").campo(1).toUpper(),
              QStringLiteral("ATENÇÃO ESPECIALIZADA"));
    EXPECT_EQ(linha(l["2019.FONCODIGO"], "37").campo(2).toUpper(),
              QStringLiteral("TRANSFERÊNCIAS DA UNIÃO REFERENTE À CESSÃO ONEROSA - PRÉ-SAL - LEI "
                             "N. 13.885/2019"));
    EXPECT_TRUE(linha(l["2023.FONCODIGO"], "502").campo(2).toUpper().startsWith("RECURSOS N"));
    EXPECT_TRUE(
        linha(l["2023.FONCODIGO"], "501").campo(2).toUpper().startsWith("OUTROS RECURSOS N"));
    // The first year 2025 is the reason for the rewrite in 2024: the load of that year omits this
    // detail, and the probe does not find it the next time.
    EXPECT_EQ(linha(l["2024+.FONRO"], "0000702").desde, 2025);
}

} // namespace
