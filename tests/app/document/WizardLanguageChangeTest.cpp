// A wizard launched from the program changes the drive's language: the drive is
// identified anew in its new language, after what closing asks of the user and
// whatever became of the drive's connection meanwhile.
#include <gtest/gtest.h>

#include "WizardLaunchOnSimulatorFixture.h"

using namespace online;

// A new language chosen with the mouse and the keyboard on the run's last page
// and confirmed in the wizard's own box: the answer ends the run (the program
// identifies the drive anew), with no Finish after it.
TEST_F(WizardLaunchOnSimulator, AConfirmedLanguageChangeOnTheLastPageEndsTheRun) {
    CDriveDoc* document = Online(kMVR296, false);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList asked;
    bool closed = false;
    QString chosen;
    Launch(*document, [&](CSheetDriver& sheet) { ChangeTheLanguage(sheet, chosen, closed, asked); });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_EQ(1, asked.size()) << asked.join("|").toStdString() << m_boxes.join("|").toStdString() << " chose "
                               << chosen.toStdString();
    EXPECT_TRUE(asked[0].startsWith("Sie wollen die Spracheinstellungen des Antriebs")) << asked[0].toStdString();
    EXPECT_TRUE(closed) << "Yes ended the run (" << chosen.toStdString() << " chosen)";
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(CWizardLaunch::kReidentifyText)});
}

// The wizard changed the drive's language, so the drive is identified anew:
// what exit asks of a trace no file holds comes first, before anything closes,
// and Cancel keeps the document online with the monitor window and its trace.
TEST_F(WizardLaunchOnSimulator, ALanguageChangeAsksAboutAnUnsavedTraceBeforeTheDriveIsIdentifiedAnew) {
    CDriveDoc* document = Online(kMVR296);
    ASSERT_TRUE(document && document->IsOnline());
    CMonitorView* monitor = RecordATrace(*document);
    ASSERT_NE(monitor, nullptr);
    const CString traceQuestion = AppTexts::LoadReplaced(kStoppedTraceAtReidentify, L"REPLACE", document->GetTitle());
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDCANCEL);
    QString chosen;
    bool closed = false;
    QStringList asked;
    Launch(*document, [&](CSheetDriver& sheet) { ChangeTheLanguage(sheet, chosen, closed, asked); });
    ASSERT_TRUE(closed) << asked.join("|").toStdString();
    ASSERT_TRUE(guitest::PollUntil([&] { return m_prompt->WasShown(traceQuestion); }));
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(CWizardLaunch::kReidentifyText), traceQuestion,
                                                          AppTexts::Load(ShellText::kNotReidentified)}))
        << "the box that announced the re-identification is corrected";
    EXPECT_FALSE(document->IsClosed());
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(MonitorWindow::FindView(*document), monitor) << "the monitor window stays";
    EXPECT_TRUE(monitor->Controller()->HoldsUnsavedTrace()) << "with its trace";
}

// The program's message stays a minute on the screen: the connection lapses
// again before the status read.
TEST_F(WizardLaunchOnSimulator, ALanguageConfirmedAfterTheConnectionLapsedEndsInTheDrivesNewLanguage) {
    ChangeTheLanguageAfterTheConnectionLapsed([this] { *m_clockAhead += 65000; });
}

// The drive refuses the status read, also when asked again on a new connection.
TEST_F(WizardLaunchOnSimulator, ALanguageConfirmedEndsInTheDrivesNewLanguageAlsoWhenTheStatusReadIsRefused) {
    ChangeTheLanguageAfterTheConnectionLapsed(
        [this] { m_services.Sap(kMVR265)->DropSession(CServiceStatus::kNoSession, 2); });
}
