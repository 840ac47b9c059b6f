#pragma once

#include "verification/RegrasContexto.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace fb {
class Connection;
}

// The resource source and application code of extra-budget movements of SP (from 2021): group
// 19 and application code 190/000. Extra movements must carry them when the entity's parameter
// CONTAS/CONTROLE_EXTRA is "S"; budget movements never may. Only the obligation reads the
// parameter, through the reader the caller gives, so the other rules need no connection.
namespace fonteextra {

// The trimmed values of CONFIG_TALV already found, by module and parameter; an empty value is
// read again on the next ask.
using ParametrosLidos = std::map<std::pair<QString, QString>, QString>;

// The trimmed VALOR of the module's parameter for the entity (entity number below 0: no entity
// condition), cached once it is not empty. Database errors reach the caller.
QString ReadConfigParam(fb::Connection& conexao, int entidade, ParametrosLidos& lidos,
                        const QString& modulo, const QString& parametro);

// Reads CONTAS/CONTROLE_EXTRA.
using LeControleExtra = std::function<QString()>;

bool Existe_Fonte_Extra(const regras::Contexto& contexto);
bool Obriga_fonte_extra_tce(const regras::Contexto& contexto, const LeControleExtra& le);
// The extra code of the part (FONGRUPO, VINGRUPO, VINCODIGO or VINGRUPOVINCODIGO, any case);
// empty for any other part or when the rule does not apply.
QString Retorna_Fonte_Extra(const regras::Contexto& contexto, const QString& AtpFonte);
bool Fonte_Extra_Valida(const regras::Contexto& contexto, const LeControleExtra& le,
                        const QString& AtpFonte, const QString& AFonte);

// An extra movement's codes (kinds FICHA, RECEITA, PAGAMENTO, any case; another kind gives no
// message). MsgErro receives the reason of a rejection.
bool Valida_Fonte_Extra(const regras::Contexto& contexto, const LeControleExtra& le,
                        const QString& Foninduso, const QString& FONGRUPO, const QString& Foncodigo,
                        const QString& FONRO, const QString& VINGRUPO, const QString& VINCODIGO,
                        const QString& TipoValidacao, QString& MsgErro);
// A budget movement's codes: the extra group and application group are refused.
bool Valida_Fonte_Orcam(const regras::Contexto& contexto, const QString& Foninduso,
                        const QString& FONGRUPO, const QString& Foncodigo, const QString& FONRO,
                        const QString& VINGRUPO, const QString& VINCODIGO,
                        const QString& TipoValidacao, QString& MsgErro);

} // namespace fonteextra
