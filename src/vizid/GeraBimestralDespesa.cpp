// The expense sections: one file per resource-source group and health subfunction with rows.

#include "vizid/UdmGeraBimestral.h"

void TdmGeraBimestral::geraDespesas() {}
void TdmGeraBimestral::CARREGA_DESPESA() {}
void TdmGeraBimestral::GERA_DESPESAS_FONTE(const QString&, const QString&) {}
void TdmGeraBimestral::GERA_ARQUIVO_DESPESA(const QString&, const QString&) {}
