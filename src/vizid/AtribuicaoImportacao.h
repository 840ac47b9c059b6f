#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// A revenue record of the tab, in the tab's order.
struct RegistroImportacao
{
    int ficha = 0;
    QString conta; // the dotted CODRE
};

// A row of a relation file that is a relation (a valid code and an account).
struct LinhaImportacao
{
    QString conta;
    std::optional<int> ficha; // the FICHA the row names, when it names one
};

// Gives the rows of one revenue relation file their records. A row's kind decides its record,
// never its place in the file: first the rows whose FICHA names a record of their account take
// that record; then the rows of exactly an account's records take, in file order, the first of
// those records that no row took; then the rows of an account that only begins records take the
// first of those still free, the longer (closer) account first and rows of one same account in
// file order. No record takes two rows; a row whose kind finds no free record gets none. Accounts
// compare without case. For each row, the index of its record in `registros`.
std::vector<std::optional<std::size_t>>
atribuiRegistros(const std::vector<RegistroImportacao>& registros,
                 const std::vector<LinhaImportacao>& linhas);
