// Drive notices from the simulated drives: a SAP drive's notices are read,
// handled and acknowledged with the codes of their kind and the form of the
// drive's SAP version; a panel-link drive's structure events ask one question.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

#include "AppTexts.h"
#include "CDriveNoticeHandler.h"
#include "CMDIChildWnd.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "CParameterGroup.h"
#include "CPanelLinkDriveModel.h"
#include "CSAPDriveModel.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

using Ack = CSAPDriveModel::Acknowledgement;

class DriveNotices : public OnlineFixture {
protected:
    // The SAP drive online; sapVersion 101 makes it answer the newer protocol,
    // counters gives it the four maintenance counters (group 29).
    CDriveDoc* OnlineSap(WORD sapVersion = 2, bool counters = false) {
        StartBus({kSAP}, [this, sapVersion, counters] {
            CSAPDriveModel& drive = Sap();
            drive.SetIdentity({L"2410", L"MVR876", L"01-4I-07A2-4", sapVersion, 0, 1});
            if (!counters) return;
            drive.Parameters().AddGroup(29, L"MAINTENANCE TRIG");
            for (BYTE index = 2; index <= 8; index += 2) {
                CSAPParameterStore::Parameter counter;
                counter.group = 29;
                counter.index = index;
                counter.value = 5000;
                counter.maximum = 0xFFFF;
                counter.name = L"TRIG COUNTER";
                drive.Parameters().AddParameter(counter);
            }
        });
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kSAP, kSAP})) return nullptr;
        return NewOnlineDriveUntilFound();
    }
    CSAPDriveModel& Sap() { return *m_services.Sap(kSAP); }
    // The notice posted by the drive, and the acknowledgements it led to once
    // a later notice that is always acknowledged has been.
    std::vector<Ack> Handle(WORD notice) {
        const std::size_t before = Sap().Acknowledgements().size();
        Sap().PostNotice(notice);
        Sap().PostNotice(kSentinel);
        const bool done = guitest::PollUntil([&] {
            const std::vector<Ack> acks = Sap().Acknowledgements();
            return acks.size() > before && acks.back().notice == kSentinel;
        });
        EXPECT_TRUE(done) << "notice " << notice << " was handled";
        std::vector<Ack> acks = Sap().Acknowledgements();
        acks.erase(acks.begin(), acks.begin() + static_cast<std::ptrdiff_t>(before));
        if (!acks.empty()) acks.pop_back();
        return acks;
    }
    static constexpr WORD kSentinel = 4008;
};

std::string Text(const std::vector<Ack>& acks) {
    std::string text;
    for (const Ack& ack : acks)
        text += (text.empty() ? "" : ", ") + std::to_string(ack.notice) + ":" + std::to_string(ack.code) +
                (ack.version == 101 ? "/" + std::to_string(ack.further) : "");
    return text;
}

} // namespace

TEST_F(DriveNotices, EachNoticeIsAcknowledgedWithTheCodeOfItsKind) {
    ASSERT_NE(OnlineSap(), nullptr);
    struct Case {
        WORD notice;
        std::vector<int> answers;   // to the questions the notice asks
        const char* acks;           // notice:code
        UINT message;               // the message or question shown, 0 none
    } cases[] = {
        {4003, {}, "4003:5", 0},
        {4009, {}, "4009:5", 0},
        {4001, {}, "", 0},
        {4013, {}, "", 0},
        {3999, {}, "", 0},
        {4016, {}, "", 0},
        {4002, {}, "4002:4", 0},
        {4000, {}, "4000:4", 0},   // the drive's language is the one in use: no question
        {4010, {}, "4010:8", 14053},
        {4014, {}, "4014:8", 14055},
        {4012, {pvn::IDYES}, "4012:8", 14054},
        {4012, {pvn::IDNO}, "4012:9", 14054},
        {4011, {}, "4011:8", 0},
        {4005, {}, "", 14052},     // no counter parameter in this drive: nothing acknowledged
    };
    for (const Case& c : cases) {
        m_prompt->Clear();
        for (int answer : c.answers) m_prompt->QueueAnswer(answer);
        EXPECT_EQ(Text(Handle(c.notice)), c.acks) << c.notice;
        if (c.notice == 4011) {
            EXPECT_TRUE(m_prompt->WasShown(L"DownloadDifferences")) << "the download differences are shown";
        }
        if (c.message) {
            const CString expected = c.message == 14052 ? AppTexts::LoadReplaced(14052, L"REPLACE", L"2904")
                                                        : AppTexts::Load(c.message);
            EXPECT_TRUE(m_prompt->WasShown(expected)) << c.notice;
        } else {
            EXPECT_TRUE(m_prompt->Messages().empty()) << c.notice << ": " << m_prompt->Messages()[0].ToUtf8();
        }
    }
}

TEST_F(DriveNotices, SAPVersion101AcknowledgesWithItsFurtherValue) {
    ASSERT_NE(OnlineSap(101, true), nullptr);
    CDriveNoticeHandler* handler = Frame().GetNoticeHandler();
    std::vector<CString> dialogs;
    int answer = pvn::IDCANCEL;
    handler->SetMaintenanceDialog([&](const CString& text) {
        dialogs.push_back(text);
        return answer;
    });
    EXPECT_EQ(Text(Handle(4003)), "4003:5/0");
    EXPECT_EQ(Text(Handle(4005)), "4005:6/1800") << "Cancel postpones the counter";
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], AppTexts::Load(14046) + AppTexts::Load(14048) + AppTexts::Load(14051) + L" 5000");
    WORD counter = 0;
    ASSERT_TRUE(Sap().ReadParameter(29, 4, counter));
    EXPECT_EQ(counter, 5000);

    answer = pvn::IDOK;
    EXPECT_EQ(Text(Handle(4007)), "4007:4/0") << "OK resets the counter";
    ASSERT_TRUE(Sap().ReadParameter(29, 8, counter));
    EXPECT_EQ(counter, 0);
}

// A counter reset the drive refuses: the tree's counter shows what the drive
// holds, not the 0 asked for, and the user is told once (nothing is left in the
// error store for a later box). A change of the counter not yet written stays.
TEST_F(DriveNotices, ACounterResetTheDriveRefusesLeavesTheDrivesValueShownAndToldOnce) {
    CDriveDoc* document = OnlineSap(101, true);
    ASSERT_NE(document, nullptr);
    Frame().GetNoticeHandler()->SetMaintenanceDialog([](const CString&) { return pvn::IDOK; });
    const auto counter = [&](const wchar_t* reg) {
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
            dynamic_cast<CParameterGroup*>(document->GetParameterSet()), reg));
    };
    CParameter* plain = counter(L"2908");
    CParameter* changed = counter(L"2906");
    ASSERT_TRUE(plain && changed);
    {
        const CParameterTreeLock::Guard lock;   // the browser's refresh thread reads the tree
        changed->SetDWValue(1234, false);
        changed->SetModified(1);
    }
    constexpr WORD kRefused = 0x9204;
    Sap().RefuseWrites(29, 8, kRefused);
    Sap().RefuseWrites(29, 6, kRefused);
    m_prompt->Clear();
    EXPECT_EQ(Text(Handle(4007)), "4007:4/0");
    EXPECT_EQ(Text(Handle(4006)), "4006:4/0");
    EXPECT_EQ(m_prompt->Messages().size(), 2u) << "one box per refused reset";
    EXPECT_TRUE(CErrorStorage::TakeErrors().empty());
    EXPECT_EQ(plain->GetDWValue(), 5000u);
    EXPECT_FALSE(plain->IsDriveDependent());
    EXPECT_EQ(changed->GetDWValue(), 1234u);
    EXPECT_TRUE(changed->IsModified());
    WORD value = 0;
    ASSERT_TRUE(Sap().ReadParameter(29, 8, value));
    EXPECT_EQ(value, 5000);

    // Taken, the reset replaces the change not yet written.
    Sap().RefuseWrites(29, 6, 0);
    EXPECT_EQ(Text(Handle(4006)), "4006:4/0");
    EXPECT_EQ(changed->GetDWValue(), 0u);
    EXPECT_FALSE(changed->IsModified());
    ASSERT_TRUE(Sap().ReadParameter(29, 6, value));
    EXPECT_EQ(value, 0);
}

TEST_F(DriveNotices, APollAskedForWhileAQuestionIsOpenDoesNotAskAgain) {
    ASSERT_NE(OnlineSap(), nullptr);
    // The drive keeps flagging the notice while its question is open: the status
    // thread asks for polls meanwhile, which the question's loop receives.
    m_prompt->WhileOpen([](const ScriptedPrompt::Entry&) {
        CMainFrame::PostFrameMessage(CMainFrame::WM_APP_POLL_NOTICES);
        CMainFrame::PostFrameMessage(CMainFrame::WM_APP_POLL_NOTICES);
        guitest::ProcessEvents();
    });
    m_prompt->QueueAnswer(pvn::IDNO);
    EXPECT_EQ(Text(Handle(4012)), "4012:9");
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages().size(), 1u) << "one question for the notice";
}

TEST_F(DriveNotices, ANoticePendingWhenTheDriveIsAttachedIsReadFirst) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kSAP}, [this] { m_services.Sap(kSAP)->PostNotice(4003); }));
    ASSERT_TRUE(StartApp({kSAP, kSAP}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    EXPECT_TRUE(guitest::PollUntil([&] { return !Sap().Acknowledgements().empty(); }));
    EXPECT_EQ(Text(Sap().Acknowledgements()), "4003:5");
    EXPECT_TRUE(Sap().PendingNotices().empty());
}

TEST_F(DriveNotices, TwoStructureEventsOfAPanelLinkDriveAskOneQuestion) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kPanelLink}));
    ASSERT_TRUE(StartApp({kPanelLink, kPanelLink}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CPanelLinkDriveModel& drive = *m_services.PanelLink(kPanelLink);
    // While the question is open another event arrives (as the communication
    // library's listener posts it), and the question's loop handles it.
    m_prompt->WhileOpen([](const ScriptedPrompt::Entry&) {
        CMainFrame::PostFrameMessage(CMainFrame::WM_APP_DRIVE_NOTICE);
        guitest::ProcessEvents();
    });
    m_prompt->QueueAnswer(pvn::IDNO);
    drive.PostEvent(1, L"parameter structure changed");
    ASSERT_TRUE(guitest::PollUntil([&] { return !m_prompt->Entries().empty(); }));
    guitest::ProcessEvents();
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_EQ(m_prompt->Messages()[0], AppTexts::Load(264));
    EXPECT_EQ(Frame().GetActiveDriveDoc(), document) << "No keeps the document";

    // A later event asks again; Yes re-identifies the drive.
    m_prompt->WhileOpen({});
    m_prompt->QueueAnswer(pvn::IDYES);
    // The old document's window tells that it went even where the new document
    // takes the old one's memory.
    const QPointer<QMdiSubWindow> oldWindow(Frame().MDIGetActive());
    drive.PostEvent(3, L"parameter structure changed");
    ASSERT_TRUE(guitest::PollUntil([&] { return m_prompt->Messages().size() == 2; }));
    EXPECT_TRUE(guitest::PollUntil([&] {
        CDriveDoc* now = Frame().GetActiveDriveDoc();
        return now && (now != document || oldWindow.isNull()) && now->IsOnline();
    }));
}
