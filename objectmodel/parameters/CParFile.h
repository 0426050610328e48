#pragma once
// Reader and writer of the parameter text files: parameter tables of register drives
// (.par), parameter documents and restored sets (.pvp), parameter backups (.pvb) and
// the program's subset file. A file holds a two-level tree: a version line for the
// root, then group lines, each followed by the lines of its parameters. Fields are
// separated by ";", lines end with CR LF, the text is 8-bit or UTF-16.
//
// Line errors are collected, not fatal: reading goes on and the caller looks at
// GetErrorMessage() afterwards.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlParameter;
class CLargeDriveBackupData;
class CParameter;
class CParameterGroup;
class CParameterSet;
class CTextFile;

class PVNBO32_API CParFile {
public:
    explicit CParFile(CString path = CString());
    virtual ~CParFile();

    void SetPath(CString path);
    // Reads the file into the root: its name and versions from the version line,
    // the groups appended after the root's children. With values, each parameter
    // line carries the parameter's stored raw value.
    bool ReadFile(CParameterGroup* root, bool values);
    // Writes the tree below the root; the file is replaced only when all is written.
    bool WriteFile(CParameterGroup* root, bool values);
    // The errors of the last read or write without trailing line feeds; taking
    // them empties them.
    CString GetErrorMessage();
    // Whether the last read found the file cut off inside its last line, which
    // it left unread; the line's number (1 for the file's first), 0 when whole.
    // A last line without a line end that holds all its fields is whole.
    bool IsIncomplete() const { return m_cutLine != 0; }
    int CutLine() const { return m_cutLine; }
    // Appends the root's large-drive backup records ("bck" lines) to the file,
    // after uploading the values they record from the drive.
    void WriteLargeDriveData(CParameterGroup* root);
    // A large drive's backup in one write: the tree with its values, then the
    // backup records (their values uploaded first). The file is replaced only when
    // all of it is written; the result is that write's.
    bool WriteFileWithLargeDriveData(CParameterGroup* root);

    // Number formats of the limit columns: one decimal at resolution 10, two at 100,
    // none otherwise; a limit those digits cannot carry is written in full.
    static CString FormatLimit(double value, int resolution);
    // The stored-value column: an unsigned 32-bit decimal.
    static DWORD ParseStoredValue(std::wstring_view text);

private:
    // The fields of a line as views into it: the first kKept of them, and how many
    // the line holds in all. Lines are many and short: no field list is allocated.
    struct Fields {
        static constexpr std::size_t kKept = 12;
        std::array<std::wstring_view, kKept> kept;
        std::size_t count = 0;
        // The field, or an empty one past the line's last or the kept ones.
        std::wstring_view operator[](std::size_t n) const { return n < count && n < kKept ? kept[n] : std::wstring_view(); }
    };

    bool HasHeaderLine() const;
    bool IsCutOff(const CTextFile& file, bool wholeLine);
    bool ReadHeader(CTextFile& file);
    void ReadVersionLine(const CString& line, CParameterGroup* root);
    CParameterGroup* ReadGroupLine(const Fields& fields, CParameterGroup* root);
    // A parameter of the group, made from its line; the caller adds it to the group.
    std::unique_ptr<CParameterSet> ReadParameterLine(const Fields& fields, CParameterGroup* group, bool values);
    static void ReadLargeDriveLine(std::wstring_view line, const Fields& fields, CParameterGroup* root);
    void AddLineError(unsigned id);
    void AddFieldError(unsigned labelId);

    bool Write(CParameterGroup* root, bool values, bool largeDriveData);
    static void UploadLargeDriveData(CLargeDriveBackupData& data);
    static void WriteLargeDriveLines(CTextFile& file, CLargeDriveBackupData& data);
    static bool IsUnicodeRoot(CParameterGroup* root);
    CString HeaderLine() const;
    CString GroupLine(CParameterGroup* group) const;
    CString ParameterLine(CParameter* parameter, bool values) const;
    static std::vector<CParameterGroup*> GroupsInWritingOrder(CParameterGroup* root);
    static CString LargeDriveLine(const wchar_t* kind, const CControlParameter& item);

    int m_lineNumber = 1;
    CString m_errorText;
    CString m_path;
    int m_cutLine = 0;
};
