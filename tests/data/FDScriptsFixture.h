/*
 * Turns a whole database into one text, so that a test can compare two databases as strings. The
 * user tables are listed from the system catalogue in name order, then each is read in full and
 * written as its name, its row count and its rows.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "support/TestDatabases.h"

#include <QString>
#include <QStringList>

namespace vizidtest {

// Every row of every table of the database, one text per row, sorted within its table: two
// databases with the same content give the same text.
inline QString conteudo(fb::Connection& conexao)
{
    conexao.open();
    QStringList tabelas;
    {
        // Views are left out, as they would repeat rows of their tables. Catalogue names are
        // padded with spaces, hence the trim.
        fb::Statement st(conexao, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS"
                                                 " where coalesce(RDB$SYSTEM_FLAG, 0) = 0"
                                                 " and RDB$VIEW_BLR is null"
                                                 " order by RDB$RELATION_NAME"));
        while (st.fetch())
            tabelas << st.value(0).toString();
    }
    QString texto;
    for (const QString& tabela : tabelas) {
        // The quotes keep names that are case-sensitive or reserved words usable.
        fb::Statement st(conexao, QStringLiteral("select * from \"%1\"").arg(tabela));
        QStringList linhas;
        while (st.fetch()) {
            QStringList valores;
            // A null is written as a word of its own, so it differs from an empty text.
            for (int i = 0; i < int(st.columns().size()); ++i)
                valores << (st.value(i).isNull() ? QStringLiteral("<null>")
                                                 : st.value(i).toString());
            linhas << valores.join(QLatin1Char('|'));
        }
        linhas.sort();
        texto += tabela + QStringLiteral(" (%1)\n").arg(linhas.size()) +
                 linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return texto;
}

} // namespace vizidtest
