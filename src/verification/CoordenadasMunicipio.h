#pragma once

#include <QString>

#include <functional>

namespace fb {
class Connection;
}

// The coordinate ranges of a municipality (table TABMUNICIPIO) and whether a typed latitude or
// longitude lies inside them. MG stores its coordinates without the sign, so its ranges and
// typed values are read negated. A failure shows an error box and gives the operation's
// fallback answer; the connections are closed after every call.
namespace coordenadas {

// How the rules reach the accounting database: the connection (attached on use) and the
// closing of every connection of the verification object, called at the end of each operation.
struct Acesso
{
    std::function<fb::Connection&()> conexao;
    std::function<void()> fechaConexoes;
};

QString GetIntervaloLatitude(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge);
QString GetIntervaloLongitude(const Acesso& acesso, const QString& uf,
                              const QString& codCidadeIbge);
bool LatitudePermitida(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge,
                       const QString& latitude);
bool LongitudePermitida(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge,
                        const QString& longitude);

} // namespace coordenadas
