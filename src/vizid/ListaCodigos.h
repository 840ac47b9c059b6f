#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <QVariant>

// The VIZID code lookup list without its screen: the code table it lists, the searches by code
// prefix and by a word of the description, what a row looks like and whether it may be chosen.

// What the user searches: the first digits of the code and a word of the description; an empty
// text searches nothing.
struct PesquisaCodigos
{
    QString codigo;
    QString palavra;
};

// Declares the columns of a code table on the closed dataset and keeps it read-only: an insert
// is cancelled as soon as it starts and a delete is refused silently.
void preparaListaCodigos(ds::ClientDataSet& dados);

// Loads the code table file into the dataset in CODIGO order, on its first row; the filter of an
// earlier search stays in force. An unreadable file raises ds::DatabaseError.
void abreListaCodigos(ds::ClientDataSet& dados, const QString& arquivo);

// Rereads the file and shows the rows whose CODIGO begins with the code and whose DESCRICAO
// holds the word in any case; with both texts empty, every row. The word is taken literally.
void pesquisaListaCodigos(ds::ClientDataSet& dados, const QString& arquivo,
                          const PesquisaCodigos& pesquisa);

// The row filter of a search; empty (no filter) when the search is empty.
ds::DataSet::Filter filtroPesquisaCodigos(const PesquisaCodigos& pesquisa);

// A title line of the code table: LINHA empty or "N".
bool linhaTitulo(const QVariant& linha);

// How a row is painted in the list: striped by its position (1-based), title lines apart.
enum class FundoLinha { Impar, Par, Titulo };
FundoLinha fundoLinha(int recNo, const QVariant& linha);

// What a double-click on a row does: closes the list with OK, or shows the message and keeps
// the list open (a row whose LINHA is "N").
struct EscolhaCodigo
{
    bool fecha = true;
    QString mensagem;
};
EscolhaCodigo escolhaPorDuploClique(const QVariant& linha);
