#pragma once
// The drive's serial channel settings.
#include "CSAPBase.h"

class PVNCOM32_API CCommunicationObject : public CSAPBase {
public:
    // The drive answers at its old speed and then listens at the new one on the
    // channel (1 = the bus port).
    WORD WriteCommunicationSpeed(WORD node, WORD channel, DWORD speed);
};
