#pragma once

#include "platform/report/Relatorio.h"

#include <QString>

namespace ds {
class DataSet;
}
namespace fb {
class Connection;
}

// The layouts of the conference reports ("RelReceita", "RelReceitaSexto", "RelDespesa",
// "RelDespesaSexto"): orientation, columns and groups. An unknown name raises
// std::invalid_argument.
rpt::Relatorio layoutConferencia(const QString& nome);

// The entity's region of every report header: name, address, tax number and exercise of the
// registry, the logo of LOGO.
rpt::Cabecalho cabecalhoEntidade(fb::Connection& conexao);

// The rows of the dataset in its current order, the fields the layout shows or groups by;
// amounts as doubles rounded to cents.
rpt::Dados dadosDoRelatorio(const rpt::Relatorio& layout, ds::DataSet& conjunto);
