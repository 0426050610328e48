#pragma once
// A line-oriented text file stored either as 8-bit text (Windows-1252) or as UTF-16
// little-endian text with a byte-order mark. Reading tells the kind from the first
// two bytes; writing asks for UTF-16 with the typeUnicode flag. Line ends are
// written by the caller; reading accepts CR LF, LF, CR CR LF and a lone CR.
//
// The whole file is held in memory while it is open; an 8-bit file is decoded a
// line at a time as it is read. A file opened for writing
// replaces its target only on Close, through a temporary file, so a save that
// fails or is never closed leaves the old file whole.
#include <string>
#include <string_view>

#include "CSafeFileWriter.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

// Exported for the drive simulator and the tests, which read the same files.
class PVNBO32_API CTextFile {
public:
    // The platform's file-open flags, and typeUnicode of our own.
    static constexpr UINT modeRead = 0x0000;
    static constexpr UINT modeWrite = 0x0001;
    static constexpr UINT modeCreate = 0x1000;
    static constexpr UINT modeNoTruncate = 0x2000;
    static constexpr UINT typeText = 0x4000;
    static constexpr UINT typeBinary = 0x8000;
    static constexpr UINT typeUnicode = 0x20000;   // write UTF-16LE with a byte-order mark

    CTextFile() = default;
    // Opens as Open does; IsOpen() tells whether it worked.
    CTextFile(const CString& path, UINT openFlags);
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;
    virtual ~CTextFile();

    // false with the file system's description in errorText (when given).
    virtual bool Open(const CString& path, UINT openFlags, CString* errorText = nullptr);
    // Writes the text at the position; no line end is added.
    virtual void WriteString(const CString& text);
    // One line without its line end; false at the end of the file. Chunked reading
    // ends a line only at CR LF and joins a line ended by a lone LF with the next.
    virtual bool ReadString(CString& line, bool chunked = false);
    // As ReadString without chunks, but the line is a view into the file's text that
    // stays valid until the next read or Close: no copy for readers of large files.
    bool ReadLine(std::wstring_view& line);
    // The same, but a line of 8-bit text is left for the caller to decode: its
    // bytes as read (one byte to each character) are in bytes and line is empty.
    // A line of UTF-16 text is in line and bytes is empty.
    bool ReadUndecodedLine(std::wstring_view& line, std::string_view& bytes);

    // Ends the work with the file; for a written file, saves it over the target.
    // false with ErrorText() when that save failed (the target is then untouched).
    bool Close();
    // Ends the work without saving anything.
    void Abort();

    bool IsOpen() const { return m_state != State::Closed; }
    // Whether the read text has no more lines.
    bool AtEnd() const { return m_state != State::Reading || m_read >= TextSize(); }
    // Whether the read text ends without a line end: its last line was cut off.
    bool EndsInsideALine() const;
    // The write position in bytes.
    std::size_t GetPosition() const { return m_position; }
    std::size_t SeekToEnd();
    bool IsUnicode() const { return m_unicode; }
    UINT GetOpenFlags() const { return m_openFlags; }
    const CString& ErrorText() const { return m_error; }

    // Whether the file starts with the UTF-16 little-endian byte-order mark.
    static bool IsUnicodeFile(const CString& path);
    // Windows-1252 form of a text: a letter followed by a combining accent becomes
    // the accented letter where the code page has it; anything else it lacks is "?".
    static std::string ToAnsi(const CString& text);

    // Where the next LF of the read text is, once it was searched.
    struct LineFeedCache {
        std::size_t at = 0;
        bool known = false;
    };

private:
    enum class State { Closed, Reading, Writing };

    bool OpenForReading(const CString& path);
    bool OpenForWriting(const CString& path, UINT openFlags);
    void Put(const std::string& bytes);
    bool ReadPlainLine(CString& line);
    bool ReadChunkedLine(CString& line);
    template <typename Text>
    bool ReadChunkedLineOf(Text text, CString& line);
    std::size_t TextSize() const { return m_unicode ? m_text.size() : m_bytes.size(); }
    // The read text from one position to another, decoded; valid until the next call.
    std::wstring_view Decoded(std::size_t from, std::size_t to);

    bool m_unicode = false;
    UINT m_openFlags = 0;
    State m_state = State::Closed;
    CString m_path;
    std::string m_bytes;          // a written file's content, or a read 8-bit file's
    std::size_t m_position = 0;   // write position in m_bytes
    std::wstring m_text;          // a read UTF-16 file's text, decoded once at opening
    std::wstring m_line;          // the last decoded part of a read 8-bit file
    std::size_t m_read = 0;       // read position in m_text or m_bytes
    LineFeedCache m_lineFeed;
    CSafeFileWriter m_writer;
    CString m_error;
};
