#include "CPageBindings.h"

#include "CParameterBinding.h"
#include "IWizardField.h"

void CPageBindings::AddEdit(const CString& number, IWizardField* edit, const Fields& fields) {
    m_bindings.push_back({number, edit, nullptr, fields, false});
}

void CPageBindings::AddCombo(const CString& number, IWizardChoice* list, const Fields& fields) {
    m_bindings.push_back({number, nullptr, list, fields, false});
}

BOOL CPageBindings::Bind(CParameterBinding& tools, CParameterGroup* root, CString& note) {
    BOOL result = TRUE;
    for (Binding& binding : m_bindings) {
        CParameter* parameter = nullptr;
        const Fields& f = binding.fields;
        const BOOL bound = binding.list
                               ? tools.BindComboToParameter(root, parameter, binding.number, f.label, binding.list,
                                                            note, f.unit, f.minimum, f.maximum)
                               : tools.BindEditToParameter(root, parameter, binding.number, f.label, binding.edit,
                                                           note, f.unit, f.minimum, f.maximum);
        result = result && bound;
        binding.found = parameter != nullptr;
    }
    return result;
}

BOOL CPageBindings::Save(CParameterBinding& tools, CParameterGroup* root) {
    BOOL result = TRUE;
    for (const Binding& binding : m_bindings) {
        if (!binding.found) continue;
        CParameter* parameter = CParameterBinding::FindParameter(root, binding.number);
        if (!parameter) continue;
        const BOOL saved = binding.list ? tools.SaveComboToParameter(parameter, binding.list)
                                        : tools.SaveEditToParameter(parameter, binding.edit);
        result = result && saved;
    }
    return result;
}

bool CPageBindings::IsFound(const CString& number) const {
    for (const Binding& binding : m_bindings)
        if (binding.number == number) return binding.found;
    return false;
}
