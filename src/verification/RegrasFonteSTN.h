#pragma once

#include <QString>
#include <QStringList>

#include <set>

// The fonte STN code sets by exercise, without any database: which codes and complements are
// valid, read as numbers of their digits, and how a state court's resource-source parts give a
// fonte STN code and its complement.
namespace fontestn {

// The digits of the code as a whole number ("1.500", "1500" and "01500" read alike; no digit
// reads as 0). More digits than a 32-bit number holds raise text::ConversionError.
int numeroDoCodigo(const QString& codigo);

// The valid codes of the exercise in their dotted form (1.001.0000 up to 2021, 1.500 from
// 2022), in ascending order; empty before 2019. From 2026 on every year has the 2026 set.
QStringList codigosValidos(int exercicio);
// The same set as numbers; empty before 2019.
std::set<int> numerosValidos(int exercicio);
// Whether the year has a set at all (2019 on); before it every code is valid.
bool exercicioComCodigos(int exercicio);

// The valid complements of the exercise as numbers (2020 on; empty before).
std::set<int> complementosValidos(int exercicio);

// The codes as the list of an SQL IN condition: each in single quotes, comma separated.
QString listaSQL(const QStringList& codigos);

// The fonte STN code derived from the resource-source parts for the state.
QString fonteDasPartes(const QString& uf, const QString& fonIduso, const QString& fonGrupo,
                       const QString& fonCodigo, const QString& fonRo);
// The fonte STN complement derived from the resource-source parts for the state.
QString complementoDasPartes(const QString& uf, const QString& fonCodigo, const QString& fonRo);

} // namespace fontestn
