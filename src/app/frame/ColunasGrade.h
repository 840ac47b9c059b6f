#pragma once

class QString;
class QTableView;

namespace ds {
class DataSet;
}

// The column of the field named `nome` (any case) in the grid of the data, or -1 when it has
// none: a grid's model has a column for each of the data's fields, in their order.
int colunaDoCampo(const ds::DataSet& dados, const QString& nome);

// Sizes the grid's shown columns for their texts: each is at least as wide as its heading and
// as its widest cell, measured in bold as the current row shows it; a cell column grows to
// `maximo` at most (a list grid shows a text cut there whole in its tooltip). The last shown column
// keeps stretching over the space left. Cells do not wrap.
void ajustaColunas(QTableView& grade, int maximo = 360);
