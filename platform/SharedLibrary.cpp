/*
 * Owns one dlopen handle and keeps the text of the last failure. Load drops the library held
 * before, even if the new one then fails, and pointers got from Symbol hold only while the library
 * stays loaded.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace pvn {

SharedLibrary::~SharedLibrary() { Unload(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(other.m_handle), m_error(std::move(other.m_error)) {
    // Without this, both objects would close the same handle.
    other.m_handle = nullptr;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        m_handle = other.m_handle;
        m_error = std::move(other.m_error);
        other.m_handle = nullptr;
    }
    return *this;
}

bool SharedLibrary::Load(const std::string& path) {
    Unload();
    m_error.Empty();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* text = dlerror();
        m_error = CString::FromUtf8(text ? text : "unknown loader error");
        return false;
    }
    return true;
}

void SharedLibrary::Unload() {
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!m_handle) {
        m_error = L"library not loaded";
        return nullptr;
    }
    // Clears any older loader error, so the text read after a failed dlsym belongs to this lookup.
    dlerror();
    void* symbol = dlsym(m_handle, name);
    if (!symbol) {
        const char* text = dlerror();
        m_error = CString::FromUtf8(text ? text : "symbol not found");
    }
    return symbol;
}

} // namespace pvn
