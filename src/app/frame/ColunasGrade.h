#pragma once

class QTableView;

// Sizes the grid's shown columns for their texts: each is at least as wide as its heading and
// as its widest cell, measured in bold as the current row shows it; a cell column grows to
// `maximo` at most (a list grid shows a text cut there whole in its tooltip). The last shown column
// keeps stretching over the space left. Cells do not wrap.
void ajustaColunas(QTableView& grade, int maximo = 360);
