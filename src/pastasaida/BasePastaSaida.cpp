#include "pastasaida/BasePastaSaida.h"

#include "platform/os/ErroSistema.h"

QString textoErro(int erro)
{
    return os::textoErroSistema(erro);
}
