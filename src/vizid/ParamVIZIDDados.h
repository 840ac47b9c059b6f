#pragma once

#include "data/TFDQuery.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace fb {
class Connection;
}
namespace ds {
class DataSet;
}

// The module option VIZID_FONTE of CADCLI: whether the fonte STN of resources of previous years
// is disregarded by the generation and the conference reports.
class ParamVIZIDDados
{
public:
    // `conexao` holds CADCLI; the audit row goes through `conexaoLog` (the main data module's
    // update query's connection).
    ParamVIZIDDados(fb::Connection& conexao, fb::Connection& conexaoLog);

    // True when the first row of CADCLI holds "S"; any other value reads as not set.
    bool carrega();
    // Stores "S" or "N" in every row of CADCLI, then writes the audit row. Database errors
    // propagate; the audit row is written only after the update succeeded.
    void grava(bool desconsidera);

    // The check box's caption and colour for its state.
    static QString legenda(bool marcado);
    static QString cor(bool marcado); // "blue" or "red"

    // Ends the dialog: cancels an edit of the entity query when the dialog was cancelled, then
    // closes the query so that its next opening reads the stored value.
    static void encerra(ds::DataSet& qrCliente, bool cancelado);

private:
    fb::Connection& conexao_;
    fb::Connection& conexaoLog_;
};

enum class DesfechoParametros {
    Salvo,        // committed ("Salvo com sucesso!" shown)
    Falhou,       // rolled back; the stored row is unchanged
    FaltaEntidade // "Sim" without an entity: the message was shown, the dialog stays open
};

struct ResultadoParametros
{
    DesfechoParametros desfecho = DesfechoParametros::Salvo;
    QString erro;                       // a failed save: the database's texts, one per line
    std::vector<ui::Message> mensagens; // every message shown, in order
};

// The row of PARAMVIZID: whether the entity has a separate health entity (USA_FUNDO) and which
// one (CODIGO_EMPRESA). Edits stay in the cached updates of cdsParamVIZID until salva().
class ParamVIZIDArquivosDados
{
public:
    explicit ParamVIZIDArquivosDados(fb::Connection& conexao);

    TFDQuery cdsParamVIZID;

    // Opens the row (the first of the table); database errors propagate.
    void abre();
    // "Sim" is the stored choice.
    bool usaFundo() const;
    QVariant codigoEmpresa() const;
    // The name of the TABEMPRESA row of that number; empty when there is none or the number is
    // empty.
    QString nomeEmpresa(const QVariant& empresa);
    // The choice "Sim" (true) or "Não"; "Não" clears CODIGO_EMPRESA. A table without a row gets
    // one on the first choice.
    void escolhe(bool sim);
    // The entity number typed or picked; an empty text clears it.
    void defineEmpresa(const QString& empresa);

    // Validates and saves the pending row.
    ResultadoParametros salva();
    // Cancels an edit in progress.
    void cancela();

private:
    void editaOuCria();

    fb::Connection& conexao_;
};

// The message of a missing health entity.
QString mensagemEscolhaEntidade();
