#pragma once

// The order a user reads a window in, from where its controls stand, held against the order Tab
// goes round it.

#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The name a failure shows for a control.
inline std::string nomeDoControle(const QWidget* w)
{
    const QString nome = w->objectName();
    return (nome.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : nome)
        .toStdString();
}

inline std::vector<std::string> nomesDosControles(const std::vector<QWidget*>& controles)
{
    std::vector<std::string> nomes;
    for (const QWidget* w : controles)
        nomes.push_back(nomeDoControle(w));
    return nomes;
}

// Where the control stands in its window.
inline QRect ondeEsta(const QWidget& w)
{
    return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

// The controls in the order a user reads them where they stand: lines from top to bottom, a
// control joining the line beside it when its middle is within the line's height, and each line
// from left to right.
inline std::vector<QWidget*> ordemGeometrica(std::vector<QWidget*> controles)
{
    std::stable_sort(controles.begin(), controles.end(), [](const QWidget* a, const QWidget* b) {
        const QRect ra = ondeEsta(*a);
        const QRect rb = ondeEsta(*b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    std::vector<std::vector<QWidget*>> linhas;
    int fundo = 0;
    for (QWidget* w : controles) {
        const QRect r = ondeEsta(*w);
        if (linhas.empty() || r.center().y() > fundo) {
            linhas.push_back({w});
            fundo = r.bottom();
        } else {
            linhas.back().push_back(w);
            fundo = std::max(fundo, r.bottom());
        }
    }
    std::vector<QWidget*> ordem;
    for (std::vector<QWidget*>& linha : linhas) {
        std::stable_sort(linha.begin(), linha.end(), [](const QWidget* a, const QWidget* b) {
            return ondeEsta(*a).left() < ondeEsta(*b).left();
        });
        ordem.insert(ordem.end(), linha.begin(), linha.end());
    }
    return ordem;
}

// The round of Tab (`paradas`, from wherever it started) stops on every control a user can reach
// (`alcancaveis`), each once, and goes in the order the window is read.
inline void conferePelaLeitura(std::vector<QWidget*> paradas, std::vector<QWidget*> alcancaveis)
{
    if (paradas.empty()) {
        ADD_FAILURE() << "Tab stops nowhere";
        return;
    }
    std::vector<QWidget*> vistas = paradas;
    const auto porNome = [](const QWidget* a, const QWidget* b) {
        return nomeDoControle(a) != nomeDoControle(b) ? nomeDoControle(a) < nomeDoControle(b)
                                                      : a < b;
    };
    std::sort(alcancaveis.begin(), alcancaveis.end(), porNome);
    std::sort(vistas.begin(), vistas.end(), porNome);
    EXPECT_EQ(nomesDosControles(vistas), nomesDosControles(alcancaveis))
        << "Tab stops on every control a user can reach";
    const std::vector<QWidget*> leitura = ordemGeometrica(paradas);
    // The round is a circle: it is read from the control that stands first.
    std::rotate(paradas.begin(), std::find(paradas.begin(), paradas.end(), leitura.front()),
                paradas.end());
    EXPECT_EQ(nomesDosControles(paradas), nomesDosControles(leitura))
        << "Tab follows the order the window is read";
}
