/*
 * Writes the goals from the "ods" lists, then the targets, each linked to its goal by the key the
 * database holds. The goals must be complete first, because that key is read back from their rows.
 * Every step reopens the same work dataset of one Carga, so the order of the queries matters.
 */
#include "verification/CargaODS.h"

#include "data/TClientDataSet.h"
#include "platform/text/Convert.h"

namespace carga {

namespace {

void UpsertObjetivoOds(Carga& carga, const QString& numero, const QString& texto)
{
    carga.grava(QStringLiteral("OBJETIVOODS"), {text::toInt32(numero)},
                QStringLiteral("PK_OBJETIVO_ODS"), [&](ds::DataSet& d) {
                    d.setValue(QStringLiteral("OBJETIVOODS"), text::toInt32(numero));
                    poeTexto(d, QStringLiteral("OBJETIVOODSNOME"), texto);
                });
}

// An empty goal key (the goal's row is missing) leaves the target without a goal.
void UpsertMetaOds(Carga& carga, const QString& numero, const QString& chaveObjetivo,
                   const QString& texto)
{
    carga.grava(QStringLiteral("METAODS"), {text::toInt32(numero)}, QStringLiteral("PK_META_ODS"),
                [&](ds::DataSet& d) {
                    // An empty QVariant stores null in the foreign key.
                    d.setValue(QStringLiteral("FK_OBJETIVO_ODS"),
                               chaveObjetivo.isEmpty() ? QVariant()
                                                       : QVariant(text::toInt32(chaveObjetivo)));
                    d.setValue(QStringLiteral("METAODS"), text::toInt32(numero));
                    poeTexto(d, QStringLiteral("METAODSNOME"), texto);
                });
}

} // namespace

void ATUALIZA_OBJETIVO_META_ODS(Ambiente& ambiente)
{
    Carga carga(ambiente);
    try {
        // Read inside the try, so a missing or malformed list file ends in the error box before
        // any table is opened.
        const Listas& ods = listas(QStringLiteral("ods"));
        carga.abre(QStringLiteral("select * from objetivo_ods"), {}, true);
        for (const Linha& l : ods[QStringLiteral("OBJETIVOS")])
            UpsertObjetivoOds(carga, l.campo(0), l.campo(1));
        for (const Linha& objetivo : ods[QStringLiteral("OBJETIVOS")]) {
            const QString numero = objetivo.campo(0);
            // The list file holds only the goal's number, so its key has to come from the table.
            // Passing the number through toInt32 puts a plain integer into the SQL.
            carga.abre(
                QStringLiteral("select pk_objetivo_ods from objetivo_ods where objetivoods = ") +
                    QString::number(text::toInt32(numero)),
                {}, true);
            // Copied out now, because the next abre replaces the rows of this dataset.
            const QString chave =
                carga.trabalho().isEmpty()
                    ? QString()
                    : carga.trabalho().value(QStringLiteral("PK_OBJETIVO_ODS")).toString();
            // Reopened for each goal, since the key query above took over the work dataset.
            carga.abre(QStringLiteral("select * from meta_ods"), {}, true);
            // The goal number is compared as text: goal "3" takes the targets whose second text is
            // exactly "3", and "03" would not match.
            for (const Linha& meta : ods[QStringLiteral("METAS")])
                if (meta.campo(1) == numero)
                    UpsertMetaOds(carga, meta.campo(0), chave, meta.campo(2));
        }
        carga.fecha();
    } catch (const std::exception& e) {
        carga.fecha();
        ambiente.erros = QStringLiteral("Atualizando Objetivos e Metas ODS \rErro: ") +
                         QString::fromUtf8(e.what());
        carga.avisa(ambiente.erros, TipoDialogo::Erro);
    }
    ambiente.fechaConexoes();
}

} // namespace carga
