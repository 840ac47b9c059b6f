/*
 * Builds a named push button, clearing the auto-default that a QDialog parent gives it.
 */
#include "app/frame/BotaoTela.h"

#include "platform/ui/Teclas.h"

BotaoTela::BotaoTela(const QString& texto, QWidget* parent, const QString& nome)
    : QPushButton(texto, parent)
{
    setObjectName(nome);
    setAutoDefault(false);
    setDefault(false);
    ui::enterPressiona(*this);
}
