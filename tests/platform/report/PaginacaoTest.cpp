// Where the pages of a grouped report break: only where the page is full, and never so that a
// group's total opens a page without its group's heading.

#include "platform/report/Paginacao.h"
#include "platform/report/Desenho.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using rpt::detail::Banda;
using rpt::detail::Faixa;
using rpt::detail::Layout;

// Sources of three subfunctions of up to seven lines each, as the expense report groups them;
// `linhas` rows in all.
rpt::Relatorio relatorioAgrupado(int linhas, rpt::Orientacao orientacao)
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
    for (int i = 0; i < linhas; ++i) {
        const int sub = i / 7;
        const int fonte = sub / 3;
        r.dados.linhas.push_back(
            {QStringLiteral("1.%1").arg(500 + fonte), QStringLiteral("Fonte %1").arg(fonte),
             QStringLiteral("%1").arg(300 + sub), QStringLiteral("Subfunção %1").arg(sub),
             QStringLiteral("3.3.90.%1").arg(i, 3, 10, QLatin1Char('0')),
             QStringLiteral("Linha %1").arg(i), 1000 + i});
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

// A heading repeated over its group's total at the top of the page.
bool repetido(const std::vector<Banda>& pagina, size_t i)
{
    return i + 1 < pagina.size() && pagina[i].tipo == Faixa::CabecalhoGrupo &&
           pagina[i + 1].tipo == Faixa::RodapeGrupo;
}

struct Quebras
{
    int repetidos = 0;     // pages a total opened, under its repeated heading
    bool naUltima = false; // the last page is one of them
};

// Checks every page of the layout and counts the headings repeated over a total.
Quebras confere(const rpt::Relatorio& r, const Paginado& p)
{
    Quebras q;
    const auto& paginas = p.layout.paginas;
    size_t proximaLinha = 0;
    for (size_t n = 0; n < paginas.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        const std::vector<Banda>& pagina = paginas[n];
        if (pagina.empty()) {
            ADD_FAILURE() << "an empty page";
            continue;
        }
        EXPECT_LE(fim(pagina), p.corpo + 0.01);
        for (size_t i = 0; i < pagina.size(); ++i) {
            if (pagina[i].tipo == Faixa::Detalhe) {
                EXPECT_EQ(pagina[i].linha, proximaLinha++); // every row once, in order
            }
            if (i > 0) {
                EXPECT_FALSE(repetido(pagina, i)) << "a heading over a total inside the page";
            }
        }
        EXPECT_NE(pagina.front().tipo, Faixa::RodapeGrupo) << "a total opens the page";
        size_t primeira = 0; // the page's first band of the report's own
        if (repetido(pagina, 0)) {
            EXPECT_EQ(pagina[0].nivel, pagina[1].nivel);
            EXPECT_EQ(pagina[0].linha, pagina[1].linha); // the heading of the total's own group
            ++q.repetidos;
            q.naUltima = n + 1 == paginas.size();
            primeira = 1;
        }
        // The page before is full: this one's first band did not fit under it.
        if (n > 0) {
            EXPECT_GT(fim(paginas[n - 1]) + pagina[primeira].altura, p.corpo)
                << "the page before had room for the next band";
        }
    }
    EXPECT_EQ(proximaLinha, r.dados.linhas.size());
    return q;
}

class Paginacao : public testing::TestWithParam<rpt::Orientacao>
{
};

// From one page to four, the rows end at every place of the page: a page breaks only when the
// next band does not fit, and where that band is a group's total, the group's heading is repeated
// over it; the page before keeps what it holds.
TEST_P(Paginacao, AGroupsTotalNeverOpensAPageAlone)
{
    int repetidos = 0;
    for (int linhas = 1; linhas <= 200; ++linhas) {
        SCOPED_TRACE(std::to_string(linhas) + " rows");
        const rpt::Relatorio r = relatorioAgrupado(linhas, GetParam());
        const Paginado p = paginado(r);
        ASSERT_FALSE(p.layout.paginas.empty());
        repetidos += confere(r, p).repetidos;
        if (testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(repetidos, 0) << "no total fell on a page break";
}

INSTANTIATE_TEST_SUITE_P(A4, Paginacao,
                         testing::Values(rpt::Orientacao::Retrato, rpt::Orientacao::Paisagem),
                         [](const testing::TestParamInfo<rpt::Orientacao>& info) {
                             return info.param == rpt::Orientacao::Retrato ? "Retrato" : "Paisagem";
                         });

// In the PDF, a last page a total opens prints its group's heading first, then the totals; the
// group's lines stay on the page before.
TEST(PaginacaoPdf, TheTotalOpeningThePageComesUnderItsGroupsHeading)
{
    int linhas = 1;
    rpt::Relatorio r;
    Paginado p;
    for (;; ++linhas) {
        ASSERT_LE(linhas, 200) << "no total fell on the last page break";
        r = relatorioAgrupado(linhas, rpt::Orientacao::Retrato);
        p = paginado(r);
        if (confere(r, p).naUltima)
            break;
    }
    const Banda& cabecalho = p.layout.paginas.back().front();
    const rpt::Grupo& grupo = r.grupos[cabecalho.nivel];
    const QString titulo = r.dados.valor(cabecalho.linha, grupo.campo).toString() +
                           QStringLiteral(" - ") +
                           r.dados.valor(cabecalho.linha, grupo.campoNome).toString();

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("grupos.pdf"));
    rpt::exportaPdf(r, arquivo);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QStringList paginas = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                    .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), static_cast<qsizetype>(p.layout.paginas.size()));
    const QString& ultima = paginas.back();
    const QString& anterior = paginas[paginas.size() - 2];
    const qsizetype onde = ultima.indexOf(titulo);
    ASSERT_GE(onde, 0) << titulo.toStdString() << "\n" << ultima.toStdString();
    EXPECT_LT(onde, ultima.indexOf(QStringLiteral("Total"))) << ultima.toStdString();
    EXPECT_TRUE(anterior.contains(titulo)); // where the group started
    const QRegularExpression ultimaLinha(QStringLiteral("Linha %1\\b").arg(linhas - 1));
    EXPECT_TRUE(anterior.contains(ultimaLinha)) << anterior.toStdString();
    EXPECT_FALSE(ultima.contains(ultimaLinha)) << ultima.toStdString();
}

} // namespace
