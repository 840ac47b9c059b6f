// The conference reports on the generation fixture: their rows against the declaration files of
// the same bimester, the sixth bimester's next-exercise and payables columns, the entity's
// header, the relation check, the source condition of the expense query, the report screen's
// request and the printing after a generation.

#include "GeracaoFixture.h"

#include "pcasp/PCASP.h"
#include "platform/db/Statement.h"
#include "platform/report/Relatorio.h"
#include "vizid/RelatorioSQL.h"
#include "vizid/UdmRelatorios.h"

#include <QDir>

#include <cmath>
#include <map>
#include <optional>

namespace {

// The last test compares the whole message list with this one text, so a generation that showed a
// second box would fail it.
const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");
// Given by a sixth-bimester report when the 2026 database is not installed. It is a notice and not
// a refusal: the report is printed all the same.
const QString kSemBase2026 = QStringLiteral(
    "Base de 2026 não encontrada. As informações de previsão ficarão sem preencher.");

// Keeps only the texts, in the order shown, so a test can compare the whole list at once and catch
// an extra, missing or repeated message. Captions are not compared.
QStringList textos(const std::vector<ui::Message>& mensagens)
{
    QStringList lista;
    for (const ui::Message& m : mensagens)
        lista << m.text;
    return lista;
}

// The amount of cell V<n> of a declaration line ("V0:[>R$102000,00<]:-...").
double celula(const QStringList& campos, int n)
{
    // The colon belongs to the prefix so that V1 does not also match a cell V10. The fields are
    // searched by this prefix and not by position, so the code and other fields of the line may
    // stand anywhere.
    const QString prefixo = QStringLiteral("V%1:[>R$").arg(n);
    for (const QString& campo : campos) {
        if (!campo.startsWith(prefixo))
            continue;
        // The amount is what lies between the prefix and this end mark: "V0:[>R$102000,00<]:-..."
        // gives "102000,00".
        const qsizetype fim = campo.indexOf(QStringLiteral("<]"));
        return campo.mid(prefixo.size(), fim - prefixo.size())
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .toDouble();
    }
    // ADD_FAILURE does not leave the function, so a value must still be returned. NAN is within no
    // tolerance, so the caller's EXPECT_NEAR fails too, where a 0 could pass as a real amount.
    ADD_FAILURE() << "no cell V" << n << " in " << campos.join(u';').toStdString();
    return NAN;
}

// An empty cell comes out as 0 here. A test that must tell an empty cell from a zero has to look
// at the variant from `valor` itself.
double numero(const rpt::Dados& dados, size_t linha, const char* campo)
{
    return dados.valor(linha, QString::fromLatin1(campo)).toDouble();
}

// An empty cell comes out as an empty string, so a null text and a blank one look alike to the
// callers.
QString texto(const rpt::Dados& dados, size_t linha, const char* campo)
{
    return dados.valor(linha, QString::fromLatin1(campo)).toString();
}

// The row of the report whose fields hold the values (texts, or amounts given as doubles); -1
// when there is none, and a failure when there are more.
int linhaDe(const rpt::Dados& dados, std::initializer_list<std::pair<const char*, QVariant>> chave)
{
    // The index is signed so that -1 can mean no row. Callers check it before casting it to
    // size_t.
    int achada = -1;
    for (size_t i = 0; i < dados.linhas.size(); ++i) {
        bool igual = true;
        for (const auto& [campo, valor] : chave) {
            // The type of the expected value picks the comparison: a double matches within half a
            // cent, anything else by exact text. An amount must therefore be written as 2000.0,
            // since the int 2000 would be compared as the text "2000".
            if (valor.typeId() == QMetaType::Double)
                igual = igual && std::abs(numero(dados, i, campo) - valor.toDouble()) < 0.005;
            else
                igual = igual && texto(dados, i, campo) == valor.toString();
        }
        if (!igual)
            continue;
        // This only records the failure and the search goes on, so with several matches the last
        // one is returned.
        EXPECT_EQ(achada, -1) << "row listed twice";
        achada = static_cast<int>(i);
    }
    return achada;
}

using Valores = std::vector<double>;

// Each test gets a fresh recorder, and every report printed through `pede` is appended to it. The
// tests then examine the recorded report, its title, groups and rows, instead of anything drawn.
class RelatorioConferenciaTest : public GeracaoTest
{
protected:
    // Prints the report of the bimester of 2025 as the report screen asks for it.
    ResultadoRelatorio pede(const char* relatorio, int bimestre)
    {
        // Made at the first request, so after the test has installed its databases, and kept for
        // the later requests of the same test.
        if (!modulo)
            modulo = std::make_unique<TdmRelatorio>(registro);
        PedidoRelatorio pedido;
        pedido.relatorio = QString::fromLatin1(relatorio);
        pedido.bimestre = bimestre;
        // Goes through the same entry as the screen, so the checks that can refuse a report run
        // before anything reaches the recorder.
        return pedeRelatorio(*modulo, pedido);
    }

    // Needs at least one printed report. The reference points into the recorder's list, so take it
    // again after each further print instead of keeping the old one.
    const rpt::Relatorio& ultimo()
    {
        EXPECT_FALSE(registro.relatorios.empty());
        return registro.relatorios.back();
    }

    // The path stays that of 2026 even in the test that relabels the two databases as 2021 and
    // 2022; only the contents change there.
    QString seguintePath() const { return root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB"); }

    // Declared before `modulo`, which is built on it: members are destroyed in reverse order, so
    // the module goes first.
    rpt::DestinoRegistro registro;
    std::unique_ptr<TdmRelatorio> modulo;
};

// Two results drawn from the same data are set side by side: the file the generation writes and
// the rows the report prints. Both are reduced to one list of five amounts per formatted code.
TEST_F(RelatorioConferenciaTest, RevenueOfTheSecondBimesterAgreesWithTheDeclaration)
{
    instala();
    TelaGeracaoRegistro tela;
    // The generation has to come before the comparison, because it writes the file that is read
    // further down.
    ASSERT_TRUE(gera(2, tela));
    const ResultadoRelatorio resultado = pede("Receita", 2);
    ASSERT_EQ(resultado.desfecho, DesfechoRelatorio::Impresso)
        << textos(resultado.mensagens).join(u'|').toStdString();
    EXPECT_TRUE(resultado.mensagens.empty());
    ASSERT_EQ(registro.relatorios.size(), 1u);
    const rpt::Relatorio& r = ultimo();
    EXPECT_EQ(r.nome, QStringLiteral("RelReceita"));
    EXPECT_EQ(r.arquivo, QStringLiteral("RelReceita_2º_Bimestre"));
    EXPECT_EQ(r.orientacao, rpt::Orientacao::Retrato);
    // The period is cumulative: it starts on 1 January whatever the bimester, and the second one
    // ends with month 2 x 2 = 4.
    EXPECT_EQ(r.titulo, QStringLiteral("Receitas de 01/01/2025 a 30/04/2025"));
    EXPECT_EQ(r.cabecalho.exercicio, QStringLiteral("2025"));

    // One report row per VIZID code; the declaration sums the codes that re-dot alike
    // (11125001 and 1112500199), so the report's rows are summed per formatted code.
    std::map<QString, Valores> doRelatorio;
    for (size_t i = 0; i < r.dados.linhas.size(); ++i) {
        const QString codigo = texto(r.dados, i, "CODRE_FORMATADO");
        // A blank code would gather unrelated rows under one empty key, so it stops the test here.
        ASSERT_FALSE(codigo.isEmpty()) << i;
        Valores& v = doRelatorio[codigo];
        // The first row of a code gets five zeros; for later rows of the code the size is already
        // 5 and the sums stay as they are.
        v.resize(5);
        // The order of the field names fixes the column number, and the declaration's cells below
        // have to be listed in the same order.
        int c = 0;
        for (const char* campo :
             {"ORCADA_INICIAL", "ORCADA_ATUAL", "REALIZADO", "DEDUCOES", "FUNDEB"})
            v[static_cast<size_t>(c++)] += numero(r.dados, i, campo);
    }
    std::map<QString, Valores> daDeclaracao;
    const QStringList linhasDeclaracao =
        linhas(arquivo(2, QStringLiteral("Previsão e Execução das Receitas Orçamentárias")));
    ASSERT_FALSE(linhasDeclaracao.isEmpty());
    for (const QString& linha : linhasDeclaracao) {
        const QStringList campos = linha.split(u';');
        // Assigned and not added, because the declaration has one line per code already. The
        // columns are cells 0, 1, 2, 3 and 5; cell 4 takes no part in the comparison.
        daDeclaracao[campos[1]] = {celula(campos, 0), celula(campos, 1), celula(campos, 2),
                                   celula(campos, 3), celula(campos, 5)};
    }
    // Equal sizes, together with the search for each declared code below, prove that both sides
    // hold the same codes; neither check would do so alone.
    ASSERT_EQ(doRelatorio.size(), daDeclaracao.size());
    for (const auto& [codigo, valores] : daDeclaracao) {
        // It must stop the test: operator[] would insert an empty list for a missing code, and the
        // column index would then run past its end.
        ASSERT_TRUE(doRelatorio.contains(codigo)) << codigo.toStdString();
        for (size_t c = 0; c < valores.size(); ++c)
            EXPECT_NEAR(doRelatorio[codigo][c], valores[c], 0.005)
                << codigo.toStdString() << " column " << c;
    }

    // The description comes from the code table.
    const int iptu =
        linhaDe(r.dados, {{"CODRE_FORMATADO", "1.1.1.2.50.0.1"}, {"ORCADA_INICIAL", 100000.0}});
    // Two rows share this formatted code, one with a forecast of 100000 and one with 2000, so the
    // forecast is part of the key. The check also keeps -1 from being cast to a huge index.
    ASSERT_GE(iptu, 0);
    EXPECT_EQ(texto(r.dados, static_cast<size_t>(iptu), "NOME_RECEITA"),
              QStringLiteral("Imposto sobre a Propriedade Predial e Territorial Urbana - "
                             "Principal"));
    // A code without postings up to April (17225001) is not listed.
    EXPECT_FALSE(doRelatorio.contains(QStringLiteral("1.7.2.2.50.0.1")));
}

// As for the revenue, but the key is the formatted code with the subfunction's line group, since
// the same category occurs in several subfunctions. The sources are summed away on both sides.
TEST_F(RelatorioConferenciaTest, ExpenseOfTheSecondBimesterAgreesWithTheDeclaration)
{
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));
    ASSERT_EQ(pede("Despesa", 2).desfecho, DesfechoRelatorio::Impresso);
    ASSERT_EQ(registro.relatorios.size(), 1u);
    const rpt::Relatorio& r = ultimo();
    EXPECT_EQ(r.nome, QStringLiteral("RelDespesa"));
    EXPECT_EQ(r.arquivo, QStringLiteral("RelDespesa_2º_Bimestre"));
    EXPECT_EQ(r.orientacao, rpt::Orientacao::Retrato);
    EXPECT_EQ(r.titulo, QStringLiteral("Despesas de 01/01/2025 a 30/04/2025"));
    // The outer group is the source and the inner one the subfunction; the row order checked next
    // follows the same nesting.
    ASSERT_EQ(r.grupos.size(), 2u);
    EXPECT_EQ(r.grupos[0].campo, QStringLiteral("FONTE_RECURSO_STN"));
    EXPECT_EQ(r.grupos[1].campo, QStringLiteral("SUBFUNCAO"));

    // Rows in source and subfunction order, as the groups need them.
    using Chave = std::pair<QString, QString>;
    // Empty until the first row has been read, as that row has nothing before it to be compared
    // with.
    std::optional<Chave> anterior;
    for (size_t i = 0; i < r.dados.linhas.size(); ++i) {
        const Chave chave{texto(r.dados, i, "FONTE_RECURSO_STN"), texto(r.dados, i, "SUBFUNCAO")};
        if (anterior) {
            // Pairs compare by source first and by subfunction only when the sources are equal.
            // 1.500/302 may be followed by 1.502/301, but not by 1.500/301. Equal neighbours are
            // allowed, since several categories share a group.
            EXPECT_LE(*anterior, chave) << i;
        }
        anterior = chave;
    }

    // The declaration's files per source group and subfunction, its file suffix being the
    // subfunction's line group (11 administration, 12 to 17 the subfunctions 301 to 306,
    // 18 the others). Summed per formatted code and subfunction over the sources, both sides
    // must agree. Not comparable, and left out: the declaration's 7.0.00.00.00.00 and
    // 8.0.00.00.00.00 lines (tax sources without the health complement, a second view of the
    // same records); the declaration's line of record 3003 (3.3.90.39.00.00 in 302, source
    // 1.500 with complement 1003), a source the report's condition refuses (1.500 only with
    // complement 1002 or 0); and the report's rows of subfunctions without a declaration file
    // (309) or of codes outside the code table (3390360000, printed with an empty formatted
    // code).
    const std::map<QString, QString> grupoDaSubfuncao = {
        {QStringLiteral("122"), QStringLiteral("11")},
        {QStringLiteral("301"), QStringLiteral("12")},
        {QStringLiteral("302"), QStringLiteral("13")},
        {QStringLiteral("303"), QStringLiteral("14")},
        {QStringLiteral("305"), QStringLiteral("16")},
        {QStringLiteral("244"), QStringLiteral("18")}};
    using Linha = std::pair<QString, QString>; // formatted code, subfunction line group
    std::map<Linha, Valores> daDeclaracao;
    const QDir pasta(saida());
    for (const QString& nome :
         pasta.entryList({QStringLiteral("2º_Bimestre_Previsão e Execução das Despesas*")})) {
        for (const QString& linha : linhas(pasta.filePath(nome))) {
            const QStringList campos = linha.split(u';');
            // These are the declaration lines named above as not comparable. The test on "4_13"
            // drops the 3.3.90.39.00.00 line of that one file only, so the same code in other
            // files still counts.
            if (campos[1].startsWith(u'7') || campos[1].startsWith(u'8') ||
                (campos[1] == QStringLiteral("3.3.90.39.00.00") &&
                 campos[0] == QStringLiteral("4_13")))
                continue;
            // The first field joins source group and line group, and only the part after the
            // underscore is kept: "4_13" gives "13". Files of different source groups thus add up
            // under one subfunction.
            Valores& v = daDeclaracao[{campos[1], campos[0].section(u'_', 1)}];
            v.resize(5);
            // Here the five amounts are cells 0 to 4 without a gap, unlike the revenue file, and
            // they match the order of the report fields named below.
            for (int c = 0; c < 5; ++c)
                v[static_cast<size_t>(c)] += celula(campos, c);
        }
    }
    // Without a minimum, a file name pattern that found nothing would leave the map empty and the
    // loop over it would pass without checking anything.
    ASSERT_GE(daDeclaracao.size(), 8u);
    std::map<Linha, Valores> doRelatorio;
    bool semCodigo = false;
    for (size_t i = 0; i < r.dados.linhas.size(); ++i) {
        const QString codigo = texto(r.dados, i, "CATEC_FORMATADO");
        // Noted before the row may be skipped, because the rows without a code are exactly those
        // the next condition leaves out.
        semCodigo = semCodigo || codigo.isEmpty();
        const auto grupo = grupoDaSubfuncao.find(texto(r.dados, i, "SUBFUNCAO"));
        // Drops rows that have no counterpart in the declaration: a blank formatted code, or a
        // subfunction such as 309 that is not in the map.
        if (codigo.isEmpty() || grupo == grupoDaSubfuncao.end())
            continue;
        Valores& v = doRelatorio[{codigo, grupo->second}];
        v.resize(5);
        int c = 0;
        for (const char* campo : {"PREV_INICIAL", "PREV_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO"})
            v[static_cast<size_t>(c++)] += numero(r.dados, i, campo);
    }
    EXPECT_TRUE(semCodigo) << "the code outside the code table is still printed";
    for (const auto& [linha, valores] : daDeclaracao) {
        // Stops the test on a missing line, because the operator[] below would otherwise create an
        // empty list and be indexed past its end.
        ASSERT_TRUE(doRelatorio.contains(linha))
            << linha.first.toStdString() << " " << linha.second.toStdString();
        for (size_t c = 0; c < valores.size(); ++c)
            EXPECT_NEAR(doRelatorio[linha][c], valores[c], 0.005)
                << linha.first.toStdString() << " " << linha.second.toStdString() << " V" << c;
    }
    // The other direction: a line that only the report has would go unnoticed in the loop above,
    // which walks the declaration's lines.
    for (const auto& [linha, valores] : doRelatorio)
        EXPECT_TRUE(daDeclaracao.contains(linha))
            << linha.first.toStdString() << " " << linha.second.toStdString();
}

// No generation runs here; the expected amounts are written out by hand. The revenue leaves the
// next-year cell empty where there is no forecast, while the expense fills it with 0.
TEST_F(RelatorioConferenciaTest, SixthBimesterAddsTheNextExerciseAndThePayables)
{
    instala();
    // A second next-year record of a code, source and subfunction that 2025 does not have:
    // its amount joins the row the first one inserted.
    vizidtest::execute(
        seguintePath(),
        {"INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, "
         "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, FONTE_STN, "
         "COMPFR_STN, TIPO_MSC) VALUES (1, 3006, 1, 'N', '10', '301', '4.4.90.51.00', '4', '4', "
         "'90', '51', '00', 'PJ', 'OR', '02.01.01', 2500.25, '1.500', 1002, 'SD')"});

    ASSERT_EQ(pede("Receita", 6).desfecho, DesfechoRelatorio::Impresso);
    ASSERT_EQ(registro.relatorios.size(), 1u);
    {
        // The reference is kept to this block because the next print adds to the recorder's list;
        // the expense part takes its own.
        const rpt::Relatorio& r = ultimo();
        EXPECT_EQ(r.nome, QStringLiteral("RelReceitaSexto"));
        EXPECT_EQ(r.arquivo, QStringLiteral("RelReceitaSexto_6º_Bimestre"));
        EXPECT_EQ(r.orientacao, rpt::Orientacao::Paisagem);
        EXPECT_EQ(r.titulo, QStringLiteral("Receitas de 01/01/2025 a 31/12/2025"));
        struct Caso
        {
            const char* formatado;
            double inicial; // the current exercise's forecast, to tell equal codes apart
            std::optional<double> seguinte; // none: an empty cell
        };
        const Caso casos[] = {
            {"1.1.1.2.50.0.1", 100000, 110000},
            {"1.1.1.2.50.0.1", 2000, 1500.55},
            {"1.7.1.1.51.1.1", 300000, 320000},
            {"1.3.2.1.01.0.1", 780, std::nullopt}, // no forecast in 2026
            {"1.7.2.2.50.0.1", 0, std::nullopt},   // 17225001: only in 2025
        };
        for (const Caso& c : casos) {
            const int i =
                linhaDe(r.dados, {{"CODRE_FORMATADO", c.formatado}, {"ORCADA_INICIAL", c.inicial}});
            ASSERT_GE(i, 0) << c.formatado << " " << c.inicial;
            // Read as a variant and not through `numero`, which would turn the expected empty cell
            // into 0 and hide the difference.
            const QVariant seguinte =
                r.dados.valor(static_cast<size_t>(i), QStringLiteral("ORCADA_ANO_SEGUINTE"));
            if (c.seguinte) {
                EXPECT_NEAR(seguinte.toDouble(), *c.seguinte, 0.005) << c.formatado;
            } else {
                EXPECT_TRUE(seguinte.isNull()) << c.formatado;
            }
        }
        // 17199901 exists only in 2026: no row.
        EXPECT_EQ(linhaDe(r.dados, {{"CODRE_FORMATADO", "1.7.1.9.99.0.1"}}), -1);
    }

    ASSERT_EQ(pede("Despesa", 6).desfecho, DesfechoRelatorio::Impresso);
    ASSERT_EQ(registro.relatorios.size(), 2u);
    // Taken again after the second print, so it is the expense report and no longer the revenue
    // one.
    const rpt::Relatorio& r = ultimo();
    EXPECT_EQ(r.nome, QStringLiteral("RelDespesaSexto"));
    EXPECT_EQ(r.arquivo, QStringLiteral("RelDespesaSexto_6º_Bimestre"));
    EXPECT_EQ(r.orientacao, rpt::Orientacao::Paisagem);
    EXPECT_EQ(r.titulo, QStringLiteral("Despesas de 01/01/2025 a 31/12/2025"));
    struct Caso
    {
        const char* codigo;
        const char* fonte;
        const char* subfuncao;
        Valores valores; // PREV_INICIAL, PREV_ATUAL, EMPENHADO, LIQUIDADO, PAGO, RESTOS, next
    };
    // In the first two rows the payables equal committed less settled: 10000.50 - 8000.50 = 2000
    // and 90000 - 75000 = 15000. In the third, the 2500.25 inserted above brings next year's
    // budget to 42500.25, so the record already there holds 40000.00.
    const Caso casos[] = {
        // Payables of 2000.00 at 31 December on a row of the exercise; next year's 130000.00
        // of 1.500 goes to the 1.500 row.
        {"3.1.90.11.00.00", "1.502", "301", {20000, 20000, 10000.5, 8000.5, 8000.5, 2000, 0}},
        {"3.1.90.11.00.00", "1.500", "301", {100000, 115000, 90000, 75000, 60000, 15000, 130000}},
        // Only next year's budget, from two records of one key: one row, zeros elsewhere.
        {"4.4.90.51.00.00", "1.500", "301", {0, 0, 0, 0, 0, 0, 42500.25}},
        {"3.3.90.30.00.00", "1.600", "306", {0, 0, 0, 0, 0, 0, 7000}},
        // Record 3003 (complement 1003) is outside the report's sources but its payables are
        // not: a row of payables only, which next year's budget of the same key joins.
        {"3.3.90.39.00.00", "1.500", "302", {0, 0, 0, 0, 0, 2345.67, 55000}},
    };
    // Code, source and subfunction together identify a row, and `linhaDe` fails if a key is listed
    // twice. This is what proves that next year's amounts joined an existing row instead of adding
    // another.
    for (const Caso& c : casos) {
        const int i = linhaDe(r.dados, {{"CATEC_FORMATADO", c.codigo},
                                        {"FONTE_RECURSO_STN", c.fonte},
                                        {"SUBFUNCAO", c.subfuncao}});
        ASSERT_GE(i, 0) << c.codigo << " " << c.fonte << " " << c.subfuncao;
        // Walks the expected amounts in step with the field names, so both lists must keep the
        // same order.
        int k = 0;
        for (const char* campo : {"PREV_INICIAL", "PREV_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO",
                                  "RESTOS", "ORCADA_ANO_SEGUINTE"})
            EXPECT_NEAR(numero(r.dados, static_cast<size_t>(i), campo),
                        c.valores[static_cast<size_t>(k++)], 0.005)
                << c.codigo << " " << c.fonte << " " << c.subfuncao << " " << campo;
    }
    // The code alone is enough as a key here because both next-year records ended in a single row;
    // two rows would make `linhaDe` fail.
    const int nova = linhaDe(r.dados, {{"CATEC_FORMATADO", "4.4.90.51.00.00"}});
    ASSERT_GE(nova, 0);
    // The description is filled in even though the row has no amount in the current exercise.
    EXPECT_EQ(texto(r.dados, static_cast<size_t>(nova), "NOME_DESPESA_VIZID"),
              QStringLiteral("Obras e Instalações"));
}

// The sixth bimester of an exercise before 2022 whose next exercise has the new source codes:
// next year's rows join the current rows of the previous-year source they translate to, and
// next year's budget is read up to 31 January, so a category first committed later in the
// next exercise brings no row.
TEST_F(RelatorioConferenciaTest, SixthBimesterOf2021JoinsNextYearOnThePreviousSource)
{
    instala();
    // The 2025 database is made to stand for 2021. The new record 3960 has its budget of 1000.00
    // under the long source code 1.001.0000.
    vizidtest::execute(
        exercisePath(),
        {"UPDATE CADCLI SET MEXER = '2021'",
         "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, "
         "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, FONTE_STN, "
         "COMPFR_STN) VALUES (1, 3960, 2, 'N', '10', '301', '3.3.90.30.00', '3', '3', '90', "
         "'30', '00', 'AT', 'OR', '02.02.01', 1000.00, '1.001.0000', 0)"});
    // The 2026 database stands for 2022, where the same record has the source 1.500 and a budget
    // of 2500.00. The commitment is dated 10 March, after the 31 January limit, and uses category
    // 3.3.90.39.00 so that a row brought by it could be told from the budget's.
    vizidtest::execute(
        seguintePath(),
        {"UPDATE CADCLI SET MEXER = '2022'",
         "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, "
         "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, FONTE_STN, "
         "COMPFR_STN) VALUES (1, 3960, 2, 'N', '10', '301', '3.3.90.30.00', '3', '3', '90', "
         "'30', '00', 'AT', 'OR', '02.02.01', 2500.00, '1.500', 0)",
         "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, VADEM, CATEC, CATEGORIA, "
         "GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONTE_STN) VALUES (-1, 1, 3960, 1, 'OR', "
         "'10.03.2022', 300.00, '3.3.90.39.00', '3', '3', '90', '39', '00', '1.500')"});
    // The exercise as the start-up reads it of a 2021 installation with its 2022 database.
    ANO_EXERCICIO = 2021;
    // Without a next exercise the report would leave out next year's amounts, and the checks below
    // would not test the join.
    ASSERT_TRUE(EXISTE_BASE_SEGUINTE);
    // Anything this query read before the updates above is out of date; closing and opening it
    // makes it fetch the client record again.
    dm->qrCliente.close();
    dm->qrCliente.open();

    ASSERT_EQ(pede("Despesa", 6).desfecho, DesfechoRelatorio::Impresso);
    const rpt::Relatorio& r = ultimo();
    EXPECT_EQ(r.titulo, QStringLiteral("Despesas de 01/01/2021 a 31/12/2021"));
    const int linha = linhaDe(r.dados, {{"CATEC_FORMATADO", "3.3.90.30.00.00"},
                                        {"FONTE_RECURSO_STN", "1.001.0000"},
                                        {"SUBFUNCAO", "301"}});
    ASSERT_GE(linha, 0);
    // The 1000 of 2021 and the 2500 of 2022 must stand on the one row of source 1.001.0000, which
    // shows that 1.500 was translated before the rows were joined.
    EXPECT_NEAR(numero(r.dados, static_cast<size_t>(linha), "PREV_INICIAL"), 1000, 0.005);
    EXPECT_NEAR(numero(r.dados, static_cast<size_t>(linha), "ORCADA_ANO_SEGUINTE"), 2500, 0.005);
    // A row under 1.500 would mean that next year's budget was added with its own source code,
    // beside the current row instead of on it.
    EXPECT_EQ(linhaDe(r.dados, {{"CATEC_FORMATADO", "3.3.90.30.00.00"},
                                {"FONTE_RECURSO_STN", "1.500"},
                                {"SUBFUNCAO", "301"}}),
              -1);
    // This row could only come from the commitment of March 2022, which lies after the limit.
    EXPECT_EQ(linhaDe(r.dados, {{"CATEC_FORMATADO", "3.3.90.39.00.00"},
                                {"FONTE_RECURSO_STN", "1.500"},
                                {"SUBFUNCAO", "301"}}),
              -1);
}

TEST_F(RelatorioConferenciaTest, SixthBimesterWithoutTheNextExerciseSaysSoAndPrints)
{
    // The argument leaves the 2026 database out of the installation.
    instala(false);
    for (const char* relatorio : {"Receita", "Despesa"}) {
        const ResultadoRelatorio resultado = pede(relatorio, 6);
        EXPECT_EQ(resultado.desfecho, DesfechoRelatorio::Impresso) << relatorio;
        // Comparing the whole list shows that each request gives the notice exactly once, the
        // second as well as the first.
        EXPECT_EQ(textos(resultado.mensagens), QStringList{kSemBase2026}) << relatorio;
    }
    ASSERT_EQ(registro.relatorios.size(), 2u);
    const rpt::Relatorio& receita = registro.relatorios[0];
    const rpt::Relatorio& despesa = registro.relatorios[1];
    EXPECT_EQ(receita.nome, QStringLiteral("RelReceitaSexto"));
    EXPECT_EQ(despesa.nome, QStringLiteral("RelDespesaSexto"));
    // The loops below would pass on an empty report, so both reports must have rows.
    ASSERT_FALSE(receita.dados.linhas.empty());
    ASSERT_FALSE(despesa.dados.linhas.empty());
    for (size_t i = 0; i < receita.dados.linhas.size(); ++i)
        EXPECT_TRUE(receita.dados.valor(i, QStringLiteral("ORCADA_ANO_SEGUINTE")).isNull()) << i;
    bool comRestos = false;
    for (size_t i = 0; i < despesa.dados.linhas.size(); ++i) {
        // Unlike the revenue, the expense report holds a real 0.0 here and not an empty cell;
        // comparing variants tells the two apart.
        EXPECT_EQ(despesa.dados.valor(i, QStringLiteral("ORCADA_ANO_SEGUINTE")), QVariant(0.0))
            << i;
        // One row with payables is enough, since many rows rightly have none.
        comRestos = comRestos || numero(despesa.dados, i, "RESTOS") != 0;
    }
    EXPECT_TRUE(comRestos) << "the payables do not need the next exercise";
}

// An entity's name and address as wide as CADCLI holds them reach the header of the portrait
// and the landscape reports whole, accents and all (the drawing wraps them within the header).
TEST_F(RelatorioConferenciaTest, TheHeaderCarriesTheWholeNameAndAddress)
{
    instala();
    const QString nome = QStringLiteral(
        "Consórcio Intermunicipal de Saúde das Microrregiões do Alto Vale do Rio Pardo/RS");
    const QString endereco =
        QStringLiteral("Avenida Governador Francisco de Assis Rosa e Silva, nº 12.34");
    // Guards the sample itself: the texts have to fill the 80 and 60 characters, or a header cut
    // near the limit would go unnoticed. Accented letters count as one character each, although
    // they take two bytes in UTF-8.
    ASSERT_EQ(nome.size(), 80);
    ASSERT_EQ(endereco.size(), 60);
    // The bytes are kept in a named variable because `constData` only points into them and they
    // must last until the statement has run. The values go between plain quotes, so a sample text
    // with an apostrophe would have to double it.
    const QByteArray sql = QStringLiteral("UPDATE CADCLI SET CLNT1 = '%1', ENDERE = '%2'")
                               .arg(nome, endereco)
                               .toUtf8();
    vizidtest::execute(exercisePath(), {sql.constData()});
    // One request of each layout: the second bimester prints in portrait and the sixth in
    // landscape.
    for (const auto& [relatorio, bimestre] : {std::pair{"Receita", 2}, std::pair{"Despesa", 6}})
        ASSERT_EQ(pede(relatorio, bimestre).desfecho, DesfechoRelatorio::Impresso) << relatorio;
    ASSERT_EQ(registro.relatorios.size(), 2u);
    EXPECT_EQ(registro.relatorios[0].orientacao, rpt::Orientacao::Retrato);
    EXPECT_EQ(registro.relatorios[1].orientacao, rpt::Orientacao::Paisagem);
    for (const rpt::Relatorio& r : registro.relatorios) {
        EXPECT_EQ(r.cabecalho.entidade, nome) << r.nome.toStdString();
        EXPECT_EQ(r.cabecalho.endereco, endereco) << r.nome.toStdString();
    }
}

// Records without a VIZID code stop the report with a message; an empty code counts as
// related here.
struct CasoRelacionamento
{
    // Also becomes the last part of the test's name, where Google Test accepts only letters,
    // digits and underscores, and it must be unique within the suite.
    const char* nome;
    const char* relatorio;
    int bimestre;
    std::vector<const char*> exercicio; // statements on 2025
    std::vector<const char*> seguinte;  // and on 2026
    const char* mensagem;               // nullptr: printed
    // Makes Google Test show the case's name in its messages; without it the raw bytes of the
    // structure would be printed.
    friend void PrintTo(const CasoRelacionamento& c, std::ostream* os) { *os << c.nome; }
};

class Relacionamento : public RelatorioConferenciaTest,
                       public testing::WithParamInterface<CasoRelacionamento>
{
};

// Each case changes the data first and then asks for one report. A refusal must give exactly one
// message and print nothing; a pass must give no message and print one report.
TEST_P(Relacionamento, StopsOnlyOnANullCode)
{
    const CasoRelacionamento& c = GetParam();
    instala();
    // Run after the installation and before the request, in the order listed: the revenue cases
    // insert the table row before they change the record's code.
    for (const char* sql : c.exercicio)
        vizidtest::execute(exercisePath(), {sql});
    for (const char* sql : c.seguinte)
        vizidtest::execute(seguintePath(), {sql});

    const ResultadoRelatorio resultado = pede(c.relatorio, c.bimestre);
    if (c.mensagem) {
        EXPECT_EQ(resultado.desfecho, DesfechoRelatorio::SemRelacionamento);
        EXPECT_EQ(textos(resultado.mensagens), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(registro.relatorios.empty());
    } else {
        EXPECT_EQ(resultado.desfecho, DesfechoRelatorio::Impresso)
            << textos(resultado.mensagens).join(u'|').toStdString();
        EXPECT_TRUE(resultado.mensagens.empty());
        EXPECT_EQ(registro.relatorios.size(), 1u);
    }
}

// Gives the code 1112.50.0.1.01 a row in the revenue table. The case without this row shows that a
// null code is reported only when the row exists.
constexpr const char* kRectabIptu =
    "INSERT INTO RECTAB (PK_RECTAB, DB, CODRE, NOMRE, TIPO, VALIDO) VALUES (-1, 1, "
    "'1112.50.0.1.01', 'IPTU de anos anteriores', 'A', 'S')";

// The cases come in contrasts: null against empty code, revenue with and without its table row,
// and a null code in 2026, which stops the sixth bimester but not the fifth, as that one does not
// use the next exercise.
INSTANTIATE_TEST_SUITE_P(
    Casos, Relacionamento,
    testing::Values(
        CasoRelacionamento{
            "RevenueNull",
            "Receita",
            2,
            {kRectabIptu, "UPDATE RECDIS SET CONTA_VIZID_2016 = NULL WHERE FICHA = 2"},
            {},
            "Existem Contas de Receita do Ano 2025 sem Relacionamento! Acesse o "
            "Menu Relacionamento das Tabelas!"},
        CasoRelacionamento{"RevenueEmpty",
                           "Receita",
                           2,
                           {kRectabIptu, "UPDATE RECDIS SET CONTA_VIZID_2016 = '' WHERE FICHA = 2"},
                           {},
                           nullptr},
        CasoRelacionamento{"RevenueNullWithoutRevenueTableRow",
                           "Receita",
                           2,
                           {"UPDATE RECDIS SET CONTA_VIZID_2016 = NULL WHERE FICHA = 2"},
                           {},
                           nullptr},
        CasoRelacionamento{"ExpenseNull",
                           "Despesa",
                           2,
                           {"UPDATE TABCATEC SET CONTA_VIZID_2016 = NULL WHERE CATEC = "
                            "'3.3.90.30.00'"},
                           {},
                           "Existem Contas de Despesa do Ano 2025 sem Relacionamento! Acesse o "
                           "Menu Relacionamento das Tabelas!"},
        CasoRelacionamento{"ExpenseEmpty",
                           "Despesa",
                           2,
                           {"UPDATE TABCATEC SET CONTA_VIZID_2016 = '' WHERE CATEC = "
                            "'3.3.90.30.00'"},
                           {},
                           nullptr},
        CasoRelacionamento{"NextExerciseExpenseNullInTheSixthBimester",
                           "Despesa",
                           6,
                           {},
                           {"UPDATE TABCATEC SET CONTA_VIZID_2016 = NULL WHERE CATEC = "
                            "'3.3.90.30.00'"},
                           "Existem Contas de Despesa do Ano 2026 sem Relacionamento! Acesse o "
                           "Menu Relacionamento das Tabelas!"},
        CasoRelacionamento{"NextExerciseIgnoredBeforeTheSixthBimester",
                           "Despesa",
                           5,
                           {},
                           {"UPDATE TABCATEC SET CONTA_VIZID_2016 = NULL"},
                           nullptr}),
    [](const testing::TestParamInfo<CasoRelacionamento>& info) { return info.param.nome; });

// An empty VIZID code is no code of the code table: its line is printed without a formatted
// code or description, not under the table's first row.
TEST_F(RelatorioConferenciaTest, AnEmptyCodeLeavesItsLineUnformatted)
{
    instala();
    // One revenue record and one expense category get an empty code. An empty code passes the
    // relation check, so both reports are printed.
    vizidtest::execute(exercisePath(),
                       {"UPDATE RECDIS SET CONTA_VIZID_2016 = '' WHERE FICHA = 2",
                        "UPDATE TABCATEC SET CONTA_VIZID_2016 = '' WHERE CATEC = '4.4.90.52.00'"});
    ASSERT_EQ(pede("Receita", 2).desfecho, DesfechoRelatorio::Impresso);
    ASSERT_EQ(pede("Despesa", 2).desfecho, DesfechoRelatorio::Impresso);
    ASSERT_EQ(registro.relatorios.size(), 2u);
    const rpt::Dados& receita = registro.relatorios[0].dados;
    const rpt::Dados& despesa = registro.relatorios[1].dados;
    // With its code blanked the row cannot be found by code any more, so its forecast serves as
    // the key; 45000.0 does the same for the expense below.
    const int iptu = linhaDe(receita, {{"ORCADA_INICIAL", 2000.0}});
    ASSERT_GE(iptu, 0);
    // `texto` gives an empty string for a null cell as well, so this accepts either form of
    // missing code.
    EXPECT_EQ(texto(receita, static_cast<size_t>(iptu), "CODRE_FORMATADO"), QString());
    EXPECT_EQ(texto(receita, static_cast<size_t>(iptu), "NOME_RECEITA"), QString());
    const int equipamentos = linhaDe(despesa, {{"PREV_INICIAL", 45000.0}});
    ASSERT_GE(equipamentos, 0);
    EXPECT_EQ(texto(despesa, static_cast<size_t>(equipamentos), "CATEC_FORMATADO"), QString());
    EXPECT_EQ(texto(despesa, static_cast<size_t>(equipamentos), "NOME_DESPESA_VIZID"), QString());
}

TEST_F(RelatorioConferenciaTest, SourceConditionUpTo2021)
{
    instala();
    IPCASP& pcasp = *dm->PCASP_OBJ;
    // In LIKE an underscore stands for exactly one character, so '_.001%' takes 1.001.0000 and
    // 2.001.0000 alike, while '1.001%' takes only the first.
    const QString qualquer = QStringLiteral(
        "(D.FONTE_STN LIKE '_.001%' OR D.FONTE_STN LIKE '_.211%' OR D.FONTE_STN LIKE '_.212%' OR "
        "D.FONTE_STN LIKE '_.213%' OR D.FONTE_STN LIKE '_.214%' OR D.FONTE_STN LIKE '_.215%' OR "
        "D.FONTE_STN LIKE '_.220%' OR D.FONTE_STN LIKE '_.230%' OR D.FONTE_STN LIKE '_.240%' OR "
        "D.FONTE_STN LIKE '_.290%') ");
    // The second argument is the parameter and the third the state of GO. Up to 2021 only the
    // second matters, so all four combinations give just two texts.
    EXPECT_EQ(relatoriosql::filtroFonte(2021, false, false, pcasp), qualquer);
    EXPECT_EQ(relatoriosql::filtroFonte(2021, false, true, pcasp), qualquer);
    QString exercicio = qualquer;
    // The opening quote is part of the searched text, so only the start of each pattern is
    // changed.
    exercicio.replace(QStringLiteral("'_."), QStringLiteral("'1."));
    // Until 2021 the parameter applies in every state.
    EXPECT_EQ(relatoriosql::filtroFonte(2021, true, false, pcasp), exercicio);
    EXPECT_EQ(relatoriosql::filtroFonte(2021, true, true, pcasp), exercicio);
}

TEST_F(RelatorioConferenciaTest, SourceConditionFrom2022)
{
    instala();
    IPCASP& pcasp = *dm->PCASP_OBJ;
    // The expected text is built from the same conditions the PCASP object supplies, so the test
    // checks how they are put together and not their full wording.
    const QString p11 = pcasp.FiltroFinalidade(QStringLiteral("D"), QString(),
                                               TFinalidadeRecurso::frSaudeProprios, nullptr);
    const QString p12 = pcasp.FiltroFinalidade(QStringLiteral("D"), QString(),
                                               TFinalidadeRecurso::frSaudeVinculado, nullptr);
    // Empty parts would still match in the concatenation below, leaving only the brackets tested.
    ASSERT_FALSE(p11.isEmpty());
    ASSERT_FALSE(p12.isEmpty());
    const QString filtro = relatoriosql::filtroFonte(2023, false, false, pcasp);
    // Checked against a literal as well: two brackets come from the source condition and the rest,
    // "( (D.funcao = '10'", is the start of the first PCASP part. This ties the result to health
    // expenses whatever that part returns.
    EXPECT_TRUE(filtro.startsWith(QStringLiteral("((( (D.funcao = '10'"))) << filtro.toStdString();
    EXPECT_TRUE(filtro.startsWith(QStringLiteral("((") + p11 + QStringLiteral(") OR (") + p12 +
                                  QStringLiteral(")  OR (D.FONTE_STN LIKE '_.755%' AND "
                                                 "COALESCE(D.COMPFR_STN,0) = 0) ")))
        << filtro.toStdString();
    EXPECT_TRUE(filtro.endsWith(QStringLiteral("OR (D.FONTE_STN LIKE '_.605%') )")))
        << filtro.toStdString();

    // Other states: the parameter changes nothing. GO with it: every "_." pattern takes group 1.
    EXPECT_EQ(relatoriosql::filtroFonte(2023, true, false, pcasp), filtro);
    EXPECT_EQ(relatoriosql::filtroFonte(2023, false, true, pcasp), filtro);
    const QString go = relatoriosql::filtroFonte(2023, true, true, pcasp);
    // The expected text is the unrestricted one with each "_." turned into "1."; the patterns that
    // name group 2 outright contain no "_." and so stay.
    EXPECT_EQ(go, QString(filtro).replace(QStringLiteral("_."), QStringLiteral("1.")));
    EXPECT_TRUE(go.contains(QStringLiteral("LIKE '1.755%'")));
    EXPECT_TRUE(go.contains(QStringLiteral("like '2.500%'"))) << "group 2 patterns stay";

    // Each condition prepares and runs inside the expense query.
    for (const QString& condicao : {filtro, go}) {
        fb::Statement consulta(dm->Conexao, relatoriosql::despesa(condicao, false));
        // The same period as the second bimester's report. Both dates have to be bound before the
        // query runs.
        consulta.bind(QStringLiteral("DATAINI"), QDate(2025, 1, 1));
        consulta.bind(QStringLiteral("DATAFIM"), QDate(2025, 4, 30));
        EXPECT_NO_THROW(consulta.execute()) << condicao.toStdString();
    }
}

TEST_F(RelatorioConferenciaTest, TheRequestNeedsABimesterAndSetsThePeriod)
{
    instala();
    // Bimester 0 stands for nothing chosen. The refused request still creates `modulo`, which the
    // cases below use directly.
    const ResultadoRelatorio resultado = pede("Receita", 0);
    EXPECT_EQ(resultado.desfecho, DesfechoRelatorio::SemBimestre);
    EXPECT_EQ(textos(resultado.mensagens),
              QStringList{QStringLiteral("Escolha o Bimestre de Referência.")});
    EXPECT_TRUE(registro.relatorios.empty());

    struct Caso
    {
        int bimestre;
        int ano;
        QDate fim;
        const char* fimTexto;
    };
    // The last month is twice the bimester and the last day follows the calendar: bimester 1 ends
    // on 29 February in 2024, a leap year, and on 28 February in 2025.
    const Caso casos[] = {{1, 2024, QDate(2024, 2, 29), "29.02.2024"},
                          {1, 2025, QDate(2025, 2, 28), "28.02.2025"},
                          {6, 2024, QDate(2024, 12, 31), "31.12.2024"}};
    for (const Caso& c : casos) {
        // The same module serves all the cases, so each call must replace the whole period left by
        // the one before.
        preparaPeriodo(*modulo, c.bimestre, c.ano);
        EXPECT_EQ(modulo->dataIni, QDate(c.ano, 1, 1));
        EXPECT_EQ(modulo->dataFim, c.fim);
        // The text form is day.month.year with points, the form in which the SQL of these tests
        // writes its dates.
        EXPECT_EQ(modulo->DTF_R, QString::fromLatin1(c.fimTexto));
        EXPECT_EQ(modulo->BIMESTRE, QString::number(c.bimestre));
        EXPECT_EQ(modulo->ANO, QString::number(c.ano));
    }
}

// Keeps the messages already shown when each report arrives.
class DestinoApos : public rpt::Destino
{
public:
    // Only a reference is kept, so the recorder of the dialogs has to outlive this object.
    explicit DestinoApos(ui::RecordingDialogs& dialogos) : dialogos_(dialogos) {}
    void imprime(const rpt::Relatorio& relatorio) override
    {
        nomes << relatorio.nome;
        // Copied at the moment of printing, because the list of messages may still grow
        // afterwards. One entry is added per report, so it stays in step with `nomes`.
        mensagensAntes.push_back(textos(dialogos_.messages));
    }
    QStringList nomes;
    std::vector<QStringList> mensagensAntes;

private:
    ui::RecordingDialogs& dialogos_;
};

// Checks both the switch and the order: the reports are printed only when asked for, and only
// after the success message has been shown.
TEST_F(RelatorioConferenciaTest, AGenerationPrintsBothReportsWhenAsked)
{
    instala();
    DestinoApos destino(*dialogs);
    // The round without printing comes first, while the list of names is still empty, so any
    // report printed in it would show up.
    for (const bool imprimir : {false, true}) {
        gerador = std::make_unique<TdmGeraBimestral>(&destino);
        gerador->imprimirRelatorios = imprimir;
        // Leaves only this round's messages, so that exactly one success text can be expected each
        // time.
        dialogs->messages.clear();
        TelaGeracaoRegistro tela;
        ASSERT_TRUE(gera(2, tela));
        // Printing the two reports must add no message of its own.
        EXPECT_EQ(textos(dialogs->messages), QStringList{kSucesso});
        if (!imprimir) {
            EXPECT_TRUE(destino.nomes.isEmpty());
        }
    }
    // The destination served both rounds, so exactly two names, revenue before expense, mean that
    // the first round printed nothing and the second printed each report once.
    EXPECT_EQ(destino.nomes,
              (QStringList{QStringLiteral("RelReceita"), QStringLiteral("RelDespesa")}));
    // For both reports the success message was already there when printing began, and nothing else
    // was.
    for (const QStringList& antes : destino.mensagensAntes)
        EXPECT_EQ(antes, QStringList{kSucesso});
}

} // namespace
