#include "ParameterFileChecks.h"

#include <cstdint>

#include "AppTexts.h"
#include "CParameter.h"
#include "ValueText.h"

namespace parfilechecks {

namespace {
CString Lower(CString text) { return text.MakeLower(); }
} // namespace

UINT OpenVersionQuestionId(bool largeDrive) { return largeDrive ? kOpenLargeVersionQuestion : kOpenVersionQuestion; }

bool IsBackupFile(const CString& path) { return Lower(path).Right(4) == L".pvb"; }

bool IsLargeDriveName(const CString& name) {
    const CString lower = Lower(name);
    return lower.Find(L"mvr") >= 0 && (lower.Find(L"936") >= 0 || lower.Find(L"918") >= 0);
}

namespace {

// The number the drive reads a file's raw value as, where the value is a
// plain number on a register or SAP drive.
std::optional<double> AsTheDriveReadsIt(CParameter& onDrive, CParameter& inFile) {
    if (onDrive.IsLargeDrive() || onDrive.IsValueList() || inFile.IsValueList() || onDrive.IsComputedByDrive())
        return std::nullopt;
    const int type = onDrive.GetType();
    if (type == CParameter::kHexadecimalInput || type == CParameter::kTime) return std::nullopt;
    const int dataType = onDrive.GetDataType();
    if (dataType != CParameter::kSigned16 && dataType != CParameter::kUnsigned16) return std::nullopt;
    const DWORD raw = inFile.GetDWValue();
    if (raw > 0xFFFF) return std::nullopt;   // refused before the bus as too large
    const int resolution = onDrive.GetResolution() > 0 ? onDrive.GetResolution() : 1;
    const double value = dataType == CParameter::kSigned16 ? static_cast<std::int16_t>(raw) : static_cast<double>(raw);
    return value / resolution;
}

}   // namespace

std::optional<CString> PastDriveLimits(CParameter& onDrive, CParameter& inFile) {
    const std::optional<double> number = AsTheDriveReadsIt(onDrive, inFile);
    if (!number) return std::nullopt;
    const valuetext::TypedRange range = onDrive.GetTypedRange();
    const valuetext::TypedCheck check = valuetext::CheckNumber(*number, range);
    if (check.IsTaken()) return std::nullopt;
    // The library's words ask to enter a number; here nothing is typed.
    valuetext::RefusalWords words = valuetext::LibraryRefusalWords();
    words.outOfRange = AppTexts::Load(kPastLimitsValue);
    CString value = dtoa(*number, valuetext::DecimalsOf(onDrive.GetResolution()));
    value.Replace(L'.', words.decimalMark);
    return valuetext::RefusalText(words, check, onDrive.GetShownName(), value, range);
}

} // namespace parfilechecks
