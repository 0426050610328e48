// Reads any bytes as a wizard plug-in's text table. Nothing may crash; a table
// that does not read says where, one that reads gives every entry it holds, and
// the same text read again into the table repeats its entries and is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CWizardStringTable.h"

namespace {
void Check(bool holds) {
    if (!holds) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CWizardStringTable table;
    CString error;
    if (!table.Parse(text, L"texts.txt", error)) {
        Check(error.Find(L"texts.txt, line ") == 0);
        return 0;
    }
    Check(error.IsEmpty());
    for (const UINT id : table.StringIds()) table.LoadString(id);
    for (const std::string& key : table.TemplateKeys()) {
        const std::size_t slash = key.find('/');
        Check(slash != std::string::npos);
        const UINT templateId = static_cast<UINT>(std::stoul(key.substr(0, slash)));
        const std::string control = key.substr(slash + 1);
        Check(table.HasTemplateText(templateId, control));
    }
    CString again;
    Check(table.Parse(text, L"texts.txt", again) == table.IsEmpty());
    return 0;
}
