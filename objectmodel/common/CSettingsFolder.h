#pragma once
// A process-wide folder of cpvn2.ini that the program hands in at start-up, read
// by any thread. Empty until set: the readers then look in the definition
// directory they were given.
#include <mutex>

#include "CString.h"

class CSettingsFolder {
public:
    void Set(const CString& folder) {
        std::lock_guard lock(m_mutex);
        m_folder = folder;
    }
    CString Get() const {
        std::lock_guard lock(m_mutex);
        return m_folder;
    }
    // The settings file: in the folder handed in, else in the fallback folder.
    CString FilePath(const CString& fallbackFolder, const wchar_t* fileName) const {
        CString folder = Get();
        if (folder.IsEmpty()) folder = fallbackFolder;
        return folder.IsEmpty() ? CString(fileName) : folder + L"/" + fileName;
    }

private:
    mutable std::mutex m_mutex;
    CString m_folder;
};
