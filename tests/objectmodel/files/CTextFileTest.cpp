/*
 * Exercises line-based reading and writing of text files in both code page and UTF-16 form. Most
 * input is laid down as raw bytes and read through a helper that collects lines until the reader
 * returns false; output is written through the class and compared byte for byte, so a reading
 * error cannot hide a writing one. Writing has to end with a successful close, since an output
 * file left unclosed does not replace the old one. The last tests cover failed opens and saves
 * that are given up or cannot complete.
 */
#include "CTextFile.h"

#include "FilesTestSupport.h"

namespace {

using pvntest::ReadBytes;
using pvntest::WriteBytes;

// Names no encoding: when reading, the first two bytes of the file choose between UTF-16 and the
// code page.
constexpr UINT kRead = CTextFile::modeRead | CTextFile::typeText;
constexpr UINT kCreate = CTextFile::modeCreate | CTextFile::modeWrite | CTextFile::typeText;

// Gives the code units without the FF FE mark, so callers put the mark in front themselves.
std::string Utf16(const CString& text) { return text.ToUtf16LE(); }

class TextFileTest : public pvntest::FileTest {
protected:
    // Uses EXPECT because a fatal assertion cannot return from a function that has a value. With
    // chunked set, a lone LF joins text instead of ending a line.
    CStringArray ReadAll(const std::string& name, bool chunked = false) {
        CTextFile file;
        EXPECT_TRUE(file.Open(WidePath(name), kRead));
        CStringArray lines;
        CString line;
        while (file.ReadString(line, chunked)) lines.push_back(line);
        // The read that returns false must also clear the line, or the previous text would look
        // like a new one.
        EXPECT_TRUE(line.IsEmpty());
        file.Close();
        return lines;
    }
    void Write(const std::string& name, const CStringArray& lines, UINT extraFlags) {
        CTextFile file;
        ASSERT_TRUE(file.Open(WidePath(name), kCreate | extraFlags));
        for (const CString& line : lines) file.WriteString(line + L"\r\n");
        // Errors in putting the finished file in place show up here, so the result of the close is
        // checked too.
        ASSERT_TRUE(file.Close());
    }
};

TEST_F(TextFileTest, EveryLineEndReadsTheSameLinesInBothEncodings) {
    // The empty line puts two ends side by side. With a lone CR that gives CR CR, which must stay
    // two ends, while CR CR LF counts as one.
    const CStringArray lines{L"first;1", L"", L"caf\u00e9 \u20ac", L"last"};
    for (const char* end : {"\r\n", "\n", "\r", "\r\r\n"}) {
        for (bool unicode : {false, true}) {
            for (bool endAtEof : {false, true}) {
                CString text;
                for (std::size_t i = 0; i < lines.size(); ++i)
                    if (i + 1 < lines.size() || endAtEof) text += lines[i] + CString::FromUtf8(end);
                    else text += lines[i];
                WriteBytes(Path("in.txt"), unicode ? "\xFF\xFE" + Utf16(text) : text.ToCp1252());
                SCOPED_TRACE(::testing::Message() << "end " << (end[0] == '\n' ? "LF" : end[1] == '\n' ? "CRLF"
                                                                                   : end[1] == '\r' ? "CRCRLF"
                                                                                                    : "CR")
                                                  << (unicode ? " utf16" : " ansi") << (endAtEof ? " ended" : ""));
                EXPECT_EQ(ReadAll("in.txt"), lines);
            }
        }
    }
}

TEST_F(TextFileTest, MixedLineEndsInOneFile) {
    WriteBytes(Path("in.txt"), "a\r\nb\nc\rd\r\r\ne");
    EXPECT_EQ(ReadAll("in.txt"), (CStringArray{L"a", L"b", L"c", L"d", L"e"}));
}

// Every byte of an 8-bit file reads as its Windows-1252 character: lines of plain
// text read by the short path, and lines where one byte of 80-FF hex sits at each
// place of a long run, so that no part of a line escapes the code page.
TEST_F(TextFileTest, EightBitLinesReadAsTheCodePageWhereverTheHighBytesSit) {
    // CR and LF would split the line, so 254 bytes remain, the zero byte among them.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') everyByte += static_cast<char>(b);
    std::vector<std::string> lines{everyByte, std::string(70, 'a')};
    for (const char high : {'\x80', '\x9F', '\xE4'})
        for (std::size_t at = 0; at < 40; ++at) lines.push_back(std::string(40, 'x').replace(at, 1, 1, high));
    std::string bytes;
    CStringArray expected;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
        expected.push_back(CString::FromCp1252(line));
    }
    WriteBytes(Path("in.txt"), bytes);
    EXPECT_EQ(ReadAll("in.txt"), expected);
}

TEST_F(TextFileTest, WrittenFilesHaveTheirBytesAndReadBack) {
    // U+1F600 needs two UTF-16 units, and the final empty string is written as a bare CRLF.
    const CStringArray lines{L"Name;1.0;2", L"caf\u00e9", L"\U0001F600 wide", L""};
    Write("utf16.txt", lines, CTextFile::typeUnicode);
    EXPECT_EQ(ReadBytes(Path("utf16.txt")),
              "\xFF\xFE" + Utf16(CString(L"Name;1.0;2\r\ncaf\u00e9\r\n\U0001F600 wide\r\n\r\n")));
    EXPECT_TRUE(CTextFile::IsUnicodeFile(WidePath("utf16.txt")));
    EXPECT_EQ(ReadAll("utf16.txt"), lines);

    // Writing 8-bit text can lose characters: U+0416 is not in the code page and becomes a
    // question mark, while e plus the combining accent U+0301 is composed into the single byte E9.
    Write("ansi.txt", {L"caf\u00e9 \u20ac", L"\u0416 e\u0301"}, 0);
    EXPECT_EQ(ReadBytes(Path("ansi.txt")), "caf\xe9 \x80\r\n? \xe9\r\n");
    EXPECT_FALSE(CTextFile::IsUnicodeFile(WidePath("ansi.txt")));
    EXPECT_EQ(ReadAll("ansi.txt"), (CStringArray{L"caf\u00e9 \u20ac", L"? \u00e9"}));
}

TEST_F(TextFileTest, TheMarkDecidesOnlyWhenReading) {
    WriteBytes(Path("marked.txt"), "\xFF\xFE" + Utf16(L"x"));
    CTextFile reader;
    ASSERT_TRUE(reader.Open(WidePath("marked.txt"), kRead));
    EXPECT_TRUE(reader.IsUnicode());
    // Once the mark is found, the flags show typeBinary in place of the typeText that was asked
    // for.
    EXPECT_EQ(reader.GetOpenFlags(), CTextFile::typeBinary);
    reader.Close();

    CTextFile writer;
    // The marked content is kept, yet the writer stays 8-bit because typeUnicode was not given.
    ASSERT_TRUE(writer.Open(WidePath("marked.txt"), kCreate | CTextFile::modeNoTruncate));
    EXPECT_FALSE(writer.IsUnicode());
    writer.Close();
    // A one-byte file is not UTF-16.
    WriteBytes(Path("short.txt"), "\xFF");
    EXPECT_FALSE(CTextFile::IsUnicodeFile(WidePath("short.txt")));
    EXPECT_EQ(ReadAll("short.txt"), CStringArray{L"\u00ff"});
}

TEST_F(TextFileTest, AppendingToAUnicodeFileWritesNoSecondMark) {
    Write("app.txt", {L"one"}, CTextFile::typeUnicode);
    CTextFile file;
    ASSERT_TRUE(file.Open(WidePath("app.txt"), kCreate | CTextFile::modeNoTruncate | CTextFile::typeUnicode));
    // Two bytes of mark plus five units of "one" and CRLF at two bytes each. The seek must precede
    // the write so that the new text lands behind the old.
    EXPECT_EQ(file.SeekToEnd(), 2u + 10u);
    file.WriteString(L"two\r\n");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(Path("app.txt")), "\xFF\xFE" + Utf16(L"one\r\ntwo\r\n"));
}

TEST_F(TextFileTest, ChunkedReadingJoinsAtLoneLineFeeds) {
    const std::string longLine(300, 'x');
    WriteBytes(Path("in.txt"), longLine + "\r\nab\ncd\r\nef\r\r\ngh");
    // "ab", LF, "cd" comes back as "abcd", while CRLF and CR CR LF still end a line.
    EXPECT_EQ(ReadAll("in.txt", true), (CStringArray{CString::FromUtf8(longLine), L"abcd", L"ef", L"gh"}));
    // A text ended by a lone LF at the very end of the file is still delivered.
    WriteBytes(Path("tail.txt"), "a\r\nlast\n");
    EXPECT_EQ(ReadAll("tail.txt", true), (CStringArray{L"a", L"last"}));
    WriteBytes(Path("u.txt"), "\xFF\xFE" + Utf16(L"p\nq\r\nr"));
    EXPECT_EQ(ReadAll("u.txt", true), (CStringArray{L"pq", L"r"}));
}

TEST_F(TextFileTest, EmptyAndMissingFiles) {
    WriteBytes(Path("empty.txt"), "");
    EXPECT_TRUE(ReadAll("empty.txt").empty());
    WriteBytes(Path("mark.txt"), "\xFF\xFE");
    EXPECT_TRUE(ReadAll("mark.txt").empty());

    CTextFile file;
    CString error;
    EXPECT_FALSE(file.Open(WidePath("missing.txt"), kRead, &error));
    EXPECT_EQ(error, CString(L"No such file or directory"));
    EXPECT_FALSE(file.IsOpen());
    // Starts non-empty to show that a read without an open file clears it.
    CString line = L"x";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(TextFileTest, AFailedOrAbandonedSaveLeavesTheOldFile) {
    WriteBytes(Path("keep.txt"), "old\r\n");
    {
        CTextFile file;
        ASSERT_TRUE(file.Open(WidePath("keep.txt"), kCreate));
        file.WriteString(L"half-written");
        // never closed
    }
    // Leaving the scope dropped the unclosed output: the old bytes remain and the listing shows no
    // leftover file.
    EXPECT_EQ(ReadBytes(Path("keep.txt")), "old\r\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"keep.txt"});

    CTextFile file;
    CString error;
    EXPECT_FALSE(file.Open(WidePath("no-folder/new.txt"), kCreate, &error));
    EXPECT_EQ(error, CString(L"No such file or directory"));

    std::filesystem::create_directory(Path("dir.txt"));
    // Opening succeeds although a folder has this name; the conflict surfaces when Close tries to
    // put the file in place.
    ASSERT_TRUE(file.Open(WidePath("dir.txt"), kCreate));
    file.WriteString(L"x");
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.ErrorText().IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir.txt")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dir.txt", "keep.txt"}));
}

} // namespace
