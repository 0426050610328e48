/*
 * Puts together a parameter file's name, which serves as a search pattern while fields are open,
 * and picks the folder and application word for a model. FirstFilter goes through BuildFileName
 * with nothing chosen, so both share one field layout.
 */
#include "ParameterFileNames.h"

#include "DriveFamilies.h"

namespace parfilenames {

namespace {
using drivefamilies::kHvacModel;
const wchar_t* const kAnyField = L"*";

CString FieldOrAny(const CString& value) { return value.IsEmpty() ? CString(kAnyField) : value; }

CString Lower(CString text) { return text.MakeLower(); }
} // namespace

CString ApplicationWord(const CString& modelName) {
    return modelName.Find(kHvacModel) >= 0 ? CString(L"HVAC") : CString(L"Industrial");
}

CString ModelDirectory(const CString& definitionFile, const CString& modelName) {
    const wchar_t* const shared = drivefamilies::kHvacHostModel;
    if (definitionFile.Find(shared) >= 0 || definitionFile.Find(kHvacModel) >= 0) return CString(shared) + L"/";
    return modelName + L"/";
}

// Gives "*_*_*_*_Industrial_*.par" for a model other than the HVAC one.
CString FirstFilter(const CString& modelName) { return BuildFileName({}, ApplicationWord(modelName), {}, {}); }

CString BuildFileName(const FieldChoice& choice, const CString& application, const CString& speedText,
                      const CString& torqueText) {
    CString controlMode = choice.controlMode;
    // An unchosen mode must skip the comparison: it would equal an empty speed or torque text and
    // become "Vector" instead of "*".
    if (!controlMode.IsEmpty()) {
        const CString lower = Lower(controlMode);
        if (lower == Lower(speedText) || lower == Lower(torqueText)) controlMode = L"Vector";
    }
    // The temporaries behind these pointers live until the whole expression ends, so FormatC reads
    // valid text.
    return CString::FormatC(L"%ls_%ls_%ls_%ls_%ls_%ls.par", FieldOrAny(choice.version).GetString(),
                            FieldOrAny(choice.localization).GetString(), FieldOrAny(choice.mainsVoltage).GetString(),
                            FieldOrAny(controlMode).GetString(), FieldOrAny(application).GetString(),
                            FieldOrAny(choice.language).GetString());
}

bool IsComplete(const CString& name) { return name.Find(L'*') < 0; }

} // namespace parfilenames
