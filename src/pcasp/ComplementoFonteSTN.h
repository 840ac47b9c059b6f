#pragma once

#include <QString>
#include <QStringList>

// Where the fonte STN complement lists are delivered: a grid whose columns carry pick lists, a
// list of codes or a combo box. A screen adapts its widgets to these; the core fills them.
class ControleComplemento
{
public:
    virtual ~ControleComplemento() = default;
};

// A list of texts; receives the complement codes ("0", "1001", ...).
class ListaCodigosComplemento : public ControleComplemento
{
public:
    QStringList itens;
};

// A grid: each column shows one field and may offer a pick list when edited.
class GradeListaEscolha : public ControleComplemento
{
public:
    virtual int quantidadeColunas() const = 0;
    virtual QString campoDaColuna(int coluna) const = 0;
    virtual void defineListaEscolha(int coluna, const QStringList& textos) = 0;
};

// A combo box; its items are replaced by the display texts.
class CaixaCombinacao : public ControleComplemento
{
public:
    virtual void substituiItens(const QStringList& textos) = 0;
};

// The complements a fonte STN code may take: parallel lists of display texts and codes, in the
// order the rules offer them.
struct ComplementosFonteSTN
{
    QStringList textos;
    QStringList codigos;
    // True when a complement other than "0" (does not apply) is offered.
    bool restrito() const;
};

// What the complement rules read of a record and of the translation object.
struct EntradaComplemento
{
    QString fonte;    // fonte STN code, dotted or not
    QString origem;   // "D" expense, "R" revenue
    QString funcao;   // expense function code
    QString natureza; // revenue-nature code, dotted or not
    int indicador = 0;
    int ano = 0;    // exercise
    QString estado; // the entity's state
};

// The list of CarregaComplementoFonteSTN and that of CarregaComboComplementoFonteSTN.
ComplementosFonteSTN complementosDaLista(const EntradaComplemento& entrada);
ComplementosFonteSTN complementosDoCombo(const EntradaComplemento& entrada);
