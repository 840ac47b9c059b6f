#pragma once

#include "verification/RegrasContexto.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace fb {
class Connection;
}

// The SICOM derivations of MG (use identifier and source group of an application group, up to
// 2022) and the links between revenue codes and resource sources of MG (up to 2022) and GO (up
// to 2023), kept in TABRECEITA_FONTE of the code-table database.
namespace vinculo {

// The use identifier and the source group that SICOM derives from an application group; empty
// after 2022, for a blank group or a value outside the table. A group that is not a whole
// number raises text::ConversionError.
QString RetornaFoniduso_SICOMMG(const regras::Contexto& contexto, const QString& VINGRUPO);
QString RetornaFongrupo_SICOMMG(const regras::Contexto& contexto, const QString& VINGRUPO);

bool UtilizaVinculoReceitaFonte(const regras::Contexto& contexto);

// How the link rules reach the code-table database: its connection (attached on use) and the
// closing of every connection, called after each query however it ends.
struct Acesso
{
    std::function<fb::Connection&()> conexaoPCASP;
    std::function<void()> fechaConexoes;
};

// The linked values (column CampoFonteRetorno) of the revenue code, in the table's order,
// without repetitions, separated by ", ". Filtros holds NAME=VALUE lines; only FRG and FRC
// with a value restrict the links. Both column names must be columns of TABRECEITA_FONTE,
// else std::invalid_argument; database errors reach the caller.
QString RetornaFiltroVincReceita(const regras::Contexto& contexto, const Acesso& acesso,
                                 const QString& Codre, const QString& CampoSQL,
                                 const QString& CampoFonteRetorno, const QStringList* Filtros);

// Whether the source begins with one of the linked values; no links accept every source.
bool ValidaVinculoReceitaFonte(const regras::Contexto& contexto, const Acesso& acesso,
                               const QString& Codre, const QString& Fonte,
                               const QString& CampoFonteRetorno, const QStringList* Filtros);

// " AND ((col LIKE 'v1%') OR (col LIKE 'v2%')) " over the linked values, or empty. CampoSQL is
// the caller's column, a plain identifier with an optional alias, else std::invalid_argument.
QString MontaFiltroVinculoReceitaFonte(const regras::Contexto& contexto, const Acesso& acesso,
                                       const QString& CampoSQL, const QString& Codre,
                                       const QString& CampoFonteRetorno,
                                       const QStringList* Filtros);

} // namespace vinculo
