// Reports exported to PDF and read back as a reader sees them.

#include "platform/report/Desenho.h"
#include "platform/report/Destinos.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Visualizacao.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

#include "support/QtPrinters.h"
#include "support/TinyDisk.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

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
    testsupport::TempDir pasta;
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

// A folder gets each report under its file name, under its layout's name when it has none:
// the same layout for two bimesters gives two files.
TEST_F(RelatorioPdf, AFolderGetsEachReportUnderItsFileName)
{
    rpt::DestinoPdf destino(pasta.path());
    rpt::Relatorio r = relatorioDeReceitas();
    for (const char* arquivo : {"RelTeste_2º_Bimestre", "RelTeste_4º_Bimestre", ""}) {
        r.arquivo = QString::fromUtf8(arquivo);
        destino.imprime(r);
    }
    EXPECT_EQ(destino.arquivos,
              (std::vector<QString>{caminho(QStringLiteral("RelTeste_2º_Bimestre.pdf")),
                                    caminho(QStringLiteral("RelTeste_4º_Bimestre.pdf")),
                                    caminho(QStringLiteral("RelTeste.pdf"))}));
    for (const QString& arquivo : destino.arquivos)
        EXPECT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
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

TEST_F(RelatorioPdf, AFailedExportNamesTheReasonAndLeavesNoFileBehind)
{
    const QString semPasta = caminho(QStringLiteral("nao-existe/r.pdf"));
    try {
        rpt::exportaPdf(relatorioDeReceitas(), semPasta);
        ADD_FAILURE() << "no exception";
    } catch (const rpt::ErroRelatorio& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("Não foi possível gravar o arquivo %1: arquivo ou pasta não "
                                 "encontrado.")
                      .arg(semPasta));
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
    try {
        rpt::exportaPdf(relatorioDeReceitas(), arquivo);
        ADD_FAILURE() << "no exception";
    } catch (const rpt::ErroRelatorio& e) {
        EXPECT_EQ(
            e.mensagem(),
            QStringLiteral("Não foi possível gravar o arquivo %1: disco cheio.").arg(arquivo));
    }
    EXPECT_EQ(QDir(cheia).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("r.pdf")});
    QFile antigo(arquivo);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));
}

// Each page's text in the order it was drawn, every run of blanks and line breaks one blank.
QStringList paginasBrutas(const QString& arquivo)
{
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    QStringList paginas =
        roda(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), arquivo, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    for (QString& pagina : paginas)
        pagina.replace(brancos, QStringLiteral(" "));
    return paginas;
}

QString textoBruto(const QString& arquivo)
{
    return paginasBrutas(arquivo).join(QLatin1Char(' '));
}

struct LarguraCase
{
    const char* nome;
    double largura;   // mm of each amount column in the layout
    double valor;     // the amount of each of the rows
    int linhas;       // rows
    double descricao; // mm of the description column in the layout
};

class Larguras : public RelatorioPdf, public testing::WithParamInterface<LarguraCase>
{
};

// Amounts and sums wider than their columns, and headings longer than a column, print whole:
// the columns widen into the description, the headings wrap over lines, and where the page
// cannot hold it all the amounts' font shrinks.
TEST_P(Larguras, AmountsSumsAndHeadingsPrintWhole)
{
    const LarguraCase& caso = GetParam();
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelLargo");
    r.titulo = QStringLiteral("Despesas");
    const QStringList titulos = {QStringLiteral("Previsão Inicial das Receitas Brutas (a)"),
                                 QStringLiteral("Inscritas em Restos a\nPagar Não Processados"),
                                 QStringLiteral("Deduções das Receitas (d)"),
                                 QStringLiteral("Dotação\nAtualizada"),
                                 QStringLiteral("Dedução Para Formação do FUNDEB (f)")};
    r.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 25},
                 {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), caso.descricao}};
    r.dados.campos = {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")};
    for (int c = 0; c < titulos.size(); ++c) {
        const QString campo = QStringLiteral("V%1").arg(c);
        r.colunas.push_back({titulos[c], campo, caso.largura, true});
        r.dados.campos << campo;
    }
    for (int i = 0; i < caso.linhas; ++i) {
        QVariantList linha{QStringLiteral("%1").arg(i), QStringLiteral("Outras despesas")};
        for (int c = 0; c < titulos.size(); ++c)
            linha << (c == 1 ? -caso.valor : caso.valor);
        r.dados.linhas.push_back(linha);
    }
    const QString arquivo = caminho(QStringLiteral("largo.pdf"));
    rpt::exportaPdf(r, arquivo);

    const QString texto = textoDoPdf(arquivo);
    EXPECT_FALSE(texto.contains(QChar(0x2026))) << texto;
    const QString detalhe = rpt::formataValor(caso.valor);
    const QString total =
        rpt::formataValor(rpt::soma(r.dados, QStringLiteral("V0"), 0, r.dados.linhas.size()));
    EXPECT_TRUE(linhaCom(texto, QStringLiteral("Outras despesas")).contains(detalhe)) << texto;
    const QString sumario = linhaCom(texto, QStringLiteral("TOTAL GERAL"));
    EXPECT_EQ(sumario.count(total), titulos.size()) << sumario;
    EXPECT_TRUE(sumario.contains(u'-' + total)) << sumario;
    const QString desenhado = textoBruto(arquivo);
    for (const QString& titulo : titulos)
        EXPECT_TRUE(desenhado.contains(QString(titulo).replace(u'\n', u' '))) << titulo;
}

INSTANTIATE_TEST_SUITE_P(
    Colunas, Larguras,
    testing::Values(LarguraCase{"Cabem", 22, 1234.5, 3, 55},
                    LarguraCase{"TotaisDeCentenasDeMilhoes", 21, 19302566.67, 6, 60},
                    LarguraCase{"SemDescricaoQueCeda", 21, 9876543210987.65, 9, 21}),
    [](const testing::TestParamInfo<LarguraCase>& info) { return std::string(info.param.nome); });

// An expense report of long texts: a source with a long name, subfunctions, descriptions that
// read alike up to their last words.
rpt::Relatorio relatorioDeTextosLongos(rpt::Orientacao orientacao)
{
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelLongo");
    r.titulo = QStringLiteral("Despesas");
    r.orientacao = orientacao;
    r.colunas = {{QStringLiteral("Código - Catec"), QStringLiteral("CODIGO"), 25},
                 {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 60}};
    r.dados.campos = {QStringLiteral("FONTE"),     QStringLiteral("NOME_FONTE"),
                      QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME_SUBFUNCAO"),
                      QStringLiteral("CODIGO"),    QStringLiteral("DESCRICAO")};
    for (const char* titulo : {"Dotação\nInicial", "Dotação\nAtualizada", "Despesas\nEmpenhadas",
                               "Despesas\nLiquidadas", "Despesas\nPagas"}) {
        const QString campo = QStringLiteral("V%1").arg(r.dados.campos.size());
        r.colunas.push_back({QString::fromUtf8(titulo), campo, 21, true});
        r.dados.campos << campo;
    }
    r.grupos = {{QStringLiteral("FONTE"), QStringLiteral("NOME_FONTE")},
                {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME_SUBFUNCAO")}};
    const QString bloco = QStringLiteral(
        "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - Bloco "
        "de Manutenção das Ações e Serviços Públicos de Saúde - Atenção Primária, Especializada, "
        "Vigilância em Saúde e Assistência Farmacêutica");
    const struct
    {
        const char* fonte;
        QString nomeFonte;
        const char* subfuncao;
        const char* codigo;
        const char* descricao;
        double valor;
    } linhas[] = {
        {"1.600", bloco, "301", "3.3.35.41.00.00",
         "Contribuições - Restos a Pagar Inscritos com Disponibilidade de Caixa - Consórcio "
         "Intermunicipal de Saúde",
         1000},
        {"1.600", bloco, "301", "3.3.45.41.00.00",
         "Contribuições - Restos a Pagar Inscritos com Disponibilidade de Caixa - Consórcio "
         "Estadual de Saúde",
         2000},
        {"1.600", bloco, "302", "3.3.90.39.00.00", "Outros Serviços", 4000},
        {"1.621", QStringLiteral("Transferências do SUS"), "302", "3.3.71.70.00.00",
         "Rateio pela Participação em Consórcio Público - Contribuições de Consorciados para "
         "Despesas de Custeio",
         8000},
    };
    for (const auto& l : linhas) {
        QVariantList linha{QString::fromLatin1(l.fonte),
                           l.nomeFonte,
                           QString::fromLatin1(l.subfuncao),
                           QStringLiteral("Subfunção %1").arg(QString::fromLatin1(l.subfuncao)),
                           QString::fromLatin1(l.codigo),
                           QString::fromUtf8(l.descricao)};
        for (int c = 0; c < 5; ++c)
            linha << l.valor * (c + 1);
        r.dados.linhas.push_back(linha);
    }
    return r;
}

class TextosLongos : public RelatorioPdf, public testing::WithParamInterface<rpt::Orientacao>
{
};

// Portrait and landscape: every description and heading prints whole, wrapped over the lines it
// needs (none cut), the line's amounts beside its first words; every total names its group as
// the heading above it does, the subfunction's before the source's, and the next source's
// heading stands a line below the totals.
TEST_P(TextosLongos, DescriptionsAndHeadingsWrapWholeAndTotalsNameTheirGroups)
{
    const rpt::Relatorio r = relatorioDeTextosLongos(GetParam());
    const QString arquivo = caminho(QStringLiteral("longo.pdf"));
    rpt::exportaPdf(r, arquivo);
    const QString texto = textoDoPdf(arquivo);
    EXPECT_FALSE(texto.contains(QChar(0x2026))) << texto;

    const QString desenhado = textoBruto(arquivo);
    for (size_t i = 0; i < r.dados.linhas.size(); ++i) {
        const QString descricao = r.dados.valor(i, QStringLiteral("DESCRICAO")).toString();
        EXPECT_TRUE(desenhado.contains(descricao)) << descricao << "\n" << desenhado;
        const QString heading = r.dados.valor(i, QStringLiteral("FONTE")).toString() +
                                QStringLiteral(" - ") +
                                r.dados.valor(i, QStringLiteral("NOME_FONTE")).toString();
        EXPECT_TRUE(desenhado.contains(heading)) << heading;
        // The line of the code holds the first words and every amount of the row.
        const QString primeira =
            linhaCom(texto, r.dados.valor(i, QStringLiteral("CODIGO")).toString());
        EXPECT_TRUE(primeira.contains(descricao.section(QLatin1Char(' '), 0, 1))) << primeira;
        for (int c = 0; c < 5; ++c) {
            const QString valor = rpt::formataValor(r.dados.linhas[i][6 + c]);
            EXPECT_TRUE(primeira.contains(QLatin1Char(' ') + valor)) << valor << ": " << primeira;
        }
    }
    // The long descriptions and the long heading took more than one line.
    EXPECT_FALSE(texto.contains(r.dados.valor(0, QStringLiteral("DESCRICAO")).toString()));
    EXPECT_FALSE(texto.contains(r.dados.valor(0, QStringLiteral("NOME_FONTE")).toString()));

    const struct
    {
        const char* rotulo;
        QStringList somas;
    } totais[] = {
        {"Total 301", {"3.000,00", "15.000,00"}},   {"Total 302", {"4.000,00", "20.000,00"}},
        {"Total 1.600", {"7.000,00", "35.000,00"}}, {"Total 302", {"8.000,00", "40.000,00"}},
        {"Total 1.621", {"8.000,00", "40.000,00"}}, {"TOTAL GERAL", {"15.000,00", "75.000,00"}},
    };
    QStringList linhas = texto.split(QLatin1Char('\n'));
    qsizetype desde = 0;
    for (const auto& t : totais) {
        const QString rotulo = QString::fromLatin1(t.rotulo);
        qsizetype n = desde;
        while (n < linhas.size() && !linhas[n].trimmed().startsWith(rotulo + QLatin1Char(' ')))
            ++n;
        ASSERT_LT(n, linhas.size()) << rotulo << "\n" << texto;
        for (const QString& soma : t.somas)
            EXPECT_TRUE(linhas[n].contains(QLatin1Char(' ') + soma)) << linhas[n];
        desde = n + 1;
    }
    // A line's room between the source's total and the next source's heading.
    const qsizetype total = linhas.indexOf(linhaCom(texto, QStringLiteral("Total 1.600 ")));
    ASSERT_GE(total, 0);
    ASSERT_LT(total + 2, linhas.size());
    EXPECT_TRUE(linhas[total + 1].trimmed().isEmpty()) << linhas[total + 1];
    EXPECT_TRUE(linhas[total + 2].trimmed().startsWith(QStringLiteral("1.621 - "))) << texto;
}

INSTANTIATE_TEST_SUITE_P(A4, TextosLongos,
                         testing::Values(rpt::Orientacao::Retrato, rpt::Orientacao::Paisagem),
                         [](const testing::TestParamInfo<rpt::Orientacao>& info) {
                             return info.param == rpt::Orientacao::Retrato ? "Retrato" : "Paisagem";
                         });

// A word of a PDF page and its box, in points, as pdftotext -bbox reads it.
struct Palavra
{
    QString texto;
    QRectF caixa;
};

struct PaginaLida
{
    QSizeF tamanho;
    std::vector<Palavra> palavras;
};

std::vector<PaginaLida> palavrasDoPdf(const QString& arquivo)
{
    const QString html =
        roda(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    static const QRegularExpression marca(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
        R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PaginaLida> paginas;
    for (const QRegularExpressionMatch& m : marca.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            paginas.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (paginas.empty())
            continue;
        const QPointF de(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF ate(m.captured(5).toDouble(), m.captured(6).toDouble());
        paginas.back().palavras.push_back({m.captured(7), QRectF(de, ate)});
    }
    return paginas;
}

// A PNG of a few pixels for the header's logo.
QByteArray logoDeTeste()
{
    QImage imagem(60, 40, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return bytes;
}

struct CabecalhoCase
{
    const char* nome;
    rpt::Orientacao orientacao;
    bool texto; // a text report (the error list) instead of one of columns
    bool logo;
};

class CabecalhoLongo : public RelatorioPdf, public testing::WithParamInterface<CabecalhoCase>
{
};

// An entity name, an address, a tax number, an exercise and a title longer than a line print
// whole on every page: wrapped within the header beside the logo, no word over another, none
// past the page's edge, the header taller and the page's body below it; "Página n de m" stays
// on the title's line, clear of it, and counts the pages the taller header makes.
TEST_P(CabecalhoLongo, EveryTextOfTheHeaderPrintsWholeOnEveryPage)
{
    const CabecalhoCase& caso = GetParam();
    rpt::Relatorio r = relatorioDeReceitas();
    r.orientacao = caso.orientacao;
    const QString palavras = QStringLiteral(
        "Consórcio Intermunicipal de Saúde das Microrregiões do Alto Vale do Rio Grande e dos "
        "Municípios Associados da Serra Geral para a Gestão Compartilhada da Atenção "
        "Especializada");
    r.cabecalho.entidade = QStringLiteral("Prefeitura Municipal e ") + palavras;
    r.cabecalho.endereco = QStringLiteral(
        "Avenida Governador Doutor Francisco de Assis Rosa e Silva Filho, número 12.345, Bloco "
        "Administrativo B, Sala 1.203, Centro Cívico Administrativo, Bairro Jardim das "
        "Palmeiras, Caixa Postal 9.876, CEP 12.345-678, Cidade de Exemplo do Norte - UF");
    r.cabecalho.cnpj = QStringLiteral("12.345.678/0001-90 ") + palavras;
    r.cabecalho.exercicio = QStringLiteral("2025 ") + palavras;
    r.titulo = QStringLiteral("Despesas de 01/01/2025 a 30/04/2025 por ") + palavras;
    if (caso.logo)
        r.cabecalho.logo = logoDeTeste();
    QStringList proprios; // what the body prints, each once
    if (caso.texto) {
        r.colunas.clear();
        QStringList linhas;
        for (int i = 0; i < 120; ++i)
            linhas << QStringLiteral("Linha%1 do problema").arg(i, 3, 10, QLatin1Char('0'));
        r.texto = linhas.join(QLatin1Char('\n'));
        proprios = linhas;
    } else {
        const QVariantList modelo = r.dados.linhas[0];
        r.dados.linhas.clear();
        for (int i = 0; i < 80; ++i) {
            QVariantList linha = modelo;
            linha[2] = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
            r.dados.linhas.push_back(linha);
            proprios << linha[2].toString();
        }
    }
    const int paginas = rpt::contaPaginas(r);
    ASSERT_GE(paginas, 2);
    const QString arquivo = caminho(QStringLiteral("cabecalho.pdf"));
    rpt::exportaPdf(r, arquivo);

    const QString info = roda(QStringLiteral("pdfinfo"), {arquivo});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(paginas))))
        << info;
    EXPECT_FALSE(textoDoPdf(arquivo).contains(QChar(0x2026)));
    const QStringList desenhadas = paginasBrutas(arquivo);
    ASSERT_GE(desenhadas.size(), paginas);
    const QStringList cabecalho = {r.cabecalho.entidade, r.cabecalho.endereco, r.cabecalho.cnpj,
                                   QStringLiteral("Exercício: ") + r.cabecalho.exercicio, r.titulo};
    QString corpo;
    for (int p = 0; p < paginas; ++p) {
        for (const QString& t : cabecalho)
            EXPECT_TRUE(desenhadas[p].contains(t)) << "page " << p + 1 << ": " << t << "\n"
                                                   << desenhadas[p];
        EXPECT_TRUE(
            desenhadas[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas)))
            << desenhadas[p];
        corpo += desenhadas[p];
    }
    for (const QString& t : proprios) // every row once, none lost under the header
        EXPECT_EQ(corpo.count(t), 1) << t;

    const std::vector<PaginaLida> lidas = palavrasDoPdf(arquivo);
    ASSERT_EQ(lidas.size(), static_cast<size_t>(paginas));
    const double margem = r.margem * 72 / 25.4;
    for (int p = 0; p < paginas; ++p) {
        const PaginaLida& pagina = lidas[p];
        const QRectF area =
            QRectF(QPointF(0, 0), pagina.tamanho).adjusted(margem, margem, -margem, -margem);
        const std::vector<Palavra>& w = pagina.palavras;
        for (size_t i = 0; i < w.size(); ++i) {
            EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w[i].caixa))
                << "page " << p + 1 << ": '" << w[i].texto << "' past the page's edge";
            // Boxes of neighbouring lines may touch; text over text overlaps more.
            for (size_t j = i + 1; j < w.size(); ++j) {
                const QRectF junto = w[i].caixa.intersected(w[j].caixa);
                EXPECT_FALSE(junto.width() > 0.5 && junto.height() > 1.0)
                    << "page " << p + 1 << ": '" << w[i].texto << "' over '" << w[j].texto << "'";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    A4, CabecalhoLongo,
    testing::Values(CabecalhoCase{"RetratoColunas", rpt::Orientacao::Retrato, false, true},
                    CabecalhoCase{"PaisagemColunas", rpt::Orientacao::Paisagem, false, true},
                    CabecalhoCase{"RetratoTexto", rpt::Orientacao::Retrato, true, false},
                    CabecalhoCase{"PaisagemTexto", rpt::Orientacao::Paisagem, true, true}),
    [](const testing::TestParamInfo<CabecalhoCase>& info) { return std::string(info.param.nome); });
// The folder a PDF is offered in exists and takes files: a missing one is made, a path that is a
// file is passed over, and with none left the temporary folder stands in.
TEST_F(RelatorioPdf, TheFolderOfThePdfsExistsAndIsWritable)
{
    const QString nova = caminho(QStringLiteral("Documentos/Relatórios"));
    EXPECT_EQ(rpt::pastaGravavel({QString(), nova}), nova);
    EXPECT_TRUE(QFileInfo(nova).isDir());
    const QString arquivo = caminho(QStringLiteral("um-arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(rpt::pastaGravavel({arquivo, pasta.path()}), pasta.path());
    EXPECT_EQ(rpt::pastaGravavel({arquivo + QStringLiteral("/dentro")}), QDir::tempPath());
    EXPECT_EQ(rpt::pastaDosPdfs(nova), nova);
}

// A name typed without a suffix gets ".pdf"; when that file exists (the chooser asked about the
// name typed, not about it) the user is asked first: Yes replaces it, No goes back to the chooser
// offering it (there another name, or a cancel), Cancel and Escape write nothing.
struct SobrescritaCase
{
    const char* nome;
    QStringList nomes; // the names given to the chooser, in turn (relative to the folder)
    std::vector<ui::Button> respostas; // the answers to the question
    int perguntas;                     // questions asked
    const char* escrito;               // the file written; empty: none
};

void PrintTo(const SobrescritaCase& caso, std::ostream* os)
{
    *os << caso.nome;
}

class Sobrescrita : public testing::TestWithParam<SobrescritaCase>
{
};

TEST_P(Sobrescrita, AddingPdfNeverReplacesAFileUnasked)
{
    const SobrescritaCase& caso = GetParam();
    testsupport::TempDir pasta;
    const QString existente = pasta.filePath(QStringLiteral("X.pdf"));
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    ui::ScopedRecordingDialogs dialogos;
    for (const QString& nome : caso.nomes)
        dialogos->saveFileAnswers.push_back(nome.isEmpty() ? QString() : pasta.filePath(nome));
    dialogos->answers.assign(caso.respostas.begin(), caso.respostas.end());

    const QString escrito = rpt::salvaPdf(relatorioDeReceitas(), pasta.path());

    const QString esperado =
        *caso.escrito ? pasta.filePath(QString::fromUtf8(caso.escrito)) : QString();
    EXPECT_EQ(escrito, esperado);
    ASSERT_EQ(dialogos->messages.size(), static_cast<size_t>(caso.perguntas));
    for (const ui::Message& m : dialogos->messages) {
        EXPECT_EQ(m.text,
                  QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?").arg(existente));
        EXPECT_EQ(m.icon, ui::Icon::Question);
        EXPECT_EQ(m.buttons, ui::Yes | ui::No | ui::Cancel);
    }
    // After a No the chooser offers the name the question was about.
    for (size_t i = 1; i < dialogos->saveFileRequests.size(); ++i)
        EXPECT_EQ(dialogos->saveFileRequests[i].file, existente);
    EXPECT_EQ(dialogos->saveFileRequests.size(), static_cast<size_t>(caso.nomes.size()));
    QFile anterior(existente);
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    const bool substituido = anterior.readAll() != "anterior";
    EXPECT_EQ(substituido, escrito == existente);
    if (!escrito.isEmpty()) {
        EXPECT_TRUE(textoDoPdf(escrito).contains(QStringLiteral("TOTAL GERAL")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SalvarPdf, Sobrescrita,
    testing::Values(
        SobrescritaCase{"Sim", {QStringLiteral("X")}, {ui::Yes}, 1, "X.pdf"},
        SobrescritaCase{"Cancelar", {QStringLiteral("X")}, {ui::Cancel}, 1, ""},
        SobrescritaCase{"Escape", {QStringLiteral("X")}, {ui::Dismissed}, 1, ""},
        SobrescritaCase{
            "NaoOutroNome", {QStringLiteral("X"), QStringLiteral("Y")}, {ui::No}, 1, "Y.pdf"},
        SobrescritaCase{"NaoCancelaNoSeletor", {QStringLiteral("X"), QString()}, {ui::No}, 1, ""},
        SobrescritaCase{"NaoDuasVezesSim",
                        {QStringLiteral("X"), QStringLiteral("X")},
                        {ui::No, ui::Yes},
                        2,
                        "X.pdf"},
        // The chooser itself asked about a name typed whole.
        SobrescritaCase{"ComSufixo", {QStringLiteral("X.pdf")}, {}, 0, "X.pdf"},
        SobrescritaCase{"NovoNome", {QStringLiteral("Z")}, {}, 0, "Z.pdf"}),
    [](const testing::TestParamInfo<SobrescritaCase>& info) {
        return std::string(info.param.nome);
    });

// Runs `passos` on the preview once it is up, then closes it; a preview that never opens
// fails the test instead of blocking it.
void naVisualizacao(const rpt::Relatorio& r, const QString& pastaPdf,
                    const std::function<void(rpt::JanelaVisualizacao&)>& passos)
{
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* previa = qobject_cast<rpt::JanelaVisualizacao*>(QApplication::activeModalWidget());
        if (!previa)
            return;
        visto = true;
        passos(*previa);
        previa->reject();
    });
    QTimer::singleShot(20000, [] {
        if (QWidget* aberta = QApplication::activeModalWidget())
            aberta->close();
    });
    rpt::DestinoVisualizacao(nullptr, pastaPdf).imprime(r);
    EXPECT_TRUE(visto);
}

// The preview opens on A4 in the report's orientation at its zoom, one page under the other.
TEST(DestinoVisualizacao, PreviewsA4AtTheReportsZoom)
{
    rpt::Relatorio r = relatorioDeReceitas();
    r.orientacao = rpt::Orientacao::Paisagem;
    r.apresentacao.zoom = 150;
    naVisualizacao(r, {}, [](rpt::JanelaVisualizacao& previa) {
        EXPECT_EQ(previa.windowTitle(), QStringLiteral("Receitas por Fonte"));
        EXPECT_EQ(previa.vista->viewMode(), QPrintPreviewWidget::SinglePageView);
        EXPECT_DOUBLE_EQ(previa.vista->zoomFactor(), 1.5);
        EXPECT_EQ(previa.vista->orientation(), QPageLayout::Landscape);
        EXPECT_EQ(previa.vista->pageCount(), 1);
    });
}

// A printer set up by the test: the print dialog's double answers by printing to a PDF file.
class ImpressoraDeTeste : public ui::RecordingDialogs
{
public:
    explicit ImpressoraDeTeste(QString arquivo) : arquivo_(std::move(arquivo)) {}
    bool setupPrinter(const ui::PrintRequest& pedido) override
    {
        if (!RecordingDialogs::setupPrinter(pedido))
            return false;
        pedido.printer->setOutputFormat(QPrinter::PdfFormat);
        pedido.printer->setOutputFileName(arquivo_);
        return true;
    }

private:
    QString arquivo_;
};

// On a 1024x640 screen the print and save actions show on the bar; Ctrl+P prints through the
// print dialog, Ctrl+S saves a PDF offered in the folder given (made when missing), a failed
// save says why and keeps the preview, and a cancelled one writes nothing.
TEST_F(RelatorioPdf, ThePreviewPrintsAndSavesFromItsBarAndItsKeys)
{
    const QString impresso = caminho(QStringLiteral("impresso.pdf"));
    auto dialogos = std::make_unique<ImpressoraDeTeste>(impresso);
    ImpressoraDeTeste* registro = dialogos.get();
    auto anteriores = ui::setDialogs(std::move(dialogos));
    const QString pastaPdf = caminho(QStringLiteral("Documentos"));
    const QString salvo = caminho(QStringLiteral("salvo.pdf"));
    const QString semPasta = caminho(QStringLiteral("nao-existe/r.pdf"));
    registro->printAnswers = {true};
    registro->saveFileAnswers = {salvo, semPasta, QString()};

    naVisualizacao(relatorioDeReceitas(), pastaPdf, [&](rpt::JanelaVisualizacao& previa) {
        previa.resize(1024, 640);
        QApplication::processEvents();
        for (QAction* acao : {previa.acaoImprimir, previa.acaoSalvarPdf}) {
            const QWidget* botao = previa.barra->widgetForAction(acao);
            ASSERT_TRUE(botao) << acao->text();
            EXPECT_TRUE(botao->isVisible()) << acao->text();
            EXPECT_TRUE(
                previa.rect().contains(QRect(botao->mapTo(&previa, QPoint(0, 0)), botao->size())))
                << acao->text();
        }
        ASSERT_TRUE(QTest::qWaitForWindowActive(&previa));
        QTest::keyClick(&previa, Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(registro->printRequests.size(), 1u);
        EXPECT_TRUE(textoDoPdf(impresso).contains(QStringLiteral("TOTAL GERAL")));

        QTest::keyClick(&previa, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(registro->saveFileRequests.size(), 1u);
        EXPECT_EQ(registro->saveFileRequests[0].file, pastaPdf + QStringLiteral("/RelTeste.pdf"));
        EXPECT_TRUE(QFileInfo(pastaPdf).isDir());
        EXPECT_TRUE(textoDoPdf(salvo).contains(QStringLiteral("TOTAL GERAL")));

        previa.acaoSalvarPdf->trigger(); // a folder that does not exist
        ASSERT_EQ(registro->messages.size(), 1u);
        EXPECT_EQ(registro->messages[0].text,
                  QStringLiteral("Não foi possível gravar o arquivo %1: arquivo ou pasta não "
                                 "encontrado.")
                      .arg(semPasta));
        // A failure is a warning, as every write that fails is (the relations' export too).
        EXPECT_EQ(registro->messages[0].icon, ui::Icon::Warning);
        EXPECT_TRUE(previa.isVisible());
        previa.acaoSalvarPdf->trigger(); // cancelled
        EXPECT_EQ(registro->saveFileRequests.size(), 3u);
        EXPECT_EQ(registro->messages.size(), 1u);
    });
    ui::setDialogs(std::move(anteriores));
}

} // namespace
