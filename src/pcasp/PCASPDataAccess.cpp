/*
 * Runs the translation service's SELECT statements on one of two databases and hands back all
 * their rows as one packet. Each call settles its connection anew: the one given to the
 * constructor comes first, then the registered lookup function, and if neither yields one the
 * result is empty. The lookups are shared by all instances, so they must be registered before an
 * object without its own connections can query.
 */
#include "pcasp/PCASPDataAccess.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Query.h"

namespace {

struct Defaults
{
    TPCASPDataTALV::ConnectionLookup principal;
    TPCASPDataTALV::ConnectionLookup pcasp;
};

Defaults& defaults()
{
    // Built on first use, so the lookups can be registered at any point of program start.
    static Defaults instance;
    return instance;
}

std::optional<ds::DataPacket> consulta(fb::Connection* connection, const QString& sql)
{
    if (!connection)
        return std::nullopt;
    // A query, a provider over it and a client dataset that fetches every row, as for any
    // client dataset of the module; all three are freed with the call.
    ds::Query query(connection);
    // The provider reads from the query and the dataset from the provider, so the declaration
    // order matters: destruction runs the other way round.
    ds::Provider provider(query);
    ds::ClientDataSet data;
    data.setProvider(&provider);
    data.setCommandText(sql);
    data.open();
    ds::DataPacket packet = data.data();
    data.close();
    return packet;
}

} // namespace

// The pointers are stored but not owned, so the connections must outlive this object.
TPCASPDataTALV::TPCASPDataTALV(fb::Connection* conexao, fb::Connection* conexaoPCASP)
    : _conexao(conexao), _conexaoPCASP(conexaoPCASP)
{
}

void TPCASPDataTALV::setDefaultConnections(ConnectionLookup principal, ConnectionLookup pcasp)
{
    defaults() = Defaults{std::move(principal), std::move(pcasp)};
}

fb::Connection* TPCASPDataTALV::GetConexao() const
{
    if (_conexao)
        return _conexao;
    // Calling an empty std::function throws, hence the test before the call.
    return defaults().principal ? defaults().principal() : nullptr;
}

fb::Connection* TPCASPDataTALV::GetConexaoPCASP() const
{
    if (_conexaoPCASP)
        return _conexaoPCASP;
    return defaults().pcasp ? defaults().pcasp() : nullptr;
}

std::optional<ds::DataPacket> TPCASPDataTALV::ConsultaPCASP(const QString& sql)
{
    return consulta(GetConexaoPCASP(), sql);
}

std::optional<ds::DataPacket> TPCASPDataTALV::ConsultaPrincipal(const QString& sql)
{
    return consulta(GetConexao(), sql);
}
