/*
 * Shows a small modal dialog that reads or writes one parameter by the number typed in. DoModal
 * builds the window, attaches it and runs the event loop; button presses come back through
 * OnCommand. UpdateData moves the two integers between the fields and m_parameter and m_value, and
 * OnRead and OnWrite pass these to the application object only after both fields have parsed.
 */
#include "CTestDlg.h"

#include <charconv>
#include <string>

#include <QDialog>
#include <QVBoxLayout>

#include "CDialogWindow.h"
#include "CKolmarApp.h"
#include "CTemplateBuilder.h"
#include "CWizardStringTable.h"
#include "IDialogControls.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

namespace pvn::kolmar {

namespace {
CDialogTemplate MakeTestLayout() {
    CTemplateBuilder t(CTestDlg::kTemplateId, 119, 69);
    t.Label("labelParameter", 7, 7, 50).Edit(CTestDlg::kParameterField, 7, 17, 50);
    t.Label("labelValue", 62, 7, 50).Edit(CTestDlg::kValueField, 62, 17, 50);
    t.Button(CTestDlg::kReadButton, 7, 34, 50).Button(CTestDlg::kWriteButton, 62, 34, 50);
    t.Button(kIdCancel, 7, 51, 50);
    t.Button(kIdOk, 62, 51, 50);
    return t.Build();
}
} // namespace

const CDialogTemplate& CTestDlg::Layout() {
    static const CDialogTemplate layout = MakeTestLayout();
    return layout;
}

CTestDlg::CTestDlg(CKolmarApp& app, const CPageServices& services) : m_app(app), m_services(services) {}

int CTestDlg::DoModal(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("testDialog");
    dialog.setWindowTitle(ToQString(m_services.texts.TemplateText(kTemplateId, "title")));
    // The dialog is the parent and deletes the window when it goes out of scope at the end of
    // DoModal.
    auto* window = new CDialogWindow(Layout(), m_services.texts, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    // Preset so that a dialog closed without the end handler running counts as cancelled.
    m_endCode = kIdCancel;
    window->SetHandlers({[this](int id) { OnCommand(id); }, {}, {}, [&dialog, this](int code) {
                             m_endCode = code;
                             dialog.done(code);
                         }});
    Attach(window);
    // Must follow Attach, because UpdateData does nothing while m_controls is null.
    UpdateData(false);
    dialog.exec();
    window->Detach();
    Attach(nullptr);
    return m_endCode;
}

bool CTestDlg::OnCommand(int id) {
    switch (id) {
    case kReadButton: OnRead(); return true;
    case kWriteButton: OnWrite(); return true;
    case kIdOk:
        // A field that fails to parse keeps the dialog open; Cancel below closes it without
        // checking the fields.
        if (UpdateData(true) && m_controls) m_controls->EndDialog(kIdOk);
        return true;
    case kIdCancel:
        if (m_controls) m_controls->EndDialog(kIdCancel);
        return true;
    default: return false;
    }
}

bool CTestDlg::TakeInteger(int controlId, int& value) {
    const int position = Layout().PositionOf(controlId);
    std::string text = m_controls->GetText(position).Trim().ToUtf8();
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one number that fits an int: "12a" stops before the end,
    // "99999999999" is out of range, and "+5" fails because from_chars takes no plus sign. value
    // is changed only on success.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        m_services.prompt.Show(m_services.texts.LoadString(kNotAnIntegerText), m_services.caption,
                               pvn::MB_OK | pvn::MB_ICONERROR, nullptr);
        m_controls->FocusAndSelect(position);
        return false;
    }
    value = number;
    return true;
}

bool CTestDlg::UpdateData(bool save) {
    if (!m_controls) return false;
    // The first bad field ends the check, so the user gets one message at a time; m_parameter may
    // already hold its new number when the value field fails.
    if (save) return TakeInteger(kParameterField, m_parameter) && TakeInteger(kValueField, m_value);
    m_controls->SetText(Layout().PositionOf(kParameterField), CString(std::to_wstring(m_parameter)));
    m_controls->SetText(Layout().PositionOf(kValueField), CString(std::to_wstring(m_value)));
    return true;
}

void CTestDlg::OnRead() {
    // The value field must hold an integer too, although the read then replaces it.
    if (!UpdateData(true)) return;
    m_app.ReadValue(m_parameter, &m_value);
    UpdateData(false);
}

void CTestDlg::OnWrite() {
    if (!UpdateData(true)) return;
    m_app.WriteValue(m_parameter, m_value);
}

} // namespace pvn::kolmar
