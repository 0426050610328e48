#pragma once
// The SAP connection and protocol version of a drive.
#include "CSAPBase.h"

class PVNCOM32_API CSAPObject : public CSAPBase {
public:
    // Drops the SAP connection to the node; 0 = dropped (also when none was open).
    WORD Disconnect(WORD node);
    WORD ReadSAPVersion(WORD node, WORD& version);
    WORD WriteSAPVersion(WORD node, WORD version);
    // Low byte: the drive's language id; high byte: the text services it offers.
    WORD ReadTextAndLanguageSupport(WORD node, WORD& value);
};
