#pragma once

#include "pcasp/FinalidadeRecurso.h"

class QListWidget;

// The check list of a purpose filter on a screen: the items of a QListWidget, each one ticked by
// the user and unticked when added. The widget stays owned by its screen.
class ListaMarcavelQt : public ListaMarcavel
{
public:
    explicit ListaMarcavelQt(QListWidget* lista) : lista_(lista) {}

    void limpa() override;
    void adiciona(const QString& texto) override;
    int quantidade() const override;
    bool marcado(int indice) const override;

private:
    QListWidget* lista_;
};
