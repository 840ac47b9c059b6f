// The writers of the remaining-payables, cash and consortium sections.

#include "vizid/UdmGeraBimestral.h"

void TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCELADOS() {}
void TdmGeraBimestral::GERA_ARQUIVO_RAP_NAO_CUMPRIDO() {}
void TdmGeraBimestral::GERA_ARQUIVO_DISP_CAIXA() {}
void TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONS() {}
void TdmGeraBimestral::GERA_ARQUIVO_RAP_INSCRITOS() {}
void TdmGeraBimestral::GERA_ARQUIVO_RAP_PAGOS() {}
void TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCEL_PRES() {}
