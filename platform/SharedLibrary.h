#pragma once
// A loaded shared library (dlopen); unloaded when the object goes.
#include <string>

#include "CString.h"

namespace pvn {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // false with ErrorText() set (the loader's own words) when it does not load.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    // nullptr with ErrorText() set when the symbol is missing.
    void* Symbol(const char* name);
    const CString& ErrorText() const { return m_error; }

private:
    void* m_handle = nullptr;
    CString m_error;
};

} // namespace pvn
