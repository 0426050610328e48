/*
 * Keeps two process-wide lists, errors and warnings, each with a flag that is 1 exactly while its
 * list holds a text. Additions by text or by number end in Add and removals in Take; both change
 * list and flag under the one mutex that the readers also lock.
 */
#include "CErrorStorage.h"

#include "CLibraryFrame.h"

std::mutex CErrorStorage::s_mutex;
CStringArray CErrorStorage::s_errors;
int CErrorStorage::s_errorFlag = 0;
CStringArray CErrorStorage::s_warnings;
int CErrorStorage::s_warningFlag = 0;

void CErrorStorage::Add(CStringArray& array, int& flag, const CString& text) {
    if (text.IsEmpty()) return;
    std::lock_guard lock(s_mutex);
    array.push_back(text);
    flag = 1;
}

void CErrorStorage::AddById(CStringArray& array, int& flag, UINT id) {
    // The lookup runs before the lock is taken, and Add does the locking itself: the mutex is not
    // recursive, so holding it here would deadlock.
    const CString text = CLibraryFrame::LoadText(id);
    if (text.IsEmpty()) {
        PrintDebugError(L"Unable to load resource ID to string");
        return;
    }
    Add(array, flag, text);
}

CStringArray CErrorStorage::Take(CStringArray& array, int& flag) {
    std::lock_guard lock(s_mutex);
    CStringArray taken;
    // Swapping with an empty array empties the store without copying texts under the lock. After
    // two errors, the caller gets both and IsError returns 0.
    taken.swap(array);
    flag = 0;
    return taken;
}

void CErrorStorage::AddError(const CString& text) { Add(s_errors, s_errorFlag, text); }
void CErrorStorage::AddError(UINT id) { AddById(s_errors, s_errorFlag, id); }
CStringArray CErrorStorage::GetErrorArray() {
    std::lock_guard lock(s_mutex);
    return s_errors;
}

void CErrorStorage::ClearErrorArray() { Take(s_errors, s_errorFlag); }

int CErrorStorage::IsError() {
    std::lock_guard lock(s_mutex);
    return s_errorFlag;
}

void CErrorStorage::AddWarning(const CString& text) { Add(s_warnings, s_warningFlag, text); }
void CErrorStorage::AddWarning(UINT id) { AddById(s_warnings, s_warningFlag, id); }
CStringArray CErrorStorage::GetWarningArray() {
    std::lock_guard lock(s_mutex);
    return s_warnings;
}

void CErrorStorage::ClearWarningArray() { Take(s_warnings, s_warningFlag); }

int CErrorStorage::IsWarning() {
    std::lock_guard lock(s_mutex);
    return s_warningFlag;
}

CStringArray CErrorStorage::TakeErrors() { return Take(s_errors, s_errorFlag); }
CStringArray CErrorStorage::TakeWarnings() { return Take(s_warnings, s_warningFlag); }

void CErrorStorage::PrintDebugError(const CString&) {}
