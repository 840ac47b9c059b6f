#include "app/frame/BotoesDialogo.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* botoesOkCancela(QDialog& dialogo, QPushButton*& ok, QPushButton*& cancela)
{
    // Made default while the dialog is its parent, the dialog keeps "OK" as its default when a
    // button that had the focus gives it back; the layout moves both into the content after.
    ok = new QPushButton(QStringLiteral("OK"), &dialogo);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancela = new QPushButton(QStringLiteral("Cancela"), &dialogo);
    cancela->setObjectName(QStringLiteral("BitBtn2"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    return botoes;
}
