#pragma once
// One page of the state sheet: the fields of one state of the programme (those
// its kind has: the settings, the next-state trigger and up to four branches),
// bound to their drive parameters every time the page becomes active,
// so that they show the drive's current values and value lists. Every field
// writes its parameter as soon as its value changes and again when it loses the
// focus; there is no OK step. The page's own buttons move to the next or
// previous state (wrapping round) and close the sheet.
//
// The rules live here; the page's window (ISPStatePageView) only shows them and
// hands over what the user does. User-interface thread only.
#include <array>

#include "CString.h"
#include "ISPControl.h"
#include "SPProgrammeShape.h"
#include "SPStateLayout.h"

class CParameter;
class CParameterGroup;
class CSPSheet;

// The page's window as the rules see it.
class ISPStatePageView {
public:
    virtual ~ISPStatePageView() = default;
    virtual ISPControl* Label(SPStateSlot slot) = 0;
    // The field's value list; null for the change delay, which is an edit.
    virtual ISPComboControl* Combo(SPStateSlot slot) = 0;
    virtual ISPControl* DelayEdit() = 0;
    // Shows a field's label and control, or hides and disables them.
    virtual void ShowField(SPStateSlot slot, bool show) = 0;
    virtual void ShowSameConditionNote(bool show) = 0;
    // The captions of the Go To State buttons: next state (button 2), previous state (button 3).
    virtual void SetGoToTexts(const CString& next, const CString& previous) = 0;
};

class CPageSPState {
public:
    // The page's template; F1 in the sheet opens its help topic.
    static constexpr UINT kTemplateId = 197;

    void SetSheet(CSPSheet* sheet) { m_sheet = sheet; }
    // The state's parameter numbers and kind, from the programme's table.
    void SetParameters(const SPStateParameters& state);
    int GetKind() const { return m_kind; }
    const CString& GetNumber(SPStateSlot slot) const { return m_numbers[slot]; }
    CParameter* GetParameter(SPStateSlot slot) const { return m_parameters[slot]; }

    // The page's window while the sheet shows it; null once it has gone.
    void SetView(ISPStatePageView* view) { m_view = view; }
    // The drive goes: the fields' parameters are let go; nothing is stored any more.
    void LetGo() { m_parameters.fill(nullptr); }

    // The page is becoming the sheet's active page (the sheet's active index is
    // already this page's): binds the fields, sets the sheet's title and the
    // buttons' captions. False when a binding failed: the page then refuses.
    bool OnSetActive();
    // Shows the note when two triggers hold the same non-zero condition.
    void UpdateSameConditionNote();

    // What the user does on the page.
    void OnSelectionChanged(SPStateSlot slot);
    void OnFocusLost(SPStateSlot slot);
    void OnGoToNext();
    void OnGoToPrevious();
    void OnClose();

private:
    bool Bind(CParameterGroup* root, SPStateSlot slot, CString& errorText);
    bool BindBranchControls(CParameterGroup* root, CString& errorText);
    void ShowBranch(CParameterGroup* root, std::initializer_list<SPStateSlot> slots, bool show, bool& bound,
                    CString& errorText);
    void Save(SPStateSlot slot);

    CSPSheet* m_sheet = nullptr;
    ISPStatePageView* m_view = nullptr;
    std::array<CParameter*, SP_SLOT_COUNT> m_parameters{};
    std::array<CString, SP_SLOT_COUNT> m_numbers;
    int m_lastPage = 7;
    int m_kind = SP_STATE_KIND_UNSET;
};
