/*
 * Links a query, a provider and a read-only client dataset once, then closes, reloads and rewinds
 * that dataset for each SQL text.
 */
#include "vizid/CadeiaConsulta.h"

CadeiaConsulta::CadeiaConsulta(fb::Connection* conexao, const QString& nome) : sql(conexao)
{
    sql.setName(QStringLiteral("sql") + nome);
    cds.setName(QStringLiteral("cds") + nome);
    cds.setProvider(&dsp);
    cds.setReadOnly(true);
}

void CadeiaConsulta::abre(const QString& texto)
{
    cds.close();
    cds.setCommandText(texto);
    cds.open();
    cds.first();
}
