#pragma once
// Output Signals 1/2, the relay outputs: what each relay signals and, when
// wanted, its on and off delays. Relays come in groups of three with a "Use
// delays" box each: without delays the page writes 0 into every delay of the
// group. The boxes are set from the delays the drive holds.
#include <memory>
#include <vector>

#include "CFirstGenerationPage.h"
#include "FirstGenerationPageTables.h"

class IWizardCheck;
class QGridLayout;

class CPageOutputSignals : public CFirstGenerationPage {
public:
    enum : UINT { kTemplate = 110, kTimingBitmap = 11026 };

    explicit CPageOutputSignals(firstgen::RelayTable table = firstgen::RelayOutputs());
    static std::unique_ptr<CWizardPropertyPage> Create();

    // Never recaptions Next.
    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // The rows the page's choices leave in use, in the order they are written.
    std::vector<CString> NumbersWritten() const override;
    BOOL OnLeavePage() override { return FALSE; }

    BOOL InitUseDelaysCheckBoxes();
    void OnClickedUseDelays(std::size_t group);

protected:
    void CreateControls(QWidget* area) override;

private:
    struct GroupState {
        IWizardCheck* box = nullptr;
        bool inUse = false;
    };
    static firstgen::Numbers NumbersOf(const std::vector<firstgen::Row>& rows);
    void AddRelay(QGridLayout* grid, const firstgen::RelayGroup& group, std::size_t relay);
    firstgen::Numbers RowsWritten(std::size_t group) const;
    BOOL SaveGroup(std::size_t group);

    const firstgen::RelayTable m_table;
    std::vector<GroupState> m_groups;
};
