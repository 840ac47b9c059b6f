#pragma once

#include <QString>
#include <QStringList>

class TVerificacoesCadastro;

// The resource-source consistency report: fills on the extra forms the source parts that their
// linked revenue or expense forms already have, makes the detailed source agree where the state
// or the accounting parameter asks for it, and lists the forms whose source and application
// codes are missing or differ from their extra form, with hints on where to correct them.
namespace consistenciafonte {

// The lines of the report. Every statement runs on the accounting connection and each fill is
// saved on its own: a failure reaches the caller and the fills already run stay. The object's
// connections are closed at the end.
QStringList VERIFICACOES_DESCON_DETALHE(TVerificacoesCadastro& verificacao);

// The hint for a form and its extra form: which code is missing or differs and on which screen
// it is corrected; empty when they agree. Looks at expense forms.
QString ReportFichaExtraMismatch(TVerificacoesCadastro& verificacao, const QString& Ficha,
                                 const QString& FichaExtra);

} // namespace consistenciafonte
