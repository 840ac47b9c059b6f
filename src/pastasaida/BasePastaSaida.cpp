/*
 * Delegates error wording to the platform layer, keeping that include out of the header.
 */
#include "pastasaida/BasePastaSaida.h"

#include "platform/os/ErroSistema.h"

namespace pasta_saida {

QString textoErro(int erro)
{
    return os::textoErroSistema(erro);
}

} // namespace pasta_saida
