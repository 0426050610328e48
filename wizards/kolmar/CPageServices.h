#pragma once
// What the pages of one run share besides the drive: the plug-in's texts, where
// its messages go, their caption, the user's decimal separator, and who answers
// a page's "Help" button.
#include <functional>

#include "CString.h"
#include "WinTypes.h"

class CWizardStringTable;
class IWizardPrompt;

namespace pvn::kolmar {

struct CPageServices {
    const CWizardStringTable& texts;
    IWizardPrompt& prompt;
    CString caption;
    wchar_t decimalPoint = L'.';
    std::function<void()> help;
};

} // namespace pvn::kolmar
