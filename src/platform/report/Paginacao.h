#pragma once

#include "platform/report/Relatorio.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

class QPaintDevice;

// The layout of a report on its pages, in the pixels of the device that paints it: which bands
// go on which page and where. Drawing follows it page by page, so the page count is known before
// the first page is painted.
namespace rpt::detail {

enum class Faixa { Detalhe, CabecalhoGrupo, RodapeGrupo, Sumario, Texto };

struct Banda
{
    Faixa tipo = Faixa::Detalhe;
    size_t linha = 0; // detail and group header: the row; footer and summary: first row summed
    size_t fim = 0;   // footer and summary: one past the last row summed
    size_t nivel = 0; // group level
    QString texto;    // a line of a text report
    // What the band prints, wrapped to its width: a detail has one list per column (empty for
    // the amounts, which take one line); a group header its heading, a footer and the summary
    // their label, in the first list.
    std::vector<QStringList> linhas;
    double antes = 0; // room above the band, within its height: a total's heading keeps it
    double y = 0;     // top, from the top of the page's body
    double altura = 0;
};

struct Fontes
{
    QFont entidade;
    QFont cabecalho;
    QFont titulo;
    QFont colunas;
    QFont detalhe;
    QFont total;
    QFont texto;
};

// The header region of a page: the logo at its top left, beside it the entity's name, address,
// tax number and exercise and the report's title, each wrapped to the room beside the logo;
// "Página n de m" at the right of the title's first line, the title kept clear of it.
struct TextosDoCabecalho
{
    QSizeF logo;         // the logo's box; empty: no logo
    double esquerda = 0; // left edge of the texts
    QStringList entidade;
    QStringList endereco;
    QStringList cnpj;
    QStringList exercicio; // "Exercício: " and the exercise
    QStringList titulo;
};

struct Medidas
{
    QRectF pagina; // the printable area, origin at its top left
    double mm = 1; // pixels per millimetre
    TextosDoCabecalho cabecalho;
    double alturaCabecalho = 0; // the texts' lines (the logo's box at least) and the rule
    double alturaColunas = 0;
    int linhasColunas = 0; // heading lines of the columns (0 for a text report)
    // Per column: its width in pixels, wide enough for every amount and sum it prints and for
    // each word of its heading, and the heading's lines wrapped to that width.
    std::vector<double> larguras;
    std::vector<QStringList> titulos;
    double corpoTopo = 0;         // where the bands start
    double inicioValores = 0;     // left edge of the first amount column (the page's width: none)
    double espacoEntreGrupos = 0; // the line left between a total and the next group's heading
    Fontes fontes;
};

struct Layout
{
    Medidas medidas;
    std::vector<std::vector<Banda>> paginas;
};

// The room left on each side of a cell's text; the painter leaves the same.
constexpr double kFolgaMm = 0.6;

// The fonts of a report; the column headings, details and sums at `pontos` points.
Fontes fontesDoRelatorio(double pontos = 7.5);

// The page's number as the header prints it: "Página 2 de 5".
QString rotuloDaPagina(int numero, int total);

// A text report prints `texto`; so does a report without columns (its header alone when the
// text is empty).
bool ehTexto(const Relatorio& relatorio);

// False for a report without rows (or text) that is not printed blank: it prints nothing.
bool temPaginas(const Relatorio& relatorio);

// The pages of the report on a device whose page layout is already set; none when the report
// has no rows and is not printed blank. Every text is printed whole: the header's texts wrap at
// blanks within their room and the header grows, the page's body below it; a description, a
// group's heading or a total's label longer than its room wraps at blanks onto more lines and its
// band grows. A group's total names the group ("Total" and the value its heading shows), and the
// next group's heading keeps a line's room above it, except at the top of a page. A page breaks
// where the next band does not fit; a group's heading goes to the next page with the first line
// under it, and a page that opens inside groups repeats their headings, outermost first. The
// summary does not open a page alone: the band before it goes along.
Layout pagina(const Relatorio& relatorio, QPaintDevice& dispositivo, const QRectF& area);

} // namespace rpt::detail
