#pragma once
// The drive builder's steps that give a drive its status reader and its control
// panel from the drive definition file. The builder calls them and hands the
// created parts to the drive.
#include <memory>

#include "CDriveBuildContext.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlPanel;
class CControlParameter;
class CDriveStatus;
class CIniFile;
class CSAPNoticeListener;

class PVNBO32_API CControlBuild {
public:
    static constexpr WORD kDefaultSlave = 0xFFFF;

    // A new status reader with its values, masks and fault logger; status is set
    // only on success. Without a drive in the context nothing is built and the
    // answer is true. Failures append to the context's error text.
    static bool BuildDriveStatus(CDriveBuildContext& context, WORD slaveAddress,
                                 std::unique_ptr<CDriveStatus>& status,
                                 CSAPNoticeListener* noticeListener = nullptr);
    // The panel of the drive's kind. panel is set whenever the drive kind has a
    // panel, also when the build then fails (the drive keeps a panel without
    // values). The panel and the status are linked (neither owns the other).
    static bool BuildControlPanel(CDriveBuildContext& context, WORD slaveAddress, CDriveStatus* status,
                                  std::unique_ptr<CControlPanel>& panel);

    // Fills a value from a section: the chosen items of Register, Min, Max,
    // Resolution and Unit. Register is a register number, or a panel-link group
    // and index joined by a point. true when the file's error text stays empty.
    static bool ReadValue(CIniFile& file, const CString& section, bool reg, bool min, bool max, bool resolution,
                          bool unit, CControlParameter* value);
    // The panel-link read-back value: as ReadValue on Reference, register from ReadRegister.
    static bool ReadReadback(CIniFile& file, CControlParameter* value);
    // The panel's masks and command values, by the drive's kind.
    static bool ReadMasks(CDriveBuildContext& context, CControlPanel* panel);
    static bool ReadStatusMasks(CIniFile& file, CDriveStatus* status);
    static bool ReadFaultLogger(CDriveBuildContext& context, CDriveStatus* status);

private:
    static bool ReadValueWithKey(CIniFile& file, const CString& section, const wchar_t* registerKey, bool reg,
                                 bool min, bool max, bool resolution, bool unit, CControlParameter* value);
    static void AppendIniError(CDriveBuildContext& context);
};
