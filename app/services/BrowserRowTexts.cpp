/*
 * Makes the cell texts, Value image and help text of the browser's rows from the parameter
 * objects. The functions keep no state, so a result depends on the object and the arguments alone.
 * Whether the drive is online decides how a drive-dependent parameter appears: offline by its own
 * image and text, online by the "Not read" text, otherwise by its value. Limits pass through one
 * formatter that picks hexadecimal or decimal by type.
 */
#include "BrowserRowTexts.h"

#include <cwchar>

#include "AppTexts.h"
#include "CParameter.h"
#include "CSAPDriveTexts.h"
#include "ValueText.h"

namespace browser {

namespace {
// "<index>  <name>" in one allocation: every row of an opened group has one.
CString IndexAndName(const CString& index, const CString& name) {
    // Reserving the full length first, with 2 for the two spaces, keeps the three appends from
    // growing the string again.
    std::wstring text;
    text.reserve(index.str().size() + 2 + name.str().size());
    text += index.str();
    text += L"  ";
    text += name.str();
    return CString(std::move(text));
}
} // namespace

CString GroupRowName(CParameterSet& group) { return IndexAndName(group.GetIndex(), group.GetName()); }

CString ParameterRowName(CParameterSet& parameter, bool fullIndex) {
    return IndexAndName(fullIndex ? parameter.GetFQParameterIndex() : parameter.GetIndex(), parameter.GetName());
}

CString DecimalText(double value, int decimals) { return dtoa(value, decimals); }

CString LimitText(CParameter& parameter, double limit, int precision) {
    return LimitText(parameter.GetType(), limit, precision);
}

CString LimitText(int type, double limit, int precision) {
    if (type == CParameter::kHexadecimal || type == CParameter::kHexadecimalInput) {
        wchar_t buffer[16];
        // The precision plays no part here: a limit of 255.0 gives "0xFF". With a 32-bit unsigned
        // the longest text is 10 characters, so 16 leaves room for the terminator.
        std::swprintf(buffer, 16, L"0x%X", static_cast<unsigned>(valuetext::Truncate(limit)));
        return CString(buffer);
    }
    return DecimalText(limit, precision);
}

CString MinText(CParameter& parameter, int precision) {
    return LimitText(parameter, parameter.GetMinValue(), precision);
}

CString MaxText(CParameter& parameter, int precision) {
    return LimitText(parameter, parameter.GetMaxValue(), precision);
}

bool ShowsDriveDependent(CParameter& parameter, bool online) { return !online && parameter.IsDriveDependent(); }

int ValueImage(CParameter& parameter, bool online) {
    const int type = parameter.GetType();
    int image = kNoImage;
    // The order of these tests is the priority, since a later match overwrites an earlier one. A
    // modified parameter of type 5 ends as kModified, while a modified signal still ends as
    // kLocked.
    if (type == 5) image = kUnlocked;
    if (ShowsDriveDependent(parameter, online)) image = kDriveDependent;
    if (parameter.IsModified()) image = kModified;
    if (type == CParameter::kSignal || type == CParameter::kHexadecimal || type == CParameter::kTimeSignal)
        image = kLocked;
    return image;
}

bool ShowsNotRead(CParameter& parameter, bool online) { return online && parameter.IsDriveDependent(); }

CString ValueText(CParameter& parameter, bool online) {
    if (ShowsDriveDependent(parameter, online)) return AppTexts::Load(kDriveDependantText);
    if (ShowsNotRead(parameter, online)) return AppTexts::Load(kNotReadText);
    return parameter.GetStringValue();
}

std::optional<CString> HelpText(CSAPDriveTexts* texts, CParameterSet* object, int rowImage) {
    if (!texts || !object) return std::nullopt;
    CString text;
    int found = 0;
    if (IsGroupImage(rowImage)) {
        const auto group = static_cast<BYTE>(valuetext::ToInteger(object->GetIndex()));
        found = texts->GetTextForGroupHelp(group, text);
    } else if (auto* parameter = dynamic_cast<CParameter*>(object)) {
        // The register packs both keys in decimal: 1234 asks for group 12, index 34.
        const WORD reg = parameter->GetRegister();
        const auto group = static_cast<BYTE>(reg / 100);
        const auto index = static_cast<BYTE>(reg % 100);
        found = texts->GetTextForParameterHelp(group, index, text);
    }
    if (!found || text.IsEmpty()) return std::nullopt;
    return text;
}

} // namespace browser
