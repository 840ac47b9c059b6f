/*
 * Paints a report on a paged Qt device, and builds a PDF file with the same painting. desenha is
 * the path that paints: it sets the page, has detail::pagina measure and split the report on that
 * same device, then opens the painter and lets one Pintor draw page after page. The order matters,
 * because the positions depend on the page and on the device's resolution. Page breaks and line
 * wrapping are settled before painting, and the painter only places what the layout holds.
 * contaPaginas stops at the layout, while exportaPdf paints into memory and replaces the target
 * file afterwards.
 */
#include "platform/report/Desenho.h"

#include "platform/os/ArquivoInteiro.h"
#include "platform/os/ErroSistema.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Paginacao.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamWriter>

namespace rpt {

namespace {

using detail::Banda;
using detail::Faixa;
using detail::Layout;
using detail::Medidas;

// The printable area, moved to (0, 0) because the painter's origin already lies at the corner
// inside the margins. At 254 dpi, an A4 page 210 mm wide with margins of 10 mm gives about 1900
// pixels.
QRectF areaDaPagina(QPagedPaintDevice& dispositivo)
{
    const QRect pixels = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiY());
    return QRectF(QPointF(0, 0), pixels.size());
}

// The device must have its page set already. Fonts are measured at its resolution, so the layout
// holds for this device and not for one of another resolution.
Layout paginacao(const Relatorio& r, QPagedPaintDevice& dispositivo)
{
    return detail::pagina(r, dispositivo, areaDaPagina(dispositivo));
}

// Left edge and width of each column, in pixels (x and width only).
std::vector<QRectF> faixasDasColunas(const Relatorio& r, const Medidas& m)
{
    // Each column starts where the one before it ends: widths of 300, 500 and 200 give left edges
    // 0, 300 and 800. The height stays 0, and whoever draws in a column copies its strip and sets
    // top and height for the line.
    std::vector<QRectF> colunas;
    double x = 0;
    for (size_t i = 0; i < r.colunas.size(); ++i) {
        colunas.emplace_back(x, 0, m.larguras[i], 0);
        x += m.larguras[i];
    }
    return colunas;
}

// An amount goes to the right whatever alignment its column asks for, so that it stands over the
// sums, which somas also draws at the right.
Qt::Alignment alinhamento(const Coluna& c)
{
    if (c.valor || c.alinhamento == Alinhamento::Direita)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (c.alinhamento == Alinhamento::Centro)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Draws the pages of one document. It keeps references to the report, to the layout's measures and
// to the painter, so all three must outlive it. Column strips and the decoded logo are made once
// and serve every page.
class Pintor
{
public:
    Pintor(const Relatorio& r, const Layout& layout, QPainter& p)
        : r_(r), m_(layout.medidas), p_(p), colunas_(faixasDasColunas(r, layout.medidas)),
          total_(static_cast<int>(layout.paginas.size())), logo_(QImage::fromData(r.cabecalho.logo))
    {
    }

    // `numero` counts from 1, as printed. Each part is placed from the layout's measures, not from
    // where the part before it ended.
    void pagina(int numero, const std::vector<Banda>& bandas)
    {
        cabecalho(numero);
        // The layout gives a report of columns at least one heading line, so zero means there are
        // no headings to draw.
        if (m_.linhasColunas > 0)
            titulosDasColunas();
        for (const Banda& b : bandas)
            banda(b);
    }

private:
    // The layout takes the same gap off both sides when it wraps, so a change made only here would
    // let wrapped lines run out of their room.
    double folga() const { return detail::kFolgaMm * m_.mm; }
    double espaco(const QFont& f) const { return QFontMetricsF(f, p_.device()).lineSpacing(); }

    void texto(const QFont& f, const QRectF& area, Qt::Alignment a, const QString& t)
    {
        p_.setFont(f);
        // The gap comes off both sides before the text is cut, so the ellipsis also stays inside
        // it. The layout widens amount columns to their widest amount plus these gaps, which
        // leaves the cut as a guard for them.
        const QRectF dentro = area.adjusted(folga(), 0, -folga(), 0);
        const QString cabe =
            QFontMetricsF(f, p_.device()).elidedText(t, Qt::ElideRight, dentro.width());
        p_.drawText(dentro, static_cast<int>(a) | Qt::TextSingleLine, cabe);
    }

    // Lines already wrapped to the width, one under the other from `topo`: drawn whole.
    void linhas(const QFont& f, double esquerda, double largura, double topo,
                const QStringList& partes, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
    {
        p_.setFont(f);
        const double altura = espaco(f);
        // Line `l` starts at topo + l * altura: with lines of 40 pixels from 100, the tops are
        // 100, 140 and 180. The layout counted heights with the same line spacing.
        for (qsizetype l = 0; l < partes.size(); ++l)
            p_.drawText(QRectF(esquerda + folga(), topo + static_cast<double>(l) * altura,
                               largura - 2 * folga(), altura),
                        static_cast<int>(a) | Qt::TextSingleLine, partes[l]);
    }

    // The logo at the top left, the texts beside it over their lines, "Página n de m" at the
    // right of the title's first line.
    void cabecalho(int numero)
    {
        const detail::TextosDoCabecalho& c = m_.cabecalho;
        // The logo keeps its proportions inside the box the layout reserved. In a box of 150 x
        // 100, an image of 200 x 100 is drawn as 150 x 75. Bytes that hold no image leave the logo
        // null, and then nothing is drawn.
        if (!logo_.isNull())
            p_.drawImage(
                QRectF(QPointF(0, 0), QSizeF(logo_.size()).scaled(c.logo, Qt::KeepAspectRatio)),
                logo_);
        const double largura = m_.pagina.width() - c.esquerda;
        double y = 0;
        // Draws one text and moves `y` below it, so a text of two lines pushes down the ones after
        // it. The calls below therefore stand in print order, with the fonts medeCabecalho used to
        // add up the header's height.
        const auto bloco = [&](const QFont& f, const QStringList& partes) {
            linhas(f, c.esquerda, largura, y, partes);
            y += static_cast<double>(partes.size()) * espaco(f);
        };
        bloco(m_.fontes.entidade, c.entidade);
        bloco(m_.fontes.cabecalho, c.endereco);
        bloco(m_.fontes.cabecalho, c.cnpj);
        bloco(m_.fontes.cabecalho, c.exercicio);
        // Drawn before the title moves `y` on, while it still marks the title's first line. The
        // title was wrapped short of this label, so the two don't overlap.
        texto(m_.fontes.cabecalho, QRectF(c.esquerda, y, largura, espaco(m_.fontes.titulo)),
              Qt::AlignRight | Qt::AlignVCenter, detail::rotuloDaPagina(numero, total_));
        bloco(m_.fontes.titulo, c.titulo);
        // The header's height includes 2 mm under the texts, so the rule, 1 mm above its end,
        // keeps at least 1 mm from the last line.
        const double traco = m_.alturaCabecalho - m_.mm;
        p_.drawLine(QPointF(0, traco), QPointF(m_.pagina.width(), traco));
    }

    void titulosDasColunas()
    {
        const double linha = QFontMetricsF(m_.fontes.colunas, p_.device()).lineSpacing();
        const double topo = m_.alturaCabecalho;
        for (size_t i = 0; i < r_.colunas.size(); ++i) {
            const QStringList& partes = m_.titulos[i];
            // Headings sit on the bottom lines, so one-line and two-line headings share a base.
            const qsizetype desce = m_.linhasColunas - partes.size();
            // With two heading lines on the page, a heading of one line has desce = 1 and lands on
            // the second.
            for (qsizetype l = 0; l < partes.size(); ++l) {
                QRectF area = colunas_[i];
                area.setTop(topo + static_cast<double>(desce + l) * linha);
                area.setHeight(linha);
                texto(m_.fontes.colunas, area, alinhamento(r_.colunas[i]), partes[l]);
            }
        }
        // The headings' height has 1.5 mm beyond its lines, which puts the rule 1 mm under the
        // text and 0.5 mm above the end.
        const double traco = topo + m_.alturaColunas - 0.5 * m_.mm;
        p_.drawLine(QPointF(0, traco), QPointF(m_.pagina.width(), traco));
    }

    // Bands carry wrapped texts but only row numbers for amounts, which are read from the report
    // here. The data must therefore stay as it was when the layout was made.
    void banda(const Banda& b)
    {
        // `b.y` counts from the top of the page's body, which starts under the header and the
        // column headings.
        const double topo = m_.corpoTopo + b.y;
        switch (b.tipo) {
        case Faixa::Texto:
            // Already wrapped to the page's width: drawn whole, never elided.
            p_.setFont(m_.fontes.texto);
            p_.drawText(QRectF(0, topo, m_.pagina.width(), b.altura),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, b.texto);
            break;
        case Faixa::Detalhe: {
            // Texts over their lines, amounts on the first.
            const double primeira = espaco(m_.fontes.detalhe);
            for (size_t i = 0; i < r_.colunas.size(); ++i) {
                const Coluna& c = r_.colunas[i];
                // `b.linhas` has one entry per column, left empty for amounts, so the same index
                // serves both.
                if (!c.valor) {
                    linhas(m_.fontes.detalhe, colunas_[i].left(), colunas_[i].width(), topo,
                           b.linhas[i], alinhamento(c));
                    continue;
                }
                QRectF area = colunas_[i];
                area.setTop(topo);
                area.setHeight(primeira);
                texto(m_.fontes.detalhe, area, alinhamento(c),
                      formataValor(r_.dados.valor(b.linha, c.campo)));
            }
            break;
        }
        case Faixa::CabecalhoGrupo: {
            // Each level moves in by 3 mm, so level 0 starts at the edge and level 2 at 6 mm.
            // medeBandas wraps the heading to the width left by the same indent.
            const double recuo = static_cast<double>(b.nivel) * 3 * m_.mm;
            // `b.antes` is the room kept above a heading that follows a group's footer. It is part
            // of the band's height, so the text starts below it, and it is 0 for what opens a
            // page.
            linhas(m_.fontes.total, recuo, m_.pagina.width() - recuo, topo + b.antes, b.linhas[0]);
            break;
        }
        case Faixa::RodapeGrupo:
        case Faixa::Sumario:
            somas(b);
            break;
        }
    }

    // The label before the amount columns and the sum of each amount column on its first line.
    void somas(const Banda& b)
    {
        const double topo = m_.corpoTopo + b.y;
        const double traco = topo + 0.4 * m_.mm;
        p_.drawLine(QPointF(0, traco), QPointF(m_.pagina.width(), traco));
        const double linha = espaco(m_.fontes.total);
        // The label is set from the band's bottom, so the height beyond its lines becomes room
        // above it. A group's footer has 0.8 mm more, which leaves the text 0.4 mm under the rule,
        // and the summary has 1.6 mm, which leaves 1.2 mm.
        const double primeira = topo + b.altura - static_cast<double>(b.linhas[0].size()) * linha;
        linhas(m_.fontes.total, 0, m_.inicioValores, primeira, b.linhas[0]);
        for (size_t i = 0; i < r_.colunas.size(); ++i) {
            if (!r_.colunas[i].valor)
                continue;
            QRectF area = colunas_[i];
            area.setTop(primeira);
            area.setHeight(linha);
            // Summed over the rows from `linha` up to but not including `fim`, not gathered while
            // painting, so a group split over pages still shows its whole total.
            texto(m_.fontes.total, area, Qt::AlignRight | Qt::AlignVCenter,
                  formataValor(soma(r_.dados, r_.colunas[i].campo, b.linha, b.fim)));
        }
    }

    const Relatorio& r_;
    const Medidas& m_;
    QPainter& p_;
    std::vector<QRectF> colunas_;
    int total_;
    QImage logo_;
};

// The document's metadata: title, author and creator, and the PDF/A identification.
QByteArray metadados(const Relatorio& r, const QString& criador)
{
    // Qt does not fill a packet supplied by the caller from the writer's title and creator, so
    // everything it must say is written here.
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    const QString pdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
    const QString pdfaid = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
    // Read once, so that the three dates below are equal.
    const QString data = QDateTime::currentDateTime().toString(Qt::ISODate);

    QByteArray xml;
    QBuffer saida(&xml);
    saida.open(QIODevice::WriteOnly);
    // The packet's markers go straight into the buffer the XML writer also uses, so this one must
    // come before its first element and the closing one after its end.
    saida.write("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>");
    QXmlStreamWriter w(&saida);
    // Declared before the first element, the prefixes land on the root and hold for everything
    // inside it.
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeNamespace(rdf, QStringLiteral("rdf"));
    w.writeNamespace(dc, QStringLiteral("dc"));
    w.writeNamespace(xmp, QStringLiteral("xmp"));
    w.writeNamespace(pdf, QStringLiteral("pdf"));
    w.writeNamespace(pdfaid, QStringLiteral("pdfaid"));
    w.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    w.writeStartElement(rdf, QStringLiteral("RDF"));

    w.writeStartElement(rdf, QStringLiteral("Description"));
    w.writeAttribute(rdf, QStringLiteral("about"), QString());
    w.writeStartElement(dc, QStringLiteral("title"));
    w.writeStartElement(rdf, QStringLiteral("Alt"));
    w.writeStartElement(rdf, QStringLiteral("li"));
    w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    w.writeCharacters(r.titulo);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    // Here the creator is the report's author. The program's name goes into CreatorTool below.
    w.writeStartElement(dc, QStringLiteral("creator"));
    w.writeStartElement(rdf, QStringLiteral("Seq"));
    w.writeTextElement(rdf, QStringLiteral("li"), r.apresentacao.autor);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();

    w.writeStartElement(rdf, QStringLiteral("Description"));
    w.writeAttribute(rdf, QStringLiteral("about"), QString());
    w.writeAttribute(pdf, QStringLiteral("Producer"), QStringLiteral("Qt " QT_VERSION_STR));
    w.writeAttribute(xmp, QStringLiteral("CreatorTool"), criador);
    w.writeAttribute(xmp, QStringLiteral("CreateDate"), data);
    w.writeAttribute(xmp, QStringLiteral("ModifyDate"), data);
    w.writeAttribute(xmp, QStringLiteral("MetadataDate"), data);
    w.writeEndElement();

    // Part 1 with conformance B must agree with the PDF/A-1b version that exportaPdf sets from the
    // same flag.
    if (r.apresentacao.pdfA) {
        w.writeStartElement(rdf, QStringLiteral("Description"));
        w.writeAttribute(rdf, QStringLiteral("about"), QString());
        w.writeAttribute(pdfaid, QStringLiteral("part"), QStringLiteral("1"));
        w.writeAttribute(pdfaid, QStringLiteral("conformance"), QStringLiteral("B"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    saida.write("<?xpacket end='w'?>");
    return xml;
}

} // namespace

void preparaPagina(const Relatorio& r, QPagedPaintDevice& dispositivo)
{
    dispositivo.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4),
        r.orientacao == Orientacao::Paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(r.margem, r.margem, r.margem, r.margem), QPageLayout::Millimeter));
}

void desenha(const Relatorio& relatorio, QPagedPaintDevice& dispositivo)
{
    // Also run for a printer the user has just set up, so the report's A4 page and orientation
    // replace what was chosen there.
    preparaPagina(relatorio, dispositivo);
    const Layout layout = paginacao(relatorio, dispositivo);
    // Leaving before the painter opens keeps a printer from starting a job with nothing in it.
    if (layout.paginas.empty())
        return;
    QPainter painter(&dispositivo);
    if (!painter.isActive())
        return;
    Pintor pintor(relatorio, layout, painter);
    for (size_t i = 0; i < layout.paginas.size(); ++i) {
        // Painting begins on a first page, so a new one is asked for only between pages: three
        // pages take two calls.
        if (i > 0)
            dispositivo.newPage();
        pintor.pagina(static_cast<int>(i) + 1, layout.paginas[i]);
    }
}

int contaPaginas(const Relatorio& relatorio)
{
    // A writer that is never painted on writes nothing: it only lends its page and resolution.
    QBuffer nada;
    QPdfWriter medida(&nada);
    preparaPagina(relatorio, medida);
    return static_cast<int>(paginacao(relatorio, medida).paginas.size());
}

void exportaPdf(const Relatorio& relatorio, const QString& arquivo)
{
    // Without this test a report with nothing to print would replace an existing file with an
    // empty one.
    if (!detail::temPaginas(relatorio))
        return;
    QByteArray bytes;
    {
        // Writer and buffer end with this block, before the bytes are used. The writer is declared
        // last and so goes first, while its buffer still exists.
        QBuffer saida(&bytes);
        saida.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&saida);
        const QString criador = QCoreApplication::applicationName();
        pdf.setTitle(relatorio.titulo);
        pdf.setCreator(criador);
        pdf.setDocumentXmpMetadata(metadados(relatorio, criador));
        if (relatorio.apresentacao.pdfA)
            pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        desenha(relatorio, pdf);
    }
    // Written beside the target and renamed onto it only when whole; a failure names the
    // system's reason.
    if (const int erro = os::substituiArquivo(arquivo, bytes))
        throw ErroRelatorio(os::textoFalhaGravacao(arquivo, erro));
}

} // namespace rpt
