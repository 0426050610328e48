// MVK876Wizard on a drive fresh from the bus: a page reads the parameters it
// shows alone, never their groups whole, and while the user reads a page the
// wizard reads the pages after it on the bus's spare time: it never writes,
// a Stop goes before its next request, and the next page then comes without
// reading a parameter's description or a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>

#include "CControlPanel.h"
#include "CFunctionTable.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "FirstGenerationPluginTest.h"

using namespace firstgentest;

namespace {
constexpr WORD kNode = 4;
constexpr char kPlugin[] = "MVK876Wizard.so";
constexpr unsigned long kLineBaud = 9600;
constexpr auto kLimit = std::chrono::seconds(60);

// What the drive was asked, in the order it heard it.
enum class Request { DescriptionOrValue, List, RegisterRead, Write, GroupList, Other };

Request KindOf(const CFunctionTable::Bytes& pdu) {
    if (pdu.empty()) return Request::Other;
    if (pdu[0] == 3) return Request::RegisterRead;
    if (pdu[0] == 6 || pdu[0] == 16) return Request::Write;
    if (pdu[0] == 0x42 && pdu.size() >= 4 && pdu[2] == 4 && pdu[3] == 1) return Request::GroupList;
    if (pdu[0] != 0x42 || pdu.size() < 4 || pdu[2] != 3) return Request::Other;
    switch (pdu[3]) {
    case 1:   // the walk's answer for a parameter
    case 2:   // its status word
    case 3: return Request::DescriptionOrValue;
    case 4: return Request::Write;
    case 5:
    case 8: return Request::List;
    default: return Request::Other;
    }
}

class Heard {
public:
    void Wrap(CFunctionTable& table) {
        for (int code = 0; code < 256; ++code) {
            const CFunctionTable::Function* function = table.Find(static_cast<std::uint8_t>(code));
            if (!function) continue;
            table.Register(
                static_cast<std::uint8_t>(code), function->length,
                [this, handler = function->handler](CSimulatedDrive& drive, const CFunctionTable::Bytes& pdu) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_requests.push_back(KindOf(pdu));
                    }
                    return handler(drive, pdu);
                });
        }
    }
    std::vector<Request> Since(std::size_t from) const {
        std::lock_guard lock(m_mutex);
        return from < m_requests.size()
                   ? std::vector<Request>(m_requests.begin() + static_cast<std::ptrdiff_t>(from), m_requests.end())
                   : std::vector<Request>{};
    }
    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_requests.size();
    }
    bool LastIs(Request kind) const {
        std::lock_guard lock(m_mutex);
        return !m_requests.empty() && m_requests.back() == kind;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

bool IsReadingAhead(const CSheetDriver& sheet) {
    return sheet.Sheet() && sheet.Sheet()->property("spareTimeReading").toBool();
}

// Runs the event loop until the condition holds or the limit is over.
template <class Condition>
bool LoopUntil(Condition condition, std::chrono::milliseconds limit = kLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

CParameterGroup* Root(CTarget& drive) {
    CParameterSet* root = nullptr;
    return drive.GetParameterSet(root) ? dynamic_cast<CParameterGroup*>(root) : nullptr;
}
}   // namespace

class ReadingAhead : public OnSimulatedDrive<kNode, kPlugin> {
protected:
    static void SetUpTestSuite() {
        OnSimulatedDrive::SetUpTestSuite();
        if (s_host) s_heard.Wrap(host().Simulator().Functions());
    }
    void SetUp() override {
        OnSimulatedDrive::SetUp();
        // A tree fresh from the bus: nothing of it read yet.
        delete s_drive;
        s_drive = nullptr;
        BuildHostDrive(kNode);
        ASSERT_NE(nullptr, s_drive);
    }
    void TearDown() override { host().Simulator().SetPacing(0); }

    static inline Heard s_heard;
};

// Every page of the guided run reads the parameters it shows alone: no group
// is read whole, and each value shown is a parameter read alone.
TEST_F(ReadingAhead, EveryPageReadsTheParametersItShowsAloneAndNoGroupWhole) {
    std::vector<int> pages;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        while (sheet.IsOpen() && pages.size() < 30) {
            const int page = sheet.ActivePage();
            SCOPED_TRACE(page);
            pages.push_back(page);
            // The page as its step read it: the reading ahead begins only
            // once the page was live for a while.
            CParameterGroup* root = Root(drive());
            ASSERT_NE(nullptr, root);
            std::set<WORD> alone;
            for (const auto& child : root->Children()) {
                auto* group = dynamic_cast<CParameterGroup*>(child.get());
                if (!group) continue;
                EXPECT_FALSE(group->IsChildrenInitialized()) << group->GetIndex().ToUtf8();
                for (const auto& held : group->ChildrenReadAlone())
                    alone.insert(dynamic_cast<CParameter&>(*held).GetRegister());
            }
            static const QRegularExpression valueName("^value(\\d+)$");
            for (const QWidget* widget : sheet.Page()->findChildren<QWidget*>()) {
                const QRegularExpressionMatch match = valueName.match(widget->objectName());
                if (!match.hasMatch() || !widget->isVisible() || !widget->isEnabled()) continue;
                EXPECT_EQ(1U, alone.count(static_cast<WORD>(match.captured(1).toInt())))
                    << widget->objectName().toStdString();
            }
            if (sheet.Text("nextButton") == "Finish") break;
            if (page == kConstantSpeeds)
                CSheetDriver::OnDialog("pidActivationDialog", [](CSheetDriver& dialog) { dialog.Press("yesButton"); });
            ASSERT_TRUE(sheet.Press("nextButton"));
        }
        sheet.Press("cancelButton");
    });
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), pages);
}

// The guided run from the Application page to Reference 1 takes 11.02, which
// routes it, and 99.04, which decides the limit rows, by their values alone:
// neither parameter is described, so the tree holds neither, and the speed
// limits of vector control are the usable ones. PID Feedback's direction
// buttons show 40.05: read as a row is, its list left unread.
TEST_F(ReadingAhead, TheRoutingAndTheModeAreReadByValueAloneAndTheDirectionWithoutItsList) {
    // Whether the tree holds the parameter read alone, as it is (nothing read).
    const auto holds = [&](WORD number) {
        CParameterGroup* root = Root(drive());
        if (!root) return false;
        for (const auto& child : root->Children())
            if (auto* group = dynamic_cast<CParameterGroup*>(child.get());
                group && group->GetIndex() == CString::FormatC(L"%u", number / 100U))
                return group->HoldsChildReadAlone(number);
        return false;
    };
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Guided(sheet);
        while (sheet.IsOpen() && sheet.ActivePage() != kReference1)
            if (!sheet.Press("nextButton")) break;
        ASSERT_EQ(kReference1, sheet.ActivePage());
        EXPECT_FALSE(holds(1102));
        EXPECT_FALSE(holds(9904));
        ASSERT_EQ(1, OnDrive(L"9904"));
        EXPECT_TRUE(sheet.IsEnabled("value2001"));
        EXPECT_FALSE(sheet.IsEnabled("value2007"));

        while (sheet.IsOpen() && sheet.ActivePage() != kPIDFeedback) {
            if (sheet.ActivePage() == kConstantSpeeds)
                CSheetDriver::OnDialog("pidActivationDialog", [](CSheetDriver& dialog) { dialog.Press("yesButton"); });
            if (!sheet.Press("nextButton")) break;
        }
        ASSERT_EQ(kPIDFeedback, sheet.ActivePage());
        ASSERT_TRUE(holds(4005));
        CParameter* inversion =
            CParameterGroup::FindParameterByRegister(Root(drive()), L"4005", CParameterGroup::Lookup::ParameterAlone);
        ASSERT_NE(nullptr, inversion);
        EXPECT_TRUE(inversion->ArePermittedValuesPending());
        EXPECT_EQ(OnDrive(L"4005") == 0, sheet.IsChecked("directionIncrease"));
        sheet.Press("cancelButton");
    });
}

// While Timed Functions is read the wizard reads what Relay Outputs and the
// pages after it show, and writes nothing; Next then writes the page and reads
// the next one's values, no parameter's description and no list, and its
// lists show every entry.
TEST_F(ReadingAhead, TheNextPageComesWithItsValuesAloneAndTheReadingWritesNothing) {
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        const std::size_t before = s_heard.Count();
        Sections(sheet, {"sectionTimedFunctions", "sectionOutputSignals"});
        ASSERT_EQ(kTimedFunctions, sheet.ActivePage());
        ASSERT_TRUE(LoopUntil([&] { return !IsReadingAhead(sheet); }));
        // The page's own reads and then the reading ahead.
        for (const Request request : s_heard.Since(before))
            EXPECT_TRUE(request == Request::DescriptionOrValue || request == Request::List ||
                        request == Request::RegisterRead)
                << int(request);
        EXPECT_TRUE(host().Writes().empty());

        const std::size_t step = s_heard.Count();
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_EQ(kRelayOutputs, sheet.ActivePage());
        std::size_t writes = 0;
        for (const Request request : s_heard.Since(step)) {
            EXPECT_TRUE(request == Request::Write || request == Request::RegisterRead) << int(request);
            writes += request == Request::Write;
        }
        EXPECT_LT(0U, writes);
        EXPECT_LT(1, sheet.Entries("value1401").size());
        sheet.Press("cancelButton");
    });
}

// PID Feedback's Next writes the panel's signals, which change the drive's
// structure: Protections shows only parameters read alone, so it reads each
// again alone and no group list; the run's end reads the list, so that the
// program's windows find the drive's groups.
TEST_F(ReadingAhead, AStructureChangeReadsTheGroupListOnlyWhenTheRunEnds) {
    std::vector<Request> toProtections, atEnd;
    const std::size_t start = s_heard.Count();
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl", "sectionProtections"});
        while (sheet.IsOpen() && sheet.ActivePage() != kProtections && sheet.ActivePage() >= kPIDControl)
            if (!sheet.Press("nextButton")) break;
        ASSERT_EQ(kProtections, sheet.ActivePage());
        toProtections = s_heard.Since(start);
        EXPECT_FALSE(sheet.Text("value3001").isEmpty());
        EXPECT_LT(1, sheet.Entries("value3001").size());
        const std::size_t end = s_heard.Count();
        sheet.Press("cancelButton");
        atEnd = s_heard.Since(end);
    });
    const auto groupLists = [](const std::vector<Request>& requests) {
        return std::count(requests.begin(), requests.end(), Request::GroupList);
    };
    ASSERT_FALSE(toProtections.empty());
    EXPECT_EQ(0, groupLists(toProtections));
    EXPECT_LT(0, groupLists(atEnd));
}

// While PID Feedback is read the wizard reads the parameters its save sets
// itself and shows in no row (the transmitter's range, the panel's signals):
// Next then writes the page without asking the drive for one of them first.
TEST_F(ReadingAhead, NextWritesWhatThePageSetsItselfWithoutReadingItFirst) {
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl", "sectionProtections"});
        while (sheet.IsOpen() && sheet.ActivePage() != kPIDFeedback && sheet.ActivePage() >= kPIDControl)
            if (!sheet.Press("nextButton")) break;
        ASSERT_EQ(kPIDFeedback, sheet.ActivePage());
        ASSERT_TRUE(LoopUntil([&] { return !IsReadingAhead(sheet); }));
        const std::size_t pressed = s_heard.Count();
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_EQ(kProtections, sheet.ActivePage());
        // The save's writes come first; what follows is Protections' read.
        const std::vector<Request> step = s_heard.Since(pressed);
        const auto writes = std::find(step.rbegin(), step.rend(), Request::Write).base();
        ASSERT_NE(step.begin(), writes);
        for (auto request = step.begin(); request != writes; ++request)
            EXPECT_EQ(Request::Write, *request) << request - step.begin();
        sheet.Press("cancelButton");
    });
}

// The reading's requests before the first of another kind.
std::size_t ReadsBefore(const std::vector<Request>& requests) {
    std::size_t reads = 0;
    while (reads < requests.size() &&
           (requests[reads] == Request::DescriptionOrValue || requests[reads] == Request::List))
        ++reads;
    return reads;
}

// A Stop given while the wizard reads ahead goes to the drive before the
// reading's next request: at most the request on the wire when it came is
// heard before it. Next pressed while it reads a list ends the list between
// two of its requests, writes the page and shows the page that follows whole.
TEST_F(ReadingAhead, AStopGoesBeforeTheReadingsNextRequest) {
    // At the line's pace: the reading of the pages after Timed Functions takes seconds.
    host().Simulator().SetPacing(kLineBaud);
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionTimedFunctions", "sectionOutputSignals"});
        ASSERT_EQ(kTimedFunctions, sheet.ActivePage());
        const std::size_t shown = s_heard.Count();
        ASSERT_TRUE(LoopUntil([&] { return s_heard.Count() >= shown + 2 || !IsReadingAhead(sheet); }));
        ASSERT_TRUE(IsReadingAhead(sheet));
        CControlPanel* panel = drive().GetControlPanel();
        ASSERT_NE(nullptr, panel);
        const std::size_t given = s_heard.Count();
        panel->Stop();
        const std::vector<Request> afterStop = s_heard.Since(given);
        ASSERT_LT(ReadsBefore(afterStop), afterStop.size()) << "the Stop never reached the drive";
        EXPECT_LE(ReadsBefore(afterStop), 1U);

        ASSERT_TRUE(LoopUntil([&] { return s_heard.LastIs(Request::List) || !IsReadingAhead(sheet); }));
        ASSERT_TRUE(IsReadingAhead(sheet));
        const std::size_t pressed = s_heard.Count();
        ASSERT_TRUE(sheet.Press("nextButton"));
        const std::vector<Request> afterNext = s_heard.Since(pressed);
        ASSERT_LT(ReadsBefore(afterNext), afterNext.size());
        EXPECT_EQ(Request::Write, afterNext[ReadsBefore(afterNext)]);
        EXPECT_LE(ReadsBefore(afterNext), 1U);
        host().Simulator().SetPacing(0);
        ASSERT_EQ(kRelayOutputs, sheet.ActivePage());
        const QStringList entries = sheet.Entries("value1401");
        EXPECT_LT(1, entries.size());
        EXPECT_TRUE(entries.contains(sheet.Text("value1401"))) << sheet.Text("value1401").toStdString();
        sheet.Press("cancelButton");
    });
}
