#include "CTextFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "CWholeFile.h"

namespace {

constexpr wchar_t kCR = L'\r';
constexpr wchar_t kLF = L'\n';
constexpr char kByteOrderMark[] = "\xFF\xFE";

// Letters with a combining accent that Windows-1252 holds as one character.
struct Composite {
    char16_t base;
    char16_t mark;
    unsigned char ansi;
};
constexpr std::array<Composite, 58> kComposites = {{
    {0x41, 0x300, 0xC0}, {0x41, 0x301, 0xC1}, {0x41, 0x302, 0xC2}, {0x41, 0x303, 0xC3}, {0x41, 0x308, 0xC4},
    {0x41, 0x30A, 0xC5}, {0x43, 0x327, 0xC7}, {0x45, 0x300, 0xC8}, {0x45, 0x301, 0xC9}, {0x45, 0x302, 0xCA},
    {0x45, 0x308, 0xCB}, {0x49, 0x300, 0xCC}, {0x49, 0x301, 0xCD}, {0x49, 0x302, 0xCE}, {0x49, 0x308, 0xCF},
    {0x4E, 0x303, 0xD1}, {0x4F, 0x300, 0xD2}, {0x4F, 0x301, 0xD3}, {0x4F, 0x302, 0xD4}, {0x4F, 0x303, 0xD5},
    {0x4F, 0x308, 0xD6}, {0x53, 0x30C, 0x8A}, {0x55, 0x300, 0xD9}, {0x55, 0x301, 0xDA}, {0x55, 0x302, 0xDB},
    {0x55, 0x308, 0xDC}, {0x59, 0x301, 0xDD}, {0x59, 0x308, 0x9F}, {0x5A, 0x30C, 0x8E}, {0x61, 0x300, 0xE0},
    {0x61, 0x301, 0xE1}, {0x61, 0x302, 0xE2}, {0x61, 0x303, 0xE3}, {0x61, 0x308, 0xE4}, {0x61, 0x30A, 0xE5},
    {0x63, 0x327, 0xE7}, {0x65, 0x300, 0xE8}, {0x65, 0x301, 0xE9}, {0x65, 0x302, 0xEA}, {0x65, 0x308, 0xEB},
    {0x69, 0x300, 0xEC}, {0x69, 0x301, 0xED}, {0x69, 0x302, 0xEE}, {0x69, 0x308, 0xEF}, {0x6E, 0x303, 0xF1},
    {0x6F, 0x300, 0xF2}, {0x6F, 0x301, 0xF3}, {0x6F, 0x302, 0xF4}, {0x6F, 0x303, 0xF5}, {0x6F, 0x308, 0xF6},
    {0x73, 0x30C, 0x9A}, {0x75, 0x300, 0xF9}, {0x75, 0x301, 0xFA}, {0x75, 0x302, 0xFB}, {0x75, 0x308, 0xFC},
    {0x79, 0x301, 0xFD}, {0x79, 0x308, 0xFF}, {0x7A, 0x30C, 0x9E},
}};

int FindComposite(wchar_t base, wchar_t mark) {
    for (const Composite& c : kComposites)
        if (c.base == base && c.mark == mark) return c.ansi;
    return -1;
}

bool IsCombiningMark(wchar_t ch) { return ch >= 0x300 && ch <= 0x36F; }

bool IsWriting(UINT flags) { return (flags & (CTextFile::modeWrite | CTextFile::modeCreate | 0x2)) != 0; }

} // namespace

CTextFile::CTextFile(const CString& path, UINT openFlags) { Open(path, openFlags); }

CTextFile::~CTextFile() { Abort(); }

bool CTextFile::IsUnicodeFile(const CString& path) {
    std::FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (!file) return false;
    unsigned char mark[2] = {0, 0};
    const bool unicode = std::fread(mark, 1, 2, file) == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    std::fclose(file);
    return unicode;
}

UINT CTextFile::AdjustFlags(const CString& path, UINT openFlags) {
    m_unicode = false;
    if ((openFlags & typeText) && !IsWriting(openFlags)) m_unicode = IsUnicodeFile(path);
    if (m_unicode) openFlags = (openFlags & ~typeText) | typeBinary;
    return openFlags;
}

bool CTextFile::Open(const CString& path, UINT openFlags, CString* errorText) {
    Abort();
    m_error.Empty();
    m_openFlags = AdjustFlags(path, openFlags);
    m_path = path;
    const bool opened = IsWriting(openFlags) ? OpenForWriting(path, openFlags) : OpenForReading(path);
    if (!opened) {
        if (errorText) *errorText = m_error;
        Abort();
    }
    return opened;
}

bool CTextFile::OpenForReading(const CString& path) {
    if (!CWholeFile::Read(path, m_bytes, m_error)) return false;
    m_state = State::Reading;
    return true;
}

bool CTextFile::OpenForWriting(const CString& path, UINT openFlags) {
    const bool keep = !(openFlags & modeCreate) || (openFlags & modeNoTruncate);
    struct stat status {};
    const bool exists = ::stat(path.ToUtf8().c_str(), &status) == 0;
    m_bytes.clear();
    if (!exists && !(openFlags & modeCreate)) {
        m_error = CWholeFile::SystemText(ENOENT);
        return false;
    }
    if (exists && keep && !CWholeFile::Read(path, m_bytes, m_error)) return false;
    if (!m_writer.Open(path)) {
        m_error = m_writer.ErrorText();
        return false;
    }
    m_state = State::Writing;
    return true;
}

bool CTextFile::Close() {
    const State state = m_state;
    m_state = State::Closed;
    bool saved = true;
    if (state == State::Writing) {
        saved = m_writer.Write(m_bytes) && m_writer.Commit();
        if (!saved) m_error = m_writer.ErrorText();
    }
    m_writer.Discard();
    m_bytes.clear();
    m_position = 0;
    return saved;
}

void CTextFile::Abort() {
    m_state = State::Closed;
    m_writer.Discard();
    m_bytes.clear();
    m_position = 0;
}

std::size_t CTextFile::SeekToEnd() {
    m_position = m_bytes.size();
    return m_position;
}

std::string CTextFile::ToAnsi(const CString& text) {
    const std::wstring& wide = text.str();
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (i + 1 < wide.size() && IsCombiningMark(wide[i + 1])) {
            const int composed = FindComposite(wide[i], wide[i + 1]);
            if (composed >= 0) {
                out += static_cast<char>(composed);
                ++i;
                continue;
            }
        }
        out += CString(wide[i]).ToCp1252('?');
    }
    return out;
}

void CTextFile::Put(const std::string& bytes) {
    const std::size_t overlap = std::min(bytes.size(), m_bytes.size() - m_position);
    m_bytes.replace(m_position, overlap, bytes);
    m_position += bytes.size();
}

void CTextFile::WriteString(const CString& text) {
    if (m_state != State::Writing) return;
    if (m_openFlags & typeUnicode) {
        if (m_position == 0) Put(kByteOrderMark);
        Put(text.ToUtf16LE());
    } else {
        Put(ToAnsi(text));
    }
}

wchar_t CTextFile::UnitAt(std::size_t offset) const {
    const auto low = static_cast<unsigned char>(m_bytes[offset]);
    if (!m_unicode) return static_cast<wchar_t>(low);
    return static_cast<wchar_t>(low | (static_cast<unsigned char>(m_bytes[offset + 1]) << 8));
}

CString CTextFile::Decode(std::size_t from, std::size_t to) const {
    const std::string_view bytes(m_bytes.data() + from, to - from);
    return m_unicode ? CString::FromUtf16LE(bytes) : CString::FromCp1252(bytes);
}

bool CTextFile::ReadString(CString& line, bool chunked) {
    line.Empty();
    if (m_state != State::Reading) return false;
    if (m_position == 0 && m_unicode) m_position = 2;
    if (AtEnd(m_position)) return false;
    return chunked ? ReadChunkedLine(line) : ReadPlainLine(line);
}

bool CTextFile::ReadPlainLine(CString& line) {
    const std::size_t unit = UnitSize();
    std::size_t end = m_position;
    while (!AtEnd(end) && UnitAt(end) != kCR && UnitAt(end) != kLF) end += unit;
    line = Decode(m_position, end);
    std::size_t next = end;
    if (!AtEnd(next)) {
        const bool isCR = UnitAt(next) == kCR;
        next += unit;
        if (isCR) {
            // CR LF and CR CR LF end one line; any other CR ends a line on its own.
            if (!AtEnd(next) && UnitAt(next) == kLF) next += unit;
            else if (!AtEnd(next + unit) && UnitAt(next) == kCR && UnitAt(next + unit) == kLF) next += 2 * unit;
        }
    }
    m_position = AtEnd(next) ? m_bytes.size() : next;
    return true;
}

bool CTextFile::ReadChunkedLine(CString& line) {
    const std::size_t unit = UnitSize();
    while (!AtEnd(m_position)) {
        std::size_t end = m_position;
        while (!AtEnd(end) && UnitAt(end) != kLF) end += unit;
        if (AtEnd(end)) {
            line += Decode(m_position, end);
            m_position = m_bytes.size();
            return true;
        }
        const std::size_t next = end + unit;
        if (end == m_position || UnitAt(end - unit) != kCR) {
            // A lone LF joins this line with the next one.
            line += Decode(m_position, end);
            m_position = next;
            continue;
        }
        std::size_t textEnd = end - unit;
        if (textEnd >= m_position + unit && UnitAt(textEnd - unit) == kCR) textEnd -= unit;
        line += Decode(m_position, textEnd);
        m_position = next;
        return true;
    }
    // The file ended right after a lone LF: the joined text is still a line.
    return !line.IsEmpty();
}
