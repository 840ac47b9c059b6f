// Rows at the bounds of every loader of the generation, added to the test's own copy of the
// generation fixture: postings on the period's last day and the day after, every resource source
// of every line kind, every (code, source) pair of the remuneration alternatives, inscription
// and reference years at both ends of their windows and just outside. The expected figures are
// absolute and worked out by hand in the comments; the fixture's own movements of a section are
// removed first where they would blur the sums.

#include "GeracaoFixture.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace vizidtest::titulos;

// Bimester 2 of 2025: its last day and the day after.
const QString kDF = QStringLiteral("30.04.2025");
const QString kDF1 = QStringLiteral("01.05.2025");

// ---------------------------------------------------------------- helpers

// Runs the statements on the database file in one transaction of an attachment of its own.
void executa(const QString& banco, const QStringList& comandos)
{
    fb::Connection conexao(testsupport::embedded(banco));
    conexao.open();
    fb::Transaction transacao(conexao);
    for (const QString& sql : comandos)
        fb::Statement(transacao, sql).execute();
    transacao.commit();
}

// An amount in cents as an SQL literal.
QString literal(qint64 centavos)
{
    const qint64 absoluto = std::llabs(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// An amount in cents as the declaration writes it.
QString reais(qint64 centavos)
{
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

QStringList campos(const QString& linha)
{
    return linha.split(QLatin1Char(';'));
}

// The value of cell V<k> of a line ("" for an empty cell, a null text when there is no such
// cell).
QString valor(const QString& linha, int k)
{
    const QString inicio = QStringLiteral("V%1:[>R$").arg(k);
    const qsizetype i = linha.indexOf(inicio);
    if (i < 0)
        return QString();
    const qsizetype de = i + inicio.size();
    return linha.mid(de, linha.indexOf(QStringLiteral("<]"), de) - de);
}

// The cells of a line that are neither empty nor zero, "V<k>=<value>" in the order of the line.
QStringList preenchidas(const QString& linha)
{
    static const QRegularExpression celula(QStringLiteral("(V\\d+):\\[>R\\$([^<]*)<\\]"));
    QStringList lista;
    for (auto it = celula.globalMatch(linha); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(2).isEmpty() && m.captured(2) != QLatin1String("0,00"))
            lista << m.captured(1) + QLatin1Char('=') + m.captured(2);
    }
    return lista;
}

// ---------------------------------------------------------------- the per-source line kinds

// The seventeen line kinds of the per-source sections: the code suffix of the kind's line, its
// resource sources (none for the kinds that are always zero), and the sum of what the sources
// move. Source j (from 1) of kind k moves 100k + j reais, so the sums are 101 (kind 1), 301 + 302
// = 603 (kind 3), 100k + 1 for the other one-source kinds, 1301 + 1302 + 1303 + 1304 = 5210
// (kind 13) and 1701 + ... + 1706 = 10221 (kind 17): a source left out or lines swapped show.
// The consortium's kind 1 takes the sources 500 and 502 of MSC type SD (the movements of kind
// 3's sources, 603) and its kind 3 nothing.
struct TipoLinha
{
    int tipo;
    const char* sufixo;
    const char* fontes;
    int soma;
    int somaConsorcio;
};

constexpr TipoLinha kTipos[] = {
    {1, "01", "501", 101, 603},
    {2, "02", "", 0, 0},
    {3, "03", "500 502", 603, 0},
    {4, "04", "", 0, 0},
    {5, "05", "", 0, 0},
    {6, "12", "600", 601, 601},
    {7, "13", "602", 701, 701},
    {8, "14", "601", 801, 801},
    {9, "15", "603", 901, 901},
    {10, "17", "604", 1001, 1001},
    {11, "18", "605", 1101, 1101},
    {12, "06", "621", 1201, 1201},
    {13, "07", "631 632 633 636", 5210, 5210},
    {14, "16", "707", 1401, 1401},
    {15, "08", "634", 1501, 1501},
    {16, "09", "635", 1601, 1601},
    {17, "10", "622 659 706 710 749 754", 10221, 10221},
};

struct Fonte
{
    QString codigo; // "1.631"
    qint64 centavos;
};

// Every source of every kind with what it moves: 100k + j reais.
std::vector<Fonte> fontes()
{
    std::vector<Fonte> lista;
    for (const TipoLinha& t : kTipos) {
        int j = 0;
        for (const QString& f :
             QString::fromLatin1(t.fontes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            lista.push_back({QStringLiteral("1.") + f, (100LL * t.tipo + ++j) * 100});
    }
    return lista;
}

// The filled cells of each line of a per-source file, "<suffix>: V..=..; ..." in code order.
QStringList porLinha(const QStringList& linhas)
{
    QStringList lista;
    for (const QString& linha : linhas)
        lista << campos(linha).value(1).mid(8) + QStringLiteral(": ") +
                     preenchidas(linha).join(QStringLiteral("; "));
    return lista;
}

// The expected filled cells per kind, in the same form: the cells (V<k>, cents) a kind's sum
// gives.
QStringList esperadoPorLinha(
    const std::function<std::vector<std::pair<int, qint64>>(const TipoLinha&)>& celulas)
{
    std::vector<const TipoLinha*> ordem;
    for (const TipoLinha& t : kTipos)
        ordem.push_back(&t);
    std::sort(ordem.begin(), ordem.end(), [](const TipoLinha* a, const TipoLinha* b) {
        return qstrcmp(a->sufixo, b->sufixo) < 0;
    });
    QStringList lista;
    for (const TipoLinha* t : ordem) {
        QStringList cels;
        for (const auto& [k, centavos] : celulas(*t))
            if (centavos != 0)
                cels << QStringLiteral("V%1=%2").arg(k).arg(reais(centavos));
        lista << QLatin1String(t->sufixo) + QStringLiteral(": ") + cels.join(QStringLiteral("; "));
    }
    return lista;
}

// Each case runs with both loads: the grouped statements and the sections' own.
class GeraBimestralLimitesTest : public GeracaoTest,
                                 public testing::WithParamInterface<TdmGeraBimestral::Carga>
{
protected:
    void SetUp() override
    {
        GeracaoTest::SetUp();
        carga = GetParam();
    }
    void executa(const QStringList& comandos) { ::executa(exercisePath(), comandos); }
};

std::string nomeDaCarga(const testing::TestParamInfo<TdmGeraBimestral::Carga>& info)
{
    return info.param == TdmGeraBimestral::Carga::Agrupada ? "Agrupada" : "Literal";
}

// ---------------------------------------------------------------- revenue deductions

TEST_P(GeraBimestralLimitesTest, DeducoesDoUltimoDiaDoPeriodoContam)
{
    instala();
    // Deduction record 92 deducts from record 1 (11125001), the FUNDEB records 95 and 97 (new)
    // from record 6 (17115111). Postings of 30.04 count, those of 01.05 and of the previous
    // exercise do not.
    executa({
        QStringLiteral("INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, "
                       "CONTA_VIZID_2016, FONTE_STN, COMPFR_STN) VALUES (1, 97, 1, "
                       "'9711.51.1.1.00', 'N', 0.00, NULL, '1.500', 0)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 92, 1, '30.04.2025', -12.34)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 92, 1, '01.05.2025', -43.21)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 92, 1, '31.12.2024', -99.99)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 95, 6, '30.04.2025', -56.78)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 95, 6, '01.05.2025', -87.65)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 97, 6, '30.04.2025', -1.11)"),
        QStringLiteral("INSERT INTO RECEIT (DB, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES "
                       "(1, 97, 6, '01.05.2025', -2.22)"),
    });
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    QString iptu, fpm;
    for (const QString& linha : linhas(arquivo(2, kReceita))) {
        if (campos(linha).value(1) == QLatin1String("1.1.1.2.50.0.1"))
            iptu = linha;
        if (campos(linha).value(1) == QLatin1String("1.7.1.1.51.1.1"))
            fpm = linha;
    }
    // Deductions (V3): the fixture's 200,00 of 15.03 and 12,34 of 30.04; FUNDEB (V5): the
    // fixture's 4000,00 + 3600,00 and 56,78 + 1,11 of 30.04.
    EXPECT_EQ(valor(iptu, 3), QStringLiteral("212,34")) << iptu;
    EXPECT_EQ(valor(iptu, 5), QStringLiteral("0,00")) << iptu;
    EXPECT_EQ(valor(fpm, 3), QStringLiteral("0,00")) << fpm;
    EXPECT_EQ(valor(fpm, 5), QStringLiteral("7657,89")) << fpm;
}

// ---------------------------------------------------------------- remuneration alternatives

// The VIZID code prefixes of each alternative of the remuneration query and the sources it
// takes for them.
struct Alternativa
{
    const char* prefixos;
    const char* fontes;
};

constexpr Alternativa kAlternativas[] = {
    {"192201", "631 632 633 636"},
    {"132101 132102 132103 132105 1329 171399 192250 241199", "600 601 602 603 604 605 631"},
    {"132101 132102 132103 132105 1329 192250", "621 632"},
    {"132101 132102 132103 132105 1329 192250", "622 633"},
    {"192299", "634 636 659"},
    {"1712521 1712522 1712523 1712524 172252", "635"},
    {"171999 172999 173999 241999 242999 243999", "636 659"},
    {"1310", "659"},
};

// A prefix of one alternative with a source that only other alternatives take.
constexpr Alternativa kForaDasAlternativas[] = {
    {"192201", "600"}, {"1310", "635"},   {"192299", "631"},
    {"172252", "659"}, {"241199", "621"}, {"171999", "634"},
};

struct ParRemuneracao
{
    QString codigo; // the prefix completed with zeros to eight digits
    QString fonte;
    int numero; // its line number in the code table, its record 3000 + numero
    bool conta;
};

std::vector<ParRemuneracao> paresRemuneracao()
{
    std::vector<ParRemuneracao> pares;
    int numero = 10;
    const auto junta = [&](const Alternativa& a, bool conta) {
        for (const QString& p : QString::fromLatin1(a.prefixos).split(QLatin1Char(' ')))
            for (const QString& f : QString::fromLatin1(a.fontes).split(QLatin1Char(' ')))
                pares.push_back({p.leftJustified(8, QLatin1Char('0')), f, ++numero, conta});
    };
    for (const Alternativa& a : kAlternativas)
        junta(a, true);
    for (const Alternativa& a : kForaDasAlternativas)
        junta(a, false);
    return pares;
}

TEST_P(GeraBimestralLimitesTest, RemuneracaoTomaCadaParDeCodigoEFonteDasAlternativas)
{
    instala();
    // One record per pair, realising 1000 reais + its line number on 15.03, and a code-table
    // line of its own (the test's copy of the table) so that every pair the query lets through
    // shows in the file. The first digit of the source is free: records alternate 1. and 2.
    const std::vector<ParRemuneracao> pares = paresRemuneracao();
    QStringList comandos;
    QByteArray linhasTabela;
    for (const ParRemuneracao& par : pares) {
        const int ficha = 3000 + par.numero;
        comandos << QStringLiteral("INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, "
                                   "CONTA_VIZID_2016, FONTE_STN, COMPFR_STN) VALUES (1, %1, 2, "
                                   "'1999.99.0.1.00', 'N', 0.00, '%2', '%3.%4', 0)")
                        .arg(ficha)
                        .arg(par.codigo)
                        .arg(par.numero % 2 + 1)
                        .arg(par.fonte)
                 << QStringLiteral("INSERT INTO RECEIT (DB, FICHA, DTLAN, VAREC) VALUES (1, %1, "
                                   "'15.03.2025', %2)")
                        .arg(ficha)
                        .arg(1000 + par.numero);
        linhasTabela += QStringLiteral("<ROW TIPO=\"Outras\" CODIGO=\"%1\" LINHA=\"L%2\" "
                                       "LINHA_NUMERO=\"%2\" TAG=\"#C3\" FONTE_STN=\"%3\"/>\n")
                            .arg(par.codigo)
                            .arg(par.numero)
                            .arg(par.fonte)
                            .toLatin1();
    }
    executa(comandos);
    const QString tabela = root + QStringLiteral("/dados/TABDEF/VIZID_RECEITA_IC_2024.XML");
    QByteArray xml = vizidtest::readAll(tabela);
    ASSERT_TRUE(xml.contains("</ROWDATA>"));
    xml.replace("</ROWDATA>", linhasTabela + "</ROWDATA>");
    QFile arquivoTabela(tabela);
    ASSERT_TRUE(arquivoTabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivoTabela.write(xml);
    arquivoTabela.close();

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    // Line number and realised amount (V2) of every line: the fixture's 13210101 with 600
    // (12,34 + 10,00) and 621 (5,55), then each pair of the alternatives with its own amount;
    // the pairs outside the alternatives are absent.
    QStringList esperado{QStringLiteral("1=22,34"), QStringLiteral("2=5,55")};
    for (const ParRemuneracao& par : pares)
        if (par.conta)
            esperado << QStringLiteral("%1=%2,00").arg(par.numero).arg(1000 + par.numero);
    QStringList obtido;
    for (const QString& linha : linhas(arquivo(2, kRemuneracao)))
        obtido << campos(linha).value(2) + QLatin1Char('=') + valor(linha, 2);
    std::sort(obtido.begin(), obtido.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('='), 0, 0).toInt() <
               b.section(QLatin1Char('='), 0, 0).toInt();
    });
    EXPECT_EQ(obtido, esperado);
}

// ---------------------------------------------------------------- cash and consortia

TEST_P(GeraBimestralLimitesTest, CaixaEConsorcioPorFonteAteOUltimoDia)
{
    instala();
    const std::vector<Fonte> lista = fontes();
    QStringList comandos{QStringLiteral("DELETE FROM ORDCAI"),
                         QStringLiteral("DELETE FROM CONSORCIO_PDETALHE"),
                         QStringLiteral("DELETE FROM CONSORCIO_PREST"),
                         QStringLiteral("DELETE FROM CONSORCIO_FICHA")};

    // Cash: account 9001 of the health fund, one detail per source, crediting the source's
    // amount on 30.04 and 7000,00 on 01.05.
    comandos << QStringLiteral(
        "INSERT INTO DESCON (DB, CONTA, EMPRESA, NOME) VALUES (1, '9001', 2, 'FMS - Limites')");
    // Consortia: statements of April 2025 (counted), May 2025 and April 2024 (not). One budget
    // line of the health function per source, MSC type SD, whose April statement nets its
    // amount a committed, a/10 liquidated and a/100 paid (each less its annulled part); the
    // other statements carry 7000,00 in every column. Lines 950 to 952 count nowhere: source 500
    // of type ED, 502 without a type, 600 of education.
    comandos << QStringLiteral("INSERT INTO CONSORCIO_PREST (CODIGO, DB, ANOREF, MESREF) VALUES "
                               "(901, 1, 2025, '04')")
             << QStringLiteral("INSERT INTO CONSORCIO_PREST (CODIGO, DB, ANOREF, MESREF) VALUES "
                               "(902, 1, 2025, '05')")
             << QStringLiteral("INSERT INTO CONSORCIO_PREST (CODIGO, DB, ANOREF, MESREF) VALUES "
                               "(903, 1, 2024, '04')");
    const auto fichaConsorcio = [&](int codigo, const QString& fonte, const char* tipoMsc,
                                    const char* cfpro, qint64 a) {
        comandos << QStringLiteral("INSERT INTO CONSORCIO_FICHA (CODIGO, DB, NOME, CFPRO, "
                                   "FONTE_STN, COMPFR_STN, TIPO_MSC) VALUES (%1, 1, 'Consórcio "
                                   "%1', '%2', '%3', 0, %4)")
                        .arg(codigo)
                        .arg(QLatin1String(cfpro), fonte,
                             tipoMsc ? QStringLiteral("'%1'").arg(QLatin1String(tipoMsc))
                                     : QStringLiteral("NULL"));
        const QString detalhe = QStringLiteral(
            "INSERT INTO CONSORCIO_PDETALHE (DB, CODFICHA, CODIGOPREST, VLR_EMPENHADO, "
            "VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (1, %1, "
            "%2, %3, 5.00, %4, 2.00, %5, 1.00)");
        comandos << detalhe.arg(codigo).arg(901).arg(literal(a + 500), literal(a / 10 + 200),
                                                     literal(a / 100 + 100));
        for (int prestacao : {902, 903})
            comandos << detalhe.arg(codigo).arg(prestacao).arg(literal(700500), literal(700200),
                                                               literal(700100));
    };
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Fonte& f = lista[i];
        const int contad = static_cast<int>(i) + 1;
        comandos << QStringLiteral("INSERT INTO DESCON_DETALHE (FK_DESCON, DB, CONTA, CONTAD, "
                                   "CONTADNUM, FONTE_STN, COMPFR_STN, VINGRUPO, VINCODIGO, "
                                   "BALCO_TALV, ISF) VALUES ((SELECT PK_DESCON FROM DESCON WHERE "
                                   "CONTA = '9001'), 1, '9001', %1, '9001-%1', '%2', 0, '100', "
                                   "'000', '111110200000000', 'F')")
                        .arg(contad)
                        .arg(f.codigo);
        for (const auto& [data, centavos] : {std::pair{kDF, f.centavos}, std::pair{kDF1, 700000LL}})
            comandos << QStringLiteral("INSERT INTO ORDCAI (DB, CONTA, CONTAD, DTLAN, DEBIT, "
                                       "CREDI, HISTORICO) VALUES (1, '9001', %1, '%2', 0.00, %3, "
                                       "'Movimento')")
                            .arg(contad)
                            .arg(data, literal(centavos));
        fichaConsorcio(900 + contad, f.codigo, "SD", "10.302.0011.2025", f.centavos);
    }
    fichaConsorcio(950, QStringLiteral("1.500"), "ED", "10.302.0011.2025", 500000);
    fichaConsorcio(951, QStringLiteral("1.502"), nullptr, "10.302.0011.2025", 500000);
    fichaConsorcio(952, QStringLiteral("1.600"), "SD", "12.361.0020.2041", 500000);
    executa(comandos);

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    // Cash: each line its kind's sum; the lines 02, 04 and 05 stay zero.
    EXPECT_EQ(porLinha(linhas(arquivo(2, kDispCaixa))), esperadoPorLinha([](const TipoLinha& t) {
                  return std::vector<std::pair<int, qint64>>{{0, t.soma * 100LL}};
              }));
    // Consortia: committed, liquidated and paid of the April statement.
    EXPECT_EQ(porLinha(linhas(arquivo(2, kFonteCons))), esperadoPorLinha([](const TipoLinha& t) {
                  return std::vector<std::pair<int, qint64>>{{0, t.somaConsorcio * 100LL},
                                                             {1, t.somaConsorcio * 10LL},
                                                             {2, t.somaConsorcio * 1LL}};
              }));
}

// ---------------------------------------------------------------- earlier years' payables

TEST_P(GeraBimestralLimitesTest, RestosAPagarPorFonteAnoEProcessamento)
{
    instala();
    // Per source, a processed (RPROC 'S') and an unprocessed ('N') extra-budget record of
    // account 3211 and, with a the source's amount, the commitments:
    //   processed 2024 of 30.04: a, paid a/10 on 30.04 and 7000,00 on 01.05;
    //   unprocessed 2013 of 30.04: a/100, paid in full on 30.04;
    //   processed 2024 of 01.05: 7000,00;
    //   processed 2012 of 30.04: 9000,00, paid in full on 30.04 (a year before the window);
    //   cancellations of 30.04: unprocessed 2024 a/10, processed 2013 a/100;
    //   cancellations outside: unprocessed 2024 of 01.05 and unprocessed 2012, 9000,00 each.
    // The fixture's own commitments are removed.
    QStringList comandos{QStringLiteral("DELETE FROM RATEIO_PAGAMENTO"),
                         QStringLiteral("DELETE FROM VIEWLIQ"),
                         QStringLiteral("DELETE FROM DESPES")};
    const std::vector<Fonte> lista = fontes();
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Fonte& f = lista[i];
        const int fichaS = 7000 + 2 * static_cast<int>(i);
        for (const auto& [ficha, rproc] : {std::pair{fichaS, "S"}, std::pair{fichaS + 1, "N"}})
            comandos << QStringLiteral("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, CATEC, "
                                       "MODALIDADE, CODLO, DOTAC, SATUA, FONTE_STN, COMPFR_STN, "
                                       "BALCO, RPROC) VALUES (1, %1, 2, 'S', '3.3.90.91.00', "
                                       "'90', '02.02.01', 0.00, 0.00, '%2', 0, "
                                       "'321110000000000', '%3')")
                            .arg(ficha)
                            .arg(f.codigo, QLatin1String(rproc));
        const int pk = 70000 + 10 * static_cast<int>(i);
        const auto empenho = [&](int n, int ficha, int ano, const QString& data, qint64 centavos) {
            comandos << QStringLiteral(
                            "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, VADEM, "
                            "CATEC, FONTE_STN, COMPFR_STN, ANO_RESTO, CFPRO_ANT, HISTORICO) "
                            "VALUES (%1, 1, %2, %1, 'OR', '%3', %4, '3.3.90.91.00', '%5', 0, %6, "
                            "'10.301.0010.2011', 'Restos a pagar')")
                            .arg(pk + n)
                            .arg(ficha)
                            .arg(data, literal(centavos), f.codigo)
                            .arg(ano);
        };
        const auto pagamento = [&](int n, const QString& data, qint64 centavos) {
            comandos << QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (DB, PKEMP, DTLAN, VALOR) "
                                       "VALUES (1, %1, '%2', %3)")
                            .arg(pk + n)
                            .arg(data, literal(centavos));
        };
        empenho(0, fichaS, 2024, kDF, f.centavos);
        pagamento(0, kDF, f.centavos / 10);
        pagamento(0, kDF1, 700000);
        empenho(1, fichaS + 1, 2013, kDF, f.centavos / 100);
        pagamento(1, kDF, f.centavos / 100);
        empenho(2, fichaS, 2024, kDF1, 700000);
        empenho(3, fichaS, 2012, kDF, 900000);
        pagamento(3, kDF, 900000);
        empenho(4, fichaS + 1, 2024, kDF, -f.centavos / 10);
        empenho(5, fichaS, 2013, kDF, -f.centavos / 100);
        empenho(6, fichaS + 1, 2024, kDF1, -700000);
        empenho(7, fichaS + 1, 2012, kDF, -900000);
    }
    executa(comandos);

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    // With S a kind's sum: inscribed processed 2024 (V3) S and unprocessed 2013 (V37) S/100;
    // paid processed 2024 (V0) S/10 and unprocessed 2013 (V34) S/100; cancelled unprocessed
    // 2024 (V1) S/10 and processed 2013 (V33) S/100. Nothing else anywhere.
    EXPECT_EQ(
        porLinha(linhas(arquivo(2, kRAPInscritos))), esperadoPorLinha([](const TipoLinha& t) {
            return std::vector<std::pair<int, qint64>>{{3, t.soma * 100LL}, {37, t.soma * 1LL}};
        }));
    EXPECT_EQ(
        porLinha(linhas(arquivo(2, kRAPPagos))), esperadoPorLinha([](const TipoLinha& t) {
            return std::vector<std::pair<int, qint64>>{{0, t.soma * 10LL}, {34, t.soma * 1LL}};
        }));
    EXPECT_EQ(
        porLinha(linhas(arquivo(2, kRAPCancelPres))), esperadoPorLinha([](const TipoLinha& t) {
            return std::vector<std::pair<int, qint64>>{{1, t.soma * 10LL}, {33, t.soma * 1LL}};
        }));
}

TEST_P(GeraBimestralLimitesTest, RestosAPagarDoExercicioNoSextoBimestre)
{
    instala();
    // The fixture's commitments are removed; at 31.12.2025 (CALCULA_APAGAR) remain:
    //   8101, health record of source 500: 1000,00 committed, 600,00 liquidated, 250,00 paid:
    //         processed 350,00, unprocessed 400,00;
    //   8102, health record of source 502: 300,00 liquidated in full, nothing paid: 300,00
    //         processed;
    //   8103, health record of source 636: 2000,00, 500,00 liquidated and paid: 1500,00
    //         unprocessed;
    //   8104, processed payable of 2024, source 631, dated 31.12.2025: 800,00 less 100,00 paid
    //         on 31.12.2025: 700,00 processed; in V3 (inscribed) 800,00, V0 of paid 100,00;
    //   8105, unprocessed payable of 2023, source 754: 500,00, 200,00 liquidated, 50,00 paid:
    //         processed 150,00, unprocessed 300,00; in V7 (inscribed) 500,00, V4 of paid 50,00.
    // Never counted: 8106 (education record), 8107 (payable of education), 8108 and 8109 (dated
    // 01.01.2026).
    QStringList comandos{QStringLiteral("DELETE FROM RATEIO_PAGAMENTO"),
                         QStringLiteral("DELETE FROM VIEWLIQ"),
                         QStringLiteral("DELETE FROM DESPES")};
    struct Ficha
    {
        int ficha;
        const char* extra;
        const char* funcao;
        const char* cfpro;
        const char* fonte;
        const char* rproc;
    };
    constexpr Ficha kFichas[] = {
        {8001, "N", "10", "10.301.0010.2050", "1.500", nullptr},
        {8002, "N", "10", "10.302.0011.2051", "1.502", nullptr},
        {8003, "N", "10", "10.305.0012.2052", "1.636", nullptr},
        {8004, "S", nullptr, nullptr, "1.631", "S"},
        {8005, "S", nullptr, nullptr, "1.754", "N"},
        {8006, "N", "12", "12.361.0020.2055", "1.500", nullptr},
        {8007, "S", nullptr, nullptr, "1.631", "S"},
    };
    const auto texto = [](const char* valor) {
        return valor ? QStringLiteral("'%1'").arg(QLatin1String(valor)) : QStringLiteral("NULL");
    };
    for (const Ficha& f : kFichas)
        comandos << QStringLiteral("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, CFPRO, "
                                   "CATEC, MODALIDADE, CODLO, DOTAC, SATUA, FONTE_STN, COMPFR_STN, "
                                   "BALCO, RPROC) VALUES (1, %1, 2, '%2', %3, %4, '3.3.90.93.00', "
                                   "'90', '02.02.01', 0.00, 0.00, '%5', 0, %6, %7)")
                        .arg(f.ficha)
                        .arg(QLatin1String(f.extra), texto(f.funcao), texto(f.cfpro),
                             QLatin1String(f.fonte),
                             f.rproc ? QStringLiteral("'321110000000000'") : QStringLiteral("NULL"),
                             texto(f.rproc));
    struct Empenho
    {
        int pkemp;
        int ficha;
        const char* data;
        const char* valor;
        const char* anoResto;
        const char* cfproAnt;
    };
    constexpr Empenho kEmpenhos[] = {
        {8101, 8001, "10.03.2025", "1000.00", "NULL", "NULL"},
        {8102, 8002, "05.05.2025", "300.00", "NULL", "NULL"},
        {8103, 8003, "12.02.2025", "2000.00", "NULL", "NULL"},
        {8104, 8004, "31.12.2025", "800.00", "2024", "'10.301.0010.2011'"},
        {8105, 8005, "02.01.2025", "500.00", "2023", "'10.302.0011.2020'"},
        {8106, 8006, "10.03.2025", "4000.00", "NULL", "NULL"},
        {8107, 8007, "02.01.2025", "3000.00", "2024", "'12.361.0020.2040'"},
        {8108, 8001, "01.01.2026", "6000.00", "NULL", "NULL"},
        {8109, 8004, "01.01.2026", "6000.00", "2024", "'10.301.0010.2011'"},
    };
    for (const Empenho& e : kEmpenhos) {
        const char* fonte = nullptr;
        for (const Ficha& f : kFichas)
            if (f.ficha == e.ficha)
                fonte = f.fonte;
        comandos << QStringLiteral("INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, "
                                   "VADEM, CATEC, FONTE_STN, COMPFR_STN, ANO_RESTO, CFPRO_ANT, "
                                   "HISTORICO) VALUES (%1, 1, %2, %1, 'OR', '%3', %4, "
                                   "'3.3.90.93.00', '%5', 0, %6, %7, 'Empenho')")
                        .arg(e.pkemp)
                        .arg(e.ficha)
                        .arg(QLatin1String(e.data), QLatin1String(e.valor), QLatin1String(fonte),
                             QLatin1String(e.anoResto), QLatin1String(e.cfproAnt));
    }
    comandos << QStringLiteral("INSERT INTO VIEWLIQ (DB, PKEMP, NUMSUB, DATAE, VADEM) VALUES "
                               "(1, 8101, 1, '15.04.2025', 600.00)")
             << QStringLiteral("INSERT INTO VIEWLIQ (DB, PKEMP, NUMSUB, DATAE, VADEM) VALUES "
                               "(1, 8102, 1, '06.05.2025', 300.00)")
             << QStringLiteral("INSERT INTO VIEWLIQ (DB, PKEMP, NUMSUB, DATAE, VADEM) VALUES "
                               "(1, 8103, 1, '20.02.2025', 500.00)")
             << QStringLiteral("INSERT INTO VIEWLIQ (DB, PKEMP, NUMSUB, DATAE, VADEM) VALUES "
                               "(1, 8105, 1, '05.06.2025', 200.00)")
             << QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (DB, PKEMP, DTLAN, VALOR) VALUES "
                               "(1, 8101, '20.04.2025', 250.00)")
             << QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (DB, PKEMP, DTLAN, VALOR) VALUES "
                               "(1, 8103, '25.02.2025', 500.00)")
             << QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (DB, PKEMP, DTLAN, VALOR) VALUES "
                               "(1, 8104, '31.12.2025', 100.00)")
             << QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (DB, PKEMP, DTLAN, VALOR) VALUES "
                               "(1, 8105, '10.07.2025', 50.00)");
    executa(comandos);

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(6, tela));

    // Kind 3 (500, 502): 350,00 + 300,00 processed, 400,00 unprocessed; kind 13 (631, 636):
    // 700,00 and 1500,00; kind 17 (754): 150,00 and 300,00.
    const QStringList vazias =
        esperadoPorLinha([](const TipoLinha&) { return std::vector<std::pair<int, qint64>>{}; });
    QStringList inscritos = vazias;
    inscritos.replace(vazias.indexOf(QStringLiteral("03: ")),
                      QStringLiteral("03: V0=650,00; V1=400,00"));
    inscritos.replace(vazias.indexOf(QStringLiteral("07: ")),
                      QStringLiteral("07: V0=700,00; V1=1500,00; V3=800,00"));
    inscritos.replace(vazias.indexOf(QStringLiteral("10: ")),
                      QStringLiteral("10: V0=150,00; V1=300,00; V7=500,00"));
    EXPECT_EQ(porLinha(linhas(arquivo(6, kRAPInscritos))), inscritos);
    QStringList pagos = vazias;
    pagos.replace(vazias.indexOf(QStringLiteral("07: ")), QStringLiteral("07: V0=100,00"));
    pagos.replace(vazias.indexOf(QStringLiteral("10: ")), QStringLiteral("10: V4=50,00"));
    EXPECT_EQ(porLinha(linhas(arquivo(6, kRAPPagos))), pagos);
}

// ---------------------------------------------------------------- cancelled payables, unmet limit

TEST_P(GeraBimestralLimitesTest, ExecucaoPorAnoDeReferenciaNasPontasDaJanela)
{
    instala();
    // One health record per modality. Each commitment of 30.04 below, of m reais, is liquidated
    // by m/2 and paid by m/4 on 30.04, and again by 7000,00 each on 01.05, and has a sibling
    // commitment of 7000,00 dated 01.05:
    //   cancelled payables, 2025 (first line): 1000 (35), 200 (45), 40 (75), 4 (95);
    //                       2014 (last line): 100, 20, 4, 0,40;
    //   unmet limit, 2024 (first line): 2000 (36), 400 (46), 60 (76), 8 (96);
    //                2014 (last line): 200, 40, 6, 0,80.
    // Outside the windows, 9000,00 each: cancelled 2026 (35) and 2013 (95), unmet 2025 (36) and
    // 2013 (96); never counted: a budget-extra record (95) and an education record (95).
    QStringList comandos{QStringLiteral("DELETE FROM RATEIO_PAGAMENTO"),
                         QStringLiteral("DELETE FROM VIEWLIQ"),
                         QStringLiteral("DELETE FROM DESPES")};
    const auto ficha = [&](int numero, int modalidade, const char* extra, const char* funcao) {
        comandos << QStringLiteral("INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, "
                                   "SUBFUNCAO, CFPRO, CATEC, MODALIDADE, CODLO, DOTAC, SATUA, "
                                   "FONTE_STN, COMPFR_STN, TIPO_MSC) VALUES (1, %1, 2, '%2', '%3', "
                                   "'301', '%3.301.0010.2050', '3.3.%4.39.00', '%4', '02.02.01', "
                                   "1000.00, 0.00, '1.500', 1002, 'SD')")
                        .arg(numero)
                        .arg(QLatin1String(extra), QLatin1String(funcao))
                        .arg(modalidade);
    };
    for (int modalidade : {35, 45, 75, 95, 36, 46, 76, 96})
        ficha(6000 + modalidade, modalidade, "N", "10");
    ficha(6195, 95, "S", "10");
    ficha(6295, 95, "N", "12");

    int pk = 60000;
    // The commitments keep their record's category, which has no VIZID relation: they stay
    // out of the expense files.
    const auto empenho = [&](int numeroFicha, int ano, const QString& data, qint64 centavos) {
        ++pk;
        comandos << QStringLiteral("INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, DATAE, "
                                   "VADEM, FONTE_STN, COMPFR_STN, ANO_REF, HISTORICO) "
                                   "VALUES (%1, 1, %2, %1, 'OR', '%3', %4, '1.500', 1002, %5, "
                                   "'Execução')")
                        .arg(pk)
                        .arg(numeroFicha)
                        .arg(data, literal(centavos))
                        .arg(ano);
        return pk;
    };
    const auto liquidaEPaga = [&](int pkemp, const QString& data, qint64 liquidado, qint64 pago) {
        comandos << QStringLiteral("INSERT INTO VIEWLIQ (DB, PKEMP, NUMSUB, DATAE, VADEM) VALUES "
                                   "(1, %1, 1, '%2', %3)")
                        .arg(pkemp)
                        .arg(data, literal(liquidado))
                 << QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (DB, PKEMP, DTLAN, VALOR) VALUES "
                                   "(1, %1, '%2', %3)")
                        .arg(pkemp)
                        .arg(data, literal(pago));
    };
    struct Execucao
    {
        int modalidade;
        int ano;
        qint64 centavos;
    };
    constexpr Execucao kDentro[] = {
        {35, 2025, 100000}, {45, 2025, 20000}, {75, 2025, 4000}, {95, 2025, 400},
        {35, 2014, 10000},  {45, 2014, 2000},  {75, 2014, 400},  {95, 2014, 40},
        {36, 2024, 200000}, {46, 2024, 40000}, {76, 2024, 6000}, {96, 2024, 800},
        {36, 2014, 20000},  {46, 2014, 4000},  {76, 2014, 600},  {96, 2014, 80},
    };
    for (const Execucao& e : kDentro) {
        const int pkemp = empenho(6000 + e.modalidade, e.ano, kDF, e.centavos);
        liquidaEPaga(pkemp, kDF, e.centavos / 2, e.centavos / 4);
        liquidaEPaga(pkemp, kDF1, 700000, 700000);
        empenho(6000 + e.modalidade, e.ano, kDF1, 700000);
    }
    constexpr Execucao kFora[] = {
        {35, 2026, 900000}, {95, 2013, 900000}, {36, 2025, 900000}, {96, 2013, 900000}};
    for (const Execucao& e : kFora)
        liquidaEPaga(empenho(6000 + e.modalidade, e.ano, kDF, e.centavos), kDF, e.centavos,
                     e.centavos);
    for (int numeroFicha : {6195, 6295})
        liquidaEPaga(empenho(numeroFicha, 2025, kDF, 900000), kDF, 900000, 900000);
    executa(comandos);

    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));

    // Line number, committed, liquidated, paid of every line, by descending line number.
    const auto execucao = [this](const QString& titulo) {
        QStringList lista;
        for (const QString& linha : linhas(arquivo(2, titulo)))
            lista << QStringLiteral("%1 %2 %3 %4")
                         .arg(campos(linha).value(2), valor(linha, 0), valor(linha, 1),
                              valor(linha, 2));
        return lista;
    };
    const auto zeros = [](std::initializer_list<int> numeros) {
        QStringList lista;
        for (int n : numeros)
            lista << QStringLiteral("%1 0,00 0,00 0,00").arg(n);
        return lista;
    };
    // Cancelled, 2025: 1244,00 committed, 500 + 100 + 20 + 2 = 622,00 liquidated,
    // 250 + 50 + 10 + 1 = 311,00 paid; 2014: a tenth of each.
    EXPECT_EQ(execucao(kRAPCancelados),
              QStringList{QStringLiteral("2592 1244,00 622,00 311,00")} +
                  zeros({2134, 2132, 1624, 793, 792, 791, 790, 789, 788, 787}) +
                  QStringList{QStringLiteral("786 124,40 62,20 31,10")});
    // Unmet limit, 2024: 2468,00, 1234,00, 617,00; 2014: a tenth of each.
    EXPECT_EQ(execucao(kRAPNaoCumprido),
              QStringList{QStringLiteral("2593 2468,00 1234,00 617,00")} +
                  zeros({2135, 2133, 1623, 785, 784, 783, 782, 781, 780}) +
                  QStringList{QStringLiteral("779 246,80 123,40 61,70")});
}

INSTANTIATE_TEST_SUITE_P(Cargas, GeraBimestralLimitesTest,
                         testing::Values(TdmGeraBimestral::Carga::Agrupada,
                                         TdmGeraBimestral::Carga::Literal),
                         nomeDaCarga);

} // namespace
