/*
 * Finds out which drive answers on the bus and keeps the result: type, model, software version,
 * language and serial number. IdentifyDrive tries the SAP requests first and, after disconnecting
 * SAP, falls back to plain register reads; IdentifyLargeDrive needs no bus request, because it
 * cuts its data out of two texts. The register numbers must be set before the register path or the
 * uploads run, since they start as 0. Failures on the register path collect in m_errorText until
 * GetErrorMessage takes them, while the SAP stages after the first request report to
 * CErrorStorage.
 */
#include "CDriveInfo.h"

#include <algorithm>

#include "CCommunicationFacade.h"
#include "CDriveDefinitionFile.h"
#include "CErrorStorage.h"
#include "CIdentificationSettings.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CServiceStatus.h"
#include "CommStatus.h"

namespace {
// Texts by number.
constexpr UINT kIdentifyCommunicationError = 47;
constexpr UINT kVersionReadError = 48;
constexpr UINT kLanguageReadError = 72;
constexpr UINT kCouldNotIdentify = 73;
// Reads of a serial register the drive answers busy or failing before the identification fails.
constexpr int kSerialReadAttempts = 3;
constexpr UINT kSAPStageError = 332;
constexpr UINT kIllegalModelText = 334;
constexpr UINT kReadSAPVersionStage = 342;

constexpr WORD kServiceRegister = 12;
constexpr WORD kServiceDataRegister = 13;
constexpr WORD kMotorControlModeRegister = 9904;
constexpr WORD kApplicationFlagModel = 612;
constexpr WORD kLowestModel = 100;
constexpr WORD kBusChannel = 1;

constexpr const wchar_t* kLineBreak = L"\n";

// Type 2 is DC. For these two models the SAP steps skip decoding the model text and reading the
// control mode, and CSAPDriveTexts asks the drive for its texts instead of the text file.
bool IsDCDriveWithTextsInDrive(int type, int model) { return type == 2 && (model == 936 || model == 876); }

// Class of the fourth character in the model text. The characters 1 and 2 share class 0; -1 makes
// ReadSAPModel reject the text.
int ModelClassOf(wchar_t c) {
    switch (c) {
    case L'1':
    case L'2': return 0;
    case L'4': return 1;
    case L'5': return 2;
    case L'6': return 3;
    default: return -1;
    }
}

// Product family and model variant of the localization character; false when unknown.
bool FamilyAndVariantOf(wchar_t c, int& family, int& variant) {
    // Only lower case is listed, so the caller lowers the text first. An unknown character leaves
    // family and variant as they were.
    switch (c) {
    case L'i': family = 0; variant = 0; return true;
    case L'n': family = 0; variant = 1; return true;
    case L'h': family = 1; variant = 0; return true;
    case L'v': family = 1; variant = 1; return true;
    case L'a': family = 0; variant = 2; return true;
    default: return false;
    }
}

// AC or DC from the drive-type text: by its own words, else by the family prefix
// of the model name (MV... AC drives, GV... DC drives); 0 when neither tells.
WORD DriveTypeOfName(CString name) {
    // Upper case makes the searches independent of the spelling. The words win over the prefix, so
    // a name starting with GV that also contains AC gives 1.
    name.MakeUpper();
    if (name.Find(L"AC") >= 0) return 1;
    if (name.Find(L"DC") >= 0) return 2;
    if (name.Left(2) == L"MV") return 1;
    if (name.Left(2) == L"GV") return 2;
    return 0;
}

// One drive register at the node (kBusNode: the bus's current node), read and
// written straight through the communication library: identification needs
// plain register access, nothing of the parameter model. A failed read leaves
// the value as it was.
constexpr WORD kBusNode = 0xFFFF;

WORD ReadDriveRegister(WORD node, WORD reg, WORD& value) {
    WORD read = 0;
    const WORD status = node == kBusNode ? CCommunicationFacade::ReadRegister(reg, &read)
                                         : CCommunicationFacade::ReadRegister(node, reg, &read);
    // Callers pass their members directly and rely on this: a failed upload keeps the version or
    // language known so far.
    if (status == 0) value = read;
    return status;
}

WORD WriteDriveRegister(WORD node, WORD reg, WORD value) {
    return node == kBusNode ? CCommunicationFacade::WriteRegister(reg, value)
                            : CCommunicationFacade::WriteRegister(node, reg, value);
}

// A decimal number made of the whole piece; false for an empty piece.
bool ParsePiece(const CString& piece, WORD& value) {
    if (piece.IsEmpty()) return false;
    // The cast keeps the low 16 bits, so a parsed 65537 would become 1.
    value = static_cast<WORD>(CIniFile::ParseInt(piece.str()));
    return true;
}
} // namespace

CDriveInfo::CDriveInfo(CString definitionDirectory, WORD type, WORD model, CString driveName)
    : m_driveName(std::move(driveName)), m_definitionDirectory(std::move(definitionDirectory)), m_model(model),
      m_driveType(type == 1 || type == 2 ? type : 0) {
    // Without a bus the protocol follows from type and model: AC 720, 740 and 612 and DC 612 are
    // register drives. Everything else counts as SAP, for example DC 720, and also a drive whose
    // type was stored as 0 because it was neither 1 nor 2.
    const bool registerDrive = (m_driveType == 1 && (model == 720 || model == 740 || model == 612)) ||
                               (m_driveType == 2 && model == 612);
    m_sap = registerDrive ? 0 : 1;
}

CDriveInfo::CDriveInfo(CString definitionDirectory) : m_definitionDirectory(std::move(definitionDirectory)) {}

CDriveInfo::~CDriveInfo() = default;

WORD CDriveInfo::GetDriveModel() { return m_model; }

void CDriveInfo::SetIdentifyRegisters(WORD type, WORD model, WORD serialHigh, WORD serialLow, WORD oemFlag,
                                      WORD hvacFlag) {
    m_typeRegister = type;
    m_modelRegister = model;
    m_serialHighRegister = serialHigh;
    m_serialLowRegister = serialLow;
    m_oemFlagRegister = oemFlag;
    m_hvacFlagRegister = hvacFlag;
}

void CDriveInfo::SetExtraParameterAddress(WORD group, WORD index) {
    m_extraParameterGroup = group;
    m_extraParameterIndex = index;
}

void CDriveInfo::GetExtraParameterAddress(WORD& group, WORD& index) const {
    group = m_extraParameterGroup;
    index = m_extraParameterIndex;
}

bool CDriveInfo::IsChangingAffectsToOther(const CString& code) const {
    return std::find(m_changingAffectsToOther.begin(), m_changingAffectsToOther.end(), code) !=
           m_changingAffectsToOther.end();
}

bool CDriveInfo::IsParameterSignal(const CString& code) const {
    return std::find(m_parameterSignals.begin(), m_parameterSignals.end(), code) != m_parameterSignals.end();
}

// Meaningful only once type and model are set; during SAP identification that is after
// ReadSAPDriveType.
bool CDriveInfo::IsGVR936OrGVR876() const { return IsDCDriveWithTextsInDrive(m_driveType, m_model); }

bool CDriveInfo::GetLanguageCode(CString& code) const {
    static constexpr const wchar_t* kCodes[] = {L"En", L"Am", L"Ge", L"It", L"Sp", L"Po", L"Du", L"Fr",
                                                L"Da", L"Fi", L"Sw", L"Ru", L"Pl", L"Cz", L"Ch", L"En"};
    // The language id is the index into the table: 2 gives Ge, and an id of 16 or more falls back
    // to En instead of reading past the end.
    code = m_languageId < std::size(kCodes) ? kCodes[m_languageId] : L"En";
    return true;
}

CString CDriveInfo::GetErrorMessage() {
    CString text = m_errorText;
    m_errorText.Empty();
    return text;
}

void CDriveInfo::AppendStatusError(UINT textId, WORD status) {
    // Two lines are added, the program's own text and the library's message for the status, each
    // closed by a line break so that the next error starts on a new line.
    m_errorText += CLibraryFrame::LoadText(textId) + kLineBreak + CCommunicationFacade::GetErrorMessage(status, false) +
                   kLineBreak;
}

// ---- identification ----

bool CDriveInfo::IdentifyDrive() {
    // Any failing SAP stage leads on to the register path, even a late one such as an illegal
    // model text, not just a drive that leaves the first request unanswered.
    if (IdentifySAPDrive()) return true;
    CCommunicationFacade::SAPGetSAP()->Disconnect(0);
    return IdentifyRegisterDrive();
}

bool CDriveInfo::IdentifyRegisterDrive() {
    bool result = false;
    WORD lastStatus = 0;   // of the last request that failed
    if (const WORD status = ReadDriveRegister(m_slaveAddress, m_typeRegister, m_driveType); status == 0)
        result = true;
    else
        lastStatus = status;
    // The model is read even when the type read failed. If both fail, lastStatus holds the status
    // of this later one, and that is what the error text names.
    if (const WORD status = ReadDriveRegister(m_slaveAddress, m_modelRegister, m_model); status != 0) {
        lastStatus = status;
        result = false;
    }
    // Only an AC drive of model 612 goes through the flag step; on failure it hands its status
    // back through lastStatus for the text below.
    if (m_model == kApplicationFlagModel && m_driveType == 1) result = RunApplicationFlagStep(lastStatus);
    if (!result) AppendStatusError(kIdentifyCommunicationError, lastStatus);
    // A model below 100 fails the identification even if the reads succeeded. On a fresh object a
    // failed model read leaves 0, so both error texts are added.
    if (m_model < kLowestModel) {
        m_errorText += CLibraryFrame::LoadText(kCouldNotIdentify);
        result = false;
    }
    // A drive without serial registers refuses them and has serial 0; a busy or
    // failing answer says nothing of the serial, so the identification fails
    // rather than take the drive for another one.
    const auto readSerial = [this, &result](WORD reg, WORD& value) {
        value = 0;
        WORD status = 0;
        // At most three tries, repeated only while the failure is a passing one; a success or any
        // other failure ends the loop at once.
        for (int attempt = 0; attempt < kSerialReadAttempts; ++attempt) {
            status = ReadDriveRegister(m_slaveAddress, reg, value);
            if (status == 0 || !pvn::comm::IsPassingFailure(status)) break;
        }
        // A definite refusal returns with the value 0 and leaves the result alone. A refusal that
        // also counts as passing and outlasts the tries goes on to fail the identification.
        if (status == 0 || (pvn::comm::IsDriveRefusal(status) && !pvn::comm::IsPassingFailure(status))) return;
        value = 0;
        // The text is added only while the result is still good, so two failing halves, or a
        // failure already reported above, do not give the same error twice.
        if (result) AppendStatusError(kIdentifyCommunicationError, status);
        result = false;
    };
    // GetSerial joins the two halves: high 2 and low 5 give 2 * 65536 + 5 = 131077.
    readSerial(m_serialHighRegister, m_serialHigh);
    readSerial(m_serialLowRegister, m_serialLow);
    return result;
}

// Opens access to the application flags through the service registers, reads
// both flags and closes the access again. A failed request leaves its status.
bool CDriveInfo::RunApplicationFlagStep(WORD& failedStatus) {
    const CIdentificationSettings::ApplicationFlagCodes codes =
        CIdentificationSettings(m_definitionDirectory).GetApplicationFlagCodes();
    // Notes a failure for the caller; a success never clears a status noted earlier.
    auto succeeded = [&failedStatus](WORD status) {
        if (status != 0) failedStatus = status;
        return status == 0;
    };
    auto write = [&](WORD reg, WORD word) { return succeeded(WriteDriveRegister(m_slaveAddress, reg, word)); };
    if (!write(kServiceRegister, codes.openCode)) return false;
    WORD data = 0;
    if (!succeeded(ReadDriveRegister(m_slaveAddress, kServiceDataRegister, data))) return false;
    // Flips the bits of the data word that are set in the mask: 0x1234 with the mask 0x5555 goes
    // back as 0x4761. The word must be read after the open code and written before the confirm
    // code.
    if (!write(kServiceDataRegister, static_cast<WORD>(data ^ codes.mask))) return false;
    if (!write(kServiceRegister, codes.confirmCode)) return false;

    m_hvac = ReadFlagRegister(m_hvacFlagRegister);
    m_oem = ReadFlagRegister(m_oemFlagRegister);
    // The flags are read between the confirm and close codes. Closing decides the result of the
    // step; a flag that could not be read is just false and adds no error.
    return write(kServiceRegister, codes.closeCode);
}

bool CDriveInfo::ReadFlagRegister(WORD reg) {
    WORD flag = 0;
    // Only the exact value 1 sets the flag; a failed read and any other value both give false.
    return ReadDriveRegister(m_slaveAddress, reg, flag) == 0 && flag == 1;
}

bool CDriveInfo::IdentifySAPDrive() {
    CString versionText;
    if (!ReadSAPSoftwareVersion(versionText)) return false;
    SetSAPCommunicationSpeed();
    // The version text holds hexadecimal digits, hence the prefix: 0512 becomes 0x0512, which is
    // 1298.
    m_softwareVersion = static_cast<WORD>(CIniFile::ParseHex(L"0x" + versionText));
    // The order matters: ReadSAPDriveType sets the type and model that ReadSAPModel and
    // ReadVectorControl test through IsGVR936OrGVR876. The first stage to fail ends the chain.
    return ReadSAPDriveType() && ReadSAPModel() && ReadSAPLanguage() && ReadVectorControl() && ReadSAPVersion();
}

// A drive that refuses the first request is not a SAP drive: no error text.
bool CDriveInfo::ReadSAPSoftwareVersion(CString& text) {
    CDriveObject* drive = CCommunicationFacade::SAPGetDrive();
    WORD status = drive->ReadSWVersion(m_slaveAddress, text);
    // A reconnect status earns one second try, and only if the disconnect succeeded; otherwise the
    // first status stands.
    if (CServiceStatus::IsReconnect(status) && CCommunicationFacade::SAPGetSAP()->Disconnect(0) == 0)
        status = drive->ReadSWVersion(m_slaveAddress, text);
    return status == 0;
}

void CDriveInfo::AddSAPStageError(const CString& stage, WORD status) {
    // The text has two placeholders, filled one after the other: REPLACE1 takes the stage and
    // REPLACE2 the library's message.
    CString text = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kSAPStageError), L"REPLACE1", stage);
    CErrorStorage::AddError(
        CLibraryFrame::ReplaceAll(text, L"REPLACE2", CCommunicationFacade::GetErrorMessage(status, false)));
}

bool CDriveInfo::ReadSAPDriveType() {
    CString text;
    if (const WORD status = CCommunicationFacade::SAPGetDrive()->ReadDriveType(m_slaveAddress, text); status != 0) {
        AddSAPStageError(L"Drive::ReadDriveType", status);
        return false;
    }
    m_driveName = text;
    // A text that tells neither AC nor DC keeps the type held so far.
    if (const WORD type = DriveTypeOfName(text); type != 0) m_driveType = type;
    if (text.GetLength() < 6) return false;
    // The model is the three characters from index 3, so MVR720 gives 720. A text under six
    // characters fails, though its name and type are already stored by then.
    m_model = static_cast<WORD>(CIniFile::ParseInt(text.Mid(3, 3).str()));
    return true;
}

bool CDriveInfo::ReadSAPModel() {
    CString text;
    if (const WORD status = CCommunicationFacade::SAPGetDrive()->ReadDriveModel(m_slaveAddress, text); status != 0) {
        AddSAPStageError(L"Drive::ReadDriveModel", status);
        return false;
    }
    // For these two models the text is read but not decoded, so class, family and variant stay as
    // they were.
    if (IsGVR936OrGVR876()) {
        m_sap = 1;
        return true;
    }
    CString lower = text;
    lower.MakeLower();
    int family = 0, variant = 0;
    // Index 3 holds the class and index 4 the family and variant, so at least five characters are
    // needed. A text xxx4H is lowered first and gives class 1, family 1 and variant 0.
    const int modelClass = lower.GetLength() > 4 ? ModelClassOf(lower[3]) : -1;
    if (modelClass < 0 || !FamilyAndVariantOf(lower[4], family, variant)) {
        CErrorStorage::AddError(CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kIllegalModelText), L"REPLACE", text));
        return false;
    }
    // Stored only after both characters were decoded, so an illegal text changes none of the
    // three.
    m_modelClass = modelClass;
    m_productFamily = family;
    m_modelVariant = variant;
    m_sap = 1;
    return true;
}

bool CDriveInfo::ReadSAPLanguage() {
    WORD value = 0;
    if (const WORD status = CCommunicationFacade::SAPGetSAP()->ReadTextAndLanguageSupport(m_slaveAddress, value);
        status != 0) {
        AddSAPStageError(L"Drive::ReadTextAndLanguageSupport", status);
        return false;
    }
    // Only the low byte is the language id: 0x0302 gives 2, which GetLanguageCode turns into Ge.
    m_languageId = static_cast<WORD>(value & 0xFF);
    return true;
}

// The motor control mode of an AC drive: vector (1, 2) or scalar (3). A drive
// without the register is taken as scalar.
bool CDriveInfo::ReadVectorControl() {
    if (IsGVR936OrGVR876()) return true;
    WORD mode = 0;
    if (ReadDriveRegister(kBusNode, kMotorControlModeRegister, mode) != 0) {
        m_vectorControl = 0;
        return true;
    }
    // A failed read above does not stop the identification, but a mode other than 1 to 3 does, and
    // without an error text.
    switch (mode) {
    case 1:
    case 2: m_vectorControl = 1; return true;
    case 3: m_vectorControl = 0; return true;
    default: return false;
    }
}

bool CDriveInfo::ReadSAPVersion() {
    CSAPObject* sap = CCommunicationFacade::SAPGetSAP();
    WORD version = 0;
    if (const WORD status = sap->ReadSAPVersion(m_slaveAddress, version); status != 0) {
        AddSAPStageError(CLibraryFrame::LoadText(kReadSAPVersionStage), status);
        return false;
    }
    m_sapVersion = version;
    // The result of this call is not looked at; the stage succeeds or fails by the read alone.
    sap->WriteSAPVersion(m_slaveAddress, version);
    return true;
}

void CDriveInfo::SetSAPCommunicationSpeed() {
    CBusSettings settings = CCommunicationFacade::GetBusSettings();
    // A forced speed wins even over user settings. It changes the bus settings without a request
    // to the drive and is then set back to 0, so it applies to one identification.
    if (const DWORD forced = CSAPBase::GetForceSAPSpeed(); forced != 0) {
        settings.SetBaudRate(forced);
        CCommunicationFacade::SetBusSettings(settings);
        CSAPBase::SetForceSAPSpeed(0);
        return;
    }
    if (settings.IsUserSettings()) return;
    const DWORD speed = CIdentificationSettings(m_definitionDirectory).GetSAPSpeed();
    // The drive is told first, while both sides still run at the old speed; the bus follows only
    // once the drive has accepted. Switching the bus first would send this request at a speed the
    // drive is not using.
    if (CCommunicationFacade::SAPGetCommunication()->WriteCommunicationSpeed(m_slaveAddress, kBusChannel, speed) != 0)
        return;
    settings.SetBaudRate(speed);
    CCommunicationFacade::SetBusSettings(settings);
}

// ---- panel-link drives ----

bool CDriveInfo::IdentifyLargeDrive(CString name, CString version, bool& unsupported) {
    // A failure is noted but does not end the method, so the remaining fields are still filled
    // from whatever can be read.
    bool failed = false;
    const bool sixCharacters = name.GetLength() == 6;
    const bool longModel = name.GetAt(7) == L'0';
    // A longer name has its model from index 4, and a 0 at index 7 is taken as a fourth digit. MVR
    // 7000 becomes MVR7000 with model 7000, while in MVR 700 followed by a blank the name ends
    // after seven characters and the model is 700.
    m_driveName = sixCharacters ? name : name.Left(longModel ? 8 : 7);
    m_driveName.Remove(L' ');
    m_driveName.MakeUpper();

    name.MakeLower();
    version.MakeLower();
    switch (version.GetAt(0)) {
    case L'a': m_driveType = 1; break;
    case L'd': m_driveType = 2; break;
    default: failed = true;
    }
    const CString modelPiece = sixCharacters ? name.Mid(3, 3) : name.Mid(4, longModel ? 4 : 3);
    if (!ParsePiece(modelPiece, m_model)) failed = true;

    if (version.GetLength() < 2) {
        failed = true;
    } else {
        // Set only when the version text has a second character; with a shorter one the caller's
        // value stays.
        unsupported = false;
        switch (version.GetAt(1)) {
        case L'v':
            m_spinning = true;
            m_largeDriveApplication = kApplicationSpinning;
            break;
        case L's': m_largeDriveApplication = kApplicationStandard; break;
        case L'h': m_largeDriveApplication = kApplicationPFC; break;
        default:
            m_largeDriveApplication = kApplicationUnsupported;
            unsupported = true;
        }
    }
    // The software version is the three characters from index 4. A version text av, two blanks and
    // 123 gives AC, spinning and version 123.
    if (!ParsePiece(version.Mid(4, 3), m_softwareVersion)) failed = true;
    // Set only if type, model, application character and version were all present; an unsupported
    // application does not prevent it.
    if (!failed) m_panelLink = true;
    // Applies when the object already counts as a SAP drive, for example from the offline
    // constructor. Any other prefix leaves the family unchanged.
    if (m_sap) {
        if (name.Left(3) == L"mvk") m_productFamily = 1;
        else if (name.Left(3) == L"mvr") m_productFamily = 0;
    }
    return !failed;
}

// ---- versions and definition file ----

bool CDriveInfo::UploadRegister(WORD reg, WORD& target, UINT errorText) {
    const WORD status = ReadDriveRegister(m_slaveAddress, reg, target);
    if (status == 0) return true;
    AppendStatusError(errorText, status);
    return false;
}

bool CDriveInfo::UploadVersion() { return UploadRegister(m_versionRegister, m_softwareVersion, kVersionReadError); }

bool CDriveInfo::UploadLanguage() { return UploadRegister(m_languageRegister, m_languageId, kLanguageReadError); }

bool CDriveInfo::FindAndSetVersionRegister() {
    const CString family = m_driveType == 1 ? L"Mvr" : (m_driveType == 2 ? L"Gvr" : L"");
    CIniFile ini;
    const CDriveDefinitionFile file(ini, m_definitionDirectory);
    // Type 1 with model 720 looks for Mvr720.ini; with an unknown type the name is just the
    // number, 720.ini.
    ini.SetPath(file.PathInDirectory(family + CString::FormatC(L"%d.ini", m_model)));
    if (!ini.ReadFile()) return false;
    // Emptied after the file was read, so that the check below sees only what GetIntValue reports.
    // A text left from before would be taken for a missing register.
    ini.m_errorText.Empty();
    const int reg = ini.GetIntValue(CDriveDefinitionFile::kParameterTable, CDriveDefinitionFile::kRegister);
    if (!ini.m_errorText.IsEmpty()) return false;
    // Reached only when the entry was read without an error, so a failure keeps the previous
    // version register.
    m_versionRegister = static_cast<WORD>(reg);
    return true;
}

CString CDriveInfo::GetWizardPath() const {
    if (m_wizardFile.IsEmpty()) return CString();
    CIniFile ini;
    // The ini object is needed only to construct the definition file; ReadFile is not called here.
    return CDriveDefinitionFile(ini, m_definitionDirectory).PathInDirectory(m_wizardFile);
}

// Paths are kept with "/" as separator. An absolute path (from the root, or with
// a drive letter from a file written for the Windows program) stays where it
// points; any other lies in the definition directory.
CString CDriveInfo::ApplicationPath(CString path) const {
    path.Replace(L'\\', L'/');
    if (path.Left(1) == L"/" || path.Find(L':') >= 0) return path;
    // Without a directory the path stays relative; joining it with a separator would turn it into
    // a path from the root.
    if (m_definitionDirectory.IsEmpty()) return path;
    CString directory = m_definitionDirectory;
    directory.Replace(L'\\', L'/');
    // Avoids a doubled separator. The directory C:\defs and the path tools\a.exe give
    // C:/defs/tools/a.exe.
    return directory.Right(1) == L"/" ? directory + path : directory + L"/" + path;
}
