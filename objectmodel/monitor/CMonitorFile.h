#pragma once
// Reader and writer of monitor documents: for each monitor a block of settings
// lines followed by its time-stamped samples, as UTF-16 little-endian text without
// a byte-order mark, every line ended by CR LF.
//
// Numbers are written and read in the C locale, in a form that reads back to the
// very same double. A document is written under a temporary name and renamed over
// the target, so a failed save leaves the old file whole. Reading bounds every
// number it takes: a sample amount of 0 or above kMaxSampleAmount, or a setting or
// sample that is not a number, fails the load with an error text.
#include <vector>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class IMonitorBlock;

class PVNBO32_API CMonitorFile {
public:
    // The largest sample amount a document may ask a monitor to keep.
    static constexpr DWORD kMaxSampleAmount = 10'000'000;

    CMonitorFile();
    virtual ~CMonitorFile();

    void SetFileName(const CString& path);
    CString GetFileName() const;
    // The error text of the last Load or Save; empty after success.
    CString GetErrorMessage() const;

    // Writes every monitor of the list (null entries skipped) in list order. false
    // with the error text, also when there is no monitor to write.
    bool Save(const std::vector<IMonitorBlock*>& monitors);
    // Reads one block into each monitor of the list in list order; the first
    // failure ends the load with false and the error text.
    bool Load(const std::vector<IMonitorBlock*>& monitors);
    // The blocks of the document: lines that begin with the key "Index"; an empty
    // path means the object's file name; -1 when the file cannot be read.
    int CountMonitors(const CString& path = CString());
    // Whether the document at the path is a monitor document whose first `limit`
    // blocks load: read into monitors of its own, so that nothing else changes.
    // false with the error text otherwise (a file without a block is no monitor file).
    static bool CheckDocument(const CString& path, int limit, CString& error);

private:
    class Reader;

    CString m_fileName;
    CString m_errorText;
    int m_line = 0;
};
