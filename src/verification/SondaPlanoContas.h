#pragma once

#include "verification/RegrasContexto.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace fb {
class Connection;
}

// Whether the state court's chart of accounts kept in CONPLA_TCE must be loaded again: sentinel
// accounts by state and year, one that a newer chart removed (found means outdated) or one that
// only the current chart has (missing means outdated).
namespace sondaplano {

// Runs one probe statement. The answer is the first row's value of the column (the first
// column when none is named), or nothing when the statement returns no row.
class ExecutorSondas
{
public:
    virtual ~ExecutorSondas() = default;
    virtual std::optional<QVariant> primeiroValor(const QString& sql, const QString& coluna) = 0;
};

// Runs the probes on the accounting database, attaching it on the first probe.
class ExecutorConexao : public ExecutorSondas
{
public:
    explicit ExecutorConexao(std::function<fb::Connection&()> conexao)
        : conexao_(std::move(conexao))
    {
    }
    std::optional<QVariant> primeiroValor(const QString& sql, const QString& coluna) override;

private:
    std::function<fb::Connection&()> conexao_;
};

// True when the chart must be loaded again. `fechaConexoes` runs however the probe ends;
// statement and conversion errors reach the caller.
bool VERIFICA_SE_ATUALIZA_PLANO(const regras::Contexto& contexto, ExecutorSondas& executor,
                                const std::function<void()>& fechaConexoes);

// Every statement the probe can run, each once, for checking them against a database.
QStringList todasAsSondas();

} // namespace sondaplano
