#pragma once

#include <QString>
#include <QStringList>

// The areas and sub-areas of the child-and-adolescent budget (OCA) for a selection box. Kind "D"
// gives "code - description", kind "V" the bare codes; any other kind gives nothing.
// `LimpaCampos` is accepted and has no effect.
namespace oca {

QStringList CarregaComboarea_OCA(const QString& Funcao, const QString& SubFuncao, const QString& Tp,
                                 bool LimpaCampos);
QStringList CarregaComboSubArea_OCA(const QString& Area, const QString& Tp, bool LimpaCampos);

} // namespace oca
