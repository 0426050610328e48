// Reads any bytes as a text file in both reading modes, and checks that the lines
// written back in the file's own encoding read back the same.
#include <cstddef>
#include <cstdint>

#include "CTextFile.h"
#include "FuzzSupport.h"

namespace {
CStringArray ReadLines(const CString& path, bool chunked, bool& unicode) {
    CTextFile file;
    CStringArray lines;
    if (!file.Open(path, CTextFile::modeRead | CTextFile::typeText)) return lines;
    unicode = file.IsUnicode();
    CString line;
    while (file.ReadString(line, chunked)) lines.push_back(line);
    file.Close();
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString in = pvnfuzz::ScratchFile("in.txt");
    const CString out = pvnfuzz::ScratchFile("out.txt");
    pvnfuzz::WriteScratch(in, data, size);

    bool unicode = false;
    ReadLines(in, true, unicode);
    const CStringArray lines = ReadLines(in, false, unicode);

    CTextFile writer;
    const UINT flags = CTextFile::modeCreate | CTextFile::modeWrite | CTextFile::typeText |
                       (unicode ? CTextFile::typeUnicode : 0);
    pvnfuzz::Check(writer.Open(out, flags));
    for (const CString& line : lines) writer.WriteString(line + L"\r\n");
    pvnfuzz::Check(writer.Close());
    bool unicodeBack = false;
    const CStringArray back = ReadLines(out, false, unicodeBack);
    pvnfuzz::Check(lines.empty() || unicodeBack == unicode);
    pvnfuzz::Check(back == lines);
    return 0;
}
