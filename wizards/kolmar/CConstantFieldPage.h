#pragma once
// The field control page when base speed equals maximum speed (no field weakening).
#include "CFieldControlPage.h"

namespace pvn::kolmar {

class CConstantFieldPage : public CFieldControlPage {
public:
    static constexpr int kTemplateId = 128;
    static const CDialogTemplate& Layout();

    explicit CConstantFieldPage(const CPageServices& services);
};

} // namespace pvn::kolmar
