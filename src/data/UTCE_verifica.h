#pragma once

#include <QString>

// Whether the entity lies under a state's audit court. Each predicate that answers true records
// the court's reporting system in SistemaTCE; one that answers false leaves it as it was.

// The registry row the predicates read: state (EST), exercise (MEXER, a whole number as text)
// and the PCASP flag. No row: every predicate answers false.
struct EntidadeTCE
{
    bool hasRow = false;
    QString est;
    QString mexer;
    QString pcasp;
};

enum class TCE { PA, PR, SP, TO, AL, PE, PI, SE, GO, MG, MT, RS, RO, CE };

extern QString SistemaTCE;

// The predicate of one court. A MEXER that is not a whole number raises the conversion error in
// the courts whose rule reads the year (PR, SP, AL).
bool verificaTCE(TCE court, const EntidadeTCE& entity);
bool UsaPCASP(const EntidadeTCE& entity);

// The predicates on the main data module's registry row (qrCliente).
bool UsaPCASP();
bool TCE_PA();
bool TCE_PR();
bool TCE_SP();
bool TCE_TO();
bool TCE_AL();
bool TCE_PE();
bool TCE_PI();
bool TCE_SE();
bool TCE_GO();
bool TCE_MG();
bool TCE_MT();
bool TCE_RS();
bool TCE_RO();
bool TCE_CE();
