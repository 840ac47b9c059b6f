/*
 * Checks the goal and target lists in two stages: first the rows read from the data file, compared
 * with texts and counts written out here, then the tables that ATUALIZA_OBJETIVO_META_ODS fills
 * from a database fixture. The database tests build much of their expected content from the same
 * lists, so they show that the load copies the lists faithfully, while the data tests show that
 * the lists themselves are right. Database rows are read back as joined strings in number order,
 * which lets a whole table be compared in one step with a list built in memory.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <map>

// The sustainable-development goals and their targets: the lists of the data file against the
// 2030 Agenda, and their load into the sample database.

namespace {

using carga::Linha;
using carga::Lista;

// Field 0 of a row is the goal's number and field 1 its text. Tests index this list by position,
// so its order counts: goal 3 is row 2.
const Lista& objetivos()
{
    return carga::listas(QStringLiteral("ods"))[QStringLiteral("OBJETIVOS")];
}

// Field 0 of a row is the target's number, field 1 the number of its goal and field 2 the text,
// which may be empty.
const Lista& metas()
{
    return carga::listas(QStringLiteral("ods"))[QStringLiteral("METAS")];
}

// Takes the first row with that number. An unknown number gives a null string, which differs from
// every quoted text and so fails the comparison in QuotedTargetsExactly.
QString textoDaMeta(int numero)
{
    for (const Linha& l : metas())
        if (l.campo(0) == QString::number(numero))
            return l.campo(2);
    return {};
}

struct Texto
{
    int numero;
    // UTF-8 bytes, to be read through QString::fromUtf8; the accented letters would be garbled if
    // taken as Latin-1.
    const char* texto;
};

// Row i is compared with row i of the list, so the order must stay 1 to 17. The comparison is
// exact, down to the lower-case start of goal 9.
const Texto kObjetivos[] = {
    {1, "Acabar com a pobreza em todas as suas formas, em todos os lugares"},
    {2, "Acabar com a fome, alcançar a segurança alimentar e melhoria da nutrição e promover a "
        "agricultura sustentável"},
    {3, "Assegurar uma vida saudável e promover o bem-estar para todos, em todas as idades"},
    {4, "Assegurar a educação inclusiva e equitativa de qualidade, e promover oportunidades de "
        "aprendizagem ao longo da vida para todos"},
    {5, "Alcançar a igualdade de gênero e empoderar todas as mulheres e meninas"},
    {6, "Assegurar a disponibilidade e gestão sustentável da água e saneamento para todos"},
    {7, "Assegurar o acesso confiável, sustentável, moderno e a preço acessível à energia, para "
        "todos"},
    {8, "Promover o crescimento econômico sustentado, inclusivo e sustentável, emprego pleno e "
        "produtivo, e trabalho decente para todos"},
    {9, "construir infraestruturas resilientes, promover a industrialização inclusiva e "
        "sustentável e fomentar a inovação"},
    {10, "Reduzir a desigualdade dentro dos países e entre eles"},
    {11, "Tornar as cidades e os assentamentos humanos inclusivos, seguros, resilientes e "
         "sustentáveis"},
    {12, "Assegurar padrões de produção e de consumo sustentáveis"},
    {13, "Tomar medidas urgentes para combater a mudança do clima e seus impactos"},
    {14, "Conservar e usar sustentavelmente os oceanos, os mares e os recursos marinhos para o "
         "desenvolvimento sustentável"},
    {15, "Proteger, recuperar e promover o uso sustentável dos ecossistemas terrestres, gerir de "
         "forma sustentável as florestas, combater a desertificação, deter e reverter a "
         "degradação da terra, e deter a perda de biodiversidade"},
    {16, "Promover sociedades pacíficas e inclusivas para o desenvolvimento sustentável, "
         "proporcionar o acesso à justiça para todos e construir instituições eficazes, "
         "responsáveis e inclusivas em todos os níveis"},
    {17, "Fortalecer os meios de implementação e revitalizar a parceria global para o "
         "desenvolvimento sustentável"},
};

// Looked up by number, so the entries need not be contiguous. Blanks before a closing quote are
// part of the expected text: none on 101 and 102, one on 107, two on 108. Trimming them here
// breaks the test.
const Texto kMetasCitadas[] = {
    {101, "Até 2030, erradicar a pobreza extrema para todas as pessoas em todos os lugares, "
          "atualmente medida como pessoas vivendo com menos de US$ 1,25 por dia"},
    {102, "reduzir pelo menos à metade a proporção de homens, mulheres e crianças, de todas as "
          "idades, que vivem na pobreza, em todas as suas dimensões, de acordo com as definições "
          "nacionais"},
    {107, "Criar marcos políticos sólidos, em níveis nacional, regional e internacional, com base "
          "em estratégias de desenvolvimento a favor dos pobres e sensíveis a gênero, para apoiar "
          "investimentos acelerados nas ações de erradicação da pobreza "},
    {108, "Até 2030, acabar com a fome e garantir o acesso de todas as pessoas, em particular os "
          "pobres e pessoas em situações vulneráveis, incluindo crianças, a alimentos seguros, "
          "nutritivos e suficientes durante todo o ano  "},
    {158, "Até 2030, dobrar a taxa global de melhoria da eficiência energética "},
    {205, "até 2030, reduzir substancialmente a geração de resíduos por meio da prevenção, "
          "redução, reciclagem e reuso "},
    {264, "aumentar a coerência das políticas para o desenvolvimento sustentável "},
    {269, "Até 2030, valer-se de iniciativas existentes, para desenvolver medidas do progresso do "
          "desenvolvimento sustentável que complementem o produto interno bruto e apoiar o "
          "desenvolvimento de capacidades em estatística nos países em desenvolvimento "},
};

// The number of targets of each goal, in the order of the Agenda.
const int kMetasPorObjetivo[] = {7, 8, 13, 10, 9, 8, 5, 12, 8, 10, 10, 11, 5, 10, 12, 12, 19};

TEST(CargaODSDados, SeventeenGoalsWithTheirTexts)
{
    // An assertion that ends the test, because the loop indexes the list by the size of kObjetivos
    // and would run past the end of a shorter one.
    ASSERT_EQ(objetivos().size(), std::size(kObjetivos));
    for (size_t i = 0; i < std::size(kObjetivos); ++i) {
        EXPECT_EQ(objetivos()[i].campo(0), QString::number(kObjetivos[i].numero));
        EXPECT_EQ(objetivos()[i].campo(1), QString::fromUtf8(kObjetivos[i].texto));
        EXPECT_EQ(objetivos()[i].campos.size(), 2);
        // The length is in QString's UTF-16 units, so an accented letter such as "ç" counts as one
        // although it takes two bytes in UTF-8.
        EXPECT_LE(objetivos()[i].campo(1).size(), 219);
    }
}

// 101 to 269 in one sequence, goal after goal.
TEST(CargaODSDados, TargetsNumberedGoalAfterGoal)
{
    // Built from the counts alone: goal 1 has 7 targets and gives "101/1" to "107/1", goal 2 has 8
    // and gives "108/2" to "115/2", and so on up to "269/17". A target missing, repeated, out of
    // order or under another goal makes the lists differ.
    QStringList esperadas;
    int numero = 101;
    for (size_t objetivo = 1; objetivo <= std::size(kMetasPorObjetivo); ++objetivo)
        for (int k = 0; k < kMetasPorObjetivo[objetivo - 1]; ++k)
            esperadas << QStringLiteral("%1/%2").arg(numero++).arg(objetivo);
    QStringList lidas;
    for (const Linha& l : metas()) {
        lidas << l.campo(0) + QLatin1Char('/') + l.campo(1);
        EXPECT_EQ(l.campos.size(), 3);
        EXPECT_LE(l.campo(2).size(), 654);
        EXPECT_EQ(l.desde + l.ate, 0);
    }
    EXPECT_EQ(lidas.size(), 169);
    EXPECT_EQ(lidas, esperadas);
}

TEST(CargaODSDados, QuotedTargetsExactly)
{
    for (const Texto& m : kMetasCitadas)
        EXPECT_EQ(textoDaMeta(m.numero), QString::fromUtf8(m.texto)) << m.numero;
}

// The forms of the Agenda's wording on every target text given: a final blank but for six, two
// blanks on 108, and a lower-case start on five.
TEST(CargaODSDados, BlanksAndInitialsOfTheTargetTexts)
{
    // Each set is checked in both directions: a number in it must have the form, and a number
    // outside it must not. A corrected text therefore needs its number added or removed here too.
    const QSet<int> semBrancoFinal = {101, 102, 103, 105, 132, 215};
    const QSet<int> minusculas = {102, 136, 205, 250, 264};
    for (const Linha& l : metas()) {
        const QString texto = l.campo(2);
        const int numero = l.campo(0).toInt();
        // An empty text has no first character, and front() below must not be called on it.
        if (texto.isEmpty())
            continue;
        EXPECT_EQ(texto.endsWith(QLatin1Char(' ')), !semBrancoFinal.contains(numero)) << numero;
        EXPECT_EQ(texto.endsWith(QLatin1String("  ")), numero == 108) << numero;
        EXPECT_EQ(texto.front().isLower(), minusculas.contains(numero)) << numero;
        EXPECT_NE(texto.front(), QLatin1Char(' ')) << numero;
    }
}

// The load on the sample database.
class CargaODS : public CargaTest
{
protected:
    void roda(const char* uf = "MG", int ano = 2025)
    {
        entidade(uf, ano).ATUALIZA_OBJETIVO_META_ODS();
    }

    // Every row as key, number, goal reference and text.
    QStringList objetivosGravados()
    {
        // In SQL a null operand makes the whole concatenation null, so COALESCE keeps the key and
        // number visible when the text is null. With the key in the string, a row deleted and
        // inserted again under a new key shows as a change.
        return coluna(QStringLiteral(
            "SELECT PK_OBJETIVO_ODS || '|' || OBJETIVOODS || '|' || "
            "COALESCE(OBJETIVOODSNOME, '<null>') FROM OBJETIVO_ODS ORDER BY OBJETIVOODS"));
    }
    QStringList metasGravadas()
    {
        return coluna(QStringLiteral(
            "SELECT PK_META_ODS || '|' || METAODS || '|' || COALESCE(FK_OBJETIVO_ODS, -1) || '|' "
            "|| COALESCE(METAODSNOME, '<null>') FROM META_ODS ORDER BY METAODS"));
    }
    // Each target's number and the number of the goal that its reference finds ("-" for none).
    QStringList metasPorObjetivo()
    {
        // The left join keeps targets whose reference is null or finds no goal. The cast gives
        // COALESCE two character operands, so that "-" can stand in for the number. A row reads
        // "158/7", the form metasDaLista builds.
        return coluna(QStringLiteral(
            "SELECT M.METAODS || '/' || COALESCE(CAST(O.OBJETIVOODS AS VARCHAR(5)), '-') FROM "
            "META_ODS M LEFT JOIN "
            "OBJETIVO_ODS O ON O.PK_OBJETIVO_ODS = M.FK_OBJETIVO_ODS ORDER BY M.METAODS"));
    }
    // The rows come in list order, which equals the ORDER BY METAODS of the queries only because
    // the list is sorted by number, as TargetsNumberedGoalAfterGoal checks.
    QStringList metasDaLista()
    {
        QStringList todas;
        for (const Linha& l : metas())
            todas << l.campo(0) + QLatin1Char('/') + l.campo(1);
        return todas;
    }
};

TEST_F(CargaODS, FirstRunWritesEveryGoalAndTarget)
{
    roda();

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 17);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS")), 169);
    // Goes through the join, so it proves that each stored reference leads to the goal with the
    // right number, whatever keys the goals were given.
    EXPECT_EQ(metasPorObjetivo(), metasDaLista());
    for (const Texto& o : kObjetivos)
        EXPECT_EQ(le(QStringLiteral("SELECT OBJETIVOODSNOME FROM OBJETIVO_ODS WHERE OBJETIVOODS "
                                    "= %1")
                         .arg(o.numero))
                      .toString(),
                  QString::fromUtf8(o.texto));
    // Trailing blanks stay.
    EXPECT_EQ(le(QStringLiteral("SELECT METAODSNOME FROM META_ODS WHERE METAODS = 108")).toString(),
              textoDaMeta(108));
    // The comparison above would also pass if the list itself had lost the blanks; this one names
    // them literally.
    EXPECT_TRUE(le(QStringLiteral("SELECT METAODSNOME FROM META_ODS WHERE METAODS = 108"))
                    .toString()
                    .endsWith(QLatin1String("ano  ")));
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(outrasConexoes(), 0);
}

// Whatever the state and the exercise, a second run finds every row by its number and leaves
// the tables as they were.
TEST_F(CargaODS, SecondRunChangesNothing)
{
    roda("MG", 2025);
    const QStringList objetivosAntes = objetivosGravados();
    const QStringList metasAntes = metasGravadas();

    roda("CE", 2019);

    EXPECT_EQ(objetivosGravados(), objetivosAntes);
    EXPECT_EQ(metasGravadas(), metasAntes);
}

// Rows found by number get the list's text and goal; rows of other numbers stay as they are.
TEST_F(CargaODS, StoredRowsOverwrittenOthersKept)
{
    // Goal 3 and target 158 are in the list, goal 99 and target 999 are not. Target 158 starts out
    // under goal 99, so the load has to move it to goal 7 as well as replace its text.
    executa({"INSERT INTO OBJETIVO_ODS (PK_OBJETIVO_ODS, OBJETIVOODS, OBJETIVOODSNOME) VALUES "
             "(7003, 3, 'antigo')",
             "INSERT INTO OBJETIVO_ODS (PK_OBJETIVO_ODS, OBJETIVOODS, OBJETIVOODSNOME) VALUES "
             "(7099, 99, 'outro')",
             "INSERT INTO META_ODS (PK_META_ODS, FK_OBJETIVO_ODS, METAODS, METAODSNOME) VALUES "
             "(8158, 7099, 158, 'antiga')",
             "INSERT INTO META_ODS (PK_META_ODS, FK_OBJETIVO_ODS, METAODS, METAODSNOME) VALUES "
             "(8999, 7099, 999, 'outra')"});

    roda();

    // Rows are ordered by number, so goal 3 is at index 2 and goal 99 comes last. The key 7003
    // must survive, since the row is updated in place.
    EXPECT_EQ(objetivosGravados().at(2), QStringLiteral("7003|3|") + objetivos()[2].campo(1));
    EXPECT_EQ(objetivosGravados().last(), QStringLiteral("7099|99|outro"));
    EXPECT_EQ(le(QStringLiteral("SELECT PK_META_ODS || '|' || METAODSNOME FROM META_ODS WHERE "
                                "METAODS = 158"))
                  .toString(),
              QStringLiteral("8158|") + textoDaMeta(158));
    // 999 sorts after 269, so the kept target belongs at the end.
    EXPECT_EQ(metasPorObjetivo(), metasDaLista() << QStringLiteral("999/99"));
    // Goal 3 reuses its stored row, which leaves 17 listed goals plus goal 99; likewise 169
    // targets plus 999.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 18);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS")), 170);
}

// A goal that the database refuses: its targets are written without a goal, and the failure is
// reported.
TEST_F(CargaODS, RefusedGoalLeavesItsTargetsWithoutGoal)
{
    executa({"ALTER TABLE OBJETIVO_ODS ADD CONSTRAINT CK_OBJETIVO_RECUSADO CHECK (OBJETIVOODS <> "
             "5)"});

    roda();

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 16);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS")), 169);
    QStringList esperadas = metasDaLista();
    // The slash in the suffix keeps goal 15 out: "227/15" does not end in "/5". Target numbers
    // have three digits, so left(4) keeps the number and slash, and "139/5" becomes "139/-".
    for (QString& m : esperadas)
        if (m.endsWith(QLatin1String("/5")))
            m = m.left(4) + QLatin1Char('-');
    EXPECT_EQ(metasPorObjetivo(), esperadas);
    // The nine targets of goal 5, 139 to 147.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM META_ODS WHERE FK_OBJETIVO_ODS IS NULL")),
              9);
    EXPECT_TRUE(verificacao->Erros().startsWith(QLatin1String("Erro :")))
        << verificacao->Erros().toStdString();
    // A refused row is reported through Erros() alone; a box appears only in the case tested next.
    EXPECT_TRUE(mensagens().isEmpty());
}

// A failure outside the rows stops the load with an error box; the goals written before it stay.
TEST_F(CargaODS, FailureOutsideTheRowsStopsWithABox)
{
    // The goals are written before the targets, so their 17 rows are already in place when the
    // load first needs the missing table.
    executa({"DROP TABLE META_ODS"});

    roda();

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OBJETIVO_ODS")), 17);
    const QString prefixo = QStringLiteral("Atualizando Objetivos e Metas ODS \rErro: ");
    // Ends the test when there is no box, since front() below needs one.
    ASSERT_EQ(dialogos->messages.size(), 1u);
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_TRUE(dialogos->messages.front().text.startsWith(prefixo))
        << dialogos->messages.front().text.toStdString();
    // The database's own message follows the prefix. Its wording is not fixed here, only that it
    // is not empty.
    EXPECT_GT(dialogos->messages.front().text.size(), prefixo.size());
    EXPECT_EQ(verificacao->Erros(), dialogos->messages.front().text);
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
