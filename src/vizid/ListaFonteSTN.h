#pragma once

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/Provider.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class TVerificacoesCadastro;

// The fonte STN picker without its screen: the rows of FONTE_STN with their validity for the
// exercise, the listing filter, the search by code and by a word of the name, and how a row is
// painted.

// What the user typed: the code as its masked edit shows it (literals kept, unfilled positions
// blank) and a word of the name.
struct PesquisaFonteSTN
{
    QString codigo;
    QString palavra;
};

// The SELECT of a search with the values of its parameters.
struct ConsultaFonteSTN
{
    QString sql;
    std::vector<std::pair<QString, QVariant>> parametros;
};

// The background a row of the list is painted with.
enum class CorFonteSTN {
    Impar,        // odd row number
    Par,          // even row number
    Corrente,     // valid, first digit 1 (after 2021)
    Anterior,     // valid, first digit 2 (after 2021)
    Condicionado, // valid, first digit 9 (after 2021)
    Invalida,     // not valid for the exercise: white on red
    Selecionada,  // the current row
};

class ListaFonteSTN
{
public:
    // The validity comes from the verification object given, by default the main data
    // module's; the exercise is the registry's.
    explicit ListaFonteSTN(TVerificacoesCadastro* verificacao = nullptr);
    ListaFonteSTN(const ListaFonteSTN&) = delete;
    ListaFonteSTN& operator=(const ListaFonteSTN&) = delete;

    int exercicio() const { return exercicio_; }
    // Exercises after 2021 colour the codes by kind and show the legend and the description.
    bool porTipoDeRecurso() const { return exercicio_ > 2021; }

    // "Listar apenas as Fontes Válidas"; the listing filter follows it.
    bool apenasValidas() const { return apenasValidas_; }
    void setApenasValidas(bool apenas);

    // Lists every row of FONTE_STN, runs the empty search and reopens the registry query.
    void abre();
    // Reloads the rows that match the search (an empty search lists them all).
    void pesquisa(const PesquisaFonteSTN& pesquisa);
    // The SELECT a search runs: the typed texts go in its parameters only.
    ConsultaFonteSTN consulta(const PesquisaFonteSTN& pesquisa) const;
    // Applies the listing filter of the check box and the exercise.
    void FILTRA_FONTES();

    // The code edit's mask (the translation object's) and its length before the first ';'.
    static QString mascara();
    static int tamanhoMascara(const QString& mascara);

    // The colour of a row (1-based number) with its validity and code.
    CorFonteSTN cor(int recNo, bool valido, const QString& fonte, bool selecionada) const;

    // The chosen code: FONTE_STN of the current row, empty when the list is empty.
    QString escolhida() const;

    TFDQuery qrFonteSTN;
    ds::Provider dspFonteSTN{qrFonteSTN};
    TClientDataSet CDSFonteSTN;

private:
    void carrega(const ConsultaFonteSTN& consulta);

    TVerificacoesCadastro* verificacao_;
    int exercicio_;
    bool apenasValidas_ = true;
};
