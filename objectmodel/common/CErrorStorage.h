#pragma once
// Process-wide collector of error and warning texts. Deep operations add texts
// here instead of returning them; the program shows them all at once and clears
// the store. Timer threads add while the user-interface thread reads and clears,
// so every operation takes the store's lock.
#include <mutex>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CErrorStorage {
public:
    static void AddError(const CString& text);      // empty text ignored
    static void AddError(UINT id);                   // text by number; nothing when missing
    // A copy of the texts taken under the lock: the store's own array changes
    // under the reader whenever a timer thread adds a text.
    static CStringArray GetErrorArray();
    static void ClearErrorArray();
    static int IsError();

    static void AddWarning(const CString& text);
    static void AddWarning(UINT id);
    static CStringArray GetWarningArray();
    static void ClearWarningArray();
    static int IsWarning();

    // The same copy under the name the library's own code uses.
    static CStringArray GetErrorsCopy() { return GetErrorArray(); }
    // Takes the texts out and clears the store in one step, so that nothing
    // added between reading and clearing is lost.
    static CStringArray TakeErrors();
    static CStringArray TakeWarnings();

    static void PrintDebugError(const CString& text);

private:
    static void Add(CStringArray& array, int& flag, const CString& text);
    static void AddById(CStringArray& array, int& flag, UINT id);
    static CStringArray Take(CStringArray& array, int& flag);

    static std::mutex s_mutex;
    static CStringArray s_errors;
    static int s_errorFlag;
    static CStringArray s_warnings;
    static int s_warningFlag;
};
