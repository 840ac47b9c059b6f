#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TVerificacoesCadastro;
namespace fb {
class Connection;
}

// The integrity report of the exercise's accounting database: the inconsistencies the user must
// correct, as lines of text grouped under headings. On the way it runs the carried-over extra
// commitment correction, the only step that changes the database.
namespace integridade {

// A number through a report mask ('0' a digit always shown, '#' a significant one, the first
// '.' the decimal point, a ',' anywhere switches thousands separators on), with the Brazilian
// separators (',' decimal, '.' thousands). A null value is written as zero.
QString formataMascara(const QVariant& valor, const QString& mascara);

// The lines of the report; the connections of the object are closed at the end, also when a
// step fails. A failing query (other than in the correction, which traps its own) reaches the
// caller.
QStringList VERIFICACOES_COM_ERRO(TVerificacoesCadastro& verificacao, fb::Connection& ConexaoAnt);
// The same, reading the previous exercise on a connection of its own.
QStringList VERIFICACOES_COM_ERRO(TVerificacoesCadastro& verificacao);

} // namespace integridade
