#include "app/frame/Aparencia.h"

#include "components/EGauge.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

void pintaFundo(QWidget& parte, const QColor& cor)
{
    QPalette cores = parte.palette();
    cores.setColor(QPalette::Window, cor);
    parte.setPalette(cores);
    parte.setAutoFillBackground(true);
}

void pintaTexto(QWidget& parte, const QColor& cor, bool negrito)
{
    // Every role a text or a mark of the part is drawn in: a check box's tick goes with its text.
    QPalette cores = parte.palette();
    for (const QPalette::ColorRole papel :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        cores.setColor(papel, cor);
    parte.setPalette(cores);
    if (negrito) {
        QFont fonte = parte.font();
        fonte.setBold(true);
        parte.setFont(fonte);
    }
}

void pintaPainelPreto(QWidget& painel)
{
    // The panel's own sheet: what it holds takes the black with it.
    painel.setStyleSheet(QStringLiteral("background: black;"));
}

void comoMedidorDeProgresso(TEvGauge& medidor)
{
    medidor.setGaugeStyle(TEvGaugeStyle::gsBar);
    medidor.setShowPercent(true);
    medidor.setProgress(0);
    medidor.setMinimumHeight(20);
}
