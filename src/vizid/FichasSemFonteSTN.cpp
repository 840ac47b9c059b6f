/*
 * Builds the SQL conditions on DESDIS and counts the rows that meet both.
 */
#include "vizid/FichasSemFonteSTN.h"

#include "data/BaseDados.h"
#include "platform/db/Statement.h"

QString condicaoFichasSaude()
{
    return QStringLiteral("COALESCE(D.EXTRA, 'N') = 'N' AND D.funcao = '10' ");
}

const QString kFiltroSemFonteSTN =
    QStringLiteral("and (D.fonte_stn is NULL or TRIM(D.fonte_stn) = '') ");

int fichasSemFonteSTN()
{
    fb::Statement semFonte(dm->Conexao,
                           QStringLiteral("SELECT COUNT(*) AS TOT_FONT FROM DESDIS D WHERE ") +
                               condicaoFichasSaude() + kFiltroSemFonteSTN);
    // COUNT without GROUP BY yields one row even when nothing matches, so one fetch is enough.
    semFonte.fetch();
    return semFonte.value(QStringLiteral("TOT_FONT")).toInt();
}
