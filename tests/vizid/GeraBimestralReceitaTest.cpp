// The revenue sections of the declaration on the generation fixture, whose figures are worked
// out by hand in tests/fixtures/generation_2025.sql.

#include "GeracaoFixture.h"

#include <QRegularExpression>

#include <clocale>

namespace {

using namespace vizidtest::titulos;

// The leading star stands for the bimester prefix of the file names, such as "2º_Bimestre_", so
// the same patterns serve the second and the sixth bimester.
const QStringList kArquivosReceita = {QStringLiteral("*Receitas Orçamentárias.IMPT"),
                                      QStringLiteral("*Informações Complementares-*.IMPT")};

// A revenue line of section "1": the seven amounts V0 to V6 (and V7 when given).
QString linhaReceita(const QString& codigo, const QString& linha, const QStringList& v)
{
    // The index is the number after V. Each text starts after the opening "-[" and stops before
    // the last parenthesis, both of which the format in the loop supplies: index 2 with "4100,75"
    // gives "V2:[>R$4100,75<]:-[18](Receitas Realizadas Brutas (c));".
    static const char* const rotulos[] = {
        "17](Previsão Inicial das Receitas Brutas (a)",
        "15](Previsão Atualizada das Receitas Brutas (b)",
        "18](Receitas Realizadas Brutas (c)",
        "6](Deduções das Receitas (d)",
        "20](Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = "
        "(c-d)",
        "5](Dedução Para Formação do FUNDEB (f)",
        "24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f)",
        "22](Receitas Orçadas"};
    // The line number appears twice, bare at the start and with its L at the end: "L12" gives
    // "...;12;" here and "L12;#C3;" in the return.
    QString texto =
        QStringLiteral("1;") + codigo + QLatin1Char(';') + linha.mid(1) + QLatin1Char(';');
    // The size of v decides whether V7 is written: seven amounts end at V6, eight add "Receitas
    // Orçadas". More than eight would read past the labels.
    for (int k = 0; k < v.size(); ++k)
        texto +=
            QStringLiteral("V%1:[>R$%2<]:-[%3);").arg(k).arg(v[k], QString::fromUtf8(rotulos[k]));
    return texto + linha + QStringLiteral(";#C3;");
}

class GeraBimestralReceitaTest : public GeracaoTest
{
};

// Amounts are rounded before they are added, and the L25 line shows it: 0.004 and 0.004 each
// become 0,00 and sum to 0,00, while rounding the plain sum 0.008 would give 0,01. The line is
// still written although all its cells are zero.
TEST_F(GeraBimestralReceitaTest, SegundoBimestreSomaCodigosDaMesmaLinhaArredondandoCadaPasso)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    // 11125001 and 1112500199 merge; 17135001 and 1713500101 (0.004 each) give 0,00; 17225001
    // has neither forecast nor movement up to April and 17199901 nothing in 2025.
    EXPECT_EQ(
        linhas(arquivo(2, kReceita)),
        (QStringList{
            linhaReceita(QStringLiteral("1.1.1.2.50.0.1"), QStringLiteral("L3"),
                         {"102000,00", "107000,00", "4100,75", "200,00", "0,00", "0,00", "0,00"}),
            linhaReceita(QStringLiteral("1.3.2.1.01.0.1"), QStringLiteral("L12"),
                         {"780,00", "780,00", "40,89", "0,00", "0,00", "0,00", "0,00"}),
            linhaReceita(QStringLiteral("1.7.1.1.51.1.1"), QStringLiteral("L20"),
                         {"300000,00", "300000,00", "38000,00", "0,00", "0,00", "7600,00", "0,00"}),
            linhaReceita(QStringLiteral("1.7.1.3.50.0.1"), QStringLiteral("L25"),
                         {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}),
        }));
    // Two sources of one code on two lines; source 601 has no line in the code table and 659
    // fails the query's source test.
    EXPECT_EQ(linhas(arquivo(2, kRemuneracao)),
              (QStringList{
                  QStringLiteral("96;1.3.2.1.01.0.1;1;V0:[>R$500,00<]:-[17](Previsão Inicial das "
                                 "Receitas Brutas (a));V1:[>R$500,00<]:-[15](Previsão Atualizada "
                                 "das Receitas Brutas (b));V2:[>R$22,34<]:-[18](Receitas "
                                 "Realizadas Brutas (c));L1;#C3;"),
                  QStringLiteral("96;1.3.2.1.01.0.1;2;V0:[>R$200,00<]:-[17](Previsão Inicial das "
                                 "Receitas Brutas (a));V1:[>R$200,00<]:-[15](Previsão Atualizada "
                                 "das Receitas Brutas (b));V2:[>R$5,55<]:-[18](Receitas "
                                 "Realizadas Brutas (c));L2;#C3;"),
              }));
    // Compares the generated files with the stored set, limited to the two revenue patterns so
    // that changes in other sections do not touch this test.
    comparaComGolden(QStringLiteral("receitas/bimestre2"), kArquivosReceita);

    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, QStringLiteral("Arquivos Gerados Com Sucesso!"));
    // At least two rows, because the sections after the revenue ones may add theirs. The assertion
    // also protects the indexes used below.
    ASSERT_GE(tela.linhas.size(), 2u);
    EXPECT_EQ(tela.linhas[0].titulo, kReceita + QLatin1Char(' '));
    EXPECT_EQ(tela.linhas[1].titulo, kRemuneracao + QLatin1Char(' '));
    for (int i : {0, 1}) {
        EXPECT_EQ(tela.linhas[i].imagem, 1);
        ASSERT_EQ(tela.linhas[i].subItens.size(), 1u);
        // The sub-item is the date of the run, so the shape dd/mm/yyyy is checked and not a value
        // that changes from day to day.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                        .match(tela.linhas[i].subItens[0])
                        .hasMatch());
    }
    EXPECT_EQ(tela.aguardeAbertas, 1);
    EXPECT_EQ(tela.aguardeFechadas, 1);
}

TEST_F(GeraBimestralReceitaTest, SextoBimestreComOrcamentoDoExercicioSeguinte)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));

    const QStringList receita = linhas(arquivo(6, kReceita));
    // One line more than in the second bimester: 17225001 has movement after April and now enters
    // as L30. Stopping on a wrong count also protects the indexes 0, 2 and 4.
    ASSERT_EQ(receita.size(), 5);
    // The 2026 budget completes the lines of 2025 (110000.00 + 1500.55); 17199901 of 2026
    // alone adds no line; a line without a 2026 record ends with 0,00.
    EXPECT_EQ(receita[0], linhaReceita(QStringLiteral("1.1.1.2.50.0.1"), QStringLiteral("L3"),
                                       {"102000,00", "107000,00", "7100,75", "250,00", "0,00",
                                        "0,00", "0,00", "111500,55"}));
    // The updated forecast follows the period as well: this line had 300000,00 in V1 up to April
    // and has 299000,00 here.
    EXPECT_EQ(receita[2], linhaReceita(QStringLiteral("1.7.1.1.51.1.1"), QStringLiteral("L20"),
                                       {"300000,00", "299000,00", "57000,00", "0,00", "0,00",
                                        "11400,00", "0,00", "320000,00"}));
    EXPECT_EQ(receita[4],
              linhaReceita(QStringLiteral("1.7.2.2.50.0.1"), QStringLiteral("L30"),
                           {"0,00", "0,00", "750,00", "0,00", "0,00", "0,00", "0,00", "0,00"}));
    comparaComGolden(QStringLiteral("receitas/bimestre6"), kArquivosReceita);
}

TEST_F(GeraBimestralReceitaTest, SextoBimestreSemBaseSeguinteEscreveV7Zerado)
{
    // Installs the fixture without the 2026 database. The run must still succeed, and V7 must
    // still be present, since the bimester and not the database decides whether the column exists.
    instala(false);
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));
    for (const QString& linha : linhas(arquivo(6, kReceita)))
        EXPECT_TRUE(linha.contains(QStringLiteral("V7:[>R$0,00<]:-[22](Receitas Orçadas);")))
            << linha.toStdString();
    comparaComGolden(QStringLiteral("receitas/bimestre6-sem-seguinte"), kArquivosReceita);
}

TEST_F(GeraBimestralReceitaTest, MesmosBytesEmQualquerLocale)
{
    instala();
    // Copied into a string because setlocale returns a pointer to storage that later calls may
    // overwrite.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    QByteArray bytes[2];
    const char* const locales[2] = {"C", "pt_BR.UTF-8"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(std::setlocale(LC_ALL, locales[i]), nullptr)
            << locales[i] << " is not installed (scripts/setup generates it)";
        // Qt keeps its default locale apart from the C library's, so both are switched for each
        // pass.
        QLocale::setDefault(i == 0 ? QLocale::c() : QLocale(QLocale::Portuguese, QLocale::Brazil));
        TelaGeracaoRegistro tela;
        ASSERT_TRUE(gera(2, tela));
        // Read inside the loop because the next pass writes the same two files again.
        bytes[i] =
            vizidtest::readAll(arquivo(2, kReceita)) + vizidtest::readAll(arquivo(2, kRemuneracao));
    }
    // Both locales belong to the whole process, so they are put back for the tests that run after
    // this one.
    std::setlocale(LC_ALL, anterior.c_str());
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(bytes[0], bytes[1]);
    // Shows that the equal bytes are not two empty results, and fixes the format: a decimal comma
    // and no thousands separator, where Brazilian formatting could give 4.100,75.
    EXPECT_TRUE(bytes[0].contains("R$4100,75<"));
}

TEST_F(GeraBimestralReceitaTest, SemReceitasOArquivoFicaVazioESegundaExecucaoSubstitui)
{
    instala();
    TelaGeracaoRegistro primeira;
    ASSERT_TRUE(gera(6, primeira));
    // The longer result comes first, so that lines or the V7 column left over from it would show
    // in the next run.
    ASSERT_EQ(linhas(arquivo(6, kReceita)).size(), 5);

    // Same module, another bimester: the work datasets start empty and without V7.
    TelaGeracaoRegistro segunda;
    ASSERT_TRUE(gera(2, segunda));
    const QStringList bimestre2 = linhas(arquivo(2, kReceita));
    ASSERT_EQ(bimestre2.size(), 4);
    EXPECT_FALSE(bimestre2.join(QString()).contains(QStringLiteral("V7:")));

    // A run with no revenue at all replaces the longer file by an empty one.
    vizidtest::execute(exercisePath(), {"DELETE FROM RECEIT", "DELETE FROM RECALP",
                                        "UPDATE RECDIS SET ORCADA = 0"});
    TelaGeracaoRegistro vazia;
    ASSERT_TRUE(gera(2, vazia));
    // QFileInfo also reports size 0 for a missing file, so existence is checked separately.
    EXPECT_TRUE(QFileInfo::exists(arquivo(2, kReceita)));
    EXPECT_EQ(QFileInfo(arquivo(2, kReceita)).size(), 0);
    EXPECT_EQ(QFileInfo(arquivo(2, kRemuneracao)).size(), 0);
}

TEST_F(GeraBimestralReceitaTest, FalhaNumCarregadorMostraOErroESubstituiNada)
{
    instala();
    // Takes away the code table of the second section, so that the first one has already succeeded
    // when the run fails.
    QFile::remove(root + QStringLiteral("/dados/TABDEF/VIZID_RECEITA_IC_2024.XML"));
    TelaGeracaoRegistro tela;
    EXPECT_FALSE(gera(2, tela));

    // The revenue file was written aside; it never takes its place, and neither it nor the
    // failing section's file shows as generated.
    EXPECT_TRUE(QDir(saida()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // Exactly two rows: the run stops at the failing section and starts no other.
    ASSERT_EQ(tela.linhas.size(), 2u);
    EXPECT_EQ(tela.linhas[0].imagem, 4);
    EXPECT_EQ(tela.linhas[1].imagem, 4);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_TRUE(dialogs->messages.back().text.contains(QStringLiteral("VIZID_RECEITA_IC_2024")))
        << dialogs->messages.back().text.toStdString();
    // Looks at all the messages, since a success box shown before the error would be just as
    // wrong.
    for (const ui::Message& m : dialogs->messages)
        EXPECT_NE(m.text, QStringLiteral("Arquivos Gerados Com Sucesso!"));
}

TEST_F(GeraBimestralReceitaTest, ErroDoBancoNumCarregadorPassaPeloAnalisador)
{
    instala();
    // Makes the database itself raise the error, unlike the missing table file above. The text
    // must then carry the analyser's opening words and still name the procedure.
    vizidtest::execute(exercisePath(), {"DROP PROCEDURE RECEITA_NIVEL"});
    TelaGeracaoRegistro tela;
    EXPECT_FALSE(gera(2, tela));
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_TRUE(dialogs->messages.back().text.startsWith(QStringLiteral("Ocorreram Problemas...")));
    EXPECT_TRUE(dialogs->messages.back().text.contains(QStringLiteral("RECEITA_NIVEL")));
    // Compares the two counters with each other, so the wait window must be closed on the error
    // path however often it was opened.
    EXPECT_EQ(tela.aguardeAbertas, tela.aguardeFechadas);
}

} // namespace
