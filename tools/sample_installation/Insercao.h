#pragma once

#include "platform/db/Statement.h"

#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <initializer_list>

namespace fb {
class Transaction;
}

namespace amostra {

// One INSERT into a table, prepared once and run for each row with its values bound in the
// order of the columns.
class Insercao
{
public:
    Insercao(fb::Transaction& transacao, const char* tabela, const QStringList& colunas);

    void operator()(std::initializer_list<QVariant> valores);
    std::int64_t linhas() const { return linhas_; }

private:
    fb::Statement comando_;
    qsizetype colunas_;
    std::int64_t linhas_ = 0;
};

// An amount in cents as the NUMERIC(15,2) columns take it.
QVariant reais(std::int64_t centavos);
// A text column; a null pointer is NULL.
QVariant texto(const char* valor);

} // namespace amostra
