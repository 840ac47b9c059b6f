#pragma once

#include "components/EGrad.h"

#include <QColor>
#include <QString>

#include <optional>

// The colours of a title band's gradient.
struct CoresDaFaixa
{
    QColor inicio;
    QColor fim;
    TEvFillDirection direcao;
};

// Teal fading to a light colour, from left to right.
inline const CoresDaFaixa kFaixaVerdeAgua{QColor(0, 128, 128), QColor(230, 245, 245),
                                          TEvFillDirection::fdLeftToRight};

// The band at the top of a screen: a gradient panel of the given height, named `nome`, with the
// screen's title in white bold 14 pt at its left. Without colours the panel keeps its own.
TEvGradient* faixaDeTitulo(QWidget* pai, const QString& nome, const QString& titulo, int altura,
                           const std::optional<CoresDaFaixa>& cores = std::nullopt);
