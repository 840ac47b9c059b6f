/*
 * Checks the Piauí funding-source and application tables in two halves. The first half needs no
 * database: it reads lists by name, keeps the rows valid for an exercise, and compares sizes,
 * order, codes and texts, also between lists built from one another. The second half prepares the
 * database with raw SQL, runs ATUALIZA_FONTES for a PI entity through the FontesPI fixture, and
 * then looks at row counts, message boxes and the text of Erros(). The expected counts of the
 * loads are the list sizes proved in the first half, so a change to the data file usually has to
 * be followed in both.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

// The SAGRES tables of Piauí: the lists of the data file, and the loads of each exercise on the
// sample database.

namespace {

using carga::Linha;
using carga::Lista;

const carga::Listas& pi()
{
    return carga::listas(QStringLiteral("fontes_pi"));
}

// List names have the form exercise.table. The prefix 2024+ marks one list shared by 2024 and
// later exercises, whose rows are told apart by their validity and not by the name.
const Lista& lista(const char* nome)
{
    return pi()[QString::fromLatin1(nome)];
}

// The rows of the list that hold for the exercise, in order.
std::vector<Linha> vigentes(const Lista& l, int ano)
{
    std::vector<Linha> linhas;
    // The filter matters for shared lists: 2024+.FONGRUPO gives 88 rows for 2024, 93 for 2025 and
    // 94 for 2026. File order is kept, which the order checks below depend on.
    for (const Linha& linha : l)
        if (linha.vale(ano))
            linhas.push_back(linha);
    return linhas;
}

// Column 0 holds the code in the lists used here. Duplicates are kept on purpose, so that a caller
// can detect a code that occurs twice.
QStringList codigos(const std::vector<Linha>& linhas)
{
    QStringList c;
    for (const Linha& l : linhas)
        c << l.campo(0);
    return c;
}

QStringList codigos(const char* nome, int ano = 2024)
{
    return codigos(vigentes(lista(nome), ano));
}

// The rows without those of the given codes.
std::vector<Linha> sem(const std::vector<Linha>& linhas, const QStringList& fora)
{
    // The order of the remaining rows is unchanged, so two reduced lists can be compared index by
    // index.
    std::vector<Linha> resto;
    for (const Linha& l : linhas)
        if (!fora.contains(l.campo(0)))
            resto.push_back(l);
    return resto;
}

// Looks up one column of the first valid row with the code. The year defaults to 2026 even for
// lists of past exercises, so their rows must still count as valid in 2026 for the text checks to
// find them.
QString descricao(const char* nome, const char* codigo, int coluna, int ano = 2026)
{
    for (const Linha& l : vigentes(lista(nome), ano))
        if (l.campo(0) == QLatin1String(codigo))
            return l.campo(coluna);
    // ADD_FAILURE is used because the fatal FAIL needs a function that returns void. It is also
    // what reveals a missing code when the expected text is empty, since a null QString compares
    // equal to an empty one.
    ADD_FAILURE() << nome << " has no code " << codigo;
    return {};
}

// ----------------------------------------------------------------------------- the lists

struct Tamanho
{
    const char* lista;
    // Exercise for which the rows are counted; a shared list appears once for each exercise
    // checked.
    int ano;
    int linhas;
    // Codes are text, so leading zeros count: "001" and "1" are different codes.
    const char* primeiro;
    const char* ultimo;
};

class FontesPIListas : public testing::TestWithParam<Tamanho>
{
};

TEST_P(FontesPIListas, HoldTheRowsOfTheTableInOrder)
{
    const Tamanho& t = GetParam();
    const QStringList c = codigos(t.lista, t.ano);
    // Fatal on purpose: first() and last() below need a list that is not empty.
    ASSERT_EQ(c.size(), t.linhas);
    EXPECT_EQ(c.first(), QLatin1String(t.primeiro));
    EXPECT_EQ(c.last(), QLatin1String(t.ultimo));
    // A set drops repeated codes, so it is smaller than the list as soon as one code occurs twice.
    EXPECT_EQ(QSet<QString>(c.begin(), c.end()).size(), c.size()) << "a code twice";
}

INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPIListas,
                         testing::Values(Tamanho{"2014.FONGRUPO", 2014, 22, "001", "911"},
                                         Tamanho{"2014.VINGRUPO", 2014, 26, "100", "530"},
                                         Tamanho{"2018.FONGRUPO", 2018, 34, "001", "990"},
                                         Tamanho{"2018.VINGRUPO", 2018, 22, "100", "560"},
                                         Tamanho{"2019.FONINDUSO", 2019, 2, "1", "2"},
                                         Tamanho{"2019.FONGRUPO", 2019, 44, "001", "990"},
                                         Tamanho{"2019.VINGRUPO", 2019, 28, "100", "560"},
                                         Tamanho{"2020.FONGRUPO", 2020, 51, "001", "990"},
                                         Tamanho{"2020.FONRO", 2020, 12, "0000", "9999"},
                                         Tamanho{"2021.FONGRUPO", 2021, 54, "001", "990"},
                                         Tamanho{"2021.VINGRUPO", 2021, 31, "100", "560"},
                                         Tamanho{"2021.FONRO", 2021, 13, "0000", "9999"},
                                         Tamanho{"2022.FONINDUSO", 2022, 3, "1", "9"},
                                         Tamanho{"2022.FONGRUPO", 2022, 81, "500", "899"},
                                         Tamanho{"2022.VINGRUPO", 2022, 9, "120", "999"},
                                         Tamanho{"2022.FONRO", 2022, 9, "1111", "9999"},
                                         Tamanho{"2023.FONGRUPO", 2023, 86, "500", "899"},
                                         Tamanho{"2023.FONRO", 2023, 13, "1111", "9999"},
                                         Tamanho{"2024+.FONGRUPO", 2024, 88, "500", "899"},
                                         Tamanho{"2024+.FONGRUPO", 2025, 93, "500", "899"},
                                         Tamanho{"2024+.FONGRUPO", 2026, 94, "500", "899"},
                                         Tamanho{"2024+.FONRO", 2024, 13, "1111", "9999"},
                                         Tamanho{"2024+.FONRO", 2025, 24, "1111", "9999"}));

// Lists that repeat another one row for row.
struct Copia
{
    // The list under test; the other field names the earlier list it must equal in every column,
    // not just in its codes.
    const char* lista;
    const char* igual;
};

class FontesPICopias : public testing::TestWithParam<Copia>
{
};

TEST_P(FontesPICopias, RepeatTheRowsOfTheirModel)
{
    // Both sides are read for 2024, whatever exercise their names carry. The year matters for
    // 2024+.FONRO, which equals 2023.FONRO in 2024 but has 11 more rows from 2025.
    const std::vector<Linha> a = vigentes(lista(GetParam().lista), 2024);
    const std::vector<Linha> b = vigentes(lista(GetParam().igual), 2024);
    // Fatal because the loop indexes both vectors with the size of the first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].campos, b[i].campos) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPICopias,
                         testing::Values(Copia{"2020.FONINDUSO", "2019.FONINDUSO"},
                                         Copia{"2021.FONINDUSO", "2019.FONINDUSO"},
                                         Copia{"2020.VINGRUPO", "2019.VINGRUPO"},
                                         Copia{"2023.FONINDUSO", "2022.FONINDUSO"},
                                         Copia{"2024+.FONINDUSO", "2022.FONINDUSO"},
                                         Copia{"2023.VINGRUPO", "2022.VINGRUPO"},
                                         Copia{"2024+.VINGRUPO", "2022.VINGRUPO"},
                                         Copia{"2024+.FONRO", "2023.FONRO"}));

// A list made of an earlier one: the earlier rows (less some) in the same order, each added row
// right after the code it follows.
struct Derivada
{
    const char* lista;
    // Year at which the derived list is read; anoBase does the same for the base, so one shared
    // list can be tested in several of its years.
    int ano;
    const char* base;
    int anoBase;
    const char* retirados;    // codes of the base that the list leaves out
    const char* acrescimos;   // code:predecessor pairs
    const char* outrosTextos; // shared codes written with another description
};

class FontesPIDerivadas : public testing::TestWithParam<Derivada>
{
};

TEST_P(FontesPIDerivadas, AddTheirRowsAfterTheNamedCodes)
{
    const Derivada& d = GetParam();
    const std::vector<Linha> linhas = vigentes(lista(d.lista), d.ano);
    const QStringList c = codigos(linhas);
    QStringList novos;
    // Empty parts are not skipped here, so the additions must hold at least one pair and single
    // blanks between pairs. The removed codes and the exempt texts may be empty and are split with
    // SkipEmptyParts instead.
    for (const QString& par : QString::fromLatin1(d.acrescimos).split(QLatin1Char(' '))) {
        const QStringList p = par.split(QLatin1Char(':'));
        novos << p[0];
        // Fatal, as indexOf would give -1 for a missing code and the lookup below would then read
        // outside the list.
        ASSERT_TRUE(c.contains(p[0])) << p[0].toStdString();
        // The predecessor is looked up in the new list, so it may itself be an added code: in
        // 2020, 115 follows 114 and 116 follows 115. An added code cannot be the first row,
        // because nothing precedes it.
        EXPECT_EQ(c.at(c.indexOf(p[0]) - 1), p[1]) << p[0].toStdString();
    }
    const QStringList retirados =
        QString::fromLatin1(d.retirados).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Both lists are reduced to what they share: the base loses the removed codes, the new list
    // its additions. For 2020.FONGRUPO that is 44 - 2 = 42 rows on one side and 51 - 9 = 42 on the
    // other.
    const std::vector<Linha> base = sem(vigentes(lista(d.base), d.anoBase), retirados);
    const std::vector<Linha> comuns = sem(linhas, novos);
    // Equal code sequences prove that the shared rows kept their order, and they also make both
    // vectors the same size for the loop below.
    ASSERT_EQ(codigos(comuns), codigos(base));
    const QStringList outros =
        QString::fromLatin1(d.outrosTextos).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (size_t i = 0; i < base.size(); ++i) {
        // An exempt code is left out of the comparison of the whole row, not only of its
        // description. The test does not require that its text really differs.
        if (!outros.contains(base[i].campo(0))) {
            EXPECT_EQ(comuns[i].campos, base[i].campos) << base[i].campo(0).toStdString();
        }
    }
}

// The 2025 and 2026 entries start from 2023 and not from the year before, so they name 720 and 721
// again. In 2026 code 747 follows 722 instead of 721, because 722 came in between them. The number
// of pairs must agree with the sizes tested above: 86 + 7 = 93 for 2025 and 86 + 8 = 94 for 2026.
INSTANTIATE_TEST_SUITE_P(
    FontesPI, FontesPIDerivadas,
    testing::Values(
        Derivada{"2020.FONGRUPO", 2020, "2019.FONGRUPO", 2019, "110 970",
                 "115:114 116:115 117:116 550:530 961:950 962:961 971:962 972:971 979:972", "114"},
        Derivada{"2021.FONGRUPO", 2021, "2020.FONGRUPO", 2020, "", "118:117 119:118 129:125", ""},
        Derivada{"2021.VINGRUPO", 2021, "2019.VINGRUPO", 2019, "", "118:116 119:118 129:120", ""},
        Derivada{"2021.FONRO", 2021, "2020.FONRO", 2020, "", "2100:1121", ""},
        Derivada{"2023.FONGRUPO", 2023, "2022.FONGRUPO", 2022, "",
                 "502:501 605:604 662:661 760:759 803:802",
                 "500 501 551 552 570 571 572 573 631 632 633 635 660 665 700 701 702 703 704 "
                 "705 753 757 758 759 761 800 801 802 860 861 862 869 880 898"},
        Derivada{"2024+.FONGRUPO", 2024, "2023.FONGRUPO", 2023, "", "720:719 721:720", ""},
        Derivada{"2024+.FONGRUPO", 2025, "2023.FONGRUPO", 2023, "",
                 "503:502 545:544 720:719 721:720 747:721 748:747 804:803", ""},
        Derivada{"2024+.FONGRUPO", 2026, "2023.FONGRUPO", 2023, "",
                 "503:502 545:544 720:719 721:720 722:721 747:722 748:747 804:803", ""},
        Derivada{"2024+.FONRO", 2025, "2023.FONRO", 2023, "",
                 "3101:2121 3111:3101 3121:3120 3130:3121 3140:3130 3201:3140 3202:3201 "
                 "3211:3202 3221:3220 5001:3221 7005:7004",
                 ""}));

TEST(FontesPIDados, GroupsCarryAKindOnlyUpTo2018)
{
    // Column 1 of a group list is the kind and column 2 the description. The rows are read without
    // the year filter, so rows of any validity have to obey the rule.
    for (const char* nome : {"2014.FONGRUPO", "2018.FONGRUPO"})
        for (const Linha& l : lista(nome))
            EXPECT_FALSE(l.campo(1).isEmpty()) << nome << " " << l.campo(0).toStdString();
    // An empty kind in the list reaches the database as a Null FONTIPO, which the load of 2019
    // checks further down.
    for (const char* nome : {"2019.FONGRUPO", "2020.FONGRUPO", "2021.FONGRUPO", "2022.FONGRUPO",
                             "2023.FONGRUPO", "2024+.FONGRUPO"})
        for (const Linha& l : lista(nome))
            EXPECT_TRUE(l.campo(1).isEmpty()) << nome << " " << l.campo(0).toStdString();
}

// Texts whose blanks, stops, dashes and quotes are easy to lose.
struct Texto
{
    const char* lista;
    const char* codigo;
    // The description is column 2 in the FONGRUPO lists, after the kind, and column 1 in the
    // VINGRUPO and FONRO lists.
    int coluna;
    const char* texto;
};

class FontesPITextos : public testing::TestWithParam<Texto>
{
};

TEST_P(FontesPITextos, AreKeptToTheLetter)
{
    const Texto& t = GetParam();
    // The expected text is decoded as UTF-8 because it holds accents and long dashes; list names
    // and codes are plain ASCII and go through Latin-1.
    EXPECT_EQ(descricao(t.lista, t.codigo, t.coluna), QString::fromUtf8(t.texto));
}

// Odd spellings here are part of the expected value: the blank at the end of 2018 code 230, the
// two blanks in "Lei  nº", the joined words of 9130. Tidying one of them makes the test fail.
// Pairs such as "não vinculados" in 2022 and "não Vinculados" in 2023 pin differences between
// exercises.
INSTANTIATE_TEST_SUITE_P(
    FontesPI, FontesPITextos,
    testing::Values(
        Texto{"2014.FONGRUPO", "902", 2,
              "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS-VINCULADOS–exercícios anteriores"},
        Texto{"2014.FONGRUPO", "901", 1, "91"},
        Texto{"2018.FONGRUPO", "230", 2, "Operações de Crédito Vinculadas à Saúde "},
        Texto{"2018.FONGRUPO", "240", 2, "Royalties do Petróleo destinados à Saúde "},
        Texto{"2018.FONGRUPO", "290", 2, "Outros Recursos Destinados à Saúde "},
        Texto{"2019.VINGRUPO", "315", 1, "Saúde - Amortização e Custeio de Operações de Crédito "},
        Texto{"2019.VINGRUPO", "345", 1,
              "Saúde - Residual - Amortização e Custeio de Operações de Crédito "},
        Texto{"2019.FONGRUPO", "114", 2, "Transferências do FUNDEB – Complementação da União"},
        Texto{"2019.FONGRUPO", "090", 2, ""},
        Texto{"2020.FONGRUPO", "114", 2, "Transferências do FUNDEB 60% – Complementação da União"},
        Texto{"2020.FONRO", "9130", 1,
              "Recurso oriundos das transferênciasdescorrentes da alínea \"b\" do inciso I do "
              "art. 5º da Lei Complementar nº173/2020"},
        Texto{"2022.FONRO", "1111", 1,
              "Benefícios Previdenciários - Poder Executivo - Fundo em Capitalização (Plano "
              "Previdenciário)."},
        Texto{"2022.FONGRUPO", "500", 2, "Recursos não vinculados de Impostos"},
        Texto{"2023.FONGRUPO", "500", 2, "Recursos não Vinculados de Impostos"},
        Texto{"2023.FONGRUPO", "899", 2, "Outros Recursos Vinculados"},
        Texto{"2024+.FONGRUPO", "721", 2,
              "Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei  nº "
              "13.885/2019"}));

// The codes that the probes of each exercise look for are written by that exercise's lists.
struct Sentinela
{
    const char* lista;
    int ano;
    // Code whose presence a probe takes as a sign of an earlier load. If the list stopped writing
    // it, the probe could not find it after a load.
    const char* codigo;
};

class FontesPISentinelas : public testing::TestWithParam<Sentinela>
{
};

TEST_P(FontesPISentinelas, AreAmongTheListsRows)
{
    EXPECT_TRUE(
        codigos(GetParam().lista, GetParam().ano).contains(QLatin1String(GetParam().codigo)));
}

// For the shared 2024+.FONGRUPO list the sentinel moves with the year: 721, 804 and 722 are each
// new in 2024, 2025 and 2026, so tables left by the year before do not pass for current ones.
INSTANTIATE_TEST_SUITE_P(
    FontesPI, FontesPISentinelas,
    testing::Values(
        Sentinela{"2018.FONGRUPO", 2018, "960"}, Sentinela{"2020.FONINDUSO", 2020, "2"},
        Sentinela{"2020.FONGRUPO", 2020, "550"}, Sentinela{"2020.VINGRUPO", 2020, "170"},
        Sentinela{"2020.FONRO", 2020, "9130"}, Sentinela{"2021.FONGRUPO", 2021, "118"},
        Sentinela{"2021.FONGRUPO", 2021, "129"}, Sentinela{"2021.VINGRUPO", 2021, "118"},
        Sentinela{"2021.FONRO", 2021, "2100"}, Sentinela{"2022.FONINDUSO", 2022, "9"},
        Sentinela{"2022.FONGRUPO", 2022, "604"}, Sentinela{"2022.VINGRUPO", 2022, "999"},
        Sentinela{"2022.FONRO", 2022, "1111"}, Sentinela{"2023.FONGRUPO", 2023, "605"},
        Sentinela{"2023.FONRO", 2023, "7000"}, Sentinela{"2024+.FONGRUPO", 2024, "721"},
        Sentinela{"2024+.FONGRUPO", 2025, "804"}, Sentinela{"2024+.FONGRUPO", 2026, "722"},
        Sentinela{"2024+.FONRO", 2024, "7000"}, Sentinela{"2024+.FONRO", 2025, "3202"}));

// ----------------------------------------------------------------------------- the loads

const QString kFalhaSagres =
    QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo "
                   "com o SAGRES %1! \r\rERRO:");

// Text of the box after a complete load. The 2014, 2018 and 2019 entries of the load test spell
// the same sentence out, so a change of wording has to be made in both places.
QString atualizados(int ano)
{
    return QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS "
                          "PARA A TABELA DO SAGRES %1!")
        .arg(ano);
}

// Rows of the six tables.
struct Contagem
{
    // The field order is a contract: contagem() and the expected values fill the struct by
    // position. {2, 44, 0, 0, 28, 28} means 2 uses, 44 groups, no source codes, no details, 28
    // application groups and 28 application codes.
    int usos = 0, grupos = 0, codigos = 0, detalhes = 0, aplicacoes = 0, codigosAplicacao = 0;
    bool operator==(const Contagem&) const = default;
};

// GoogleTest prints values through this operator, so a mismatch names the table that differs
// instead of showing raw bytes.
std::ostream& operator<<(std::ostream& os, const Contagem& c)
{
    return os << "{FONINDUSO " << c.usos << ", FONGRUPO " << c.grupos << ", FONCODIGO " << c.codigos
              << ", FONRO " << c.detalhes << ", VINGRUPO " << c.aplicacoes << ", VINCODIGO "
              << c.codigosAplicacao << "}";
}

class FontesPI : public CargaTest
{
protected:
    // Loads the tables of a PI entity in the exercise.
    TVerificacoesCadastro& carrega(int ano)
    {
        // The entity is set up anew on each call while the tables stay as they are, so a test can
        // run several exercises over the same data. The returned object gives access to Erros()
        // after the load.
        TVerificacoesCadastro& v = entidade("PI", ano);
        v.ATUALIZA_FONTES();
        return v;
    }

    Contagem contagem()
    {
        return {conta(QStringLiteral("SELECT COUNT(*) FROM FONINDUSO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM FONCODIGO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO"))};
    }

    QStringList grupos()
    {
        // Sorted by the database, so that a test can compare the result with a sorted list of
        // expected codes.
        return coluna(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO ORDER BY 1"));
    }

    // The user tables that the purges consult hold no Null in the compared columns.
    void usoSemNulos(const char* grupo, const char* aplicacao, const char* codigo)
    {
        // Without a WHERE clause the update reaches every DESCON row. That does two things: it
        // removes the Nulls that would make a NOT IN purge delete nothing, and it makes the given
        // group and application code count as used.
        const QString sql =
            QStringLiteral("UPDATE DESCON SET FONGRUPO = '%1', VINGRUPO = '%2', VINCODIGO = '%3'")
                .arg(QLatin1String(grupo), QLatin1String(aplicacao), QLatin1String(codigo));
        // The byte array behind constData() lives until the end of this statement, so the pointer
        // is valid only during the call.
        executa({sql.toUtf8().constData()});
    }
};

// Exercises without a list of their own.
class FontesPISemTabela : public FontesPI, public testing::WithParamInterface<int>
{
};

TEST_P(FontesPISemTabela, WriteNothingAndShowNothing)
{
    // The sample rows are left in place here, so a load that deleted something would show as well
    // as one that added rows.
    const Contagem antes = contagem();
    carrega(GetParam());
    EXPECT_EQ(contagem(), antes);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
}

// The year 2013 comes before the first list, and 2015 to 2017 lie between the lists of 2014 and
// 2018.
INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPISemTabela, testing::Values(2013, 2015, 2016, 2017));

// A first and a second load of each exercise on empty tables.
struct Carga2
{
    int ano;
    // Must hold after both loads. On empty tables it equals the list sizes, and VINCODIGO matches
    // VINGRUPO because each application group receives one default code.
    Contagem depois;
    const char* caixa; // the box of the first load, empty for none
    bool caixaDeNovo;  // the second load shows it again
};

class FontesPICargas : public FontesPI, public testing::WithParamInterface<Carga2>
{
};

TEST_P(FontesPICargas, WriteTheListsOnceAndKeepThemOnTheSecondLoad)
{
    const Carga2& t = GetParam();
    // Sample rows would blur the result: only on empty tables do the counts equal the sizes of the
    // lists.
    esvaziaTabelas();
    carrega(t.ano);
    EXPECT_EQ(contagem(), t.depois);
    // The first character decides: an empty string means that no box is expected. The pointer
    // itself must not be null.
    const QStringList caixa = *t.caixa ? QStringList{QString::fromUtf8(t.caixa)} : QStringList{};
    EXPECT_EQ(mensagens(), caixa);
    EXPECT_EQ(verificacao->Erros(), QString());

    // The probed blocks leave a changed row alone on the second load; the others rewrite every
    // row whose list gives a text and keep the text of the others.
    executa({"UPDATE FONGRUPO SET FONGRUPODESC = FONGRUPODESC || ' mudado'"});
    carrega(t.ano);
    EXPECT_EQ(contagem(), t.depois);
    // Messages of both loads accumulate in the same list, hence two identical boxes when the
    // second load shows its own again.
    EXPECT_EQ(mensagens(), t.caixaDeNovo ? caixa + caixa : caixa);
    if (t.caixaDeNovo) {
        // A rewritten row loses the suffix. A row whose list text is empty, like group 090 of
        // 2019, keeps what it had, and since it was empty before, it now holds exactly ' mudado';
        // the second condition leaves such rows out of the count.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC LIKE "
                                       "'% mudado' AND FONGRUPODESC <> ' mudado'")),
                  0);
    } else {
        // Here no row may have been rewritten, so the suffix must survive in all groups. An empty
        // description counts too, because ' mudado' matches the pattern with nothing before it; a
        // Null one would not, as Null joined to a text stays Null.
        EXPECT_EQ(conta(QStringLiteral(
                      "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC LIKE '% mudado'")),
                  t.depois.grupos);
    }
    // Every application group has its default code, named after it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO C JOIN VINGRUPO G ON "
                                   "G.VINGRUPO = C.VINGRUPO WHERE C.VINCODIGO = '000' AND "
                                   "C.PADRAO = 'S' AND C.VINCODIGONOME = G.VINGRUPONOME AND "
                                   "C.DETALHAMENTO = G.VINGRUPONOME")),
              t.depois.aplicacoes);
}

// Three behaviours are covered: 2014 and 2018 show their box once, 2019 shows it and rewrites its
// rows on every load, and from 2020 on the loads are silent.
INSTANTIATE_TEST_SUITE_P(
    FontesPI, FontesPICargas,
    testing::Values(
        Carga2{2014,
               {0, 22, 0, 0, 26, 26},
               "TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A "
               "TABELA DO SAGRES 2014!",
               false},
        Carga2{2018,
               {0, 34, 0, 0, 22, 22},
               "TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A "
               "TABELA DO SAGRES 2018!",
               false},
        Carga2{2019,
               {2, 44, 0, 0, 28, 28},
               "TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A "
               "TABELA DO SAGRES 2019!",
               true},
        Carga2{2020, {2, 51, 0, 12, 28, 28}, "", false},
        Carga2{2021, {2, 54, 0, 13, 31, 31}, "", false},
        Carga2{2022, {3, 81, 0, 9, 9, 9}, "", false}, Carga2{2023, {3, 86, 0, 13, 9, 9}, "", false},
        Carga2{2024, {3, 88, 0, 13, 9, 9}, "", false},
        Carga2{2025, {3, 93, 0, 24, 9, 9}, "", false},
        Carga2{2026, {3, 94, 0, 24, 9, 9}, "", false}));

TEST_F(FontesPI, BoxesOf2014And2018AreInformationAnd2019AWarning)
{
    // The order of the years fixes the message indexes below, one box for each exercise.
    for (const int ano : {2014, 2018, 2019}) {
        esvaziaTabelas();
        carrega(ano);
    }
    ASSERT_EQ(dialogos->messages.size(), 3u);
    EXPECT_EQ(dialogos->messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogos->messages[1].icon, ui::Icon::Information);
    EXPECT_EQ(dialogos->messages[2].icon, ui::Icon::Warning);
    for (const ui::Message& m : dialogos->messages)
        EXPECT_EQ(m.buttons, ui::Ok);
}

TEST_F(FontesPI, GroupsOf2014And2018CarryTheirKind)
{
    esvaziaTabelas();
    carrega(2014);
    // The value 91 is the kind that the 2014 list gives for group 901, so this follows the column
    // from the data file into FONTIPO.
    EXPECT_EQ(le(QStringLiteral("SELECT FONTIPO FROM FONGRUPO WHERE FONGRUPO = '901'")).toString(),
              QStringLiteral("91"));
    esvaziaTabelas();
    carrega(2019);
    // All 44 groups of 2019 must hold a real Null, not an empty text.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NULL")), 44);
}

// The purge of unused groups and the group-code normalisation of 2014 and 2018.
class FontesPINormaliza : public FontesPI, public testing::WithParamInterface<int>
{
};

TEST_P(FontesPINormaliza, DropsUnusedGroupsAndWritesCodesWithThreeDigits)
{
    // Each code plays one part: '7' is used by PPA_ACOES, '45' by RECORC, '01' by DESORC, and '12'
    // by nothing. The purge should therefore remove only '12', and the others should be padded to
    // 007, 045 and 001.
    executa(
        {"DELETE FROM FONGRUPO", "DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '7', 'sete')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '12', 'sem uso')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (3, '45', 'fora')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (4, '01', 'um')",
         "INSERT INTO RECORC (PK_RECORC, FONGRUPO) VALUES (1, '45')",
         "INSERT INTO DESORC (PK_DESORC, FONGRUPO) VALUES (1, '01')",
         "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO) VALUES (1, '7')",
         // A group with no code is dropped.
         "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO, VINGRUPONOME) VALUES (1, '999', 'só')"});
    // Without this call the Null in DESCON would stop the purge, and '12' would survive as 012.
    usoSemNulos("7", "100", "000");
    const int ano = GetParam();
    carrega(ano);

    QSet<QString> conjunto;
    // A set is used because a padded code can also be a list code: 001 is in both lists and must
    // be expected once. Its iteration order is arbitrary, so the result is sorted before it is
    // compared.
    for (const QString& c : codigos(ano == 2014 ? "2014.FONGRUPO" : "2018.FONGRUPO", ano))
        conjunto << c;
    conjunto << QStringLiteral("045") << QStringLiteral("007") << QStringLiteral("001");
    QStringList esperados(conjunto.begin(), conjunto.end());
    esperados.sort();
    EXPECT_EQ(grupos(), esperados);
    // "7" and "01" became list codes and were updated in place; "45", used but not listed,
    // keeps its description.
    EXPECT_EQ(le(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE PK_FONGRUPO = 1")).toString(),
              QStringLiteral("007"));
    EXPECT_EQ(le(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE PK_FONGRUPO = 4")).toString(),
              QStringLiteral("001"));
    EXPECT_EQ(
        le(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE PK_FONGRUPO = 3")).toString(),
        QStringLiteral("fora"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '999'")), 0);
    EXPECT_EQ(mensagens(), QStringList{atualizados(ano)});
}

TEST_P(FontesPINormaliza, KeepsEveryGroupWhileAUserTableHoldsANull)
{
    executa(
        {"DELETE FROM FONGRUPO", "DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '12', 'sem uso')"});
    // DESCON's group column is Null: NOT IN is then never true.
    carrega(GetParam());
    // The unused group survives, and it still goes through the normalisation: it is found as 012,
    // not as 12.
    EXPECT_TRUE(grupos().contains(QStringLiteral("012")));
}

TEST_P(FontesPINormaliza, StopsTheBranchOnACodeThatIsNotANumber)
{
    executa(
        {"DELETE FROM FONGRUPO", "DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '7', 'sete')",
         "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '8A', 'letra')"});
    usoSemNulos("7", "100", "000");
    // The use in DESORC protects '8A' from the purge. Otherwise the row would be gone before the
    // normalisation met it, and no error would arise.
    executa({"INSERT INTO DESORC (PK_DESORC, FONGRUPO) VALUES (1, '8A')"});
    TVerificacoesCadastro& v = carrega(GetParam());

    // No code was rewritten and no list row written.
    EXPECT_EQ(grupos(), (QStringList{QStringLiteral("7"), QStringLiteral("8A")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO")), 0);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().first().startsWith(kFalhaSagres.arg(GetParam())))
        << mensagens().first().toStdString();
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    // An error that ends the branch appears both in the box and in Erros(), with the same text. A
    // refused row, tested below, is reported in Erros() alone.
    EXPECT_EQ(v.Erros(), mensagens().first());
}

TEST_P(FontesPINormaliza, ReportsCodesTheDatabaseRefusesAndShowsNoBox)
{
    // "7" would become a second "007", which a unique group code does not admit.
    executa({"DELETE FROM FONGRUPO", "DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO",
             "CREATE UNIQUE INDEX UQ_PI_TESTE ON FONGRUPO (FONGRUPO)",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '7', 'sete')",
             "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (2, '007', 'sete')",
             "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONGRUPO) VALUES (1, '007')"});
    // Marks '7' as used, while PPA_ACOES uses '007', so both rows outlive the purge and collide
    // when '7' is padded.
    usoSemNulos("7", "100", "000");
    const int ano = GetParam();
    TVerificacoesCadastro& v = carrega(ano);

    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    // Nothing was rewritten; the lists were written all the same.
    const QStringList g = grupos();
    EXPECT_TRUE(g.contains(QStringLiteral("7")));
    // The 2014 list has a 007 of its own, so only '7' comes on top of its 22 groups. The 2018 list
    // has none, so both '7' and '007' are added to its 34.
    EXPECT_EQ(g.size(), ano == 2014 ? 22 + 1 : 34 + 2);
}

INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPINormaliza, testing::Values(2014, 2018));

TEST_F(FontesPI, Load2014WaitsForTablesWithoutDefaultCodes)
{
    // Emptying FONGRUPO gives the load something to write, so that a run would show in the counts.
    // One group with default codes is enough to hold the whole load back.
    executa({"DELETE FROM FONGRUPO", "UPDATE VINCODIGO SET PADRAO = 'S' WHERE VINGRUPO = '100'"});
    const Contagem antes = contagem();
    carrega(2014);
    EXPECT_EQ(contagem(), antes);
    EXPECT_TRUE(mensagens().isEmpty());
}

// The purge of unused application codes of 2018: the full form once group 540 has a code, the
// default-only form before.
struct Purga
{
    // Puts code 540/001 in place before the load, which selects the full form of the purge.
    bool com540;
    bool falha; // the purge's statement fails
    // Pairs of group and code, separated by blanks, that must be present after the load; the next
    // field lists those that must be absent.
    const char* restam;
    const char* somem;
};

class FontesPIPurga2018 : public FontesPI, public testing::WithParamInterface<Purga>
{
};

TEST_P(FontesPIPurga2018, KeepsTheCodesInUse)
{
    const Purga& p = GetParam();
    // 101/000 is an unused default code and goes in both forms. 541/001 is unused but not a
    // default, so only the full form removes it. 100/000 and 300/001 are in use and must stay.
    executa({"DELETE FROM VINCODIGO", "DELETE FROM VINGRUPO",
             // EXTRA uses 100/000, 102/000 and 214/000; DESCON will use 300/001.
             "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO) VALUES (1, '100', "
             "'000', 'S')",
             "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO) VALUES (2, '101', "
             "'000', 'S')",
             "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO) VALUES (3, '300', "
             "'001', 'N')",
             "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO) VALUES (4, '541', "
             "'001', 'N')",
             "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO) VALUES (1, '101')",
             "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO) VALUES (2, '541')"});
    if (p.com540)
        executa({"INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO, PADRAO) VALUES (5, "
                 "'540', '001', 'N')"});
    // The trigger is created after the DELETE statements of the setup, which it would otherwise
    // refuse. From here on any deletion in VINCODIGO raises the exception.
    if (p.falha)
        executa({"CREATE EXCEPTION E_PI_TESTE 'sem exclusao'",
                 "CREATE TRIGGER T_PI_TESTE FOR VINCODIGO BEFORE DELETE AS BEGIN EXCEPTION "
                 "E_PI_TESTE; END"});
    // Makes DESCON use 300/001 and leaves no Null in its compared columns, so that the purge can
    // remove anything at all.
    usoSemNulos("500", "300", "001");
    carrega(2018);

    const QStringList codigosAplicacao =
        coluna(QStringLiteral("SELECT VINGRUPO || '/' || VINCODIGO FROM VINCODIGO"));
    for (const QString& c : QString::fromLatin1(p.restam).split(QLatin1Char(' ')))
        EXPECT_TRUE(codigosAplicacao.contains(c)) << c.toStdString();
    for (const QString& c : QString::fromLatin1(p.somem).split(QLatin1Char(' ')))
        EXPECT_FALSE(codigosAplicacao.contains(c)) << c.toStdString();
    // The groups left without codes went too, and the load ran to its end.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '101'")),
              p.falha ? 1 : 0);
    // Expected in the failing case too: a purge that cannot run costs neither the box nor an entry
    // in Erros().
    EXPECT_EQ(mensagens(), QStringList{atualizados(2018)});
    EXPECT_EQ(verificacao->Erros(), QString());
}

// In the full form 540/001 is removed as well, since nothing uses it, although its presence
// selected that form. The "x" of the last case matches no pair, so that case checks only what
// stays.
INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPIPurga2018,
                         testing::Values(Purga{true, false, "100/000 300/001",
                                               "101/000 541/001 540/001"},
                                         Purga{false, false, "100/000 300/001 541/001", "101/000"},
                                         // The failure is ignored: nothing is purged.
                                         Purga{true, true, "101/000 541/001 540/001", "x"}));

// A row the database refuses is left out and named, the other rows are stored, and the box that
// reports the tables as updated is not shown. A load with a sentinel (960 in 2018) or none
// (2019) writes the missing row next time; in 2014, guarded by a count of the default codes the
// load wrote, it stays missing.
struct RecusaPI
{
    int ano;
    int grupos;     // source groups after the refused load
    // One less than the list in each exercise, because only group 400 is refused: 26 - 1, 22 - 1
    // and 28 - 1.
    int aplicacoes; // application groups after it
    bool repete;    // the next load writes group 400
};

class FontesPIRecusa : public FontesPI, public testing::WithParamInterface<RecusaPI>
{
};

TEST_P(FontesPIRecusa, LeavesTheRowOutAndTheBranchToRunAgain)
{
    const RecusaPI& r = GetParam();
    esvaziaTabelas();
    // The constraint refuses a single row of the application list, so the test can tell a skipped
    // row from an abandoned load.
    executa({"ALTER TABLE VINGRUPO ADD CONSTRAINT CK_PI_TESTE CHECK (VINGRUPO <> '400')"});
    TVerificacoesCadastro& v = carrega(r.ano);
    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :"))) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains(QStringLiteral("\rLinha não gravada: VINGRUPO = 400")))
        << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO")), r.aplicacoes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '400'")), 0);
    // In 2018 this is 33 and not 34: sentinel 960 is held back after a refusal, so the next load
    // does not find it and runs the block again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")), r.grupos);

    executa({"ALTER TABLE VINGRUPO DROP CONSTRAINT CK_PI_TESTE"});
    carrega(r.ano);
    // The first load showed no box, so the list holds at most the one from this second load. In
    // 2014 the default codes already written keep the load from running, hence no box and still no
    // group 400.
    EXPECT_EQ(mensagens(), r.repete ? QStringList{atualizados(r.ano)} : QStringList());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '400'")),
              r.repete ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPIRecusa,
                         testing::Values(RecusaPI{2014, 22, 25, false},
                                         // Group 960 waits for the next load.
                                         RecusaPI{2018, 34 - 1, 21, true},
                                         RecusaPI{2019, 44, 27, true}));

// The box is judged by the failures of the PI tables alone: a fonte STN save refused before
// them stays in the error text, and the box still reports the tables the load wrote whole.
TEST_F(FontesPI, AFonteStnFailureBeforeTheTablesKeepsNoBoxBack)
{
    // The load of 2019 is used because it shows a box, which is what must not be suppressed here.
    esvaziaTabelas();
    executa({"DELETE FROM FONTE_STN",
             "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (1, '1.941.0000', "
             "'antigo')",
             "ALTER TABLE FONTE_STN ADD CONSTRAINT CK_PI_TESTE CHECK (FONTE_STN <> '2.990.0000')"});
    TVerificacoesCadastro& v = carrega(2019);
    EXPECT_EQ(mensagens(), QStringList{atualizados(2019)});
    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :"))) << v.Erros().toStdString();
    // One refused code costs the whole FONTE_STN save, unlike the application groups, where the
    // other rows are still stored.
    EXPECT_TRUE(
        v.Erros().endsWith(QStringLiteral("\rNenhuma linha da tabela FONTE_STN foi gravada.")))
        << v.Erros().toStdString();
    EXPECT_EQ(contagem(), (Contagem{2, 44, 0, 0, 28, 28}));
}

// The groups of 2021 are skipped only when both VAAT groups are there.
struct Vaat
{
    const char* desc118; // nullptr: no row
    const char* desc129;
    // Rows the load adds to those inserted by the test: 54 in total, less the codes already
    // present, or 0 when the block is skipped.
    int acrescidos;
};

class FontesPIGrupos2021 : public FontesPI, public testing::WithParamInterface<Vaat>
{
};

TEST_P(FontesPIGrupos2021, LookForBothVaatGroups)
{
    const Vaat& t = GetParam();
    executa({"DELETE FROM FONGRUPO"});
    int antes = 0;
    for (const auto& [codigo, desc] : {std::pair{"118", t.desc118}, std::pair{"129", t.desc129}}) {
        // A null description means that the row is not inserted at all, which differs from a row
        // with another text.
        if (!desc)
            continue;
        // The code serves twice, as the primary key and as the group code, so the two inserted
        // rows cannot clash.
        const QString sql = QStringLiteral("INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, "
                                           "FONGRUPODESC) VALUES (%1, '%1', '%2')")
                                .arg(QLatin1String(codigo), QLatin1String(desc));
        executa({sql.toUtf8().constData()});
        ++antes;
    }
    carrega(2021);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO")), antes + t.acrescidos);
}

// The third case shows that the codes alone do not satisfy the probe: 118 and 129 both exist, but
// 118 is described as "outro", so the other 52 groups are written. In the last case both
// descriptions contain VAAT, one of them after other text, and nothing is added.
INSTANTIATE_TEST_SUITE_P(FontesPI, FontesPIGrupos2021,
                         testing::Values(Vaat{nullptr, nullptr, 54}, Vaat{"VAAT", nullptr, 53},
                                         Vaat{"outro", "VAAT", 52}, Vaat{"x VAAT", "VAAT", 0}));

TEST_F(FontesPI, Load2020AfterThe2019OneAddsOnlyItsNewGroups)
{
    // The 2020 group block writes into its probe's empty result: of its 51 groups only the 9
    // that 2019 did not leave are offered, the others keep their rows; the identifiers and
    // application groups are found.
    esvaziaTabelas();
    carrega(2019);
    carrega(2020);
    // The 53 groups are the 44 of 2019 plus 9 new ones. Codes 110 and 970, which the 2020 list no
    // longer has, stay in the table, so the total exceeds the 51 rows of that list.
    EXPECT_EQ(contagem(), (Contagem{2, 44 + 9, 0, 12, 28, 28}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT FONGRUPO FROM FONGRUPO GROUP BY "
                                   "FONGRUPO HAVING COUNT(*) > 1)")),
              0);
}

TEST_F(FontesPI, Load2024OverThe2023TablesAddsItsNewGroups)
{
    esvaziaTabelas();
    carrega(2023);
    carrega(2024);
    // Only groups grow, by 720 and 721: 86 + 2 = 88. The details stay at 13 because 2024 repeats
    // the list of 2023.
    EXPECT_EQ(contagem(), (Contagem{3, 88, 0, 13, 9, 9}));
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO IN ('720', '721')")), 2);
    carrega(2025);
    // Five more groups (503, 545, 747, 748 and 804) and 11 more details join the rows of 2024: 88
    // + 5 = 93 and 13 + 11 = 24.
    EXPECT_EQ(contagem(), (Contagem{3, 93, 0, 24, 9, 9}));
}

TEST_F(FontesPI, FailedProbeEndsTheBranchWithTheSagresBox)
{
    esvaziaTabelas();
    // The identifier probe compares with a number, which "x" is not.
    executa({"INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO) VALUES (1, 'x')"});
    TVerificacoesCadastro& v = carrega(2022);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().first().startsWith(kFalhaSagres.arg(2022)))
        << mensagens().first().toStdString();
    // The box must carry more than the fixed prefix, that is, some error text after "ERRO:".
    EXPECT_GT(mensagens().first().size(), kFalhaSagres.arg(2022).size());
    EXPECT_EQ(v.Erros(), mensagens().first());
    // The single row left is the one inserted above: the branch ended before it wrote to any of
    // the six tables.
    EXPECT_EQ(contagem(), (Contagem{1, 0, 0, 0, 0, 0}));
}

TEST_F(FontesPI, Details2025AreFoundByValue)
{
    esvaziaTabelas();
    // The code is stored as a number with an outdated text. The load must recognise it by value
    // and update this row in place.
    executa({"INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (1, 1111, 'antigo')"});
    carrega(2025);
    EXPECT_EQ(le(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE PK_FONRO = 1")).toString(),
              QString::fromUtf8("Benefícios previdenciários - Poder Executivo – Fundo em "
                                "Capitalização (Plano Previdenciário)"));
    // The total equals the list size, so no second row was added for 1111.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")), 24);
}

} // namespace
