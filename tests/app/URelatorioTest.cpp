// The conference reports on paper: rendered to PDF from the generation fixture, read back with
// pdftotext and held against the declaration files of the same bimester; every description,
// heading and amount of the sample exercise's reports printed whole, every total naming its
// group; the report choice, its PDF button and the main window's report entry.

#include "vizid/GeracaoFixture.h"

#include "InstalacaoAmostra.h"

#include "app/UGeraBimestral.h"
#include "app/UPrincipalVIZID.h"
#include "app/URelatorio.h"
#include "app/frame/Teclado.h"
#include "platform/db/Statement.h"
#include "platform/report/Destinos.h"
#include "support/FocoVisivel.h"
#include "vizid/FichasSemFonteSTN.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The text of the PDF laid out as printed (-layout), or in the order it was drawn (-raw).
QString pdfTexto(const QString& pdf, const char* modo = "-layout")
{
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"),
                   {QString::fromLatin1(modo), pdf, QStringLiteral("-")});
    processo.waitForFinished(30000);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// "R$1234,50" cells of a declaration line by V number.
std::map<int, double> celulas(const QString& linha)
{
    std::map<int, double> valores;
    static const QRegularExpression celula(QStringLiteral("V(\\d+):\\[>R\\$(-?[0-9,]*)<\\]"));
    for (auto m = celula.globalMatch(linha); m.hasNext();) {
        const auto c = m.next();
        valores[c.captured(1).toInt()] =
            QString(c.captured(2)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
    return valores;
}

// Report detail lines by their formatted code: the sums of their first amounts (lines of one
// displayed code add up, as the declaration adds them).
std::map<QString, std::vector<double>> linhasDoRelatorio(const QString& texto, int colunas)
{
    std::map<QString, std::vector<double>> porCodigo;
    static const QRegularExpression linha(
        QStringLiteral("^(\\d(?:\\.\\d+)+) .*?((?: +-?[0-9.]+,\\d\\d)+) *$"),
        QRegularExpression::MultilineOption);
    for (auto m = linha.globalMatch(texto); m.hasNext();) {
        const auto l = m.next();
        const QStringList valores = l.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::vector<double>& soma = porCodigo[l.captured(1)];
        soma.resize(static_cast<size_t>(colunas));
        for (int k = 0; k < colunas && k < valores.size(); ++k)
            soma[static_cast<size_t>(k)] += QString(valores[k])
                                                .remove(QLatin1Char('.'))
                                                .replace(QLatin1Char(','), QLatin1Char('.'))
                                                .toDouble();
    }
    return porCodigo;
}

QString comoNoRelatorio(double valor)
{
    return rpt::formataValor(valor);
}

QStringList textos(const std::vector<ui::Message>& mensagens)
{
    QStringList lista;
    for (const ui::Message& m : mensagens)
        lista << m.text;
    return lista;
}

class Relatorios : public GeracaoTest
{
protected:
    void TearDown() override
    {
        TfrmRelatorio::setExecucaoModal(nullptr);
        TfrmPrincipalVIZID2025::setAutorizacao(nullptr);
        dmVIZID = nullptr;
        GeracaoTest::TearDown();
    }

    void prepara()
    {
        instala();
        dmVIZID = moduloVIZID.get();
        // The fixture keeps one expense code outside its code table; a report needs it related.
        fb::Statement(dm->Conexao, QStringLiteral("update TABCATEC set CONTA_VIZID_2016 = "
                                                  "'3390390000' where CONTA_VIZID_2016 = "
                                                  "'3390360000'"))
            .execute();
        TelaGeracaoRegistro tela;
        ASSERT_TRUE(gera(2, tela));
    }

    // The report of the bimester as a PDF in the work folder, as text.
    QString relatorio(const QString& tipo, int bimestre)
    {
        rpt::DestinoPdf pdf(root);
        TdmRelatorio modulo(pdf);
        PedidoRelatorio pedido;
        pedido.relatorio = tipo;
        pedido.bimestre = bimestre;
        const ResultadoRelatorio resultado = pedeRelatorio(modulo, pedido);
        EXPECT_EQ(resultado.desfecho, DesfechoRelatorio::Impresso)
            << textos(resultado.mensagens).join(QLatin1Char('|'));
        if (pdf.arquivos.size() != 1)
            return {};
        return pdfTexto(pdf.arquivos.front());
    }
};

TEST_F(Relatorios, TheRevenueReportShowsWhatTheDeclarationDeclares)
{
    prepara();
    const QString texto = relatorio(QStringLiteral("Receita"), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("Receitas de 01/01/2025 a 30/04/2025"))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1"))) << texto;

    std::map<int, double> totais;
    const std::map<QString, std::vector<double>> noRelatorio = linhasDoRelatorio(texto, 3);
    const QStringList linhas =
        this->linhas(arquivo(2, QStringLiteral("Previsão e Execução das Receitas Orçamentárias")));
    ASSERT_FALSE(linhas.isEmpty());
    for (const QString& linha : linhas) {
        const QString codigo = linha.section(QLatin1Char(';'), 1, 1);
        const std::map<int, double> v = celulas(linha);
        ASSERT_TRUE(noRelatorio.count(codigo)) << codigo << "\n" << texto;
        for (int k : {0, 1, 2}) {
            EXPECT_NEAR(noRelatorio.at(codigo)[static_cast<size_t>(k)], v.at(k), 0.001)
                << codigo << " V" << k;
            totais[k] += v.at(k);
        }
    }
    EXPECT_EQ(noRelatorio.size(), static_cast<size_t>(linhas.size()));
    const QString total = QStringLiteral("TOTAL GERAL +") + comoNoRelatorio(totais[0]) +
                          QStringLiteral(" +") + comoNoRelatorio(totais[1]) + QStringLiteral(" +") +
                          comoNoRelatorio(totais[2]);
    EXPECT_TRUE(texto.contains(QRegularExpression(total))) << total << "\n" << texto;
    // The deductions of the first code and the FUNDEB deduction of the participation fund.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("4\\.000,50 +200,00"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("38\\.000,00 +7\\.600,00"))));
}

TEST_F(Relatorios, TheExpenseReportGroupsBySourceAndSubfunctionWithTheDeclaredAmounts)
{
    prepara();
    const QString texto = relatorio(QStringLiteral("Despesa"), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("Despesas de 01/01/2025 a 30/04/2025"))) << texto;

    // The report lists the health codes the declaration declares. Their amounts are not the
    // expense files' per code: the report takes the sources of the two health purposes and a
    // few more, each under its own source, while the declaration's resource groups gather other
    // sets of sources (and put taxes outside the health minimum under 7000000000/8000000000).
    QSet<QString> declarados;
    const QDir saida(this->saida());
    for (const QString& nome : saida.entryList({QStringLiteral("*Despesas Orçamentárias*")}))
        for (const QString& linha : linhas(saida.filePath(nome)))
            declarados.insert(linha.section(QLatin1Char(';'), 1, 1));
    const std::map<QString, std::vector<double>> noRelatorio = linhasDoRelatorio(texto, 5);
    ASSERT_FALSE(noRelatorio.empty()) << texto;
    std::vector<double> soma(5);
    for (const auto& [codigo, valores] : noRelatorio) {
        EXPECT_TRUE(declarados.contains(codigo)) << codigo;
        for (size_t k = 0; k < 5; ++k)
            soma[k] += valores[k];
    }
    // A line of its own under source 1.500, subfunction 301, its description's last word on a
    // line of its own under its amounts; the subfunction's total and the source's, each naming
    // its group; a line's room, then the next source; and the summary with the sums of every
    // line.
    EXPECT_TRUE(texto.contains(QRegularExpression(
        QStringLiteral("1\\.500 - Recursos não Vinculados de Impostos[^\\n]*\\n +301 -"))))
        << texto;
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral(
        "3\\.1\\.90\\.11\\.00\\.00 Vencimentos e Vantagens Fixas - Pessoal +100\\.000,00 "
        "+110\\.000,00 +90\\.000,00 +60\\.000,00 +45\\.000,00\\n"
        " +Civil\\n"
        "Total da Subfunção 301 +100\\.000,00 +110\\.000,00 +90\\.000,00 +60\\.000,00 "
        "+45\\.000,00\\n"))))
        << texto;
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral(
        "\\nTotal da Subfunção 302 [^\\n]*\\n"
        "Total da Fonte 1\\.500 +130\\.000,00 +135\\.000,00 +115\\.000,00 +85\\.000,00 "
        "+45\\.000,00\\n\\n"
        "1\\.501 - Outros Recursos não Vinculados"))))
        << texto;
    QString total = QStringLiteral("TOTAL GERAL");
    for (double valor : soma)
        total += QStringLiteral(" +") + QRegularExpression::escape(comoNoRelatorio(valor));
    EXPECT_TRUE(texto.contains(QRegularExpression(total))) << total << "\n" << texto;
}

TEST_F(Relatorios, TheReportChoiceAsksForTheBimesterAndPrintsTheChosenReport)
{
    prepara();
    rpt::DestinoRegistro registro;
    ui::ScopedRecordingDialogs dialogos;
    TfrmRelatorio janela(nullptr, &registro);
    EXPECT_EQ(janela.cbBimestre->currentIndex(), -1);
    EXPECT_EQ(janela.cbBimestre->count(), 6);
    EXPECT_TRUE(janela.rbReceita->isChecked());
    janela.BtnImprimir->click();
    EXPECT_EQ(janela.ultimoResultado().desfecho, DesfechoRelatorio::SemBimestre);
    ASSERT_EQ(dialogos->messages.size(), 1u);
    EXPECT_EQ(dialogos->messages[0].text, QStringLiteral("Escolha o Bimestre de Referência."));
    EXPECT_TRUE(registro.relatorios.empty());

    janela.cbBimestre->setCurrentIndex(1);
    janela.rbDespesa->setChecked(true);
    janela.BtnImprimir->click();
    ASSERT_EQ(registro.relatorios.size(), 1u);
    EXPECT_EQ(registro.relatorios[0].nome, QStringLiteral("RelDespesa"));
    EXPECT_EQ(registro.relatorios[0].titulo, QStringLiteral("Despesas de 01/01/2025 a 30/04/2025"));
}

// The report choice opens with its bimester box holding the focus and showing it at once, and
// the first Tab goes to "Receita"; every button shows the focus when it has it. No button is the
// default: Enter in the bimester box or on a report presses no button, Enter on a button reached
// by Tab presses that one, and Esc closes as "Fechar" does. Tab goes where the controls stand.
TEST_F(Relatorios, EnterPressesOnlyTheFocusedButtonAndEscCloses)
{
    instala();
    dmVIZID = moduloVIZID.get();
    rpt::DestinoRegistro registro;
    ui::ScopedRecordingDialogs dialogos;
    {
        TfrmRelatorio janela(nullptr, &registro);
        mostraAtiva(janela);
        confereFocoAoAbrir(janela, *janela.cbBimestre, *janela.BtnFechar);
        janela.cbBimestre->setFocus();
        EXPECT_EQ(tab(janela), janela.rbReceita);
        for (QPushButton* botao : {janela.BtnImprimir, janela.BtnSalvarPdf, janela.BtnFechar}) {
            botao->setFocus();
            confereQueOFocoAparece(*botao, *janela.rbReceita);
        }
        confereOrdemDeLeitura(janela);
        janela.cbBimestre->setFocus();
        ASSERT_TRUE(tabAte(janela, janela.BtnImprimir));
        enter(janela, kTeclasEnter[1]);
        EXPECT_EQ(janela.ultimoResultado().desfecho, DesfechoRelatorio::SemBimestre);
        EXPECT_EQ(dialogos->messages.size(), 1u);
        QTest::keyClick(foco(janela), Qt::Key_Escape);
        EXPECT_FALSE(janela.isVisible());
        EXPECT_EQ(janela.result(), QDialog::Rejected);
    }
    TfrmRelatorio janela(nullptr, &registro);
    janela.cbBimestre->setCurrentIndex(1);
    mostraAtiva(janela);
    confereEnterForaDosBotoes(janela, nullptr);
    EXPECT_TRUE(registro.relatorios.empty());
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(Relatorios, TheReportEntryStopsAtAHealthRecordWithoutFonteStn)
{
    prepara();
    TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
    int aberturas = 0;
    TfrmRelatorio::setExecucaoModal([&](TfrmRelatorio&) { return ++aberturas, 0; });
    ui::ScopedRecordingDialogs dialogos;
    TfrmPrincipalVIZID2025 principal({QStringLiteral("vizid"), QStringLiteral("xy")});
    ASSERT_TRUE(principal.Relatrios1->isEnabled());
    principal.Relatrios1->trigger();
    EXPECT_EQ(aberturas, 1);

    fb::Statement(dm->Conexao, QStringLiteral("update DESDIS set FONTE_STN = NULL where FICHA = "
                                              "(select min(FICHA) from DESDIS where FUNCAO = '10' "
                                              "and EXTRA = 'N')"))
        .execute();
    dialogos->messages.clear();
    principal.Relatrios1->trigger();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(textos(dialogos->messages),
              QStringList{QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN, "
                                         "por favor relacione.")});
    EXPECT_EQ(dm->FILTRO_TELA_STN, kFiltroSemFonteSTN);
    // A warning, as the generation button's message on the same records is.
    ASSERT_EQ(dialogos->messages.size(), 1u);
    const ui::Message relatorio = dialogos->messages[0];
    EXPECT_EQ(relatorio.icon, ui::Icon::Warning);
    EXPECT_EQ(relatorio.caption, QStringLiteral("Aviso"));
    EXPECT_EQ(relatorio.buttons, ui::Buttons{ui::Ok});
    dialogos->messages.clear();
    principal.spGeraBimClick();
    ASSERT_EQ(dialogos->messages.size(), 1u);
    EXPECT_EQ(dialogos->messages[0].icon, relatorio.icon);
    EXPECT_EQ(dialogos->messages[0].caption, relatorio.caption);
    EXPECT_EQ(dialogos->messages[0].buttons, relatorio.buttons);
}

// "Salvar PDF" asks for the file, proposing the report's name and bimester in a folder it makes
// when missing, and writes the report there; another bimester proposes another file; a
// cancelled choice writes nothing.
TEST_F(Relatorios, TheReportChoiceSavesTheReportAsPdf)
{
    instala();
    dmVIZID = moduloVIZID.get();
    rpt::DestinoRegistro registro;
    const QString pasta = root + QStringLiteral("/Documentos/novos");
    rpt::DestinoSalvarPdf salvar(pasta);
    ui::ScopedRecordingDialogs dialogos;
    TfrmRelatorio janela(nullptr, &registro, &salvar);
    ASSERT_EQ(janela.BtnSalvarPdf->text(), QStringLiteral("Salvar &PDF"));
    janela.cbBimestre->setCurrentIndex(1);
    const QString arquivo = root + QStringLiteral("/receita");
    dialogos->saveFileAnswers = {arquivo, QString()};
    janela.BtnSalvarPdf->click();
    EXPECT_EQ(janela.ultimoResultado().desfecho, DesfechoRelatorio::Impresso);
    ASSERT_EQ(dialogos->saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogos->saveFileRequests[0].file,
              pasta + QStringLiteral("/RelReceita_2º_Bimestre.pdf"));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
    ASSERT_EQ(salvar.arquivos, std::vector<QString>{arquivo + QStringLiteral(".pdf")});
    EXPECT_TRUE(pdfTexto(salvar.arquivos[0])
                    .contains(QStringLiteral("Receitas de 01/01/2025 a 30/04/2025")));
    EXPECT_TRUE(registro.relatorios.empty()); // the print destination saw nothing

    janela.cbBimestre->setCurrentIndex(3);
    janela.BtnSalvarPdf->click(); // cancelled
    EXPECT_EQ(salvar.arquivos.size(), 1u);
    ASSERT_EQ(dialogos->saveFileRequests.size(), 2u);
    EXPECT_EQ(dialogos->saveFileRequests[1].file,
              pasta + QStringLiteral("/RelReceita_4º_Bimestre.pdf"));
    janela.BtnImprimir->click(); // and printing still prints
    EXPECT_EQ(registro.relatorios.size(), 1u);
}

// Keeps each report and writes it as a PDF in the folder.
class DestinoPdfRegistrado : public rpt::Destino
{
public:
    explicit DestinoPdfRegistrado(const QString& pasta) : pdf(pasta) {}
    void imprime(const rpt::Relatorio& relatorio) override
    {
        registro.imprime(relatorio);
        pdf.imprime(relatorio);
    }
    rpt::DestinoRegistro registro;
    rpt::DestinoPdf pdf;
};

int ocorrencias(const QString& texto, const QRegularExpression& padrao)
{
    int n = 0;
    for (auto m = padrao.globalMatch(texto); m.hasNext(); m.next())
        ++n;
    return n;
}

QString umaLinha(QString texto)
{
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    return texto.replace(brancos, QStringLiteral(" "));
}

// The column headings of each layout, left to right, on one line.
struct TitulosDoLayout
{
    const char* nome;
    std::vector<const char*> titulos;
};

const TitulosDoLayout kTitulos[] = {
    {"RelReceita",
     {"Código Antigo", "Descrição", "Previsão Inicial das Receitas Brutas (a)",
      "Previsão Atualizada das Receitas Brutas (b)", "Receitas Realizadas Brutas (c)",
      "Deduções das Receitas (d)", "Dedução Para Formação do FUNDEB (f)"}},
    {"RelReceitaSexto",
     {"Código Antigo", "Descrição", "Previsão Inicial das Receitas Brutas (a)",
      "Previsão Atualizada das Receitas Brutas (b)", "Receitas Realizadas Brutas (c)",
      "Deduções das Receitas (d)", "Dedução Para Formação do FUNDEB (f)", "Receitas Orçadas"}},
    {"RelDespesa",
     {"Código - Catec", "Descrição", "Dotação Inicial", "Dotação Atualizada", "Despesas Empenhadas",
      "Despesas Liquidadas", "Despesas Pagas"}},
    {"RelDespesaSexto",
     {"Código - Catec", "Descrição", "Dotação Inicial", "Dotação Atualizada", "Despesas Empenhadas",
      "Despesas Liquidadas", "Despesas Pagas", "Inscritas em Restos a Pagar Não Processados",
      "Despesas Orçadas"}},
};

// The page breaks of a grouped report as printed (-layout text): no page ends with a group's
// heading, every page after the first opens with its fonte's heading, and the grand total does
// not stand alone on the last page. A heading is a line that starts with a group's value and
// " - ".
void confereQuebras(const rpt::Relatorio& r, const QString& texto)
{
    QStringList prefixos;
    for (size_t i = 0; i < r.dados.linhas.size(); ++i)
        for (const rpt::Grupo& g : r.grupos)
            prefixos << r.dados.valor(i, g.campo).toString() + QStringLiteral(" - ");
    const QString fonte = r.grupos.front().campo;
    const auto cabecalho = [&](const QString& linha) {
        return std::any_of(prefixos.begin(), prefixos.end(),
                           [&](const QString& p) { return linha.trimmed().startsWith(p); });
    };
    const auto daFonte = [&](const QString& linha) {
        for (size_t i = 0; i < r.dados.linhas.size(); ++i)
            if (linha.startsWith(r.dados.valor(i, fonte).toString() + QStringLiteral(" - ")))
                return true;
        return false;
    };
    const QString colunas = r.colunas.front().titulo;
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (qsizetype n = 0; n < paginas.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        QStringList corpo;
        bool depois = false;
        for (const QString& linha : paginas[n].split(QLatin1Char('\n'))) {
            if (depois && !linha.trimmed().isEmpty())
                corpo << linha;
            depois = depois || linha.contains(colunas);
        }
        ASSERT_FALSE(corpo.isEmpty()) << paginas[n].toStdString();
        EXPECT_FALSE(cabecalho(corpo.back())) << "ends with " << corpo.back().toStdString();
        if (n > 0) {
            EXPECT_TRUE(daFonte(corpo.front())) << "opens with " << corpo.front().toStdString();
        }
        if (n + 1 == paginas.size()) {
            EXPECT_TRUE(std::any_of(corpo.begin(), corpo.end(), [&](const QString& l) {
                return !cabecalho(l) && !l.contains(r.rotuloSumario);
            })) << "the grand total alone";
        }
    }
}

// The totals of a grouped report as they must read, in print order: each names its group with
// the value its heading shows, the subfunction's before its source's.
QStringList totaisEsperados(const rpt::Relatorio& r)
{
    const auto valor = [&](size_t linha, size_t nivel) {
        return r.dados.valor(linha, r.grupos[nivel].campo).toString();
    };
    const auto rotulo = [&](size_t linha, size_t nivel) {
        return r.grupos[nivel].rotuloRodape + QLatin1Char(' ') + valor(linha, nivel);
    };
    QStringList totais;
    const size_t linhas = r.dados.linhas.size();
    for (size_t i = 1; i <= linhas; ++i) {
        const bool fonte = i == linhas || valor(i, 0) != valor(i - 1, 0);
        if (fonte || valor(i, 1) != valor(i - 1, 1))
            totais << rotulo(i - 1, 1);
        if (fonte)
            totais << rotulo(i - 1, 0);
    }
    return totais;
}

// The reports of the sample exercise of every bimester, portrait (1 to 5) and landscape (6),
// whose amounts reach hundreds of millions: on paper nothing is cut; every description, code,
// group heading and column heading reads whole (drawn line after line, as pdftotext -raw gives
// them back), and every amount, group sum and total too; every total of an expense report says
// which group it closes, in order; an expense report's pages never end with a heading and open
// under their fonte's.
TEST_F(Relatorios, TheSampleExercisesReportsPrintEveryDescriptionHeadingAndAmountWhole)
{
    amostra::instalaAmostra(root, 1);
    start();
    atualizaContextoExercicio();
    moduloVIZID = std::make_unique<TdmVIZID>();
    dmVIZID = moduloVIZID.get();
    const QString pasta = root + QStringLiteral("/pdf");
    ASSERT_TRUE(QDir().mkpath(pasta));
    static const QRegularExpression valor(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d"));
    static const QRegularExpression rodape(QStringLiteral("^\\s*(Total\\b.*?\\S)\\s{2,}"));
    for (int bimestre = 1; bimestre <= 6; ++bimestre) {
        for (const char* tipo : {"Receita", "Despesa"}) {
            SCOPED_TRACE(std::string(tipo) + " " + std::to_string(bimestre));
            DestinoPdfRegistrado destino(pasta);
            TdmRelatorio modulo(destino);
            PedidoRelatorio pedido;
            pedido.relatorio = QString::fromLatin1(tipo);
            pedido.bimestre = bimestre;
            const ResultadoRelatorio resultado = pedeRelatorio(modulo, pedido);
            ASSERT_EQ(resultado.desfecho, DesfechoRelatorio::Impresso)
                << textos(resultado.mensagens).join(QLatin1Char('|'));
            ASSERT_EQ(destino.pdf.arquivos.size(), 1u);
            const rpt::Relatorio& r = destino.registro.relatorios.at(0);
            EXPECT_EQ(r.orientacao,
                      bimestre == 6 ? rpt::Orientacao::Paisagem : rpt::Orientacao::Retrato);
            const size_t linhas = r.dados.linhas.size();
            ASSERT_GT(linhas, 0u);

            // The text as drawn, its ligatures (the font draws "fi" as one glyph) read apart, as
            // compatibility forms compared.
            const QString desenhado = umaLinha(pdfTexto(destino.pdf.arquivos[0], "-raw"))
                                          .normalized(QString::NormalizationForm_KC);
            const auto layout = std::find_if(
                std::begin(kTitulos), std::end(kTitulos),
                [&](const TitulosDoLayout& t) { return r.nome == QLatin1String(t.nome); });
            ASSERT_NE(layout, std::end(kTitulos)) << r.nome;
            for (const char* titulo : layout->titulos)
                EXPECT_TRUE(desenhado.contains(QString::fromUtf8(titulo))) << titulo;
            int cortadas = 0;
            const auto inteiro = [&](const QString& t) {
                const QString procurado =
                    umaLinha(t).trimmed().normalized(QString::NormalizationForm_KC);
                if (desenhado.contains(procurado))
                    return;
                ADD_FAILURE() << "cut: " << procurado.toStdString();
                ++cortadas;
            };
            for (size_t i = 0; i < linhas && cortadas < 5; ++i) {
                for (const rpt::Coluna& c : r.colunas)
                    if (!c.valor)
                        inteiro(r.dados.valor(i, c.campo).toString());
                for (const rpt::Grupo& g : r.grupos)
                    inteiro(r.dados.valor(i, g.campo).toString() + QStringLiteral(" - ") +
                            r.dados.valor(i, g.campoNome).toString());
            }

            const QString texto = pdfTexto(destino.pdf.arquivos[0]);
            EXPECT_FALSE(texto.contains(QChar(0x2026))) << texto;
            if (!r.grupos.empty())
                confereQuebras(r, texto);
            int colunasDeValor = 0;
            QString sumario;
            for (const QString& l : texto.split(QLatin1Char('\n')))
                if (l.contains(QStringLiteral("TOTAL GERAL")))
                    sumario = l;
            for (const rpt::Coluna& c : r.colunas) {
                if (!c.valor)
                    continue;
                ++colunasDeValor;
                EXPECT_TRUE(sumario.contains(
                    QLatin1Char(' ') + rpt::formataValor(rpt::soma(r.dados, c.campo, 0, linhas))))
                    << c.campo << ": " << sumario;
                for (size_t i = 0; i < linhas; ++i) {
                    const QString v = rpt::formataValor(r.dados.valor(i, c.campo));
                    EXPECT_TRUE(v.isEmpty() || texto.contains(v))
                        << c.campo << " " << i << " " << v;
                }
            }
            EXPECT_EQ(ocorrencias(sumario, valor), colunasDeValor) << sumario;
            QStringList totais;
            for (const QString& l : texto.split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = rodape.match(l);
                if (!m.hasMatch())
                    continue;
                totais << m.captured(1);
                EXPECT_EQ(ocorrencias(l, valor), colunasDeValor) << l;
            }
            EXPECT_EQ(totais, r.grupos.empty() ? QStringList() : totaisEsperados(r));
        }
    }
}

} // namespace
