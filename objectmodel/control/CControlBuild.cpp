/*
 * Builds a drive's status reader and control panel from the sections of its definition file.
 * BuildDriveStatus and BuildControlPanel collect the values in a struct and hand it over only once
 * the required reads have succeeded. A failed read shows as text in the file's m_errorText, and
 * the readers count on that text staying until it is emptied. Steps that tolerate missing entries
 * therefore empty it themselves, while AppendIniError moves it into the context. BuildControlPanel
 * needs the finished status, as it links the two in its last step.
 */
#include "CControlBuild.h"

#include "CACControlPanel.h"
#include "CControlPanelSettings.h"
#include "CControlParameter.h"
#include "CDCControlPanel.h"
#include "CDriveDefinitionFile.h"
#include "CDriveInfo.h"
#include "CDriveStatus.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CPanelLinkControlPanel.h"
#include "CSAPControlPanel.h"
#include "CTarget.h"

namespace {
using Def = CDriveDefinitionFile;
constexpr UINT kTextIniError = 50;
constexpr UINT kTextNoDriveStatus = 62;
constexpr UINT kTextRegisterCountBeyondEntries = 936;
constexpr const wchar_t* kSetControlPanelFailed = L"Fatal error while SetControlPanel\nCDriveBuilder::BuildControlPanel()";
constexpr int kHVACFamily = 1;
constexpr int kACDrive = 1;
constexpr int kDCDrive = 2;

// The context's own drive info goes before the target's. Null when the context has neither, so
// callers check the result.
CDriveInfo* DriveInfoOf(CDriveBuildContext& context) {
    if (context.driveInfo) return context.driveInfo;
    return context.target ? context.target->GetDriveInfo() : nullptr;
}

bool IsDCModeModel(WORD model) { return model == 936 || model == 876; }

// kDefaultSlave is a marker, not an address to set: with it the value keeps the slave address it
// was constructed with.
std::unique_ptr<CControlParameter> NewValue(WORD slaveAddress) {
    auto value = std::make_unique<CControlParameter>();
    if (slaveAddress != CControlBuild::kDefaultSlave) value->SetSlaveAddress(slaveAddress);
    return value;
}

// The panel for the drive's kind; none for a kind without one.
std::unique_ptr<CControlPanel> NewPanel(CDriveInfo& info, const CString& definitionDirectory) {
    // SAP comes first because such a drive can carry type 2 as well and would otherwise get the DC
    // register-drive panel. BuildControlPanel sorts the kinds in the same order and must keep
    // agreeing with this, since the values it prepares depend on the kind.
    if (info.IsSAPDrive()) {
        const bool hvac = info.GetProductFamily() == kHVACFamily;
        const bool dcMode = info.GetType() == kDCDrive && IsDCModeModel(info.GetDriveModel());
        return std::make_unique<CSAPControlPanel>(hvac, dcMode);
    }
    if (info.IsPanelLinkDrive()) return std::make_unique<CPanelLinkControlPanel>();
    std::unique_ptr<CControlPanelSmall> panel;
    if (info.GetType() == kACDrive) panel = std::make_unique<CACControlPanel>();
    else if (info.GetType() == kDCDrive) panel = std::make_unique<CDCControlPanel>();
    if (panel) panel->SetServiceCodes(CControlPanelSettings(definitionDirectory).GetServiceCodes());
    return panel;
}
} // namespace

// Empties the file's text after copying it, so that a later read of the same file is not judged by
// this failure. The caller must have checked that the context has a definition file.
void CControlBuild::AppendIniError(CDriveBuildContext& context) {
    context.errorText += CLibraryFrame::LoadText(kTextIniError) + L"\n" + context.definitionFile->m_errorText + L"\n";
    context.definitionFile->m_errorText.Empty();
}

// --- value readers ---

bool CControlBuild::ReadValueWithKey(CIniFile& file, const CString& section, const wchar_t* registerKey, bool reg,
                                     bool min, bool max, bool resolution, bool unit, CControlParameter* value) {
    if (!value) return false;
    if (reg) {
        const CString text = file.GetValue(section, registerKey);
        // The point alone decides the form, not the drive's kind: 4001 goes to ParseRegister, 22.1
        // is taken as group 22, index 1.
        if (text.Find(L'.') < 0) {
            value->SetRegister(Def::ParseRegister(text));
        } else {
            const Def::PanelLinkAddress address = Def::ParsePanelLinkAddress(text);
            value->SetLargeDriveParameter(static_cast<WORD>(address.group), static_cast<WORD>(address.index));
        }
    }
    if (min) value->SetMinValue(file.GetIntValue(section, Def::kMin));
    if (max) value->SetMaxValue(file.GetIntValue(section, Def::kMax));
    // Keeps the low 16 bits: 65546 (0x1000A) becomes 10, and -1 becomes 65535.
    if (resolution) value->SetResolution(file.GetIntValue(section, Def::kResolution) & 0xFFFF);
    if (unit) value->SetUnit(file.GetValue(section, Def::kUnit));
    // Judges the file, not just this value: text left by an earlier read makes the answer false
    // too. The chosen items have been set on the value by then.
    return file.m_errorText.IsEmpty();
}

bool CControlBuild::ReadValue(CIniFile& file, const CString& section, bool reg, bool min, bool max, bool resolution,
                              bool unit, CControlParameter* value) {
    return ReadValueWithKey(file, section, Def::kRegister, reg, min, max, resolution, unit, value);
}

bool CControlBuild::ReadReadback(CIniFile& file, CControlParameter* value) {
    return ReadValueWithKey(file, Def::kReference, Def::kReadRegister, true, true, true, true, true, value);
}

// --- drive status ---

bool CControlBuild::ReadStatusMasks(CIniFile& file, CDriveStatus* status) {
    const DWORD running = file.GetDWordValue(Def::kStatus, Def::kRunning);
    const DWORD fault = file.GetDWordValue(Def::kStatus, Def::kFaulted);
    const DWORD warning = file.GetDWordValue(Def::kStatus, Def::kWarning);
    const DWORD control = file.GetDWordValue(Def::kStatus, Def::kControl);
    const DWORD reverse = file.GetDWordValue(Def::kStatus, Def::kReverseActual);
    // The five masks above are required. This test must come before the maintenance read, whose
    // failure is forgiven: emptying the text below then drops only that read's own error.
    if (!file.m_errorText.IsEmpty() || !status) return false;
    DWORD maintenance = file.GetDWordValue(Def::kStatus, Def::kMaintenanceRequest);
    if (!file.m_errorText.IsEmpty()) {
        maintenance = 0;
        file.m_errorText.Empty();
    }
    status->SetMasks(running, fault, warning, control, reverse, maintenance);
    return true;
}

// Nothing to fill, or no readable count, is a success without a logger. A count larger than the
// number of entries, or an entry that cannot be read, is a failure.
bool CControlBuild::ReadFaultLogger(CDriveBuildContext& context, CDriveStatus* status) {
    if (!context.target || !status || !context.definitionFile) return true;
    CIniFile& file = *context.definitionFile;
    const int count = file.GetIntValue(Def::kFaultLogger, Def::kRegisterCount);
    if (!file.m_errorText.IsEmpty()) {
        file.m_errorText.Empty();
        return true;
    }
    CStringArray entries;
    if (!file.GetValueNames(Def::kFaultLogger, &entries)) return false;
    // The section names each register of the count in an entry of its own.
    if (count > static_cast<int>(entries.size())) {
        // A count of 10 with 4 entries stops here, before the count sizes the register list; a
        // count equal to the number of entries passes.
        file.m_errorText = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kTextRegisterCountBeyondEntries),
                                                     L"REPLACE", CString::FormatC(L"%d", count));
        return false;
    }
    bool result = true;
    // A negative count gives an empty list, and the loop does not run. Entry numbers start at 1,
    // so registers[0] comes from the entry numbered 1.
    CWordArray registers(static_cast<std::size_t>(count < 0 ? 0 : count), 0);
    for (std::size_t i = 0; i < registers.size(); ++i) {
        const WORD reg = Def::ParseRegister(file.GetValue(Def::kFaultLogger, Def::NumberedEntry(Def::kRegister, static_cast<int>(i + 1))));
        if (!file.m_errorText.IsEmpty()) result = false;
        if (result) registers[i] = reg;
    }
    if (!result) return false;
    status->SetFaultLoggerRegisters(std::move(registers));

    CStringArray names, texts;
    for (const CString& entry : entries) {
        // An entry is a fault text when its name contains the code key anywhere. Names and texts
        // grow together, so names[i] belongs to texts[i].
        if (entry.Find(Def::kCode) < 0) continue;
        names.push_back(entry);
        texts.push_back(file.GetValue(Def::kFaultLogger, entry));
        if (!file.m_errorText.IsEmpty()) result = false;
    }
    // The registers are already on the status when a text fails; BuildDriveStatus then discards
    // the whole status object.
    if (result) status->SetFaultTexts(std::move(names), std::move(texts));
    return result;
}

// Works on a CDriveStatus of its own and assigns status only at the end, so a failed build leaves
// the caller's earlier one in place. Missing drive info or a missing definition file answers false
// without adding error text.
bool CControlBuild::BuildDriveStatus(CDriveBuildContext& context, WORD slaveAddress,
                                     std::unique_ptr<CDriveStatus>& status, CSAPNoticeListener* noticeListener) {
    CDriveInfo* info = DriveInfoOf(context);
    if (!context.target) return true;
    if (!info || !context.definitionFile) return false;
    CIniFile& file = *context.definitionFile;
    const bool sap = info->IsSAPDrive() != 0;
    bool result = true;

    CDriveStatus::StatusValues values;
    values.faultLogger = NewValue(slaveAddress);
    // With &= the reader runs even when result is already false, and a later success cannot turn
    // result true again.
    result &= ReadValue(file, Def::kParameterTable, true, false, false, false, false, values.faultLogger.get());
    if (!sap) {
        values.statusWord = NewValue(slaveAddress);
        result &= ReadValue(file, Def::kStatus, true, false, false, false, false, values.statusWord.get());
    }
    const auto read = [&](const wchar_t* section, std::unique_ptr<CControlParameter>& value) {
        value = NewValue(slaveAddress);
        return ReadValue(file, section, true, false, false, true, true, value.get());
    };
    // A section that cannot be read leaves the value null. The text is emptied so that the
    // required reads after it do not fail on it; a failure noted earlier stays in result.
    const auto readOptional = [&](const wchar_t* section, std::unique_ptr<CControlParameter>& value) {
        if (read(section, value)) return;
        value.reset();
        file.m_errorText.Empty();
    };
    const bool withSecondWords = info->GetType() == kACDrive || sap;
    result &= read(Def::kAdvancedStatus, values.advancedStatus);
    result &= read(Def::kAdvancedCommand, values.advancedCommand);
    if (withSecondWords) {
        readOptional(Def::kAdvancedStatus2, values.advancedStatus2);
        readOptional(Def::kAdvancedCommand2, values.advancedCommand2);
    }
    result &= read(Def::kFrequency, values.frequency);
    result &= read(Def::kCurrent, values.current);
    result &= read(Def::kPower, values.power);
    result &= read(Def::kSpeed, values.speed);

    auto built = std::make_unique<CDriveStatus>();
    built->SetControlParameters(std::move(values));
    built->SetSAPNoticeListener(noticeListener);
    result &= ReadStatusMasks(file, built.get());
    result &= ReadFaultLogger(context, built.get());
    if (!result) {
        AppendIniError(context);
        return false;
    }
    built->SetDriveTexts(context.target->GetDriveTexts());
    status = std::move(built);
    return true;
}

// --- control panel ---

bool CControlBuild::ReadMasks(CDriveBuildContext& context, CControlPanel* panel) {
    CDriveInfo* info = DriveInfoOf(context);
    if (!panel || !context.target || !info || !context.definitionFile) return false;
    CIniFile& file = *context.definitionFile;
    if (info->GetType() == kACDrive || info->IsSAPDrive()) {
        // Text pending from earlier reads must fail here, because this branch empties the text at
        // its end and their error would vanish. Errors of the mask reads themselves are forgiven:
        // an absent entry does not fail an AC or SAP drive.
        if (!file.m_errorText.IsEmpty()) return false;
        const DWORD reverseStatus = file.GetWordValue(Def::kStatus, Def::kReverseActual);
        const DWORD runningStatus = file.GetDWordValue(Def::kStatus, Def::kRunning);
        const DWORD remoteStatus = file.GetDWordValue(Def::kStatus, Def::kControl);
        const DWORD start = file.GetDWordValue(Def::kCommand, Def::kStart);
        const DWORD stop = file.GetDWordValue(Def::kCommand, Def::kStop);
        const DWORD reset = file.GetDWordValue(Def::kCommand, Def::kReset);
        const DWORD forward = file.GetDWordValue(Def::kCommand, Def::kForward);
        const DWORD reverse = file.GetDWordValue(Def::kCommand, Def::kReverse);
        const DWORD control = file.GetDWordValue(Def::kCommand, Def::kControl);
        panel->SetMasks(remoteStatus, runningStatus, reverseStatus, start, stop, reset, forward, reverse, control);
        panel->SetResetAckValue(static_cast<WORD>(file.GetDWordValue(Def::kCommand, Def::kResetACK) & 0xFFFF));
        file.m_errorText.Empty();
        return true;
    }
    if (info->GetType() == kDCDrive) {
        const DWORD remoteStatus = file.GetDWordValue(Def::kStatus, Def::kControl);
        const DWORD runningStatus = file.GetDWordValue(Def::kStatus, Def::kRunning);
        // On a DC drive the reverse-actual entry holds the contactor's closed bit and the
        // forward-actual entry its open bit. SetMasks wants open before closed, the opposite of
        // the reading order here, and as the arguments are all DWORDs a swap would compile
        // unnoticed.
        const DWORD contactorClosed = file.GetDWordValue(Def::kStatus, Def::kReverseActual);
        const DWORD contactorOpen = file.GetDWordValue(Def::kStatus, Def::kForwardActual);
        const DWORD start = file.GetDWordValue(Def::kCommand, Def::kStart);
        const DWORD stop = file.GetDWordValue(Def::kCommand, Def::kStop);
        const DWORD reset = file.GetDWordValue(Def::kCommand, Def::kReset);
        const DWORD contactorOn = file.GetDWordValue(Def::kCommand, Def::kContactorON);
        const DWORD contactorOff = file.GetDWordValue(Def::kCommand, Def::kContactorOFF);
        const DWORD control = file.GetWordValue(Def::kCommand, Def::kControl);
        panel->SetMasks(remoteStatus, runningStatus, contactorOpen, contactorClosed, start, stop, reset, contactorOn,
                        contactorOff, control);
        return true;
    }
    // Reached by a drive that is neither SAP nor of type 1 or 2. For a panel-link drive
    // BuildControlPanel turns this false into a panel without values.
    return false;
}

bool CControlBuild::BuildControlPanel(CDriveBuildContext& context, WORD slaveAddress, CDriveStatus* status,
                                      std::unique_ptr<CControlPanel>& panel) {
    CDriveInfo* info = DriveInfoOf(context);
    if (!context.target || !info || !context.definitionFile) return false;
    std::unique_ptr<CControlPanel> created = NewPanel(*info, context.definitionDirectory);
    if (!created) return false;
    CControlPanel* built = created.get();
    // The caller owns the panel before anything is read, which is why the drive still has one when
    // a later step fails. built stays valid, as the move changes only the owner.
    panel = std::move(created);
    CIniFile& file = *context.definitionFile;
    const bool sap = info->IsSAPDrive() != 0;
    const bool panelLink = !sap && info->IsPanelLinkDrive();
    const bool registerDrive = !sap && !panelLink;

    CControlPanel::ControlValues values;
    std::unique_ptr<CControlParameter> readback;
    bool result = true;
    if (registerDrive) {
        // The service registers, like the watchdog's below, have fixed numbers, so they need no
        // entry in the file and cannot fail the build.
        values.serviceRegister = NewValue(slaveAddress);
        values.serviceRegister->SetRegister(CControlPanelSmall::kServiceRegister);
        values.serviceDataRegister = NewValue(slaveAddress);
        values.serviceDataRegister->SetRegister(CControlPanelSmall::kServiceDataRegister);
    }
    if (!sap) {
        values.commandWord = NewValue(slaveAddress);
        const bool read = ReadValue(file, Def::kCommand, true, false, false, false, false, values.commandWord.get());
        if (read && registerDrive) info->SetCommandRegister(values.commandWord->GetRegister());
        result &= read;
    }
    if (registerDrive) {
        values.watchdogRegister = NewValue(slaveAddress);
        values.watchdogRegister->SetRegister(CControlPanelSmall::kWatchdogRegister);
    }
    if (!sap) {
        values.reference = NewValue(slaveAddress);
        result &= ReadValue(file, Def::kReference, true, true, true, true, true, values.reference.get());
    }
    if (panelLink) {
        // Made without slaveAddress, unlike the other values: it keeps the address it was
        // constructed with.
        readback = std::make_unique<CControlParameter>();
        result &= ReadReadback(file, readback.get());
    }
    result &= ReadMasks(context, built);

    if (!result) {
        if (panelLink) {
            // A large drive without control entries keeps a panel that does nothing.
            file.m_errorText.Empty();
            // Returns before the linking below: the panel gets no values and the status is not
            // told of it, yet the build counts as done.
            return true;
        }
        AppendIniError(context);
        return false;
    }
    if (!status) {
        CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kTextNoDriveStatus));
        CLibraryFrame::ShowMessage(kSetControlPanelFailed);
        return false;
    }
    // The panel moves out of values what it accepts. The status learns of the panel last, so a
    // status read can reach it only after it was given its masks and values.
    built->SetControlParameters(values, status);
    if (panelLink) built->SetReferenceReadback(std::move(readback));
    status->SetControlPanel(built);
    return true;
}
