#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// A banded report described as data: what a layout holds (header, columns, groups, summary) and
// the rows it prints. Drawing, preview, printing and PDF export live in the rendering library;
// this part needs no widgets, so the core builds reports and tests read them back.
namespace rpt {

enum class Orientacao { Retrato, Paisagem };
enum class Alinhamento { Esquerda, Centro, Direita };

// One column of the detail band.
struct Coluna
{
    QString titulo;      // heading; a '\n' splits it over two lines
    QString campo;       // field of the rows
    double largura = 20; // millimetres
    bool valor = false;  // an amount: formatted by formataValor, right-aligned, summed
    Alinhamento alinhamento = Alinhamento::Esquerda; // amounts are always right-aligned
};

// A group: a header band with the group's value and name, a footer band with the sums of the
// amount columns over its rows, labelled with rotuloRodape and the group's value. Groups nest in
// the order given; a change of an outer group's value closes the inner groups too. The rows are
// expected to be sorted by the group fields.
struct Grupo
{
    QString campo;     // the value that starts a new group when it changes
    QString campoNome; // printed after the value, " - " between them; empty: the value alone
    QString rotuloRodape = QStringLiteral("Total"); // the footer reads "<rotulo> <value>"
};

// The entity's region at the top of every page.
struct Cabecalho
{
    QByteArray logo; // image file bytes (PNG, JPEG, BMP); empty: no logo
    QString entidade;
    QString endereco;
    QString cnpj;
    QString exercicio; // printed as "Exercício: " + exercicio
};

// The rows: named fields and one value per field in each row.
struct Dados
{
    QStringList campos;
    std::vector<QVariantList> linhas;

    // Position of the field (case-insensitive); -1 when there is none.
    int indice(const QString& campo) const;
    // The value of the field in row `linha`; an invalid QVariant for an unknown field.
    QVariant valor(size_t linha, const QString& campo) const;
};

// How the report is handed to its reader (the print preset sets these).
struct Apresentacao
{
    int zoom = 100;               // preview zoom, per cent
    bool paginasContinuas = true; // preview scrolls through the pages
    bool pesquisaTexto = true;    // preview offers text search
    QString autor;                // PDF author
    bool pdfA = true;             // PDF/A output
    bool imprimeEmBranco = true;  // no rows: one page with header and empty summary
};

struct Relatorio
{
    QString nome;    // the layout's name ("RelReceita")
    QString arquivo; // the file name offered for it, without ".pdf"; empty: the layout's name
    QString titulo;  // the title label of the header
    Orientacao orientacao = Orientacao::Retrato;
    double margem = 10; // millimetres, on every side of the A4 page
    Cabecalho cabecalho;
    std::vector<Coluna> colunas;
    std::vector<Grupo> grupos;
    bool sumario = true;
    QString rotuloSumario = QStringLiteral("TOTAL GERAL");
    // A report of free text in place of columns (one paragraph per line, monospace).
    QString texto;
    Dados dados;
    Apresentacao apresentacao;
};

// An amount as the layouts show it ("#,0.00;-#,0.00" with the Brazilian separators):
// 1234.5 -> "1.234,50", -0.5 -> "-0,50". Doubles round on their 18-digit decimal form, halves
// away from zero; text::Decimal values keep their exact digits. Null or non-numeric values give
// the empty text.
QString formataValor(const QVariant& valor);

// Sum of the amount column `campo` over rows [inicio, fim) of the data, rounded to cents.
double soma(const Dados& dados, const QString& campo, size_t inicio, size_t fim);

// Where a report goes when it is printed: the preview on a screen, a PDF file, a printer, or a
// test's record.
class Destino
{
public:
    virtual ~Destino() = default;
    virtual void imprime(const Relatorio& relatorio) = 0;
};

// Keeps a copy of every report handed to it.
class DestinoRegistro : public Destino
{
public:
    void imprime(const Relatorio& relatorio) override { relatorios.push_back(relatorio); }
    std::vector<Relatorio> relatorios;
};

} // namespace rpt
