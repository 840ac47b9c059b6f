#pragma once

#include "pcasp/UdmPCASP.h"

// The PCASP data module's view of the main data module (dm), read at each call: the main data
// module is created after the PCASP data module.
class ContextoPCASPDm : public IContextoPCASP
{
public:
    fb::Connection& Conexao() override;
    ds::Query& cdsAux() override;
    ds::Query& CdsPCasp() override;
    bool TCE(TribunalPCASP tribunal) override;
    bool UsaPCASP() override;
    QString Mexer() override;
    int ExercicioCadcli() override;
    QString FiltraDB(const QString& alias, const QString& keyword) override;
    QString RETORNA_PARAMETRO(const QString& modulo, const QString& parametro) override;
    bool NovaEstruturaReceita() override;
    void Aviso(const QString& texto) override;
    void Informacao(const QString& texto) override;
    void trataErroBanco(const QString& texto) override;
};
