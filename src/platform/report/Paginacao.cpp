#include "platform/report/Paginacao.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace rpt::detail {

namespace {

const QString kFamilia = QStringLiteral("DejaVu Sans");
const QString kFamiliaMono = QStringLiteral("DejaVu Sans Mono");

QFont fonte(const QString& familia, double pontos, bool negrito)
{
    QFont f(familia);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setStyleHint(familia == kFamiliaMono ? QFont::Monospace : QFont::SansSerif);
    return f;
}

double espaco(const QFont& f, QPaintDevice& dispositivo)
{
    return QFontMetricsF(f, &dispositivo).lineSpacing();
}

QString valorDoGrupo(const Dados& dados, size_t linha, const Grupo& grupo)
{
    return dados.valor(linha, grupo.campo).toString();
}

// The level of the outermost group whose value changes at `linha`; the number of groups when
// none changes.
size_t nivelQueMuda(const Relatorio& r, size_t linha)
{
    if (linha == 0)
        return 0;
    for (size_t nivel = 0; nivel < r.grupos.size(); ++nivel)
        if (valorDoGrupo(r.dados, linha, r.grupos[nivel]) !=
            valorDoGrupo(r.dados, linha - 1, r.grupos[nivel]))
            return nivel;
    return r.grupos.size();
}

// The bands of a report of columns, in print order; what they print and their heights come
// once the columns have their widths (medeBandas).
std::vector<Banda> bandasDeColunas(const Relatorio& r)
{
    const size_t linhas = r.dados.linhas.size();
    std::vector<Banda> bandas;
    std::vector<size_t> inicio(r.grupos.size(), 0);
    const auto poe = [&](Faixa tipo, size_t linha, size_t fim, size_t nivel) {
        Banda b;
        b.tipo = tipo;
        b.linha = linha;
        b.fim = fim;
        b.nivel = nivel;
        bandas.push_back(std::move(b));
    };

    const auto fechaAte = [&](size_t nivel, size_t fim) {
        for (size_t n = r.grupos.size(); n-- > nivel;)
            poe(Faixa::RodapeGrupo, inicio[n], fim, n);
    };
    for (size_t linha = 0; linha < linhas; ++linha) {
        const size_t muda = nivelQueMuda(r, linha);
        if (linha > 0)
            fechaAte(muda, linha);
        for (size_t n = muda; n < r.grupos.size(); ++n) {
            inicio[n] = linha;
            poe(Faixa::CabecalhoGrupo, linha, linha, n);
        }
        poe(Faixa::Detalhe, linha, linha + 1, 0);
    }
    if (linhas > 0)
        fechaAte(0, linhas);
    if (r.sumario)
        poe(Faixa::Sumario, 0, linhas, 0);
    return bandas;
}

// One band per printed line: each paragraph wrapped at any character, empty lines kept.
std::vector<Banda> bandasDeTexto(const Relatorio& r, const Medidas& m, QPaintDevice& d)
{
    const double altura = espaco(m.fontes.texto, d);
    std::vector<Banda> bandas;
    if (r.texto.isEmpty())
        return bandas;
    const auto linha = [&](const QString& t) {
        Banda b;
        b.tipo = Faixa::Texto;
        b.texto = t;
        b.altura = altura;
        bandas.push_back(std::move(b));
    };
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAnywhere);
    QString texto = r.texto;
    texto.remove(QLatin1Char('\r'));
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragrafo, m.fontes.texto, &d);
        layout.setTextOption(opcao);
        layout.beginLayout();
        bool algum = false;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(m.pagina.width());
            linha(paragrafo.mid(l.textStart(), l.textLength()));
            algum = true;
        }
        layout.endLayout();
        if (!algum)
            linha(QString());
    }
    return bandas;
}

// The narrowest a text column (the description) gets when amounts take its room.
constexpr double kMinimoTextoMm = 20;
// Sizes of the headings, details and sums tried, largest first, until every amount fits the
// page's width.
constexpr double kPontos[] = {7.5, 7.0, 6.5, 6.0, 5.5, 5.0};

// The texts each amount column prints: its details, and the sums of its group footers and of
// the summary.
struct TextosDaColuna
{
    QStringList detalhes;
    QStringList somas;
};

std::vector<TextosDaColuna> textosDosValores(const Relatorio& r)
{
    std::vector<TextosDaColuna> textos(r.colunas.size());
    const std::vector<Banda> bandas = bandasDeColunas(r);
    for (size_t i = 0; i < r.colunas.size(); ++i) {
        const Coluna& c = r.colunas[i];
        if (!c.valor)
            continue;
        for (size_t linha = 0; linha < r.dados.linhas.size(); ++linha)
            textos[i].detalhes << formataValor(r.dados.valor(linha, c.campo));
        for (const Banda& b : bandas)
            if (b.tipo == Faixa::RodapeGrupo || b.tipo == Faixa::Sumario)
                textos[i].somas << formataValor(soma(r.dados, c.campo, b.linha, b.fim));
    }
    return textos;
}

double maisLargo(const QStringList& textos, const QFont& f, QPaintDevice& d)
{
    const QFontMetricsF metricas(f, &d);
    double largura = 0;
    for (const QString& t : textos)
        largura = std::max(largura, metricas.horizontalAdvance(t));
    return largura;
}

QStringList palavras(const QString& titulo)
{
    return titulo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The text over lines of the width: its own line breaks kept, each line wrapped at blanks (inside
// a word only when the word alone is wider).
QStringList quebra(const QString& texto, const QFont& f, double largura, QPaintDevice& d)
{
    QStringList linhas;
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragrafo, f, &d);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura);
            linhas << paragrafo.mid(l.textStart(), l.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (linhas.isEmpty())
        linhas << QString();
    return linhas;
}

// The widths of the columns at the fonts of `m`: each one its layout's width, widened for its
// widest amount or sum and for the widest word of its heading, the room taken from the text
// columns, widest first, down to their own needs. False when the page is still too narrow.
bool larguras(const Relatorio& r, Medidas& m, QPaintDevice& d)
{
    const std::vector<TextosDaColuna> textos = textosDosValores(r);
    // Over the measure: the preview and the printer measure on their own resolutions, and
    // neighbouring amounts keep a gap between them.
    const double folgas = 2 * kFolgaMm * m.mm + 1.0 * m.mm;
    std::vector<double> precisa(r.colunas.size());
    m.larguras.assign(r.colunas.size(), 0);
    double total = 0;
    for (size_t i = 0; i < r.colunas.size(); ++i) {
        const Coluna& c = r.colunas[i];
        double texto = maisLargo(palavras(c.titulo), m.fontes.colunas, d);
        if (c.valor)
            texto = std::max({texto, maisLargo(textos[i].detalhes, m.fontes.detalhe, d),
                              maisLargo(textos[i].somas, m.fontes.total, d)});
        else
            texto = std::max(texto, kMinimoTextoMm * m.mm - folgas);
        precisa[i] = texto + folgas;
        m.larguras[i] = c.valor ? std::max(c.largura * m.mm, precisa[i]) : c.largura * m.mm;
        total += m.larguras[i];
    }
    double excesso = total - m.pagina.width();
    std::vector<size_t> textuais;
    for (size_t i = 0; i < r.colunas.size(); ++i)
        if (!r.colunas[i].valor)
            textuais.push_back(i);
    std::stable_sort(textuais.begin(), textuais.end(),
                     [&](size_t a, size_t b) { return m.larguras[a] > m.larguras[b]; });
    for (size_t i : textuais) {
        if (excesso <= 0)
            break;
        const double cede = std::min(excesso, std::max(0.0, m.larguras[i] - precisa[i]));
        m.larguras[i] -= cede;
        excesso -= cede;
    }
    return excesso <= 0.01;
}

// Column widths and wrapped headings, at the largest font that lets every amount and heading
// word fit across the page.
void dimensionaColunas(const Relatorio& r, Medidas& m, QPaintDevice& d)
{
    for (double pontos : kPontos) {
        m.fontes = fontesDoRelatorio(pontos);
        if (larguras(r, m, d))
            break;
    }
    m.titulos.clear();
    for (size_t i = 0; i < r.colunas.size(); ++i)
        m.titulos.push_back(
            quebra(r.colunas[i].titulo, m.fontes.colunas, m.larguras[i] - 2 * kFolgaMm * m.mm, d));
    m.inicioValores = m.pagina.width();
    double x = 0;
    for (size_t i = 0; i < r.colunas.size(); ++i) {
        if (r.colunas[i].valor) {
            if (x > 0)
                m.inicioValores = x;
            break;
        }
        x += m.larguras[i];
    }
}

// A group's heading: its value, then its name.
QString tituloDoGrupo(const Relatorio& r, const Banda& b)
{
    const Grupo& g = r.grupos[b.nivel];
    QString t = valorDoGrupo(r.dados, b.linha, g);
    if (!g.campoNome.isEmpty())
        t += QStringLiteral(" - ") + r.dados.valor(b.linha, g.campoNome).toString();
    return t;
}

// A group's total says which group it closes: its label, then the value its heading shows.
QString rotuloDoRodape(const Relatorio& r, const Banda& b)
{
    const Grupo& g = r.grupos[b.nivel];
    const QString valor = valorDoGrupo(r.dados, b.linha, g);
    return valor.isEmpty() ? g.rotuloRodape : g.rotuloRodape + QLatin1Char(' ') + valor;
}

// What each band prints, wrapped to its room, and its height: a detail as many lines as its
// longest text, a heading or a total as many as its text (amounts take the first line).
void medeBandas(std::vector<Banda>& bandas, const Relatorio& r, const Medidas& m, QPaintDevice& d)
{
    const double detalhe = espaco(m.fontes.detalhe, d);
    const double total = espaco(m.fontes.total, d);
    const double folgas = 2 * kFolgaMm * m.mm;
    const auto linhasDe = [](const QStringList& l) { return static_cast<double>(l.size()); };
    for (size_t i = 0; i < bandas.size(); ++i) {
        Banda& b = bandas[i];
        switch (b.tipo) {
        case Faixa::Detalhe: {
            double altas = 1;
            for (size_t c = 0; c < r.colunas.size(); ++c) {
                const Coluna& coluna = r.colunas[c];
                b.linhas.push_back(coluna.valor
                                       ? QStringList()
                                       : quebra(r.dados.valor(b.linha, coluna.campo).toString(),
                                                m.fontes.detalhe, m.larguras[c] - folgas, d));
                altas = std::max(altas, linhasDe(b.linhas.back()));
            }
            b.altura = altas * detalhe;
            break;
        }
        case Faixa::CabecalhoGrupo: {
            const double recuo = static_cast<double>(b.nivel) * 3 * m.mm;
            b.linhas = {
                quebra(tituloDoGrupo(r, b), m.fontes.total, m.pagina.width() - recuo - folgas, d)};
            if (i > 0 && bandas[i - 1].tipo == Faixa::RodapeGrupo)
                b.antes = m.espacoEntreGrupos;
            b.altura = b.antes + linhasDe(b.linhas[0]) * total + 0.8 * m.mm;
            break;
        }
        case Faixa::RodapeGrupo:
            b.linhas = {quebra(rotuloDoRodape(r, b), m.fontes.total, m.inicioValores - folgas, d)};
            b.altura = linhasDe(b.linhas[0]) * total + 0.8 * m.mm;
            break;
        case Faixa::Sumario:
            b.linhas = {quebra(r.rotuloSumario, m.fontes.total, m.inicioValores - folgas, d)};
            b.altura = linhasDe(b.linhas[0]) * total + 1.6 * m.mm;
            break;
        case Faixa::Texto:
            break;
        }
    }
}

// For each band, the headings of the groups open before it, outermost first: what a page that
// opens at that band repeats.
std::vector<std::vector<Banda>> abertosAntes(const std::vector<Banda>& bandas)
{
    std::vector<std::vector<Banda>> abertos(bandas.size());
    std::vector<Banda> agora;
    for (size_t i = 0; i < bandas.size(); ++i) {
        abertos[i] = agora;
        const Banda& b = bandas[i];
        if (b.tipo == Faixa::CabecalhoGrupo) {
            agora.resize(std::min(agora.size(), b.nivel));
            agora.push_back(b);
        } else if (b.tipo == Faixa::RodapeGrupo) {
            agora.resize(std::min(agora.size(), b.nivel));
        }
    }
    return abertos;
}

// The height of what goes on a page together with band `i`: a run of group headings goes with
// the line under them.
double juntas(const std::vector<Banda>& bandas, size_t i)
{
    double altura = 0;
    for (; i < bandas.size(); ++i) {
        altura += bandas[i].altura;
        if (bandas[i].tipo != Faixa::CabecalhoGrupo)
            break;
    }
    return altura;
}

// The bands over pages whose body is `corpo` high. A page breaks where the next band does not fit
// (a run of headings with the line under them); a page that opens inside groups repeats their
// headings first; the summary does not open the last page alone.
std::vector<std::vector<Banda>> distribui(const std::vector<Banda>& bandas,
                                          const std::vector<std::vector<Banda>>& abertos,
                                          double corpo)
{
    std::vector<std::vector<Banda>> paginas;
    double y = 0;
    size_t proprias = 0; // bands of the page that are not repeated headings
    // What opens a page, repeated headings and the first band of its own, keeps no room above.
    const auto poe = [&](Banda b, bool abrePagina) {
        if (abrePagina) {
            b.altura -= b.antes;
            b.antes = 0;
        }
        b.y = y;
        y += b.altura;
        paginas.back().push_back(std::move(b));
    };
    const auto abre = [&](size_t i) {
        paginas.emplace_back();
        y = 0;
        proprias = 0;
        for (const Banda& cabecalho : abertos[i])
            poe(cabecalho, true);
    };
    paginas.emplace_back();
    for (size_t i = 0; i < bandas.size();) {
        if (proprias > 0 && y + juntas(bandas, i) > corpo) {
            // The summary does not open the last page alone: the line or total before it goes
            // along, under the headings of its groups, when the page keeps something of its own.
            if (bandas[i].tipo == Faixa::Sumario && proprias > 1) {
                paginas.back().pop_back();
                --i;
            }
            abre(i);
        }
        poe(bandas[i], proprias == 0);
        ++proprias;
        ++i;
    }
    return paginas;
}

// The header's texts wrapped beside the logo, the title short of "Página n de m" as wide as it
// gets for `paginas` pages, and the header's height.
void medeCabecalho(const Relatorio& r, Medidas& m, int paginas, QPaintDevice& d)
{
    const Fontes& f = m.fontes;
    TextosDoCabecalho& c = m.cabecalho;
    c = {};
    // The logo's box keeps the height of a header of one line each.
    const double umaLinha =
        espaco(f.entidade, d) + 3 * espaco(f.cabecalho, d) + espaco(f.titulo, d);
    if (!QImage::fromData(r.cabecalho.logo).isNull()) {
        c.logo = QSizeF(umaLinha * 1.5, umaLinha);
        c.esquerda = c.logo.width() + 2 * m.mm;
    }
    const double largura = m.pagina.width() - c.esquerda - 2 * kFolgaMm * m.mm;
    const double numero =
        QFontMetricsF(f.cabecalho, &d).horizontalAdvance(rotuloDaPagina(paginas, paginas)) +
        2 * m.mm;
    c.entidade = quebra(r.cabecalho.entidade, f.entidade, largura, d);
    c.endereco = quebra(r.cabecalho.endereco, f.cabecalho, largura, d);
    c.cnpj = quebra(r.cabecalho.cnpj, f.cabecalho, largura, d);
    c.exercicio =
        quebra(QStringLiteral("Exercício: ") + r.cabecalho.exercicio, f.cabecalho, largura, d);
    c.titulo = quebra(r.titulo, f.titulo, largura - numero, d);
    const auto altura = [&](const QStringList& linhas, const QFont& fonte) {
        return static_cast<double>(linhas.size()) * espaco(fonte, d);
    };
    const double textos = altura(c.entidade, f.entidade) + altura(c.endereco, f.cabecalho) +
                          altura(c.cnpj, f.cabecalho) + altura(c.exercicio, f.cabecalho) +
                          altura(c.titulo, f.titulo);
    // Then the rule under them.
    m.alturaCabecalho = std::max(textos, umaLinha) + 2 * m.mm;
}

} // namespace

Fontes fontesDoRelatorio(double pontos)
{
    return {fonte(kFamilia, 10, true),      fonte(kFamilia, 8, false),
            fonte(kFamilia, 10, true),      fonte(kFamilia, pontos, true),
            fonte(kFamilia, pontos, false), fonte(kFamilia, pontos, true),
            fonte(kFamiliaMono, 10, false)};
}

bool ehTexto(const Relatorio& relatorio)
{
    return !relatorio.texto.isEmpty() || relatorio.colunas.empty();
}

bool temPaginas(const Relatorio& r)
{
    const bool vazio = ehTexto(r) ? r.texto.isEmpty() : r.dados.linhas.empty();
    return r.apresentacao.imprimeEmBranco || !vazio;
}

QString rotuloDaPagina(int numero, int total)
{
    return QStringLiteral("Página %1 de %2").arg(numero).arg(total);
}

Layout pagina(const Relatorio& r, QPaintDevice& d, const QRectF& area)
{
    Layout layout;
    Medidas& m = layout.medidas;
    m.pagina = area;
    m.mm = d.logicalDpiY() / 25.4;
    m.fontes = fontesDoRelatorio();
    if (!ehTexto(r)) {
        dimensionaColunas(r, m, d);
        m.linhasColunas = 1;
        for (const QStringList& titulo : m.titulos)
            m.linhasColunas = std::max(m.linhasColunas, static_cast<int>(titulo.size()));
        m.alturaColunas = m.linhasColunas * espaco(m.fontes.colunas, d) + 1.5 * m.mm;
    }
    m.espacoEntreGrupos = espaco(m.fontes.detalhe, d);
    const auto mede = [&](int paginas) {
        medeCabecalho(r, m, paginas, d);
        m.corpoTopo = m.alturaCabecalho + m.alturaColunas + m.mm;
    };
    mede(1);
    if (!temPaginas(r))
        return layout;

    std::vector<Banda> bandas;
    if (ehTexto(r)) {
        bandas = bandasDeTexto(r, m, d);
    } else {
        bandas = bandasDeColunas(r);
        medeBandas(bandas, r, m, d);
    }
    const std::vector<std::vector<Banda>> abertos = abertosAntes(bandas);
    // The title's room depends on how wide "Página n de m" gets, so on the page count, which the
    // header's height decides: laid out again while the count has more digits than measured for.
    for (int medido = 9;; medido = medido * 10 + 9) {
        mede(medido);
        layout.paginas = distribui(bandas, abertos, area.height() - m.corpoTopo);
        if (static_cast<int>(layout.paginas.size()) <= medido)
            break;
    }
    return layout;
}

} // namespace rpt::detail
