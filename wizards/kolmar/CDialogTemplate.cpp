#include "CDialogTemplate.h"

namespace pvn::kolmar {

std::string CControlTemplate::Key() const {
    if (name) return name;
    return std::to_string(id);
}

int CDialogTemplate::PositionOf(int controlId) const {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].id == controlId && controlId != kIdStatic) return static_cast<int>(i);
    return -1;
}

std::string ObjectNameOf(const CControlTemplate& control) {
    switch (control.id) {
    case kIdOk: return "nextButton";
    case kIdCancel: return "cancelButton";
    case kIdApply: return "applyButton";
    case kIdBack: return "backButton";
    case kIdHelp: return "helpButton";
    default: break;
    }
    if (control.name) return control.name;
    // Appended rather than "c" + to_string(...): GCC 12 at -O2 warns wrongly
    // (-Wrestrict) on that form once it is inlined.
    std::string name = "c";
    name += std::to_string(control.id);
    return name;
}

} // namespace pvn::kolmar
