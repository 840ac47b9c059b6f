#pragma once

#include <QString>

// The health expense records (DESDIS of function 10 in the budget) and those of them still
// without their fonte STN. The generation's and the reports' entry checks count them and the
// fonte STN relation screen lists them through the same conditions, so that every record a
// check counts is one the screen shows. A record without its EXTRA flag is budgetary; a blank
// fonte is as missing as a null one.

// The condition on DESDIS D that selects the health expense records of the budget, followed by
// a blank.
QString condicaoFichasSaude();

// The further condition, beginning with "and", that keeps the records without a fonte STN: the
// fonte STN relation screen's filter (FILTRO_TELA_STN) when a check sends the user there.
extern const QString kFiltroSemFonteSTN;

// The number of health expense records without their fonte STN, on the main data module's
// connection. Database errors propagate.
int fichasSemFonteSTN();
