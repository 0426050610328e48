#pragma once
// The parameter tables the drive definition files of the working directory
// offer, as the New Parameter Document dialog lists them. Section
// [ParameterTable] of each file gives the default table ("Default", shown with
// the version text of "DefaultVersion") and one further table per key whose
// name holds "Code" (the key name without "Code" is its label). A table is
// offered when its label holds one of the language codes, or "Default".
#include <memory>

#include "CString.h"

class CIniFile;

class CDriveCatalog {
public:
    // The folder the definition files are read from.
    explicit CDriveCatalog(CString workingDirectory);
    virtual ~CDriveCatalog();
    CDriveCatalog(const CDriveCatalog&) = delete;
    CDriveCatalog& operator=(const CDriveCatalog&) = delete;

    // Each copies the entries up to the first empty one; the catalog's list keeps
    // the source's length, the rest empty.
    void SetDefinitionFiles(const CStringArray& files);
    void SetLanguageCodes(const CStringArray& codes);

    // Reads every definition file's tables, in order; an empty name ends the
    // reading (which then counts as successful). A file that cannot be read ends
    // it with the engine's error text; a lookup that fails ends the reading of its
    // own file and makes the result false with that text, the next files are read.
    bool Read();
    // The tables the file offers, labels and file names in order; false when the
    // catalog does not know the file.
    bool GetVersions(const CString& definitionFile, CStringArray& labels, CStringArray& values) const;
    // The file's position in the catalog, or -1.
    int FindDefinitionFile(const CString& name) const;
    // Where in the text the first of the language codes is found, or -1.
    int FindLanguageCode(const CString& text) const;
    // The last error text, emptied by the call.
    CString GetLastError();

private:
    struct Tables {
        CStringArray labels{CString()};
        CStringArray values{CString()};
    };
    bool ReadFile(const CString& name, Tables& tables);
    bool IsOffered(const CString& label) const;

    CString m_workingDirectory;
    CString m_lastError;
    CStringArray m_definitionFiles;
    std::vector<Tables> m_tables;
    std::unique_ptr<CIniFile> m_iniFile;
    CStringArray m_languageCodes{CString(L"En")};
};
