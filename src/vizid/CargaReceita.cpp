/*
 * Loads the revenue rows through the chain, gathers the deductions of a second statement in a hash
 * by code, and joins the two in memory in one walk over the rows.
 */
#include "vizid/CargaReceita.h"

#include "platform/db/Statement.h"

#include <QHash>

#include <utility>

void abreReceitaAgrupada(CadeiaConsulta& receita, fb::Connection& conexao,
                         const geracaosql::Periodo& p, const QString& filtroCodre)
{
    // "1.1" and "1.1  " give the same key; both sides of the join go through here.
    const auto chave = [](const QVariant& codigo) {
        QString texto = codigo.toString();
        while (texto.endsWith(QLatin1Char(' ')))
            texto.chop(1);
        return texto;
    };
    receita.abre(geracaosql::receitaSemDeducoes(p, filtroCodre));
    QHash<QString, std::pair<QVariant, QVariant>> deducoes;
    fb::Statement st(conexao, geracaosql::deducoesPorCodigo(p));
    while (st.fetch())
        if (!st.value(0).isNull())
            deducoes.insert(chave(st.value(0)), {st.value(1), st.value(2)});

    ds::ClientDataSet& cds = receita.cds;
    cds.setReadOnly(false);
    for (cds.first(); !cds.eof(); cds.next()) {
        const QVariant codigo = cds.value(QStringLiteral("CODRE"));
        // A null code would turn into the empty key, so it is kept out of the lookup as it was
        // kept out of the hash.
        const auto d = codigo.isNull() ? deducoes.cend() : deducoes.constFind(chave(codigo));
        if (d == deducoes.cend())
            continue;
        cds.edit();
        cds.setValue(QStringLiteral("DEDUCOES"), d->first);
        cds.setValue(QStringLiteral("FUNDEB"), d->second);
        cds.post();
    }
    cds.mergeChangeLog();
    cds.setReadOnly(true);
}
