#include "CParFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>
#include <span>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CDriveTextCleaner.h"
#include "CErrorStorage.h"
#include "CIniFile.h"
#include "CLargeDriveBackupData.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "CTextFile.h"
#include "CWholeFile.h"
#include "DriveFamilies.h"

namespace {

// Numbered texts.
constexpr unsigned kIdFileMissing = 1;        // "File named 'REPLACENAME' was not found."
constexpr unsigned kIdCannotOpen = 2;         // "Unable to open par file 'REPLACENAME'."
constexpr unsigned kIdBadVersionLine = 3;
constexpr unsigned kIdNoGroup = 4;
constexpr unsigned kIdEmptyRow = 5;
constexpr unsigned kIdBadSeparators = 6;
constexpr unsigned kIdNoRoot = 7;
constexpr unsigned kIdBadPath = 8;            // "Invalid par file name, 'REPLACENAME'."
constexpr unsigned kIdBadGroupIndex = 9;
constexpr unsigned kIdBadGroupName = 10;
constexpr unsigned kIdBadGroupLine = 11;
constexpr unsigned kIdFirstFieldLabel = 12;   // 12-20: "index" ... "data type"
constexpr unsigned kIdBadField = 21;
constexpr unsigned kIdBadLimits = 22;
constexpr unsigned kIdHeaderMarker = 69;      // "PARVANE 2 Parameters & Signal file"
constexpr unsigned kIdBadHeader = 70;
constexpr unsigned kIdCannotWrite = 430;      // "Could not open file for write.\n\n"
constexpr unsigned kIdWriteFailed = 907;      // "Could not write the file.\n\n"
constexpr int kMaxSystemText = 255;

constexpr std::wstring_view kGroupMark = L";-1;0;";
// A group line's register and type fields.
constexpr std::wstring_view kGroupRegister = L"-1";
constexpr std::wstring_view kGroupType = L"0";
constexpr std::wstring_view kLargeDriveMark = L"bck";
// Kinds of large-drive records.
constexpr const wchar_t* kCheck = L"chk";
constexpr const wchar_t* kLock = L"lck";
constexpr const wchar_t* kRun = L"run";
constexpr const wchar_t* kSleep = L"sleep";
constexpr wchar_t kSeparator = L';';
constexpr wchar_t kListSeparator = L'\t';
constexpr const wchar_t* kLineEnd = L"\r\n";
// Value-list-and-value parameters of types 1, 3 and 6 are stored as 9, 10 and 11.
constexpr std::pair<int, int> kListAndValueTypes[] = {{9, 1}, {10, 3}, {11, 6}};
// Drives whose parameter files are written as UTF-16.
constexpr const auto& kUnicodeDrives = drivefamilies::kUnicodeParameterFileModels;
constexpr int kGroup99 = 99;

CString Text(unsigned id) { return CLibraryFrame::LoadText(id); }

// Notes the fields of a line as views into it, separator by separator.
template <typename Fields>
class FieldCutter {
public:
    FieldCutter(const wchar_t* line, Fields& fields) : m_line(line), m_fields(fields) {}
    void SeparatorAt(std::size_t at) {
        if (m_count < Fields::kKept) m_fields.kept[m_count] = std::wstring_view(m_line + m_start, at - m_start);
        ++m_count;
        m_start = at + 1;
    }
    void End(std::size_t size) {
        if (m_count < Fields::kKept) m_fields.kept[m_count] = std::wstring_view(m_line + m_start, size - m_start);
        m_fields.count = m_count + 1;
    }

private:
    const wchar_t* m_line;
    Fields& m_fields;
    std::size_t m_count = 0, m_start = 0;
};

// The fields of a line as views into it.
template <typename Fields>
void Split(std::wstring_view line, Fields& fields) {
    FieldCutter cutter(line.data(), fields);
    for (std::size_t at = 0; at < line.size(); ++at)
        if (line[at] == kSeparator) cutter.SeparatorAt(at);
    cutter.End(line.size());
}

// Decodes a line of 8-bit text into the buffer and notes its fields, in one pass
// over its bytes: each byte stands for one character, and the separator is the
// same byte in every code page. The bytes of the code page's own characters
// (80-9F hex) are mended afterwards, in the rare line that has any byte over 7F
// hex. The buffer is sized before the first view into it is taken and is neither
// resized nor moved while the views are in use: the mending writes into the
// characters already there.
template <typename Fields>
std::wstring_view DecodeAndSplit(std::string_view bytes, std::wstring& buffer, Fields& fields) {
    if (buffer.size() < bytes.size()) buffer.resize(bytes.size());
    const char* in = bytes.data();
    wchar_t* out = buffer.data();
    const std::size_t n = bytes.size();
    FieldCutter cutter(out, fields);
    unsigned high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        out[i] = static_cast<wchar_t>(byte);
        high |= byte & 0x80u;
        if (byte == static_cast<unsigned char>(kSeparator)) cutter.SeparatorAt(i);
    }
    cutter.End(n);
    if (high != 0) CWholeFile::DecodeAnsi(bytes, std::span<wchar_t>(out, n));
    return std::wstring_view(out, n);
}

// A column that may hold a reference; anything else is not handed on as one.
CString MaybeReference(std::wstring_view text) {
    return !text.empty() && text.front() == L'#' ? CString(text) : CString();
}

// The value-list column holds a list (entries joined by TAB) or a reference to
// the parameter whose list is shown. A list whose first and last entries are the
// excluded-entry mark begins and ends with "#" as well; a reference is never more
// than one entry and never the mark itself.
CString ListColumnReference(std::wstring_view text) {
    const bool oneEntry = text.find(kListSeparator) == std::wstring_view::npos;
    return oneEntry && text != CParameter::kExcludedEntry ? MaybeReference(text) : CString();
}

// "DD" in any letter case: the drive-dependent mark.
bool IsDriveDependentMark(std::wstring_view text) {
    return text.size() == 2 && (text[0] == L'D' || text[0] == L'd') && (text[1] == L'D' || text[1] == L'd');
}

CString ExtensionOf(const CString& path) {
    const int dot = path.ReverseFind(L'.');
    return dot < 0 ? CString() : path.Mid(dot);
}

// A text written into a field: the characters that end fields and lines are marked,
// as texts coming in from drives are, so the line reads back with every field in place.
CString FieldText(const CString& text) { return CDriveTextCleaner::Clean(text); }

CString NowText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CString::FormatC(L"%s %s %02d %04d %02d:%02d:%02d", days[local.tm_wday], months[local.tm_mon],
                            local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

CParFile::CParFile(CString path) : m_path(std::move(path)) {}
CParFile::~CParFile() = default;

void CParFile::SetPath(CString path) { m_path = std::move(path); }

CString CParFile::GetErrorMessage() {
    CString message = m_errorText;
    m_errorText.Empty();
    message.TrimRight(L"\n");
    return message;
}

bool CParFile::HasHeaderLine() const {
    const CString extension = ExtensionOf(m_path);
    for (const wchar_t* withHeader : {L".pvp", L".pvb", L".ap"})
        if (extension.CompareNoCase(withHeader) == 0) return true;
    return false;
}

void CParFile::AddLineError(unsigned id) {
    m_errorText += CLibraryFrame::ReplaceAll(Text(id), L"REPLACELINE", CString::FormatC(L"%d", m_lineNumber));
}

void CParFile::AddFieldError(unsigned labelId) {
    const CString text = CLibraryFrame::ReplaceAll(Text(kIdBadField), L"REPLACEFIELD", Text(labelId));
    m_errorText += CLibraryFrame::ReplaceAll(text, L"REPLACELINE", CString::FormatC(L"%d", m_lineNumber));
}

CString CParFile::FormatLimit(double value, int resolution) {
    const wchar_t* format = resolution == 10 ? L"%0.1f" : resolution == 100 ? L"%0.2f" : L"%0.f";
    CString text = CString::FormatC(format, value);
    if (CIniFile::ParseDouble(text.str()) == value) return text;
    // These digits would lose the limit: write it in full so that it reads back the same.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString::FromUtf8(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

DWORD CParFile::ParseStoredValue(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<unsigned long long>(value * 10 + static_cast<unsigned>(text[i] - L'0'), 0xFFFFFFFFull);
    // A negative text wraps as an unsigned conversion does.
    return static_cast<DWORD>(negative ? 0ull - value : value);
}

// ---- Reading ----

bool CParFile::ReadFile(CParameterGroup* root, bool values) {
    m_lineNumber = 1;
    m_errorText.Empty();
    m_cutLine = 0;
    struct stat status {};
    if (::stat(m_path.ToUtf8().c_str(), &status) != 0) {
        m_errorText = CLibraryFrame::ReplaceAll(Text(kIdFileMissing), L"REPLACENAME", m_path);
        return false;
    }
    CTextFile file;
    if (!file.Open(m_path, CTextFile::modeRead | CTextFile::typeText)) {
        m_errorText = CLibraryFrame::ReplaceAll(Text(kIdCannotOpen), L"REPLACENAME", m_path);
        return false;
    }
    if (!root) {
        m_errorText = Text(kIdNoRoot);
        return false;
    }
    if (HasHeaderLine() && !ReadHeader(file)) return false;
    std::wstring_view line;
    std::string_view bytes;
    std::wstring decoded;   // the line of an 8-bit file
    if (!file.ReadLine(line)) return true;
    if (IsCutOff(file, std::count(line.begin(), line.end(), kSeparator) >= 2)) return true;
    ReadVersionLine(CString(line), root);
    ++m_lineNumber;

    CParameterGroup* group = nullptr;
    // A group's parameters join it together, when the next group begins or the
    // file ends: the tree changes once for each group, not once for each line.
    CParameterSetList parameters;
    auto addParameters = [&] {
        if (group) group->AddChildren(parameters);
    };
    Fields fields;
    while (file.ReadUndecodedLine(line, bytes)) {
        std::wstring_view text = line;
        if (file.IsUnicode()) Split(text, fields);
        else text = DecodeAndSplit(bytes, decoded, fields);
        const std::size_t separators = fields.count - 1;
        const bool parameterShape = separators >= 9 && separators <= 11;
        const bool groupFields = fields[1] == kGroupRegister && fields[2] == kGroupType;
        // A parameter whose limits are -1 and 0 also holds ";-1;0;": the fields tell.
        const bool groupLine = (groupFields || !parameterShape) && text.find(kGroupMark) != std::wstring_view::npos;
        // The writer ends group and parameter lines with a separator, after the
        // stored value where there is one: a last line so ended is whole.
        const bool closed = !text.empty() && text.back() == kSeparator;
        const bool whole = closed && (groupLine || (parameterShape && (!values || separators == 11)));
        if (IsCutOff(file, whole)) break;
        if (groupLine) {
            addParameters();
            group = ReadGroupLine(fields, root);
        } else if (parameterShape) {
            if (group) parameters.push_back(ReadParameterLine(fields, group, values));
            else AddLineError(kIdNoGroup);
        } else if (text.substr(0, kLargeDriveMark.size()) == kLargeDriveMark) {
            ReadLargeDriveLine(text, fields, root);
        } else if (text.empty()) {
            AddLineError(kIdEmptyRow);
        } else {
            AddLineError(kIdBadSeparators);
        }
        ++m_lineNumber;
    }
    addParameters();
    return true;
}

// A last line without a line end is read when it is whole: scripts and hand
// edits often leave the last line end off. One that may have been cut (a value
// that could go on) is not read, so no part of a value goes into the tree; the
// file counts as incomplete and the line's number is kept.
bool CParFile::IsCutOff(const CTextFile& file, bool wholeLine) {
    if (!file.AtEnd() || !file.EndsInsideALine() || wholeLine) return false;
    m_cutLine = m_lineNumber;
    return true;
}

bool CParFile::ReadHeader(CTextFile& file) {
    CString line;
    if (!file.ReadString(line)) return true;   // an empty file reads as empty
    const CString marker = Text(kIdHeaderMarker);
    if (line.Mid(1, marker.GetLength()) != marker) {
        m_errorText += Text(kIdBadHeader);
        return false;
    }
    ++m_lineNumber;
    return true;
}

void CParFile::ReadVersionLine(const CString& line, CParameterGroup* root) {
    const CString withEnd = line + CString(kSeparator);
    Fields fields;
    Split(withEnd.str(), fields);
    const CString name(fields[0]), osVersion(fields[1]), hwVersion(fields[2]);
    root->SetName(name);
    root->SetOsVersion(osVersion);
    root->SetHwVersion(hwVersion);
    if (name.IsEmpty() || osVersion.IsEmpty() || hwVersion.IsEmpty()) AddLineError(kIdBadVersionLine);
}

CParameterGroup* CParFile::ReadGroupLine(const Fields& fields, CParameterGroup* root) {
    if (fields[1] != kGroupRegister || fields[2] != kGroupType) {
        AddLineError(kIdBadGroupLine);
        return nullptr;
    }
    const CString index(fields[0]), name(fields[3]);
    if (index.IsEmpty()) AddLineError(kIdBadGroupIndex);
    if (name.IsEmpty()) AddLineError(kIdBadGroupName);
    if (index.IsEmpty() || name.IsEmpty()) return nullptr;
    auto group = std::make_unique<CParameterGroup>(root, name, index, 0, 0, false);
    group->SetIsChildrenInitialized(true);
    CParameterGroup* added = group.get();
    root->AddChild(std::move(group));
    root->SetIsChildrenInitialized(true);
    return added;
}

std::unique_ptr<CParameterSet> CParFile::ReadParameterLine(const Fields& fields, CParameterGroup* group, bool values) {
    // Fields 1 to 9; an empty mandatory field (all but name and unit) is reported
    // and read as its label.
    std::wstring_view field[9];
    for (std::size_t n = 0; n < std::size(field); ++n) field[n] = fields[n];
    std::unique_ptr<CString[]> labels;   // only for a line with an empty mandatory field
    for (const std::size_t n : {0u, 1u, 2u, 4u, 5u, 6u, 8u}) {
        if (!field[n].empty()) continue;
        const unsigned label = kIdFirstFieldLabel + static_cast<unsigned>(n);
        AddFieldError(label);
        if (!labels) labels = std::make_unique<CString[]>(std::size(field));
        labels[n] = Text(label);
        field[n] = labels[n].str();
    }
    const std::wstring_view listText = fields[9];
    const double minimum = CIniFile::ParseDouble(field[4]);
    const double maximum = CIniFile::ParseDouble(field[5]);

    CValueList list;
    int listType = 0;
    if (!listText.empty()) {
        if (minimum == 0.0 && maximum == 0.0) listType = 2;
        else if (minimum <= maximum) listType = 1;
        else AddLineError(kIdBadLimits);
        if (listType != 0) list = CValueList::Split(listText, kListSeparator);
    }

    int type = CIniFile::ParseInt(field[2]);
    bool listAndValue = false;
    for (const auto& [stored, actual] : kListAndValueTypes)
        if (type == stored) {
            type = actual;
            listAndValue = true;
        }

    auto parameter = std::make_unique<CParameter>(group, CParameterSet::NodeTexts{field[0], field[3]},
                                                  static_cast<WORD>(CIniFile::ParseInt(field[1])), type, minimum,
                                                  maximum, CIniFile::ParseInt(field[6]), field[7],
                                                  CIniFile::ParseInt(field[8]), std::move(list), listType);
    if (listAndValue) parameter->SetValueListAndValueParameter(true);
    const std::wstring_view columns[] = {field[4], field[5], field[6], listText, field[8], field[7]};
    if (std::any_of(std::begin(columns), std::end(columns), [](std::wstring_view c) { return c.starts_with(L'#'); })) {
        CString minRef = MaybeReference(field[4]), maxRef = MaybeReference(field[5]),
                resolutionRef = MaybeReference(field[6]), parameterRef = ListColumnReference(listText),
                dataTypeRef = MaybeReference(field[8]), unitRef = MaybeReference(field[7]);
        parameter->SetReferences(minRef, maxRef, resolutionRef, parameterRef, dataTypeRef, unitRef);
    }
    if (values) {
        const std::wstring_view stored = fields[10];
        const bool driveDependent = IsDriveDependentMark(stored);
        if (driveDependent) parameter->SetDriveDependent(true);
        parameter->SetDWValue(driveDependent ? 0 : ParseStoredValue(stored), false);
    }
    return parameter;
}

void CParFile::ReadLargeDriveLine(std::wstring_view line, const Fields& fields, CParameterGroup* root) {
    if (!root->GetLargeDriveBackupData()) root->SetLargeDriveBackupData(std::make_unique<CLargeDriveBackupData>());
    CLargeDriveBackupData* data = root->GetLargeDriveBackupData();

    const std::wstring_view kind = fields[1];
    const bool known = kind == kCheck || kind == kLock || kind == kRun || kind == kSleep;
    std::unique_ptr<CControlParameter> item;
    if (fields[0] == kLargeDriveMark && known && !fields[2].empty() &&
        !fields[3].empty() && !fields[4].empty()) {
        item = std::make_unique<CControlParameter>();
        item->SetLargeDriveParameter(static_cast<WORD>(CIniFile::ParseInt(fields[2])),
                                     static_cast<WORD>(CIniFile::ParseInt(fields[3])));
        item->SetDWValue(ParseStoredValue(fields[4]));
        if (kind == kSleep) item->SetUnit(CLargeDriveBackupData::kPauseUnit);
    }
    // The list is chosen by the kind found anywhere in the line; a line that made no
    // item leaves an empty place there.
    auto contains = [&](const wchar_t* mark) { return line.find(mark) != std::wstring_view::npos; };
    if (contains(kRun) || contains(kSleep)) data->AddIDRunParameter(std::move(item));
    else if (contains(kCheck)) data->AddCheckParameter(std::move(item));
    else if (contains(kLock)) data->SetLockParameter(std::move(item));
}

// ---- Writing ----

bool CParFile::IsUnicodeRoot(CParameterGroup* root) {
    CTarget* drive = root->GetTarget();
    const CSAPDriveTexts* texts = drive ? drive->GetDriveTexts() : nullptr;
    if (texts && texts->IsUnicodeText()) return true;
    const CString name = root->GetName();
    return std::any_of(std::begin(kUnicodeDrives), std::end(kUnicodeDrives),
                       [&](const wchar_t* drive) { return name == drive; });
}

CString CParFile::HeaderLine() const { return L"[" + Text(kIdHeaderMarker) + L" " + NowText() + L"]"; }

CString CParFile::GroupLine(CParameterGroup* group) const {
    return FieldText(group->GetIndex()) + L";-1;0;" + FieldText(group->GetName()) + L";";
}

CString CParFile::ParameterLine(CParameter* parameter, bool values) const {
    CString minRef, maxRef, resolutionRef, parameterRef, dataTypeRef, unitRef;
    if (parameter->IsDynamicParameter())
        parameter->GetReferences(minRef, maxRef, resolutionRef, parameterRef, dataTypeRef, unitRef);
    // A column holding a reference is written as the reference, without reading
    // what it stands for: a unit reference would show another parameter's value,
    // and writing a file must leave the tree as it is.
    auto either = [](const CString& reference, auto literal) { return reference.IsEmpty() ? literal() : reference; };

    int type = parameter->GetType();
    if (parameter->IsValueListAndValueParameter())
        for (const auto& [stored, actual] : kListAndValueTypes)
            if (type == actual) type = stored;
    const int resolution = parameter->GetResolution();

    CString line = FieldText(parameter->GetIndex());
    line += CString::FormatC(L";%d;%d;", parameter->GetRegister(), type);
    line += FieldText(parameter->GetName()) + L";";
    line += either(minRef, [&] { return FormatLimit(parameter->GetMinValue(), resolution); }) + L";";
    line += either(maxRef, [&] { return FormatLimit(parameter->GetMaxValue(), resolution); }) + L";";
    line += either(resolutionRef, [&] { return CString::FormatC(L"%d", resolution); }) + L";";
    line += either(unitRef, [&] { return FieldText(parameter->GetUnit()); }) + L";";
    line += either(dataTypeRef, [&] { return CString::FormatC(L"%d", parameter->GetDataType()); }) + L";";

    CString listText = parameterRef;
    if (listText.IsEmpty()) {
        const std::unique_ptr<CStringArray> list = parameter->GetValueList();   // loads a drive-held list first
        if (list && !list->empty()) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (i > 0) listText += kListSeparator;
                listText += FieldText((*list)[i]);
            }
            if (list->size() == 1 && listText.IsEmpty()) listText = L"  ";
        }
    }
    if (!listText.IsEmpty() || values) line += listText + L";";
    if (values) {
        line += parameter->IsDriveDependent() ? CString(L"DD") : CString::FormatC(L"%u", parameter->GetDWValue());
        line += L";";
    }
    return line;
}

std::vector<CParameterGroup*> CParFile::GroupsInWritingOrder(CParameterGroup* root) {
    std::vector<CParameterGroup*> groups;
    if (const CParameterSetList* children = root->GetChildren())
        for (const auto& child : *children)
            if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) groups.push_back(group);
    if (!root->IsLargeDrive()) return groups;
    // Large drives: group 99 goes just before the first group that is not a signal group.
    const auto group99 = std::find_if(groups.begin(), groups.end(), [](CParameterGroup* g) {
        return g->GetIndex() == CString::FormatC(L"%d", kGroup99);
    });
    if (group99 == groups.end()) return groups;
    CParameterGroup* moved = *group99;
    std::vector<CParameterGroup*> others(groups.begin(), group99);
    others.insert(others.end(), group99 + 1, groups.end());
    const auto firstPlain = std::find_if(others.begin(), others.end(), [](CParameterGroup* g) {
        return !g->IsSignalGroup();
    });
    if (firstPlain == others.end()) return groups;
    others.insert(firstPlain, moved);
    return others;
}

bool CParFile::WriteFile(CParameterGroup* root, bool values) { return Write(root, values, false); }

bool CParFile::WriteFileWithLargeDriveData(CParameterGroup* root) { return Write(root, true, true); }

bool CParFile::Write(CParameterGroup* root, bool values, bool largeDriveData) {
    m_errorText.Empty();
    if (!root) {
        m_errorText = Text(kIdNoRoot);
        return false;
    }
    CLargeDriveBackupData* data = largeDriveData ? root->GetLargeDriveBackupData() : nullptr;
    if (data) UploadLargeDriveData(*data);
    const bool unicode = IsUnicodeRoot(root);
    if (m_path.IsEmpty()) {
        m_errorText = CLibraryFrame::ReplaceAll(Text(kIdBadPath), L"REPLACENAME", m_path);
        return false;
    }
    CTextFile file;
    CString failure;
    const UINT flags = CTextFile::modeWrite | CTextFile::modeCreate | CTextFile::typeText |
                       (unicode ? CTextFile::typeUnicode : 0);
    if (!file.Open(m_path, flags, &failure)) {
        m_errorText = Text(kIdCannotWrite) + failure.Left(kMaxSystemText);
        return false;
    }
    if (HasHeaderLine()) file.WriteString(HeaderLine() + kLineEnd);
    file.WriteString(FieldText(root->GetName()) + L";" + FieldText(root->GetOsVersion()) + L";" +
                     FieldText(root->GetHwVersion()) + kLineEnd);
    for (CParameterGroup* group : GroupsInWritingOrder(root)) {
        file.WriteString(GroupLine(group) + kLineEnd);
        const CParameterSetList* children = group->GetChildren();
        if (!children) continue;
        for (const auto& child : *children)
            if (auto* parameter = dynamic_cast<CParameter*>(child.get()))
                file.WriteString(ParameterLine(parameter, values) + kLineEnd);
    }
    if (data) WriteLargeDriveLines(file, *data);
    // One commit: the file is the old one or the whole new one, and its result is the write's.
    if (!file.Close()) {
        m_errorText = Text(kIdWriteFailed) + file.ErrorText().Left(kMaxSystemText);
        return false;
    }
    return true;
}

CString CParFile::LargeDriveLine(const wchar_t* kind, const CControlParameter& item) {
    WORD group = 0, index = 0;
    item.GetLargeDriveParameter(group, index);
    return CString::FormatC(L"%ls;%ls;%d;%d;%u", kLargeDriveMark.data(), kind, group, index, item.GetDWValue());
}

// The values recorded are the drive's: a failed upload keeps the value held.
void CParFile::UploadLargeDriveData(CLargeDriveBackupData& data) {
    auto upload = [](CControlParameter& item) {
        const WORD status = item.Upload();
        if (status != 0) CErrorStorage::AddError(CCommunicationFacade::GetErrorMessage(status, false));
    };
    for (const auto& item : data.GetCheckParameters())
        if (item) upload(*item);
    for (const auto& item : data.GetIDRunParameters())
        if (item && !CLargeDriveBackupData::IsPause(*item)) upload(*item);
}

void CParFile::WriteLargeDriveLines(CTextFile& file, CLargeDriveBackupData& data) {
    for (const auto& item : data.GetCheckParameters())
        if (item) file.WriteString(LargeDriveLine(kCheck, *item) + kLineEnd);
    if (CControlParameter* lock = data.GetLockParameter()) file.WriteString(LargeDriveLine(kLock, *lock) + kLineEnd);
    for (const auto& item : data.GetIDRunParameters())
        if (item)
            file.WriteString(LargeDriveLine(CLargeDriveBackupData::IsPause(*item) ? kSleep : kRun, *item) + kLineEnd);
}

void CParFile::WriteLargeDriveData(CParameterGroup* root) {
    CLargeDriveBackupData* data = root ? root->GetLargeDriveBackupData() : nullptr;
    if (!data) return;
    UploadLargeDriveData(*data);
    m_errorText.Empty();
    if (m_path.IsEmpty()) {
        m_errorText = CLibraryFrame::ReplaceAll(Text(kIdBadPath), L"REPLACENAME", m_path);
        return;
    }
    CTextFile file;
    CString failure;
    const UINT flags = CTextFile::modeWrite | CTextFile::modeCreate | CTextFile::modeNoTruncate | CTextFile::typeText |
                       (IsUnicodeRoot(root) ? CTextFile::typeUnicode : 0);
    if (!file.Open(m_path, flags, &failure)) {
        m_errorText = Text(kIdCannotWrite) + failure.Left(kMaxSystemText);
        return;
    }
    file.SeekToEnd();
    WriteLargeDriveLines(file, *data);
    if (!file.Close()) m_errorText = Text(kIdWriteFailed) + file.ErrorText().Left(kMaxSystemText);
}
