// The relay outputs page on a drive in memory, in its window: with a group's
// "Use delays" box cleared, a save writes the relays and 0 into the delays the
// drive has; a delay the drive lacks is named once, in the page's note, and
// keeps no save from going through.
#include "WizardTestSupport.h"

#include <QCheckBox>
#include <QWidget>

#include "CPageOutputSignals.h"
#include "CWizardHost.h"
#include "CWizardSheet.h"
#include "FirstGenerationPageTables.h"

using namespace wizardtest;

namespace {
constexpr WORD kMissingDelay = 1405;   // 14.05 RO1 off delay
}

class RelayOutputsPage : public RunFixture {
protected:
    RelayOutputsPage() {
        CWizardHost::Application();
        for (WORD relay = 1401; relay <= 1403; ++relay) drive.Add(relay, {0, 30, 1, 8}, &kSignals);
        for (WORD delay = 1404; delay <= 1409; ++delay)
            if (delay != kMissingDelay) drive.Add(delay, {0, 3600, 10, 8}).SetValue(WORD{50}, false);
        sheet.SetTarget(&drive);
        firstgen::RelayTable table = firstgen::RelayOutputs();
        table.groups.resize(1);
        page = std::make_unique<CPageOutputSignals>(table);
        page->SetSheet(&sheet);
        parent = std::make_unique<QWidget>();
        page->CreatePageWindow(parent.get());
    }

    // Written values by register, in the order the drive got them.
    std::vector<std::pair<WORD, WORD>> Written() const {
        std::vector<std::pair<WORD, WORD>> written;
        for (WORD number = 1401; number <= 1409; ++number)
            if (ScriptedParameter* parameter = const_cast<FakeDrive&>(drive).Find(number))
                for (const WORD value : parameter->written) written.emplace_back(number, value);
        return written;
    }

    const CStringArray kSignals{L"NOT SEL", L"READY", L"RUN"};
    std::unique_ptr<QWidget> parent;
    CWizardSheet sheet{app, L"Test Wizard - Relay Outputs"};
    std::unique_ptr<CPageOutputSignals> page;   // before its window's parent goes
};

TEST_F(RelayOutputsPage, WithoutDelaysASaveWritesWhatTheDriveHasAndPassesOverTheDelayItLacks) {
    ASSERT_TRUE(page->LoadParameters());
    EXPECT_TRUE(page->GetNote().Find(L"1405") >= 0) << page->GetNote().ToUtf8();
    auto* box = page->GetPageWindow()->findChild<QCheckBox*>("useDelays1");
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->isChecked()) << "the drive holds delays";
    box->click();   // cleared
    ASSERT_FALSE(box->isChecked());
    prompt.Clear();
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        for (WORD number = 1401; number <= 1409; ++number)
            if (ScriptedParameter* parameter = drive.Find(number)) parameter->written.clear();
        EXPECT_TRUE(page->SaveParameters());
        EXPECT_EQ((std::vector<std::pair<WORD, WORD>>{
                      {1401, 0}, {1402, 0}, {1403, 0}, {1404, 0}, {1406, 0}, {1407, 0}, {1408, 0}, {1409, 0}}),
                  Written());
        EXPECT_TRUE(Shown().empty()) << Shown().front().ToUtf8();
    }
}
