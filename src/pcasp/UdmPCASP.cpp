#include "pcasp/UdmPCASP.h"

TdmPCASP* dmPCASP = nullptr;

TdmPCASP::TdmPCASP()
{
    dmPCASP = this;
}

TdmPCASP::~TdmPCASP()
{
    if (dmPCASP == this)
        dmPCASP = nullptr;
}
