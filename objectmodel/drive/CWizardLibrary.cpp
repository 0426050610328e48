/*
 * Loads a drive's wizard plug-in and runs it. Open turns the wizard path of the drive info back
 * into a bare file name, checks and converts that name, loads the file from the definition
 * directory and looks up the entry point; Run then calls it. Each Open first drops the library
 * loaded before.
 */
#include "CWizardLibrary.h"

#include <cwchar>

#include "CDriveDefinitionFile.h"
#include "CDriveInfo.h"
#include "CLibraryFrame.h"

namespace {
// Texts by number.
constexpr UINT kNoDriveInfo = 66;
constexpr UINT kNoWizardFile = 67;
constexpr UINT kNoRunWizard = 68;
constexpr UINT kCannotLoad = 353;

constexpr const char* kEntryPoint = "RunWizard";
constexpr const wchar_t* kWindowsSuffix = L".dll";
constexpr const wchar_t* kPluginSuffix = L".so";
// Text number of the reason a wizard name with a folder in it is refused.
constexpr UINT kNotPlainName = 930;

// The wizard entry as GetWizardPath put it behind the definition folder.
CString WizardFileOf(const CDriveInfo& info, const CString& path) {
    CIniFile unused;
    // An empty file name yields just the folder part. A path that does not begin with it gives an
    // empty name, which Open refuses.
    const CString prefix = CDriveDefinitionFile(unused, info.GetDefinitionDirectory()).PathInDirectory(CString());
    return path.Left(prefix.GetLength()) == prefix ? path.Mid(prefix.GetLength()) : CString();
}
} // namespace

CString CWizardLibrary::PluginFileName(const CString& wizardFile) {
    CString name = wizardFile;
    // Backslashes become slashes first, so one search finds both kinds of separator.
    name.Replace(L'\\', L'/');
    if (name.IsEmpty() || name.Find(L'/') >= 0 || name.Find(L"..") >= 0 || name.Find(L'\0') >= 0) return CString();
    // For "Tool.DLL" the length 8 less 4 gives stem 4, and the result is "Tool.so"; a bare ".dll"
    // has stem 0 and stays as it is.
    const int stem = name.GetLength() - static_cast<int>(std::wcslen(kWindowsSuffix));
    if (stem > 0 && name.Mid(stem).CompareNoCase(kWindowsSuffix) == 0) name = name.Left(stem) + kPluginSuffix;
    return name;
}

CString CWizardLibrary::LoadFailure(const CString& path, const CString& reason) const {
    const CString text = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kCannotLoad), L"REPLACE1", path);
    return CLibraryFrame::ReplaceAll(text, L"REPLACE2", reason);
}

CString CWizardLibrary::Open(const CDriveInfo* info) {
    // Cleared before the unload, since it points into the library's code; if a later step fails,
    // Run finds null and calls nothing.
    m_runWizard = nullptr;
    m_library.Unload();
    if (!info) return CLibraryFrame::LoadText(kNoDriveInfo);
    const CString path = info->GetWizardPath();
    if (path.IsEmpty()) return CLibraryFrame::LoadText(kNoWizardFile);

    const CString file = PluginFileName(WizardFileOf(*info, path));
    if (file.IsEmpty()) return LoadFailure(path, CLibraryFrame::LoadText(kNotPlainName));
    CIniFile unused;
    CString pluginPath = CDriveDefinitionFile(unused, info->GetDefinitionDirectory()).PathInDirectory(file);
    // A name without a folder would make the loader search its own paths.
    if (pluginPath.Find(L'/') < 0) pluginPath = L"./" + pluginPath;

    if (!m_library.Load(pluginPath.ToUtf8())) return LoadFailure(pluginPath, m_library.ErrorText());
    m_runWizard = reinterpret_cast<RunWizardFunction>(m_library.Symbol(kEntryPoint));
    if (!m_runWizard) {
        m_library.Unload();
        return CLibraryFrame::LoadText(kNoRunWizard);
    }
    return CString();
}

// Zero can be the wizard's own result or mean that none is open, so check the text from Open
// first.
int CWizardLibrary::Run(CTarget* drive) const { return m_runWizard ? m_runWizard(drive) : 0; }
