#include "ParameterFileChecks.h"

namespace parfilechecks {

namespace {
CString Lower(CString text) { return text.MakeLower(); }
} // namespace

UINT OpenVersionQuestionId(bool largeDrive) { return largeDrive ? kOpenLargeVersionQuestion : kOpenVersionQuestion; }

bool IsBackupFile(const CString& path) { return Lower(path).Right(4) == L".pvb"; }

bool IsLargeDriveName(const CString& name) {
    const CString lower = Lower(name);
    return lower.Find(L"mvr") >= 0 && (lower.Find(L"936") >= 0 || lower.Find(L"918") >= 0);
}

} // namespace parfilechecks
