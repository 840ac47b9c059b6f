/*
 * Tests the Sergipe details in FONRO, first through loads on the sample database and then directly
 * on the lists. The load tests plant, change or keep rows before calling ATUALIZA_FONTES, because
 * what a load does depends on the exercise and on whether code 16593220 is already stored. From
 * 2023 that code stops the load, whereas in 2020 a repeated load writes the texts again. The list
 * tests use the layout of the data, one block of codes per leading digit, and their block sizes
 * multiply to the row counts that the load tests expect.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <memory>

#include <map>

namespace {

using carga::Linha;
using carga::Lista;

class FontesSETest : public CargaTest
{
protected:
    void carrega(int ano) { carregaSemAvisos("SE", ano); }
    int detalhes() { return conta("SELECT COUNT(*) FROM FONRO"); }
    QString descricao(const char* codigo)
    {
        // The code goes into the statement without quotes because FONRO is compared as a number.
        return le(QStringLiteral("SELECT DESCRICAO FROM FONRO WHERE FONRO = %1")
                      .arg(QLatin1String(codigo)))
            .toString();
    }
    // Only FONRO is written.
    int outrasTabelas()
    {
        // Row counts cannot be negative, so a sum of zero proves that each of the five tables is
        // empty.
        return conta("SELECT COUNT(*) FROM FONINDUSO") + conta("SELECT COUNT(*) FROM FONGRUPO") +
               conta("SELECT COUNT(*) FROM FONCODIGO") + conta("SELECT COUNT(*) FROM VINGRUPO") +
               conta("SELECT COUNT(*) FROM VINCODIGO");
    }
};

struct CasoAno
{
    int ano;
    int linhas;
};

class FontesSEAnos : public FontesSETest, public testing::WithParamInterface<CasoAno>
{
};

TEST_P(FontesSEAnos, WriteTheDetailsOfTheExercise)
{
    // The count is passed as a function rather than a value, so that it can be taken after the
    // loading has happened.
    duasCargasDeVazio(
        "SE", GetParam().ano, [this] { return detalhes(); }, GetParam().linhas);
    EXPECT_EQ(outrasTabelas(), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The counts are codes per block times leading digits: 97 x 2 = 194, 99 x 3 = 297 and 111 x 3 =
// 333. 2019 writes nothing, and 2027 still takes the list that starts in 2023.
INSTANTIATE_TEST_SUITE_P(FontesSE, FontesSEAnos,
                         testing::Values(CasoAno{2019, 0}, CasoAno{2020, 194}, CasoAno{2021, 194},
                                         CasoAno{2022, 297}, CasoAno{2023, 333},
                                         CasoAno{2027, 333}));

TEST_F(FontesSETest, From2023TheProbeCodeStopsTheList)
{
    esvaziaTabelas();
    // The planted row is the probe code itself. A count of 1 after the load, instead of 333, shows
    // that nothing was added.
    executa({"INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (16593220, 'já carregado')"});
    carrega(2023);
    EXPECT_EQ(detalhes(), 1);
}

// A 2022 table takes the list of 2023 in place: its codes are edited, the others appended.
TEST_F(FontesSETest, The2023ListEditsThe2022Rows)
{
    esvaziaTabelas();
    carrega(2022);
    // The key is remembered to prove that the 2023 load edits this row. Deleting and inserting it
    // again would give the same text but another key.
    const int chave = conta("SELECT PK_FONRO FROM FONRO WHERE FONRO = 15500000");
    EXPECT_EQ(descricao("15500000"),
              QStringLiteral("Exercício Corrente - Transferência do Salário-Educação"));
    // The 2022 list does not contain 16593220, so the probe lets this load run. It adds twelve
    // codes under three digits, 36 rows, and 297 + 36 = 333.
    carrega(2023);
    EXPECT_EQ(detalhes(), 333);
    EXPECT_EQ(conta("SELECT PK_FONRO FROM FONRO WHERE FONRO = 15500000"), chave);
    // In the 2023 list the 5500000 texts have no prefix under any of the three digits, so the
    // prefix written by the 2022 load must disappear.
    for (const char* c : {"15500000", "25500000", "95500000"})
        EXPECT_EQ(descricao(c), QStringLiteral("Transferência do Salário-Educação")) << c;
    EXPECT_EQ(descricao("27040000"),
              QStringLiteral("Exercícios Anteriores - Transferências da União Referentes a "
                             "Compensações Financeiras pela Exploração de Recursos Naturais"));
    // This is one of the codes that 2022 lacks, so its row was appended and not edited.
    EXPECT_EQ(descricao("98981401"),
              QStringLiteral("Recursos Condicionados - Transferências da União para ações "
                             "emergenciais destinadas ao setor cultural"));
}

TEST_F(FontesSETest, Before2023EveryLoadSetsTheDescriptionsBack)
{
    esvaziaTabelas();
    carrega(2020);
    // One row belongs to the list and the other has a code outside it. The reload must restore the
    // first and leave the second alone.
    executa({"UPDATE FONRO SET DESCRICAO = 'mudado' WHERE FONRO = 10010000",
             "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (77777777, 'do usuário')"});
    carrega(2020);
    EXPECT_EQ(descricao("10010000"), QStringLiteral("Exercício Corrente - Recursos Ordinários"));
    EXPECT_EQ(descricao("77777777"), QStringLiteral("do usuário"));
    // This is the last code of the list, so finding its text shows that the load reached the end.
    EXPECT_EQ(descricao("29903120"),
              QStringLiteral("Exercícios Anteriores - Transferências da União decorrentes de "
                             "emendas parlamentares de bancada."));
}

// The statements carry no entity condition: a row of another entity satisfies the probe.
TEST_F(FontesSETest, TheProbeLooksAtEveryEntity)
{
    esvaziaTabelas();
    // The row is given DB 2 explicitly, and it still keeps the list from being written.
    executa({"INSERT INTO FONRO (DB, FONRO, DESCRICAO) VALUES (2, 16593220, 'de outra entidade')"});
    entidadeUm("SE", 2023).ATUALIZA_FONTES();
    EXPECT_EQ(detalhes(), 1);
}

TEST_F(FontesSETest, AFailingProbeShowsTheSagresBox)
{
    esvaziaTabelas();
    // Dropping the column rather than the table makes statements that name it fail, yet the table
    // can still be counted at the end of the test.
    executa({"ALTER TABLE FONRO DROP FONRO"});
    TVerificacoesCadastro& v = entidade("SE", 2024);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    const QString inicio =
        QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                       "acordo com o SAGRES 2024! \r\rERRO:");
    EXPECT_TRUE(mensagens().front().startsWith(inicio)) << mensagens().front().toStdString();
    // The box must be longer than its fixed beginning, which means that a cause follows "ERRO:".
    EXPECT_GT(mensagens().front().size(), inicio.size());
    EXPECT_EQ(v.Erros(), mensagens().front());
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(detalhes(), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

// The data file against the court's tables.

const carga::Listas& se()
{
    return carga::listas(QStringLiteral("fontes_se"));
}

// Keyed by the first digit of a code. The lookup uses at(), which throws on a digit that has no
// entry here.
const std::map<QChar, QString> kPrefixos = {
    {QLatin1Char('1'), QStringLiteral("Exercício Corrente - ")},
    {QLatin1Char('2'), QStringLiteral("Exercícios Anteriores - ")},
    {QLatin1Char('9'), QStringLiteral("Recursos Condicionados - ")},
};

struct CasoLista
{
    const char* nome;
    // The leading digits in the order in which their blocks stand in the list.
    const char* digitos;
    int codigos; // per digit
};

class FontesSEDados : public testing::TestWithParam<CasoLista>
{
};

// Each list repeats one code list per classification digit; the seven digits after it carry
// one text, behind the digit's prefix.
TEST_P(FontesSEDados, RepeatTheCodesPerDigitWithOneTextBehindThePrefix)
{
    const Lista& lista = se()[QString::fromLatin1(GetParam().nome)];
    const QString digitos = QString::fromLatin1(GetParam().digitos);
    const int n = GetParam().codigos;
    // The size must hold before the loop starts, because i / n is used as an index into the
    // digits.
    ASSERT_EQ(int(lista.size()), n * digitos.size());
    std::map<QString, QString> textos;
    for (int i = 0; i < int(lista.size()); ++i) {
        const Linha& l = lista[i];
        const QString codigo = l.campo(0);
        ASSERT_EQ(codigo.size(), 8);
        // i / n is the block and i % n the place in it. With n = 99, row 100 has block 1, digit
        // '2', and is compared with row 1 of the first block.
        EXPECT_EQ(codigo.front(), digitos.at(i / n)) << codigo.toStdString();
        EXPECT_EQ(codigo.mid(1), lista[i % n].campo(0).mid(1)) << codigo.toStdString();
        QString texto = l.campo(1);
        const QString prefixo = kPrefixos.at(codigo.front());
        if (texto.startsWith(prefixo)) {
            texto = texto.mid(prefixo.size());
        } else {
            // Unprefixed: a text still to be filled in, or 550's in 2023.
            EXPECT_TRUE(texto.isEmpty() || (codigo.mid(1) == "5500000" &&
                                            QString::fromLatin1(GetParam().nome) == "2023+.FONRO"))
                << codigo.toStdString();
        }
        // The first block stores the text for the seven digits. Later blocks find an entry already
        // there and must match it once their own prefix is cut off.
        const auto [it, novo] = textos.emplace(codigo.mid(1), texto);
        if (!novo) {
            EXPECT_EQ(it->second, texto) << codigo.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Listas, FontesSEDados,
                         testing::Values(CasoLista{"2023+.FONRO", "129", 111},
                                         CasoLista{"2022.FONRO", "129", 99},
                                         CasoLista{"2020-2021.FONRO", "12", 97}));

QStringList codigos(const Lista& lista)
{
    QStringList c;
    for (const Linha& l : lista)
        c << l.campo(0);
    return c;
}

TEST(FontesSEDadosListas, OrderSentinelAndTheDifferencesOf2022)
{
    const Lista& de2023 = se()["2023+.FONRO"];
    const Lista& de2022 = se()["2022.FONRO"];
    // The load probes for this code, so it must be among those the list writes; otherwise a
    // finished load would not be recognised.
    EXPECT_TRUE(codigos(de2023).contains("16593220"));
    EXPECT_EQ(de2023.front().campos, (QStringList{"15000000", QStringLiteral("Exercício Corrente - "
                                                                             "Recursos não "
                                                                             "Vinculados de "
                                                                             "Impostos")}));
    EXPECT_EQ(de2023.back().campo(0), "98981401");
    // 2022: the 2023 codes without twelve, in the same order.
    QStringList sem = codigos(de2023);
    // Each code is listed under digit 1 and removed under 1, 2 and 9, so 15993210 also takes out
    // 25993210 and 95993210. That leaves 333 - 36 = 297 codes.
    for (const char* c : {"15993210", "15993220", "16040000", "16593210", "16593220", "16620000",
                          "16693210", "16693220", "17120000", "17130000", "17140000", "18981401"})
        for (const char d : {'1', '2', '9'})
            sem.removeAll(QLatin1Char(d) + QString::fromLatin1(c).mid(1));
    EXPECT_EQ(codigos(de2022), sem);
    EXPECT_EQ(
        de2022.back().campos,
        (QStringList{"98800000", QStringLiteral("Recursos Condicionados - Recursos próprios dos "
                                                "consórcios")}));
    const Lista& de2020 = se()["2020-2021.FONRO"];
    const QStringList c2020 = codigos(de2020);
    EXPECT_EQ(c2020.front(), "10010000");
    EXPECT_EQ(c2020.back(), "29903120");
    // 13903120 comes after 13909919, out of numeric order.
    EXPECT_EQ(c2020.indexOf("13903120"), c2020.indexOf("13909919") + 1);
    EXPECT_EQ(de2020[c2020.indexOf("15400000")].campo(1),
              QStringLiteral("Exercício Corrente - Transferência dos Estados Referente a Royalties "
                             "do Petróleo"));
}

} // namespace
