/*
 * Connects the tool's edit fields and combos to drive parameters. Binding looks a parameter up by
 * its number, fills the control from it and hands the pointer back for later calls. Saving takes a
 * changed text through the check, the parameter's setter and the download, then reads the value
 * back into the control. Transfer failures gather in CErrorStorage until SPShowWarningsReported
 * takes them out, whereas a refused text goes straight to the prompt. Several functions hold the
 * parameter tree lock while calling others that take it too, so one thread must be able to hold it
 * more than once.
 */
#include "SPParameterBinding.h"

#include <algorithm>
#include <cwchar>
#include <optional>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "SPParameterTransfer.h"
#include "SPTextIds.h"
#include "TypedValueCheck.h"
#include "ValueText.h"

namespace {
// Marks a value list entry that combos do not offer; IsListEntry skips it as well, so typing the
// marker does not count as naming an entry.
constexpr wchar_t kExcludedEntry[] = L"#excl#";
constexpr int kLimitDecimals = 2;

CString Replaced(UINT id, const wchar_t* placeholder, const CString& value) {
    return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(id), placeholder, value);
}

// "- <text 415 or 391 for the number>\n", appended to the caller's text and
// added to the error list.
void CollectLine(UINT id, const CString& number, CString& errorText) {
    const CString line = L"- " + Replaced(id, L"REPLACE", number) + L"\n";
    errorText += line;
    CErrorStorage::AddError(line);
}

// A control object may exist without its window, so binding asks for both.
bool Usable(const ISPControl* control) { return control && control->HasWindow(); }

void SetTextIf(ISPControl* control, const CString& text) {
    if (control) control->SetText(text);
}

CParameter* Lookup(CParameterGroup* root, const CString& number,
                   CParameterGroup::Lookup lookup = CParameterGroup::Lookup::WholeGroup) {
    // The lookup may read a group's children, or the parameter alone, from the drive.
    const CParameterTreeLock::Guard lock;
    return CParameterGroup::FindParameterByRegister(root, number, lookup);
}

// The group's index followed by the parameter's ("8402" for 84.02).
CString IndexTexts(CParameter* parameter) {
    const CParameterSet* parent = parameter->GetParent();
    return (parent ? parent->GetIndex() : CString()) + parameter->GetIndex();
}

// The entry whose whole text equals the text, ignoring case; -1 for none.
int FindEntry(const ISPComboControl& combo, const CString& text) {
    for (int i = 0; i < combo.GetCount(); ++i)
        if (combo.GetLBText(i).CompareNoCase(text) == 0) return i;
    return -1;
}

// Selects the entry of the display text; a value-list-and-value parameter shows a
// free value in the edit field. False when neither fits.
bool SelectValue(CParameter* parameter, ISPComboControl& combo) {
    // The match goes by display text, not by list position, because FillEntries leaves out
    // excluded entries and positions in the combo can differ from those in the value list.
    const CString display = parameter->GetStringValue();
    const int entry = FindEntry(combo, display);
    if (entry >= 0) {
        combo.SetCurSel(entry);
        return true;
    }
    if (!parameter->IsValueListAndValueParameter()) return false;
    // The selection has to go first: SPComboText prefers a selected entry to the edit field and
    // would otherwise return the old entry instead of the free value.
    combo.SetCurSel(-1);
    combo.SetText(display);
    return true;
}

void FillEntries(CParameter* parameter, ISPComboControl& combo) {
    const auto entries = parameter->GetValueList();
    if (!entries) return;
    for (const CString& entry : *entries)
        if (entry != kExcludedEntry) combo.AddString(entry);
}

// Whether the text is one of the parameter's list entries (in any letter case).
bool IsListEntry(CParameter& parameter, const CString& text) {
    const auto entries = parameter.GetValueList();
    // Without a list the answer is no, which leaves the text to the typed value check in
    // SPValidateValue.
    if (!entries) return false;
    return std::any_of(entries->begin(), entries->end(), [&text](const CString& entry) {
        return entry != kExcludedEntry && entry.CompareNoCase(text) == 0;
    });
}

// After a failed save the collected errors are shown at once.
bool ShowErrorsIfFailed(ISPPrompt& prompt, bool saved) {
    // A text refused by SPValidateValue adds nothing to the error store, so with an otherwise
    // empty store the user sees the refusal alone and no second box.
    if (!saved) SPShowWarningsReported(prompt);
    return saved;
}

bool FindWithLookup(CParameterGroup* root, CParameter*& parameter, const CString& number,
                    CParameterGroup::Lookup lookup) {
    if (number.IsEmpty()) return true;
    // A miss overwrites the caller's pointer with null; only an empty number leaves it as it was.
    parameter = Lookup(root, number, lookup);
    if (parameter) return true;
    CErrorStorage::AddError(Replaced(sptext::kParameterNotFound, L"REPLACE", number));
    return false;
}
}   // namespace

bool SPFindParameter(CParameterGroup* root, CParameter*& parameter, const CString& number) {
    return FindWithLookup(root, parameter, number, CParameterGroup::Lookup::WholeGroup);
}

bool SPFindParameterAlone(CParameterGroup* root, CParameter*& parameter, const CString& number) {
    return FindWithLookup(root, parameter, number, CParameterGroup::Lookup::ParameterAlone);
}

bool SPBindEdit(CParameterGroup* root, bool online, CParameter*& parameter, const CString& number, ISPControl* label,
                ISPControl* edit, CString& errorText, ISPControl* unit, ISPControl* minimum, ISPControl* maximum) {
    const CParameterTreeLock::Guard lock;
    // Assigned before the controls are checked, so the caller gets the parameter even when the
    // function then returns false for a missing control.
    parameter = Lookup(root, number);
    if (!Usable(label) || !Usable(edit)) return false;
    if (!parameter) {
        edit->Enable(false);
        for (ISPControl* beside : {unit, minimum, maximum}) SetTextIf(beside, CString());
        CollectLine(sptext::kParameterNotFound, number, errorText);
        return true;
    }
    edit->Enable(true);
    label->SetText(number + L" " + parameter->GetName());
    bool bound = true;
    // Offline the upload reports success without reading, so an uninitialized parameter then
    // counts as bound and shows its local value. Online a failed read makes the result false, but
    // the fields below are still filled.
    if (!parameter->IsAllInitialized() && !SPUploadParameter(parameter, errorText, online)) {
        CErrorStorage::AddError(errorText);
        bound = false;
    }
    edit->SetText(parameter->GetStringValue());
    SetTextIf(unit, parameter->GetUnit());
    SetTextIf(minimum, dtoa(parameter->GetMinValue(), kLimitDecimals));
    SetTextIf(maximum, dtoa(parameter->GetMaxValue(), kLimitDecimals));
    return bound;
}

bool SPBindCombo(CParameterGroup* root, bool online, CParameter*& parameter, const CString& number, ISPControl* label,
                 ISPComboControl* combo, CString& errorText) {
    const CParameterTreeLock::Guard lock;
    parameter = Lookup(root, number);
    if (!Usable(label) || !Usable(combo)) return false;
    if (!parameter) {
        // Emptied as well as disabled, so no entries of an earlier binding stay visible for a
        // parameter that was not found.
        combo->ResetContent();
        combo->Enable(false);
        CollectLine(sptext::kParameterNotFound, number, errorText);
        return true;
    }
    combo->Enable(true);
    combo->ResetContent();
    // Called only to get the texts read; the returned list is dropped here and fetched again by
    // FillEntries.
    if (parameter->IsValueList() && !parameter->IsValueListInitialized()) parameter->GetValueList();
    // Such a parameter may hold a value outside its list, which SelectValue writes into the edit
    // field.
    if (parameter->IsValueListAndValueParameter()) combo->MakeEditable();
    label->SetText(number + L" " + parameter->GetName());
    FillEntries(parameter, *combo);
    // A failed read returns before SelectValue, so the combo keeps its entries and stays enabled,
    // but no value is selected from a parameter that could not be read.
    if (online && !parameter->IsAllInitialized() && !SPUploadParameter(parameter, errorText, online)) {
        CErrorStorage::AddError(errorText);
        return false;
    }
    if (SelectValue(parameter, *combo)) return true;
    // The value matches no entry and may not be shown as free text, so the combo is emptied and
    // disabled rather than left showing a wrong choice.
    combo->ResetContent();
    combo->Enable(false);
    CollectLine(sptext::kValueListNotFound, number, errorText);
    return false;
}

bool SPValidateValue(ISPPrompt& prompt, CParameter* parameter, CString text) {
    if (!parameter) return false;
    CString refusal;
    {
        // The inner block ends the lock before the prompt opens; otherwise the tree would stay
        // locked for as long as the user leaves the box open.
        const CParameterTreeLock::Guard lock;
        // A plain list passes unchecked here; for its texts StoreCheckedText relies on the result
        // of the setter.
        if (parameter->IsValueList() && !parameter->IsValueListAndValueParameter()) return true;
        // A named entry of a list that also takes free numbers is one of its own values.
        if (parameter->IsValueList() && IsListEntry(*parameter, text)) return true;
        // The one check of a typed value: a text that is no number, or a number
        // outside the parameter's range, is refused with that range.
        refusal = valuetext::TypedRefusal(*parameter, text, valuetext::LibraryRefusalWords(),
                                          IndexTexts(parameter) + L" " + parameter->GetName())
                      .value_or(CString());
    }
    if (refusal.IsEmpty()) return true;
    prompt.Tell(refusal, pvn::MB_ICONWARNING);
    return false;
}

CString SPComboText(const ISPComboControl& combo) {
    // Index 0 is a valid selection; only a negative index means that nothing is selected and the
    // edit text counts.
    const int selected = combo.GetCurSel();
    return selected >= 0 ? combo.GetLBText(selected) : combo.GetText();
}

bool SPIsValueChanged(CParameter* parameter, const CString& text) {
    const CParameterTreeLock::Guard lock;
    // No parameter counts as changed, so callers that must not store then have to test for null
    // themselves, as SPSaveEdit and SPSaveCombo do.
    return !parameter || parameter->GetStringValue() != text;
}

namespace {
// Checks the text, puts it into the parameter with the setter and downloads
// it; a failed setter or download goes to the error store.
template <typename Setter>
bool StoreCheckedText(ISPPrompt& prompt, bool online, CParameter* parameter, const CString& text, Setter set) {
    // Runs in three steps, each needing the one before: check, set, download. A refusal has
    // already been told by the prompt and adds no error; the two later steps report through the
    // error store instead.
    if (!SPValidateValue(prompt, parameter, text)) return false;
    bool taken = false;
    {
        // Held for the setter and the flag together, and released before the error text is fetched
        // or the download starts, which takes the lock itself.
        const CParameterTreeLock::Guard lock;
        taken = set(*parameter, text);
        // The value given is to be written, also over one whose read failed.
        if (taken) parameter->SetDriveDependent(false);
    }
    if (!taken) {
        CErrorStorage::AddError(SPGetErrorText(parameter));
        return false;
    }
    CString error;
    // Offline this only marks the parameter modified and succeeds, so the new value stays in the
    // local tree.
    if (!SPDownloadParameter(parameter, error, online)) {
        CErrorStorage::AddError(error);
        return false;
    }
    return true;
}
} // namespace

bool SPStoreEditText(ISPPrompt& prompt, bool online, CParameter* parameter, ISPControl* edit) {
    if (!parameter || !edit) return false;
    return StoreCheckedText(prompt, online, parameter, edit->GetText(),
                            [](CParameter& target, const CString& text) { return target.SetStringValue(text); });
}

bool SPStoreComboText(ISPPrompt& prompt, bool online, CParameter* parameter, ISPComboControl* combo) {
    if (!parameter || !combo) return false;
    // Combos go through SetValue, edit fields through SetStringValue; the rest of the path is
    // shared.
    return StoreCheckedText(prompt, online, parameter, SPComboText(*combo),
                            [](CParameter& target, const CString& text) { return target.SetValue(text); });
}

bool SPSaveEdit(ISPPrompt& prompt, bool online, CParameter* parameter, ISPControl* edit) {
    if (!parameter || !edit || !SPIsValueChanged(parameter, edit->GetText())) return true;
    // The refresh runs only after a successful store, so a refused text stays in the field for the
    // user to correct. Offline the refresh reads nothing and shows the parameter's own display
    // text.
    const bool saved = SPStoreEditText(prompt, online, parameter, edit) && SPRefreshEdit(online, parameter, edit);
    return ShowErrorsIfFailed(prompt, saved);
}

bool SPSaveCombo(ISPPrompt& prompt, bool online, CParameter* parameter, ISPComboControl* combo) {
    // A parameter without a value list is left alone and reported as saved.
    if (!parameter || !combo || !parameter->IsValueList()) return true;
    if (!SPIsValueChanged(parameter, SPComboText(*combo))) return true;
    const bool saved = SPStoreComboText(prompt, online, parameter, combo) && SPRefreshCombo(online, parameter, combo);
    return ShowErrorsIfFailed(prompt, saved);
}

bool SPRefreshEdit(bool online, CParameter* parameter, ISPControl* edit) {
    if (!parameter || !edit) return false;
    const CParameterTreeLock::Guard lock;
    CString error;
    // After a failed read the function returns before SetText, so the field keeps its present
    // text.
    if (!SPUploadParameter(parameter, error, online)) {
        CErrorStorage::AddError(error);
        return false;
    }
    edit->SetText(parameter->GetStringValue());
    return true;
}

bool SPRefreshCombo(bool online, CParameter* parameter, ISPComboControl* combo) {
    if (!parameter || !combo) return false;
    const CParameterTreeLock::Guard lock;
    CString error;
    const bool read = SPUploadParameter(parameter, error, online);
    if (!read) CErrorStorage::AddError(error);
    // SelectValue stands first so that it runs after a failed read too; with the operands swapped
    // the combo would keep its old selection. The result is true only if both succeeded.
    return SelectValue(parameter, *combo) && read;
}

bool SPIsParameterReady(CParameter* parameter) {
    if (!parameter) return false;
    const CParameterTreeLock::Guard lock;
    // Parameters without a list are ready at once, because there are no texts to wait for.
    return !parameter->IsValueList() || parameter->IsAllInitialized() != 0;
}

void SPReportError(ISPPrompt& prompt, const CString& text) {
    if (text.IsEmpty()) return;
    CErrorStorage::AddError(text);
    SPShowWarningsReported(prompt);
}

void SPShowWarningsReported(ISPPrompt& prompt) {
    if (!CErrorStorage::IsError()) return;
    // Taking the errors empties the store before the box opens, so the same lines are not shown
    // again by the next call.
    const CStringArray errors = CErrorStorage::TakeErrors();
    prompt.ShowWarnings(std::vector<CString>(errors.begin(), errors.end()), ISPPrompt::kErrorMode);
}

bool SPShowValueListText(bool online, ISPControl* statusText, CParameter* parameter, CString& errorText) {
    if (!online) return false;
    const CParameterTreeLock::Guard lock;
    if (!parameter || !SPUploadParameter(parameter, errorText, online)) return false;
    // The value has been read by now, so a window without a status field still gets true.
    if (!statusText) return true;
    CTarget* target = parameter->GetTarget();
    if (!target) return true;
    const CParameterSet* parent = parameter->GetParent();
    // Base 10 is given explicitly because index texts can have leading zeros: for 84.02 the texts
    // "84" and "02" give 84 and 2, and automatic base detection would take "08" as octal. A
    // parameter without a parent uses group 0.
    const auto group = static_cast<BYTE>(parent ? std::wcstol(parent->GetIndex(), nullptr, 10) : 0);
    const auto index = static_cast<BYTE>(std::wcstol(parameter->GetIndex(), nullptr, 10));
    CString text;
    if (!SPGetValueListText(target, group, index, parameter->GetValue(), text))
        text = CLibraryFrame::LoadText(sptext::kNoValueText);
    statusText->SetText(text);
    return true;
}

int SPGetValueListText(CTarget* target, BYTE group, BYTE index, WORD value, CString& text) {
    if (!target) return 0;
    CSAPDriveTexts* texts = target->GetDriveTexts();
    // A drive without texts gives 0, the same as a text not found, and SPShowValueListText then
    // shows its substitute text.
    return texts ? texts->GetTextForParameterValueListIndex(group, index, value, text) : 0;
}

bool SPShowParameterLabel(CParameter* parameter, ISPControl* nameLabel, ISPControl* valueLabel) {
    // Nothing to show is no failure; both labels keep their text.
    if (!parameter) return true;
    const CParameterTreeLock::Guard lock;
    SetTextIf(nameLabel, CString::FormatC(L"%d ", parameter->GetRegister()) + parameter->GetName());
    SetTextIf(valueLabel, parameter->GetStringValue());
    return true;
}
