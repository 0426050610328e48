/*
 * Keeps one row per control of a page and passes each row to CParameterBinding to be read from or
 * written to the drive. A bind sets two things in a row: whether the parameter was found, and the
 * text its control then shows. Saving, checking and looking for changes all depend on these, so
 * before the first bind they pass over every row and report success or no change. Rows are looked
 * up by parameter number, and the parameter itself is looked up again for each use, not kept.
 */
#include "CPageBindings.h"

#include "CParameterBinding.h"
#include "IWizardField.h"

// Nothing looks for a number added before: a second row with the same number is bound and saved
// with the whole page, but lookups by number reach only the first.
void CPageBindings::AddEdit(const CString& number, IWizardField* edit, const Fields& fields) {
    m_bindings.push_back({.number = number, .edit = edit, .fields = fields});
}

void CPageBindings::AddCombo(const CString& number, IWizardChoice* list, const Fields& fields) {
    m_bindings.push_back({.number = number, .list = list, .fields = fields});
}

// The row must have been added already, as an unknown number is ignored. The text appears at the
// next bind that does not find the parameter.
void CPageBindings::SetOwnLabel(const CString& number, const CString& text) {
    if (Binding* binding = Find(number)) binding->ownLabel = text;
}

BOOL CPageBindings::BindControl(CParameterBinding& tools, CParameterGroup* root, Binding& binding, CString& note) {
    CParameter* parameter = nullptr;
    const Fields& f = binding.fields;
    const BOOL bound = binding.list ? tools.BindComboToParameter(root, parameter, binding.number, f.label, binding.list,
                                                                 note, f.unit, f.minimum, f.maximum)
                                    : tools.BindEditToParameter(root, parameter, binding.number, f.label, binding.edit,
                                                                note, f.unit, f.minimum, f.maximum);
    // The result cannot tell a missing parameter, which binds as TRUE, from one that was read;
    // only the pointer the tools set can.
    binding.found = parameter != nullptr;
    if (!binding.found && f.label) f.label->SetText(binding.ownLabel.IsEmpty() ? binding.number : binding.ownLabel);
    // Noted after a failed read too, so what the failure left in the control does not count as the
    // user's change.
    binding.shown = TextOf(binding);
    return bound;
}

CString CPageBindings::TextOf(const Binding& binding) {
    if (binding.list) return binding.list->GetText();
    return binding.edit ? binding.edit->GetText() : CString();
}

// A parameter bound but gone from the tree since is not written: its line goes
// to the missing ones and the save fails.
BOOL CPageBindings::SaveControl(CParameterBinding& tools, CParameterGroup* root, Binding& binding, CString& missing) {
    // A parameter the drive never had does not fail the save.
    if (!binding.found) return TRUE;
    CParameter* parameter = CParameterBinding::FindParameter(root, binding.number);
    if (!parameter) {
        missing += tools.MissingParameterLine(binding.number);
        return FALSE;
    }
    const BOOL saved = binding.list ? tools.SaveComboToParameter(parameter, binding.list)
                                    : tools.SaveEditToParameter(parameter, binding.edit);
    // After a failed write the old note stays, so the value still counts as changed.
    if (saved) binding.shown = TextOf(binding);
    return saved;
}

BOOL CPageBindings::Reported(CParameterBinding& tools, BOOL result, const CString& missing) {
    if (!missing.IsEmpty()) tools.ShowMissingParameters(missing);
    return result;
}

BOOL CPageBindings::Bind(CParameterBinding& tools, CParameterGroup* root, CString& note) {
    BOOL result = TRUE;
    // The call stands before the && so that it runs even when the result is already FALSE: rows
    // giving TRUE, FALSE, TRUE are all bound, and the result is FALSE.
    for (Binding& binding : m_bindings) result = BindControl(tools, root, binding, note) && result;
    return result;
}

BOOL CPageBindings::Save(CParameterBinding& tools, CParameterGroup* root) {
    BOOL result = TRUE;
    CString missing;
    for (Binding& binding : m_bindings) result = SaveControl(tools, root, binding, missing) && result;
    return Reported(tools, result, missing);
}

BOOL CPageBindings::Check(CParameterBinding& tools, CParameterGroup* root, const std::vector<CString>& numbers) const {
    // Every field refused is named, in one box.
    const CParameterBinding::Report report(tools);
    BOOL result = TRUE;
    for (const CString& number : numbers) {
        const Binding* binding = Find(number);
        if (!binding || !binding->found || !binding->edit) continue;
        // A parameter gone since the bind comes back null here and passes the check; the save then
        // reports it missing.
        if (!tools.CheckFieldText(CParameterBinding::FindParameter(root, number), binding->edit)) result = FALSE;
    }
    return result;
}

BOOL CPageBindings::BindOne(CParameterBinding& tools, CParameterGroup* root, const CString& number, CString& note) {
    Binding* binding = Find(number);
    return binding ? BindControl(tools, root, *binding, note) : TRUE;
}

BOOL CPageBindings::SaveOne(CParameterBinding& tools, CParameterGroup* root, const CString& number) {
    Binding* binding = Find(number);
    CString missing;
    // The missing lines go in by reference, so Reported sees what SaveControl added, whichever
    // argument is evaluated first.
    return binding ? Reported(tools, SaveControl(tools, root, *binding, missing), missing) : TRUE;
}

BOOL CPageBindings::Bind(CParameterBinding& tools, CParameterGroup* root, CString& note,
                         const std::vector<CString>& numbers) {
    BOOL result = TRUE;
    for (const CString& number : numbers)
        if (Binding* binding = Find(number)) result = BindControl(tools, root, *binding, note) && result;
    return result;
}

BOOL CPageBindings::Save(CParameterBinding& tools, CParameterGroup* root, const std::vector<CString>& numbers) {
    BOOL result = TRUE;
    CString missing;
    for (const CString& number : numbers)
        if (Binding* binding = Find(number)) result = SaveControl(tools, root, *binding, missing) && result;
    return Reported(tools, result, missing);
}

// Numbers are compared as text: "99.05" does not find a row added as "9905". The pointer holds
// only until another row is added, which may move the rows.
CPageBindings::Binding* CPageBindings::Find(const CString& number) {
    for (Binding& binding : m_bindings)
        if (binding.number == number) return &binding;
    return nullptr;
}

const CPageBindings::Binding* CPageBindings::Find(const CString& number) const {
    for (const Binding& binding : m_bindings)
        if (binding.number == number) return &binding;
    return nullptr;
}

bool CPageBindings::IsFound(const CString& number) const {
    const Binding* binding = Find(number);
    return binding && binding->found;
}

IWizardField* CPageBindings::ValueField(const CString& number) const {
    const Binding* binding = Find(number);
    if (!binding) return nullptr;
    return binding->list ? static_cast<IWizardField*>(binding->list) : binding->edit;
}

IWizardChoice* CPageBindings::ListField(const CString& number) const {
    const Binding* binding = Find(number);
    return binding ? binding->list : nullptr;
}

const CPageBindings::Fields* CPageBindings::FieldsOf(const CString& number) const {
    const Binding* binding = Find(number);
    return binding ? &binding->fields : nullptr;
}

std::vector<CString> CPageBindings::Numbers() const {
    std::vector<CString> numbers;
    numbers.reserve(m_bindings.size());
    for (const Binding& binding : m_bindings) numbers.push_back(binding.number);
    return numbers;
}

void CPageBindings::NoteShown() {
    for (Binding& binding : m_bindings) binding.shown = TextOf(binding);
}

// Compares texts, not values: with "50" noted, "50.0" is a change, while typing "60" and then "50"
// again is none.
bool CPageBindings::HasChanges() const {
    for (const Binding& binding : m_bindings)
        if (binding.found && TextOf(binding) != binding.shown) return true;
    return false;
}
