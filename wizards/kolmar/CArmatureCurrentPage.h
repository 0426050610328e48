#pragma once
// Starts the drive's autotuning of its armature current controller (command 1)
// once the engineer has confirmed the current and torque limits.
#include "CWizDlg.h"

namespace pvn::kolmar {

class CArmatureCurrentPage : public CWizDlg {
public:
    static constexpr int kTemplateId = 124;
    static constexpr int kAutotuningCommand = 1;
    static const CDialogTemplate& Layout();

    explicit CArmatureCurrentPage(const CPageServices& services);

    bool OnCommand(int id) override;
    void OnConfirmation();
    void OnStartAutotuning();
    int CommandRunning() const { return m_commandRunning; }
    int Confirmed() const { return m_confirmed; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    int m_commandRunning = 0;
    int m_confirmed = 0;
};

} // namespace pvn::kolmar
