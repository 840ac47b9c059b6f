#pragma once

#include "platform/db/Statement.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The rows of a query read whole, so that the reports can walk them while running other
// statements on the same connection.
namespace linhasconsulta {

struct Linha
{
    std::vector<std::pair<QString, QVariant>> colunas;

    // The column by name, case-insensitive; null when absent.
    QVariant operator[](const QString& nome) const
    {
        for (const auto& [n, v] : colunas)
            if (n.compare(nome, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
    QVariant operator[](const char* nome) const { return (*this)[QString::fromLatin1(nome)]; }
    // The column as text; empty when null.
    QString txt(const char* nome) const
    {
        const QVariant v = (*this)[nome];
        return v.isNull() ? QString() : v.toString();
    }
};

inline std::vector<Linha> linhas(fb::Statement& st)
{
    std::vector<Linha> resultado;
    while (st.fetch()) {
        Linha l;
        for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
            l.colunas.emplace_back(st.columns()[i].name, st.value(i));
        resultado.push_back(std::move(l));
    }
    return resultado;
}

} // namespace linhasconsulta
