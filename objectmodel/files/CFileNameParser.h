#pragma once
// Lists the parameter files of a folder that match a filter and gives the distinct
// values of the six fields their names carry:
//   version_localization_mainsvoltage_controlmode_drivetype_language.par
#include "CString.h"
#include "PvnExport.h"

class PVNBO32_API CFileNameParser {
public:
    explicit CFileNameParser(const CString& directory);
    virtual ~CFileNameParser();

    // Lists the folder's files that match the filter; 1 when there is at least one.
    int Init();
    int SetFilter(CString filter);
    CString GetFilter() const;

    // Each fills out with the distinct non-empty values of its field, in list order.
    void GetVersions(CStringArray& out) const;
    void GetLocalizations(CStringArray& out) const;
    void GetMainsVoltages(CStringArray& out) const;
    void GetControlModes(CStringArray& out) const;
    void GetDriveTypes(CStringArray& out) const;
    void GetLanguageCodes(CStringArray& out) const;

    // Field k of a name: 0 is the text before the first "_"; later fields are
    // separated by "_" or ".", so a "." in the version shifts every later field.
    static CString ExtractField(const CString& name, int field);
    // The file system's wildcard match ("*", "?"), without regard to case.
    static bool MatchesFilter(const CString& name, const CString& filter);

private:
    enum Field { Version, Localization, MainsVoltage, ControlMode, DriveType, LanguageCode };
    void GetField(int field, CStringArray& out) const;

    CString m_directory;
    CString m_filter{L"*.par"};
    CStringArray m_fileNames;
};
