/*
 * Checks the São Paulo lists as plain data and then the VINGRUPO, VINCODIGO and FONGRUPO rows that
 * ATUALIZA_FONTES makes from them. The data tests join the lists valid for an exercise into one
 * run of rows, in the order the load is expected to write them, so that repeated groups and the
 * names they leave behind can be examined. The load tests start from emptied tables, plant rows to
 * steer the probes, and compare counts that follow from the length of those runs. Much of the work
 * concerns NOME_ANT, which keeps the name a row had before its first load, and the probe rows that
 * decide whether a load writes at all.
 */
#include "CargaFixture.h"

#include "verification/CargaFontes.h"
#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using carga::Linha;
using carga::Lista;

const carga::Listas& listasSP()
{
    return carga::listas(QStringLiteral("fontes_sp"));
}

// The rows of the lists, in order, that hold for the exercise.
std::vector<Linha> linhas(std::initializer_list<const char*> nomes, int exercicio)
{
    // The order of the names given is the order of the result, and rows that do not hold for the
    // exercise are dropped. Repeated rows are kept on purpose, since a later row overwrites an
    // earlier one.
    std::vector<Linha> todas;
    for (const char* nome : nomes)
        for (const Linha& l : listasSP()[QString::fromLatin1(nome)])
            if (l.vale(exercicio))
                todas.push_back(l);
    return todas;
}

// "group" for a group's own row, "group/code" for a code row.
QString chave(const Linha& l)
{
    // Field 3 is the code within the group, so 260 with an empty field 3 gives "260" and with 701
    // gives "260/701".
    return l.campo(3).isEmpty() ? l.campo(0) : l.campo(0) + QLatin1Char('/') + l.campo(3);
}

QString sequencia(const std::vector<Linha>& ls)
{
    QStringList chaves;
    for (const Linha& l : ls)
        chaves << chave(l);
    return chaves.join(QStringLiteral(", "));
}

// The code name a row writes: its own, else the group name.
QString nomeEscrito(const Linha& l)
{
    // A name made up of spaces counts as missing, but a name that is present is returned
    // untrimmed.
    return l.campo(2).trimmed().isEmpty() ? l.campo(1) : l.campo(2);
}

// The part before the sub-codes of 260, which differ between exercises. It ends with a separator
// so that the tests can append the next part directly.
const char kDesde2023Inicio[] =
    "100, 110, 111, 112, 113, 120, 121, 130, 131, 140, 141, 190, 200, 201, 202, 203, 204, 205, "
    "206, 207, 210, 211, 212, 213, 220, 221, 230, 231, 232, 233, 240, 241, 242, 243, 250, 251, "
    "252, 253, 260, ";
// The part after the sub-codes of 260, again with a closing separator. It ends in the first 800
// and 801; the tests append the second pair.
const char kDesde2023Fim[] =
    "261, 261/001, 261/002, 261/003, 262, 262/001, 262/002, 262/003, 263, 263/001, 263/002, "
    "263/003, 264, 265, 266, 267, 268, 269, 271, 271/001, 271/002, 271/003, 272, 272/001, "
    "272/002, 272/003, 273, 273/001, 273/002, 273/003, 274, 274/001, 274/002, 274/003, 280, 281, "
    "282, 283, 284, 285, 286, 287, 288, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, "
    "302, 303, 304, 305, 307, 308, 309, 310, 311, 312, 313, 320, 330, 340, 350, 351, 360, 361, "
    "400, 410, 411, 420, 430, 440, 450, 460, 470, 500, 510, 511, 601, 602, 603, 604, 605, 606, "
    "690, 700, 800, 801, ";

TEST(FontesSPDados, SequenceFrom2025)
{
    const auto ls =
        linhas({"2023+.VINCULO.ATE260", "2023+.VINCULO.260.701", "2023+.VINCULO.DE261"}, 2025);
    // 142 rows make 140 different keys, because 800 and 801 occur twice. The load test expects 140
    // codes for this reason.
    EXPECT_EQ(ls.size(), 142u);
    EXPECT_EQ(sequencia(ls), QString::fromUtf8(kDesde2023Inicio) +
                                 QStringLiteral("260/701, 260/702, 260/703, ") +
                                 QString::fromUtf8(kDesde2023Fim) +
                                 QStringLiteral("800, 801, 802, 803, 900, 901"));
    // The second 800 and 801 leave the "FINALIDADE DEFINIDA" names.
    std::map<QString, QString> ultimoNome;
    // Assignment through the map overwrites, so the last row of a key wins, just as the later row
    // wins in the table.
    for (const Linha& l : ls)
        ultimoNome[chave(l)] = nomeEscrito(l);
    EXPECT_TRUE(ultimoNome["800"].contains(QStringLiteral("FINALIDADE DEFINIDA")));
    EXPECT_TRUE(ultimoNome["801"].contains(QStringLiteral("FINALIDADE DEFINIDA")));
    EXPECT_TRUE(ultimoNome["802"].contains(QStringLiteral("TRANSF INDIVIDUAL")));
}

TEST(FontesSPDados, SequenceOf2023And2024)
{
    for (int ano : {2023, 2024}) {
        // Until 2024 the sub-codes of 260 have four digits. Apart from those, the run lacks 113,
        // 802 and 803, hence 142 - 3 = 139 rows.
        const auto ls =
            linhas({"2023+.VINCULO.ATE260", "2023+.VINCULO.260.7001", "2023+.VINCULO.DE261"}, ano);
        EXPECT_EQ(ls.size(), 139u);
        QString esperada = QString::fromUtf8(kDesde2023Inicio) +
                           QStringLiteral("260/7001, 260/7002, 260/7003, ") +
                           QString::fromUtf8(kDesde2023Fim) + QStringLiteral("800, 801, 900, 901");
        // The shared opening part includes 113, whose row does not hold for these two years.
        esperada.remove(QStringLiteral("113, "));
        EXPECT_EQ(sequencia(ls), esperada) << ano;
        // 800 and 801 are written twice with the same values.
        EXPECT_EQ(ls[ls.size() - 4].campos, ls[ls.size() - 4 - 2].campos);
        EXPECT_EQ(ls[ls.size() - 3].campos, ls[ls.size() - 3 - 2].campos);
    }
}

TEST(FontesSPDados, SequenceOf2021And2022)
{
    const auto ls = linhas({"2021-2022.VINCULO"}, 2021);
    // No key is repeated here, so the 133 rows are also the number of codes the load stores.
    EXPECT_EQ(ls.size(), 133u);
    EXPECT_EQ(
        sequencia(ls),
        QStringLiteral(
            "100, 110, 111, 120, 121, 130, 131, 140, 141, 190, 200, 201, 202, 203, 204, 205, 206, "
            "207, 210, 211, 212, 213, 220, 221, 230, 231, 232, 233, 240, 241, 242, 243, 260, "
            "260/701, 260/702, 261, 261/001, 261/002, 262, 262/001, 262/002, 263, 263/001, "
            "263/002, 264, 265, 266, 267, 268, 269, 271, 271/001, 271/002, 272, 272/001, 272/002, "
            "273, 273/001, 273/002, 274, 274/001, 274/002, 280, 281, 282, 283, 284, 285, 286, "
            "287, 288, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, "
            "307, 308, 309, 310, 311, 312, 320, 330, 340, 350, 351, 360, 361, 400, 410, 411, 420, "
            "430, 440, 450, 460, 470, 500, 510, 511, 600, 601, 602, 603, 604, 605, 606, 610, 611, "
            "612, 613, 614, 615, 616, 617, 618, 620, 621, 622, 700, 800, 900"));
}

// Rows of the same group in one run carry the same group name (each row rewrites it), and the
// Union-complement sub-codes follow the VAAF name.
TEST(FontesSPDados, GroupNamesAndSubCodes)
{
    // The three runs are kept apart because group names need to agree within one load, not between
    // exercises.
    const std::vector<std::vector<Linha>> execucoes = {
        linhas({"2023+.VINCULO.ATE260", "2023+.VINCULO.260.701", "2023+.VINCULO.DE261"}, 2025),
        linhas({"2023+.VINCULO.ATE260", "2023+.VINCULO.260.7001", "2023+.VINCULO.DE261"}, 2024),
        linhas({"2021-2022.VINCULO"}, 2022)};
    // Which word replaces VAAF for a sub-code. The same two variants appear under three
    // numberings: 002, 702 and 7002 for VAAT, and 003, 703 and 7003 for VAAR.
    const std::map<QString, QString> variante = {{"002", "VAAT"},  {"003", "VAAR"},
                                                 {"702", "VAAT"},  {"703", "VAAR"},
                                                 {"7002", "VAAT"}, {"7003", "VAAR"}};
    for (const auto& ls : execucoes) {
        std::map<QString, QString> nomeGrupo;
        QString vaaf;
        for (const Linha& l : ls) {
            // emplace keeps the first name seen for a group, and later rows are compared with it.
            // If they differed, the stored group name would depend on which row came last.
            const auto [it, novo] = nomeGrupo.emplace(l.campo(0), l.campo(1));
            EXPECT_TRUE(novo || it->second == l.campo(1)) << chave(l).toStdString();
            const QString codigo = l.campo(3);
            if (codigo == QLatin1String("001") || codigo == QLatin1String("701") ||
                codigo == QLatin1String("7001")) {
                // Remembered for the sub-codes that follow, so the VAAF row has to precede its
                // variants in the list.
                vaaf = l.campo(2);
                EXPECT_TRUE(vaaf.contains(QStringLiteral("VAAF"))) << chave(l).toStdString();
            } else if (variante.count(codigo)) {
                // The expected name is the VAAF name with one word exchanged: for 7002,
                // "FUNDEB-Complementação da União-VAAF" becomes "FUNDEB-Complementação da
                // União-VAAT".
                QString esperado = vaaf;
                esperado.replace(QStringLiteral("VAAF"), variante.at(codigo));
                EXPECT_EQ(l.campo(2), esperado) << chave(l).toStdString();
            }
        }
    }
    const auto ls = linhas({"2021-2022.VINCULO"}, 2021);
    const auto g273 = std::find_if(
        ls.begin(), ls.end(), [](const Linha& l) { return l.campo(0) == QLatin1String("273"); });
    // The name has a no-break space after OUTROS. An ordinary space would look the same but not
    // compare equal.
    EXPECT_EQ(g273->campo(1), QStringLiteral("EDUCAÇÃO-FUNDEB-OUTROS\u00a0- CRECHE"));
}

// The rows the guards look for are among the lists' own.
TEST(FontesSPDados, GuardRowsArePresent)
{
    const auto tem = [](const std::vector<Linha>& ls, const QString& procurada) {
        return std::any_of(ls.begin(), ls.end(),
                           [&](const Linha& l) { return chave(l) == procurada; });
    };
    // If a probe group were absent from the lists, a load could not leave the mark that stops the
    // next one. From 2025 the marks are 113 and 803.
    const auto de2025 =
        linhas({"2023+.VINCULO.ATE260", "2023+.VINCULO.260.701", "2023+.VINCULO.DE261"}, 2025);
    EXPECT_TRUE(tem(de2025, QStringLiteral("113")));
    EXPECT_TRUE(tem(de2025, QStringLiteral("803")));
    // For 2023 the marks are 690 and 601. Both come from the list after 260, so the choice of 260
    // sub-codes plays no part here.
    const auto de2023 =
        linhas({"2023+.VINCULO.ATE260", "2023+.VINCULO.260.701", "2023+.VINCULO.DE261"}, 2023);
    EXPECT_TRUE(tem(de2023, QStringLiteral("690")));
    EXPECT_TRUE(tem(de2023, QStringLiteral("601")));

    // The guard of 2021 looks at names as well as codes. Both flags start false, so an absent row
    // fails the test just as a wrong name does.
    bool vaaf = false;
    bool parlInd = false;
    for (const Linha& l : linhas({"2021-2022.VINCULO"}, 2021)) {
        if (chave(l) == QLatin1String("260/701"))
            vaaf = nomeEscrito(l).contains(QStringLiteral("VAAF"));
        if (chave(l) == QLatin1String("800"))
            parlInd = nomeEscrito(l).contains(QStringLiteral("PARL.IND"));
    }
    EXPECT_TRUE(vaaf);
    EXPECT_TRUE(parlInd);
}

// The kind is the group's number for 01 to 07 and 91 to 97; 08, 19 and 98 have none. The two
// lists differ only in the description of 08.
TEST(FontesSPDados, SourceGroups)
{
    const Lista& desde2023 = listasSP()[QStringLiteral("2023+.FONGRUPO")];
    const Lista& ate2022 = listasSP()[QStringLiteral("2021-2022.FONGRUPO")];
    // Equal sizes are required first because the loop reads both lists with the same index.
    ASSERT_EQ(desde2023.size(), 17u);
    ASSERT_EQ(ate2022.size(), 17u);
    QStringList codigos;
    for (size_t i = 0; i < desde2023.size(); ++i) {
        const Linha& l = desde2023[i];
        codigos << l.campo(0);
        const int numero = l.campo(0).toInt();
        const bool temTipo = numero <= 7 || (numero >= 91 && numero <= 97);
        // Converting through a number drops the leading zero: group 01 has kind "1", while 91 has
        // kind "91".
        EXPECT_EQ(l.campo(1), temTipo ? QString::number(numero) : QString())
            << l.campo(0).toStdString();
        EXPECT_EQ(ate2022[i].campo(0), l.campo(0));
        EXPECT_EQ(ate2022[i].campo(1), l.campo(1));
        if (l.campo(0) != QLatin1String("08")) {
            EXPECT_EQ(ate2022[i].campo(2), l.campo(2));
        }
    }
    EXPECT_EQ(codigos.join(QLatin1Char(' ')),
              QStringLiteral("01 02 03 04 05 06 07 08 19 91 92 93 94 95 96 97 98"));
    // Index 7 is the eighth row, group 08, the one the loop leaves out of the comparison of
    // descriptions.
    EXPECT_EQ(desde2023[7].campo(2), QStringLiteral("EMENDAS PARL. INDIVIDUAIS/LEGIS.MUNIC."));
    EXPECT_EQ(ate2022[7].campo(2), QStringLiteral("EMENDAS PARLAMENTARES INDIVIDUAIS"));
}

// Gives each load test empty source tables and short counts of the three tables a São Paulo load
// fills.
class FontesSPTest : public CargaTest
{
protected:
    void SetUp() override
    {
        CargaTest::SetUp();
        esvaziaTabelas();
    }

    // Hands back the object that ran the load, so that a test can read its Erros() afterwards.
    TVerificacoesCadastro& carrega(int ano)
    {
        TVerificacoesCadastro& v = entidade("SP", ano);
        v.ATUALIZA_FONTES();
        return v;
    }
    int grupos() { return conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO")); }
    int codigos() { return conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO")); }
    int fontes() { return conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")); }
};

TEST_F(FontesSPTest, From2025TheWholeTableOnceAndEarlierNamesKept)
{
    // One row is planted in each of the three tables, with names unlike those of the lists, to see
    // which are overwritten and which old names are kept.
    executa({"INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('100', 'Nome antigo')",
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) "
             "VALUES ('100', '000', 'Código antigo')",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, FONTIPO) "
             "VALUES (-1, '01', 'Outro', 'X')"});
    TVerificacoesCadastro& v = carrega(2025);
    EXPECT_EQ(v.Erros(), QString());
    EXPECT_TRUE(mensagens().isEmpty());
    // Still 17, because the planted 01 was updated and not added a second time.
    EXPECT_EQ(fontes(), 17);
    EXPECT_EQ(texto("SELECT FONGRUPODESC || '|' || FONTIPO FROM FONGRUPO WHERE FONGRUPO = '01'"),
              QStringLiteral("TESOURO|1"));
    // A group without a kind is stored as null, not as an empty text.
    EXPECT_TRUE(le("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '08'").isNull());
    // Of the 140 codes, 24 are sub-codes: three each under 260 to 263 and 271 to 274. The
    // remaining 116 are the groups' own rows.
    EXPECT_EQ(grupos(), 116);
    EXPECT_EQ(codigos(), 140);
    // Joining with || gives null as soon as one part is null, so this single comparison also
    // proves that NOME_ANT was filled.
    EXPECT_EQ(texto("SELECT VINGRUPONOME || '|' || NOME_ANT FROM VINGRUPO WHERE VINGRUPO = '100'"),
              QStringLiteral("GERAL TOTAL|Nome antigo"));
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || NOME_ANT || '|' || "
                    "PADRAO FROM VINCODIGO WHERE VINGRUPO = '100' AND VINCODIGO = '000'"),
              QStringLiteral("GERAL - Convênios/entidades/fundos|GERAL - "
                             "Convênios/entidades/fundos|Código antigo|S"));
    // Rows the load made have no earlier name.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE NOME_ANT IS NOT NULL"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE NOME_ANT IS NOT NULL"), 1);
    EXPECT_EQ(coluna("SELECT VINCODIGO FROM VINCODIGO WHERE VINGRUPO = '260' ORDER BY 1"),
              QStringList({"000", "701", "702", "703"}));
    // The stored name is that of the second 800 row in the run, which overwrote the first.
    EXPECT_EQ(texto("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '800'"),
              QStringLiteral("TRANSF.UNIÃO DEC. EMENDA PARL.IND-FINALIDADE DEFINIDA-"
                             "Convênios/entidades/fundos"));
    // Name and detail are separate texts here: the name is abbreviated, while DETALHAMENTO has the
    // long form with its ending.
    EXPECT_EQ(
        texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO FROM VINCODIGO WHERE "
              "VINGRUPO = '302'"),
        QStringLiteral("ATENÇÃO DE MÉDIA/ALTA COMPLEX.AMBUL/HOSP|ATENÇÃO DE MÉDIA E ALTA "
                       "COMPLEXIDADE AMBULATORIAL E HOSPITALAR - Convênios/Entidades/Fundos"));
    EXPECT_EQ(texto("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '273' AND VINCODIGO = "
                    "'003'"),
              QStringLiteral("FUNDEB-Compl.União-VAAR-OUTROS-CRECHE"));

    // Done once: a second run rewrites nothing.
    executa({"UPDATE VINGRUPO SET VINGRUPONOME = 'Mudado' WHERE VINGRUPO = '100'",
             "UPDATE FONGRUPO SET FONGRUPODESC = 'Mudado' WHERE FONGRUPO = '01'"});
    carrega(2025);
    EXPECT_EQ(grupos(), 116);
    EXPECT_EQ(codigos(), 140);
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '100'"),
              QStringLiteral("Mudado"));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '01'"),
              QStringLiteral("Mudado"));
    EXPECT_TRUE(mensagens().isEmpty());

    // Without one of the probe groups it runs again; the earlier names stay as first found.
    executa({"DELETE FROM VINCODIGO WHERE VINGRUPO = '113'"});
    carrega(2025);
    EXPECT_EQ(codigos(), 140);
    // The group is called 'Mudado' when this load begins, yet NOME_ANT does not take that name:
    // once filled, it is not replaced.
    EXPECT_EQ(texto("SELECT VINGRUPONOME || '|' || NOME_ANT FROM VINGRUPO WHERE VINGRUPO = '100'"),
              QStringLiteral("GERAL TOTAL|Nome antigo"));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '01'"),
              QStringLiteral("TESOURO"));
}

// A row put in by hand under a key that the generator gives later: the application code that
// draws that key is refused and named, the others are stored, group 803 waits, and the next
// load, whose codes draw later keys, writes the missing code.
TEST_F(FontesSPTest, ACodeRefusedForItsKeyIsWrittenByTheNextLoad)
{
    // GEN_ID with a step of 0 reads the generator without moving it. Adding 3 picks a key that the
    // load will draw a little later.
    const int chave = conta("SELECT GEN_ID(GEN_VINCODIGO, 0) FROM RDB$DATABASE") + 3;
    // Group 998 is not in the lists, so the planted row blocks a key but stands in for none of the
    // rows to be written. The converted text lives until the end of the statement, long enough for
    // the call.
    executa({QStringLiteral("INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, "
                            "VINCODIGONOME) VALUES (%1, '998', '998', 'à mão')")
                 .arg(chave)
                 .toUtf8()
                 .constData()});
    TVerificacoesCadastro& v = carrega(2025);
    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains(QStringLiteral("\rLinha não gravada: VINGRUPO = ")))
        << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().endsWith(QStringLiteral("\rA próxima carga tenta gravar de novo as "
                                                  "linhas que faltam; o código 803 só é gravado "
                                                  "depois delas.")))
        << v.Erros().toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINGRUPO = '803'"), 0);
    // The planted row plus the 140 codes, less the one refused and less 803, which is held back:
    // 139.
    EXPECT_EQ(codigos(), 1 + 140 - 1 - 1);
    EXPECT_TRUE(mensagens().isEmpty());

    // 803 is still absent, so the probes let this load run and it can fill both gaps.
    TVerificacoesCadastro& segunda = carrega(2025);
    EXPECT_TRUE(segunda.Erros().isEmpty()) << segunda.Erros().toStdString();
    EXPECT_EQ(grupos(), 116);
    EXPECT_EQ(codigos(), 1 + 140);
}

TEST_F(FontesSPTest, In2024FourDigitFundebCodesAreKept)
{
    // The planted 7002 has a name that must be replaced, which shows that four-digit codes are
    // updated in place and not turned into 702.
    executa({"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('260', "
             "'7002', 'x')",
             // One of the two probe groups only: the block runs.
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('690', "
             "'000', 'x')"});
    carrega(2024);
    EXPECT_EQ(fontes(), 17);
    // 139 rows less the repeated 800 and 801 give 137 codes, and without the 24 sub-codes 113
    // groups. The two planted codes are in the list and add nothing.
    EXPECT_EQ(grupos(), 113);
    EXPECT_EQ(codigos(), 137);
    EXPECT_EQ(coluna("SELECT VINCODIGO || '=' || VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = "
                     "'260' ORDER BY 1"),
              QStringList({"000=EDUCAÇÃO-FUNDEB-Conv/entidades/fundos",
                           "7001=FUNDEB-Complementação da União-VAAF",
                           "7002=FUNDEB-Complementação da União-VAAT",
                           "7003=FUNDEB-Complementação da União-VAAR"}));
    // In 2024 both 800 rows have the same values, so the ending "FINALIDADE DEFINIDA" of 2025 must
    // not appear.
    EXPECT_EQ(texto("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '800'"),
              QStringLiteral("TRANSF.UNIÃO DEC. EMENDA PARL.IND-Convênios/entidades/fundos"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO IN ('113', '802', '803')"), 0);
}

// A load on empty tables, every exercise whose rows are written: no row it makes carries an
// earlier name, and a second load, stopped by the probes, leaves them so.
TEST_F(FontesSPTest, RowsALoadMakesHaveNoEarlierName)
{
    for (int ano : {2021, 2022, 2023, 2025}) {
        // Rows left by the previous exercise would count as existing ones, and a load that runs
        // over them would copy their names into NOME_ANT.
        executa({"DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO", "DELETE FROM FONGRUPO"});
        for (int carga = 1; carga <= 2; ++carga) {
            TVerificacoesCadastro& v = carrega(ano);
            EXPECT_EQ(v.Erros(), QString()) << ano;
            // Without this lower bound, the two zero counts below would also pass on empty tables.
            EXPECT_GT(grupos(), 100) << ano;
            EXPECT_EQ(conta("SELECT COUNT(*) FROM VINGRUPO WHERE NOME_ANT IS NOT NULL"), 0)
                << ano << ", carga " << carga;
            EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE NOME_ANT IS NOT NULL"), 0)
                << ano << ", carga " << carga;
        }
    }
    EXPECT_TRUE(mensagens().isEmpty());
}

// The exercise, the groups planted as code rows before the load, and whether the load should then
// write.
struct GuardaSP
{
    int ano;
    std::vector<const char*> presentes;
    bool escreve;
};

class FontesSPGuarda : public FontesSPTest, public testing::WithParamInterface<GuardaSP>
{
};

TEST_P(FontesSPGuarda, WritesUnlessBothProbeGroupsHaveACodeRow)
{
    for (const char* grupo : GetParam().presentes)
        executa({QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) "
                                "VALUES ('%1', '000', 'x')")
                     .arg(QLatin1String(grupo))
                     .toUtf8()
                     .constData()});
    carrega(GetParam().ano);
    // FONGRUPO starts empty and nothing is planted in it, so 17 or 0 tells directly whether the
    // load wrote.
    EXPECT_EQ(fontes(), GetParam().escreve ? 17 : 0);
    // The earlier-name copies belong to the block; the rows it makes have no earlier name.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE NOME_ANT IS NOT NULL"),
              GetParam().escreve ? int(GetParam().presentes.size()) : 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE NOME_ANT IS NOT NULL AND NOME_ANT <> "
                    "'x'"),
              0);
    EXPECT_TRUE(mensagens().isEmpty());
}

// The pair 690 and 601 stops 2023 but not 2025, which looks for 113 and 803 instead. One group of
// a pair is not enough to stop a load, and 2019 and 2020 write nothing even on empty tables.
INSTANTIATE_TEST_SUITE_P(FontesSP, FontesSPGuarda,
                         testing::Values(GuardaSP{2025, {"113", "803"}, false},
                                         GuardaSP{2025, {"803"}, true},
                                         GuardaSP{2025, {"690", "601"}, true},
                                         GuardaSP{2023, {"690", "601"}, false},
                                         GuardaSP{2023, {"601"}, true}, GuardaSP{2020, {}, false},
                                         GuardaSP{2019, {}, false}));

TEST_F(FontesSPTest, In2021OnlyMissingSourceGroupsAndThenDone)
{
    // In 2021 an existing source group is left as it is, so 'Outro' and 'X' must survive here,
    // whereas the 2025 load replaces them.
    executa({"INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC, FONTIPO) "
             "VALUES (-1, '01', 'Outro', 'X')",
             // The first probe finds its row, the second does not: the block runs.
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) "
             "VALUES ('260', '701', 'antes VAAF')"});
    TVerificacoesCadastro& v = carrega(2021);
    EXPECT_EQ(v.Erros(), QString());
    // The planted group and the 16 that were missing.
    EXPECT_EQ(fontes(), 17);
    EXPECT_EQ(texto("SELECT FONGRUPODESC || '|' || FONTIPO FROM FONGRUPO WHERE FONGRUPO = '01'"),
              QStringLiteral("Outro|X"));
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '08'"),
              QStringLiteral("EMENDAS PARLAMENTARES INDIVIDUAIS"));
    // The list has 133 different keys, 16 of them sub-codes, two under each of eight groups: 133 -
    // 16 = 117 groups.
    EXPECT_EQ(grupos(), 117);
    EXPECT_EQ(codigos(), 133);
    EXPECT_EQ(texto("SELECT NOME_ANT || '|' || VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = "
                    "'260' AND VINCODIGO = '701'"),
              QStringLiteral("antes VAAF|FUNDEB-Complementação da União-VAAF"));
    EXPECT_EQ(texto("SELECT VINCODIGONOME || '|' || DETALHAMENTO FROM VINCODIGO WHERE "
                    "VINGRUPO = '800'"),
              QStringLiteral("TRANSF.UNIÃO DECORRENTES EMENDA PARL.IND|TRANSFERÊNCIAS DA UNIÃO "
                             "DECORRENTES DE EMENDAS PARLAMENTARES INDIVIDUAIS - "
                             "Convênios/Entidades/Fundos"));
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '190'"),
              QStringLiteral("MOVIMENTAÇÕES EXTRAORÇAMENTÁRIA"));
    // 003 and 703 are the VAAR sub-codes, which the list of these years does not have.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO IN ('003', '703')"), 0);

    // The first load stored 260/701 and 800 with the names the guard looks for, so the 2022 load
    // must stop. The changed name then stays, and the deleted 02 does not come back: 17 - 1 = 16.
    executa({"UPDATE VINGRUPO SET VINGRUPONOME = 'Mudado' WHERE VINGRUPO = '100'",
             "DELETE FROM FONGRUPO WHERE FONGRUPO = '02'"});
    carrega(2022);
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '100'"),
              QStringLiteral("Mudado"));
    EXPECT_EQ(fontes(), 16);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesSPTest, AFailingStatementShowsTheAudespBox)
{
    // The load needs this column to keep the earlier group names, so it fails there, after the
    // source groups have been written.
    executa({"ALTER TABLE VINGRUPO DROP NOME_ANT"});
    TVerificacoesCadastro& v = carrega(2023);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(carga::mensagemAUDESP(QStringLiteral("2023"))));
    // The box goes on to name the missing column after its fixed beginning, so the cause can be
    // read from it.
    EXPECT_TRUE(mensagens().front().contains(QStringLiteral("NOME_ANT")));
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(v.Erros(), mensagens().front());
    // What came before the failure stays; the application list was not reached.
    EXPECT_EQ(fontes(), 17);
    EXPECT_EQ(codigos(), 0);
}

} // namespace
