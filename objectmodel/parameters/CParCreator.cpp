#include "CParCreator.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CGivingWay.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterObject.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "CValueTextEntry.h"

namespace {
constexpr WORD kZeroOnlyBit = 0x1000;
constexpr WORD kReadOnlyBit = 0x2000;
constexpr WORD kAffectsOthersBit = 0x0008;
constexpr WORD kNode = 0;
constexpr int kMaxWalkReplies = 257;
constexpr WORD kPermittedValuesStart = 0xFC18;
// The value texts service: as many values as one answer holds, up to a count.
constexpr BYTE kValuesACall = 255;
constexpr BYTE kDownwards = 1;
constexpr BYTE kUpwards = 2;

bool IsSignedFormat(int format) { return format == 1 || format == 3 || format == 5 || format == 7 || format == 9; }

int AsNumber(WORD raw, bool isSigned) { return isSigned ? static_cast<std::int16_t>(raw) : raw; }

// Everything the drive and its texts say of one parameter.
struct Description {
    CString name;
    CString unit;
    WORD statusWord = 0;
    int type = 1;
    int dataType = 1;
    int resolution = 1;
    int minimum = 0;   // raw
    int maximum = 0;
    WORD driveMinimum = 0;   // the raw limits as the drive's description gave them
    WORD driveMaximum = 0;
    std::optional<WORD> current;   // the raw value, when it could be read
    CStringArray valueList;
    int valueListType = 0;
    bool sizedList = false;        // the texts gave the list's size (n > 0)
    bool walkedList = false;       // read completely from the drive's permitted values
    bool currentOutsideList = false;
    CParameter::PermittedValues permitted = CParameter::PermittedValues::None;   // left to read when needed
    WORD statusWordFailure = 0;    // the status of a status word read that failed
};

class Reader {
public:
    Reader(CTarget* target, CSAPDriveTexts* texts, BYTE group, BYTE index, BYTE displayFormat)
        : m_target(target), m_texts(texts), m_group(group), m_index(index), m_format(displayFormat),
          m_code(displayFormat & 0x7F), m_parameters(CCommunicationFacade::SAPGetParameterObject()) {}

    bool Read(WORD minimum, WORD maximum, BYTE unitCode, bool readName, std::optional<WORD> value, Description& d);
    bool ReadPermitted(CParameter& parameter, bool walk);

private:
    bool HasValueList() const { return (m_format & CParameter::kValueListBit) != 0; }
    bool IsDCDriveWithTextsInDrive() const;
    void ReadNames(BYTE unitCode, bool readName, Description& d);
    void ClassifyFormat(Description& d) const;
    void ReadValueList(WORD minimum, WORD maximum, Description& d);
    bool WalkPermittedValues(Description& d);
    void LeaveWalkPending(Description& d);
    void LeaveListPending(Description& d);
    std::optional<int> WalkToEnd(int from, int neighbour, bool upwards, std::map<int, CString>& texts, bool isSigned);
    std::optional<int> ReadSideToEnd(int from, bool upwards, std::map<int, CString>& texts, bool isSigned);
    bool LimitsBoundTheList(const Description& d, bool isSigned) const;
    enum class Between { Read, Failed, Outside };
    Between ReadBetweenLimits(const Description& d, std::map<int, CString>& texts, bool isSigned,
                              std::optional<int>& lowest, std::optional<int>& highest);
    void ReadPermittedValueTexts(Description& d);
    CString ValueText(int value);

    CTarget* m_target;
    CSAPDriveTexts* m_texts;
    BYTE m_group;
    BYTE m_index;
    BYTE m_format;
    int m_code;
    CParameterObject* m_parameters;
};

bool Reader::IsDCDriveWithTextsInDrive() const {
    CDriveInfo* info = m_target->GetDriveInfo();
    return info && info->GetType() == 2 && (info->GetDriveModel() == 936 || info->GetDriveModel() == 876);
}

bool Reader::Read(WORD minimum, WORD maximum, BYTE unitCode, bool readName, std::optional<WORD> value, Description& d) {
    ReadNames(unitCode, readName, d);
    d.statusWordFailure = m_parameters->ReadStatusWord(kNode, m_group, m_index, d.statusWord);
    if (d.statusWordFailure != 0) return false;
    d.driveMinimum = minimum;
    d.driveMaximum = maximum;
    const bool limitsSigned = IsSignedFormat(m_format);
    d.minimum = AsNumber(minimum, limitsSigned);
    d.maximum = AsNumber(maximum, limitsSigned);
    ClassifyFormat(d);
    WORD read = 0;
    if (value) d.current = value;
    else if (m_parameters->ReadValueOfTheParameter(kNode, m_group, m_index, read) == 0) d.current = read;
    ReadValueList(minimum, maximum, d);
    return true;
}

void Reader::ReadNames(BYTE unitCode, bool readName, Description& d) {
    CString text;
    if (readName && m_texts->GetTextForParameter(m_group, m_index, text)) d.name = text;
    if (unitCode != 0)
        d.unit = m_texts->GetTextForParameterUnit(m_group, m_index, unitCode, text)
                     ? text
                     : CString(CSAPDriveTexts::kNotAvailable);
}

void Reader::ClassifyFormat(Description& d) const {
    const bool readOnly = (d.statusWord & kReadOnlyBit) != 0;
    if (d.statusWord & kZeroOnlyBit) d.type = 3;
    if (readOnly) d.type = 2;
    static constexpr int kResolutions[] = {1, 10, 100, 1000, 10000};
    if (m_code <= 9) {
        d.dataType = m_code % 2 == 0 ? CParameter::kUnsigned16 : CParameter::kSigned16;
        d.resolution = kResolutions[m_code / 2];
    } else if (m_code == 12) {
        d.dataType = CParameter::kUnsigned16;
        d.type = readOnly ? CParameter::kHexadecimal : CParameter::kHexadecimalInput;
    } else if (m_code == 16 || m_code == 19) {
        d.dataType = CParameter::kUnsigned16;
        d.type = readOnly ? CParameter::kTimeSignal : CParameter::kTime;
    } else if (m_code >= 13 && m_code <= 21) {
        d.dataType = CParameter::kUnsigned16;
    }
    CDriveInfo* info = m_target->GetDriveInfo();
    if (info && info->IsParameterSignal(CString::FormatC(L"%d", m_group * 100 + m_index))) d.type = 5;
}

CString Reader::ValueText(int value) {
    CString text;
    return m_texts->GetTextForParameterValueListIndex(m_group, m_index, value, text) ? text
                                                                                      : CString::FormatC(L"%d", value);
}

void Reader::ReadValueList(WORD minimum, WORD maximum, Description& d) {
    int size = 0;
    m_texts->GetSizeOfParameterValueList(m_group, m_index, size);
    const bool dcDrive = IsDCDriveWithTextsInDrive();
    if (dcDrive && HasValueList()) size = static_cast<int>(maximum) - static_cast<int>(minimum) + 1;

    if (size > 0 && HasValueList() && !dcDrive) {
        if (d.current)
            LeaveWalkPending(d);
        else
            WalkPermittedValues(d);
    } else if (size > 0) {
        d.sizedList = true;
        d.valueListType = 1;
        d.valueList.assign(static_cast<std::size_t>(size), CString());
        const int value = d.current ? AsNumber(*d.current, IsSignedFormat(m_format)) : 0;
        const long long position = static_cast<long long>(value) - d.minimum;
        if (position >= 0 && position < size) {
            CString text;
            m_texts->GetTextForParameterValueListIndex(m_group, m_index, value, text);
            d.valueList[static_cast<std::size_t>(position)] = text;
        } else {
            d.currentOutsideList = true;
        }
    } else if (HasValueList() && d.current) {
        LeaveListPending(d);
    }
}

// The walk waits; until then the list is the current value's entry and the limits
// are that value.
void Reader::LeaveWalkPending(Description& d) {
    const int current = AsNumber(*d.current, IsSignedFormat(m_code));
    d.minimum = d.maximum = current;
    d.valueList.assign(1, ValueText(current));
    d.sizedList = true;
    d.walkedList = true;
    d.valueListType = 1;
    d.permitted = CParameter::PermittedValues::Walk;
}

// The permitted raw values wait; until then the list holds the current one.
void Reader::LeaveListPending(Description& d) {
    const bool isSigned = IsSignedFormat(m_format) || m_format == 0x81;
    d.valueListType = 2;
    d.minimum = d.maximum = 0;
    d.valueList.assign(1, CString::FormatC(L"%d", AsNumber(*d.current, isSigned)));
    d.permitted = CParameter::PermittedValues::List;
}

bool Reader::ReadPermitted(CParameter& parameter, bool walk) {
    Description d;
    d.current = parameter.GetValue();
    d.driveMinimum = parameter.GetPermittedRawLowest();
    d.driveMaximum = parameter.GetPermittedRawHighest();
    if (walk) {
        if (!WalkPermittedValues(d)) return false;
        const int resolution = parameter.GetResolution() == 0 ? 1 : parameter.GetResolution();
        parameter.SetMinValue(static_cast<double>(d.minimum) / resolution);
        parameter.SetMaxValue(static_cast<double>(d.maximum) / resolution);
    } else {
        ReadPermittedValueTexts(d);
        // A list whose read gave way to its thread's user is only a part of it.
        if (d.valueList.empty() || CGivingWay::Now()) return false;
    }
    parameter.SetValueList(&d.valueList);
    return true;
}

// Reads the drive's permitted values; values between the lowest and the highest
// that the drive skips are excluded entries. They come from the value texts
// service, as many values an answer as it holds, rather than one question a
// value: where the drive's limits bound the list, upwards from below the lowest
// limit (ReadBetweenLimits), else up and down from the current value. A value
// the service's signed start cannot name (an unsigned one above 32767) is walked
// by its neighbours: the current value's on both sides come in one answer, which
// starts both walks. False when a side did not end (its end is then taken as 0).
bool Reader::WalkPermittedValues(Description& d) {
    const bool isSigned = IsSignedFormat(m_code);
    const int current = d.current ? AsNumber(*d.current, isSigned) : 0;
    std::map<int, CString> texts;
    if (d.current) texts[current] = ValueText(current);
    std::optional<int> highest, lowest;
    const Between between =
        LimitsBoundTheList(d, isSigned) ? ReadBetweenLimits(d, texts, isSigned, lowest, highest) : Between::Outside;
    if (between != Between::Outside) {
        // Read between the limits, or failed there.
    } else if (current <= INT16_MAX) {
        highest = ReadSideToEnd(current, true, texts, isSigned);
        lowest = ReadSideToEnd(current, false, texts, isSigned);
    } else if (WORD previous = 0, next = 0;
               m_parameters->ReadNextAndPreviousValue(kNode, m_group, m_index, static_cast<WORD>(current), previous,
                                                      next) == 0) {
        highest = WalkToEnd(current, AsNumber(next, isSigned), true, texts, isSigned);
        lowest = WalkToEnd(current, AsNumber(previous, isSigned), false, texts, isSigned);
    }
    d.maximum = highest.value_or(0);
    d.minimum = lowest.value_or(0);
    d.sizedList = true;
    d.walkedList = true;
    d.valueListType = 1;
    for (int value = d.minimum; value <= d.maximum; ++value) {
        const auto found = texts.find(value);
        d.valueList.push_back(found == texts.end() ? CString(CParameter::kExcludedEntry) : found->second);
    }
    return highest && lowest;
}

// Whether the drive's limits bound the list and hold the current value, and the
// value below the lowest limit can be the service's start (a signed word):
// limits not given (equal) leave the list to the walk from the current value.
bool Reader::LimitsBoundTheList(const Description& d, bool isSigned) const {
    const int low = AsNumber(d.driveMinimum, isSigned);
    const int high = AsNumber(d.driveMaximum, isSigned);
    if (low >= high || low - 1 < INT16_MIN || low - 1 > INT16_MAX) return false;
    if (!d.current) return true;
    const int current = AsNumber(*d.current, isSigned);
    return current >= low && current <= high;
}

// The permitted values from the lowest limit up, asked for upwards from below
// it, recording the values met with the current one; the lowest and the
// highest of them. A list's values begin at its lowest limit, as its texts do
// (ReadValueList); the count asked for is the values up to the highest limit or
// the highest value the texts name, whichever is higher (up to what a request
// names), so that a list whose every value there is permitted ends with the
// answer that holds its last value, and a short one comes in one answer; one
// with gaps ends with an answer that finds none left. Outside when the drive
// answered a value out of that span or out of order: the list is then read on
// each side of the current value.
Reader::Between Reader::ReadBetweenLimits(const Description& d, std::map<int, CString>& texts, bool isSigned,
                                          std::optional<int>& lowest, std::optional<int>& highest) {
    int high = AsNumber(d.driveMaximum, isSigned);
    if (int largest = 0; m_texts->GetHighestValueListValue(m_group, m_index, largest)) high = std::max(high, largest);
    int last = AsNumber(d.driveMinimum, isSigned) - 1;
    std::map<int, CString> met = texts;
    for (int answers = 0; answers < kMaxWalkReplies && last < high; ++answers) {
        const auto count = static_cast<BYTE>(std::min(high - last, int{kValuesACall}));
        std::vector<CValueTextEntry> entries;
        if (m_parameters->ReadNextAndPreviousTextValues(kNode, m_group, m_index, count, kUpwards,
                                                        static_cast<WORD>(last), entries) != 0)
            return Between::Failed;
        for (const CValueTextEntry& entry : entries) {
            const int value = AsNumber(entry.value, isSigned);
            if (value <= last || value > high) return Between::Outside;
            met[value] = ValueText(value);
            last = value;
        }
        if (entries.size() < count) break;
    }
    if (met.empty()) return Between::Failed;
    lowest = met.begin()->first;
    highest = met.rbegin()->first;
    texts = std::move(met);
    return Between::Read;
}

// The last permitted value in the direction from a value whose neighbour there
// is known, recording the texts met; none when the drive stopped answering or
// the walk did not end.
std::optional<int> Reader::WalkToEnd(int from, int neighbour, bool upwards, std::map<int, CString>& texts,
                                     bool isSigned) {
    int value = from;
    for (int replies = 0; replies < kMaxWalkReplies; ++replies) {
        if (neighbour == value) return value;
        texts[neighbour] = ValueText(neighbour);
        value = neighbour;
        WORD previous = 0, next = 0;
        if (m_parameters->ReadNextAndPreviousValue(kNode, m_group, m_index, static_cast<WORD>(value), previous, next) !=
            0)
            return std::nullopt;
        neighbour = AsNumber(upwards ? next : previous, isSigned);
    }
    return std::nullopt;
}

// The last permitted value on one side of a value, from the value texts
// service, recording the values met (with the texts of the drive's text files);
// the value itself when the side is empty. None when a read failed, the answers
// went the wrong way, or the side did not end within the walk's bound.
std::optional<int> Reader::ReadSideToEnd(int from, bool upwards, std::map<int, CString>& texts, bool isSigned) {
    int last = from;
    for (int values = 0; values <= kMaxWalkReplies;) {
        std::vector<CValueTextEntry> entries;
        if (m_parameters->ReadNextAndPreviousTextValues(kNode, m_group, m_index, kValuesACall,
                                                        upwards ? kUpwards : kDownwards, static_cast<WORD>(last),
                                                        entries) != 0)
            return std::nullopt;
        for (const CValueTextEntry& entry : entries) {
            const int value = AsNumber(entry.value, isSigned);
            if (upwards ? value <= last : value >= last) return std::nullopt;
            texts[value] = ValueText(value);
            last = value;
        }
        values += static_cast<int>(entries.size());
        if (entries.size() < kValuesACall) return last;
    }
    return std::nullopt;
}

// A list of the permitted raw values themselves, from low values upwards.
void Reader::ReadPermittedValueTexts(Description& d) {
    const bool isSigned = IsSignedFormat(m_format) || m_format == 0x81;
    d.valueListType = 2;
    d.minimum = d.maximum = 0;
    WORD value = kPermittedValuesStart;
    for (int replies = 0; replies < kMaxWalkReplies; ++replies) {
        WORD previous = 0, next = 0;
        if (m_parameters->ReadNextAndPreviousValue(kNode, m_group, m_index, value, previous, next) != 0) break;
        if (next == value) break;
        d.valueList.push_back(CString::FormatC(L"%d", AsNumber(next, isSigned)));
        value = next;
    }
}

// A list kept as it was (its value could not be read) keeps its state too: what
// it still waits for stays to be read.
void Apply(const Description& d, BYTE displayFormat, bool dcDrive, CParameter& parameter, bool listKept = false) {
    parameter.SetChangingAffectsToOtherParameters((d.statusWord & kAffectsOthersBit) ? 1 : 0);
    parameter.SetDWValue(d.current.value_or(0), false);
    // A value the walk could not read is not the drive's: marked so, it is read
    // again by whoever needs it, and never written back.
    parameter.SetDriveDependent(!d.current.has_value());
    if (listKept) return;
    if (d.sizedList) {
        parameter.SetSAPDisplayFormat(displayFormat);
        parameter.SetValueListInitializeState(false);
        if ((displayFormat & CParameter::kValueListBit) && !dcDrive) parameter.SetValueListInitializeState(true);
        if (d.currentOutsideList) parameter.GetValueList();   // reads the whole list now
    } else if (displayFormat & CParameter::kValueListBit) {
        parameter.SetValueListInitializeState(true);
        parameter.SetSAPDisplayFormat(displayFormat);
    }
    parameter.SetPermittedValuesPending(d.permitted, d.driveMinimum, d.driveMaximum);
}

bool Describe(CTarget* target, BYTE group, BYTE index, WORD minimum, WORD maximum, BYTE displayFormat, BYTE unitCode,
              bool readName, std::optional<WORD> value, Description& d, bool& dcDrive) {
    if (!target || !target->GetDriveTexts()) return false;
    Reader reader(target, target->GetDriveTexts(), group, index, displayFormat);
    CDriveInfo* info = target->GetDriveInfo();
    dcDrive = info && info->IsGVR936OrGVR876();
    return reader.Read(minimum, maximum, unitCode, readName, value, d);
}
}   // namespace

std::unique_ptr<CParameter> CParCreator::CreateParameter(CTarget* target, BYTE group, BYTE index, WORD minimum,
                                                         WORD maximum, BYTE displayFormat, BYTE unitCode,
                                                         CParameterGroup* parent, bool readName, WORD* failure,
                                                         std::optional<WORD> value) {
    Description d;
    bool dcDrive = false;
    const bool described =
        Describe(target, group, index, minimum, maximum, displayFormat, unitCode, readName, value, d, dcDrive);
    if (failure) *failure = d.statusWordFailure;
    if (!described) return nullptr;
    auto parameter = std::make_unique<CParameter>(
        parent, CString::FormatC(L"%02d", index), d.name, static_cast<WORD>(group * 100 + index), d.type,
        static_cast<double>(d.minimum) / d.resolution, static_cast<double>(d.maximum) / d.resolution, d.resolution,
        d.unit, d.dataType, &d.valueList, d.valueListType);
    Apply(d, displayFormat, dcDrive, *parameter);
    return parameter;
}

bool CParCreator::ReadPermittedValues(CTarget* target, CParameter& parameter, bool walk) {
    if (!target || !target->GetDriveTexts()) return false;
    const WORD reg = parameter.GetRegister();
    Reader reader(target, target->GetDriveTexts(), static_cast<BYTE>(reg / 100), static_cast<BYTE>(reg % 100),
                  parameter.GetSAPDisplayFormat());
    return reader.ReadPermitted(parameter, walk);
}

CParameter* CParCreator::CreateParameter(CTarget* target, BYTE group, BYTE index, WORD minimum, WORD maximum,
                                         BYTE displayFormat, BYTE unitCode, CParameterGroup*, CParameter* existing,
                                         bool readName, WORD* failure, std::optional<WORD> value) {
    if (failure) *failure = 0;
    if (!existing) return nullptr;
    Description d;
    bool dcDrive = false;
    const bool described =
        Describe(target, group, index, minimum, maximum, displayFormat, unitCode, readName, value, d, dcDrive);
    if (failure) *failure = d.statusWordFailure;
    if (!described) return nullptr;
    if (readName) {
        existing->SetName(d.name);
        existing->SetType(d.type);
    }
    // The value list and the limits it spans are built around the current value:
    // without it they would miss its text, so a failed read leaves them as they were.
    const bool keepList = !d.current && existing->IsValueList();
    if (!keepList) {
        existing->SetMinValue(static_cast<double>(d.minimum) / d.resolution);
        existing->SetMaxValue(static_cast<double>(d.maximum) / d.resolution);
    }
    existing->SetResolution(d.resolution);
    existing->SetUnit(d.unit);
    existing->SetDataType(d.dataType);
    if (!keepList) {
        existing->SetValueList(&d.valueList);
        existing->SetValueListType(d.valueListType);
    }
    Apply(d, displayFormat, dcDrive, *existing, keepList);
    return existing;
}
