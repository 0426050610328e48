#pragma once
// The controls of one page and the parameters they show, by parameter number.
// Binding finds every parameter in the tree the drive gives now and remembers
// which were found; saving finds them again by number, so a page never writes
// through a parameter that a re-read of the drive's structure has replaced.
#include <vector>

#include "CString.h"
#include "WinTypes.h"
#include "WizardConstants.h"

class CParameterBinding;
class CParameterGroup;
class IWizardChoice;
class IWizardField;

// The fields beside a parameter's value; each may be null.
struct CParameterFields {
    IWizardField* label = nullptr;
    IWizardField* unit = nullptr;
    IWizardField* minimum = nullptr;
    IWizardField* maximum = nullptr;
};

class CPageBindings {
public:
    using Fields = CParameterFields;

    void AddEdit(const CString& number, IWizardField* edit, const Fields& fields = {});
    void AddCombo(const CString& number, IWizardChoice* list, const Fields& fields = {});
    // The page's own name for the parameter ("99.05 Motor Nominal Voltage"). A
    // row's label shows the number until binding names the parameter as the
    // drive does ("9905 MOTOR NOM VOLT"), so the page names its rows one way
    // while it is read and after; only a parameter the drive lacks keeps the
    // page's own name, under its greyed value.
    void SetOwnLabel(const CString& number, const CString& text);

    // Binds every control; the lines of the parameters the tree lacks go to the
    // note. FALSE when a parameter that was found could not be read.
    BOOL Bind(CParameterBinding& tools, CParameterGroup* root, CString& note);
    // Writes every control whose parameter the last binding found, also after one
    // failed; TRUE when all were written (or nothing is bound). A parameter the
    // tree no longer holds is not written: the parameters missing are shown in
    // one box and the save fails.
    BOOL Save(CParameterBinding& tools, CParameterGroup* root);
    // Checks what the edits of the numbers hold, of those whose parameter was
    // found (the edits a save will write, greyed or not), before anything of the
    // page is written; every text refused is told, one line each in one box,
    // and FALSE comes back, nothing written. An edit the save does not write is never checked: its
    // text holds no page.
    BOOL Check(CParameterBinding& tools, CParameterGroup* root, const std::vector<CString>& numbers) const;
    // One control of the page: binds it again (its note line, if missing, to the
    // note), or writes it when the last binding found its parameter (TRUE when
    // not). For pages whose rules bind or write only some of their controls.
    BOOL BindOne(CParameterBinding& tools, CParameterGroup* root, const CString& number, CString& note);
    BOOL SaveOne(CParameterBinding& tools, CParameterGroup* root, const CString& number);
    // The same for the controls of the numbers only, in the order given (pages
    // whose load and save orders differ, or that write only some of their rows).
    // Numbers without a control are passed over.
    BOOL Bind(CParameterBinding& tools, CParameterGroup* root, CString& note, const std::vector<CString>& numbers);
    BOOL Save(CParameterBinding& tools, CParameterGroup* root, const std::vector<CString>& numbers);
    // Whether the last binding found the parameter.
    bool IsFound(const CString& number) const;
    bool IsEmpty() const { return m_bindings.empty(); }
    // The numbers of every control, in the order they were added.
    std::vector<CString> Numbers() const;
    // What the controls show now counts as what the drive holds (a page loaded,
    // its rules applied). Binding and writing a control note it too.
    void NoteShown();
    // Whether a control whose parameter was found shows other than what was
    // noted: a value typed or chosen and not written.
    bool HasChanges() const;
    // The controls of a number; null when it has none.
    IWizardField* ValueField(const CString& number) const;
    IWizardChoice* ListField(const CString& number) const;
    const Fields* FieldsOf(const CString& number) const;

private:
    struct Binding {
        CString number;
        IWizardField* edit = nullptr;     // one of edit and list
        IWizardChoice* list = nullptr;
        Fields fields;
        bool found = false;
        CString shown;      // the text noted as the drive's
        CString ownLabel;   // the page's own name of the parameter
    };
    static BOOL BindControl(CParameterBinding& tools, CParameterGroup* root, Binding& binding, CString& note);
    static BOOL SaveControl(CParameterBinding& tools, CParameterGroup* root, Binding& binding, CString& missing);
    static CString TextOf(const Binding& binding);
    // Shows the lines of parameters found missing while saving in one box.
    static BOOL Reported(CParameterBinding& tools, BOOL result, const CString& missing);
    Binding* Find(const CString& number);
    const Binding* Find(const CString& number) const;

    std::vector<Binding> m_bindings;
};
