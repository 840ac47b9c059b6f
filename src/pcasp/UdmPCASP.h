#pragma once

#include "pcasp/PCASP.h"

#include <memory>

// The translation data module; created before the main data module, whose creation fills its
// translation object.
class TdmPCASP
{
public:
    TdmPCASP();
    ~TdmPCASP();
    TdmPCASP(const TdmPCASP&) = delete;
    TdmPCASP& operator=(const TdmPCASP&) = delete;

    std::shared_ptr<IPCASP> PCASP_OBJ;
};

extern TdmPCASP* dmPCASP;
