// Placeholder: the resource-purpose filters are being written.
#include "pcasp/PCASP.h"

#include <stdexcept>

QString FinalidadeRecursoToStr(TFinalidadeRecurso) { throw std::logic_error("FinalidadeRecursoToStr"); }
QString TPCASP::FiltroFinalidadeCovidEmenda(const QString&, quint8, ControleFinalidade*) { throw std::logic_error("FiltroFinalidadeCovidEmenda"); }
QString TPCASP::FiltroFinalidadeFonte(const QString&, quint8, ControleFinalidade*) { throw std::logic_error("FiltroFinalidadeFonte"); }
QString TPCASP::FiltroFinalidade(const QString&, const QString&, TFinalidadeRecurso, ControleFinalidade*) { throw std::logic_error("FiltroFinalidade"); }
