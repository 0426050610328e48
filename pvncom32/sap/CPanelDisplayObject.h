#pragma once
// What the drive's control panel shows in its long display message.
#include <vector>

#include "CSAPBase.h"

class PVNCOM32_API CPanelDisplayObject : public CSAPBase {
public:
    // kind: 0 none, 1 fault, 2 alarm; codes and values of the shown items; the
    // message text (UTF-8) and one attribute byte per text line.
    WORD ReagLongDisplayMessage(WORD node, WORD& kind, std::vector<WORD>& codes, std::vector<WORD>& values,
                                std::vector<BYTE>& text, std::vector<BYTE>& attributes);
};
