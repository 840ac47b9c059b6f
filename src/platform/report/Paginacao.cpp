#include "platform/report/Paginacao.h"

#include <QFontMetricsF>
#include <QPaintDevice>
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

// The bands of a report of columns, in print order.
std::vector<Banda> bandasDeColunas(const Relatorio& r, const Medidas& m, QPaintDevice& d)
{
    const double detalhe = espaco(m.fontes.detalhe, d);
    const double total = espaco(m.fontes.total, d) + 0.8 * m.mm;
    const size_t linhas = r.dados.linhas.size();
    std::vector<Banda> bandas;
    std::vector<size_t> inicio(r.grupos.size(), 0);

    const auto fechaAte = [&](size_t nivel, size_t fim) {
        for (size_t n = r.grupos.size(); n-- > nivel;)
            bandas.push_back({Faixa::RodapeGrupo, inicio[n], fim, n, {}, 0, total});
    };
    for (size_t linha = 0; linha < linhas; ++linha) {
        const size_t muda = nivelQueMuda(r, linha);
        if (linha > 0)
            fechaAte(muda, linha);
        for (size_t n = muda; n < r.grupos.size(); ++n) {
            inicio[n] = linha;
            bandas.push_back({Faixa::CabecalhoGrupo, linha, linha, n, {}, 0, total});
        }
        bandas.push_back({Faixa::Detalhe, linha, linha + 1, 0, {}, 0, detalhe});
    }
    if (linhas > 0)
        fechaAte(0, linhas);
    if (r.sumario)
        bandas.push_back({Faixa::Sumario, 0, linhas, 0, {}, 0, total + 0.8 * m.mm});
    return bandas;
}

// One band per printed line: each paragraph wrapped at any character, empty lines kept.
std::vector<Banda> bandasDeTexto(const Relatorio& r, const Medidas& m, QPaintDevice& d)
{
    const double altura = espaco(m.fontes.texto, d);
    std::vector<Banda> bandas;
    if (r.texto.isEmpty())
        return bandas;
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
            bandas.push_back(
                {Faixa::Texto, 0, 0, 0, paragrafo.mid(l.textStart(), l.textLength()), 0, altura});
            algum = true;
        }
        layout.endLayout();
        if (!algum)
            bandas.push_back({Faixa::Texto, 0, 0, 0, {}, 0, altura});
    }
    return bandas;
}

} // namespace

Fontes fontesDoRelatorio()
{
    return {fonte(kFamilia, 10, true),     fonte(kFamilia, 8, false),   fonte(kFamilia, 10, true),
            fonte(kFamilia, 7.5, true),    fonte(kFamilia, 7.5, false), fonte(kFamilia, 7.5, true),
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

Layout pagina(const Relatorio& r, QPaintDevice& d, const QRectF& area)
{
    Layout layout;
    Medidas& m = layout.medidas;
    m.pagina = area;
    m.mm = d.logicalDpiY() / 25.4;
    m.fontes = fontesDoRelatorio();
    m.linhaCabecalho = espaco(m.fontes.cabecalho, d);
    // Entity, address, tax number, exercise and title, then the rule under them.
    m.alturaCabecalho =
        espaco(m.fontes.entidade, d) + 3 * m.linhaCabecalho + espaco(m.fontes.titulo, d) + 2 * m.mm;
    if (!ehTexto(r)) {
        m.linhasColunas = 1;
        for (const Coluna& c : r.colunas)
            m.linhasColunas =
                std::max(m.linhasColunas, static_cast<int>(c.titulo.count(QLatin1Char('\n'))) + 1);
        m.alturaColunas = m.linhasColunas * espaco(m.fontes.colunas, d) + 1.5 * m.mm;
    }
    m.corpoTopo = m.alturaCabecalho + m.alturaColunas + m.mm;

    if (!temPaginas(r))
        return layout;

    std::vector<Banda> bandas = ehTexto(r) ? bandasDeTexto(r, m, d) : bandasDeColunas(r, m, d);
    const double corpo = area.height() - m.corpoTopo;
    layout.paginas.emplace_back();
    double y = 0;
    for (Banda& b : bandas) {
        if (y + b.altura > corpo && !layout.paginas.back().empty()) {
            layout.paginas.emplace_back();
            y = 0;
        }
        b.y = y;
        y += b.altura;
        layout.paginas.back().push_back(std::move(b));
    }
    return layout;
}

} // namespace rpt::detail
