/*
 * Reads the files of one drive in a fixed order and stops at the first that fails. The definition
 * file comes first because it names the drive text file; the parameter file fills the tree under
 * m_root; the texts are read last. Results stay in the members for the drive builders, while the
 * two static readers work on objects the caller passes in.
 */
#include "CLibraryDriveFiles.h"

#include "CDriveDefinitionFile.h"
#include "CParFile.h"

namespace {
std::string Join(const std::string& folder, const std::wstring& name) {
    return folder + "/" + CString(name).ToUtf8();
}

// A file the definition file names must lie in the library folder itself.
bool IsPlainName(const CString& name) {
    return !name.IsEmpty() && name.Find(L'/') < 0 && name.Find(L'\\') < 0 && name != L"." && name != L"..";
}
} // namespace

CLibraryDriveFiles::CLibraryDriveFiles() : m_root(std::make_unique<CParameterGroup>(nullptr)) {}

CLibraryDriveFiles::~CLibraryDriveFiles() = default;

bool CLibraryDriveFiles::ReadDefinitionFile(const std::string& path, CIniFile& file, std::string& error) {
    file.SetPath(CString::FromUtf8(path));
    if (file.ReadFile()) return true;
    error = path + ": " + (file.m_errorText.IsEmpty() ? std::string("cannot be read") : file.m_errorText.ToUtf8());
    return false;
}

bool CLibraryDriveFiles::ReadParameterFile(const std::string& path, CParameterGroup& root, std::string& error) {
    CParFile file(CString::FromUtf8(path));
    const bool read = file.ReadFile(&root, true);
    const CString message = file.GetErrorMessage();
    // Success takes all three: the file was read, the reader has no message, and at least one
    // group came out of it.
    if (read && message.IsEmpty() && !root.Children().empty()) return true;
    // The reader's own message goes first; without one, read tells an empty tree from a file that
    // could not be read.
    error = path + ": " + (!message.IsEmpty() ? message.ToUtf8() : read ? "no parameter groups" : "cannot be read");
    return false;
}

bool CLibraryDriveFiles::Read(const std::string& folder, const CLibraryDriveTable::Entry& entry, std::string& error) {
    if (!ReadDefinitionFile(Join(folder, entry.definitionFile), m_definition, error) ||
        !ReadParameterFile(Join(folder, entry.parameterFile), *m_root, error))
        return false;
    // Register and panel-link drives are complete here, and their text tables stay empty.
    return entry.kind != CLibraryDriveTable::Kind::Sap || ReadTexts(folder, entry, error);
}

bool CLibraryDriveFiles::ReadTexts(const std::string& folder, const CLibraryDriveTable::Entry& entry,
                                   std::string& error) {
    // Needs m_definition already filled, so Read calls this after ReadDefinitionFile.
    const CString name = m_definition.GetValue(CDriveDefinitionFile::kParameterTable, CDriveDefinitionFile::kDefault);
    if (!IsPlainName(name)) {
        error = Join(folder, entry.definitionFile) + ": drive text file '" + name.ToUtf8() +
                "' is not a file name in the library folder";
        return false;
    }
    CString why;
    if (m_texts.Load(CString::FromUtf8(Join(folder, name.str())), why)) return true;
    // The message from Load already names the path, so none is put in front.
    error = why.ToUtf8();
    return false;
}
