#pragma once
// The field control page when base speed differs from maximum speed: besides
// the speed fine-tuning it starts the drive's determination of the field
// characteristic (command 3) and shows the field current.
#include "CFieldControlPage.h"

namespace pvn::kolmar {

class CFieldWeakeningPage : public CFieldControlPage {
public:
    static constexpr int kTemplateId = 129;
    static constexpr int kDeterminationCommand = 3;
    static const CDialogTemplate& Layout();

    explicit CFieldWeakeningPage(const CPageServices& services);

    bool OnCommand(int id) override;
    void OnStartDetermination();
    int CommandRunning() const { return m_commandRunning; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    int m_commandRunning = 0;
};

} // namespace pvn::kolmar
