#include "AppTexts.h"

#include <atomic>

#include "QtText.h"

namespace {
// Set on the UI thread at start-up; read by any thread that formats a text.
std::atomic<const pvn::LanguageLibrary*> g_library{nullptr};
} // namespace

void AppTexts::SetLibrary(const pvn::LanguageLibrary* library) { g_library.store(library); }

CString AppTexts::Load(UINT id) { return pvn::LoadResourceString(g_library.load(), id); }

QString AppTexts::LoadQ(UINT id) { return ToQString(Load(id)); }

CString AppTexts::LoadReplaced(UINT id, const CString& placeholder, const CString& value) {
    CString text = Load(id);
    text.Replace(placeholder, value);
    return text;
}
