#include "app/frame/BotoesDialogo.h"

#include "app/frame/BotaoTela.h"

#include <QDialog>
#include <QHBoxLayout>

QHBoxLayout* botoesOkCancela(QDialog& dialogo, QPushButton*& ok, QPushButton*& cancela,
                             const BotaoDialogo& textoOk, const BotaoDialogo& textoCancela,
                             OkPadrao padrao, QWidget* aEsquerda)
{
    // Made default while the dialog is its parent, the dialog keeps "OK" as its default; the
    // layout moves both into the content after.
    ok = new BotaoTela(textoOk.texto, &dialogo, textoOk.nome);
    ok->setDefault(padrao == OkPadrao::Sim);
    cancela = new BotaoTela(textoCancela.texto, &dialogo, textoCancela.nome);
    auto* botoes = new QHBoxLayout;
    if (aEsquerda)
        botoes->addWidget(aEsquerda, 1);
    else
        botoes->addStretch(1);
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    return botoes;
}
