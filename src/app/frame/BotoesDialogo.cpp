#include "app/frame/BotoesDialogo.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* botoesOkCancela(QWidget* conteudo, QPushButton*& ok, QPushButton*& cancela)
{
    Q_ASSERT(qobject_cast<QDialog*>(conteudo->window()));
    ok = new QPushButton(QStringLiteral("OK"), conteudo);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancela = new QPushButton(QStringLiteral("Cancela"), conteudo);
    cancela->setObjectName(QStringLiteral("BitBtn2"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    return botoes;
}
