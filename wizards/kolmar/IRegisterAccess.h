#pragma once
// One drive register read or written on its own. The wizard reaches the drive
// only this way (CControlParameterAccess over the object model's drive values);
// tests put a recording stand-in in its place.
#include "WinTypes.h"

class IRegisterAccess {
public:
    virtual ~IRegisterAccess() = default;
    // Each returns the communication library's 16-bit status, 0 = success. A
    // failed read leaves the value as the access left it (0 for a fresh one).
    virtual WORD Read(WORD reg, WORD& value) = 0;
    virtual WORD Write(WORD reg, WORD value) = 0;
};
