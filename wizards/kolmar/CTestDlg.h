#pragma once
// A small dialog that reads and writes one parameter through the host's
// interface driver (CKolmarApp::ReadValue, WriteValue). No path of the wizard
// shows it; it is there for whoever works on an interface driver.
#include "CDialogTemplate.h"
#include "CPageServices.h"

class QWidget;

namespace pvn::kolmar {

class CKolmarApp;
class IDialogControls;

class CTestDlg {
public:
    static constexpr int kTemplateId = 120;
    enum : int { kReadButton = 1000, kWriteButton = 1001, kParameterField = 1009, kValueField = 1010 };
    // "Please enter an integer."
    static constexpr UINT kNotAnIntegerText = 1075;
    static const CDialogTemplate& Layout();

    CTestDlg(CKolmarApp& app, const CPageServices& services);

    void Attach(IDialogControls* controls) { m_controls = controls; }
    // Shows the dialog modally on its own window; the end code.
    int DoModal(QWidget* parent);

    bool OnCommand(int id);
    void OnRead();
    void OnWrite();
    // The two fields to or from the controls; false (with a message) when a
    // field holds no integer.
    bool UpdateData(bool save);

    int Parameter() const { return m_parameter; }
    int Value() const { return m_value; }

private:
    bool TakeInteger(int controlId, int& value);

    CKolmarApp& m_app;
    const CPageServices& m_services;
    IDialogControls* m_controls = nullptr;
    int m_parameter = 101;
    int m_value = 0;
    int m_endCode = 0;
};

} // namespace pvn::kolmar
