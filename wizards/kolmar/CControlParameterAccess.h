#pragma once
// Register access through the object model's drive values: one CControlParameter
// per access, addressed to the bus's default node (the drive the bus was last
// scanned or built for).
#include "IRegisterAccess.h"

class CControlParameterAccess : public IRegisterAccess {
public:
    WORD Read(WORD reg, WORD& value) override;
    WORD Write(WORD reg, WORD value) override;
};
