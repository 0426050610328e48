#include "CParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>

#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CGivingWay.h"
#include "CLibraryFrame.h"
#include "CParCreator.h"
#include "CParameterStructureReader.h"
#include "CReferenceGuard.h"
#include "CStringTokenizer.h"
#include "CTarget.h"
#include "LostDrive.h"
#include "ValueText.h"

namespace {

constexpr UINT kZeroOnlyText = 71;   // "Could not write value. This parameter accepts only 0..."
constexpr UINT kVStringNotSupported = 65;
constexpr UINT kInvalidPointer = 222;
constexpr UINT kSignalNotDownloaded = 229;
constexpr UINT kNotHexadecimal = 336;
constexpr UINT kOutsideLimits = 337;
constexpr UINT kInvalidTime = 338;
constexpr UINT kReadOnlySignal = 339;
constexpr UINT kNotReadNotWritten = 911;   // "The value of REPLACE was not read from the drive; it was not written."
constexpr UINT kWriteNotConfirmed = 913;   // "The drive did not confirm the write of register REPLACE: it may have ..."

int Signed16(WORD value) { return static_cast<std::int16_t>(value); }

// A field of digits only, within [0, maximum].
bool ParseUnsignedField(const CString& text, long long maximum, long long& value) {
    if (text.IsEmpty()) return false;
    for (wchar_t ch : text.str()) {
        if (ch < L'0' || ch > L'9') return false;
    }
    value = valuetext::ToInteger(text);
    return value <= maximum;
}

// A field of digits with an optional leading sign, within [minimum, maximum].
bool ParseSignedField(const CString& text, long long minimum, long long maximum, long long& value) {
    const bool hasSign = text.GetAt(0) == L'+' || text.GetAt(0) == L'-';
    long long magnitude = 0;
    if (!ParseUnsignedField(hasSign ? text.Mid(1) : text, INT64_MAX, magnitude)) return false;
    value = text.GetAt(0) == L'-' ? -magnitude : magnitude;
    return value >= minimum && value <= maximum;
}

} // namespace

CParameter::CParameter(CParameterSet* parent, CString index, CString name, WORD reg, int type, double minimum,
                       double maximum, int resolution, CString unit, int dataType, const CStringArray* valueList,
                       int valueListType)
    : CParameter(parent, NodeTexts{index.str(), name.str()}, reg, type, minimum, maximum, resolution, unit.str(),
                 dataType, valueList ? CValueList(*valueList) : CValueList(), valueListType) {}

CParameter::CParameter(CParameterSet* parent, CString index, CString name, WORD reg, int type, double minimum,
                       double maximum, int resolution, CString unit, int dataType, CStringArray&& valueList,
                       int valueListType)
    : CParameter(parent, NodeTexts{index.str(), name.str()}, reg, type, minimum, maximum, resolution, unit.str(),
                 dataType, CValueList(valueList), valueListType) {}

CParameter::CParameter(CParameterSet* parent, NodeTexts texts, WORD reg, int type, double minimum, double maximum,
                       int resolution, std::wstring_view unit, int dataType, CValueList&& valueList, int valueListType)
    : CParameterSet(parent, texts, nullptr), m_value(reg), m_type(type), m_dataType(dataType) {
    m_value.SetMinValue(minimum);
    m_value.SetMaxValue(maximum);
    m_value.SetResolution(resolution);
    m_value.SetUnit(CString(unit));
    m_value.SetOwner(parent);
    if (!valueList.empty()) {
        m_valueList = std::move(valueList);
        m_valueListType = valueListType;
    }
}

CParameter::~CParameter() = default;

// --- tree operations ---

bool CParameter::IsSAPDrive() { return GetParent() && GetParent()->IsSAPDrive(); }
bool CParameter::IsLargeDrive() { return GetParent() && GetParent()->IsLargeDrive(); }

bool CParameter::IsValueListInitialized() {
    if (!IsLargeDrive() && !IsSAPDrive()) return true;  // register drives take their lists from files
    return m_valueListInitialized;
}

bool CParameter::UpdateSlaveAddress(WORD address) {
    SetSlaveAddressField(address);
    m_value.SetSlaveAddress(address);
    return true;
}

// --- plain fields ---

int CParameter::GetDataType() {
    const CString& reference = m_references.Get(kDataTypeReference);
    if (reference.IsEmpty()) return m_dataType;
    CReferenceGuard guard(this, CReferenceGuard::DataType);
    if (guard.IsCycle()) {
        CReferenceGuard::ReportCycle(reference, GetRegister());
        return m_dataType;
    }
    auto* referenced = dynamic_cast<CParameter*>(m_value.ResolveReference(reference));
    return referenced ? referenced->GetDataType() : m_dataType;
}

void CParameter::SetValueList(const CStringArray* list) {
    if (list && !list->empty()) {
        m_valueList = CValueList(*list);
        return;
    }
    if (list) m_valueList.clear();
    m_valueListType = 0;
}

std::unique_ptr<CWordArray> CParameter::GetIOList() const {
    if (!m_ioList) return nullptr;
    return std::make_unique<CWordArray>(*m_ioList);
}

void CParameter::SetIOList(const CWordArray* list) {
    if (list && !list->empty()) m_ioList = std::make_unique<CWordArray>(*list);
    else m_ioList.reset();
}

bool CParameter::SetLargeDriveParameter(WORD& group, WORD& index) {
    if (IsValueList()) m_valueListInitialized = false;
    m_value.SetLargeDriveParameter(group, index);
    return true;
}

bool CParameter::SetLargeDriveParameterFromIndex() {
    if (!GetParent()) return false;
    WORD group = 0, index = 0;
    PanelLinkAddress(group, index);
    return SetLargeDriveParameter(group, index);
}

int CParameter::IsChangingAffectsToOtherParameters() {
    if (m_changingAffectsOthers != 0) return m_changingAffectsOthers;
    CTarget* target = GetTarget();
    CDriveInfo* info = target ? target->GetDriveInfo() : nullptr;
    if (!info) return 0;
    return info->IsChangingAffectsToOther(CString::FormatC(L"%d", GetRegister())) ? 1 : 0;
}

bool CParameter::SetValue(WORD value, bool check) { return SetDWValue(value, check); }

bool CParameter::SetDWValue(DWORD value, bool check) {
    if (check && IsZeroOnly() && value != 0) {
        SetLastErrorText(CLibraryFrame::LoadText(kZeroOnlyText));
        return false;
    }
    m_value.SetDWValue(value);
    return true;
}

int CParameter::SetReferences(CString& minimum, CString& maximum, CString& resolution, CString& parameter,
                              CString& dataType, CString& unit) {
    auto take = [this](const CString& text, auto store) {
        if (!valuetext::IsParameterReference(text)) return;
        store(text);
        m_dynamic = true;
    };
    take(minimum, [this](const CString& t) { m_value.SetMinReference(t); });
    take(maximum, [this](const CString& t) { m_value.SetMaxReference(t); });
    take(resolution, [this](const CString& t) { m_value.SetResolutionReference(t); });
    take(parameter, [this](const CString& t) { m_references.Set(kParameterReference, t); });
    take(dataType, [this](const CString& t) { m_references.Set(kDataTypeReference, t); });
    take(unit, [this](const CString& t) { m_references.Set(kUnitReference, t); });
    return 1;
}

int CParameter::GetReferences(CString& minimum, CString& maximum, CString& resolution, CString& parameter,
                              CString& dataType, CString& unit) {
    minimum = m_value.GetMinReference();
    maximum = m_value.GetMaxReference();
    resolution = m_value.GetResolutionReference();
    parameter = m_references.Get(kParameterReference);
    dataType = m_references.Get(kDataTypeReference);
    unit = m_references.Get(kUnitReference);
    return 1;
}

CParameter* CParameter::operator=(const CParameter* other) {
    if (!other || other == this) return this;
    m_valueList = other->m_valueList;
    m_driveDependent = other->m_driveDependent;
    m_modified = other->m_modified;
    m_type = other->m_type;
    m_dataType = other->m_dataType;
    m_valueListType = other->m_valueListType;
    // Same register-backed value afterwards, panel-link address included.
    m_value = &other->m_value;   // the value object's own assignment from a pointer
    if (other->m_value.IsPanelLinkParameter()) {
        WORD group = 0, index = 0;
        other->m_value.GetLargeDriveParameter(group, index);
        m_value.SetLargeDriveParameter(group, index);
    }
    return this;
}

// --- value lists held by the drive ---

bool CParameter::ReadValueListFromDrive(int rawMinimum, int currentValue, WORD group, WORD index) {
    CTarget* target = GetParent() ? GetParent()->GetTarget() : nullptr;
    CParameterStructureReader reader;
    // The reader fills in the entries the list holds, and adds to them.
    CStringArray list = m_valueList.ToArray();
    const bool read = reader.ReadValueList(target, this, rawMinimum, currentValue, group, index, list);
    m_valueList = CValueList(list);
    return read;
}

bool CParameter::ReadValueListIfNeeded(int rawMinimum, int currentValue, WORD group, WORD index) {
    // Permitted values come from the drive's walk, never from the texts.
    if (m_permitted != PermittedValues::None) {
        if (m_permittedPending) ReadPermittedValues();
        return true;
    }
    if (!ReadValueListFromDrive(rawMinimum, currentValue, group, index)) return false;
    m_valueListInitialized = true;
    return true;
}

void CParameter::PanelLinkAddress(WORD& group, WORD& index) const {
    group = GetParent() ? static_cast<WORD>(valuetext::ToInteger(GetParent()->GetIndex())) : 0;
    index = static_cast<WORD>(valuetext::ToInteger(GetIndex()));
}

void CParameter::SetPermittedValuesPending(PermittedValues kind, WORD rawLowest, WORD rawHighest) {
    m_permitted = kind;
    m_permittedPending = kind != PermittedValues::None;
    m_pendingValue = GetValue();
    m_permittedLowest = rawLowest;
    m_permittedHighest = rawHighest;
    if (m_permittedPending) m_valueListInitialized = false;
}

bool CParameter::ReadPermittedValues() {
    m_permittedPending = false;
    CTarget* target = GetParent() ? GetParent()->GetTarget() : nullptr;
    const bool read = CParCreator::ReadPermittedValues(target, *this, m_permitted == PermittedValues::Walk);
    m_valueListInitialized = true;
    // A read that gave way to its thread's user (CGivingWay) changed nothing:
    // whoever needs the values next reads them.
    if (!read && CGivingWay::Now()) {
        m_permittedPending = true;
        m_valueListInitialized = false;
    }
    return read;
}

std::unique_ptr<CStringArray> CParameter::GetValueList() {
    if (!IsValueList()) return nullptr;
    if (m_permittedPending) {
        ReadPermittedValues();
    } else if (!IsValueListInitialized()) {
        WORD group = 0, index = 0;
        if (GetParent() && GetParent()->GetName().IsEmpty()) {
            group = GetRegister() / 100;
            index = GetRegister() % 100;
        } else {
            PanelLinkAddress(group, index);
        }
        ReadValueListIfNeeded(RawMinimum(), static_cast<int>(GetDWValue()), group, index);
    }
    return std::make_unique<CStringArray>(m_valueList.ToArray());
}

// --- values as text: display ---

CString CParameter::GetStringValue() {
    if (!m_references.Get(kParameterReference).IsEmpty()) TakeFromParameterReference();
    CString text;
    if (m_valueListType == 1 && GetListEntryText(text)) return text;
    if (m_valueListType == 2 && GetValueListValueText(text)) return text;
    return GetNumberText();
}

// Limits, resolution, data type and value list follow the referenced parameter
// on every display.
void CParameter::TakeFromParameterReference() {
    auto* referenced = dynamic_cast<CParameter*>(m_value.ResolveReference(m_references.Get(kParameterReference)));
    if (!referenced) {
        m_dataType = kUnsigned16;
        m_valueListType = 0;
        return;
    }
    m_value.SetMinValue(referenced->GetMinValue());
    m_value.SetMaxValue(referenced->GetMaxValue());
    m_value.SetResolution(referenced->GetResolution());
    m_dataType = referenced->m_dataType;
    if (!referenced->IsValueList()) {
        m_valueListType = 0;
        return;
    }
    const std::unique_ptr<CStringArray> list = referenced->GetValueList();
    if (list && !list->empty()) {
        m_valueListType = referenced->m_valueListType;
        m_valueList = CValueList(*list);
    } else {
        m_valueListType = 0;
        m_valueList.clear();
    }
}

int CParameter::RawMinimum() { return static_cast<int>(valuetext::Truncate(GetMinValue() * GetResolution())); }

// Index list: entry i stands for raw value (minimum x resolution) + i. False when
// the value has no usable entry and shows as a number.
bool CParameter::GetListEntryText(CString& text) {
    // Still waiting for its permitted values, the list knows the made-with value's text.
    if (m_permittedPending && GetValue() == m_pendingValue && m_valueList.size() == 1) {
        if (m_valueList[0].empty() || m_valueList[0] == kExcludedEntry) return false;
        text = CString(m_valueList[0]);
        return true;
    }
    const int rawMinimum = RawMinimum();
    const long long position = Signed16(GetValue()) - rawMinimum;
    if (position < 0 || position >= static_cast<long long>(m_valueList.size())) return false;
    const auto i = static_cast<std::size_t>(position);
    if (m_valueList[i].empty()) ReadMissingValueListEntry(rawMinimum);
    if (i >= m_valueList.size() || m_valueList[i] == kExcludedEntry) return false;
    text = CString(m_valueList[i]);
    return true;
}

void CParameter::ReadMissingValueListEntry(int rawMinimum) {
    if (IsValueListInitialized() || !GetParent()) return;
    WORD group = 0, index = 0;
    PanelLinkAddress(group, index);
    ReadValueListIfNeeded(rawMinimum, GetValue(), group, index);
}

// Value list of permitted raw values: a value that the list would take shows as
// its number; any other value shows as the first permitted value. Showing a value
// never changes it.
bool CParameter::GetValueListValueText(CString& text) {
    text = CString::FormatC(L"%d", Signed16(GetValue()));
    // The value the drive held when the list was made is one it permits.
    if (m_permittedPending && GetValue() == m_pendingValue) return true;
    if (IsValueList() && !IsValueListInitialized()) GetValueList();
    if (ParseValueText(text).ok) return true;
    text = CString(m_valueList[0]);   // empty when the list is
    return true;
}

CString CParameter::GetNumberText() {
    if (IsLargeDrive()) return GetLargeDriveStringValue();
    if (m_type == kTime || m_type == kTimeSignal) return GetTimeStringValue();
    const int resolution = GetResolution();
    const int divisor = resolution == 0 ? 1 : resolution;
    const int dataType = GetDataType();
    double value = dataType == kSigned16 ? Signed16(GetValue()) : GetValue();
    value /= divisor;
    if (dataType == kVString) return CLibraryFrame::LoadText(kVStringNotSupported);
    if (m_type == kHexadecimal || m_type == kHexadecimalInput)
        return CString::FormatC(L"%X", static_cast<unsigned>(valuetext::Truncate(value) & 0xFFFF));
    return dtoa(value, valuetext::DecimalsOf(resolution));
}

CString CParameter::GetLargeDriveStringValue() {
    const DWORD value = GetDWValue();
    switch (m_dataType) {
    case kFloat: return m_value.GetFloatStringValue();
    case kPointer: return GetPointerStringValue();
    case kPanelSigned16: return CString::FormatC(L"%d", Signed16(static_cast<WORD>(value & 0xFFFF)));
    case kBinary:
    case kBinaryToo: return GetBinaryStringValue();
    case kHexadecimal32: return CString::FormatC(L"%Xh", static_cast<unsigned>(value));
    case kSigned24:
        if (value & 0x800000) return CString::FormatC(L"%ld", -static_cast<long>((~value + 1) & 0xFFFFFF));
        return CString::FormatC(L"%d", static_cast<int>(value));
    case kUnsigned32: return CString::FormatC(L"%lu", static_cast<unsigned long>(value));
    default: return CString::FormatC(L"UNSUPPORTED: %d", m_dataType);
    }
}

CString CParameter::GetPointerStringValue() {
    if (m_dataType != kPointer) return CString();
    const DWORD value = GetDWValue();
    if (value & 0x400000) return CString::FormatC(L"C.%.5d", Signed16(static_cast<WORD>(value & 0xFFFF)));
    return CString::FormatC(L"%lc.%.3d.%.3d.%.2d", (value & 0x800000) ? L'-' : L'+', static_cast<int>((value >> 8) & 0xFF),
                            static_cast<int>(value & 0xFF), static_cast<int>((value >> 16) & 0x1F));
}

CString CParameter::GetBinaryStringValue() {
    const DWORD value = GetDWValue();
    CString text;
    for (int bit = 6; bit >= 0; --bit) text += (value >> bit) & 1 ? L'1' : L'0';
    return text + L"b";
}

// The raw value counts 2-second steps.
CString CParameter::GetTimeStringValue() {
    const unsigned steps = GetValue();
    return CString::FormatC(L"%.2u:%.2u:%.2u", steps / 1800, (steps / 30) % 60, (steps % 30) * 2);
}

// --- values as text: parsing ---
// Each Parse... reads a text as the matching Set... does, but stores and reports
// nothing; the Set... hands the outcome to Apply.

bool CParameter::Apply(const ParsedValue& parsed) {
    if (parsed.ok) {
        m_value.SetDWValue(parsed.raw);
        return true;
    }
    switch (parsed.report) {
    case ParsedValue::Report::ErrorStore:
        if (parsed.textId != 0)
            CErrorStorage::AddError(parsed.textId);
        else
            CErrorStorage::AddError(parsed.text);
        break;
    case ParsedValue::Report::LastError: SetLastErrorText(parsed.text); break;
    case ParsedValue::Report::None: break;
    }
    return false;
}

// A zero-only parameter takes nothing but 0.
CParameter::ParsedValue CParameter::CheckedRawValue(DWORD raw) {
    if (IsZeroOnly() && raw != 0)
        return ParsedValue::LastError(CLibraryFrame::LoadText(kZeroOnlyText));
    return ParsedValue::Value(raw);
}

bool CParameter::SetStringValue(CString text) { return Apply(ParseStringValue(std::move(text))); }

CParameter::ParsedValue CParameter::ParseStringValue(CString text) {
    if (IsLargeDrive()) return ParseLargeDriveText(text);
    if (m_type == kTime || m_type == kTimeSignal) return ParseTimeText(text);
    if (m_type == kHexadecimalInput) return ParseHexadecimalText(text);
    // A text that is no number stands for no value (never for 0): nothing is set.
    const std::optional<double> number = valuetext::ReadTypedNumber(text);
    if (!number) return NotANumber(text);
    // Round to the nearest raw value: 1.15 at resolution 100 is 115, although
    // 100 x 1.15 comes out a little below it in binary floating point.
    const long long raw = valuetext::RoundToNearest(GetResolution() * *number);
    return CheckedRawValue(static_cast<WORD>(raw));
}

CParameter::ParsedValue CParameter::NotANumber(const CString& text) {
    return ParsedValue::LastError(valuetext::NotANumberText(GetShownName(), text, GetTypedRange()));
}

valuetext::TypedRange CParameter::GetTypedRange() {
    constexpr int kUnsigned8 = 1;
    valuetext::TypedRange range;
    range.unit = GetUnit();
    range.unit.Trim();
    const double minimum = GetMinValue();
    const double maximum = GetMaxValue();
    const bool large = IsLargeDrive();
    if (minimum != 0.0 || maximum != 0.0) {
        // A hexadecimal value's limits bound its own reading, a pointer's no number.
        if (GetDataType() != kPointer && m_type != kHexadecimalInput) range = {true, minimum, maximum, range.unit};
    } else if (!large) {
        switch (GetDataType()) {
        case kUnsigned8: range = {true, 0.0, 255.0, range.unit}; break;
        case kSigned16: range = {true, -32768.0, 32767.0, range.unit}; break;
        case kUnsigned16: range = {true, 0.0, 65535.0, range.unit}; break;
        default: break;   // kVString: any number
        }
    }
    // On a register or SAP drive the number's raw value goes into one 16-bit
    // register (number x resolution, to the nearest step): -32768 to 32767 for
    // signed data, any 16-bit pattern otherwise; a number beyond it would be
    // cut to its low bits. A value read as text bounds itself.
    const int resolution = GetResolution();
    if (large || m_type == kHexadecimalInput || m_type == kTime || m_type == kTimeSignal || resolution <= 0)
        return range;
    const double lowest = -32768.0 / resolution;
    const double highest = (GetDataType() == kSigned16 ? 32767.0 : 65535.0) / resolution;
    range.minimum = range.bounded ? std::max(range.minimum, lowest) : lowest;
    range.maximum = range.bounded ? std::min(range.maximum, highest) : highest;
    range.bounded = true;
    return range;
}

CString CParameter::GetShownName() {
    const bool qualified = IsLargeDrive() || IsSAPDrive();
    return (qualified ? GetFQParameterIndex() : GetIndex()) + L" " + GetName();
}

// A whole number of a large drive's data type, within the type's range: a text
// that is no whole number, or one beyond the range, is refused, never cut to
// the register's bits.
CParameter::ParsedValue CParameter::ParseWholeNumber(const CString& text, long long lowest, long long highest) {
    const std::optional<double> number = valuetext::ReadTypedNumber(text);
    if (!number || *number != std::trunc(*number)) return NotANumber(text);
    if (*number < static_cast<double>(lowest) || *number > static_cast<double>(highest))
        return ParsedValue::StoredError(kOutsideLimits);
    return ParsedValue::Value(static_cast<DWORD>(static_cast<long long>(*number)));
}

CParameter::ParsedValue CParameter::ParseLargeDriveText(const CString& text) {
    switch (m_dataType) {
    case kFloat: {
        const std::optional<DWORD> bits = CControlParameter::ParseFloatText(text);
        return bits ? ParsedValue::Value(*bits) : NotANumber(text);
    }
    case kValueListType:
        return ParsedValue::StoredError(
            L"CParameter::SetStringValue() FATAL bug: this function should not be used with the value lists");
    case kPointer: return ParsePointerText(text);
    case kPanelSigned16: {
        // The register holds the number's 16 bits.
        const ParsedValue parsed = ParseWholeNumber(text, INT16_MIN, INT16_MAX);
        return parsed.ok ? ParsedValue::Value(parsed.raw & 0xFFFFu) : parsed;
    }
    case kBinary:
    case kBinaryToo: return ParseBinaryText(text);
    case kSigned24: return ParseWholeNumber(text, -0x800000LL, 0x7FFFFFLL);
    case kUnsigned32: return ParseWholeNumber(text, 0, UINT32_MAX);
    default:
        return ParsedValue::StoredError(L"CParameter::SetStringValue() no implementation for this data type");
    }
}

CParameter::ParsedValue CParameter::ParseHexadecimalText(const CString& text) {
    unsigned long long value = 0;
    for (wchar_t ch : text.str()) {
        if (!std::iswxdigit(static_cast<wint_t>(ch)) || ch > 0x7F)
            return ParsedValue::StoredError(kNotHexadecimal);
        const unsigned digit = ch <= L'9' ? ch - L'0' : (std::towlower(static_cast<wint_t>(ch)) - L'a' + 10);
        value = std::min<unsigned long long>(value * 16 + digit, 0xFFFFFFFFull);
    }
    const double minimum = GetMinValue();
    const double maximum = GetMaxValue();
    const bool limited = !(minimum == 0.0 && maximum == 0.0);
    if (limited && (static_cast<double>(value) < minimum || static_cast<double>(value) > maximum))
        return ParsedValue::StoredError(kOutsideLimits);
    return CheckedRawValue(static_cast<WORD>(value * static_cast<unsigned long long>(GetResolution())));
}

bool CParameter::SetPointerStringValue(CString text) { return Apply(ParsePointerText(std::move(text))); }

CParameter::ParsedValue CParameter::ParsePointerText(CString text) {
    text.MakeLower();
    CStringTokenizer tokens(text);
    tokens.SetDelimiter(L".");
    const wchar_t first = text.GetAt(0);
    bool valid = false;
    DWORD value = 0;
    if (first == L'+' || first == L'-') {
        const CString sign = tokens.NextToken();
        long long group = 0, parameter = 0, bit = 0;
        valid = (sign == L"+" || sign == L"-") && ParseUnsignedField(tokens.NextToken(), 255, group) &&
                ParseUnsignedField(tokens.NextToken(), 255, parameter) && ParseUnsignedField(tokens.NextToken(), 31, bit);
        value = static_cast<DWORD>(parameter + group * 256 + bit * 65536) + (sign == L"-" ? 0x800000u : 0u);
    } else if (first == L'c') {
        const CString marker = tokens.NextToken();
        const CString number = tokens.NextToken();
        long long constant = 0;
        valid = marker == L"c" && number != L"+" && number != L"-" && ParseSignedField(number, -32768, 32767, constant);
        value = static_cast<DWORD>(static_cast<std::int32_t>(constant)) | 0x400000u;
    }
    if (!valid) return ParsedValue::StoredError(kInvalidPointer);
    return ParsedValue::Value(value);
}

bool CParameter::SetBinaryStringValue(CString text) { return Apply(ParseBinaryText(std::move(text))); }

CParameter::ParsedValue CParameter::ParseBinaryText(CString text) {
    text.MakeLower();
    text.Remove(L'b');
    bool valid = !text.IsEmpty();
    DWORD value = 0;
    for (wchar_t ch : text.str()) {
        valid = valid && (ch == L'0' || ch == L'1');
        value = (value << 1) | (ch == L'1' ? 1u : 0u);
    }
    if (!valid) return ParsedValue::StoredError(L"Inputted value is not a binary value");
    return ParsedValue::Value(value);
}

bool CParameter::SetTimeStringValue(CString text) { return Apply(ParseTimeText(text)); }

CParameter::ParsedValue CParameter::ParseTimeText(const CString& text) {
    if (m_type == kTimeSignal)
        return ParsedValue::LastError(
            CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kReadOnlySignal), L"REPLACE", GetIndex()));
    CStringTokenizer tokens(text);
    tokens.SetDelimiter(L":");
    const CString fields[3] = {tokens.NextToken(), tokens.NextToken(), tokens.NextToken()};
    // Three fields of digits only (fields beyond them are not read), the time
    // within the register's 2-second steps: anything else is refused, never read
    // as 0 or cut to 16 bits.
    constexpr long long kLongestTime = 0xFFFF;   // in 2-second steps
    long long hours = 0, minutes = 0, seconds = 0;
    const bool fieldsValid = ParseUnsignedField(fields[0], kLongestTime, hours) &&
                             ParseUnsignedField(fields[1], 59, minutes) && ParseUnsignedField(fields[2], 59, seconds);
    if (!fieldsValid || seconds % 2 != 0 || hours * 1800 + minutes * 30 + seconds / 2 > kLongestTime) {
        CString message = CLibraryFrame::LoadText(kInvalidTime);
        message = CLibraryFrame::ReplaceAll(message, L"REPLACE1", GetIndex());
        message = CLibraryFrame::ReplaceAll(message, L"REPLACE2", text);
        return ParsedValue::LastError(message);
    }
    // The raw value counts 2-second steps; no zero-only check on this path.
    const unsigned long long steps = static_cast<unsigned long long>(hours) * 1800 + minutes * 30 + seconds / 2;
    return ParsedValue::Value(static_cast<WORD>(steps));
}

bool CParameter::SetValue(CString text) {
    if (IsValueList() && !IsValueListInitialized()) GetValueList();
    return Apply(ParseValueText(text));
}

// A text names a list entry; a parameter that also takes plain values reads any
// other text as a value.
CParameter::ParsedValue CParameter::ParseValueText(const CString& text) {
    ParsedValue parsed;
    if (ParseListEntry(text, parsed)) return parsed;
    return m_valueListAndValue ? ParseStringValue(text) : ParsedValue{};
}

// True when an entry equal to the text (in any letter case) decides the outcome.
bool CParameter::ParseListEntry(const CString& text, ParsedValue& parsed) {
    for (std::size_t i = 0; i < m_valueList.size(); ++i) {
        if (text.CompareNoCase(m_valueList[i]) != 0) continue;
        const long long position = static_cast<long long>(i);
        if (m_valueListType == 1) {
            const auto raw = static_cast<WORD>(RawMinimum() + position);
            if (IsZeroOnly() && raw != 0) {
                parsed = ParsedValue::LastError(CLibraryFrame::LoadText(kZeroOnlyText));
                return true;
            }
            parsed = ParsedValue::Value(raw);
            return true;
        }
        if (m_valueListType == 2) {
            parsed = CheckedRawValue(static_cast<WORD>(valuetext::ToInteger(text)));
            return true;
        }
    }
    return false;
}

// The raw value a list text stands for; the parameter keeps its value.
int CParameter::GetValueListIndex(const CString& text) {
    GetStringValue();   // takes what the display takes first: a referenced list, drive-held entries
    // A list the drive has not sent yet is read first, as SetValue(text) reads it.
    if (IsValueList() && !IsValueListInitialized()) GetValueList();
    const ParsedValue parsed = ParseValueText(text);
    if (!parsed.ok) return 65535;
    const WORD raw = parsed.raw > 0xFFFF ? 0 : static_cast<WORD>(parsed.raw);
    return GetMinValue() < 0.0 ? Signed16(raw) : raw;
}

// --- single upload and download ---

bool CParameter::IsComputedByDrive() const {
    switch (m_type) {
    case kSignal:
    case kZeroOnly:
    case kHexadecimal:
    case kTimeSignal:
    case kZeroOnlyAlso: return true;
    default: return false;
    }
}

CString CParameter::TransferErrorLine(WORD status, UINT direction, const CString& address) {
    // A write the drive may have carried out is not one that "could not be
    // written": its line says just that, in one sentence.
    if (direction == kWhileWriting && status == pvn::comm::kNotConfirmed) {
        if (CString form = CLibraryFrame::LoadText(kWriteNotConfirmed); !form.IsEmpty())
            return CLibraryFrame::ReplaceAll(form, L"REPLACE", address);
    }
    CString reason = CCommunicationFacade::GetErrorMessage(status, false);
    reason.Trim();
    // A reason that is not a whole sentence is made one: the register's follows it.
    if (!reason.IsEmpty() && CString(L".!?").Find(reason.GetAt(reason.GetLength() - 1)) < 0) reason += L'.';
    CString form = CLibraryFrame::LoadText(direction);
    // Where no text table is loaded (a plug-in's host of its own) the English
    // line stands in, so that the report still names the register.
    if (form.IsEmpty())
        form = direction == kWhileWriting ? L"REPLACE1 Register REPLACE2 could not be written."
                                          : L"REPLACE1 Register REPLACE2 could not be read.";
    const CString line = CLibraryFrame::ReplaceAll(form, L"REPLACE2", address);
    return CLibraryFrame::ReplaceAll(line, L"REPLACE1", reason);
}

// Only a drive with a control panel sends a command word: a target without
// one is not asked for its identification.
bool CParameter::IsCommandWordOfItsDrive() const {
    CTarget* target = GetParent() ? GetParent()->GetTarget() : nullptr;
    if (!target || !target->GetControlPanel()) return false;
    const CDriveInfo* info = target->GetDriveInfo();
    return info && info->IsCommandRegister(GetRegister());
}

CString CParameter::GetTransferAddress() const {
    CParameterSet* parent = GetParent();
    return parent && parent->IsLargeDrive() ? parent->GetIndex() + L"." + GetIndex()
                                            : CString::FormatC(L"%d", GetRegister());
}

int CParameter::DoUpload() {
    WORD group = 0, index = 0;
    PanelLinkAddress(group, index);
    return DoUpload(group, index);
}

// A value that changed is shown by an entry of a list the drive holds: the
// entries not read yet are read then. The entry of the value before the read is
// kept as it is (the panel-link reader does not read it again).
int CParameter::DoUpload(const WORD& group, WORD index) {
    EmptyLastErrorText();
    const bool panelLinkAddress = GetParent() && GetParent()->IsLargeDrive();
    const DWORD old = panelLinkAddress ? GetDWValue() : GetValue();
    const WORD status = panelLinkAddress ? m_value.Upload(group, index) : m_value.Upload();
    SetLastErrorCode(status);
    const DWORD now = panelLinkAddress ? GetDWValue() : GetValue();
    if (status == 0 && now != old && !IsValueListInitialized())
        ReadValueListIfNeeded(RawMinimum(), static_cast<int>(old), group, index);
    return FinishUpload(status);
}

// A value the read did not give is not the drive's: it is marked not read (drive
// dependent), so that it shows as such and no download writes it, as a group's
// read marks its own. A value the user changed keeps his value and his mark.
int CParameter::FinishUpload(WORD status) {
    if (status == 0) {
        m_driveDependent = false;
        return 1;
    }
    if (!m_modified) m_driveDependent = true;
    SetLastErrorText(TransferErrorLine(status, kWhileReading, CString::FormatC(L"%d", GetRegister())) + L"\n");
    return 0;
}

int CParameter::DoDownload(bool onlyModified) {
    // A refusal here has no status of the bus: none is left from an earlier transfer.
    SetLastErrorCode(0);
    if (m_type == kSignal) {
        SetLastErrorText(CLibraryFrame::LoadText(kSignalNotDownloaded));
        return 0;
    }
    if (onlyModified && !IsModified()) return 0;
    // A value that is not the drive's (not read) nor the user's is never written,
    // and never passes for written either: whoever sets a value to write clears
    // the mark first. Group downloads leave such parameters out beforehand.
    if (m_driveDependent) {
        CString text = CLibraryFrame::LoadText(kNotReadNotWritten);
        text.Replace(L"REPLACE", GetTransferAddress());
        SetLastErrorText(text + L"\n");
        return 0;
    }
    // A list with a single permitted value on a large drive needs no write.
    if (IsValueList() && IsLargeDrive() && valuetext::Truncate(GetMaxValue() - GetMinValue()) == 0) return 1;
    EmptyLastErrorText();
    const bool panelLinkAddress = GetParent() && GetParent()->IsLargeDrive();
    WORD status = 0;
    if (panelLinkAddress) {
        WORD group = 0, index = 0;
        PanelLinkAddress(group, index);
        status = m_value.Download(group, index);
    } else if (IsCommandWordOfItsDrive()) {
        // The drive acts on the write and may clear the register once taken:
        // no read can show it taken, so it goes out once and is never sent
        // again; the drive's status tells what became of it.
        const CCommunicationFacade::CommandWord once;
        status = m_value.Download();
    } else {
        status = m_value.Download();
    }
    SetLastErrorCode(status);
    if (status == 0) return 1;
    // A drive the bus's rule now counts lost is declared so: what the caller
    // sends next fails at once instead of waiting out its time-outs.
    lostdrive::AfterFailure(status);
    SetLastErrorText(TransferErrorLine(status, kWhileWriting, GetTransferAddress()) + L"\n");
    return 0;
}
