#pragma once
// The identification record of one drive: what kind of drive it is (type, model,
// software version, language, protocol family), at which node it answers, which
// wizard and external applications belong to it, and the parameter lists of its
// definition file. It identifies the drive itself over the bus: by the SAP
// protocol, by the fixed identification registers, or from the texts that the
// bus scan reports for a panel-link drive.
#include <array>
#include <optional>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CDriveInfo {
public:
    // Identification codes not yet known.
    static constexpr int kNotIdentified = 20;
    // Large-drive application codes.
    static constexpr int kApplicationUnsupported = 0;
    static constexpr int kApplicationSpinning = 10;
    static constexpr int kApplicationPFC = 11;
    static constexpr int kApplicationStandard = 12;
    // The registers a register drive is identified by, in the order of
    // SetIdentifyRegisters: type, model, serial number high and low, OEM and
    // HVAC flags. The builder and the program's quick identification use them.
    static constexpr std::array<WORD, 6> kIdentifyRegisters = {85, 86, 87, 88, 7506, 7505};

    // A drive whose type and model are known beforehand (offline work).
    CDriveInfo(CString definitionDirectory, WORD type, WORD model, CString driveName);
    // A drive still to be identified.
    explicit CDriveInfo(CString definitionDirectory);
    CDriveInfo(const CDriveInfo&) = delete;
    CDriveInfo& operator=(const CDriveInfo&) = delete;

    virtual WORD GetDriveModel();
    virtual ~CDriveInfo();

    void SetIdentifyRegisters(WORD type, WORD model, WORD serialHigh, WORD serialLow, WORD oemFlag, WORD hvacFlag);
    void SetVersionRegister(WORD reg) { m_versionRegister = reg; }
    void SetLanguageRegister(WORD reg) { m_languageRegister = reg; }
    void SetLanguageID(WORD id) { m_languageId = id; }
    int GetType() const { return m_driveType; }
    WORD GetSoftwareVersion() const { return m_softwareVersion; }
    WORD GetLanguageID() const { return m_languageId; }
    DWORD GetSerial() const { return (static_cast<DWORD>(m_serialHigh) << 16) | m_serialLow; }
    bool IsOEMApplication() const { return m_oem; }
    bool IsMVKDrive() const { return m_hvac; }
    WORD GetSlaveAddress() const { return m_slaveAddress; }
    bool IsPanelLinkDrive() const { return m_panelLink; }
    int IsSAPDrive() const { return m_sap; }
    WORD GetSAPVersion() const { return m_sapVersion; }
    int IsUnsupportedLargeDrive() const { return m_largeDriveApplication == kApplicationUnsupported ? 1 : 0; }
    CString GetExtApp1() const { return m_extApp1; }
    CString GetExtApp2() const { return m_extApp2; }
    CString GetExtApp1Description() const { return m_extApp1Description; }
    CString GetExtApp2Description() const { return m_extApp2Description; }
    CString GetExtAvailable1() const { return m_extAvailable1; }
    CString GetExtAvailable2() const { return m_extAvailable2; }

    // Work on the bus.
    bool IdentifyDrive();
    bool UploadVersion();
    bool UploadLanguage();
    bool FindAndSetVersionRegister();
    // The wizard's file in the definition directory; empty without a wizard.
    CString GetWizardPath() const;
    // From the name and version texts of a panel-link drive; unsupported is set
    // for an application the program does not know (which still succeeds).
    bool IdentifyLargeDrive(CString name, CString version, bool& unsupported);
    // Paths with either separator; a relative one lies in the definition directory.
    void SetExtApp1(const CString& path) { m_extApp1 = ApplicationPath(path); }
    void SetExtApp2(const CString& path) { m_extApp2 = ApplicationPath(path); }
    // The accumulated identification error text; reading it empties it.
    CString GetErrorMessage();

    // Inside the library.
    CString GetDriveName() const { return m_driveName; }
    bool IsSpinning() const { return m_spinning; }
    void SetSlaveAddress(WORD address) { m_slaveAddress = address; }
    void SetWizardFile(CString file) { m_wizardFile = std::move(file); }
    CString GetSWVersionText() const { return m_swVersionText; }
    void SetSWVersionText(CString text) { m_swVersionText = std::move(text); }
    void SetExtraParameterAddress(WORD group, WORD index);
    void GetExtraParameterAddress(WORD& group, WORD& index) const;
    void SetExtAvailable1(CString text) { m_extAvailable1 = std::move(text); }
    void SetExtAvailable2(CString text) { m_extAvailable2 = std::move(text); }
    void SetExtApp1Description(CString text) { m_extApp1Description = std::move(text); }
    void SetExtApp2Description(CString text) { m_extApp2Description = std::move(text); }
    void SetChangingAffectsToOther(const CStringArray& codes) { m_changingAffectsToOther = codes; }
    void SetParameterSignals(const CStringArray& codes) { m_parameterSignals = codes; }
    bool IsChangingAffectsToOther(const CString& code) const;
    // The register the definition names the drive's command word (section
    // Command), set when the register drive's control panel is built: a write
    // to it acts in the drive, which may clear it once taken, so no read of it
    // shows whether a write was taken.
    void SetCommandRegister(WORD reg) { m_commandRegister = reg; }
    bool IsCommandRegister(WORD reg) const { return m_commandRegister == reg; }
    bool IsParameterSignal(const CString& code) const;
    bool IsGVR936OrGVR876() const;
    // The two-letter code of the language id; always succeeds.
    bool GetLanguageCode(CString& code) const;
    int GetModelVariant() const { return m_modelVariant; }
    int GetModelClass() const { return m_modelClass; }
    int IsVectorControl() const { return m_vectorControl; }
    int GetProductFamily() const { return m_productFamily; }
    int GetLargeDriveApplication() const { return m_largeDriveApplication; }
    CString GetDefinitionDirectory() const { return m_definitionDirectory; }
    WORD GetVersionRegister() const { return m_versionRegister; }
    WORD GetLanguageRegister() const { return m_languageRegister; }

private:
    bool IdentifySAPDrive();
    bool ReadSAPSoftwareVersion(CString& text);
    bool ReadSAPDriveType();
    bool ReadSAPModel();
    bool ReadSAPLanguage();
    bool ReadVectorControl();
    bool ReadSAPVersion();
    void SetSAPCommunicationSpeed();
    bool IdentifyRegisterDrive();
    bool RunApplicationFlagStep(WORD& failedStatus);
    bool ReadFlagRegister(WORD reg);
    bool UploadRegister(WORD reg, WORD& target, UINT errorText);
    void AppendStatusError(UINT textId, WORD status);
    CString ApplicationPath(CString path) const;
    static void AddSAPStageError(const CString& stage, WORD status);

    CString m_errorText;
    CString m_driveName;
    bool m_panelLink = false;
    bool m_spinning = false;
    CString m_wizardFile;
    WORD m_slaveAddress = 0xFFFF;
    CString m_definitionDirectory;
    bool m_hvac = false;
    bool m_oem = false;
    WORD m_oemFlagRegister = 0;
    WORD m_hvacFlagRegister = 0;
    WORD m_extraParameterIndex = 7;
    WORD m_extraParameterGroup = 99;
    WORD m_model = 0;
    CString m_swVersionText;
    WORD m_serialHigh = 0;
    WORD m_serialLow = 0;
    WORD m_typeRegister = 0;
    WORD m_modelRegister = 0;
    WORD m_serialHighRegister = 0;
    WORD m_serialLowRegister = 0;
    WORD m_driveType = 0;
    WORD m_softwareVersion = 0;
    WORD m_languageId = 0;
    WORD m_versionRegister = 0;
    WORD m_languageRegister = 0;
    CStringArray m_changingAffectsToOther;
    std::optional<WORD> m_commandRegister;
    CStringArray m_parameterSignals;
    CString m_extAvailable1;
    CString m_extAvailable2;
    CString m_extApp1;
    CString m_extApp2;
    CString m_extApp1Description;
    CString m_extApp2Description;
    WORD m_sapVersion = 0;
    int m_sap = 0;
    int m_modelVariant = kNotIdentified;
    int m_modelClass = kNotIdentified;
    int m_vectorControl = kNotIdentified;
    int m_productFamily = kNotIdentified;
    int m_largeDriveApplication = kApplicationUnsupported;
};
