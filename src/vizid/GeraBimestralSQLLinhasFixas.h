#pragma once

#include "vizid/GeraBimestralSQL.h"

#include <QString>

// The SQL texts of the fixed-line sections' loaders. The period end and the years are pasted as
// literals and the resource-source conditions of the line kinds (1 to 17) are the program's own
// texts; the fund restriction may name the parameter :CODIGO_EMPRESA, which the caller binds.
namespace geracaosql {

// Health commitments of application modality 35, 45, 75 or 95 whose minimum-limit reference
// year is ano: EMPENHADO, LIQUIDADO and PAGO up to the period end.
QString rapCancelados(const Periodo& p, int ano);
// The same for the modalities 36, 46, 76 and 96.
QString rapNaoCumprido(const Periodo& p, int ano);

// The cash balance of every line of the cash-availability section up to the period end, one row
// per line in the order of the section (NOME_LINHA, FUNDO, CONSORCIO).
QString dispCaixa(const Periodo& p, const QString& filtroFundo);

// Health expense executed through public consortia up to the period's month for the sources of
// line kind tipo: EMPENHADO, LIQUIDADO, PAGO.
QString fonteCons(const Periodo& p, int tipo);

// Remaining payables of the health function inscribed for the sources of line kind tipo: V0/V1
// processed and unprocessed at the end of the exercise, then V3/V4 .. V36/V37 per inscription
// year from the previous exercise back twelve years.
QString rapInscritos(const Periodo& p, int tipo);
// Remaining payables paid up to the period end: V0/V1 .. V33/V34 per inscription year from the
// previous exercise back twelve years.
QString rapPagos(const Periodo& p, int tipo);
// Remaining payables cancelled or prescribed up to the period end (their negative movements,
// sign turned), in the columns of rapPagos.
QString rapCancelPres(const Periodo& p, int tipo);

// The amounts of the three sections above for every line kind at once: one row per resource
// source, processing kind (RPROC 'S', 'N' or null for neither) and inscription year (ANO), with
// the amount (VALOR) and the marks T1 to T17 (1 when the source is of that line kind).
QString rapInscritosAgrupado(const Periodo& p);
QString rapPagosAgrupado(const Periodo& p);
QString rapCancelPresAgrupado(const Periodo& p);
// The payables at the end of the exercise (V0/V1 of rapInscritos) per resource source with the
// line-kind marks: T1 to T17, PROCESSADO, NPROCESSADO.
QString aPagarNoFimDoAnoAgrupado();

} // namespace geracaosql
