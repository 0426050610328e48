#pragma once
// What the tests of the second-generation plug-ins share when they run a build
// through the host on a simulated drive: a host per test suite with the drive
// built once, the parameters the pages touch set back to the drive's first
// values before every test, and the walks through a sheet (the guided run,
// chosen sections, Next until the run ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <QString>

#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "FailedListReads.h"
#include "WizardHostSuite.h"

namespace gen2host {

using Numbers = std::vector<WORD>;

inline Numbers operator+(Numbers first, const Numbers& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline Numbers Parameters(const std::vector<CRecordedWrite>& writes) {
    Numbers numbers;
    for (const CRecordedWrite& write : writes) numbers.push_back(write.parameter);
    return numbers;
}

// The value last written to the parameter and taken, -1 when none.
inline int LastWritten(const std::vector<CRecordedWrite>& writes, WORD parameter) {
    int value = -1;
    for (const CRecordedWrite& write : writes)
        if (write.parameter == parameter && write.refused == 0) value = write.value;
    return value;
}

inline bool Contains(const Numbers& numbers, WORD parameter) {
    return std::find(numbers.begin(), numbers.end(), parameter) != numbers.end();
}

// A host with the drives at the nodes, the builds installed, and the drive at
// one node built (its texts in the language given as 99.01).
class SecondGenerationHost : public WizardHostSuite {
protected:
    struct Setup {
        std::vector<WORD> nodes;
        std::vector<std::string> plugins;
        WORD node = 0;
        WORD language = 0;
        Numbers kept;   // set back to their first values before every test
    };

    static void StartHost(const Setup& setup) {
        std::vector<PluginFile> plugins;
        for (const std::string& plugin : setup.plugins) plugins.push_back({plugin});
        OpenHost(setup.nodes, plugins);
        if (HasFatalFailure()) return;
        CSAPDriveModel* sap = s_host->SapDrive(setup.node);
        ASSERT_NE(nullptr, sap);
        sap->SetParameterValue(99, 1, setup.language);
        s_started.clear();
        for (const WORD number : setup.kept) {
            WORD value = 0;
            ASSERT_TRUE(sap->ReadParameter(static_cast<BYTE>(number / 100), static_cast<BYTE>(number % 100), value))
                << number;
            s_started[number] = value;
        }
        BuildHostDrive(setup.node);
        s_node = setup.node;
    }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        CSAPDriveModel* sap = Sap();
        ASSERT_NE(nullptr, sap);
        for (const auto& [number, value] : s_started) {
            const auto group = static_cast<BYTE>(number / 100);
            const auto index = static_cast<BYTE>(number % 100);
            sap->SetParameterValue(group, index, value);
            sap->RefuseWrites(group, index, 0);
        }
        host().Prompt().Clear();
        host().ClearWrites();
    }

    static CSAPDriveModel* Sap() { return s_host->SapDrive(s_node); }
    static Numbers Written() { return Parameters(host().Writes()); }

    // Presses Next until the run ends, after the page hook ran on each page;
    // the pages shown, from the one on show on.
    static std::vector<int> Walk(CSheetDriver& sheet, const std::function<void(int)>& onPage = {}) {
        std::vector<int> pages;
        while (sheet.IsOpen() && pages.size() < 20) {
            pages.push_back(sheet.ActivePage());
            if (onPage) onPage(sheet.ActivePage());
            if (!sheet.IsOpen() || !sheet.Press("nextButton")) break;
            if (sheet.IsOpen() && sheet.ActivePage() == pages.back()) break;   // the page stayed
        }
        return pages;
    }
    // Presses Back from the page on show until the start page; the pages shown.
    static std::vector<int> WalkBack(CSheetDriver& sheet) {
        std::vector<int> pages;
        while (sheet.ActivePage() > 0 && pages.size() < 20 && sheet.Press("backButton"))
            pages.push_back(sheet.ActivePage());
        return pages;
    }
    // The guided run through to its end on the drive holding the macro; the
    // start page's caption, the pages shown and the last one's Next caption.
    struct GuidedWalk {
        CWizardHost::Outcome outcome;
        QString startCaption;
        std::vector<int> pages;
        QString lastCaption;
    };
    static GuidedWalk WalkGuided(WORD macro) {
        Sap()->SetParameterValue(99, 2, macro);
        host().ClearWrites();
        GuidedWalk walk;
        walk.outcome = host().RunWizard(drive(), [&walk](CSheetDriver& sheet) {
            walk.startCaption = sheet.Caption();
            Guided(sheet);
            walk.pages = Walk(sheet, [&](int) { walk.lastCaption = sheet.Text("nextButton"); });
        });
        return walk;
    }
    static void Guided(CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
        ASSERT_TRUE(sheet.Press("proceedButton"));
    }
    static void Sections(CSheetDriver& sheet, std::initializer_list<const char*> names) {
        for (const char* name : names) ASSERT_TRUE(sheet.SetChecked(name)) << name;
        ASSERT_TRUE(sheet.Press("proceedButton"));
    }

    // The guided run's pages and their lists (failedreads::TableOfShare); then
    // each list's read failing in turn while its page is worked: what went wrong
    // (failedreads::TryEveryList).
    static std::vector<std::string> TryEveryListOfTheGuidedRun(const failedreads::PageLists& expected,
                                                               const failedreads::Share& share = {}) {
        const failedreads::PageLists table = failedreads::TableOfShare(host(), drive(), s_node, expected, share);
        return failedreads::TryEveryList(host(), drive(), s_node, table, {}, {}, share);
    }

    static inline WORD s_node = 0;
    static inline std::map<WORD, WORD> s_started;
};

// The guided run's lists failing to read in turn take long: they are split into
// shares, each a test of its own (failedreads::Share). The fixture of one
// build's shares, the share's number the test's parameter.
inline constexpr std::size_t kListShares = 4;

template <class Build>
class ListShareOf : public Build, public ::testing::WithParamInterface<std::size_t> {
protected:
    // This test's share of TryEveryListOfTheGuidedRun: what went wrong.
    static std::vector<std::string> TryThisShare(const failedreads::PageLists& expected) {
        return Build::TryEveryListOfTheGuidedRun(expected, {ListShareOf::GetParam(), kListShares});
    }
};

inline auto AllListShares() { return ::testing::Range<std::size_t>(0, kListShares); }

// The test of a build's shares (a ListShareOf fixture) against the guided run's
// lists as the build shows them: each list of the run in turn fails to read
// while its page is on show; the list shows no entry, and Next, Back and Apply
// write nothing the user did not choose.
#define GEN2_LIST_SHARE_TESTS(Fixture, expectedLists)                                         \
    TEST_P(Fixture, AListWhoseReadFailedWritesNothingTheUserDidNotChoose) {                   \
        EXPECT_EQ(std::vector<std::string>{}, TryThisShare(expectedLists));                    \
    }                                                                                         \
    INSTANTIATE_TEST_SUITE_P(Share, Fixture, ::gen2host::AllListShares())

} // namespace gen2host
