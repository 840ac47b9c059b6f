/*
 * Builds a gradient panel holding one label in a horizontal layout; the label and layout belong to
 * the panel, and the panel to `pai`.
 */
#include "app/frame/FaixaTitulo.h"

#include <QHBoxLayout>
#include <QLabel>

TEvGradient* faixaDeTitulo(QWidget* pai, const QString& nome, const QString& titulo, int altura,
                           const std::optional<CoresDaFaixa>& cores)
{
    auto* faixa = new TEvGradient(pai);
    faixa->setObjectName(nome);
    // The three settings go together: without `cores` none is touched.
    if (cores) {
        faixa->setBeginColor(cores->inicio);
        faixa->setEndColor(cores->fim);
        faixa->setDirection(cores->direcao);
    }
    faixa->setFixedHeight(altura);
    auto* rotulo = new QLabel(titulo, faixa);
    rotulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14pt;"));
    (new QHBoxLayout(faixa))->addWidget(rotulo);
    return faixa;
}
