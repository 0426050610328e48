/*
 * Implements a wide string on top of one std::wstring, m_text, with conversions to and from byte
 * encodings, formatting, searching and editing. The conversions take each wchar_t as a whole code
 * point, which relies on a 32-bit wchar_t. The UTF readers and writers put U+FFFD in place of what
 * is malformed or cannot be encoded, so they do not fail. Positions out of range are clamped,
 * ignored or answered with -1 or a null character. Formatting and case mapping use locales of
 * their own, independent of the process locale.
 */
#include "CString.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 marks the five bytes the code page leaves undefined,
// which map to the C1 control of the same number so that they round-trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Expects a code point up to 0x10FFFF that is no surrogate; ToUtf8 sees to that beforehand. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Each call gets the C locale for the calling thread only, so that the GUI's
// process locale never changes how numbers are written.
class ScopedCLocale {
public:
    ScopedCLocale() {
        // Built once at first use and then shared by all threads; it is never freed, so a running
        // format call can rely on it.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        m_previous = uselocale(cLocale);
    }
    // A thread without a locale of its own got LC_GLOBAL_LOCALE as the previous one, and setting
    // that makes it follow the process locale again.
    ~ScopedCLocale() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

// The length must not be negative, since std::clamp needs ordered bounds. Callers pass the text's
// length or what remains of it behind an already clamped start.
int ClampIndex(int index, int length) { return std::clamp(index, 0, length); }

// Case mapping that knows letters beyond ASCII, whatever the process locale is.
locale_t UnicodeCtype() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        // Where the system has no C.UTF-8 locale, only ASCII letters change case.
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}
wint_t ToUpper(wchar_t ch) { return towupper_l(static_cast<wint_t>(ch), UnicodeCtype()); }
wint_t ToLower(wchar_t ch) { return towlower_l(static_cast<wint_t>(ch), UnicodeCtype()); }

} // namespace

// The lead byte tells how many continuation bytes follow and gives the top bits. A bad sequence
// costs one byte and one U+FFFD, and reading resumes at the next byte: E2 82 41 gives two U+FFFD
// and then "A", so the letter is not lost.
CString CString::FromUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) { cp = b0; }
        else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; extra = 1; }
        else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; extra = 2; }
        else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; extra = 3; }
        else { out += L'\uFFFD'; ++i; continue; }
        // The last byte needed is at i + extra; a sequence cut off by the end is rejected before
        // the loop would read past it.
        bool valid = i + static_cast<std::size_t>(extra) < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Three-byte sequences can spell surrogates and four-byte ones can reach 0x1FFFFF; neither
        // is a character.
        if (!valid || IsSurrogate(cp) || cp > 0x10FFFF) {
            out += L'\uFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return CString(std::move(out));
}

std::string CString::ToUtf8() const {
    std::string out;
    out.reserve(m_text.size());
    for (wchar_t ch : m_text) {
        auto cp = static_cast<char32_t>(ch);
        // A surrogate has no valid UTF-8 form, so the replacement character keeps the output well
        // formed.
        if (IsSurrogate(cp) || cp > 0x10FFFF) cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

CString CString::FromUtf16LE(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    // Takes a byte offset, not a unit index, and reads the low byte first. The byte after the
    // offset must exist.
    auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    // An odd last byte is half a unit and is dropped.
    const std::size_t n = bytes.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = unit(2 * i);
        // A high surrogate counts only with a low one right behind it. Otherwise it becomes U+FFFD
        // below, and the next unit is read on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char32_t low = unit(2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // Steps over the low half; the loop itself steps over the high one.
                ++i;
                continue;
            }
        }
        out += static_cast<wchar_t>(IsSurrogate(u) ? 0xFFFD : u);
    }
    return CString(std::move(out));
}

// Writes no byte order mark, and FromUtf16LE does not strip one: it would stay in the text as
// U+FEFF.
std::string CString::ToUtf16LE() const {
    std::string out;
    out.reserve(m_text.size() * 2);
    auto put = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t ch : m_text) {
        auto cp = static_cast<char32_t>(ch);
        if (IsSurrogate(cp) || cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // The reverse of the pairing in FromUtf16LE: 0x1F600 leaves 0xF600, whose upper bits
            // give D83D and whose lower ten bits give DE00.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

CString CString::FromCp1252(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative without this cast and miss
        // the table.
        const auto b = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F a byte equals its code point, and an undefined byte takes that path
        // too.
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0)
            out += static_cast<wchar_t>(kCp1252High[b - 0x80]);
        else
            out += static_cast<wchar_t>(b);
    }
    return CString(std::move(out));
}

// Gives exactly one byte per character, so the result is as long as the text even where
// replacements are used.
std::string CString::ToCp1252(char replacement) const {
    std::string out;
    out.reserve(m_text.size());
    for (wchar_t ch : m_text) {
        const auto cp = static_cast<char32_t>(ch);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = replacement;
        for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
            // Mirrors FromCp1252: U+20AC matches entry 0 and gives 0x80, and U+0081 matches the
            // undefined entry 1 and gives 0x81. U+0080 matches no entry and is replaced.
            const char32_t table = kCp1252High[k] != 0 ? kCp1252High[k] : static_cast<char32_t>(0x80 + k);
            if (table == cp) { mapped = static_cast<char>(0x80 + k); break; }
        }
        out += mapped;
    }
    return out;
}

CString CString::FormatC(const wchar_t* format, ...) {
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

void CString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Tries with a growing buffer until the text fits. The caller's args stay unread here, as each try
// works on a copy, and the caller still has to end them.
void CString::FormatV(const wchar_t* format, va_list args) {
    ScopedCLocale cLocale;
    std::wstring buffer(256, L'\0');
    for (;;) {
        va_list copy;
        // vswprintf uses up the list it is given, so a second try needs a fresh copy.
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0) {
            // n does not count the terminating null, so this cuts off both the null and the unused
            // rest.
            buffer.resize(static_cast<std::size_t>(n));
            // m_text is replaced only now, so an argument pointing into this string's own text
            // stays readable while it is formatted.
            m_text = std::move(buffer);
            return;
        }
        // vswprintf reports -1 both for "too small" and for encoding errors;
        // give up at a size no real message reaches.
        if (buffer.size() > (1u << 22)) {
            // Sizes grow fourfold from 256. The try with 4194304 characters may still be followed
            // by one with 16777216; if that fails too, the text ends up empty.
            m_text.clear();
            return;
        }
        buffer.assign(buffer.size() * 4, L'\0');
    }
}

wchar_t CString::GetAt(int index) const {
    // A null character can thus mean a position out of range as well as a null stored in the text.
    return index >= 0 && index < GetLength() ? m_text[static_cast<std::size_t>(index)] : L'\0';
}

void CString::SetAt(int index, wchar_t ch) {
    if (index >= 0 && index < GetLength()) m_text[static_cast<std::size_t>(index)] = ch;
}

int CString::Find(wchar_t ch, int start) const {
    // A start equal to the length is allowed and simply finds nothing.
    if (start < 0 || start > GetLength()) return -1;
    const auto pos = m_text.find(ch, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const CString& sub, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    // An empty sub is found at start itself, even at the very end of the text.
    const auto pos = m_text.find(sub.m_text, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
    const auto pos = m_text.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const CString& chars) const {
    const auto pos = m_text.find_first_of(chars.m_text);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, static_cast<std::size_t>(ClampIndex(count, GetLength()))));
}

CString CString::Right(int count) const {
    const int n = ClampIndex(count, GetLength());
    return CString(m_text.substr(static_cast<std::size_t>(GetLength() - n)));
}

CString CString::Mid(int first) const {
    return CString(m_text.substr(static_cast<std::size_t>(ClampIndex(first, GetLength()))));
}

CString CString::Mid(int first, int count) const {
    const int begin = ClampIndex(first, GetLength());
    // The count is held against what remains behind begin, so begin + count is never formed and
    // cannot overflow. Mid(3, 10) of five characters gives the last two; a negative count gives an
    // empty text.
    const int n = ClampIndex(count, GetLength() - begin);
    return CString(m_text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(n)));
}

CString CString::SpanIncluding(const CString& chars) const {
    const auto pos = m_text.find_first_not_of(chars.m_text);
    // No position means that the whole text consists of the given characters.
    return pos == std::wstring::npos ? *this : Left(static_cast<int>(pos));
}

CString CString::SpanExcluding(const CString& chars) const {
    const auto pos = m_text.find_first_of(chars.m_text);
    return pos == std::wstring::npos ? *this : Left(static_cast<int>(pos));
}

int CString::Replace(const CString& oldText, const CString& newText) {
    // An empty text would match at every position, and the loop would not end.
    if (oldText.IsEmpty()) return 0;
    int count = 0;
    std::size_t pos = 0;
    while ((pos = m_text.find(oldText.m_text, pos)) != std::wstring::npos) {
        m_text.replace(pos, oldText.m_text.size(), newText.m_text);
        // Goes on behind the inserted text, so replacing "a" with "aa" ends and never replaces its
        // own output.
        pos += newText.m_text.size();
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
    int count = 0;
    for (auto& ch : m_text) {
        if (ch == oldCh) { ch = newCh; ++count; }
    }
    return count;
}

int CString::Remove(wchar_t ch) {
    const auto before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, const CString& text) {
    // A negative index inserts at the front, one beyond the end appends.
    m_text.insert(static_cast<std::size_t>(ClampIndex(index, GetLength())), text.m_text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    const int begin = ClampIndex(index, GetLength());
    // Deleting more than there is removes the rest; a negative count removes nothing.
    const int n = ClampIndex(count, GetLength() - begin);
    m_text.erase(static_cast<std::size_t>(begin), static_cast<std::size_t>(n));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
// Only these six ASCII blanks go; a no-break space stays.
CString& CString::TrimLeft() { return TrimLeft(CString(L" \t\r\n\v\f")); }
CString& CString::TrimRight() { return TrimRight(CString(L" \t\r\n\v\f")); }
CString& CString::Trim(const CString& chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft(const CString& chars) {
    const auto pos = m_text.find_first_not_of(chars.m_text);
    // No position means that only characters to be trimmed are there, so everything goes.
    m_text.erase(0, pos == std::wstring::npos ? m_text.size() : pos);
    return *this;
}

CString& CString::TrimRight(const CString& chars) {
    const auto pos = m_text.find_last_not_of(chars.m_text);
    // Erases from behind the last character to keep, or from 0 when there is none.
    m_text.erase(pos == std::wstring::npos ? 0 : pos + 1);
    return *this;
}

CString& CString::MakeUpper() {
    // Maps one character to one, so the length and all positions stay the same.
    for (auto& ch : m_text) ch = static_cast<wchar_t>(ToUpper(ch));
    return *this;
}

CString& CString::MakeLower() {
    for (auto& ch : m_text) ch = static_cast<wchar_t>(ToLower(ch));
    return *this;
}

int CString::Compare(const CString& other) const { return m_text.compare(other.m_text); }

// Compares lower-case forms up to the shorter length; when these agree, the shorter text comes
// first. "abc" against "ABCD" gives -1.
int CString::CompareNoCase(std::wstring_view other) const {
    const std::size_t n = std::min(m_text.size(), other.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = ToLower(m_text[i]);
        const auto b = ToLower(other[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (m_text.size() == other.size()) return 0;
    return m_text.size() < other.size() ? -1 : 1;
}
