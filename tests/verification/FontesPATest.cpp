/*
 * Checks the "PA" lists of funding sources from two sides. The FontesPADados tests read the lists
 * through carga::listas and look at counts, order and texts, while FontesPATest and FontesPACarga
 * run ATUALIZA_FONTES on the fixture's database and look at the rows of FONRO, the boxes shown and
 * Erros(). The row counts appear in both parameter tables, so a changed list has to be changed in
 * both. A load test prepares the table before it calls carrega; one that skips esvaziaTabelas
 * works on the sample's rows.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using carga::Lista;
using cargateste::codigosDe;

// Just the fixed head of the error box. Further text follows it, so the test compares with
// startsWith. The accents need QString::fromUtf8.
const char kEcontas[] = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                        "acordo com o ECONTAS ! \r\rERRO:";
const char kAtualizada[] = "TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O ECONTAS!";

const Lista& listaPA(const char* nome)
{
    return carga::listas(QStringLiteral("fontes_pa"))[QString::fromLatin1(nome)];
}

// Compares codes as numbers and strictly, so a repeated neighbour fails too. An empty or one-code
// list passes.
bool crescente(const QStringList& cs)
{
    for (int i = 1; i < cs.size(); ++i)
        if (cs[i - 1].toLongLong() >= cs[i].toLongLong())
            return false;
    return true;
}

// A posicao of 0 with an empty sentinela marks a list that has no code to look for; the position
// check is then skipped.
struct ListaCaso
{
    const char* nome;
    size_t linhas;
    const char* sentinela; // the code the count looks for
    int posicao;           // its place in the list, from 1
};

class FontesPADados : public testing::TestWithParam<ListaCaso>
{
};

TEST_P(FontesPADados, CountsSentinelAndNoRepeatedCode)
{
    const Lista& lista = listaPA(GetParam().nome);
    const QStringList cs = codigosDe(lista);
    EXPECT_EQ(lista.size(), GetParam().linhas);
    // A set drops repeats, so the sizes agree only when no code occurs twice.
    EXPECT_EQ(std::set<QString>(cs.begin(), cs.end()).size(), lista.size());
    // indexOf counts from 0 and gives -1 for a missing code. Index 176 becomes place 177 in the
    // 2021 list, while a missing sentinel becomes 0 and fails against a positive posicao.
    if (GetParam().posicao > 0) {
        EXPECT_EQ(cs.indexOf(QLatin1String(GetParam().sentinela)) + 1, GetParam().posicao);
    }
    for (const auto& l : lista)
        EXPECT_EQ(l.campos.size(), 2) << l.campo(0).toStdString();
}

// The sentinel closes the lists of 2020, 2022 and 2025+, but stands inside those of 2021 (177 of
// 185) and 2023-2024 (38 of 222), so its place is checked apart from the size.
INSTANTIATE_TEST_SUITE_P(FontesPA, FontesPADados,
                         testing::Values(ListaCaso{"2018.FONRO", 86, "", 0},
                                         ListaCaso{"2020.FONRO", 151, "99999999", 151},
                                         ListaCaso{"2021.FONRO", 185, "29400002", 177},
                                         ListaCaso{"2022.FONRO", 189, "28990000", 189},
                                         ListaCaso{"2023-2024.FONRO", 222, "16050000", 38},
                                         ListaCaso{"2025+.FONRO", 259, "28995001", 259}));

// 2020 is left out because its order has breaks, which OrderOfTwentyTwenty pins down.
TEST(FontesPADados, FromTwentyTwentyOneInAscendingOrder)
{
    for (const char* nome : {"2021.FONRO", "2022.FONRO", "2023-2024.FONRO", "2025+.FONRO"})
        EXPECT_TRUE(crescente(codigosDe(listaPA(nome)))) << nome;
}

// Current exercise, then previous exercises, each ascending but for the 060/040 pairs; six late
// codes and the sentinel at the end.
TEST(FontesPADados, OrderOfTwentyTwenty)
{
    QStringList cs = codigosDe(listaPA("2020.FONRO"));
    // The 151 codes split into 72 + 72 + 7; mid(144) is the tail of seven.
    EXPECT_EQ(cs.mid(144).join(QLatin1Char(' ')),
              QStringLiteral("11111111 11111121 11112111 11112121 11113110 11113120 99999999"));
    for (int metade = 0; metade < 2; ++metade) {
        QStringList parte = cs.mid(metade * 72, 72);
        for (const char* par : {"1160", "1170"}) {
            // With metade 0 and "1160" the prefix is "11160", so the pair is 11160060 followed by
            // 11160040. The second half gives 21160060 and 21160040.
            const QString prefixo = QString::number(metade + 1) + QLatin1String(par);
            const int i60 = parte.indexOf(prefixo + QLatin1String("060"));
            EXPECT_EQ(parte.at(i60 + 1), prefixo + QLatin1String("040"));
            // Puts the pair into ascending order, so that crescente can then check the whole half
            // without exceptions.
            parte.swapItemsAt(i60, i60 + 1);
        }
        EXPECT_TRUE(crescente(parte)) << metade;
        EXPECT_TRUE(std::all_of(parte.begin(), parte.end(), [&](const QString& c) {
            return c.startsWith(QString::number(metade + 1));
        }));
    }
}

// Each four-digit code has its previous-exercise twin: "2", its last three digits and "2017",
// described as the current code with " - Exerc.Ant." (without the "%" of 1114 and 1115).
TEST(FontesPADados, TwinsOfTwentyEighteen)
{
    const Lista& lista = listaPA("2018.FONRO");
    // Has to stop the test here: the loop reads up to index 42 + 43 = 85.
    ASSERT_EQ(lista.size(), 86u);
    int descritos = 0;
    for (size_t i = 0; i < 43; ++i) {
        const auto& atual = lista[i];
        const auto& gemeo = lista[i + 43];
        ASSERT_EQ(atual.campo(0).size(), 4);
        // For example, 1001 gives "2" + "001" + "2017", that is 20012017.
        EXPECT_EQ(gemeo.campo(0), QLatin1Char('2') + atual.campo(0).mid(1) + QLatin1String("2017"));
        QString base = atual.campo(1);
        // A code without a description must have a twin without one, not a twin holding just the
        // suffix.
        if (base.isEmpty()) {
            EXPECT_EQ(gemeo.campo(1), QString()) << gemeo.campo(0).toStdString();
            continue;
        }
        ++descritos;
        if (atual.campo(0) == QLatin1String("1114") || atual.campo(0) == QLatin1String("1115")) {
            ASSERT_TRUE(base.endsWith(QLatin1Char('%')));
            base.chop(1);
        }
        EXPECT_EQ(gemeo.campo(1), base + QLatin1String(" - Exerc.Ant."));
    }
    // Keeps the loop from passing on a list whose descriptions are nearly all empty.
    EXPECT_GE(descritos, 4);
    EXPECT_EQ(lista[5].campo(1), QStringLiteral("Transferências de Salário-Educação%"));
    // Index 48 is 5 + 43, the twin of the row above, so the dropped "%" is seen in the full texts.
    EXPECT_EQ(lista[48].campo(1),
              QStringLiteral("Transferências de Salário-Educação - Exerc.Ant."));
}

// Double blanks, gaps where a word would stand and the long dash belong to the data, so tidying a
// list text fails here.
TEST(FontesPADados, TextsKeptAsTheyAre)
{
    const auto descricao = [](const char* nome, const char* codigo) {
        for (const auto& l : listaPA(nome))
            if (l.campo(0) == QLatin1String(codigo))
                return l.campo(1);
        // Tells a code that is not in the list from one whose description is empty.
        return QStringLiteral("?");
    };
    EXPECT_EQ(descricao("2020.FONRO", "99999999"), QStringLiteral("Inválido!"));
    EXPECT_EQ(descricao("2020.FONRO", "15900000"),
              QStringLiteral("Transferência da União originária da  Cessão Onerosa do Bônus do "
                             "Pré–Sal para os municípios"));
    EXPECT_EQ(descricao("2022.FONRO", "17500000"),
              QStringLiteral("Recursos da  de Intervenção no Domínio Econômico - CIDE"));
    EXPECT_EQ(descricao("2023-2024.FONRO", "18980000"), QStringLiteral("Recursos  a classificar"));
}

class FontesPATest : public CargaTest
{
protected:
    // Asserts nothing about the result, so tests of failing loads can use it as well. The returned
    // object gives them Erros().
    TVerificacoesCadastro& carrega(int ano)
    {
        TVerificacoesCadastro& v = entidade("PA", ano);
        v.ATUALIZA_FONTES();
        return v;
    }
    int fonros() { return conta(QStringLiteral("SELECT COUNT(*) FROM FONRO")); }
};

// primeiro is the code whose description is read back after the load. It need not open the list:
// 99999999 closes that of 2020.
struct CargaCaso
{
    int ano;
    int linhas;
    const char* primeiro;
    const char* descricao;
};

// FontesPATest already brings testing::Test with it, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class FontesPACarga : public FontesPATest, public testing::WithParamInterface<CargaCaso>
{
};

TEST_P(FontesPACarga, WritesTheListOnce)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = carrega(GetParam().ano);
    EXPECT_EQ(v.Erros(), QString());
    EXPECT_EQ(fonros(), GetParam().linhas);
    const QString sql = QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = %1")
                            .arg(QLatin1String(GetParam().primeiro));
    EXPECT_EQ(le(sql).toString(), QString::fromUtf8(GetParam().descricao));
    // Kept for the last check, which shows that the second load adds no box. Among the years
    // tested, 2018 alone announces its load.
    const QStringList caixas = mensagens();
    EXPECT_EQ(caixas,
              GetParam().ano == 2018 ? QStringList{QString::fromUtf8(kAtualizada)} : QStringList());
    if (!caixas.isEmpty()) {
        EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Information);
    }

    // The sentinel is there now: nothing is written again.
    executa({"UPDATE FONRO SET DESCRICAO = 'Mudado'"});
    carrega(GetParam().ano);
    EXPECT_EQ(fonros(), GetParam().linhas);
    // A row written again would have its listed text back. The unchanged count alone could not
    // show that.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO <> 'Mudado'"), 0);
    EXPECT_EQ(mensagens(), caixas);
}

// 2023 and 2024 share one list, and so do 2025 and 2027, which shows that the last list also
// serves later years.
INSTANTIATE_TEST_SUITE_P(
    FontesPA, FontesPACarga,
    testing::Values(CargaCaso{2018, 86, "1001", "Recursos Ordinários"},
                    CargaCaso{2020, 151, "99999999", "Inválido!"},
                    CargaCaso{2021, 185, "29900000", "Outros Recursos Vinculados"},
                    CargaCaso{2022, 189, "28990000", "Outros Recursos Vinculados"},
                    CargaCaso{2023, 222, "16050000",
                              "Assistência financeira da União destinada à complementação ao "
                              "pagamento dos pisos salariais para profissionais da enfermagem."},
                    CargaCaso{2024, 222, "25000000", "Recursos não Vinculados de Impostos"},
                    CargaCaso{2025, 259, "28995001",
                              "Identificação das receitas de compensação de precatórios com "
                              "dívida ativa - Art. 105 ADCT - CF, de 1988."},
                    CargaCaso{2027, 259, "15000000", "Recursos não vinculados de Impostos"}));

TEST_F(FontesPATest, ExercisesWithoutAListWriteNothing)
{
    // 2017 lies before the first list, 2019 between those of 2018 and 2020.
    for (int ano : {2017, 2019}) {
        esvaziaTabelas();
        carrega(ano);
        EXPECT_EQ(fonros(), 0) << ano;
    }
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesPATest, TwentyEighteenOnlyIntoAnEmptyTable)
{
    // The sample's rows belong to another entity; they count all the same.
    const int antes = fonros();
    // With an empty sample the load would write its list and the test would not reach the case it
    // is for.
    ASSERT_GT(antes, 0);
    carrega(2018);
    EXPECT_EQ(fonros(), antes);
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(FontesPATest, APresentSentinelStopsTheList)
{
    esvaziaTabelas();
    // 16050000 is the sentinel for 2024, so this one row keeps the other 221 codes out.
    executa({"INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (16050000, 'x')"});
    carrega(2024);
    EXPECT_EQ(fonros(), 1);
}

TEST_F(FontesPATest, AnExistingCodeKeepsItsRow)
{
    esvaziaTabelas();
    // 15000000 is in the 2025 list but is not its sentinel, so the load runs. The row takes the
    // listed description and keeps key 777, and the total is 259, not 260.
    executa({"INSERT INTO FONRO (PK_FONRO, FONRO, DESCRICAO) VALUES (777, 15000000, 'antiga')"});
    carrega(2025);
    EXPECT_EQ(fonros(), 259);
    EXPECT_EQ(
        le("SELECT PK_FONRO || '|' || DESCRICAO FROM FONRO WHERE FONRO = 15000000").toString(),
        QStringLiteral("777|Recursos não vinculados de Impostos"));
}

TEST_F(FontesPATest, AFailingCountShowsTheEcontasBox)
{
    // Without the column FONRO the search for the sentinel fails. COUNT(*) names no column and
    // would still work.
    executa({"ALTER TABLE FONRO ALTER COLUMN FONRO TO CODIGO"});
    TVerificacoesCadastro& v = carrega(2022);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith(QString::fromUtf8(kEcontas)));
    // Longer than the fixed head, so the box also carries the error's own text.
    EXPECT_GT(mensagens().front().size(), QString::fromUtf8(kEcontas).size());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(v.Erros(), mensagens().front());
}

// A refused row is left out and named, the others are stored, and the box does not claim the
// table was updated.
TEST_F(FontesPATest, ARefusedRowIsLeftOutAndNothingIsSaidUpdated)
{
    esvaziaTabelas();
    executa({"ALTER TABLE FONRO ADD CONSTRAINT FONRO_SEM_1990 CHECK (FONRO <> 1990)"});
    TVerificacoesCadastro& v = carrega(2018);
    // 1990 is one of the 86 codes of 2018; the CHECK refuses that row alone.
    EXPECT_EQ(fonros(), 86 - 1);
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_TRUE(v.Erros().startsWith(QStringLiteral("Erro :")));
    EXPECT_TRUE(v.Erros().contains(QStringLiteral("Linha não gravada: FONRO = 1990")))
        << v.Erros().toStdString();
}

} // namespace
