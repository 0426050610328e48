/*
 * Holds a text file in memory and moves through it by position. Reading loads the whole file at
 * Open, picks UTF-16 or 8-bit text once, and then hands out lines by finding their ends from the
 * read position; 8-bit lines are decoded into one reused buffer. Writing edits a byte buffer at
 * the write position and passes it to the safe writer only in Close, so Abort, the destructor or a
 * new Open drops unsaved text.
 */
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
// Keyed by letter and mark together: 0x65 (e) with 0x301 (acute) gives the single byte 0xE9.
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

// Where the line from a position ends, and where the next one starts: CR LF and
// CR CR LF end one line; any other CR or LF ends a line on its own. The text is
// either 8-bit (line ends are the same bytes) or already decoded. The next LF is
// searched once and kept, so that a file without LF is not searched to its end
// for every line.
template <typename Text>
std::pair<std::size_t, std::size_t> PlainLineEnd(Text text, std::size_t from, CTextFile::LineFeedCache& lineFeed) {
    using Char = typename Text::value_type;
    // The cached LF is stale only once reading has passed it. When no LF is left, the text size is
    // cached instead, which is never below a valid read position, so the search is not repeated.
    if (!lineFeed.known || lineFeed.at < from) {
        lineFeed.at = std::min(text.find(Char{kLF}, from), text.size());
        lineFeed.known = true;
    }
    // The CR search stops at the known LF, so it costs no more than the line itself. For "ab", CR,
    // CR, LF at position 0, the LF is at 4, end becomes 2 and next becomes 5.
    const std::size_t end = std::min(text.substr(0, lineFeed.at).find(Char{kCR}, from), lineFeed.at);
    std::size_t next = end;
    if (next < text.size()) {
        const bool isCR = text[next++] == Char{kCR};
        if (isCR && next < text.size()) {
            // Two CRs without an LF after them are two line ends: only the first is consumed here,
            // and the second then yields an empty line.
            if (text[next] == Char{kLF})
                next += 1;
            else if (next + 1 < text.size() && text[next] == Char{kCR} && text[next + 1] == Char{kLF})
                next += 2;
        }
    }
    return {end, next};
}

// modeRead is zero and cannot be tested as a bit, so reading is the absence of these write bits.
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

bool CTextFile::Open(const CString& path, UINT openFlags, CString* errorText) {
    // Ends earlier work first; text written to a file that is still open is lost unless Close was
    // called before.
    Abort();
    m_error.Empty();
    m_unicode = false;
    m_openFlags = openFlags;
    m_path = path;
    const bool opened = IsWriting(openFlags) ? OpenForWriting(path, openFlags) : OpenForReading(path);
    if (!opened) {
        // Copied before returning; Abort clears the buffers and the state but leaves m_error, so
        // ErrorText() still answers after a failed open.
        if (errorText) *errorText = m_error;
        Abort();
    }
    return opened;
}

bool CTextFile::OpenForReading(const CString& path) {
    if (!CWholeFile::Read(path, m_bytes, m_error)) return false;
    // A text file that starts with the UTF-16 mark is read as UTF-16, as a binary
    // file: its text is decoded once, without the mark. 8-bit text is decoded
    // line by line, as each byte is one character and the line ends are found in
    // the bytes.
    m_unicode = (m_openFlags & typeText) && std::string_view(m_bytes).starts_with(kByteOrderMark);
    if (m_unicode) {
        m_openFlags = (m_openFlags & ~typeText) | typeBinary;
        m_text = CString::FromUtf16LE(std::string_view(m_bytes).substr(2)).str();
        m_bytes.clear();
    }
    m_read = 0;
    // Abort does not reset the cache, and a position found in an earlier file would give wrong
    // line ends in this one.
    m_lineFeed = LineFeedCache();
    m_state = State::Reading;
    return true;
}

bool CTextFile::OpenForWriting(const CString& path, UINT openFlags) {
    // Only modeCreate without modeNoTruncate starts empty. Otherwise the old content is loaded,
    // and since the write position starts at 0, new text overwrites it unless SeekToEnd is called
    // first.
    const bool keep = !(openFlags & modeCreate) || (openFlags & modeNoTruncate);
    struct stat status {};
    const bool exists = ::stat(path.ToUtf8().c_str(), &status) == 0;
    m_bytes.clear();
    if (!exists && !(openFlags & modeCreate)) {
        m_error = CWholeFile::SystemText(ENOENT);
        return false;
    }
    if (exists && keep && !CWholeFile::Read(path, m_bytes, m_error)) return false;
    // The temporary file is created now rather than in Close, so a folder that refuses it is
    // reported before any text is written.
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
    // Does nothing after a commit, as the writer has then already given up its descriptor.
    m_writer.Discard();
    m_bytes.clear();
    m_text.clear();
    m_line.clear();
    m_position = m_read = 0;
    return saved;
}

void CTextFile::Abort() {
    m_state = State::Closed;
    m_writer.Discard();
    m_bytes.clear();
    m_text.clear();
    m_line.clear();
    m_position = m_read = 0;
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
        // The mark is looked at together with the letter before it, since on its own it has no
        // place in the code page. A pair missing from the table is converted one character at a
        // time.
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
    // The position never exceeds the buffer size, so the subtraction cannot wrap. With 10 bytes
    // held and the position at 8, writing 5 bytes replaces 2 and adds 3, leaving size and position
    // at 13.
    const std::size_t overlap = std::min(bytes.size(), m_bytes.size() - m_position);
    m_bytes.replace(m_position, overlap, bytes);
    m_position += bytes.size();
}

void CTextFile::WriteString(const CString& text) {
    if (m_state != State::Writing) return;
    if (m_openFlags & typeUnicode) {
        // The mark belongs only at the start of the file, so text appended after SeekToEnd to a
        // file with content gets none.
        if (m_position == 0) Put(kByteOrderMark);
        Put(text.ToUtf16LE());
    } else {
        Put(ToAnsi(text));
    }
}

bool CTextFile::ReadString(CString& line, bool chunked) {
    line.Empty();
    if (m_state != State::Reading || m_read >= TextSize()) return false;
    return chunked ? ReadChunkedLine(line) : ReadPlainLine(line);
}

bool CTextFile::ReadPlainLine(CString& line) {
    std::wstring_view view;
    // The result can be ignored because ReadString has already checked the state and the position.
    ReadLine(view);
    line = CString(view);
    return true;
}

// UTF-16 text is returned as a view into m_text, while 8-bit text is decoded into m_line and
// overwrites what the previous call returned there.
std::wstring_view CTextFile::Decoded(std::size_t from, std::size_t to) {
    if (m_unicode) return std::wstring_view(m_text).substr(from, to - from);
    CWholeFile::DecodeAnsi(std::string_view(m_bytes).substr(from, to - from), m_line);
    return m_line;
}

// Looks at the last character of the whole text, whatever has been read so far; an empty file
// gives false.
bool CTextFile::EndsInsideALine() const {
    if (m_state != State::Reading || TextSize() == 0) return false;
    const wchar_t last = m_unicode ? m_text.back() : static_cast<wchar_t>(static_cast<unsigned char>(m_bytes.back()));
    return last != kLF && last != kCR;
}

bool CTextFile::ReadLine(std::wstring_view& line) {
    std::string_view bytes;
    if (!ReadUndecodedLine(line, bytes)) return false;
    if (!m_unicode) {
        CWholeFile::DecodeAnsi(bytes, m_line);
        line = m_line;
    }
    return true;
}

bool CTextFile::ReadUndecodedLine(std::wstring_view& line, std::string_view& bytes) {
    line = std::wstring_view();
    bytes = std::string_view();
    if (m_state != State::Reading || m_read >= TextSize()) return false;
    const auto [end, next] = m_unicode ? PlainLineEnd(std::wstring_view(m_text), m_read, m_lineFeed)
                                       : PlainLineEnd(std::string_view(m_bytes), m_read, m_lineFeed);
    if (m_unicode) line = std::wstring_view(m_text).substr(m_read, end - m_read);
    else bytes = std::string_view(m_bytes).substr(m_read, end - m_read);
    // Each successful call moves forward by at least one character, because even an empty line has
    // its line end consumed, so loops over the lines terminate.
    m_read = next;
    return true;
}

bool CTextFile::ReadChunkedLine(CString& line) {
    return m_unicode ? ReadChunkedLineOf(std::wstring_view(m_text), line)
                     : ReadChunkedLineOf(std::string_view(m_bytes), line);
}

// Appends to line, which ReadString has emptied. For "a", LF, "b", CR, LF, the first pass adds "a"
// and moves to 2, the second finds the LF at 4 with a CR before it, adds "b" and returns "ab".
template <typename Text>
bool CTextFile::ReadChunkedLineOf(Text text, CString& line) {
    using Char = typename Text::value_type;
    while (m_read < text.size()) {
        const std::size_t end = text.find(Char{kLF}, m_read);
        // With no LF left, the rest of the text is the last line, and lone CRs stay inside it.
        if (end == Text::npos) {
            line += CString(Decoded(m_read, text.size()));
            m_read = text.size();
            return true;
        }
        // The first test keeps the look-back from reaching before the current position, where
        // there may be no character or one already consumed.
        if (end == m_read || text[end - 1] != Char{kCR}) {
            // A lone LF joins this line with the next one.
            line += CString(Decoded(m_read, end));
            m_read = end + 1;
            continue;
        }
        std::size_t textEnd = end - 1;
        // Drops the extra CR of a CR CR LF ending, but never steps back past the start of this
        // part.
        if (textEnd > m_read && text[textEnd - 1] == Char{kCR}) --textEnd;
        line += CString(Decoded(m_read, textEnd));
        m_read = end + 1;
        return true;
    }
    // The file ended right after a lone LF: the joined text is still a line.
    return !line.IsEmpty();
}
