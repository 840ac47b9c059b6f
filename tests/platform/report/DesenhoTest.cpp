// Reports exported to PDF and read back as a reader sees them.

#include "platform/report/Desenho.h"
#include "platform/report/Destinos.h"

#include "common/AppException.h"
#include "support/QtPrinters.h"
#include "support/TinyDisk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString roda(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(30000)) << programa;
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    return QString::fromUtf8(processo.readAllStandardOutput());
}

QString textoDoPdf(const QString& arquivo)
{
    return roda(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
}

// The line of the text that holds `marca`; empty when none does.
QString linhaCom(const QString& texto, const QString& marca)
{
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        if (linha.contains(marca))
            return linha;
    return {};
}

rpt::Relatorio relatorioDeReceitas()
{
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelTeste");
    r.titulo = QStringLiteral("Receitas por Fonte");
    r.cabecalho = {{},
                   QStringLiteral("Prefeitura de Exemplo"),
                   QStringLiteral("Rua A, 1"),
                   QStringLiteral("12.345.678/0001-90"),
                   QStringLiteral("2025")};
    r.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 25},
                 {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 70},
                 {QStringLiteral("Previsão\nInicial"), QStringLiteral("PREVISTO"), 35, true},
                 {QStringLiteral("Receitas\nRealizadas"), QStringLiteral("REALIZADO"), 35, true}};
    r.grupos = {
        {QStringLiteral("FONTE"), QStringLiteral("NOME_FONTE"), QStringLiteral("Total da Fonte")}};
    r.dados.campos = {QStringLiteral("FONTE"),    QStringLiteral("NOME_FONTE"),
                      QStringLiteral("CODIGO"),   QStringLiteral("DESCRICAO"),
                      QStringLiteral("PREVISTO"), QStringLiteral("REALIZADO")};
    r.dados.linhas = {
        {1, QStringLiteral("Recursos Livres"), QStringLiteral("1.1.1"),
         QStringLiteral("Impostos sobre a Renda"), 1234.56, 100},
        {1, QStringLiteral("Recursos Livres"), QStringLiteral("1.1.2"), QStringLiteral("Taxas"),
         10.0, -5.5},
        {2, QStringLiteral("Saúde"), QStringLiteral("1.7.1"), QStringLiteral("Transferências"),
         1000000, 0.125},
    };
    r.apresentacao.autor = QStringLiteral("Equipe de Contas");
    return r;
}

class RelatorioPdf : public testing::Test
{
protected:
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    QTemporaryDir pasta;
};

// Details, group headers and footers with their sums and the summary with the sums of all rows,
// on a page whose header names the entity.
TEST_F(RelatorioPdf, PrintsTheGroupsAndTheirSums)
{
    rpt::DestinoPdf destino(pasta.path());
    destino.imprime(relatorioDeReceitas());
    ASSERT_EQ(destino.arquivos, std::vector<QString>{caminho(QStringLiteral("RelTeste.pdf"))});
    const QString texto = textoDoPdf(destino.arquivos[0]);

    for (const char* parte : {"Prefeitura de Exemplo", "Rua A, 1", "12.345.678/0001-90",
                              "Exercício: 2025", "Receitas por Fonte", "Página 1 de 1", "Previsão",
                              "Realizadas", "1 - Recursos Livres", "2 - Saúde"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto;
    const struct
    {
        const char* marca;
        QStringList valores;
    } linhas[] = {
        {"Impostos sobre a Renda", {"1.1.1", "1.234,56", "100,00"}},
        {"Taxas", {"10,00", "-5,50"}},
        {"Transferências", {"1.000.000,00", "0,13"}},
        {"Total da Fonte", {"1.244,56", "94,50"}},
        {"TOTAL GERAL", {"1.001.244,56", "94,63"}},
    };
    for (const auto& l : linhas) {
        const QString linha = linhaCom(texto, QString::fromUtf8(l.marca));
        for (const QString& valor : l.valores)
            EXPECT_TRUE(linha.contains(valor)) << l.marca << ": " << linha;
    }
    EXPECT_EQ(texto.count(QStringLiteral("Total da Fonte")), 2);
    EXPECT_TRUE(linhaCom(texto, QStringLiteral("2 - Saúde")).contains(QStringLiteral("2 - Saúde")));
    EXPECT_TRUE(roda(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), destino.arquivos[0]})
                    .contains(QStringLiteral("Equipe de Contas")));
}

struct PaginaCase
{
    rpt::Orientacao orientacao;
    const char* tamanho;
};

class Orientacoes : public RelatorioPdf, public testing::WithParamInterface<PaginaCase>
{
};

// Rows for two pages: "Página n de m" is right on both, and the page is A4 in the report's
// orientation.
TEST_P(Orientacoes, TwoPagesNumberedOfTheirCount)
{
    rpt::Relatorio r = relatorioDeReceitas();
    r.orientacao = GetParam().orientacao;
    const QVariantList modelo = r.dados.linhas[0];
    r.dados.linhas.clear();
    // A few rows past the first that needs a second page.
    for (int i = 0, alem = 0; alem < 5; ++i) {
        QVariantList linha = modelo;
        linha[2] = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
        r.dados.linhas.push_back(linha);
        alem += rpt::contaPaginas(r) > 1;
    }
    ASSERT_EQ(rpt::contaPaginas(r), 2);
    r.dados.linhas.back()[3] = QStringLiteral("Última linha");
    const QString arquivo = caminho(QStringLiteral("paginas.pdf"));
    rpt::exportaPdf(r, arquivo);

    const QString info = roda(QStringLiteral("pdfinfo"), {arquivo});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info;
    EXPECT_TRUE(info.contains(QString::fromLatin1(GetParam().tamanho))) << info;
    const QStringList paginas = textoDoPdf(arquivo).split(QLatin1Char('\f'));
    ASSERT_GE(paginas.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Página %1 de 2").arg(p + 1))) << paginas[p];
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Exercício: 2025")));
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Descrição"))); // headings on every page
    }
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Última linha")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("TOTAL GERAL")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("TOTAL GERAL")));
}

INSTANTIATE_TEST_SUITE_P(A4, Orientacoes,
                         testing::Values(PaginaCase{rpt::Orientacao::Retrato, "595 x 842 pts (A4)"},
                                         PaginaCase{rpt::Orientacao::Paisagem,
                                                    "842 x 595 pts (A4)"}));

TEST_F(RelatorioPdf, WithoutRowsPrintsOneBlankPageWithZeroSums)
{
    rpt::Relatorio r = relatorioDeReceitas();
    r.dados.linhas.clear();
    EXPECT_EQ(rpt::contaPaginas(r), 1);
    const QString arquivo = caminho(QStringLiteral("branco.pdf"));
    rpt::exportaPdf(r, arquivo);
    const QString texto = textoDoPdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_EQ(linhaCom(texto, QStringLiteral("TOTAL GERAL")).count(QStringLiteral("0,00")), 2)
        << texto;
}

// A text report: every line kept, empty ones too, long ones wrapped, over as many pages as it
// needs, each with the header.
TEST_F(RelatorioPdf, ATextReportWrapsAndPaginates)
{
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelTexto");
    r.titulo = QStringLiteral("Lista");
    r.cabecalho.exercicio = QStringLiteral("2025");
    const QString longa = QStringLiteral("0123456789").repeated(20);
    QStringList linhas;
    for (int i = 1; i <= 150; ++i)
        linhas << QStringLiteral("Linha %1 do problema").arg(i) << QString();
    linhas << longa;
    r.texto = linhas.join(QLatin1Char('\n'));
    const int paginas = rpt::contaPaginas(r);
    ASSERT_GE(paginas, 3);

    const QString arquivo = caminho(QStringLiteral("texto.pdf"));
    rpt::exportaPdf(r, arquivo);
    const QString texto = textoDoPdf(arquivo);
    EXPECT_EQ(texto.count(QStringLiteral("Exercício: 2025")), paginas);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    for (const char* linha : {"Linha 1 do problema", "Linha 150 do problema"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(linha))) << linha;
    EXPECT_FALSE(texto.contains(longa)); // wrapped...
    EXPECT_TRUE(QString(texto).remove(QRegularExpression(QStringLiteral("\\s"))).contains(longa));

    r.texto.clear(); // ...and an empty text prints the header alone
    EXPECT_EQ(rpt::contaPaginas(r), 1);
}

TEST_F(RelatorioPdf, AFailedExportLeavesNoFileBehind)
{
    const QString semPasta = caminho(QStringLiteral("nao-existe/r.pdf"));
    try {
        rpt::exportaPdf(relatorioDeReceitas(), semPasta);
        ADD_FAILURE() << "no exception";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não foi possível gravar o arquivo %1.").arg(semPasta));
    }

    // A disk that fills up halfway keeps the earlier file as it was and no part of the new one.
    const QString cheia = caminho(QStringLiteral("cheia"));
    ASSERT_TRUE(QDir().mkpath(cheia));
    const TinyDisk disco(cheia, "8k");
    if (!disco.mounted())
        GTEST_SKIP() << disco.why();
    const QString arquivo = cheia + QStringLiteral("/r.pdf");
    {
        QFile antigo(arquivo);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    EXPECT_THROW(rpt::exportaPdf(relatorioDeReceitas(), arquivo), AppException);
    EXPECT_EQ(QDir(cheia).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("r.pdf")});
    QFile antigo(arquivo);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));
}

// The preview opens on A4 in the report's orientation at its zoom, one page under the other; the
// test closes it from the event loop.
TEST(DestinoVisualizacao, PreviewsA4AtTheReportsZoom)
{
    rpt::Relatorio r = relatorioDeReceitas();
    r.orientacao = rpt::Orientacao::Paisagem;
    r.apresentacao.zoom = 150;
    QPrintPreviewWidget::ViewMode modo{};
    double zoom = 0;
    QPageLayout::Orientation orientacao{};
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!previa)
            return;
        const auto* vista = previa->findChild<QPrintPreviewWidget*>();
        visto = vista != nullptr;
        if (vista) {
            modo = vista->viewMode();
            zoom = vista->zoomFactor();
        }
        orientacao = previa->printer()->pageLayout().orientation();
        previa->reject();
    });
    QTimer::singleShot(10000, [] {
        if (QWidget* aberta = QApplication::activeModalWidget())
            aberta->close();
    });
    rpt::DestinoVisualizacao(nullptr).imprime(r);
    ASSERT_TRUE(visto);
    EXPECT_EQ(modo, QPrintPreviewWidget::SinglePageView);
    EXPECT_DOUBLE_EQ(zoom, 1.5);
    EXPECT_EQ(orientacao, QPageLayout::Landscape);
}

} // namespace
