/*
 * Reads the name and versions that identify a parameter set, compares the versions and writes both
 * sides' values into a message text.
 */
#include "ParameterSetIdentity.h"

#include "CParameterGroup.h"

namespace {
constexpr const wchar_t* kNotRead = L"n/a";
}

ParameterSetIdentity ParameterSetIdentity::Of(CParameterSet* set) {
    ParameterSetIdentity identity;
    if (!set) return identity;
    identity.name = set->GetName();
    // A set that is no CParameterGroup keeps empty version texts, so two such sets do not count as
    // different.
    if (auto* group = dynamic_cast<CParameterGroup*>(set)) {
        identity.osVersion = group->GetOsVersion();
        identity.hwVersion = group->GetHwVersion();
    }
    return identity;
}

bool ParameterSetIdentity::VersionsDiffer(const ParameterSetIdentity& file) const {
    // Two unread HW versions are equal as texts, so "n/a" is tested by itself: "n/a" against "n/a"
    // still differs.
    return hwVersion != file.hwVersion || osVersion != file.osVersion || hwVersion == kNotRead ||
           file.hwVersion == kNotRead;
}

CString ParameterSetIdentity::Describe(const CString& text, const ParameterSetIdentity& file,
                                       const ParameterSetIdentity& browser) {
    CString result = text;
    result.Replace(L"REPLACE_FILE_NAME", file.name);
    result.Replace(L"REPLACE_FILE_OS", file.osVersion);
    result.Replace(L"REPLACE_FILE_HW", file.hwVersion);
    result.Replace(L"REPLACE_BROWSER_NAME", browser.name);
    result.Replace(L"REPLACE_BROWSER_OS", browser.osVersion);
    result.Replace(L"REPLACE_BROWSER_HW", browser.hwVersion);
    return result;
}
