#pragma once
// A drive that answers only what the texts, the parameter creation and the
// structure reader ask of it: its identification record and its texts.
#include <memory>

#include "CDriveInfo.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "DriveTestSupport.h"

namespace identtest {

class FakeDrive : public CTarget {
public:
    // A drive of this type and model (SAP unless a register model).
    FakeDrive(WORD type, WORD model) : info(std::make_unique<CDriveInfo>(L"", type, model, L"")) {
        texts->SetTarget(this);
    }
    CString GetDriveParameterPath() override { return CString(); }
    CDriveInfo* GetDriveInfo() override { return info.get(); }
    CSAPDriveTexts* GetDriveTexts() override { return texts.get(); }
    bool IsSAPDrive() override { return info && info->IsSAPDrive(); }
    bool IsLargeDrive() override { return info && info->IsPanelLinkDrive(); }

    std::unique_ptr<CDriveInfo> info;
    std::unique_ptr<CSAPDriveTexts> texts = std::make_unique<CSAPDriveTexts>();
};

// A panel-link drive as the builder makes it from the scan texts.
inline std::unique_ptr<FakeDrive> PanelLinkDrive() {
    auto drive = std::make_unique<FakeDrive>(0, 0);
    drive->info = std::make_unique<CDriveInfo>(L"");
    bool unsupported = false;
    drive->info->IdentifyLargeDrive(L"AVL800", L"ASXR7360", unsupported);
    return drive;
}

} // namespace identtest
