#pragma once
// A wizard host suite around the simulated DC drive (GVR612 in the sample
// library): its node, the drive switched off and stopped, and the values the
// drive received in one register.
#include <vector>

#include "CControlParameterAccess.h"
#include "CDcDrive.h"
#include "WizardHostSuite.h"

class KolmarHostSuite : public WizardHostSuite {
protected:
    static constexpr WORD kDcDrive = 2;
    static constexpr WORD kOff = 0x0100;

    // A drive that is off and stopped.
    static void SwitchOffAndStop() {
        CControlParameterAccess().Write(CDcDrive::kControlRegister, CDcDrive::kCommandStop | kOff);
    }
    static std::vector<WORD> WritesTo(WORD reg) {
        std::vector<WORD> values;
        for (const CRecordedWrite& write : s_host->Writes())
            if (write.node == kDcDrive && write.parameter == reg) values.push_back(write.value);
        return values;
    }
};
