#include "app/frame/Rolagem.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

void colocaEmRolagem(QWidget& janela, QWidget* conteudo, QSize minimo)
{
    auto* rolagem = new QScrollArea(&janela);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // The area only holds the content: Tab goes to the controls, never to the area itself.
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setWidget(conteudo);
    conteudo->setMinimumSize(minimo.isEmpty() ? conteudo->sizeHint() : minimo);
    auto* externo = new QVBoxLayout(&janela);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(rolagem);
}
