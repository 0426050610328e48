// The tool's reads of programme values on the user-interface thread while another
// thread reads group 84 into the drive's tree as the browsers' refresh threads do
// (it tries for the parameter tree lock and uploads the group under it): the run
// commands' states and a state page's trigger values. Under ThreadSanitizer a
// read outside the lock is a race.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "CPageSPState.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CSPRunCommands.h"
#include "CSPSheet.h"
#include "SPParameterTransfer.h"
#include "SPSimulatorFixture.h"
#include "SPToolTestSupport.h"

using namespace sptest;

namespace {
constexpr WORD kExtended = 6;   // MVR297: 16 states, extended layout

// A state page's window as the rules see it, with a control for every field.
class FakePageView : public ISPStatePageView {
public:
    ISPControl* Label(SPStateSlot slot) override { return &m_labels[slot]; }
    ISPComboControl* Combo(SPStateSlot slot) override { return &m_combos[slot]; }
    ISPControl* DelayEdit() override { return &m_delay; }
    void ShowField(SPStateSlot, bool) override {}
    void ShowSameConditionNote(bool) override {}
    void SetGoToTexts(const CString&, const CString&) override {}

private:
    std::array<FakeControl, SP_SLOT_COUNT> m_labels;
    std::array<FakeCombo, SP_SLOT_COUNT> m_combos;
    FakeControl m_delay;
};
} // namespace

class SPTreeLockOnSimulator : public SPOnlineOnSimulator {};

TEST_F(SPTreeLockOnSimulator, RunCommandStatesAndTriggerValuesAreReadUnderTheTreeLock) {
    StartOnline({kExtended});
    if (HasFatalFailure()) return;
    m_drive = ScanDrive(kExtended);
    ASSERT_NE(nullptr, m_drive);
    CTarget* drive = m_drive.get();
    CParameterGroup* group84 = SPFindGroup84(drive);
    ASSERT_NE(nullptr, group84);

    RecordingPrompt prompt;
    CSPSheet sheet(m_tool, prompt);
    sheet.SetTarget(drive);
    sheet.SetStateCount(SP_MAX_STATES);
    CPageSPState page;
    page.SetParameters(SPStateParameterNumbers(0, SP_MAX_STATES - 1, SP_LAYOUT_EXTENDED));
    page.SetSheet(&sheet);
    sheet.AddPage(&page);
    FakePageView view;
    page.SetView(&view);
    ASSERT_TRUE(page.OnSetActive());
    CSPRunControl control(m_tool);
    control.SetTarget(drive);
    control.SetParameterNumbers(L"8404", L"8402", L"8403", L"8405");
    ASSERT_TRUE(control.BindParameters());
    CSPRunCommands commands(control, prompt);

    std::atomic<bool> stop{false};
    std::atomic<int> uploads{0};
    std::thread refresh([&] {
        while (!stop) {
            std::unique_lock tree(CParameterTreeLock::Get(), std::defer_lock);
            if (!tree.try_lock()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            group84->DoUpload();
            ++uploads;
        }
    });
    for (int round = 0; round < 200 || (uploads < 3 && round < 100000); ++round) {
        commands.States();
        page.UpdateSameConditionNote();
        std::this_thread::yield();
    }
    stop = true;
    refresh.join();
    EXPECT_TRUE(prompt.boxes.empty());
}
