/*
 * Turns a setting's library name into a shared-library file name and reads numbered texts out of
 * such a library. Load resolves the exported table function and hands its table to LoadFromTable,
 * which copies the texts into a map; lookups use that map and give an empty text for unknown
 * numbers.
 */
#include "LanguageLibrary.h"

namespace pvn {

// Strips folder, ending and "lib" prefix, then adds its own: "/x/PVNENG.DLL" becomes "PVNENG",
// then "libPVNENG.so". Endings match in any case, but the name keeps its own letters.
std::string LanguageLibrary::LibraryFileName(const CString& name) {
    CString base = name;
    base.Trim();
    const int slash = base.ReverseFind(L'/');
    if (slash >= 0) base = base.Mid(slash + 1);
    CString lower = base;
    lower.MakeLower();
    if (lower.GetLength() > 4 && lower.Right(4) == L".dll") base = base.Left(base.GetLength() - 4);
    else if (lower.GetLength() > 3 && lower.Right(3) == L".so") base = base.Left(base.GetLength() - 3);
    lower = base;
    lower.MakeLower();
    if (lower.Left(3) == L"lib") base = base.Mid(3);
    return "lib" + base.ToUtf8() + ".so";
}

bool LanguageLibrary::IsGermanLibraryName(const CString& name) {
    return name == L"pvnger.dll" || name == L"libpvnger.so";
}

bool LanguageLibrary::Load(const std::string& path) {
    m_texts.clear();
    m_error.Empty();
    if (!m_library.Load(path)) {
        m_error = m_library.ErrorText();
        return false;
    }
    auto getTable = reinterpret_cast<PvnGetStringTableFn>(m_library.Symbol("pvnGetStringTable"));
    if (!getTable) {
        m_error = m_library.ErrorText();
        m_library.Unload();
        return false;
    }
    unsigned count = 0;
    const PvnStringEntry* entries = getTable(&count);
    LoadFromTable(entries, count);
    return true;
}

void LanguageLibrary::LoadFromTable(const PvnStringEntry* entries, unsigned count) {
    m_texts.clear();
    for (unsigned i = 0; entries && i < count; ++i) {
        // Entries without text are skipped; of two with the same id, the later wins.
        if (entries[i].text) m_texts[entries[i].id] = CString::FromUtf8(entries[i].text);
    }
}

CString LanguageLibrary::LoadString(UINT id) const {
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? CString() : it->second;
}

CString LoadResourceString(ResourceHandle handle, UINT id) {
    return handle ? handle->LoadString(id) : CString();
}

} // namespace pvn
