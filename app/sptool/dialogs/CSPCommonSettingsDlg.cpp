/*
 * Runs a settings dialog from a table of rows: it makes the window, binds each row to a drive
 * parameter and stores a row when the window reports a commit. The layout's rows, the records in
 * m_rows and the window's rows share one index. Window and controls last for one showing, while
 * the parameter pointers stay until rebound or let go, so parameters can be collected without a
 * window. A stored change that affects other parameters leads to a fresh load of the whole dialog.
 */
#include "CSPCommonSettingsDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <numeric>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CSPComboControl.h"
#include "CSPPleaseWaitBox.h"
#include "CSPSettingsWindow.h"
#include "CSPWidgetControl.h"
#include "CTarget.h"
#include "DialogHelp.h"
#include "CWaitCursor.h"
#include "SPBrowserFlags.h"
#include "SPParameterBinding.h"
#include "SPProgrammeShape.h"
#include "SPTextIds.h"

namespace {
template <class Widget>
std::unique_ptr<ISPControl> ControlOf(Widget* widget) {
    // A row without this widget gets an empty pointer, which the code using the controls has to
    // test for.
    if (!widget) return nullptr;
    return std::make_unique<CSPWidgetControl<Widget>>(widget);
}
} // namespace

// m_rows gets its size here once, one record per layout row; indexes taken from the layout are
// therefore valid in it.
CSPCommonSettingsDlg::CSPCommonSettingsDlg(UINT templateId, const SPSettingsLayout& layout, ISPPrompt& prompt)
    : m_templateId(templateId), m_layout(layout), m_prompt(prompt), m_rows(layout.rows.size()) {}

CSPCommonSettingsDlg::~CSPCommonSettingsDlg() { DestroyWindow(); }

int CSPCommonSettingsDlg::DoModal(QWidget* parent) {
    CSPSettingsWindow* window = Create(parent);
    const int result = window->exec();
    DestroyWindow();
    return result;
}

CSPSettingsWindow* CSPCommonSettingsDlg::Create(QWidget* parent) {
    // Clears whatever an earlier Create left, so no control can still point into the old window
    // when the new one replaces it.
    DestroyWindow();
    m_window = std::make_unique<CSPSettingsWindow>(
        m_layout, [this](std::size_t row) { return OnCommit(row); }, parent);
    // F1 opens the dialog's topic, by its template.
    DialogHelp::AttachHelpKey(*m_window, m_templateId);
    // The controls must exist before OnInitDialog, because loading binds the parameters to them.
    AttachControls();
    OnInitDialog();
    return m_window.get();
}

// The controls go before the window because they wrap its widgets. The parameter pointers are left
// alone, so CollectParameters can still use them after the dialog has closed.
void CSPCommonSettingsDlg::DestroyWindow() {
    for (RowControls& row : m_rows) {
        row.label.reset();
        row.edit.reset();
        row.combo.reset();
        row.unit.reset();
        row.minimum.reset();
        row.maximum.reset();
    }
    m_window.reset();
}

void CSPCommonSettingsDlg::AttachControls() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CSPSettingsWindow::RowWidgets& widgets = m_window->Row(i);
        RowControls& row = m_rows[i];
        row.label = ControlOf(widgets.label);
        row.edit = ControlOf(widgets.edit);
        if (widgets.combo) row.combo = std::make_unique<CSPComboControl>(widgets.combo);
        row.unit = ControlOf(widgets.unit);
        row.minimum = ControlOf(widgets.minimum);
        row.maximum = ControlOf(widgets.maximum);
    }
}

bool CSPCommonSettingsDlg::OnInitDialog() {
    CWaitCursor wait;
    // The result is not used: after a failed load the dialog still opens, with the rows that could
    // be bound.
    LoadParameters();
    if (m_window) m_window->AlignColumns();
    return true;
}

// Works with or without a window. Without a drive or a root group it returns false before binding,
// and so shows no warning.
bool CSPCommonSettingsDlg::LoadParameters() {
    CString errorText;
    CParameterGroup* root = SPGetRootGroup(m_target);
    if (!m_target || !root) return false;
    const bool loaded = BindRows(root, errorText);
    ReportFailedLoad(loaded);
    return loaded;
}

// Binds in order of bindRank, with table order kept among equal ranks: ranks 0, 1, 0 bind rows 0,
// 2, 1. Extended-only rows are put off to a second pass, and in the basic layout they are not
// looked up, so their absence does not count as a failure.
bool CSPCommonSettingsDlg::BindRows(CParameterGroup* root, CString& errorText) {
    std::vector<std::size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return m_layout.rows[a].bindRank < m_layout.rows[b].bindRank;
    });
    bool bound = true;
    bool hasExtendedRows = false;
    for (std::size_t row : order) {
        if (m_layout.rows[row].extendedOnly) {
            hasExtendedRows = true;
            continue;
        }
        // BindRow stands left of the && so that it runs even after an earlier failure; the other
        // way round, the first missing parameter would leave the remaining rows unbound.
        bound = BindRow(row, root, errorText) && bound;
    }
    if (!hasExtendedRows) return bound;
    // The extended layout's rows are looked up only in that layout, after the others.
    if (IsExtendedLayout()) {
        for (std::size_t row : order)
            if (m_layout.rows[row].extendedOnly) bound = BindRow(row, root, errorText) && bound;
    }
    ShowExtendedRows(IsExtendedLayout());
    return bound;
}

bool CSPCommonSettingsDlg::BindRow(std::size_t index, CParameterGroup* root, CString& errorText) {
    const SPSettingsRow& row = m_layout.rows[index];
    RowControls& controls = m_rows[index];
    if (row.kind == SPRowKind::Combo)
        return SPBindCombo(root, IsOnline(), controls.parameter, row.number, controls.label.get(),
                           controls.combo.get(), errorText);
    // Without controls of its own (a window-less load) an edit binds with none.
    return SPBindEdit(root, IsOnline(), controls.parameter, row.number, controls.label.get(), controls.edit.get(),
                      errorText, controls.unit.get(), controls.minimum.get(), controls.maximum.get());
}

void CSPCommonSettingsDlg::ReportFailedLoad(bool loaded) {
    if (!loaded && CErrorStorage::IsError()) SPShowWarningsReported(m_prompt);
}

void CSPCommonSettingsDlg::EnableAllControls(bool enable) {
    for (RowControls& row : m_rows)
        for (ISPControl* control : {row.label.get(), row.Value(), row.unit.get(), row.minimum.get(), row.maximum.get()})
            if (control && control->HasWindow()) control->Enable(enable);
}

void CSPCommonSettingsDlg::ShowExtendedRows(bool show) {
    if (!m_window) return;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_layout.rows[i].extendedOnly) continue;
        const CSPSettingsWindow::RowWidgets& widgets = m_window->Row(i);
        for (QWidget* widget : {widgets.Value(), static_cast<QWidget*>(widgets.label), static_cast<QWidget*>(widgets.unit),
                                static_cast<QWidget*>(widgets.minimum), static_cast<QWidget*>(widgets.maximum)})
            if (widget) widget->setVisible(show);
    }
}

// Extended-only rows count too. While these are unbound in the basic layout, each
// CollectParameters call loads again.
bool CSPCommonSettingsDlg::AnyParameterMissing() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const RowControls& row) { return row.parameter == nullptr; });
}

// Appends in table order, not bind order. Unbound rows are left out, as are extended-only rows
// outside that layout, even if they still hold a parameter.
void CSPCommonSettingsDlg::AppendParameters(CSPParameterList& list) const {
    const bool extended = IsExtendedLayout();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_layout.rows[i].extendedOnly && !extended) continue;
        if (m_rows[i].parameter) list.push_back(m_rows[i].parameter);
    }
}

// Loads first if a row has no parameter, which covers a dialog never opened. The result is true
// even when some parameters were not found; the list is then just shorter.
bool CSPCommonSettingsDlg::CollectParameters(CSPParameterList& list) {
    if (AnyParameterMissing()) LoadParameters();
    AppendParameters(list);
    return true;
}

bool CSPCommonSettingsDlg::SaveControl(CParameter* parameter, ISPControl* control) {
    if (!parameter || !control) return false;
    CWaitCursor wait;
    bool changed = false;
    bool saved = false;
    if (parameter->IsValueList()) {
        auto* combo = dynamic_cast<ISPComboControl*>(control);
        if (!combo) return false;
        // Asked before the save, because storing the value could remove the very difference that
        // is being tested.
        changed = SPIsValueChanged(parameter, SPComboText(*combo));
        saved = SPSaveCombo(m_prompt, IsOnline(), parameter, combo);
    } else {
        changed = SPIsValueChanged(parameter, control->GetText());
        saved = SPSaveEdit(m_prompt, IsOnline(), parameter, control);
    }
    if (changed) OnParameterChanged(parameter);
    return saved;
}

// Returns at once when no other parameter depends on this one. Otherwise it flags the browser for
// a reload, reads the structure again if online, and rebinds all rows while the wait box is
// showing.
bool CSPCommonSettingsDlg::OnParameterChanged(CParameter* parameter) {
    if (!m_target || !parameter || !parameter->IsChangingAffectsToOtherParameters()) return true;
    if (SPBrowserFlags* flags = m_tool ? m_tool->BrowserFlags() : nullptr) flags->reloadPending = 1;
    CSPPleaseWaitBox ownBox(m_window.get());
    // A box given from outside takes precedence; otherwise the local one, made for this window, is
    // used.
    ISPPleaseWait& box = m_pleaseWait ? *m_pleaseWait : ownBox;
    box.Show(CLibraryFrame::LoadText(sptext::kRefreshingParameters));
    bool reloaded = true;
    if (IsOnline()) {
        bool changed = false;
        reloaded = m_target->ReloadParameterStructure(changed);
    }
    // Needed offline as well: the rows are bound again to show what the change did to the other
    // parameters.
    LoadParameters();
    if (m_window) m_window->AlignColumns();
    box.Close();
    return reloaded;
}

// Forgets the parameters without deleting them. A window still open stays usable, since OnCommit
// finds no parameter and stores nothing.
void CSPCommonSettingsDlg::LetGo() {
    m_target = nullptr;
    for (RowControls& row : m_rows) row.parameter = nullptr;
}

bool CSPCommonSettingsDlg::OnCommit(std::size_t row) {
    // A message shown by a save moves the focus; that is no new change to store.
    if (m_saving) return true;
    CParameter* parameter = m_rows[row].parameter;
    ISPControl* value = m_rows[row].Value();
    // Nothing to store (the drive went, no control): nothing refused.
    if (!parameter || !value) return true;
    // Stays set through the reload that a save may start, so a commit from any row in that time
    // returns true without storing.
    m_saving = true;
    const bool stored = SaveControl(parameter, value);
    m_saving = false;
    return stored;
}
