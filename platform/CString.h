#pragma once
// A wide string with the operations the object model uses, over std::wstring.
// Conversions to and from the byte encodings of files and sockets live here too,
// so that nothing else has to know how wide characters are laid out.
#include <compare>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    CString(std::wstring text) : m_text(std::move(text)) {}
    CString(std::wstring_view text) : m_text(text) {}
    CString(wchar_t ch, int count = 1) : m_text(count > 0 ? static_cast<std::size_t>(count) : 0, ch) {}

    // Encodings: UTF-8 (Qt, sockets, our own sources), UTF-16LE (unicode files),
    // Windows-1252 (8-bit files written by the Windows program).
    static CString FromUtf8(std::string_view bytes);
    std::string ToUtf8() const;
    static CString FromUtf16LE(std::string_view bytes);      // odd trailing byte is dropped
    std::string ToUtf16LE() const;                          // no byte-order mark
    static CString FromCp1252(std::string_view bytes);
    std::string ToCp1252(char replacement = '?') const;     // unmappable -> replacement

    // Formatting with printf rules in the C locale (%ls for wide strings, %d, %f, %e ...).
    static CString FormatC(const wchar_t* format, ...);
    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    wchar_t GetAt(int index) const;                         // 0 past the end
    void SetAt(int index, wchar_t ch);                      // ignored past the end
    wchar_t operator[](int index) const { return GetAt(index); }

    // Searches return -1 when nothing is found.
    int Find(wchar_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const CString& chars) const;

    // Substrings clamp their arguments to the text, as the class library does.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const CString& chars) const;
    CString SpanExcluding(const CString& chars) const;

    int Replace(const CString& oldText, const CString& newText); // every occurrence; count
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Remove(wchar_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const CString& chars);
    CString& TrimLeft(const CString& chars);
    CString& TrimRight(const CString& chars);
    CString& MakeUpper();
    CString& MakeLower();

    int Compare(const CString& other) const;                // <0, 0, >0
    int CompareNoCase(const CString& other) const { return CompareNoCase(std::wstring_view(other.m_text)); }
    int CompareNoCase(const wchar_t* other) const { return CompareNoCase(std::wstring_view(other ? other : L"")); }
    int CompareNoCase(std::wstring_view other) const;

    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(const wchar_t* other) { m_text += (other ? other : L""); return *this; }
    CString& operator+=(wchar_t ch) { m_text += ch; return *this; }
    friend CString operator+(CString a, const CString& b) { a += b; return a; }
    friend CString operator+(CString a, const wchar_t* b) { a += b; return a; }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(CString a, wchar_t b) { a += b; return a; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    std::wstring& str() { return m_text; }

private:
    std::wstring m_text;
};

using CStringArray = std::vector<CString>;

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>{}(s.str()); }
};
