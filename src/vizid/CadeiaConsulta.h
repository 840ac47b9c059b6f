#pragma once

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/Provider.h"

#include <QString>

namespace fb {
class Connection;
}

// A loader's query, its provider and the read-only client dataset that holds its rows.
struct CadeiaConsulta
{
    CadeiaConsulta(fb::Connection* conexao, const QString& nome);
    CadeiaConsulta(const CadeiaConsulta&) = delete;
    CadeiaConsulta& operator=(const CadeiaConsulta&) = delete;

    // Runs the SQL text and leaves the rows in cds, on the first row.
    void abre(const QString& sql);

    TFDQuery sql;
    ds::Provider dsp{sql};
    TClientDataSet cds;
};
