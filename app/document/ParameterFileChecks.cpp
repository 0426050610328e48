#include "ParameterFileChecks.h"

#include "CParameterGroup.h"
#include "CParameterSet.h"

namespace parfilechecks {

namespace {
const wchar_t* const kNotRead = L"n/a";

CString Lower(CString text) { return text.MakeLower(); }
} // namespace

SetIdentity IdentityOf(CParameterSet* set) {
    auto* root = dynamic_cast<CParameterGroup*>(set);
    if (!root) return {};
    return {root->GetName(), root->GetOsVersion(), root->GetHwVersion()};
}

bool FamilyDiffers(const SetIdentity& drive, const SetIdentity& file) { return drive.name != file.name; }

bool VersionsDiffer(const SetIdentity& drive, const SetIdentity& file) {
    return drive.hwVersion != file.hwVersion || drive.osVersion != file.osVersion || drive.hwVersion == kNotRead ||
           file.hwVersion == kNotRead;
}

UINT VersionQuestionId(Path path, bool largeDrive) {
    if (path == Path::Open) return largeDrive ? kOpenLargeVersionQuestion : kOpenVersionQuestion;
    return largeDrive ? kRestoreLargeVersionQuestion : kRestoreVersionQuestion;
}

CString VersionQuestion(const CString& text, const SetIdentity& drive, const SetIdentity& file) {
    CString question = text;
    question.Replace(L"REPLACE_FILE_NAME", file.name);
    question.Replace(L"REPLACE_FILE_OS", file.osVersion);
    question.Replace(L"REPLACE_FILE_HW", file.hwVersion);
    question.Replace(L"REPLACE_BROWSER_NAME", drive.name);
    question.Replace(L"REPLACE_BROWSER_OS", drive.osVersion);
    question.Replace(L"REPLACE_BROWSER_HW", drive.hwVersion);
    return question;
}

bool IsBackupFile(const CString& path) { return Lower(path).Right(4) == L".pvb"; }

bool IsLargeDriveName(const CString& name) {
    const CString lower = Lower(name);
    return lower.Find(L"mvr") >= 0 && (lower.Find(L"936") >= 0 || lower.Find(L"918") >= 0);
}

} // namespace parfilechecks
