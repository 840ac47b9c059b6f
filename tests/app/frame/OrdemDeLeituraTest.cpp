// The frame's reading order: Tab goes where the controls stand, whatever order they were made in.
// (Linked after the colour tests: a Tab round run before them changes what they see of the
// inactive window's selection.)

#include "platform/ui/OrdemDeLeitura.h"
#include "app/frame/BotaoTela.h"
#include "app/frame/GradeLista.h"
#include "app/frame/Rolagem.h"

#include "app/frame/Teclado.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Controls made in one order and laid out in another, as the relation screens' buttons are: a row
// laid out from right to left, a grid of fields, a scrolled content and a control hidden at first.
// Tab follows where they stand, also once the hidden control is shown. (The relation screens'
// tests hold their tabs.)
TEST(OrdemDeLeitura, TabGoesWhereTheControlsStandNotInTheOrderTheyWereMade)
{
    QDialog janela;
    auto* conteudo = new QWidget;
    auto* fechar = new BotaoTela(QStringLiteral("&Fechar"), conteudo, QStringLiteral("fechar"));
    auto* salvar = new BotaoTela(QStringLiteral("&Salvar"), conteudo, QStringLiteral("salvar"));
    auto* executar =
        new BotaoTela(QStringLiteral("Executar"), conteudo, QStringLiteral("executar"));
    auto* grade = new GradeLista(conteudo, QStringLiteral("grade"));
    auto* nome = new QLineEdit(conteudo);
    nome->setObjectName(QStringLiteral("nome"));
    auto* codigo = new QLineEdit(conteudo);
    codigo->setObjectName(QStringLiteral("codigo"));
    auto* oculta = new QCheckBox(QStringLiteral("Consolidado"), conteudo);
    oculta->setObjectName(QStringLiteral("oculta"));
    oculta->hide();

    auto* campos = new QGridLayout;
    campos->addWidget(nome, 1, 1);
    campos->addWidget(codigo, 0, 1);
    campos->addWidget(oculta, 0, 2);
    auto* botoes = new QBoxLayout(QBoxLayout::RightToLeft);
    botoes->addWidget(fechar);
    botoes->addWidget(salvar);
    botoes->addStretch(1);
    botoes->addWidget(executar);
    auto* layout = new QVBoxLayout(conteudo);
    layout->addLayout(campos);
    layout->addWidget(grade, 1);
    layout->addLayout(botoes);
    colocaEmRolagem(janela, conteudo, QSize(400, 300));
    janela.resize(500, 400);
    ui::ordenaTabPelaLeitura(janela);
    mostraAtiva(janela);

    grade->setFocus();
    confereOrdemDeLeitura(janela);
    oculta->show();
    QCoreApplication::processEvents();
    codigo->setFocus();
    std::vector<QWidget*> paradas;
    confereRodadas(janela, &paradas);
    EXPECT_EQ(nomesDosControles(paradas),
              (std::vector<std::string>{"codigo", "oculta", "nome", "grade", "executar", "salvar",
                                        "fechar"}));
    confereOrdemDeLeitura(janela);
}

} // namespace
