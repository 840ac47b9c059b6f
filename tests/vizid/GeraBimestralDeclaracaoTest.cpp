// The whole declaration of a bimester on the generation fixture, compared byte for byte with
// its golden files (tests/golden/declaracao), and the run's order and failure path.

#include "GeracaoFixture.h"

namespace {

class GeraBimestralDeclaracaoTest : public GeracaoTest
{
};

TEST_F(GeraBimestralDeclaracaoTest, SegundoBimestre)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));
    comparaComGolden(QStringLiteral("declaracao/bimestre2"));
    EXPECT_EQ(gerador->arquivosGerados().size(), QDir(saida()).entryList(QDir::Files).size());

    // Revenue, remuneration, the expense files, then the seven fixed-line sections.
    ASSERT_GE(tela.linhas.size(), 10u);
    EXPECT_TRUE(tela.linhas[2].titulo.startsWith(
        QStringLiteral("Previsão e Execução das Despesas Orçamentárias_")));
    EXPECT_EQ(tela.linhas[tela.linhas.size() - 7].titulo,
              QStringLiteral("Despesa Custeada Restos a Pagar Cancelados "));
    EXPECT_EQ(tela.progresso(ITelaGeracao::Gauge::Todos), 24);
    EXPECT_EQ(tela.maximo(ITelaGeracao::Gauge::Todos), 24);
}

TEST_F(GeraBimestralDeclaracaoTest, SextoBimestreComOExercicioSeguinte)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));
    comparaComGolden(QStringLiteral("declaracao/bimestre6"));
}

// A run that fails in its third section puts none of its files in place: the folder keeps the
// previous run's set, byte for byte, and no hidden folder of the run is left behind.
TEST_F(GeraBimestralDeclaracaoTest, ErroDoBancoNaTerceiraSecaoMantemOConjuntoAnterior)
{
    instala();
    const QDir golden(vizidtest::goldenFolder(QStringLiteral("declaracao/bimestre2")));
    for (const QString& nome : golden.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(golden.filePath(nome), QDir(saida()).filePath(nome)));
    vizidtest::execute(exercisePath(), {"DROP PROCEDURE DESPESA_NIVEL"});
    TelaGeracaoRegistro tela;
    EXPECT_FALSE(gera(2, tela));

    comparaComGolden(QStringLiteral("declaracao/bimestre2"));
    EXPECT_TRUE(
        QDir(saida()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(gerador->arquivosGerados().isEmpty());
    // The two files written before the failure are shown as not written.
    ASSERT_EQ(tela.linhas.size(), 2u);
    EXPECT_EQ(tela.linhas[0].imagem, 4);
    EXPECT_EQ(tela.linhas[1].imagem, 4);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_TRUE(dialogs->messages.back().text.contains(QStringLiteral("DESPESA_NIVEL")))
        << dialogs->messages.back().text.toStdString();
    EXPECT_TRUE(dialogs->messages.back().text.contains(
        QStringLiteral("Nenhum arquivo da pasta de saída foi substituído.")));
    for (const ui::Message& m : dialogs->messages)
        EXPECT_NE(m.text, QStringLiteral("Arquivos Gerados Com Sucesso!"));
}

} // namespace
