#include "CPageBindings.h"

#include "CParameterBinding.h"
#include "IWizardField.h"

void CPageBindings::AddEdit(const CString& number, IWizardField* edit, const Fields& fields) {
    m_bindings.push_back({number, edit, nullptr, fields, false});
}

void CPageBindings::AddCombo(const CString& number, IWizardChoice* list, const Fields& fields) {
    m_bindings.push_back({number, nullptr, list, fields, false});
}

BOOL CPageBindings::BindControl(CParameterBinding& tools, CParameterGroup* root, Binding& binding, CString& note) {
    CParameter* parameter = nullptr;
    const Fields& f = binding.fields;
    const BOOL bound = binding.list ? tools.BindComboToParameter(root, parameter, binding.number, f.label, binding.list,
                                                                 note, f.unit, f.minimum, f.maximum)
                                    : tools.BindEditToParameter(root, parameter, binding.number, f.label, binding.edit,
                                                                note, f.unit, f.minimum, f.maximum);
    binding.found = parameter != nullptr;
    return bound;
}

BOOL CPageBindings::SaveControl(CParameterBinding& tools, CParameterGroup* root, const Binding& binding) {
    if (!binding.found) return TRUE;
    CParameter* parameter = CParameterBinding::FindParameter(root, binding.number);
    if (!parameter) return TRUE;
    return binding.list ? tools.SaveComboToParameter(parameter, binding.list)
                        : tools.SaveEditToParameter(parameter, binding.edit);
}

CPageBindings::Binding* CPageBindings::Find(const CString& number) {
    for (Binding& binding : m_bindings)
        if (binding.number == number) return &binding;
    return nullptr;
}

BOOL CPageBindings::Bind(CParameterBinding& tools, CParameterGroup* root, CString& note) {
    BOOL result = TRUE;
    for (Binding& binding : m_bindings) {
        const BOOL bound = BindControl(tools, root, binding, note);
        result = result && bound;
    }
    return result;
}

BOOL CPageBindings::Save(CParameterBinding& tools, CParameterGroup* root) {
    BOOL result = TRUE;
    for (const Binding& binding : m_bindings) {
        const BOOL saved = SaveControl(tools, root, binding);
        result = result && saved;
    }
    return result;
}

BOOL CPageBindings::BindOne(CParameterBinding& tools, CParameterGroup* root, const CString& number, CString& note) {
    Binding* binding = Find(number);
    return binding ? BindControl(tools, root, *binding, note) : TRUE;
}

BOOL CPageBindings::SaveOne(CParameterBinding& tools, CParameterGroup* root, const CString& number) {
    const Binding* binding = Find(number);
    return binding ? SaveControl(tools, root, *binding) : TRUE;
}

bool CPageBindings::IsFound(const CString& number) const {
    for (const Binding& binding : m_bindings)
        if (binding.number == number) return binding.found;
    return false;
}
