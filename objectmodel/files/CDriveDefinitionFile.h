#pragma once
// What the object model knows of a drive definition file: the file's name for each
// kind of drive, its sections and entry names, the forms its values take and the
// defaults its readers fall back on. Reading goes through an INI engine.
//
// Optional lookups here leave the engine's error text as it was, so a reader that
// tests the text after its mandatory lookups sees only their failures.
#include <optional>
#include <utility>
#include <vector>

#include "CIniFile.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CDriveDefinitionFile {
public:
    // Sections.
    static constexpr const wchar_t* kWizard = L"Wizard";
    static constexpr const wchar_t* kInformation = L"Information";
    static constexpr const wchar_t* kParameterTable = L"ParameterTable";
    static constexpr const wchar_t* kLanguage = L"Language";
    static constexpr const wchar_t* kExternalApp = L"ExternalApp";
    static constexpr const wchar_t* kChangingAffectsToOther = L"ChangingAffectsToOther";
    static constexpr const wchar_t* kParameterSignals = L"ParameterSignals";
    static constexpr const wchar_t* kExtendedParSet = L"ExtendedParSet";
    static constexpr const wchar_t* kFont = L"Font";
    static constexpr const wchar_t* kStatus = L"Status";
    static constexpr const wchar_t* kAdvancedStatus = L"AdvancedStatus";
    static constexpr const wchar_t* kAdvancedCommand = L"AdvancedCommand";
    static constexpr const wchar_t* kAdvancedStatus2 = L"AdvancedStatus2";
    static constexpr const wchar_t* kAdvancedCommand2 = L"AdvancedCommand2";
    static constexpr const wchar_t* kFrequency = L"Frequency";
    static constexpr const wchar_t* kCurrent = L"Current";
    static constexpr const wchar_t* kPower = L"Power";
    static constexpr const wchar_t* kSpeed = L"Speed";
    static constexpr const wchar_t* kFaultLogger = L"FaultLogger";
    static constexpr const wchar_t* kCommand = L"Command";
    static constexpr const wchar_t* kReference = L"Reference";
    static constexpr const wchar_t* kBackup = L"Backup";
    static constexpr const wchar_t* kIOMappingTable = L"IOMappingTable";

    // Entries shared by several sections.
    static constexpr const wchar_t* kRegister = L"Register";
    static constexpr const wchar_t* kResolution = L"Resolution";
    static constexpr const wchar_t* kUnit = L"Unit";
    static constexpr const wchar_t* kValue = L"Value";
    static constexpr const wchar_t* kDefault = L"Default";
    static constexpr const wchar_t* kCode = L"Code";
    // Information.
    static constexpr const wchar_t* kIntegerBugWorkaroundRegister = L"IntegerBugWorkaroundRegister";
    static constexpr const wchar_t* kSWVersionRegister = L"SWVersionRegister";
    // Status.
    static constexpr const wchar_t* kRunning = L"Running";
    static constexpr const wchar_t* kFaulted = L"Faulted";
    static constexpr const wchar_t* kWarning = L"Warning";
    static constexpr const wchar_t* kControl = L"Control";
    static constexpr const wchar_t* kReverseActual = L"ReverseActual";
    static constexpr const wchar_t* kForwardActual = L"ForwardActual";
    static constexpr const wchar_t* kMaintenanceRequest = L"MaintenanceRequest";
    // FaultLogger.
    static constexpr const wchar_t* kRegisterCount = L"RegisterCount";
    // Command.
    static constexpr const wchar_t* kStart = L"Start";
    static constexpr const wchar_t* kStop = L"Stop";
    static constexpr const wchar_t* kReset = L"Reset";
    static constexpr const wchar_t* kForward = L"Forward";
    static constexpr const wchar_t* kReverse = L"Reverse";
    static constexpr const wchar_t* kResetACK = L"ResetACK";
    static constexpr const wchar_t* kContactorON = L"ContactorON";
    static constexpr const wchar_t* kContactorOFF = L"ContactorOFF";
    // Reference.
    static constexpr const wchar_t* kMin = L"Min";
    static constexpr const wchar_t* kMax = L"Max";
    static constexpr const wchar_t* kReadRegister = L"ReadRegister";
    // ExternalApp: App1, App1Description, App1Available, App2 ...
    static constexpr const wchar_t* kApp = L"App";
    static constexpr const wchar_t* kDescription = L"Description";
    static constexpr const wchar_t* kAvailable = L"Available";
    // Backup, by the large drive's application.
    static constexpr const wchar_t* kSpinning = L"Spinning";
    static constexpr const wchar_t* kPFC = L"PFC";
    static constexpr const wchar_t* kStandard = L"Standard";
    // IOMappingTable: each name with 1, 2 ... appended, and that followed by "Type".
    static constexpr const wchar_t* kIONames[] = {L"AI", L"AO", L"DO", L"DI", L"RO"};
    static constexpr const wchar_t* kType = L"Type";

    // Language suffixes and fall-back entries.
    static constexpr const wchar_t* kEnglish = L"En";
    static constexpr const wchar_t* kGerman = L"Ge";
    static constexpr const wchar_t* kModel612Suffixes[] = {L"Am", L"LAm", L"LOAm"};
    static constexpr const wchar_t* kModel612Defaults[] = {L"DefaultH", L"DefaultL", L"DefaultLO"};

    // A panel-link parameter: group and index.
    struct PanelLinkAddress {
        int group = 0;
        int index = 0;
        friend bool operator==(const PanelLinkAddress&, const PanelLinkAddress&) = default;
    };
    // Where the extra parameter after a panel-link group's list lies when the file does not say.
    static constexpr PanelLinkAddress kDefaultIntegerBugWorkaround{99, 7};

    // File names. Register drives: family text and model number; panel-link drives:
    // family text and "LSpin" or "LStd", or "TovR918" for model 918 with application
    // 11; SAP drives: the name the drive reports, which must be a plain file name
    // (empty result otherwise).
    static CString FamilyText(int driveType);
    static CString RegisterDriveFileName(int driveType, int modelNumber);
    static CString PanelLinkDriveFileName(int driveType, int modelNumber, int applicationCode, bool spinning);
    static CString SapDriveFileName(const CString& driveName);

    // Entry names.
    static CString RegisterVersionEntry(int version, const CString& suffix);        // "Code%d%s"
    static CString PanelLinkVersionEntry(int version);                              // "Code%dEn"
    static CString SapVersionText(unsigned version);                                // lower-case hex
    static CString SapVersionEntry(const CString& versionText, const CString& languageCode);
    static CString WizardDefaultEntry(bool german);                                 // "DefaultGe"/"DefaultEn"
    static CString NumberedEntry(const CString& base, int number);                  // "%s%d"
    static CString FaultDescriptionEntry(int faultCode);                            // "Code%d"
    static CString BackupEntry(int applicationCode);                                // 10, 11, else Standard

    // Value forms, on a text.
    static int ParseDecimal(const CString& text);
    static WORD ParseRegister(const CString& text);
    static PanelLinkAddress ParsePanelLinkAddress(const CString& text);
    static DWORD ParseMask(const CString& text);
    static WORD ParseMask16(const CString& text);

    CDriveDefinitionFile(CIniFile& ini, CString directory);

    // Optional lookups: none when the entry is missing.
    std::optional<CString> FindText(const CString& section, const CString& entry) const;
    std::optional<int> FindDecimal(const CString& section, const CString& entry) const;
    std::optional<WORD> FindRegister(const CString& section, const CString& entry) const;
    std::optional<PanelLinkAddress> FindPanelLinkAddress(const CString& section, const CString& entry) const;
    std::optional<DWORD> FindMask(const CString& section, const CString& entry) const;
    std::optional<WORD> FindMask16(const CString& section, const CString& entry) const;
    // A file name entry as a path in the definition folder.
    std::optional<CString> FindFileName(const CString& section, const CString& entry) const;
    CString PathInDirectory(const CString& fileName) const;

    enum class CodeMatch { BeginsWithCode, ContainsCode };
    // The entries of a list section whose names match, as (name, value) in file order.
    std::vector<std::pair<CString, CString>> ListEntries(const CString& section, CodeMatch match) const;
    // The values of base1, base2 ... up to the first number that is missing.
    CStringArray NumberedEntries(const CString& section, const CString& base) const;

private:
    CIniFile& m_ini;
    CString m_directory;
};
