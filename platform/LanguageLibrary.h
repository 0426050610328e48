#pragma once
// A language resource library: a shared library exporting a table of numbered
// texts ("pvnGetStringTable"). Its address stands for the resource handle that
// the program hands to the object model and the communication library.
#include <map>
#include <memory>
#include <string>

#include "CString.h"
#include "SharedLibrary.h"
#include "WinTypes.h"

// The table entry a language library exports, texts in UTF-8.
struct PvnStringEntry {
    unsigned id;
    const char* text;
};
extern "C" using PvnGetStringTableFn = const PvnStringEntry* (*)(unsigned* count);

namespace pvn {

class LanguageLibrary {
public:
    // Maps a setting's library name ("pvneng", "pvneng.dll", "libpvneng.so") to
    // the file name of the shared library: "libpvneng.so".
    static std::string LibraryFileName(const CString& name);
    // The German library, by the name the settings give it ("pvnger.dll") or by
    // its file name here ("libpvnger.so"); letter case counts.
    static bool IsGermanLibraryName(const CString& name);

    // Loads the library from a path (a plain file name is looked up beside the
    // program and on the loader's path). false with ErrorText() on failure.
    bool Load(const std::string& path);
    // Builds a table in memory, for tests and for the libraries' fallbacks.
    void LoadFromTable(const PvnStringEntry* entries, unsigned count);
    const CString& ErrorText() const { return m_error; }

    // The text with that number, or an empty text when the table lacks it.
    CString LoadString(UINT id) const;

private:
    SharedLibrary m_library;
    std::map<UINT, CString> m_texts;
    CString m_error;
};

// The resource handle: a language library owned by the program, or nullptr.
using ResourceHandle = const LanguageLibrary*;

// Text by number behind a handle; empty when there is no handle or no such text.
CString LoadResourceString(ResourceHandle handle, UINT id);

} // namespace pvn
