#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fb {
class Connection;
}

// Where the translation service runs its queries: a whole SELECT in, its rows as a data packet
// out. No result when the connection resolves to nothing.
class IPCASPDataAccess
{
public:
    virtual ~IPCASPDataAccess() = default;
    // On the code-table database.
    virtual std::optional<ds::DataPacket> ConsultaPCASP(const QString& sql) = 0;
    // On the accounting database of the exercise.
    virtual std::optional<ds::DataPacket> ConsultaPrincipal(const QString& sql) = 0;
};

// Runs the queries on the connections it was given or, for an absent one, on the main data
// module's, looked up at each call.
class TPCASPDataTALV : public IPCASPDataAccess
{
public:
    explicit TPCASPDataTALV(fb::Connection* conexao = nullptr,
                            fb::Connection* conexaoPCASP = nullptr);

    std::optional<ds::DataPacket> ConsultaPCASP(const QString& sql) override;
    std::optional<ds::DataPacket> ConsultaPrincipal(const QString& sql) override;

    // The main data module's connections, set when it is created.
    using ConnectionLookup = std::function<fb::Connection*()>;
    static void setDefaultConnections(ConnectionLookup principal, ConnectionLookup pcasp);

private:
    fb::Connection* GetConexao() const;
    fb::Connection* GetConexaoPCASP() const;

    fb::Connection* _conexao;
    fb::Connection* _conexaoPCASP;
};
