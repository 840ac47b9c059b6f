#pragma once

#include "pcasp/ComplementoFonteSTN.h"

#include <QStringList>

class QComboBox;
class QTableView;

// The fonte STN complement lists on a screen. The widgets stay owned by their screen.

// A combo box: its items become the display texts; each item shows its whole text as its
// tooltip, since the texts are longer than the box.
class CaixaCombinacaoQt : public CaixaCombinacao
{
public:
    explicit CaixaCombinacaoQt(QComboBox* combo) : combo_(combo) {}
    void substituiItens(const QStringList& textos) override;

private:
    QComboBox* combo_;
};

// A grid: the columns show the fields named in order; a column given a pick list is edited
// through a combo box of that list.
class GradeListaEscolhaQt : public GradeListaEscolha
{
public:
    GradeListaEscolhaQt(QTableView* grade, QStringList campos)
        : grade_(grade), campos_(std::move(campos))
    {
    }

    int quantidadeColunas() const override;
    QString campoDaColuna(int coluna) const override;
    void defineListaEscolha(int coluna, const QStringList& textos) override;
    // The pick list of the column, empty when it has none.
    QStringList listaEscolha(int coluna) const;

private:
    QTableView* grade_;
    QStringList campos_;
};
