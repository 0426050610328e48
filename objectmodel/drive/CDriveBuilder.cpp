/*
 * Builds a drive step by step around one shared context: the first step identifies the drive,
 * creates it and opens its definition file, and later steps hang parameters, status, panel,
 * monitors and mapping table on the drive held there. The first step has to come first, since the
 * others reach the drive and its file through that context. The definition file's error text is
 * shared working state: optional lookups clear it after a miss, while failures that matter are
 * copied to the context's error text for the caller to fetch. The builder owns the drive until
 * GetTarget hands it out.
 */
#include "CDriveBuilder.h"

#include <fstream>

#include "CCommunicationFacade.h"
#include "CControlBuild.h"
#include "CControlPanel.h"
#include "CDrive.h"
#include "CDriveDefinitionFile.h"
#include "CDriveInfo.h"
#include "CDriveMonitor.h"
#include "CDriveParameter.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "CIOMappingTable.h"
#include "CLargeDriveBackupData.h"
#include "CLibraryFrame.h"
#include "CMonitorBuild.h"
#include "CSAPBase.h"
#include "CSAPDriveTexts.h"
#include "CTargetDirector.h"
#include "LanguageLibrary.h"
#include "PathText.h"

namespace {
using Def = CDriveDefinitionFile;

// Texts by number.
constexpr UINT kIdentifyError = 49;
constexpr UINT kIniFileError = 50;
constexpr UINT kVersionTextWarning = 331;
constexpr UINT kFontEntryError = 352;

// Means that no node was named: the slave address is then left as it is instead of being set to
// this value.
constexpr WORD kDefaultNode = 0xFFFF;
constexpr WORD kLowestLegalModel = 10;
constexpr WORD kModel612 = 612;
constexpr WORD kHvacNewVersion = 0xA000;
constexpr const wchar_t* kLineFeed = L"\n";
constexpr const wchar_t* kIllegalModel = L"The model number of the Drive was illegal.\n";

// The same six registers serve a drive whose type and model were given and one that is asked to
// identify itself.
void SetIdentificationRegisters(CDriveInfo& info) {
    const auto& r = CDriveInfo::kIdentifyRegisters;
    info.SetIdentifyRegisters(r[0], r[1], r[2], r[3], r[4], r[5]);
}

// The HW version text of a SAP drive's root: localization, mains voltage, control mode.
CString SAPHardwareText(const CDriveInfo& info) {
    static constexpr const wchar_t* kLocalizations[] = {L"EUR", L"US", L"A"};
    static constexpr const wchar_t* kVoltages[] = {L"_200V", L"_400V", L"_500V", L"_600V"};
    static constexpr const wchar_t* kControlModes[] = {L"_SCALAR", L"_VECTOR"};
    // A code outside the table, negative ones included, gives the fallback text, so no array is
    // read past its end. Variant 1, class 1 and control mode 0 give "US_400V_SCALAR".
    auto pick = [](int code, const auto& names, const wchar_t* other) -> CString {
        return code >= 0 && code < static_cast<int>(std::size(names)) ? names[code] : other;
    };
    return pick(info.GetModelVariant(), kLocalizations, L"UNSUPPORTED LOCALIZATION") +
           pick(info.GetModelClass(), kVoltages, L"_UNSUPPORTED MAINS VOLTAGE") +
           pick(info.IsVectorControl(), kControlModes, L"_UNSUPPORTED CONTROL MODE");
}

// The entry of section ParameterTable that names a register drive's parameter
// file, with the entry to fall back on.
struct ParameterFileEntries {
    // Combined with the software version to form the entry that is looked up first.
    const wchar_t* suffix;
    // A complete entry name, used without a version when the first lookup misses.
    const wchar_t* fallBack;
};

// Only model 612 departs from the English entry with Default behind it. For its type 1,
// IsMVKDrive, the version, the OEM flag and the language decide together; for its type 2, language
// 1 alone selects German.
ParameterFileEntries ParameterFileEntriesOf(const CDriveInfo& info, WORD model) {
    const int type = info.GetType();
    const WORD language = info.GetLanguageID();
    if (model == kModel612 && type == 1) {
        const bool hvac = info.IsMVKDrive();
        const bool newHvac = hvac && info.GetSoftwareVersion() >= kHvacNewVersion;
        // This test comes before the other two hvac cases, which do not look at the version. An
        // hvac drive with version 0xA000 gets "Am" here, while one with 0x9FFF goes on to "LAm"
        // or, as an OEM application, "LOAm".
        if ((!hvac && language == 1) || newHvac) return {L"Am", L"DefaultH"};
        if (hvac && !info.IsOEMApplication()) return {L"LAm", L"DefaultL"};
        if (hvac) return {L"LOAm", L"DefaultLO"};
        return {Def::kEnglish, Def::kDefault};
    }
    if (model == kModel612 && type == 2 && language == 1) return {Def::kGerman, Def::kDefault};
    return {Def::kEnglish, Def::kDefault};
}

// The language number depends on the type: on model 612, German is language 1 for type 2 but
// language 2 for type 1. Other combinations count as English.
CString LanguageSuffix(const CDriveInfo& info, WORD model) {
    const WORD language = info.GetLanguageID();
    const int type = info.GetType();
    const bool german = model == kModel612 && ((language == 1 && type == 2) || (language == 2 && type == 1));
    return german ? Def::kGerman : Def::kEnglish;
}

// The placeholders are filled one after the other, so a REPLACE2 inside the first value would be
// replaced as well.
CString ReplacePlaceholders(UINT textId, const CString& first, const CString& second) {
    const CString text = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(textId), L"REPLACE1", first);
    return CLibraryFrame::ReplaceAll(text, L"REPLACE2", second);
}
} // namespace

// ---- construction ----

CDriveBuilder::CDriveBuilder(CString directory) {
    // The context points at this builder's own file object, so it must not be used once the
    // builder is gone.
    m_context.definitionDirectory = std::move(directory);
    m_context.definitionFile = &m_definitionFile;
}

// With type and model given, later steps do not ask the drive who it is, unless the first step
// runs in mode 1. A type other than 1 or 2 is stored as 0, which is not one of the types
// SelectDefinitionFile accepts.
CDriveBuilder::CDriveBuilder(WORD type, WORD model, CString directory, CString driveName)
    : m_driveName(std::move(driveName)), m_identificationGiven(true), m_driveType(type == 1 || type == 2 ? type : 0),
      m_driveModel(model) {
    m_context.definitionDirectory = std::move(directory);
    m_context.definitionFile = &m_definitionFile;
}

CDriveBuilder::CDriveBuilder(WORD type, WORD model, WORD softwareVersion, CString directory)
    : CDriveBuilder(type, model, std::move(directory), CString()) {
    // Used to find the parameter file's entry. Zero counts as no version, and the lookup then goes
    // straight to Default.
    m_softwareVersion = softwareVersion;
}

CDriveBuilder::~CDriveBuilder() = default;

namespace {
// One name shared by all builders. As a static inside a function it is created at the first call,
// so it is ready even when other static objects ask for it during start-up.
CString& LanguageResourceFile() {
    static CString file;
    return file;
}
} // namespace

void CDriveBuilder::SetLanguageResourceFile(const CString& file) { LanguageResourceFile() = file; }

CString CDriveBuilder::GetLanguageResourceFile() { return LanguageResourceFile(); }

// Tests by opening the file for reading, so a file that exists but may not be read gives 0.
int CDriveBuilder::IsFile(const CString& path) {
    CString name = path;
    name.Replace(L'\\', L'/');
    std::ifstream file(pvn::PathText::ToPath(name));
    return file.is_open() ? 1 : 0;
}

// New drives receive this function as their callback. It works with a temporary builder set to the
// current folder, not to the folder the drive was first built from.
bool CDriveBuilder::Reidentify(CDrive& drive) {
    CDriveBuilder builder(pvn::PathText::CurrentFolder());
    CTargetDirector director(&builder);
    return director.Reconstruct(&drive);
}

// ---- the drive held ----

CDriveInfo* CDriveBuilder::DriveInfo() const { return m_context.target ? m_context.target->GetDriveInfo() : nullptr; }

// Null when no target is held and also when the target is not a CDrive, so callers have to test
// the result.
CDrive* CDriveBuilder::Drive() const { return dynamic_cast<CDrive*>(m_context.target); }

// Target and info change together, so the context does not pair one drive with another's info.
// Ownership is not taken here; only BuildDriveInfoOnce fills the owning pointer.
void CDriveBuilder::SetTarget(CTarget* target) {
    m_context.target = target;
    m_context.driveInfo = target ? target->GetDriveInfo() : nullptr;
}

// The first call passes ownership of the builder's drive to the caller. The context keeps pointing
// at it, so later steps can still work on the drive, provided the caller keeps it alive. A second
// call returns the same pointer and transfers nothing.
CTarget* CDriveBuilder::GetTarget() {
    if (m_ownedTarget.get() == m_context.target) (void)m_ownedTarget.release();
    return m_context.target;
}

// A drive that a caller took stays with the caller; only the builder's own goes.
void CDriveBuilder::DiscardDrive() {
    if (m_ownedTarget.get() != m_context.target) (void)m_ownedTarget.release();
    m_ownedTarget.reset();
    // The context is cleared as well, so that later steps find no drive instead of following a
    // pointer to a freed one.
    SetTarget(nullptr);
}

// Reading empties the stored text, so a second call in a row returns an empty string.
CString CDriveBuilder::GetErrorMessage() {
    CString text = m_context.errorText;
    m_context.errorText.Empty();
    return text;
}

// ---- definition file ----

CString CDriveBuilder::PathInDirectory(const CString& fileName) const {
    // The helper takes the file by non-const reference, hence the cast in this const method.
    return Def(const_cast<CIniFile&>(m_definitionFile), m_context.definitionDirectory).PathInDirectory(fileName);
}

// No value means the entry is missing, while a value may still be empty text. A miss can leave a
// message in the definition file's error text, which callers clear when the entry is optional.
std::optional<CString> CDriveBuilder::FindEntry(const CString& section, const CString& entry) {
    return Def(m_definitionFile, m_context.definitionDirectory).FindText(section, entry);
}

// Adds the numbered text and then the file's own message, each on its own line. The file's message
// is not cleared here; callers do that afterwards so it is not reported again.
void CDriveBuilder::AppendIniError(UINT textId) {
    m_context.errorText += CLibraryFrame::LoadText(textId) + kLineFeed + m_definitionFile.m_errorText + kLineFeed;
}

CString CDriveBuilder::WizardDefaultEntry() const {
    return Def::WizardDefaultEntry(pvn::LanguageLibrary::IsGermanLibraryName(GetLanguageResourceFile()));
}

// Chooses the file name by kind of drive, panel link before SAP before register, then reads it. It
// can run again for the same drive, because the earlier content is reset before the new file is
// read.
bool CDriveBuilder::SelectDefinitionFile() {
    CDriveInfo* info = DriveInfo();
    if (!info) return false;
    const WORD model = info->GetDriveModel();
    // The limit itself is refused: model 10 fails and 11 goes on. A panel link drive skips this
    // test.
    if (model <= kLowestLegalModel && !info->IsPanelLinkDrive()) {
        m_context.errorText = kIllegalModel;
        return false;
    }
    const int type = info->GetType();
    if (type != 1 && type != 2) return false;

    CString fileName;
    if (info->IsPanelLinkDrive())
        fileName = Def::PanelLinkDriveFileName(type, model, info->GetLargeDriveApplication(), info->IsSpinning());
    else if (info->IsSAPDrive())
        fileName = Def::SapDriveFileName(info->GetDriveName());
    else
        fileName = Def::RegisterDriveFileName(type, model);

    // A new selection never mixes with the entries of a file read before.
    m_definitionFile.Reset();
    if (fileName.IsEmpty()) {
        // The name came from the drive and would lead out of the definition folder.
        CErrorStorage::AddError(CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(931), L"REPLACE", info->GetDriveName()));
        // With no usable name a SAP drive still goes on, its file left reset so that its lookups
        // miss; a drive of another kind fails here.
        return info->IsSAPDrive() != 0;
    }
    m_definitionFile.SetPath(PathInDirectory(fileName));
    const bool read = m_definitionFile.ReadFile();
    // A SAP drive's entries all read as missing when there is no file.
    return read || info->IsSAPDrive();
}

// ---- first build step ----

bool CDriveBuilder::BuildDriveInfo(int mode, CString nameText, CString versionText, bool& unsupported, WORD node) {
    // An earlier drive goes first, so when identification fails the context holds no drive rather
    // than the previous one.
    DiscardDrive();
    return BuildDriveInfoOnce(mode, nameText, versionText, unsupported, node);
}

// There are three ways to an info record. Mode 1 identifies a large drive from the texts, even
// when type and model were given; a given type and model are taken as they are; otherwise the
// drive is asked. Only the last way can return null.
std::unique_ptr<CDriveInfo> CDriveBuilder::MakeDriveInfo(int mode, const CString& nameText, const CString& versionText,
                                                         bool& unsupported, WORD node) {
    std::unique_ptr<CDriveInfo> info;
    if (mode == 1) {
        info = std::make_unique<CDriveInfo>(m_context.definitionDirectory);
        if (node != kDefaultNode) info->SetSlaveAddress(node);
        // An unsupported drive is reported through the reference and does not end the build here.
        info->IdentifyLargeDrive(nameText, versionText, unsupported);
        return info;
    }
    if (m_identificationGiven) {
        info = std::make_unique<CDriveInfo>(m_context.definitionDirectory, m_driveType, m_driveModel, m_driveName);
        SetIdentificationRegisters(*info);
        if (node != kDefaultNode) info->SetSlaveAddress(node);
        return info;
    }
    info = std::make_unique<CDriveInfo>(m_context.definitionDirectory);
    SetIdentificationRegisters(*info);
    // The address is set ahead of IdentifyDrive, so that identification runs against the node that
    // was asked for.
    if (node != kDefaultNode) info->SetSlaveAddress(node);
    if (!info->IdentifyDrive()) {
        m_context.errorText +=
            CLibraryFrame::LoadText(kIdentifyError) + kLineFeed + info->GetErrorMessage() + kLineFeed;
        return nullptr;
    }
    return info;
}

bool CDriveBuilder::BuildDriveInfoOnce(int mode, const CString& nameText, const CString& versionText,
                                       bool& unsupported, WORD node) {
    std::unique_ptr<CDriveInfo> made = MakeDriveInfo(mode, nameText, versionText, unsupported, node);
    if (!made) return false;
    // Taken before the pointer is moved into the drive. The record itself does not move, so the
    // reference stays good for as long as the drive lives.
    CDriveInfo& info = *made;
    auto drive = std::make_unique<CDrive>(std::move(made));
    drive->SetReidentification(&CDriveBuilder::Reidentify);
    m_ownedTarget = std::move(drive);
    SetTarget(m_ownedTarget.get());

    if (!SelectDefinitionFile()) {
        AppendIniError(kIniFileError);
        m_definitionFile.m_errorText.Empty();
        // Frees the drive and its info record with it, so the reference taken above must not be
        // used after this call.
        DiscardDrive();
        return false;
    }
    // These steps read entries and so have to follow SelectDefinitionFile. They treat their
    // entries as optional, which is why their results are not looked at.
    ReadExternalApplications(&info);
    ReadChangingAffectsToOther(&info);
    ReadParameterSignals(&info);
    // Needs the drive already in the context, since that drive has to restore the register later.
    // Running it in this first step also means that the parameters are read afterwards, with the
    // whole set showing.
    ApplyExtendedParameterSet();

    if (info.IsPanelLinkDrive()) {
        ReadPanelLinkEntries(info);
        return true;
    }
    return ReadRegisterAndSAPEntries(info);
}

// The entries read here are all optional: a miss clears the file's error text and the build goes
// on. When neither the version's entry nor the default names a wizard, an empty name is stored.
void CDriveBuilder::ReadPanelLinkEntries(CDriveInfo& info) {
    std::optional<CString> wizard = FindEntry(Def::kWizard, Def::PanelLinkVersionEntry(info.GetSoftwareVersion()));
    if (!wizard) {
        wizard = FindEntry(Def::kWizard, WizardDefaultEntry());
        m_definitionFile.m_errorText.Empty();
    }
    info.SetWizardFile(wizard.value_or(CString()));

    if (const auto extra = FindEntry(Def::kInformation, Def::kIntegerBugWorkaroundRegister)) {
        const Def::PanelLinkAddress address = Def::ParsePanelLinkAddress(*extra);
        info.SetExtraParameterAddress(static_cast<WORD>(address.group), static_cast<WORD>(address.index));
    } else {
        m_definitionFile.m_errorText.Empty();
    }

    // With a given identification nothing is read from the drive, so the version text is left
    // alone.
    if (m_identificationGiven) return;
    const auto versionEntry = FindEntry(Def::kInformation, Def::kSWVersionRegister);
    if (!versionEntry) {
        m_definitionFile.m_errorText.Empty();
        return;
    }
    const Def::PanelLinkAddress address = Def::ParsePanelLinkAddress(*versionEntry);
    CString text;
    const WORD status = CCommunicationFacade::PLReadParameterInfo3(static_cast<WORD>(address.group),
                                                                   static_cast<WORD>(address.index), 0, text);
    if (status == 0) {
        info.SetSWVersionText(text);
        return;
    }
    // A failed read only causes a warning: the version shows as "n/a" and the drive is kept.
    info.SetSWVersionText(L"n/a");
    const int dot = versionEntry->Find(L'.');
    const CString written = dot < 0 ? *versionEntry : versionEntry->Left(dot) + L"." + versionEntry->Mid(dot + 1);
    CErrorStorage::AddError(
        ReplacePlaceholders(kVersionTextWarning, written, CCommunicationFacade::GetErrorMessage(status, false)));
}

// False means that a register drive's version or language entry was missing. The wizard is still
// looked up and the drive stays in the context in that case. For a SAP drive the result is true.
bool CDriveBuilder::ReadRegisterAndSAPEntries(CDriveInfo& info) {
    bool answer = true;
    bool uploaded = info.IsSAPDrive() != 0;
    if (!uploaded) {
        // Both calls run before their results are combined, so a missing version entry does not
        // keep the language register from being set or its own miss from being reported.
        const bool version = SetVersionRegister(&info);
        const bool language = SetLanguageRegister(&info);
        answer = version && language;
        if (!m_identificationGiven) {
            // The wizard entry's name contains the version, so a wizard is looked up only when
            // this upload succeeds. A register drive with a given identification skips the upload
            // and gets an empty wizard name.
            uploaded = info.UploadVersion();
            // Has to come before LanguageSuffix below, which picks the suffix from the language
            // number.
            info.UploadLanguage();
        }
    }
    CString wizard;
    if (uploaded) {
        wizard = info.IsSAPDrive() ? ReadSAPTextsAndWizard(info)
                                   : ReadRegisterWizard(info, LanguageSuffix(info, info.GetDriveModel()));
    }
    info.SetWizardFile(wizard);
    return answer;
}

CString CDriveBuilder::ReadSAPTextsAndWizard(CDriveInfo& info) {
    CDrive* drive = Drive();
    auto texts = std::make_unique<CSAPDriveTexts>();
    texts->SetTarget(m_context.target);
    const CString textFile = PathInDirectory(FindEntry(Def::kParameterTable, Def::kDefault).value_or(CString()));
    // Set only when the text file was loaded, and before the texts are moved into the drive. It
    // stays valid either way: the drive owns the texts or, without a drive, the local pointer does
    // until the return.
    CSAPDriveTexts* loadedTexts = nullptr;
    const bool loaded = texts->LoadTextFile(textFile);
    if (loaded || info.IsGVR936OrGVR876()) {
        // Some DC drives deliver their texts themselves.
        texts->SetActiveLanguage(static_cast<BYTE>(info.GetLanguageID()));
        if (loaded) loadedTexts = texts.get();
        if (drive) drive->SetDriveTexts(std::move(texts));
    }

    CString languageCode;
    info.GetLanguageCode(languageCode);
    CString versionText = Def::SapVersionText(info.GetSoftwareVersion());
    // May replace the version text with the code that the file lists for it, so it has to run
    // before the wizard entry's name is formed.
    ResolveParameterTableCode(versionText);
    std::optional<CString> wizard = FindEntry(Def::kWizard, Def::SapVersionEntry(versionText, languageCode));
    if (!wizard) wizard = FindEntry(Def::kWizard, WizardDefaultEntry());
    m_definitionFile.m_errorText.Empty();

    // Fonts are set only on texts that came from a file, not on those a drive delivers itself.
    if (loadedTexts) ReadFonts(*loadedTexts);
    return wizard.value_or(CString());
}

// Tries three entries in turn: the one for version and language suffix, the default for the
// language library in use, then plain Default. An empty name comes back when all three are
// missing.
CString CDriveBuilder::ReadRegisterWizard(CDriveInfo& info, const CString& suffix) {
    std::optional<CString> wizard = FindEntry(Def::kWizard, Def::RegisterVersionEntry(info.GetSoftwareVersion(), suffix));
    if (!wizard) {
        wizard = FindEntry(Def::kWizard, WizardDefaultEntry());
        m_definitionFile.m_errorText.Empty();
    }
    if (!wizard) {
        wizard = FindEntry(Def::kWizard, Def::kDefault);
        m_definitionFile.m_errorText.Empty();
    }
    return wizard.value_or(CString());
}

// Font entries "Code<language>=face,size"; the first malformed one ends the section.
void CDriveBuilder::ReadFonts(CSAPDriveTexts& texts) {
    CStringArray names;
    if (m_definitionFile.GetValueNames(Def::kFont, &names)) {
        for (const CString& name : names) {
            if (name.Find(Def::kCode) != 0) continue;
            CString number = name;
            number.Replace(Def::kCode, L"");
            // An entry Code7 with the value "Face,12" gives language 7, face "Face" and size 12.
            // The cast keeps the low eight bits of the number.
            const auto language = static_cast<BYTE>(Def::ParseDecimal(number));
            const CString value = FindEntry(Def::kFont, name).value_or(CString());
            // Only the first comma separates. Without one the size stays empty, and the entry
            // counts as malformed.
            const int comma = value.Find(L',');
            const CString face = comma < 0 ? value : value.Left(comma);
            const CString size = comma < 0 ? CString() : value.Mid(comma + 1);
            if (face.IsEmpty() || size.IsEmpty()) {
                CErrorStorage::AddError(ReplacePlaceholders(kFontEntryError, Def::kFont, name));
                // Fonts set from earlier entries remain in force.
                break;
            }
            texts.SetLanguageFont(language, face, Def::ParseDecimal(size));
        }
    }
    m_definitionFile.m_errorText.Empty();
}

// A lookup that must succeed: on a miss the definition file's error text is this
// lookup's; a hit leaves the text as it was.
bool CDriveBuilder::LookUpRequired(const CString& section, const CString& entry, CString& value) {
    const CString before = m_definitionFile.m_errorText;
    // GetValue shows a miss only through the error text, so the text is emptied first to tell a
    // new miss from an old one.
    m_definitionFile.m_errorText.Empty();
    value = m_definitionFile.GetValue(section, entry);
    if (!m_definitionFile.m_errorText.IsEmpty()) return false;
    m_definitionFile.m_errorText = before;
    return true;
}

// The register entry of a section, 0 when missing; a miss is added to the error text.
bool CDriveBuilder::ReadRegisterEntry(CDriveInfo* info, const wchar_t* section, void (CDriveInfo::*set)(WORD)) {
    if (!info) return false;
    CString value;
    const bool found = LookUpRequired(section, Def::kRegister, value);
    // When version and language entries are both missing, both messages end up in the context,
    // since each lookup starts with an empty text.
    if (!found) m_context.errorText += m_definitionFile.m_errorText;
    (info->*set)(found ? Def::ParseRegister(value) : 0);
    return found;
}

bool CDriveBuilder::SetVersionRegister(CDriveInfo* info) {
    return ReadRegisterEntry(info, Def::kParameterTable, &CDriveInfo::SetVersionRegister);
}

bool CDriveBuilder::SetLanguageRegister(CDriveInfo* info) {
    return ReadRegisterEntry(info, Def::kLanguage, &CDriveInfo::SetLanguageRegister);
}

// Both applications share one loop, with the setters held as member pointers. The part is added to
// the name, so App1 alone gives the path and App1 with the description part gives the description.
bool CDriveBuilder::ReadExternalApplications(CDriveInfo* info) {
    if (!info) return false;
    struct Application {
        const wchar_t* name;
        void (CDriveInfo::*setPath)(const CString&);
        void (CDriveInfo::*setDescription)(CString);
        void (CDriveInfo::*setAvailable)(CString);
    };
    for (const Application& app : {Application{L"App1", &CDriveInfo::SetExtApp1, &CDriveInfo::SetExtApp1Description,
                                               &CDriveInfo::SetExtAvailable1},
                                   Application{L"App2", &CDriveInfo::SetExtApp2, &CDriveInfo::SetExtApp2Description,
                                               &CDriveInfo::SetExtAvailable2}}) {
        auto entry = [&](const wchar_t* part) {
            return FindEntry(Def::kExternalApp, CString(app.name) + part).value_or(CString());
        };
        const CString path = entry(L"");
        // Without a path the application's setters are not called, and its description and
        // availability entries are not read.
        if (path.IsEmpty()) continue;
        (info->*app.setPath)(path);
        (info->*app.setDescription)(entry(Def::kDescription));
        (info->*app.setAvailable)(entry(Def::kAvailable));
    }
    m_definitionFile.m_errorText.Empty();
    return true;
}

// The values of a list section's entries whose names begin with "Code", in file
// order, become the record's list; a missing section gives an empty list.
bool CDriveBuilder::ReadCodeList(CDriveInfo* info, const wchar_t* section,
                                 void (CDriveInfo::*set)(const CStringArray&)) {
    if (!info) return false;
    CStringArray values;
    for (const auto& entry :
         Def(m_definitionFile, m_context.definitionDirectory).ListEntries(section, Def::CodeMatch::BeginsWithCode))
        values.push_back(entry.second);
    m_definitionFile.m_errorText.Empty();
    (info->*set)(values);
    return true;
}

bool CDriveBuilder::ReadChangingAffectsToOther(CDriveInfo* info) {
    return ReadCodeList(info, Def::kChangingAffectsToOther, &CDriveInfo::SetChangingAffectsToOther);
}

bool CDriveBuilder::ReadParameterSignals(CDriveInfo* info) {
    return ReadCodeList(info, Def::kParameterSignals, &CDriveInfo::SetParameterSignals);
}

// Some drives show their whole parameter set only while one register holds a
// given value. The build switches it; the drive keeps it switched while it
// lives and writes the drive's own value back when it is freed.
bool CDriveBuilder::ApplyExtendedParameterSet() {
    // Cleared ahead of every return, so that a register switched for an earlier build is not taken
    // for this drive's.
    CSAPBase::GetExtendedParameterSetConfiguration() = {};
    if (m_identificationGiven) return true;

    const auto regText = FindEntry(Def::kExtendedParSet, Def::kRegister);
    const auto valueText = FindEntry(Def::kExtendedParSet, Def::kValue);
    if (regText && valueText && !regText->IsEmpty() && !valueText->IsEmpty()) {
        const WORD reg = Def::ParseRegister(*regText);
        const auto value = static_cast<WORD>(Def::ParseDecimal(*valueText));
        WORD current = 0;
        // The write happens only after a successful read that showed a different value. With 0 in
        // the register and 1 wanted, 1 is written and 0 kept for later; with 1 already there,
        // nothing is written and nothing has to be restored.
        if (CCommunicationFacade::ReadRegister(reg, &current) == 0 && current != value &&
            CCommunicationFacade::WriteRegister(reg, value) == 0) {
            // The node is noted now, so that the old value goes back to this drive even if another
            // address is active by then.
            const WORD node = CCommunicationFacade::GetSlaveAddress();
            if (CDrive* drive = Drive()) {
                CSAPBase::GetExtendedParameterSetConfiguration() = {1, current, reg};
                drive->KeepExtendedParameterSet(node, reg, current);
            } else {
                // No drive object to keep it for.
                CCommunicationFacade::WriteRegister(node, reg, current);
            }
        }
    }
    m_definitionFile.m_errorText.Empty();
    return true;
}

// Replaces the version in place with the value of entry "Code" plus version, and leaves it
// unchanged when there is no such entry. A miss is normal and leaves no error text.
void CDriveBuilder::ResolveParameterTableCode(CString& version) {
    m_definitionFile.m_errorText.Empty();
    if (const auto code = FindEntry(Def::kParameterTable, CString(Def::kCode) + version)) version = *code;
    m_definitionFile.m_errorText.Empty();
}

// ---- parameter set ----

bool CDriveBuilder::BuildDriveParameters(CString versionText, WORD node) {
    // Branches by kind of drive. With a given identification, SAP and panel link drives get an
    // empty set and nothing is read from them, while a register drive's set comes from a file in
    // either case.
    CDriveInfo* info = DriveInfo();
    if (!info || !Drive()) return false;
    if (info->IsSAPDrive()) return BuildSAPDriveParameters();
    if (info->IsPanelLinkDrive()) {
        if (!m_identificationGiven) return BuildLargeDriveParameters(*info, versionText, node);
        auto holder = std::make_unique<CDriveParameter>();
        holder->CreateEmptyLargeDriveSet();
        Drive()->SetDriveParameter(std::move(holder));
        return true;
    }
    return LoadParameterFile(m_identificationGiven ? GivenParameterFileEntry() : ParameterFileEntry(*info), node);
}

// The entry for the software version goes first and the fallback second. With neither, the name is
// empty and LoadParameterFile works with that.
CString CDriveBuilder::ParameterFileEntry(CDriveInfo& info) {
    const ParameterFileEntries entries = ParameterFileEntriesOf(info, info.GetDriveModel());
    std::optional<CString> file =
        FindEntry(Def::kParameterTable, Def::RegisterVersionEntry(info.GetSoftwareVersion(), entries.suffix));
    if (!file) {
        file = FindEntry(Def::kParameterTable, entries.fallBack);
        m_definitionFile.m_errorText.Empty();
    }
    return file.value_or(CString());
}

// Without identification the version's entry, else Default; a missing entry is
// reported and the build goes on with what was found.
CString CDriveBuilder::GivenParameterFileEntry() {
    CString file;
    const bool found = m_softwareVersion != 0 &&
                       LookUpRequired(Def::kParameterTable, Def::RegisterVersionEntry(m_softwareVersion, Def::kEnglish), file);
    // A hit on Default puts back the message left by the version's miss, so that miss is still
    // reported below although a file was found. When both miss, only the message for Default
    // remains.
    if (!found) LookUpRequired(Def::kParameterTable, Def::kDefault, file);
    if (!m_definitionFile.m_errorText.IsEmpty()) {
        AppendIniError(kIniFileError);
        m_definitionFile.m_errorText.Empty();
    }
    return file;
}

bool CDriveBuilder::LoadParameterFile(const CString& fileName, WORD node) {
    auto holder = std::make_unique<CDriveParameter>();
    holder->SetPath(PathInDirectory(fileName));
    // The tree is the drive's: its parameters find the drive's definition
    // (which of them change others) and its control place through it.
    const CString error = holder->LoadFromFile(Drive());
    if (node != kDefaultNode) holder->UpdateSlaveAddress(node);
    // An empty text means success. On an error the new set is freed here and the drive keeps the
    // set it had.
    if (!error.IsEmpty()) {
        m_context.errorText += error + kLineFeed;
        return false;
    }
    Drive()->SetDriveParameter(std::move(holder));
    return true;
}

// Works like LoadParameterFile, but the structure comes through the target instead of a file. The
// set is handed to the drive only when there was no error.
bool CDriveBuilder::BuildLargeDriveParameters(CDriveInfo& info, const CString& versionText, WORD node) {
    auto holder = std::make_unique<CDriveParameter>();
    const CString error =
        holder->ReadLargeDriveStructure(m_context.target, info.GetDriveName(), versionText, info.GetSWVersionText());
    if (node != kDefaultNode) holder->UpdateSlaveAddress(node);
    if (!error.IsEmpty()) {
        m_context.errorText += error + kLineFeed;
        return false;
    }
    Drive()->SetDriveParameter(std::move(holder));
    return true;
}

bool CDriveBuilder::BuildSAPDriveParameters() {
    CDrive* drive = Drive();
    CDriveInfo* info = DriveInfo();
    if (!drive || !info) return false;
    auto holder = std::make_unique<CDriveParameter>();
    if (m_identificationGiven) {
        holder->CreateEmptySet();
        drive->SetDriveParameter(std::move(holder));
        return true;
    }
    if (info->IsSAPDrive()) {
        const CString error = holder->ReadStructureFromDrive(drive);
        // An error is shown in a message box instead of being added to the error text, and it does
        // not stop the build: the set is still completed and given to the drive.
        if (!error.IsEmpty()) CLibraryFrame::ShowMessage(error, pvn::MB_OK | pvn::MB_ICONERROR);
    }
    // The result speaks for the root entry alone. The set goes to the drive whether this succeeds
    // or not.
    const bool answer = holder->SetRootInfo(info->GetDriveName(), Def::SapVersionText(info->GetSoftwareVersion()),
                                            SAPHardwareText(*info));
    drive->SetDriveParameter(std::move(holder));
    return answer;
}

// ---- later steps ----

bool CDriveBuilder::BuildIDRunParameters(WORD) {
    // The node is not used. The step works with the definition file as last selected, so the first
    // step must have run.
    return CLargeDriveBackupData::BuildIDRunParameters(m_context.target, m_definitionFile,
                                                       m_context.definitionDirectory);
}

// Having no drive counts as success here, whereas BuildControlPanel returns false in that case.
bool CDriveBuilder::BuildDriveStatus(WORD node) {
    CDrive* drive = Drive();
    if (!drive) return true;
    std::unique_ptr<CDriveStatus> status;
    const bool built = CControlBuild::BuildDriveStatus(m_context, node, status, m_noticeListener);
    // A successful build may also yield no status; the drive then keeps what it had and the result
    // is still true.
    if (!built || !status) return built;
    // The texts have to be set before the move below, which leaves the local pointer empty.
    status->SetDriveTexts(drive->GetDriveTexts());
    drive->SetDriveStatus(std::move(status));
    return true;
}

bool CDriveBuilder::BuildControlPanel(WORD node) {
    CDrive* drive = Drive();
    if (!drive) return false;
    // A DC register drive's panel needs the status: one built before it is built first.
    CDriveInfo* info = DriveInfo();
    if (!drive->GetDriveStatus() && info && !info->IsSAPDrive() && !info->IsPanelLinkDrive() && info->GetType() == 2)
        BuildDriveStatus(kDefaultNode);
    std::unique_ptr<CControlPanel> panel;
    // The status can still be null here, because the result of the build above is not checked.
    const bool built = CControlBuild::BuildControlPanel(m_context, node, drive->GetDriveStatus(), panel);
    // A panel that was made is handed over even when the build reports failure.
    if (panel) drive->SetControlPanel(std::move(panel));
    return built;
}

// Monitors already made are installed even when the build as a whole fails. Without a drive they
// are freed on return.
bool CDriveBuilder::BuildDriveMonitor(WORD node) {
    std::vector<std::unique_ptr<CDriveMonitor>> monitors;
    const bool built = CMonitorBuild::BuildDriveMonitors(m_context, node, monitors);
    if (CDrive* drive = Drive())
        for (auto& monitor : monitors) drive->InstallDriveMonitor(std::move(monitor));
    return built;
}

// Steps that need the builder itself run here; the table is built from the open
// definition file by the monitor folder's step.
bool CDriveBuilder::BuildIOMappingTable(WORD) {
    CDrive* drive = Drive();
    if (drive) {
        // Selects and reads the file again, so the table is built from this drive's entries,
        // whatever the file object held before.
        if (!SelectDefinitionFile()) return false;
        // An empty parameter set counts as success, and no table is made.
        if (drive->IsParameterSetEmpty()) return true;
    }
    std::unique_ptr<CIOMappingTable> table;
    // Without a drive the table is built from the definition file as it stands and freed on
    // return; only the result reaches the caller.
    const bool built = CMonitorBuild::BuildIOMappingTable(m_context, table, GetLanguageResourceFile());
    if (drive && table) drive->SetIOMappingTable(std::move(table));
    return built;
}
