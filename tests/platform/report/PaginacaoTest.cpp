// Where the pages of a grouped report break: only where the page is full; a heading never ends a
// page, a page that opens inside groups repeats their headings, and the grand total never opens
// the last page alone. The header's title keeps clear of the page's number, whatever the count.

#include "platform/report/Paginacao.h"
#include "platform/report/Desenho.h"
#include "support/TempDir.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using rpt::detail::Banda;
using rpt::detail::Faixa;
using rpt::detail::Layout;

// Sources of three subfunctions of `porSubfuncao` lines each, as the expense report groups them;
// `linhas` rows in all. Every fifth line's description and every fourth subfunction's name are
// long enough to take two or three lines.
rpt::Relatorio relatorioAgrupado(int linhas, rpt::Orientacao orientacao, int porSubfuncao = 7)
{
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelGrupos");
    r.titulo = QStringLiteral("Despesas");
    r.orientacao = orientacao;
    r.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 30},
                 {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 80},
                 {QStringLiteral("Dotação\nInicial"), QStringLiteral("VALOR"), 30, true}};
    r.grupos = {{QStringLiteral("FONTE"), QStringLiteral("NOME_FONTE")},
                {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME_SUBFUNCAO")}};
    r.dados.campos = {QStringLiteral("FONTE"),     QStringLiteral("NOME_FONTE"),
                      QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME_SUBFUNCAO"),
                      QStringLiteral("CODIGO"),    QStringLiteral("DESCRICAO"),
                      QStringLiteral("VALOR")};
    const QString longa = QStringLiteral(" de Manutenção das Ações e Serviços Públicos de Saúde");
    for (int i = 0; i < linhas; ++i) {
        const int sub = i / porSubfuncao;
        const int fonte = sub / 3;
        r.dados.linhas.push_back({QStringLiteral("1.%1").arg(500 + fonte),
                                  QStringLiteral("Fonte %1").arg(fonte),
                                  QStringLiteral("%1").arg(300 + sub),
                                  QStringLiteral("Subfunção %1").arg(sub) +
                                      (sub % 4 == 3 ? longa.repeated(4) : QString()),
                                  QStringLiteral("3.3.90.%1").arg(i, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Linha %1").arg(i) +
                                      (i % 5 == 4 ? longa.repeated(1 + i % 2) : QString()),
                                  1000 + i});
    }
    return r;
}

// The layout the preview and the PDF use.
struct Paginado
{
    Layout layout;
    double corpo = 0; // height of a page's body
};

Paginado paginado(const rpt::Relatorio& r)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    rpt::preparaPagina(r, impressora);
    const QRect pixels = impressora.pageLayout().paintRectPixels(impressora.logicalDpiY());
    Paginado p;
    p.layout = rpt::detail::pagina(r, impressora, QRectF(QPointF(0, 0), pixels.size()));
    p.corpo = pixels.height() - p.layout.medidas.corpoTopo;
    return p;
}

double fim(const std::vector<Banda>& pagina)
{
    return pagina.empty() ? 0 : pagina.back().y + pagina.back().altura;
}

QString valorDoGrupo(const rpt::Relatorio& r, size_t nivel, size_t linha)
{
    return r.dados.valor(linha, r.grupos[nivel].campo).toString();
}

struct Quebras
{
    int repetidos = 0;         // pages a total opened, under its groups' repeated headings
    int dentro = 0;            // pages a line opened inside its subfunction
    int cabecalhosLevados = 0; // pages opened by a heading the page before had room for
    int sumarioLevado = 0;     // last pages where the grand total took the band before it along
    bool naUltima = false;     // the last page is opened by a total
};

// Checks every page of the layout: each line, total and heading printed once, in order, besides
// the headings repeated at the top of a page; no page ends with a heading; every page after the
// first opens with the headings of the groups its first band is in, the fonte's first; the
// grand total is never alone on its page; a page breaks only when what opens the next one did
// not fit.
Quebras confere(const rpt::Relatorio& r, const Paginado& p)
{
    Quebras q;
    const auto& paginas = p.layout.paginas;
    const size_t linhas = r.dados.linhas.size();
    size_t proximaLinha = 0;
    std::set<std::pair<size_t, size_t>> cabecalhos; // (level, first row) printed
    std::set<std::pair<size_t, size_t>> totais;
    int sumarios = 0;
    for (size_t n = 0; n < paginas.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        const std::vector<Banda>& pagina = paginas[n];
        if (pagina.empty()) {
            ADD_FAILURE() << "an empty page";
            continue;
        }
        EXPECT_LE(fim(pagina), p.corpo + 0.01);
        EXPECT_NE(pagina.back().tipo, Faixa::CabecalhoGrupo) << "a heading ends the page";

        // The headings repeated at the top: those of groups already begun.
        size_t repetidos = 0;
        while (repetidos < pagina.size() && pagina[repetidos].tipo == Faixa::CabecalhoGrupo &&
               cabecalhos.count({pagina[repetidos].nivel, pagina[repetidos].linha}))
            ++repetidos;
        // The bands follow each other; a heading keeps a line's room above it after a total on
        // its page, and nothing opens a page with room above it.
        for (size_t i = 0; i < pagina.size(); ++i) {
            const Banda& b = pagina[i];
            EXPECT_NEAR(b.y, i == 0 ? 0.0 : pagina[i - 1].y + pagina[i - 1].altura, 0.01);
            const bool aposTotal = i > 0 && b.tipo == Faixa::CabecalhoGrupo &&
                                   pagina[i - 1].tipo == Faixa::RodapeGrupo;
            EXPECT_DOUBLE_EQ(b.antes, aposTotal ? p.layout.medidas.espacoEntreGrupos : 0.0)
                << "band " << i;
        }
        // Then the page's own bands.
        for (size_t i = repetidos; i < pagina.size(); ++i) {
            const Banda& b = pagina[i];
            switch (b.tipo) {
            case Faixa::Detalhe:
                EXPECT_EQ(b.linha, proximaLinha++); // every row once, in order
                break;
            case Faixa::CabecalhoGrupo:
                EXPECT_TRUE(cabecalhos.insert({b.nivel, b.linha}).second)
                    << "a heading repeated inside the page";
                EXPECT_EQ(b.linha, proximaLinha);
                break;
            case Faixa::RodapeGrupo:
                EXPECT_TRUE(totais.insert({b.nivel, b.linha}).second) << "a total twice";
                EXPECT_EQ(b.fim, proximaLinha);
                break;
            case Faixa::Sumario:
                ++sumarios;
                EXPECT_EQ(b.fim, linhas);
                EXPECT_EQ(n + 1, paginas.size()) << "the grand total before the last page";
                EXPECT_EQ(i + 1, pagina.size()) << "bands after the grand total";
                EXPECT_GT(i, repetidos) << "the grand total alone on its page";
                break;
            case Faixa::Texto:
                ADD_FAILURE() << "a text band";
                break;
            }
        }
        if (n == 0) {
            EXPECT_EQ(repetidos, 0u);
            continue;
        }
        if (repetidos == pagina.size()) {
            ADD_FAILURE() << "only repeated headings";
            continue;
        }
        // The groups the page opens inside, outermost first, and the fonte's heading over all.
        const Banda& primeira = pagina[repetidos];
        const size_t abertos = primeira.tipo == Faixa::Detalhe          ? r.grupos.size()
                               : primeira.tipo == Faixa::RodapeGrupo    ? primeira.nivel + 1
                               : primeira.tipo == Faixa::CabecalhoGrupo ? primeira.nivel
                                                                        : 0;
        EXPECT_EQ(repetidos, abertos) << "the headings of the open groups";
        EXPECT_EQ(pagina.front().tipo, Faixa::CabecalhoGrupo);
        EXPECT_EQ(pagina.front().nivel, 0u) << "the page does not open with its fonte";
        for (size_t i = 0; i < std::min(repetidos, abertos); ++i) {
            EXPECT_EQ(pagina[i].nivel, i);
            EXPECT_EQ(valorDoGrupo(r, i, pagina[i].linha), valorDoGrupo(r, i, primeira.linha));
        }
        // What opens the page did not fit on the page before: a band, a run of headings with the
        // line under them, or the band before the grand total with it.
        // A heading that follows a total needed a line's room above it there.
        const bool aposTotal = primeira.tipo == Faixa::CabecalhoGrupo &&
                               paginas[n - 1].back().tipo == Faixa::RodapeGrupo;
        double leva = aposTotal ? p.layout.medidas.espacoEntreGrupos : 0;
        size_t i = repetidos;
        for (; i < pagina.size(); ++i) {
            leva += pagina[i].altura;
            if (pagina[i].tipo != Faixa::CabecalhoGrupo)
                break;
        }
        if (fim(paginas[n - 1]) + leva <= p.corpo) {
            if (i + 2 == pagina.size() && pagina.back().tipo == Faixa::Sumario) {
                EXPECT_GT(fim(paginas[n - 1]) + leva + pagina.back().altura, p.corpo)
                    << "the page before had room for the grand total";
                ++q.sumarioLevado;
            } else {
                ADD_FAILURE() << "the page before had room for what opens this one";
            }
        }
        if (primeira.tipo == Faixa::CabecalhoGrupo &&
            fim(paginas[n - 1]) + primeira.altura <= p.corpo)
            ++q.cabecalhosLevados;
        if (primeira.tipo == Faixa::Detalhe)
            ++q.dentro;
        if (primeira.tipo == Faixa::RodapeGrupo) {
            ++q.repetidos;
            q.naUltima = n + 1 == paginas.size();
        }
    }
    EXPECT_EQ(proximaLinha, linhas);
    EXPECT_EQ(sumarios, r.sumario ? 1 : 0);
    EXPECT_EQ(totais.size(), cabecalhos.size()); // every group closed by its total
    return q;
}

class Paginacao : public testing::TestWithParam<rpt::Orientacao>
{
};

// From one page to many, with subfunctions of one, two, three and seven lines, the rows end at
// every place of the page: a page breaks only when what comes next does not fit; a heading goes
// to the next page with its first line; a page that opens inside a group repeats its fonte's and
// subfunction's headings; the grand total takes the band before it onto the last page.
TEST_P(Paginacao, NoHeadingEndsAPageAndEveryPageOpensUnderItsHeadings)
{
    Quebras soma;
    for (int porSubfuncao : {1, 2, 3, 7}) {
        for (int linhas = 1; linhas <= 200; ++linhas) {
            SCOPED_TRACE(std::to_string(linhas) + " rows, " + std::to_string(porSubfuncao) +
                         " a subfunction");
            const rpt::Relatorio r = relatorioAgrupado(linhas, GetParam(), porSubfuncao);
            const Paginado p = paginado(r);
            ASSERT_FALSE(p.layout.paginas.empty());
            const Quebras q = confere(r, p);
            soma.repetidos += q.repetidos;
            soma.dentro += q.dentro;
            soma.cabecalhosLevados += q.cabecalhosLevados;
            soma.sumarioLevado += q.sumarioLevado;
            if (testing::Test::HasFailure())
                return;
        }
    }
    // The sweep meets the cases it is about.
    EXPECT_GT(soma.repetidos, 0) << "no total opened a page";
    EXPECT_GT(soma.dentro, 0) << "no line opened a page";
    EXPECT_GT(soma.cabecalhosLevados, 0) << "no heading fell last on a page";
    EXPECT_GT(soma.sumarioLevado, 0) << "the grand total never fell alone on a page";
}

INSTANTIATE_TEST_SUITE_P(A4, Paginacao,
                         testing::Values(rpt::Orientacao::Retrato, rpt::Orientacao::Paisagem),
                         [](const testing::TestParamInfo<rpt::Orientacao>& info) {
                             return info.param == rpt::Orientacao::Retrato ? "Retrato" : "Paisagem";
                         });

// In the PDF, a last page a total opens prints the headings of its fonte and subfunction first,
// in that order, then the totals; the group's lines stay on the page before.
TEST(PaginacaoPdf, TheTotalOpeningThePageComesUnderItsGroupsHeadings)
{
    int linhas = 1;
    rpt::Relatorio r;
    Paginado p;
    for (;; ++linhas) {
        ASSERT_LE(linhas, 200) << "no total fell on the last page break";
        r = relatorioAgrupado(linhas, rpt::Orientacao::Retrato);
        p = paginado(r);
        if (confere(r, p).naUltima && p.layout.paginas.back()[1].tipo == Faixa::CabecalhoGrupo)
            break;
    }
    QStringList titulos;
    QStringList totais; // the totals that close them, the subfunction's first
    for (const Banda& b : p.layout.paginas.back()) {
        if (b.tipo != Faixa::CabecalhoGrupo)
            break;
        const rpt::Grupo& grupo = r.grupos[b.nivel];
        const QString valor = r.dados.valor(b.linha, grupo.campo).toString();
        titulos << valor + QStringLiteral(" - ") +
                       r.dados.valor(b.linha, grupo.campoNome).toString();
        totais.prepend(QStringLiteral("Total ") + valor + QLatin1Char(' '));
    }
    ASSERT_EQ(titulos.size(), 2);

    testsupport::TempDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("grupos.pdf"));
    rpt::exportaPdf(r, arquivo);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QStringList paginas = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                    .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), static_cast<qsizetype>(p.layout.paginas.size()));
    // Read with the lines of a wrapped heading joined.
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    const QString ultima = QString(paginas.back()).replace(brancos, QStringLiteral(" "));
    const QString anterior =
        QString(paginas[paginas.size() - 2]).replace(brancos, QStringLiteral(" "));
    const qsizetype fonte = ultima.indexOf(titulos[0]);
    const qsizetype subfuncao = ultima.indexOf(titulos[1]);
    ASSERT_GE(fonte, 0) << titulos[0].toStdString() << "\n" << ultima.toStdString();
    EXPECT_LT(fonte, subfuncao) << ultima.toStdString();
    const qsizetype totalSubfuncao = ultima.indexOf(totais[0]);
    EXPECT_LT(subfuncao, totalSubfuncao) << ultima.toStdString();
    EXPECT_LT(totalSubfuncao, ultima.indexOf(totais[1])) << ultima.toStdString();
    EXPECT_TRUE(anterior.contains(titulos[1])); // where the group started
    const QRegularExpression ultimaLinha(QStringLiteral("Linha %1\\b").arg(linhas - 1));
    EXPECT_TRUE(anterior.contains(ultimaLinha)) << anterior.toStdString();
    EXPECT_FALSE(ultima.contains(ultimaLinha)) << ultima.toStdString();
}

} // namespace

// A title of one word longer than its line fills the line up to "Página n de m": on reports of
// one to nine pages and of ten and more, its first line ends before the page's number at its
// widest begins.
TEST(PaginacaoCabecalho, TheTitleEndsBeforeThePagesNumberOfAnyCount)
{
    const struct
    {
        int linhas;
        int minimo; // pages at least
        int maximo; // pages at most
    } casos[] = {{60, 2, 9}, {700, 10, 99}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.linhas) + " rows");
        rpt::Relatorio r = relatorioAgrupado(caso.linhas, rpt::Orientacao::Retrato);
        r.titulo = QStringLiteral("DespesasdaSaúde").repeated(12);
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        rpt::preparaPagina(r, impressora);
        const Paginado p = paginado(r);
        const int paginas = static_cast<int>(p.layout.paginas.size());
        ASSERT_GE(paginas, caso.minimo);
        ASSERT_LE(paginas, caso.maximo);
        const rpt::detail::Medidas& m = p.layout.medidas;
        ASSERT_GE(m.cabecalho.titulo.size(), 2);
        const double folga = rpt::detail::kFolgaMm * m.mm;
        const double fimDoTitulo =
            m.cabecalho.esquerda + folga +
            QFontMetricsF(m.fontes.titulo, &impressora).horizontalAdvance(m.cabecalho.titulo[0]);
        const double inicioDoNumero =
            m.pagina.width() - folga -
            QFontMetricsF(m.fontes.cabecalho, &impressora)
                .horizontalAdvance(rpt::detail::rotuloDaPagina(paginas, paginas));
        EXPECT_LT(fimDoTitulo, inicioDoNumero);
    }
}
