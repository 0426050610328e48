// Launch Wizard from the program on drives of the simulated bus, with the real
// plug-ins in the definition folder: the wizard's window comes up while the
// browser's refresh thread is stopped, and when it closes the document is still
// online with the refresh thread running again.
#include <gtest/gtest.h>

#include "WizardLaunchOnSimulatorFixture.h"

using namespace online;

TEST_F(WizardLaunchOnSimulator, MVK876WizardOpensAndCancelReturnsWithTheRefreshRunning) {
    CDriveDoc* document = Online(kMVK876);
    ASSERT_TRUE(document && document->IsOnline());
    bool unknownMeanwhile = false;
    Launch(*document, [&](CSheetDriver& sheet) {
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvk876");
        // The status reads are paused: the panel shows nothing of the drive as current.
        unknownMeanwhile = Panel().Text(kRun) == "-" && Panel().Text(kControlMode) == "-";
        EXPECT_TRUE(sheet.Press("cancelButton"));
    });
    EXPECT_TRUE(unknownMeanwhile);
    EXPECT_TRUE(m_sheetShown) << "the wizard's sheet came up";
    EXPECT_FALSE(m_caption.isEmpty());
    EXPECT_TRUE(m_refreshStoppedMeanwhile) << "the refresh thread was stopped while the wizard ran";
    EXPECT_TRUE(m_view.running);
    EXPECT_EQ(m_view.stops, 1);
    EXPECT_EQ(m_view.starts, 1);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(Frame().GetActiveDriveDoc(), document) << "no re-identification after Cancel";
    EXPECT_TRUE(m_prompt->Messages().empty()) << m_prompt->Messages()[0].ToUtf8();
    // The status updates run again.
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }));
}

TEST_F(WizardLaunchOnSimulator, MVR612DefaultWizardRunsToItsEnd) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList captions;
    Launch(*document, [&captions](CSheetDriver& sheet) {
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvr612");
        ASSERT_TRUE(sheet.Press("finishButton"));
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(captions, (QStringList{"Commissioning Wizard - MVR 612  Page 1 of 3",
                                     "Commissioning Wizard - MVR 612  Page 2 of 3",
                                     "Commissioning Wizard - MVR 612  Page 3 of 3"}));
    EXPECT_TRUE(m_refreshStoppedMeanwhile);
    EXPECT_TRUE(m_view.running);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(m_prompt->Messages().empty()) << "result 0: nothing to say";
}

TEST_F(WizardLaunchOnSimulator, TheDriveInLocalControlIsRefusedBeforeAnyPlugInLoads) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return document->GetTarget()->IsLocal(); }));
    Launch(*document, [](CSheetDriver& sheet) { sheet.Press("cancelButton"); });
    EXPECT_FALSE(m_sheetShown);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14023)));
    EXPECT_EQ(m_view.stops, 0) << "a refusal stops nothing";
    Frame().RouteCommand(Cmd::LocalMode);
}

// F1 in a second-generation wizard opens the wizards' help page in the program's
// language, on the start page and on the pages after it.
TEST_F(WizardLaunchOnSimulator, F1InTheEnglishWizardOpensTheWizardsHelpPage) {
    EXPECT_EQ(F1Pages(kMVR297, "pvneng.dll"),
              std::vector<std::string>(2, std::string(PVN_BIN_DIR) + "/PVN2Help/wizards.html"));
}

TEST_F(WizardLaunchOnSimulator, F1InTheGermanWizardOpensTheGermanWizardsHelpPage) {
    EXPECT_EQ(F1Pages(kMVR296, "PVNGER.DLL"),
              std::vector<std::string>(2, std::string(PVN_BIN_DIR) + "/PVN2HelpGerman/wizards.html"));
}

// After Finish the open browser shows what the wizard left in the drive, at
// once; the sample MVR612 holds 7.2 A in 9906.
TEST_F(WizardLaunchOnSimulator, AfterFinishTheOpenBrowserShowsTheValuesTheWizardWrote) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CBrowserListView* browser = nullptr;
    const int row = BrowserRow(*document, L"9906", browser);
    ASSERT_GE(row, 0);
    EXPECT_EQ("7.2", browser->Model().Text(row, browsercolumns::kValue));
    Launch(*document, [](CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.DoubleClickRow("valueList", "9906"));
        ASSERT_TRUE(sheet.Type("valueEditor", "8"));
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("finishButton"));
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(std::optional<std::uint16_t>(80), m_simulator.Drive(kMVR612)->Value(9906));
    EXPECT_EQ("8", browser->Model().Text(BrowserRow(*document, L"9906", browser), browsercolumns::kValue));
}

// In a program run in German the default wizard speaks German: its captions,
// its buttons and the finish page's text, which names those buttons.
TEST_F(WizardLaunchOnSimulator, TheDefaultWizardInAGermanProgramIsGermanThroughout) {
    m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList captions;
    QStringList buttons;
    QString finishText;
    Launch(*document, [&](CSheetDriver& sheet) {
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        // As the user reads them: "&" marks the letter of the button's key.
        for (const char* button : {"backButton", "finishButton", "cancelButton"})
            buttons << sheet.Text(button).remove(QLatin1Char('&'));
        finishText = sheet.Text("finishText");
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvr612_german_finish");
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(captions, (QStringList{"Inbetriebnahme-Assistent - MVR 612  Seite 1 von 3",
                                     "Inbetriebnahme-Assistent - MVR 612  Seite 2 von 3",
                                     "Inbetriebnahme-Assistent - MVR 612  Seite 3 von 3"}));
    EXPECT_EQ(buttons, (QStringList{"< Zurück", "Fertig stellen", "Abbrechen"}));
    EXPECT_TRUE(finishText.contains("\"Fertig stellen\"") && finishText.contains("\"Abbrechen\""))
        << finishText.toStdString();
}
