#pragma once
// Writes a file under a temporary name beside its target and renames it over the
// target only once every byte is on disk, so a failed save leaves the old file whole.
#include <string>
#include <string_view>

#include "CString.h"

class CSafeFileWriter {
public:
    CSafeFileWriter() = default;
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;
    // An open writer that was never committed removes its temporary file.
    ~CSafeFileWriter();

    // Creates the temporary file; false with ErrorText() when the folder refuses it.
    bool Open(const CString& path);
    bool Write(std::string_view bytes);
    // Flushes, syncs and renames over the target; false with ErrorText() on failure,
    // in which case the target is untouched.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();
    bool IsOpen() const { return m_fd >= 0; }
    // The file system's description of the last failure.
    const CString& ErrorText() const { return m_error; }

    // Open, Write and Commit in one call.
    static bool WriteWhole(const CString& path, std::string_view bytes, CString& errorText);

private:
    bool Fail(int error);

    int m_fd = -1;
    std::string m_target;
    std::string m_temp;
    CString m_error;
};
