// The fixed-line sections of the declaration (52, 53, 38, 40, 41, 42, 44) on the generation
// fixture, whose figures are worked out by hand in tests/fixtures/generation_2025_fixed.sql, and
// the two rules they stand on: the line code and number of each fixed line and the
// resource-source condition of each line kind.

#include "GeracaoFixture.h"

#include "vizid/GeraBimestralRegras.h"

#include <ostream>
#include <stdexcept>

namespace {

using namespace vizidtest::titulos;

// ---------------------------------------------------------------- line codes and numbers

struct CasoCodigoLinha
{
    // Picks which half of the pair is asked for. An upper-case "C" gives the code suffix. The
    // other values tried here, "L", "c" and the empty string, give the line number.
    const char* campo;
    // Zero-based position of the fixed line. It is not the order of the codes: positions 5 to 10
    // already give codes 12 to 18 (without 16), while code 06 waits until position 11.
    int seq;
    // Text is compared, not a number, so padding counts: position 0 is "01" as a code but "1" as a
    // line number.
    const char* esperado;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter in
// a failure. Without it the struct would appear as raw bytes, so it has to stay in the same
// namespace as the struct.
void PrintTo(const CasoCodigoLinha& c, std::ostream* os)
{
    *os << "campo '" << c.campo << "' seq " << c.seq;
}

// Empty because the parameter is all a case needs: the function under test is called statically,
// with no database or generation run.
class RetornaCodigoLinha : public testing::TestWithParam<CasoCodigoLinha>
{
};

TEST_P(RetornaCodigoLinha, DaOSufixoDoCodigoOuONumeroDaLinha)
{
    const CasoCodigoLinha& c = GetParam();
    EXPECT_EQ(TdmGeraBimestral::Retorna_codigo_Linha(QString::fromLatin1(c.campo), c.seq),
              QLatin1String(c.esperado));
}

// The cases come in C/L pairs for one position, so a changed table entry shows up on the side that
// moved. Position 5, for example, must give "12" and "1625". The same position appears as the L
// number of the per-source lines further down, so both groups of expectations have to change
// together.
INSTANTIATE_TEST_SUITE_P(
    LinhasFixas, RetornaCodigoLinha,
    testing::Values(CasoCodigoLinha{"C", 0, "01"}, CasoCodigoLinha{"L", 0, "1"},
                    CasoCodigoLinha{"C", 4, "05"}, CasoCodigoLinha{"L", 4, "5"},
                    CasoCodigoLinha{"C", 5, "12"}, CasoCodigoLinha{"L", 5, "1625"},
                    CasoCodigoLinha{"C", 8, "15"}, CasoCodigoLinha{"L", 8, "1628"},
                    CasoCodigoLinha{"C", 9, "17"}, CasoCodigoLinha{"L", 9, "2136"},
                    CasoCodigoLinha{"C", 10, "18"}, CasoCodigoLinha{"L", 10, "2137"},
                    CasoCodigoLinha{"C", 11, "06"}, CasoCodigoLinha{"L", 11, "6"},
                    CasoCodigoLinha{"C", 12, "07"}, CasoCodigoLinha{"L", 12, "7"},
                    CasoCodigoLinha{"C", 13, "16"}, CasoCodigoLinha{"L", 13, "2131"},
                    CasoCodigoLinha{"C", 14, "08"}, CasoCodigoLinha{"L", 14, "8"},
                    CasoCodigoLinha{"C", 16, "10"}, CasoCodigoLinha{"L", 16, "10"},
                    // Beyond the 17 lines the numbering goes on.
                    CasoCodigoLinha{"C", 17, "11"}, CasoCodigoLinha{"L", 17, "11"},
                    CasoCodigoLinha{"C", 18, "19"}, CasoCodigoLinha{"L", 18, "19"},
                    // Only an upper-case C asks for the code.
                    CasoCodigoLinha{"c", 5, "1625"}, CasoCodigoLinha{"", 13, "2131"}));

// ---------------------------------------------------------------- resource-source conditions

struct CasoFiltro
{
    // Line kind; 1 to 17 are accepted, and the values just outside throw, as tested below.
    int tipo;
    // Table alias put before each column name. It can also change the condition itself: kind 1
    // gives source 501 for Z but sources 500 and 502 plus a TIPO_MSC test for CONS_FICHA.
    const char* alias;
    // The whole SQL fragment, compared character by character. The outer blanks, the double blank
    // before AND and the lower-case "or" of kind 3 are all part of the expected text.
    const char* esperado;
};

// Names the failing kind and alias in the test output; the expected SQL is left out because the
// failed comparison prints it anyway.
void PrintTo(const CasoFiltro& c, std::ostream* os)
{
    *os << "tipo " << c.tipo << " alias " << c.alias;
}

class FiltroFonte : public testing::TestWithParam<CasoFiltro>
{
};

TEST_P(FiltroFonte, CondicaoDaLinhaParaOAlias)
{
    const CasoFiltro& c = GetParam();
    EXPECT_EQ(RETORNA_FILTRO_FONTE(c.tipo, QString::fromLatin1(c.alias)),
              QLatin1String(c.esperado));
}

// In these patterns the underscore stands for exactly one character, so '_.500%' accepts any
// leading digit followed by .500 and whatever comes after. The pattern '-1' has no wildcard and
// therefore matches just that value. Kinds 1 and 3 appear with two aliases because their condition
// differs between them.
INSTANTIATE_TEST_SUITE_P(
    Tipos, FiltroFonte,
    testing::Values(
        CasoFiltro{1, "Z", " (Z.FONTE_STN LIKE '_.501%') "},
        // The consortium's ordinary resources are the tax sources of MSC type SD.
        CasoFiltro{1, "CONS_FICHA",
                   " ((CONS_FICHA.FONTE_STN LIKE '_.500%' OR CONS_FICHA.FONTE_STN LIKE "
                   "'_.502%')  AND TRIM(COALESCE(CONS_FICHA.TIPO_MSC, '')) = 'SD') "},
        CasoFiltro{3, "DESPES",
                   " (DESPES.FONTE_STN LIKE '_.500%' or DESPES.FONTE_STN LIKE '_.502%') "},
        CasoFiltro{3, "CONS_FICHA", " (CONS_FICHA.FONTE_STN LIKE '-1') "},
        CasoFiltro{5, "Z", " (Z.FONTE_STN LIKE '-1') "},
        CasoFiltro{13, "DESPES",
                   " (DESPES.FONTE_STN LIKE '_.631%' OR DESPES.FONTE_STN LIKE '_.632%' OR "
                   "DESPES.FONTE_STN LIKE '_.633%' OR DESPES.FONTE_STN LIKE '_.636%') "},
        CasoFiltro{14, "CONS_FICHA", " (CONS_FICHA.FONTE_STN LIKE '_.707%') "},
        CasoFiltro{17, "Z",
                   " (Z.FONTE_STN LIKE '_.622%' OR Z.FONTE_STN LIKE '_.659%' OR Z.FONTE_STN "
                   "LIKE '_.706%' OR Z.FONTE_STN LIKE '_.710%' OR Z.FONTE_STN LIKE '_.749%' OR "
                   "Z.FONTE_STN LIKE '_.754%') "}));

// A kind outside the table must raise an exception instead of returning an empty or partial
// condition, which would alter the query it is pasted into.
TEST(FiltroFonteForaDosTipos, EErroDoPrograma)
{
    // 0 and 18 are the nearest values on either side of the valid range, so an off-by-one in the
    // bounds check is caught at both ends.
    EXPECT_THROW(RETORNA_FILTRO_FONTE(0, QStringLiteral("Z")), std::out_of_range);
    EXPECT_THROW(RETORNA_FILTRO_FONTE(18, QStringLiteral("Z")), std::out_of_range);
}

// ---------------------------------------------------------------- the sections in the run

// "V<k>:[>R$<valor><]:-[<id>](<rotulo>);"; an empty valor is an empty cell.
QString cel(int k, const char* valor, int id, const QString& rotulo)
{
    // Each arg call fills the lowest-numbered marker still present, so the calls must stay in the
    // order of the markers. cel(1, "400,10", 57, ...) starts as "V1:[>R$400,10<]:-[57](".
    return QStringLiteral("V%1:[>R$%2<]:-[%3](%4);")
        .arg(k)
        .arg(QString::fromLatin1(valor))
        .arg(id)
        .arg(rotulo);
}

// Expected line of types 52 and 53. These lines have no code, so the second field is a single
// blank. The final L number counts from 1 here, while the per-source lines start at L0.
QString linhaExecucao(const char* tipo, int numero, const char* empenhado, const char* liquidado,
                      const char* pago, int linha)
{
    // Every cell brings its own closing semicolon, so the pieces are joined without a separator.
    // Number 2134 with 300,00 gives "52; ;2134;V0:[>R$300,00<]:-[9](Despesas Empenhadas);" and so
    // on, ending in "L2;#C3;".
    return QStringLiteral("%1; ;%2;").arg(QLatin1String(tipo)).arg(numero) +
           cel(0, empenhado, 9, QStringLiteral("Despesas Empenhadas")) +
           cel(1, liquidado, 10, QStringLiteral("Despesas Liquidadas")) +
           cel(2, pago, 11, QStringLiteral("Despesas Pagas")) +
           QStringLiteral("L%1;#C3;").arg(linha);
}

// Expected line of the cash section. Only the first cell varies: the consortium cell is fixed at
// 0,00 and the two total cells are empty, so every comparison made with this helper checks those
// three as well.
QString linhaCaixa(const char* sufixo, int numero, const char* fundo, int linha)
{
    return QStringLiteral("38;55555555%1;%2;").arg(QLatin1String(sufixo)).arg(numero) +
           cel(0, fundo, 51, QStringLiteral("Até o Bimestre (Fundo de Saúde)")) +
           cel(1, "0,00", 52, QStringLiteral("Até o Bimestre (Consórcios Públicos em Saúde)")) +
           cel(2, "", 53, QStringLiteral("Total Até o Bimestre")) +
           cel(3, "", 54, QStringLiteral("Total disponibilidade até o bimestre")) +
           QStringLiteral("L%1;#C4;").arg(linha);
}

// Expected consortium line: the same three stages as in linhaExecucao, but with a code in the
// second field and other cell ids and labels.
QString linhaConsorcio(const char* sufixo, int numero, const char* empenhado, const char* liquidado,
                       const char* pago, int linha)
{
    return QStringLiteral("40;55555555%1;%2;").arg(QLatin1String(sufixo)).arg(numero) +
           cel(0, empenhado, 56, QStringLiteral("Despesas Empenhadas até o Bimestre")) +
           cel(1, liquidado, 57, QStringLiteral("Despesas Liquidadas até o Bimestre")) +
           cel(2, pago, 58, QStringLiteral("Despesas Pagas até o Bimestre")) +
           QStringLiteral("L%1;#C3;").arg(linha);
}

// The fields of a line; a value cell k is field 3 + k.
QStringList campos(const QString& linha)
{
    // The split keeps empty parts, so the closing semicolon of a line yields one extra empty field
    // at the end. Field counts have to include it.
    return linha.split(QLatin1Char(';'));
}

QString celula(const QString& linha, int k)
{
    // Puts back the semicolon removed by the split, so the result can be compared with a full cell
    // text. A cell beyond the end gives just ";", which fails the comparison without reading out
    // of bounds.
    return campos(linha).value(3 + k) + QLatin1Char(';');
}

// The line of a per-source file with the code suffix.
QString linhaDoCodigo(const QStringList& linhas, const char* sufixo)
{
    const QString codigo = QStringLiteral("55555555") + QLatin1String(sufixo);
    for (const QString& linha : linhas)
        if (campos(linha).value(1) == codigo)
            return linha;
    // A missing code yields an empty line. Its cells then come back as ";" and the caller's
    // expectation fails, with no crash.
    return QString();
}

// The code suffixes of the per-source files in the order they are written.
const QStringList kSufixosEmOrdem = {
    QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
    QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
    QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13"),
    QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"),
    QStringLiteral("18")};

// Reduces a file to its code suffixes, so one comparison with kSufixosEmOrdem checks that all 17
// lines are there, in order and without duplicates.
QStringList sufixos(const QStringList& linhas)
{
    QStringList lista;
    // The first eight characters are the fixed 55555555 prefix, so "5555555512" becomes "12".
    for (const QString& linha : linhas)
        lista << campos(linha).value(1).mid(8);
    return lista;
}

class GeraBimestralLinhasFixasTest : public GeracaoTest
{
};

// Runs the second bimester and checks all seven files. Its figures are the baseline for the
// sixth-bimester test, where the same cells are expected to grow as later months come in.
TEST_F(GeraBimestralLinhasFixasTest, SegundoBimestre)
{
    instala();
    TelaGeracaoRegistro tela;
    // A failed run ends the test here, since every later check reads files this call is meant to
    // write.
    ASSERT_TRUE(gera(2, tela));

    // Twelve reference years from 2025 down, written by descending line number from L1;
    // commitments, liquidations and payments after April stay out.
    EXPECT_EQ(linhas(arquivo(2, kRAPCancelados)),
              (QStringList{linhaExecucao("52", 2592, "900,00", "600,00", "500,00", 1),
                           linhaExecucao("52", 2134, "300,00", "300,00", "300,00", 2),
                           linhaExecucao("52", 2132, "0,00", "0,00", "0,00", 3),
                           linhaExecucao("52", 1624, "123,45", "0,00", "0,00", 4),
                           linhaExecucao("52", 793, "0,00", "0,00", "0,00", 5),
                           linhaExecucao("52", 792, "0,00", "0,00", "0,00", 6),
                           linhaExecucao("52", 791, "0,00", "0,00", "0,00", 7),
                           linhaExecucao("52", 790, "0,00", "0,00", "0,00", 8),
                           linhaExecucao("52", 789, "0,00", "0,00", "0,00", 9),
                           linhaExecucao("52", 788, "0,00", "0,00", "0,00", 10),
                           linhaExecucao("52", 787, "0,00", "0,00", "0,00", 11),
                           linhaExecucao("52", 786, "80,00", "80,00", "80,00", 12)}));
    // Eleven years from 2024 down.
    const QStringList naoCumprido = linhas(arquivo(2, kRAPNaoCumprido));
    // Stops the test if the count is wrong, because the indexing below goes up to element 10 and
    // is not bounds-checked.
    ASSERT_EQ(naoCumprido.size(), 11);
    EXPECT_EQ(naoCumprido[0], linhaExecucao("53", 2593, "2000,00", "1500,00", "1000,00", 1));
    // Index 3 is the fourth year counted down from 2024, that is 2021, and carries L4.
    EXPECT_EQ(naoCumprido[3], linhaExecucao("53", 1623, "250,50", "250,50", "250,50", 4));
    EXPECT_EQ(naoCumprido[10], linhaExecucao("53", 779, "0,00", "0,00", "0,00", 11));

    // The health fund's balances per source, in code order.
    EXPECT_EQ(linhas(arquivo(2, kDispCaixa)),
              (QStringList{linhaCaixa("01", 1, "1500,25", 0), linhaCaixa("02", 2, "0,00", 1),
                           linhaCaixa("03", 3, "7500,00", 2), linhaCaixa("04", 4, "0,00", 3),
                           linhaCaixa("05", 5, "0,00", 4), linhaCaixa("06", 6, "0,00", 11),
                           linhaCaixa("07", 7, "150,00", 12), linhaCaixa("08", 8, "0,00", 14),
                           linhaCaixa("09", 9, "0,00", 15), linhaCaixa("10", 10, "70,00", 16),
                           linhaCaixa("12", 1625, "4321,09", 5), linhaCaixa("13", 1626, "0,00", 6),
                           linhaCaixa("14", 1627, "0,00", 7), linhaCaixa("15", 1628, "0,00", 8),
                           linhaCaixa("16", 2131, "0,00", 13), linhaCaixa("17", 2136, "0,00", 9),
                           linhaCaixa("18", 2137, "0,00", 10)}));

    // Consortium statements of the months up to April only.
    const QStringList consorcio = linhas(arquivo(2, kFonteCons));
    EXPECT_EQ(sufixos(consorcio), kSufixosEmOrdem);
    EXPECT_EQ(consorcio[0], linhaConsorcio("01", 1, "2750,00", "2600,00", "2300,00", 0));
    EXPECT_EQ(consorcio[2], linhaConsorcio("03", 3, "0,00", "0,00", "0,00", 2));
    // Code 12 is the eleventh line of the file but carries L5: the file is ordered by code, while
    // L keeps the position used by Retorna_codigo_Linha.
    EXPECT_EQ(consorcio[10], linhaConsorcio("12", 1625, "400,10", "400,10", "300,05", 5));

    // Inscribed: before the sixth bimester the exercise's own pair stays 0,00.
    const QStringList inscritos = linhas(arquivo(2, kRAPInscritos));
    EXPECT_EQ(sufixos(inscritos), kSufixosEmOrdem);
    // Builds the three cells of one reference year: group j takes cells 3j, 3j+1 and 3j+2, so 2020
    // with j = 5 fills V15 to V17. The total cell is expected empty. The ids are passed in because
    // they follow no single rule: they fall from 344 to 342 for 2025 but rise from 333 to 335 for
    // 2024.
    const auto tripla = [](int j, int ano, const char* processado, const char* naoProcessado,
                           int idP, int idN, int idT) {
        const QString a = QString::number(ano);
        return cel(3 * j, processado, idP, QStringLiteral("Inscritos Processados - ") + a) +
               cel(3 * j + 1, naoProcessado, idN,
                   QStringLiteral("Inscritos não Processados - ") + a) +
               cel(3 * j + 2, "", idT, QStringLiteral("Inscritos Total - ") + a);
    };
    // One line is compared in full to fix the whole layout: 13 years from 2025 to 2013 make 39
    // cells, and four empty total cells bring it to 43. The #C40 tag is not the cell count here,
    // unlike in the shorter lines, so it cannot be derived from it.
    EXPECT_EQ(linhaDoCodigo(inscritos, "03"),
              QStringLiteral("41;5555555503;3;") + tripla(0, 2025, "0,00", "0,00", 344, 343, 342) +
                  tripla(1, 2024, "0,00", "3000,00", 333, 334, 335) +
                  tripla(2, 2023, "0,00", "0,00", 312, 313, 314) +
                  tripla(3, 2022, "0,00", "0,00", 287, 288, 289) +
                  tripla(4, 2021, "0,00", "0,00", 261, 262, 263) +
                  tripla(5, 2020, "0,00", "210,00", 147, 148, 149) +
                  tripla(6, 2019, "0,00", "0,00", 135, 136, 137) +
                  tripla(7, 2018, "0,00", "0,00", 63, 64, 65) +
                  tripla(8, 2017, "0,00", "0,00", 66, 67, 68) +
                  tripla(9, 2016, "0,00", "0,00", 69, 70, 71) +
                  tripla(10, 2015, "0,00", "0,00", 72, 73, 74) +
                  tripla(11, 2014, "0,00", "0,00", 75, 76, 77) +
                  tripla(12, 2013, "0,00", "0,00", 144, 145, 146) +
                  cel(39, "", 81, QStringLiteral("Total Exercícios Anteriores")) +
                  cel(40, "", 82, QStringLiteral("Restos a Pagar Inscritos Processados")) +
                  cel(41, "", 83, QStringLiteral("Restos a Pagar Inscritos não Processados")) +
                  cel(42, "", 84, QStringLiteral("Restos a Pagar Inscritos Total")) +
                  QStringLiteral("L2;#C40;"));
    const QString inscritosSus = linhaDoCodigo(inscritos, "12");
    // Cell 4 is 3 * 1 + 1, the unprocessed value of the second year, 2024.
    EXPECT_EQ(celula(inscritosSus, 4),
              QStringLiteral("V4:[>R$640,00<]:-[334](Inscritos não Processados - 2024);"));
    EXPECT_EQ(celula(inscritosSus, 6),
              QStringLiteral("V6:[>R$1200,00<]:-[312](Inscritos Processados - 2023);"));
    // Still 0,00 in this bimester; the sixth-bimester test expects 90,00 in the same cell, so the
    // figures of older years can also change during the exercise.
    EXPECT_EQ(celula(inscritosSus, 9),
              QStringLiteral("V9:[>R$0,00<]:-[287](Inscritos Processados - 2022);"));
    // Cell 36 is 3 * 12, the first cell of 2013, the oldest year.
    EXPECT_EQ(celula(linhaDoCodigo(inscritos, "01"), 36),
              QStringLiteral("V36:[>R$654,32<]:-[144](Inscritos Processados - 2013);"));

    // Paid and cancelled: twelve years from 2024 down, 40 cells.
    const QStringList pagos = linhas(arquivo(2, kRAPPagos));
    EXPECT_EQ(sufixos(pagos), kSufixosEmOrdem);
    const QString pagosSus = linhaDoCodigo(pagos, "12");
    // Twelve years of three cells plus four totals make 40 cells. With three leading and three
    // closing fields the line has 46.
    EXPECT_EQ(campos(pagosSus).size(), 3 + 40 + 3); // LINHA, TAG and the empty end
    EXPECT_EQ(campos(pagosSus).value(2), QStringLiteral("1625"));
    EXPECT_EQ(celula(pagosSus, 0),
              QStringLiteral("V0:[>R$0,00<]:-[350](Restos a Pagar Pagos Processados - 2024);"));
    EXPECT_EQ(celula(pagosSus, 1), QStringLiteral("V1:[>R$40,00<]:-[349](Restos a Pagar Pagos não "
                                                  "Processados - 2024);"));
    EXPECT_EQ(celula(pagosSus, 2),
              QStringLiteral("V2:[>R$<]:-[348](Restos a Pagar Pagos Total - 2024);"));
    // This section starts at 2024, so 2023 begins at cell 3; in the inscribed section, which
    // starts at 2025, the same year begins at cell 6.
    EXPECT_EQ(celula(pagosSus, 3), QStringLiteral("V3:[>R$1200,00<]:-[336](Restos a Pagar Pagos "
                                                  "Processados - 2023);"));
    EXPECT_EQ(celula(pagosSus, 35),
              QStringLiteral("V35:[>R$<]:-[100](Restos a Pagar Pagos Total - 2013);"));
    EXPECT_EQ(celula(pagosSus, 39),
              QStringLiteral("V39:[>R$<]:-[106](Restos a Pagar Pagos Total);"));
    EXPECT_EQ(campos(pagosSus).value(3 + 40), QStringLiteral("L5"));
    // As in the inscribed lines, the tag differs from the cell count: 40 cells go with #C37.
    EXPECT_EQ(campos(pagosSus).value(3 + 41), QStringLiteral("#C37"));
    EXPECT_EQ(celula(linhaDoCodigo(pagos, "03"), 1),
              QStringLiteral("V1:[>R$1000,00<]:-[349](Restos "
                             "a Pagar Pagos não Processados "
                             "- 2024);"));
    // Cell 33 is 3 * 11, the processed value of 2013, the last of the twelve years.
    EXPECT_EQ(celula(linhaDoCodigo(pagos, "01"), 33),
              QStringLiteral("V33:[>R$100,00<]:-[98](Restos "
                             "a Pagar Pagos Processados - "
                             "2013);"));

    // Same cell layout as the paid section, with its own ids and labels.
    const QStringList cancelados = linhas(arquivo(2, kRAPCancelPres));
    EXPECT_EQ(sufixos(cancelados), kSufixosEmOrdem);
    const QString canceladosAsps = linhaDoCodigo(cancelados, "03");
    EXPECT_EQ(celula(canceladosAsps, 1), QStringLiteral("V1:[>R$400,00<]:-[346](Restos a Pagar "
                                                        "Cancelados não Processados - 2024);"));
    EXPECT_EQ(celula(canceladosAsps, 33), QStringLiteral("V33:[>R$0,00<]:-[121](Restos a Pagar "
                                                         "Cancelados Processados - 2013);"));
    // Cells 36 to 39 follow the twelve years and hold totals. They are expected empty, not 0,00.
    EXPECT_EQ(celula(canceladosAsps, 36),
              QStringLiteral("V36:[>R$<]:-[81](Total Exercícios Anteriores);"));
    EXPECT_EQ(celula(canceladosAsps, 37),
              QStringLiteral("V37:[>R$<]:-[127](Restos a Pagar Cancelados Processados);"));
    EXPECT_EQ(campos(canceladosAsps).value(3 + 40), QStringLiteral("L2"));

    // The status lines of the seven sections, each done.
    ASSERT_GE(tela.linhas.size(), 7u);
    // The seven sections are found by counting back from the end, so status lines of earlier
    // sections do not matter. The size check above is needed because the subtraction is unsigned
    // and would wrap around with fewer than seven lines. The title is compared with its trailing
    // blank.
    EXPECT_EQ(tela.linhas[tela.linhas.size() - 7].titulo,
              QStringLiteral("Despesa Custeada Restos a Pagar Cancelados "));
    EXPECT_EQ(tela.linhas.back().titulo,
              QStringLiteral("Restos a Pagar Cancelados/Preescritos Até o Bimestre - por "
                             "Exercício de Inscrição"));
    // The title is added to the message so that a failure tells which section did not finish.
    for (std::size_t i = tela.linhas.size() - 7; i < tela.linhas.size(); ++i)
        EXPECT_EQ(tela.linhas[i].imagem, 1) << tela.linhas[i].titulo.toStdString();
}

// Repeats the run for the last bimester and checks the cells that depend on the period. Amounts
// accumulate from January: the first line of type 52 goes from 600,00 to 800,00 liquidated, and
// each consortium figure of code 01 rises by 700,00.
TEST_F(GeraBimestralLinhasFixasTest, SextoBimestre)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));

    const QStringList cancelados = linhas(arquivo(6, kRAPCancelados));
    ASSERT_EQ(cancelados.size(), 12);
    EXPECT_EQ(cancelados[0], linhaExecucao("52", 2592, "900,00", "800,00", "750,00", 1));
    // The 2024 line was 300,00 in all three columns in the second bimester, so commitments of a
    // past reference year also follow the period of the run.
    EXPECT_EQ(cancelados[1], linhaExecucao("52", 2134, "750,00", "750,00", "750,00", 2));
    EXPECT_EQ(linhas(arquivo(6, kRAPNaoCumprido)).value(0),
              linhaExecucao("53", 2593, "2000,00", "1500,00", "1400,00", 1));

    EXPECT_EQ(linhas(arquivo(6, kDispCaixa)).value(0), linhaCaixa("01", 1, "1800,25", 0));
    // The June statement counts now.
    EXPECT_EQ(linhas(arquivo(6, kFonteCons)).value(0),
              linhaConsorcio("01", 1, "3450,00", "3300,00", "3000,00", 0));

    // The exercise's own payables at 31 December fill the first pair.
    const QStringList inscritos = linhas(arquivo(6, kRAPInscritos));
    // Codes 01 and 12 are both checked because their own-year pairs differ: the first has
    // processed payables alone, the second has both kinds.
    const QString ordinarios = linhaDoCodigo(inscritos, "01");
    EXPECT_EQ(celula(ordinarios, 0),
              QStringLiteral("V0:[>R$500,00<]:-[344](Inscritos Processados - 2025);"));
    EXPECT_EQ(celula(ordinarios, 1),
              QStringLiteral("V1:[>R$0,00<]:-[343](Inscritos não Processados - 2025);"));
    const QString sus = linhaDoCodigo(inscritos, "12");
    EXPECT_EQ(celula(sus, 0),
              QStringLiteral("V0:[>R$290,00<]:-[344](Inscritos Processados - 2025);"));
    EXPECT_EQ(celula(sus, 1),
              QStringLiteral("V1:[>R$1300,00<]:-[343](Inscritos não Processados - 2025);"));
    EXPECT_EQ(celula(sus, 9),
              QStringLiteral("V9:[>R$90,00<]:-[287](Inscritos Processados - 2022);"));

    // Cell 1 of code 03 was 1000,00 up to April, so the payments are also cumulative.
    EXPECT_EQ(
        celula(linhaDoCodigo(linhas(arquivo(6, kRAPPagos)), "03"), 1),
        QStringLiteral("V1:[>R$1500,00<]:-[349](Restos a Pagar Pagos não Processados - 2024);"));
    EXPECT_EQ(
        celula(linhaDoCodigo(linhas(arquivo(6, kRAPCancelPres)), "01"), 33),
        QStringLiteral("V33:[>R$54,32<]:-[121](Restos a Pagar Cancelados Processados - 2013);"));
}

// Generates the same bimester twice in one database, changing just the health unit in between, so
// any difference in the cash file comes from that setting.
TEST_F(GeraBimestralLinhasFixasTest, FundoDeSaudeRestringeACaixaAUnidade)
{
    instala();
    TelaGeracaoRegistro comFundo;
    ASSERT_TRUE(gera(2, comFundo));
    // Read before the second run, because that run writes the cash file for the same bimester.
    const QStringList fundo = linhas(arquivo(2, kDispCaixa));
    EXPECT_EQ(fundo.value(0), linhaCaixa("01", 1, "1500,25", 0));
    EXPECT_EQ(fundo.value(10), linhaCaixa("12", 1625, "4321,09", 5));

    // Without a health unit the city hall's accounts count too.
    vizidtest::execute(exercisePath(), {"UPDATE PARAMVIZID SET CODIGO_EMPRESA = NULL"});
    TelaGeracaoRegistro semFundo;
    ASSERT_TRUE(gera(2, semFundo));
    const QStringList todas = linhas(arquivo(2, kDispCaixa));
    // 5000,00 more than with the health unit set (6500,25 against 1500,25); code 12 grows by
    // 600,00.
    EXPECT_EQ(todas.value(0), linhaCaixa("01", 1, "6500,25", 0));
    EXPECT_EQ(todas.value(10), linhaCaixa("12", 1625, "4921,09", 5));
}

// For a client in the state SP the balance comes from another selection, so the same fixture gives
// different figures from the test above.
TEST_F(GeraBimestralLinhasFixasTest, EmSaoPauloACaixaEDoGrupoDeRecursos3)
{
    instala();
    vizidtest::execute(exercisePath(), {"UPDATE CADCLI SET EST = 'SP'"});
    // Has to come after the UPDATE and before the run; a row fetched earlier would still carry the
    // old state and the run would take the ordinary path.
    dm->qrCliente.close(); // the registry row is read again
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    // Only the city hall's detail of group 310 counts, whatever unit PARAMVIZID names.
    const QStringList caixa = linhas(arquivo(2, kDispCaixa));
    // 0,00 although the ordinary selection finds 1500,25 for this code; code 03 likewise drops
    // from 7500,00.
    EXPECT_EQ(caixa.value(0), linhaCaixa("01", 1, "0,00", 0));
    EXPECT_EQ(caixa.value(2), linhaCaixa("03", 3, "0,00", 2));
    // The 600,00 equals the amount that code 12 gains in the previous test once the city hall's
    // accounts count.
    EXPECT_EQ(caixa.value(10), linhaCaixa("12", 1625, "600,00", 5));
}

} // namespace
