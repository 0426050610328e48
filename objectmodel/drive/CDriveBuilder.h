#pragma once
// The concrete builder of a drive object. It identifies the drive (over the bus, or
// from what the caller knows), makes the CDrive, chooses and reads the drive's
// definition file, and fills the drive step by step: texts and wizard, parameter
// set, monitors, status, control panel, identification-run data and I/O table.
//
// The definition file stays loaded for all steps. Its error text is shared state:
// a successful lookup never clears it, so each step clears it after an optional
// lookup and reads it right after its own lookups.
//
// Ownership: the drive built is the builder's until a caller takes it with
// GetTarget; a drive nobody took goes with the builder. A drive given with
// SetTarget stays its owner's. The drive owns the parts handed to it.
#include <memory>
#include <optional>

#include "CDriveBuildContext.h"
#include "CIniFile.h"
#include "CString.h"
#include "CTargetBuilder.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CDrive;
class CDriveInfo;
class CDriveStatus;
class CSAPDriveTexts;
class CSAPNoticeListener;

class PVNBO32_API CDriveBuilder : public CTargetBuilder {
public:
    // Identifies the drive over the bus.
    explicit CDriveBuilder(CString directory);
    // A known drive, without bus identification; a SAP drive's definition file
    // is named after driveName.
    CDriveBuilder(WORD type, WORD model, CString directory, CString driveName);
    // A known drive with its software version, without bus identification.
    CDriveBuilder(WORD type, WORD model, WORD softwareVersion, CString directory);

    bool SelectDefinitionFile() override;
    void SetTarget(CTarget* target) override;
    bool BuildIDRunParameters(WORD node) override;
    bool BuildIOMappingTable(WORD node) override;
    CString GetErrorMessage() override;
    bool BuildDriveInfo(int mode, CString nameText, CString versionText, bool& unsupported, WORD node) override;
    // Deletes a drive nobody took.
    ~CDriveBuilder() override;
    bool BuildControlPanel(WORD node) override;
    bool BuildDriveMonitor(WORD node) override;
    bool BuildDriveStatus(WORD node) override;
    bool BuildDriveParameters(CString versionText, WORD node) override;
    // The drive built; the caller owns it from now on.
    CTarget* GetTarget() override;

    bool SetVersionRegister(CDriveInfo* info);
    bool SetLanguageRegister(CDriveInfo* info);
    void SetSAPNoticeListener(CSAPNoticeListener* listener) { m_noticeListener = listener; }
    bool ReadExternalApplications(CDriveInfo* info);
    bool ReadChangingAffectsToOther(CDriveInfo* info);
    bool ReadParameterSignals(CDriveInfo* info);
    bool ApplyExtendedParameterSet();
    void ResolveParameterTableCode(CString& version);
    bool BuildSAPDriveParameters();

    // The file name of the language library the program loaded (the German
    // one picks the German fall-back entries).
    static void SetLanguageResourceFile(const CString& file);
    static CString GetLanguageResourceFile();
    // Non-zero when the file can be opened for reading.
    static int IsFile(const CString& path);
    // A built drive's re-identification (CDrive::ReidentifyDrive): a builder on
    // the current folder identifies the drive again with its record, selects its
    // definition file again and rebuilds its parameter set.
    static bool Reidentify(CDrive& drive);

private:
    CDriveInfo* DriveInfo() const;
    CDrive* Drive() const;
    void DiscardDrive();
    bool BuildDriveInfoOnce(int mode, const CString& nameText, const CString& versionText, bool& unsupported,
                            WORD node);
    std::unique_ptr<CDriveInfo> MakeDriveInfo(int mode, const CString& nameText, const CString& versionText,
                                              bool& unsupported, WORD node);
    void ReadPanelLinkEntries(CDriveInfo& info);
    bool ReadRegisterAndSAPEntries(CDriveInfo& info);
    CString ReadSAPTextsAndWizard(CDriveInfo& info);
    CString ReadRegisterWizard(CDriveInfo& info, const CString& suffix);
    void ReadFonts(CSAPDriveTexts& texts);
    bool ReadCodeList(CDriveInfo* info, const wchar_t* section, void (CDriveInfo::*set)(const CStringArray&));
    bool LookUpRequired(const CString& section, const CString& entry, CString& value);
    bool ReadRegisterEntry(CDriveInfo* info, const wchar_t* section, void (CDriveInfo::*set)(WORD));
    CString ParameterFileEntry(CDriveInfo& info);
    CString GivenParameterFileEntry();
    bool LoadParameterFile(const CString& fileName, WORD node);
    bool BuildLargeDriveParameters(CDriveInfo& info, const CString& versionText, WORD node);
    void AppendIniError(UINT textId);
    CString WizardDefaultEntry() const;
    // The entry's value, or none when it is missing; the error text is left as it is.
    std::optional<CString> FindEntry(const CString& section, const CString& entry);
    CString PathInDirectory(const CString& fileName) const;

    CString m_driveName;
    CSAPNoticeListener* m_noticeListener = nullptr;   // not owned
    WORD m_softwareVersion = 0;
    std::unique_ptr<CTarget> m_ownedTarget;           // the drive built, until a caller takes it
    CIniFile m_definitionFile;
    bool m_identificationGiven = false;
    WORD m_driveType = 0;
    WORD m_driveModel = 0;
    // The drive under construction, its definition file and directory, and the
    // accumulated error text, shared with the steps of the other folders.
    CDriveBuildContext m_context;
};
