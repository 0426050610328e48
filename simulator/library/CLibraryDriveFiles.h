#pragma once
// The files one drive of the library is built from, read through the object
// model's readers: the definition file (INI engine), the parameter file (into a
// parameter tree, with its stored values) and, for SAP drives, the drive text file
// that the definition file names. A line the parameter file reader reports is a
// failure: the drive would not be what the file says.
#include <memory>
#include <string>

#include "CDriveTextRecords.h"
#include "CIniFile.h"
#include "CLibraryDriveTable.h"
#include "CParameterGroup.h"

class CLibraryDriveFiles {
public:
    CLibraryDriveFiles();
    ~CLibraryDriveFiles();

    // false with the reason (and the file's name) on the first failure.
    bool Read(const std::string& folder, const CLibraryDriveTable::Entry& entry, std::string& error);

    CIniFile& Definition() { return m_definition; }
    const CParameterGroup& Parameters() const { return *m_root; }
    const CDriveTextRecords& Texts() const { return m_texts; }

    static bool ReadDefinitionFile(const std::string& path, CIniFile& file, std::string& error);
    static bool ReadParameterFile(const std::string& path, CParameterGroup& root, std::string& error);

private:
    bool ReadTexts(const std::string& folder, const CLibraryDriveTable::Entry& entry, std::string& error);

    CIniFile m_definition;
    std::unique_ptr<CParameterGroup> m_root;
    CDriveTextRecords m_texts;
};
