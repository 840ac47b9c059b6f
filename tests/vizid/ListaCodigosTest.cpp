/*
 * Runs the code-list search over a revenue and an expense table and checks which codes stay
 * visible, which filter survives a reopening and which edits the list refuses. Each test that
 * searches builds its own data set, which goes through preparaListaCodigos before a search or an
 * opening loads a table into it. The visible rows are then read back as a list of codes, so one
 * comparison covers both the filter and the order. Row background and double-click choice are
 * checked apart, from plain values with no data set.
 */
#include "GeracaoFixture.h"

#include "platform/dataset/DatabaseError.h"
#include "support/TempDir.h"
#include "vizid/ListaCodigos.h"

#include <gtest/gtest.h>

namespace {

QString tabela(const char* nome)
{
    return QDir(vizidtest::generationTables()).filePath(QString::fromLatin1(nome));
}

// The codes of the visible rows, in the list's order.
QStringList codigos(ds::DataSet& dados)
{
    QStringList lista;
    // The walk leaves the cursor past the last row, so a caller that reads a field afterwards has
    // to call first() again.
    for (dados.first(); !dados.eof(); dados.next())
        lista << dados.value(QStringLiteral("CODIGO")).toString();
    return lista;
}

// One search and what it leaves visible; an empty codigo or palavra sets no condition on its side.
struct FiltroCase
{
    const char* arquivo;
    // Matches from the start of the code: "11" keeps 11, 11125001 and 1112500199 but not 1.
    const char* codigo;
    // Held as UTF-8 because words such as "atenção" have accents, which a Latin-1 reading would
    // garble.
    const char* palavra;
    QStringList esperados;
};

class FiltrosDaLista : public testing::TestWithParam<FiltroCase>
{
};

// Both conditions must hold at once: prefix "11" keeps three revenue codes, and adding "iptu"
// leaves 1112500199 alone.
TEST_P(FiltrosDaLista, ListamOsCodigosDoPrefixoComAPalavraEmQualquerCaixa)
{
    const FiltroCase& caso = GetParam();
    ds::ClientDataSet dados;
    preparaListaCodigos(dados);
    pesquisaListaCodigos(dados, tabela(caso.arquivo),
                         {QString::fromUtf8(caso.codigo), QString::fromUtf8(caso.palavra)});
    EXPECT_EQ(codigos(dados), caso.esperados);
}

// The ten codes in text order, not numeric order: 1112500199 comes before 13210101.
const QStringList kReceitaInteira = {"1",        "11",       "11125001", "1112500199",
                                     "13210101", "17115111", "17135001", "1713500101",
                                     "17199901", "17225001"};

// Read as a pattern, "%" would list all ten revenue codes, so its empty expectation proves the
// literal reading. "saúde" and "SAÚDE" check that case is ignored for accented letters too.
INSTANTIATE_TEST_SUITE_P(
    Pesquisas, FiltrosDaLista,
    testing::Values(
        FiltroCase{"VIZID_RECEITA_2024.XML", "", "", kReceitaInteira},
        FiltroCase{"VIZID_RECEITA_2024.XML", "11", "", {"11", "11125001", "1112500199"}},
        FiltroCase{"VIZID_RECEITA_2024.XML", "11", "iptu", {"1112500199"}},
        FiltroCase{"VIZID_RECEITA_2024.XML", "", "sus", {"17135001", "1713500101"}},
        FiltroCase{"VIZID_RECEITA_2024.XML", "1713", "atenção", {"1713500101"}},
        FiltroCase{"VIZID_RECEITA_2024.XML",
                   "17",
                   "principal",
                   {"17115111", "17135001", "17199901", "17225001"}},
        FiltroCase{"VIZID_RECEITA_2024.XML", "9", "", {}},
        // Quotes and LIKE wildcards are plain characters of the word.
        FiltroCase{"VIZID_RECEITA_2024.XML", "", "d'", {}},
        FiltroCase{"VIZID_RECEITA_2024.XML", "", "%", {}},
        FiltroCase{"VIZID_RECEITA_2024.XML", "1", "_", {}},
        FiltroCase{"VIZID_DESPESA_2023.XML",
                   "33",
                   "",
                   {"3300000000", "3390300000", "3390390000", "3390470000"}},
        FiltroCase{"VIZID_DESPESA_2023.XML", "7", "saúde", {"7000000000"}},
        FiltroCase{"VIZID_DESPESA_2023.XML", "", "SAÚDE", {"7000000000", "8000000000"}}));

TEST(ListaCodigos, OFiltroDeUmaPesquisaFicaAoReabrirEUmaPesquisaVaziaMostraTudo)
{
    ds::ClientDataSet dados;
    preparaListaCodigos(dados);
    const QString arquivo = tabela("VIZID_RECEITA_2024.XML");
    pesquisaListaCodigos(dados, arquivo, {QStringLiteral("17"), QStringLiteral("sus")});
    // Opens with no search of its own, so the two rows below can come from nothing but the kept
    // "17" and "sus".
    abreListaCodigos(dados, arquivo);
    EXPECT_EQ(codigos(dados), (QStringList{"17135001", "1713500101"}));
    EXPECT_EQ(dados.fieldCount(), 5);
    // Back to 17135001, since reading the codes left the cursor at the end.
    dados.first();
    EXPECT_EQ(dados.value(QStringLiteral("TAG")).toString(), QStringLiteral("#C3"));

    // An empty search replaces the kept filter instead of adding to it, so all ten codes return.
    pesquisaListaCodigos(dados, arquivo, {});
    EXPECT_EQ(codigos(dados), kReceitaInteira);
}

TEST(ListaCodigos, CadaPesquisaReleOArquivoEUmArquivoIlegivelFalha)
{
    const testsupport::TempDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("TABELA.XML"));
    // QFile::copy does not overwrite, which is why the file is removed before the next table takes
    // its path.
    ASSERT_TRUE(QFile::copy(tabela("VIZID_RECEITA_2024.XML"), arquivo));
    ds::ClientDataSet dados;
    preparaListaCodigos(dados);
    // No revenue code begins with 3; the expense codes found later under the same path show that
    // the file was read again.
    pesquisaListaCodigos(dados, arquivo, {QStringLiteral("3"), {}});
    EXPECT_TRUE(codigos(dados).isEmpty());

    QFile::remove(arquivo);
    ASSERT_TRUE(QFile::copy(tabela("VIZID_DESPESA_2023.XML"), arquivo));
    pesquisaListaCodigos(dados, arquivo, {QStringLiteral("31"), {}});
    EXPECT_EQ(codigos(dados), (QStringList{"3100000000", "3190110000"}));

    QFile::remove(arquivo);
    // With the file gone, rows loaded earlier must not pass for a result: both calls raise the
    // error.
    EXPECT_THROW(pesquisaListaCodigos(dados, arquivo, {}), ds::DatabaseError);
    EXPECT_THROW(abreListaCodigos(dados, arquivo), ds::DatabaseError);
}

TEST(ListaCodigos, UmaPalavraComAspasEPesquisadaLiteralmente)
{
    const testsupport::TempDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("TABELA.XML"));
    ds::ClientDataSet origem;
    origem.loadFromFile(tabela("VIZID_DESPESA_2023.XML"));
    // The key searched below is a CODIGO, so the index has to be on that field first.
    origem.setIndexFieldNames(QStringLiteral("CODIGO"));
    ASSERT_TRUE(origem.findKey({QStringLiteral("4490510000")}));
    origem.edit();
    origem.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Obras de Caixa d'Água"));
    origem.post();
    origem.saveToFile(arquivo);

    ds::ClientDataSet dados;
    preparaListaCodigos(dados);
    // Typed in lower case against "d'Água", so the quote and the accented capital are tested
    // together.
    pesquisaListaCodigos(dados, arquivo, {QStringLiteral("44"), QStringLiteral("d'água")});
    EXPECT_EQ(codigos(dados), (QStringList{"4490510000"}));
    pesquisaListaCodigos(dados, arquivo, {{}, QStringLiteral("'")});
    EXPECT_EQ(codigos(dados), (QStringList{"4490510000"}));
}

TEST(ListaCodigos, ALinhaNaoAceitaInclusaoNemExclusao)
{
    ds::ClientDataSet dados;
    preparaListaCodigos(dados);
    abreListaCodigos(dados, tabela("VIZID_DESPESA_2023.XML"));
    const int linhas = dados.recordCount();

    dados.append();
    // The refused append raises nothing and falls back to Browse, while the deletion below raises
    // Abort.
    EXPECT_EQ(dados.state(), ds::DataSetState::Browse);
    EXPECT_THROW(dados.deleteRecord(), ds::Abort);
    EXPECT_EQ(dados.recordCount(), linhas);
    // A refused edit must not stay behind as a pending change either.
    EXPECT_EQ(dados.changeCount(), 0);
}

struct LinhaCase
{
    // Null, empty and "N" all paint as a title, but "N" alone blocks the double click.
    QVariant linha;
    int recNo;
    FundoLinha fundo;
    bool fechaNoDuploClique;
};

class LinhasDaLista : public testing::TestWithParam<LinhaCase>
{
};

TEST_P(LinhasDaLista, TitulosPintadosAParteESoON_RecusadoNoDuploClique)
{
    const LinhaCase& caso = GetParam();
    EXPECT_EQ(fundoLinha(caso.recNo, caso.linha), caso.fundo);
    const EscolhaCodigo escolha = escolhaPorDuploClique(caso.linha);
    EXPECT_EQ(escolha.fecha, caso.fechaNoDuploClique);
    EXPECT_EQ(escolha.mensagem, caso.fechaNoDuploClique
                                    ? QString()
                                    : QStringLiteral("A Conta Relacionada Não Pode Ser Título."));
}

// A title background wins over the row number: records 1, 2 and 3 are titles, while "L3" at record
// 1 is odd and "L4" at record 4 is even.
INSTANTIATE_TEST_SUITE_P(
    Linhas, LinhasDaLista,
    testing::Values(LinhaCase{QStringLiteral("N"), 1, FundoLinha::Titulo, false},
                    LinhaCase{QStringLiteral(""), 2, FundoLinha::Titulo, true},
                    LinhaCase{QVariant(), 3, FundoLinha::Titulo, true},
                    LinhaCase{QStringLiteral("L3"), 1, FundoLinha::Impar, true},
                    LinhaCase{QStringLiteral("L4"), 4, FundoLinha::Par, true}));

} // namespace
