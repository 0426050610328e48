#include "CMonitorFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "CLibraryFrame.h"
#include "CMonitorData.h"
#include "CSafeFileWriter.h"
#include "CWholeFile.h"
#include "IMonitorBlock.h"

namespace {
// Message numbers of the string table.
constexpr UINT kFileNotFound = 36;
constexpr UINT kCannotOpen = 37;
constexpr UINT kInvalidHeaderLine = 38;
constexpr UINT kInvalidValue = 41;
constexpr UINT kInvalidFileName = 42;
constexpr UINT kCannotWrite = 430;
constexpr UINT kNothingToSave = 915;
constexpr UINT kNotMonitorFile = 916;

// The settings lines of a block, in the order they are written and expected.
enum Setting { Index, Name, Interval, MaxValue, MinValue, Register, Resolution, DataType, Scale, SampleAmount,
               LargeDriveParameter, SettingCount };
constexpr std::array<std::u16string_view, SettingCount> kKeys = {
    u"Index", u"Name", u"Interval", u"MaxValue", u"MinValue", u"Register", u"Resolution", u"DataType", u"Scale",
    u"SampleAmount", u"LargeDriveParameter"};
constexpr std::u16string_view kEndMarker = u"end";

// Samples move between the store and the document in chunks of this many.
constexpr std::size_t kChunk = 4096;
// The document is handed to the file in pieces of about this many bytes.
constexpr std::size_t kFlushBytes = 1 << 20;

std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

// The field as plain ASCII in buffer; false when it holds anything else or is too long to be a number.
bool Narrow(std::u16string_view field, char* buffer, std::size_t size, std::size_t& length) {
    if (field.size() > size) return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] > 0x7F) return false;
        buffer[i] = static_cast<char>(field[i]);
    }
    length = field.size();
    return true;
}

// A whole field that is one finite decimal number, in the C locale.
bool ParseDouble(std::u16string_view field, double& value) {
    char buffer[512];
    std::size_t length = 0;
    field = Trimmed(field);
    if (field.empty() || !Narrow(field, buffer, sizeof buffer, length)) return false;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    return error == std::errc() && end == buffer + length && std::isfinite(value);
}

// A whole field that is one integer within what a 32-bit field can have been written from.
bool ParseInteger(std::u16string_view field, long long& value) {
    char buffer[32];
    std::size_t length = 0;
    field = Trimmed(field);
    if (field.empty() || !Narrow(field, buffer, sizeof buffer, length)) return false;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    return error == std::errc() && end == buffer + length && value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::uint32_t>::max();
}

// The text before the first ";", taken off the line with the ";"; empty, with the
// line left alone, when there is no ";".
std::u16string_view SplitField(std::u16string_view& line) {
    const std::size_t separator = line.find(u';');
    if (separator == std::u16string_view::npos) return {};
    const std::u16string_view field = line.substr(0, separator);
    line.remove_prefix(separator + 1);
    return field;
}

CString ToCString(std::u16string_view text) { return CString::FromUtf16LE(Utf16Bytes(text)); }

// Builds the document as UTF-16LE bytes and hands it to the file piece by piece.
class DocumentWriter {
public:
    explicit DocumentWriter(CSafeFileWriter& file) : m_file(file) { m_bytes.reserve(kFlushBytes + 4096); }

    void Ascii(std::string_view text) {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 2 * text.size());
        char* out = m_bytes.data() + at;
        for (char c : text) {
            *out++ = c;
            *out++ = '\0';
        }
    }
    void Text(const CString& text) { m_bytes += text.ToUtf16LE(); }
    void Key(Setting setting) {
        m_bytes += Utf16Bytes(kKeys[setting]);
        Ascii(";");
    }
    // Exactly the double: the shortest decimal that reads back to it, with at
    // least six decimals, so that whole values look as printf's "%f" has them.
    void Number(double value) {
        char buffer[400];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer - 8, value, std::chars_format::fixed);
        if (error != std::errc()) end = buffer;
        const char* dot = std::find(buffer, end, '.');
        const std::ptrdiff_t decimals = dot == end ? -1 : end - dot - 1;
        if (std::isfinite(value) && decimals < 6) {
            if (decimals < 0) *end++ = '.';
            for (std::ptrdiff_t d = std::max<std::ptrdiff_t>(decimals, 0); d < 6; ++d) *end++ = '0';
        }
        Ascii({buffer, static_cast<std::size_t>(end - buffer)});
    }
    void Integer(long long value) {
        char buffer[24];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        Ascii({buffer, static_cast<std::size_t>(end - buffer)});
    }
    // One settings line: the key, ";", the value and the closing ";".
    void TextLine(Setting setting, const CString& value) {
        Key(setting);
        Text(value);
        EndLine();
    }
    void IntegerLine(Setting setting, long long value) {
        Key(setting);
        Integer(value);
        EndLine();
    }
    void NumberLine(Setting setting, double value) {
        Key(setting);
        Number(value);
        EndLine();
    }
    void EndLine() { Ascii(";\r\n"); }

    bool Flush(bool always = false) {
        if (!always && m_bytes.size() < kFlushBytes) return true;
        const bool written = m_file.Write(m_bytes);
        m_bytes.clear();
        return written;
    }

private:
    CSafeFileWriter& m_file;
    std::string m_bytes;
};

void WriteSettings(DocumentWriter& out, IMonitorBlock& monitor) {
    out.TextLine(Index, monitor.GetMonitorIndex());
    out.TextLine(Name, monitor.GetMonitorName());
    out.IntegerLine(Interval, monitor.GetMonitorInterval());
    // The limits keep their decimals: rounding them would change the chart's range.
    out.NumberLine(MaxValue, monitor.GetMonitorMaxValue());
    out.NumberLine(MinValue, monitor.GetMonitorMinValue());
    out.IntegerLine(Register, monitor.GetMonitorRegister());
    out.IntegerLine(Resolution, monitor.GetMonitorResolution());
    out.IntegerLine(DataType, monitor.GetDataType());
    out.NumberLine(Scale, monitor.GetMonitorScale());
    out.IntegerLine(SampleAmount, monitor.GetSampleCount());
    WORD group = 0;
    WORD index = 0;
    monitor.GetLargeDriveParameter(group, index);
    // Written only when both are set.
    out.TextLine(LargeDriveParameter, group != 0 && index != 0 ? CString::FormatC(L"%d.%d", group, index) : CString());
}

bool WriteSamples(DocumentWriter& out, IMonitorBlock& monitor) {
    CMonitorData* data = monitor.GetMonitorData();
    std::array<double, kChunk> values;
    std::array<double, kChunk> times;
    std::uint64_t next = 0;
    while (const std::size_t count = data->CopySamples(next, values.data(), times.data(), kChunk)) {
        for (std::size_t i = 0; i < count; ++i) {
            out.Number(times[i]);
            out.Ascii(";");
            out.Number(values[i]);
            out.EndLine();
        }
        if (!out.Flush()) return false;
    }
    out.Ascii("end;end;\r\n\r\n\r\n");
    return out.Flush();
}
} // namespace

// Walks the document line by line and reads its blocks into monitors.
class CMonitorFile::Reader {
public:
    Reader(CMonitorFile& file, std::u16string text) : m_file(file), m_text(std::move(text)) {}

    bool ReadSettings(IMonitorBlock& monitor) {
        std::size_t afterSampleAmount = 0;
        int expected = Index;
        while (expected < SettingCount) {
            std::u16string_view line;
            if (!NextLine(line)) {
                if (expected == LargeDriveParameter) return true;
                // The document ends inside a settings block: the missing line is the bad one.
                return Fail(kInvalidHeaderLine, m_file.m_line + 1);
            }
            std::u16string_view rest = line;
            const std::u16string_view key = SplitField(rest);
            if (key == kKeys[expected]) {
                if (!Apply(monitor, static_cast<Setting>(expected), SplitField(rest)))
                    return Fail(kInvalidHeaderLine, m_file.m_line);
                if (expected == SampleAmount) afterSampleAmount = m_position;
                ++expected;
            } else if (expected == LargeDriveParameter) {
                // A document without LargeDriveParameter lines: this line is the first sample.
                if (!line.empty()) {
                    m_position = afterSampleAmount;
                    --m_file.m_line;
                }
                return true;
            } else if (!line.empty()) {
                return Fail(kInvalidHeaderLine, m_file.m_line);
            }
        }
        return true;
    }

    bool ReadSamples(IMonitorBlock& monitor) {
        CMonitorData* data = monitor.GetMonitorData();
        std::size_t count = 0;
        const auto flush = [&] {
            data->AddSamples(m_values.data(), m_times.data(), count);
            count = 0;
        };
        std::u16string_view line;
        while (NextLine(line)) {
            if (line.empty()) continue;
            const std::u16string_view timeText = SplitField(line);
            const std::u16string_view valueText = SplitField(line);
            if (timeText == kEndMarker || valueText == kEndMarker) break;
            if (!ParseDouble(timeText, m_times[count]) || !ParseDouble(valueText, m_values[count])) {
                flush();
                return Fail(kInvalidValue, m_file.m_line);
            }
            if (++count == kChunk) flush();
        }
        flush();
        return true;
    }

private:
    bool NextLine(std::u16string_view& line) {
        if (m_position >= m_text.size()) return false;
        const std::size_t end = m_text.find(u'\n', m_position);
        const std::size_t stop = end == std::u16string::npos ? m_text.size() : end;
        line = std::u16string_view(m_text).substr(m_position, stop - m_position);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        m_position = end == std::u16string::npos ? m_text.size() : end + 1;
        ++m_file.m_line;
        return true;
    }

    // Sets one setting of the monitor; false when its value cannot be one.
    static bool Apply(IMonitorBlock& monitor, Setting setting, std::u16string_view value) {
        long long integer = 0;
        double number = 0.0;
        // A numeric setting written without its value reads as 0.
        const bool empty = Trimmed(value).empty();
        switch (setting) {
        case Index: monitor.SetMonitorIndex(ToCString(value)); return true;
        case Name: monitor.SetMonitorName(ToCString(value)); return true;
        // A number beyond its field's range is refused, not wrapped into another value.
        case Interval:
            if (!empty && (!ParseInteger(value, integer) || integer < 0)) return false;
            monitor.SetMonitorInterval(static_cast<DWORD>(integer));
            return true;
        case MaxValue:
        case MinValue:
            if (!empty && !ParseDouble(value, number)) return false;
            setting == MaxValue ? monitor.SetMonitorMaxValue(number) : monitor.SetMonitorMinValue(number);
            return true;
        case Register:
            if (!empty && (!ParseInteger(value, integer) || integer < 0 || integer > 0xFFFF)) return false;
            monitor.SetMonitorRegister(static_cast<WORD>(integer));
            return true;
        case Resolution:
            if (!empty && (!ParseInteger(value, integer) || integer < 0 || integer > 0xFFFF)) return false;
            monitor.SetMonitorResolution(static_cast<WORD>(integer));
            return true;
        case DataType:
            if (!empty && (!ParseInteger(value, integer) || integer < std::numeric_limits<int>::min() ||
                           integer > std::numeric_limits<int>::max()))
                return false;
            monitor.SetDataType(static_cast<int>(integer));
            return true;
        case Scale:
            if (!empty && !ParseDouble(value, number)) return false;
            monitor.SetMonitorScale(number);
            return true;
        case SampleAmount:
            // The store is sized by it: it must be a count the monitor can hold.
            if (!ParseInteger(value, integer) || integer < 1 || integer > kMaxSampleAmount) return false;
            return monitor.SetSampleCount(static_cast<DWORD>(integer));
        case LargeDriveParameter: return ApplyLargeDriveParameter(monitor, value);
        default: return false;
        }
    }

    // "group.index"; nothing written leaves the monitor's signal as it was.
    static bool ApplyLargeDriveParameter(IMonitorBlock& monitor, std::u16string_view value) {
        if (value.empty()) return true;
        const std::size_t dot = value.find(u'.');
        long long group = 0;
        long long index = 0;
        if (dot == std::u16string_view::npos || !ParseInteger(value.substr(0, dot), group) ||
            !ParseInteger(value.substr(dot + 1), index) || group < 0 || group > 0xFFFF || index < 0 || index > 0xFFFF)
            return false;
        monitor.SetLargeDriveParameter(static_cast<WORD>(group), static_cast<WORD>(index));
        return true;
    }

    bool Fail(UINT message, int line) {
        m_file.m_errorText = CLibraryFrame::ReplaceAll(
            CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(message), L"REPLACELINE", CString::FormatC(L"%d", line)),
            L"REPLACEFILE", m_file.m_fileName);
        return false;
    }

    CMonitorFile& m_file;
    std::u16string m_text;
    std::size_t m_position = 0;
    std::array<double, kChunk> m_values{};
    std::array<double, kChunk> m_times{};
};

CMonitorFile::CMonitorFile() = default;
CMonitorFile::~CMonitorFile() = default;

void CMonitorFile::SetFileName(const CString& path) { m_fileName = path; }
CString CMonitorFile::GetFileName() const { return m_fileName; }
CString CMonitorFile::GetErrorMessage() const { return m_errorText; }

namespace {
CString MessageWithFile(UINT message, const CString& path) {
    return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(message), L"REPLACEFILE", path);
}

// The document's UTF-16LE code units, read straight into place; an odd last byte
// is dropped.
bool ReadDocument(const CString& path, std::u16string& text, CString& errorText) {
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (!file) {
        errorText = CWholeFile::SystemText(errno);
        return false;
    }
    // Sized by the file's length, so that a document is read in one go; a file
    // that grows meanwhile is read on to its end.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(std::filesystem::path(path.ToUtf8()), sizeError);
    text.assign(sizeError ? 0 : size / 2 + 1, u'\0');
    std::size_t units = 0;
    bool failed = false;
    for (;;) {
        if (units == text.size()) text.resize(std::max<std::size_t>(1 << 15, text.size() * 2));
        const std::size_t wanted = (text.size() - units) * 2;
        const std::size_t got = std::fread(reinterpret_cast<char*>(text.data() + units), 1, wanted, file);
        units += got / 2;
        if (got < wanted) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    if (failed) errorText = CWholeFile::SystemText(errno ? errno : EIO);
    std::fclose(file);
    text.resize(units);
    if constexpr (std::endian::native == std::endian::big)
        for (char16_t& unit : text) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    return !failed;
}
} // namespace

bool CMonitorFile::Save(const std::vector<IMonitorBlock*>& monitors) {
    m_errorText.Empty();
    if (std::none_of(monitors.begin(), monitors.end(), [](IMonitorBlock* m) { return m != nullptr; })) {
        // A save that wrote no file must not read as a success to callers that go by the text.
        m_errorText = CLibraryFrame::LoadText(kNothingToSave);
        return false;
    }
    if (m_fileName.IsEmpty()) {
        m_errorText = MessageWithFile(kInvalidFileName, m_fileName);
        return false;
    }
    CSafeFileWriter file;
    if (!file.Open(m_fileName)) {
        m_errorText = CLibraryFrame::LoadText(kCannotWrite) + file.ErrorText();
        return false;
    }
    DocumentWriter out(file);
    for (IMonitorBlock* monitor : monitors) {
        if (!monitor) continue;
        WriteSettings(out, *monitor);
        if (!WriteSamples(out, *monitor)) break;
    }
    if (!out.Flush(true) || !file.Commit()) {
        m_errorText = CLibraryFrame::LoadText(kCannotWrite) + file.ErrorText();
        file.Discard();
        return false;
    }
    return true;
}

bool CMonitorFile::Load(const std::vector<IMonitorBlock*>& monitors) {
    m_errorText.Empty();
    m_line = 0;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(m_fileName.ToUtf8()), error)) {
        m_errorText = CLibraryFrame::LoadText(kFileNotFound);
        return false;
    }
    std::u16string text;
    CString systemText;
    if (!ReadDocument(m_fileName, text, systemText)) {
        m_errorText = MessageWithFile(kCannotOpen, m_fileName);
        return false;
    }
    Reader reader(*this, std::move(text));
    for (IMonitorBlock* monitor : monitors) {
        if (!monitor) continue;
        if (!reader.ReadSettings(*monitor) || !reader.ReadSamples(*monitor)) return false;
    }
    return true;
}

int CMonitorFile::CountMonitors(const CString& path) {
    std::u16string text;
    CString systemText;
    if (!ReadDocument(path.IsEmpty() ? m_fileName : path, text, systemText)) return -1;
    // A block begins with its Index line; "Index" elsewhere (in a signal's name) begins none.
    constexpr std::u16string_view kBlockStart = u"Index;";
    int count = 0;
    std::u16string_view rest(text);
    while (!rest.empty()) {
        if (rest.starts_with(kBlockStart)) ++count;
        const std::size_t lineEnd = rest.find(u'\n');
        if (lineEnd == std::u16string_view::npos) break;
        rest.remove_prefix(lineEnd + 1);
    }
    return count;
}

namespace {
// A block read only to see whether it loads: the samples go to a store of its
// own, sized as the document asks; the settings are taken and dropped.
class ScratchBlock final : public IMonitorBlock {
public:
    CString GetMonitorIndex() const override { return CString(); }
    void SetMonitorIndex(const CString&) override {}
    CString GetMonitorName() const override { return CString(); }
    void SetMonitorName(const CString&) override {}
    DWORD GetMonitorInterval() override { return 0; }
    void SetMonitorInterval(DWORD) override {}
    double GetMonitorMaxValue() const override { return 0.0; }
    void SetMonitorMaxValue(double) override {}
    double GetMonitorMinValue() const override { return 0.0; }
    void SetMonitorMinValue(double) override {}
    WORD GetMonitorRegister() const override { return 0; }
    void SetMonitorRegister(WORD) override {}
    int GetMonitorResolution() const override { return 0; }
    void SetMonitorResolution(int) override {}
    int GetDataType() const override { return 0; }
    void SetDataType(int) override {}
    double GetMonitorScale() override { return 0.0; }
    void SetMonitorScale(double) override {}
    long GetSampleCount() const override { return static_cast<long>(m_data.GetSize()); }
    bool SetSampleCount(DWORD count) override { return m_data.SetSampleCount(count); }
    void GetLargeDriveParameter(WORD& group, WORD& index) override { group = index = 0; }
    void SetLargeDriveParameter(WORD, WORD) override {}
    CMonitorData* GetMonitorData() override { return &m_data; }

private:
    CMonitorData m_data;
};
} // namespace

bool CMonitorFile::CheckDocument(const CString& path, int limit, CString& error) {
    CMonitorFile file;
    file.SetFileName(path);
    const int count = file.CountMonitors();
    if (count == 0) {
        error = MessageWithFile(kNotMonitorFile, path);
        return false;
    }
    std::vector<std::unique_ptr<ScratchBlock>> scratch;
    std::vector<IMonitorBlock*> monitors;
    for (int i = 0; i < std::min(count, limit); ++i) {
        scratch.push_back(std::make_unique<ScratchBlock>());
        monitors.push_back(scratch.back().get());
    }
    file.Load(monitors);
    error = file.GetErrorMessage();
    return error.IsEmpty();
}
