#pragma once
// Starts the drive's autotuning of its field current controller (command 2) and
// shows the field current as it is measured.
#include "CWizDlg.h"

namespace pvn::kolmar {

class CFieldCurrentPage : public CWizDlg {
public:
    static constexpr int kTemplateId = 123;
    static constexpr int kAutotuningCommand = 2;
    static const CDialogTemplate& Layout();

    explicit CFieldCurrentPage(const CPageServices& services);

    bool OnCommand(int id) override;
    void OnStartAutotuning();
    int CommandRunning() const { return m_commandRunning; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    int m_commandRunning = 0;
};

} // namespace pvn::kolmar
