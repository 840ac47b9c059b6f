// Placeholder: the version, translation, flag and mask queries are being written.
#include "pcasp/PCASP.h"

#include <stdexcept>

bool TPCASP::VersaoEventoMinima(int) { throw std::logic_error("VersaoEventoMinima"); }
std::shared_ptr<IPCASPDespesaResult> TPCASP::RetornaPCASPDespesa(const QString&) { throw std::logic_error("RetornaPCASPDespesa"); }
std::shared_ptr<IPCASPReceitaResult> TPCASP::RetornaPCASPReceita(const QString&) { throw std::logic_error("RetornaPCASPReceita"); }
bool TPCASP::UtilizaPcaspEstadual() { throw std::logic_error("UtilizaPcaspEstadual"); }
QString TPCASP::MascaraReceita() const { throw std::logic_error("MascaraReceita"); }
QString TPCASP::MascaraFonteSTN() const { throw std::logic_error("MascaraFonteSTN"); }
int TPCASP::TamanhoSubdesdobro(const QString&) const { throw std::logic_error("TamanhoSubdesdobro"); }
QString TPCASP::RetornaContaContrapartida(const QString&) { throw std::logic_error("RetornaContaContrapartida"); }
