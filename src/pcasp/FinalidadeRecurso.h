#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Resource purposes of the expense filters; callers pass the ordinal numbers, so the order is
// binding. The last two are modes, not purposes.
enum class TFinalidadeRecurso : quint8 {
    frInfantilCreche,
    frInfantilPreEscola,
    frFundamental,
    frEnsinoVinculado,
    frFundebProfCreche,
    frFundebProfPreEscola,
    frFundebProfFundamental,
    frFundebOutrosCreche,
    frFundebOutrosPreEscola,
    frFundebOutrosFundamental,
    frCovid19,
    frSaudeProprios,
    frSaudeVinculado,
    frNaoVinculado,
    frEmendaIndividual,
    frEmendaBancada,
    frSelecionadas, // OR of the chosen purposes
    frCarregaLista  // fill the list
};

// The text of a purpose, the item of its list; empty for the two modes and any byte above them.
QString FinalidadeRecursoToStr(TFinalidadeRecurso value);

// What a purpose filter fills or reads the chosen purposes from.
class ControleFinalidade
{
public:
    virtual ~ControleFinalidade() = default;
};

// A list whose items a user ticks (a check list on a screen). The filters take an item's index as
// its purpose number, so the list holds what their fill mode put in it.
class ListaMarcavel : public ControleFinalidade
{
public:
    virtual void limpa() = 0;
    virtual void adiciona(const QString& texto) = 0;
    virtual int quantidade() const = 0;
    virtual bool marcado(int indice) const = 0;
};

// Purpose numbers chosen in code; FiltroFinalidade joins them in this order and skips the numbers
// without a purpose.
class ListaInteiros : public ControleFinalidade
{
public:
    ListaInteiros() = default;
    explicit ListaInteiros(std::vector<int> valores) : valores(std::move(valores)) {}
    std::vector<int> valores;
};
