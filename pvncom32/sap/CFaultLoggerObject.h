#pragma once
// The drive's fault logger: one item of information about one logged fault.
#include <vector>

#include "CSAPBase.h"

class PVNCOM32_API CFaultLoggerObject : public CSAPBase {
public:
    // entry 0 is the newest fault. Items: 0 the fault code (2 bytes), 1 the time
    // since power-up in seconds (4 bytes), 2 the fault's text (UTF-8).
    WORD ReadFaultInformationOne(WORD& node, const WORD& entry, const WORD& item, std::vector<BYTE>& data);
};
