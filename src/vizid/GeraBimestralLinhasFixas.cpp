// The loaders of the fixed-line sections.

#include "vizid/UdmGeraBimestral.h"

void TdmGeraBimestral::CARREGA_RAP_CANCELADOS() {}
void TdmGeraBimestral::CARREGA_RAP_NAO_CUMPRIDO() {}
void TdmGeraBimestral::CARREGA_DISP_CAIXA() {}
void TdmGeraBimestral::CARREGA_FONTE_CONS() {}
void TdmGeraBimestral::CARREGA_RAP_INSCRITOS() {}
void TdmGeraBimestral::CARREGA_RAP_PAGOS() {}
void TdmGeraBimestral::CARREGA_RAP_CANCEL_PRES() {}
