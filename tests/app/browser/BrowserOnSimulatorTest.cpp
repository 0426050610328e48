// The program's parameter browser on a drive of the sample library served by
// the in-process simulator: the real application with its main frame and the
// browser's document template, a scripted prompt, and the drive built as the
// program builds it and attached to a new browser document. Values are edited
// in place and written to the drive, refused values come back, values refresh
// on their own from the rows on screen only (counted in the requests the
// simulator answers), an offline-edited set is downloaded, the search opens a
// closed group, and the subset survives in its file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <sstream>

#include "AppTexts.h"
#include "BrowserRowTexts.h"
#include "CBrowserCommands.h"
#include "CBrowserFindDlg.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CBrowserSearch.h"
#include "CCheckTreeCtrl.h"
#include "CChildProcess.h"
#include "CCollectingGroup.h"
#include "CControlDriveSet.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveLibrary.h"
#include "CErrorStorage.h"
#include "CLibraryDriveFixture.h"
#include "CMDIChildWnd.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CRegisterFunctions.h"
#include "CServiceDriveSet.h"
#include "CSubsetSelectionDlg.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "PrintCString.h"
#include "QtText.h"
#include "QtUserPrompt.h"
#include "ScriptedPrompt.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr WORD kNode = 1;      // MVR612, a register drive
constexpr WORD kSAPNode = 3;   // MVR876, a SAP drive
const CString kLibrary = CString::FromUtf8(PVN_DRIVES_DIR);

class BrowserOnSimulator : public CLibraryDriveFixture {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        ServeLibrary({kNode, kSAPNode});
        if (HasFatalFailure()) return;
        m_settings.Write("cpvn2.ini", "[Startup]\nStartInOnlineMode=0\n[ParameterBrowser]\nBrowserRefreshRate=50\n"
                                      "[Confirmations]\nChangeValueInOnlineMode=1\nDownload=1\n"
                                      "[Environment]\nWorkingDirectory=" +
                                          m_work.Path() + "\n");
        auto prompt = std::make_unique<ScriptedPrompt>();
        m_prompt = prompt.get();
        m_app = std::make_unique<CMainApp>(std::move(prompt), m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
    }
    void TearDown() override {
        if (m_app) {
            m_app->DestroyMainWnd();
            m_app->ExitInstance();
            m_app.reset();
        }
        guitest::ProcessEvents();
        CParameterSet::SetOnline(false);
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        CLibraryDriveFixture::TearDown();
    }

    // The drive on the bus, built and attached to a new browser document, online.
    CBrowserListView* OpenDocument(bool online = true, WORD node = kNode) {
        std::unique_ptr<CTarget> drive = BuildDrive(node);
        if (!drive) return nullptr;
        m_app->OnFileNew();
        m_document = m_app->GetNewDocument();
        if (!m_document) return nullptr;
        m_document->AdoptTarget(std::move(drive));
        m_document->SetConnectionBlocked(0);
        SetOnline(online);
        m_document->UpdateBrowserViews();
        m_app->SetNewDocument(nullptr);
        for (CView* view : m_document->GetViews())
            if (auto* browser = dynamic_cast<CBrowserListView*>(view)) m_view = browser;
        if (m_view) {
            // The frame opens as wide as the five columns and the frame's own room.
            EXPECT_EQ(m_app->GetSettings()->GetTotalColumnWidth() + 25, m_view->GetParentFrame()->GetFrameWidget()->width());
            m_view->GetParentFrame()->GetFrameWidget()->resize(600, 500);
        }
        guitest::ProcessEvents();
        return m_view;
    }
    void SetOnline(bool online) {
        m_document->SetOnline(online);
        CParameterSet::SetOnline(online);
    }

    CBrowserModel& Model() const { return m_view->Model(); }
    CParameterSet* Find(const wchar_t* registerText) const {
        return CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(m_document->GetParameterSet()),
                                                    registerText);
    }
    int RowOf(const wchar_t* registerText) const { return Model().FindRow(Find(registerText)); }
    int GroupRow(const wchar_t* index) const {
        for (int row = 0; row < Model().RowCount(); ++row)
            if (Model().IsGroupRow(row) && Model().Object(row)->GetIndex() == index) return row;
        return -1;
    }
    QString Value(const wchar_t* registerText) const {
        return Model().Text(RowOf(registerText), browsercolumns::kValue);
    }
    QString ToolTip(int row) const { return Model().data(Model().index(row, 0), Qt::ToolTipRole).toString(); }
    std::uint16_t DriveValue(std::uint16_t reg) { return m_simulator.Drive(kNode)->Value(reg).value_or(0xFFFF); }
    void Key(int key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_view, static_cast<Qt::Key>(key));
        guitest::ProcessEvents();
    }
    void Focus(int row) {
        m_view->setFocus();
        m_view->DeselectAll();
        m_view->SelectAndFocusRow(row);
    }
    void OpenGroup(const wchar_t* index) {
        Focus(GroupRow(index));
        Key(Qt::Key_Return);
    }
    // Types the text into the Value cell of the parameter's row and ends the edit with the key.
    void EditInPlace(const wchar_t* registerText, const char* typed, int key = Qt::Key_Return) {
        Focus(RowOf(registerText));
        Key(Qt::Key_Return);
        ASSERT_NE(nullptr, m_view->GetEditor());
        m_view->GetEditor()->lineEdit()->selectAll();
        if (*typed) QTest::keyClicks(m_view->GetEditor()->lineEdit(), QString::fromLatin1(typed));
        else QTest::keyClick(m_view->GetEditor()->lineEdit(), Qt::Key_Delete);
        Key(key);
    }
    // Waits for the refresh messages to come; false when they do not.
    bool WaitForRefreshes(int count) {
        const int target = m_view->GetRefreshMessageCount() + count;
        return guitest::PollUntil([&] { return m_view->GetRefreshMessageCount() >= target; });
    }
    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
    std::vector<CString> Reports() const {
        std::vector<CString> reports;
        for (const auto& entry : m_prompt->Entries())
            if (entry.kind == ScriptedPrompt::Kind::Warnings) reports.push_back(entry.text);
        return reports;
    }

    guitest::TempFolder m_settings;
    guitest::TempFolder m_work;
    ScriptedPrompt* m_prompt = nullptr;
    std::unique_ptr<CMainApp> m_app;
    CDriveDoc* m_document = nullptr;
    CBrowserListView* m_view = nullptr;
};

// The register drive at the node with its control behaviour: it runs, and its
// operating values follow the reference.
class BrowserOnRunningDrive : public BrowserOnSimulator {
protected:
    void BeforeBusStarts() override {
        m_controls = std::make_unique<CControlDriveSet>(m_simulator);
        ASSERT_NE(nullptr, m_controls->AttachRegisterDrive(kNode));
    }
    // Starts the drive at the reference, as the bus would: bus control, reference, start.
    void Run(std::uint16_t reference) {
        CSimulatedDrive& drive = *m_simulator.Drive(kNode);
        CRegisterDriveControl& control = *m_controls->Register(kNode);
        const std::pair<std::uint16_t, std::uint16_t> writes[] = {
            {CRegisterDriveControl::kServiceRegister, CRegisterDriveControl::ServiceCodes{}.busControlOn},
            {CRegisterDriveControl::kAcReference, reference},
            {CRegisterDriveControl::kAcCommand, 0x0008}};   // start
        for (const auto& [reg, value] : writes) {
            ASSERT_EQ(0, drive.WriteRegister(reg, value));
            control.AfterWrite(drive, reg, 1);
        }
        ASSERT_TRUE(control.IsRunning());
    }
    static std::string PdfText(const std::string& pdf) {
        CChildProcess tool;
        std::string text;
        if (!tool.Start({"pdftotext", "-layout", pdf, "-"})) {
            ADD_FAILURE() << "pdftotext does not run: install the Debian package poppler-utils (scripts/setup)";
            return text;
        }
        EXPECT_EQ(0, tool.Wait(text, std::chrono::seconds(60)));
        return text;
    }
    // The printed line of the parameter with that name.
    static std::string LineOf(const std::string& text, const std::string& name) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.find(name) != std::string::npos) return line;
        return {};
    }

    std::unique_ptr<CControlDriveSet> m_controls;
};

} // namespace

TEST_F(BrowserOnSimulator, AValueEditedInPlaceIsWrittenToTheDriveAndARefusedOneComesBack) {
    ASSERT_NE(nullptr, OpenDocument());
    EXPECT_EQ(QStringLiteral("Parameter Browser - MVR612"), m_view->GetParentFrame()->GetFrameWidget()->windowTitle());
    const std::uint64_t before = Requests();
    OpenGroup(L"12");
    EXPECT_GT(Requests(), before);   // the group was read as it opened
    EXPECT_EQ(QStringLiteral("5"), Value(L"1202"));

    EditInPlace(L"1202", "12,5");
    EXPECT_EQ(125, DriveValue(1202));
    EXPECT_EQ(QStringLiteral("12.5"), Value(L"1202"));
    EXPECT_THAT(m_prompt->Messages(), ElementsAre(CString(L"Are you sure you want to change the value?")));
    // Read back: the drive's value shows after an upload of the row.
    m_simulator.Drive(kNode)->SetValue(1202, 126);
    Focus(RowOf(L"1202"));
    m_app->GetMainFrame()->RouteCommand(Cmd::Upload);
    guitest::ProcessEvents();
    EXPECT_EQ(QStringLiteral("12.6"), Value(L"1202"));

    // The drive takes 12.03 up to 10.0 Hz only.
    m_simulator.Drive(kNode)->Define(1203, {100, 0, 100, true});
    EditInPlace(L"1203", "20");
    EXPECT_EQ(100, DriveValue(1203));
    EXPECT_EQ(QStringLiteral("10"), Value(L"1203"));
    ASSERT_EQ(1u, Reports().size());
    EXPECT_THAT(Reports()[0].ToUtf8(), HasSubstr("1203"));
    EXPECT_FALSE(Find(L"1203")->IsModified());
}

// A typed text that is no number is never written as 0 (which CONST SPEED 1
// would take): it is refused before the question, with a message that names
// the parameter and its limits, and the drive and the row keep their value.
// Numbers written as a user types them are taken.
TEST_F(BrowserOnSimulator, ATypedTextThatIsNoNumberIsRefusedAndNothingIsWritten) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"12");
    ASSERT_EQ(50, DriveValue(1202));
    struct Case {
        const char* typed;
        int written;   // -1: refused, nothing written
    } cases[] = {{"abc", -1}, {"x5", -1}, {"-", -1}, {"", -1}, {"1e999", -1}, {"12,5", 125}, {" 7 ", 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_prompt->Clear();
        const std::uint16_t before = DriveValue(1202);
        const QString shown = Value(L"1202");
        EditInPlace(L"1202", c.typed);
        if (c.written < 0) {
            EXPECT_THAT(m_prompt->Messages(),
                        ElementsAre(L"For parameter 1202 CONST SPEED 1, \"" + CString::FromUtf8(c.typed) +
                                    L"\" is not a valid number. Please enter a number from 0 to 500 Hz."));
            EXPECT_EQ(before, DriveValue(1202));
            EXPECT_EQ(shown, Value(L"1202"));
            EXPECT_FALSE(Find(L"1202")->IsModified());
        } else {
            EXPECT_THAT(m_prompt->Messages(), ElementsAre(CString(L"Are you sure you want to change the value?")));
            EXPECT_EQ(c.written, DriveValue(1202));
        }
    }
}

// The refusal as the program's own box shows it, in English and in German.
TEST_F(BrowserOnSimulator, PicturesOfTheRefusalOfATextThatIsNoNumber) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"12");
    auto* speed = dynamic_cast<CParameter*>(Find(L"1202"));
    ASSERT_NE(nullptr, speed);
    struct Language {
        const pvn::LanguageLibrary* library;
        std::string name;
    };
    for (const Language& language :
         {Language{&guitest::English(), "not_a_number_english"}, Language{&guitest::German(), "not_a_number_german"}}) {
        const std::string& name = language.name;
        guitest::ScopedTexts texts(*language.library);
        const CString text = valuetext::NotANumberText(speed->GetShownName(), L"abc", speed->GetTypedRange());
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || shown) continue;
                shown = true;
                EXPECT_EQ(QString::fromStdWString(text.str()), box->text());
                guitest::SaveSnapshot(box, name);
                box->accept();
            }
        });
        poll.start();
        QtUserPrompt().Tell(text, pvn::MB_ICONWARNING);
        EXPECT_TRUE(shown) << name;
    }
}

// The drive refused to read group 12: its rows say so, and a value typed into
// one of them is written all the same (it is the user's, not a value to keep).
TEST_F(BrowserOnSimulator, AValueTypedOverOneTheDriveRefusedToReadIsWritten) {
    ASSERT_NE(nullptr, OpenDocument());
    m_simulator.Drive(kNode)->RefuseReads(1202, 4);
    OpenGroup(L"12");
    EXPECT_EQ(QStringLiteral("Not read"), Value(L"1202"));
    EXPECT_FALSE(Reports().empty());   // the failed read was reported
    m_prompt->Clear();

    EditInPlace(L"1202", "12,5");
    m_simulator.Drive(kNode)->RefuseReads(1202, 0);
    EXPECT_EQ(125, DriveValue(1202));
    EXPECT_EQ(QStringLiteral("12.5"), Value(L"1202"));
    EXPECT_THAT(m_prompt->Messages(), ElementsAre(CString(L"Are you sure you want to change the value?")));
}

// A write whose every answer was lost may have reached the drive. Read back,
// the row shows the drive's value and the report says what the read back found,
// not that the drive did not answer. When the read back fails too, the row says
// the value is not read, the report that the drive did not confirm the write,
// and the row shows the drive's value on its own once the drive can be read.
TEST_F(BrowserOnSimulator, AWriteWhoseAnswersWereLostShowsWhatTheDriveHoldsOrNotReadUntilItIsRead) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"12");
    for (const bool readBackFails : {false, true}) {
        SCOPED_TRACE(readBackFails ? "the read back refused" : "read back");
        m_prompt->Clear();
        ASSERT_TRUE(m_simulator.Drive(kNode)->SetValue(1203, 100));
        if (readBackFails) m_simulator.Drive(kNode)->RefuseReads(1203, 4);   // held until the row is checked
        // Both attempts of the write: the rows' refresh reads may come first.
        m_simulator.Faults().Add(
            kNode,
            {.kind = CFaultInjector::Kind::AnswerLost, .count = 2, .function = CRegisterFunctions::kWriteSingle});
        EditInPlace(L"1203", readBackFails ? "30" : "35");
        const std::uint16_t typed = readBackFails ? 300 : 350;
        EXPECT_EQ(typed, DriveValue(1203));   // the drive took it
        ASSERT_EQ(1u, Reports().size());
        const std::string report = Reports()[0].ToUtf8();
        EXPECT_THAT(report, HasSubstr("1203"));
        if (!readBackFails) {
            EXPECT_EQ(QStringLiteral("35"), Value(L"1203"));
            EXPECT_THAT(report, HasSubstr("reading it back shows that it holds the value written"));
            EXPECT_THAT(report, ::testing::Not(HasSubstr("could not be written")));
            continue;
        }
        EXPECT_EQ(QStringLiteral("Not read"), Value(L"1203"));
        EXPECT_THAT(report, HasSubstr("The drive did not confirm the write of register 1203"));
        m_simulator.Drive(kNode)->RefuseReads(1203, 0);
        EXPECT_TRUE(guitest::PollUntil([&] { return Value(L"1203") == QStringLiteral("30"); }));
    }
}

// A typed value that is the beginning of the value shown is written as typed,
// not completed to the value shown.
TEST_F(BrowserOnSimulator, ATypedValueThatBeginsTheShownOneIsWrittenAsTyped) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"12");
    EditInPlace(L"1202", "12");
    ASSERT_EQ(120, DriveValue(1202));
    EditInPlace(L"1202", "1");
    EXPECT_EQ(10, DriveValue(1202));
    EXPECT_EQ(QStringLiteral("1"), Value(L"1202"));
}

// An edit begun online whose document went offline before Return (a
// reconnection took it offline) is not taken into the offline document.
TEST_F(BrowserOnSimulator, AnEditBegunOnlineThatEndsOfflineIsNotTakenAndTheUserIsTold) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"12");
    Focus(RowOf(L"1202"));
    Key(Qt::Key_Return);
    ASSERT_NE(nullptr, m_view->GetEditor());
    m_view->GetEditor()->lineEdit()->selectAll();
    QTest::keyClicks(m_view->GetEditor()->lineEdit(), QStringLiteral("25"));
    SetOnline(false);
    Key(Qt::Key_Return);
    EXPECT_EQ(50, DriveValue(1202));
    EXPECT_EQ(QStringLiteral("5"), Value(L"1202"));
    EXPECT_FALSE(Find(L"1202")->IsModified());
    EXPECT_FALSE(m_document->AreValuesModified());
    EXPECT_THAT(m_prompt->Messages(),
                ElementsAre(CString(L"The connection to the drive was lost before the value of 1202  CONST SPEED 1 "
                                    L"could be written. The value was not written.")));
}

TEST_F(BrowserOnSimulator, ValuesRefreshOnTheirOwnFromTheRowsOnScreenOnly) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"1");
    m_simulator.Drive(kNode)->SetValue(103, 321);
    EXPECT_TRUE(guitest::PollUntil([&] { return Value(L"103") == QStringLiteral("32.1"); }));

    // Signals on screen: every pass reads their group.
    ASSERT_TRUE(WaitForRefreshes(1));
    std::uint64_t before = Requests();
    ASSERT_TRUE(WaitForRefreshes(3));
    EXPECT_GE(Requests() - before, 3u);

    // Closed, or scrolled off the screen, or only parameters that are no signals
    // on screen: nothing is read.
    auto requestsOverPasses = [&] {
        // A pass under way when the screen changed, and on a loaded machine one
        // that began before the view's new marks were set.
        WaitForRefreshes(2);
        const std::uint64_t start = Requests();
        WaitForRefreshes(3);
        return Requests() - start;
    };
    // A loaded machine may lay out and mark the screen late: the passes read
    // nothing once it has settled (rows read for good fail every try).
    auto quietOnceSettled = [&] {
        for (int tries = 0; tries < 5; ++tries)
            if (requestsOverPasses() == 0) return true;
        return false;
    };
    m_view->ToggleGroup(GroupRow(L"1"), false);
    EXPECT_TRUE(quietOnceSettled());
    OpenGroup(L"12");
    EXPECT_TRUE(quietOnceSettled());
    m_view->ToggleGroup(GroupRow(L"1"), false);
    EXPECT_GT(requestsOverPasses(), 0u);
    m_view->GetParentFrame()->GetFrameWidget()->resize(600, 220);
    m_view->ScrollRowIntoView(Model().RowCount() - 1);
    // A loaded machine lays out the smaller window late: let the view settle on
    // the rows it finally shows before counting.
    guitest::PollUntil([] { return false; }, std::chrono::milliseconds(300));
    m_view->ScrollRowIntoView(Model().RowCount() - 1);
    guitest::ProcessEvents();
    ASSERT_TRUE(Find(L"103")->IsUpdated());   // off the screen
    EXPECT_TRUE(quietOnceSettled());
    guitest::SaveSnapshot(m_app->GetMainFrame(), "browser-main-window");
}

TEST_F(BrowserOnSimulator, AnOfflineEditedSetIsDownloadedAndWhatTheDriveRefusedStaysMarked) {
    ASSERT_NE(nullptr, OpenDocument(false));
    OpenGroup(L"12");
    EditInPlace(L"1202", "25");
    EditInPlace(L"1203", "30");
    EXPECT_EQ(50, DriveValue(1202));
    EXPECT_EQ(browser::kModified, Model().GetRow(RowOf(L"1202")).valueImage);
    EXPECT_TRUE(m_document->AreValuesModified());
    m_prompt->Clear();

    m_app->GetMainFrame()->RouteCommand(Cmd::DownloadAll);
    guitest::ProcessEvents();
    EXPECT_EQ(250, DriveValue(1202));
    EXPECT_EQ(300, DriveValue(1203));
    EXPECT_THAT(m_prompt->Messages(), ElementsAre(CString(L"Are you sure you want to download the parameters?"),
                                                  CString(L"Parameters downloaded successfully.")));
    for (const ScriptedPrompt::Entry& entry : m_prompt->Entries())
        if (entry.text == L"Parameters downloaded successfully.") {
            EXPECT_EQ(UINT(pvn::MB_ICONINFORMATION), entry.style) << "a success, not a warning";
        }
    EXPECT_EQ(browser::kNoImage, Model().GetRow(RowOf(L"1202")).valueImage);
    EXPECT_FALSE(m_document->GetParameterSet()->IsModified());

    // The drive takes 12.04 up to 10.0 Hz only: the rest is written, 12.04 stays marked.
    m_simulator.Drive(kNode)->Define(1204, {150, 0, 100, true});
    EditInPlace(L"1204", "40");
    EditInPlace(L"1205", "45");
    m_prompt->Clear();
    m_app->GetMainFrame()->RouteCommand(Cmd::DownloadAll);
    guitest::ProcessEvents();
    EXPECT_EQ(450, DriveValue(1205));
    EXPECT_EQ(150, DriveValue(1204));
    ASSERT_EQ(2u, m_prompt->Messages().size());
    EXPECT_THAT(m_prompt->Messages()[1].ToUtf8(), HasSubstr("Some errors occurred while downloading"));
    ASSERT_EQ(1u, Reports().size());
    EXPECT_THAT(Reports()[0].ToUtf8(), HasSubstr("1204"));
    EXPECT_TRUE(Find(L"1204")->IsModified());
    EXPECT_EQ(browser::kModified, Model().GetRow(RowOf(L"1204")).valueImage);

    // An Upload All the drive does not answer leaves the marks too.
    m_simulator.Faults().Gone(kNode);
    m_app->GetMainFrame()->RouteCommand(Cmd::UploadAll);
    guitest::ProcessEvents();
    m_simulator.Faults().Clear(kNode);
    EXPECT_EQ(2u, Reports().size());
    EXPECT_TRUE(Find(L"1204")->IsModified());
}

// An offline document writes into whatever drive answers on the bus: a drive of
// another product family is refused before anything is written.
TEST_F(BrowserOnSimulator, AnOfflineDocumentWritesNothingIntoADriveOfAnotherFamily) {
    ASSERT_NE(nullptr, OpenDocument(false));   // the bus is open, an MVR612 answers
    CDriveBuilder builder(2, 612, kLibrary, L"GVR612");
    CTargetDirector director(&builder);
    ASSERT_TRUE(director.Construct()) << builder.GetErrorMessage().ToUtf8();
    m_document->AdoptTarget(std::unique_ptr<CTarget>(builder.GetTarget()));
    m_document->UpdateBrowserViews();
    guitest::ProcessEvents();
    ASSERT_EQ(m_document->GetParameterSet()->GetName(), CString(L"GVR612"));
    std::atomic<int> writes = 0;
    m_simulator.Drive(kNode)->SetWriteObserver([&writes](std::uint16_t reg, std::uint16_t, std::uint8_t) {
        if (reg >= 100) ++writes;
    });
    const CString refusal = AppTexts::LoadReplaced(CBrowserCommands::kOtherFamilyOnBus, L"REPLACE", L"GVR612");
    for (UINT command : {Cmd::DownloadAll, Cmd::Download}) {
        SCOPED_TRACE(command);
        m_view->SelectAndFocusRow(0);
        m_prompt->Clear();
        m_app->GetMainFrame()->RouteCommand(command);
        guitest::ProcessEvents();
        EXPECT_THAT(m_prompt->Messages(),
                    ElementsAre(CString(L"Are you sure you want to download the parameters?"), refusal));
        EXPECT_EQ(writes, 0);
    }
    m_simulator.Drive(kNode)->SetWriteObserver({});
}

TEST_F(BrowserOnSimulator, TheCommandsFollowTheDocumentsStateAndTheSearchOpensAClosedGroup) {
    ASSERT_NE(nullptr, OpenDocument());
    CMainFrame* frame = m_app->GetMainFrame();
    EXPECT_TRUE(frame->QueryCommand(Cmd::UploadAll).Enabled().value_or(false));
    EXPECT_FALSE(frame->QueryCommand(Cmd::Download).Enabled().value_or(true));
    EXPECT_FALSE(frame->QueryCommand(Cmd::DownloadAll).Enabled().value_or(true));

    // Nothing selected: nothing read.
    m_view->DeselectAll();
    frame->RouteCommand(Cmd::Upload);
    EXPECT_THAT(m_prompt->Messages(), Contains(CString(L"Could not complete operation. Nothing was selected from the "
                                                        L"parameter browser.")));

    m_view->Search().OnSearchParameters();
    CBrowserFindDlg* dialog = m_view->Search().GetDialog();
    ASSERT_NE(nullptr, dialog);
    dialog->SetFindText(QStringLiteral("MOTOR NOM VOLT"));
    dialog->FindNext();
    const int row = RowOf(L"9905");
    ASSERT_GT(row, 0);
    EXPECT_EQ(row, m_view->FocusedRow());
    EXPECT_EQ(QStringLiteral("400"), Value(L"9905"));
    EXPECT_TRUE(m_document->GetParameterSet()->IsChildrenInitialized());
    dialog->close();

    // Upload All reads the whole set.
    m_simulator.Drive(kNode)->SetValue(9905, 380);
    frame->RouteCommand(Cmd::UploadAll);
    guitest::ProcessEvents();
    EXPECT_EQ(QStringLiteral("380"), Value(L"9905"));

    // The context menu offers Upload for the selected rows, through the frame.
    m_simulator.Drive(kNode)->SetValue(9905, 390);
    Focus(row);
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, menu);
        ASSERT_EQ(2, menu->actions().size());
        EXPECT_EQ(QStringLiteral("&Upload"), menu->actions()[0]->text());
        menu->actions()[0]->trigger();
        menu->close();
    });
    const QPoint point = m_view->visualRect(Model().index(row, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, m_view->viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_view->viewport(), &click);
    guitest::ProcessEvents();
    EXPECT_EQ(QStringLiteral("390"), Value(L"9905"));

    // Print: groups only, to a PDF file.
    const std::string pdf = m_work.File("list.pdf");
    m_prompt->QueueAnswer(pvn::IDNO);
    m_prompt->QueuePrinter(CString::FromUtf8(pdf));
    frame->RouteCommand(Cmd::Print);
    EXPECT_TRUE(m_work.Exists("list.pdf"));

    // Compare reads the drive first, then asks what to compare with (cancelled here).
    m_prompt->Clear();
    m_simulator.Drive(kNode)->SetValue(9905, 395);
    frame->RouteCommand(Cmd::Compare);
    EXPECT_EQ(QStringLiteral("395"), Value(L"9905"));
    EXPECT_TRUE(m_prompt->Messages().empty());
    ASSERT_EQ(1u, m_prompt->Entries().size());
    EXPECT_EQ(ScriptedPrompt::Kind::Dialog, m_prompt->Entries()[0].kind);
    EXPECT_EQ(CString(L"CompareParameters"), m_prompt->Entries()[0].text);
}

TEST_F(BrowserOnSimulator, TheSubsetIsKeptInItsFileForTheNextDocumentOfTheDriveType) {
    ASSERT_NE(nullptr, OpenDocument());
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSubsetSelectionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        CCheckTreeCtrl* tree = dialog->Tree();
        for (int group = 0; group < tree->topLevelItemCount(); ++group) {
            QTreeWidgetItem* item = tree->topLevelItem(group);
            for (int child = 0; child < item->childCount(); ++child)
                if (item->child(child)->text(0).startsWith(QStringLiteral("103 OUTPUT FREQ")) ||
                    item->child(child)->text(0).startsWith(QStringLiteral("1207 CONST SPEED 6")))
                    CCheckTreeCtrl::SetChecked(item->child(child), true);
        }
        dialog->OnAdd();
        EXPECT_EQ(2, dialog->List()->count());
        dialog->OnOK();
    });
    m_app->GetMainFrame()->RouteCommand(Cmd::ParameterSubset);
    ASSERT_TRUE(m_view->Rows().HasSubsetRow());
    ASSERT_TRUE(m_work.Exists("subset.pvp"));

    // A new document of the same drive type.
    m_document->OnCloseDocument();
    guitest::ProcessEvents();
    m_view = nullptr;
    ASSERT_NE(nullptr, OpenDocument());
    ASSERT_TRUE(m_view->Rows().HasSubsetRow());
    m_view->ToggleGroup(0, false);
    EXPECT_EQ(QStringLiteral("103  OUTPUT FREQ"), Model().Text(1, browsercolumns::kName));
    EXPECT_EQ(QStringLiteral("1207  CONST SPEED 6"), Model().Text(2, browsercolumns::kName));
    // The subset's values refresh on their own, parameter by parameter.
    m_simulator.Drive(kNode)->SetValue(1207, 444);
    EXPECT_TRUE(guitest::PollUntil([&] { return Model().Text(2, browsercolumns::kValue) == QStringLiteral("44.4"); }));
}

TEST_F(BrowserOnSimulator, ASAPDrivesGroupsAreMadeWhenTheyOpenAndItsHelpTextsAreTheTooltips) {
    ASSERT_NE(nullptr, OpenDocument(true, kSAPNode));
    const int group = GroupRow(L"99");
    ASSERT_GE(group, 0);
    CParameterSet* startUp = Model().Object(group);
    EXPECT_FALSE(startUp->IsChildrenInitialized());
    EXPECT_EQ(QStringLiteral("Motor rating plate data and the application macro"), ToolTip(group));
    EXPECT_TRUE(ToolTip(GroupRow(L"1")).isEmpty());

    OpenGroup(L"99");
    EXPECT_TRUE(startUp->IsChildrenInitialized());
    const int row = RowOf(L"9905");
    ASSERT_GT(row, group);
    EXPECT_EQ(QStringLiteral("05  MOTOR NOM VOLT"), Model().Text(row, browsercolumns::kName));
    EXPECT_EQ(QStringLiteral("Value from the motor's rating plate"), ToolTip(row));

    // In the subset a SAP drive's parameter shows with its group's index.
    m_document->GetSubsetGroup()->AddMember(Find(L"9905"));
    m_view->InsertSubsetRow();
    m_view->ToggleGroup(0, false);
    EXPECT_EQ(QStringLiteral("99.05  MOTOR NOM VOLT"), Model().Text(1, browsercolumns::kName));
}

// A printed list of a running drive shows what the drive holds as it prints:
// signals read before while the drive stood, a group never opened, and what the
// drive does not let be read says so.
TEST_F(BrowserOnRunningDrive, APrintedListShowsWhatTheDriveHoldsWhenItIsPrinted) {
    ASSERT_NE(nullptr, OpenDocument());
    OpenGroup(L"1");
    EXPECT_EQ(QStringLiteral("0"), Value(L"103"));
    EXPECT_EQ(QStringLiteral("EXT1"), Value(L"113"));
    m_view->ToggleGroup(GroupRow(L"1"), false);   // closed: no longer refreshed on screen

    Run(300);   // 30 Hz
    CSimulatedDrive& drive = *m_simulator.Drive(kNode);
    ASSERT_TRUE(drive.SetValue(113, 0));    // the drive's own panel took it to Local
    ASSERT_TRUE(drive.SetValue(1202, 333));
    drive.RefuseReads(2003, 2);

    const std::string pdf = m_work.File("running.pdf");
    m_prompt->QueueAnswer(pvn::IDYES);   // every parameter
    m_prompt->QueuePrinter(CString::FromUtf8(pdf));
    m_app->GetMainFrame()->RouteCommand(Cmd::Print);
    drive.RefuseReads(2003, 0);
    ASSERT_TRUE(m_work.Exists("running.pdf"));
    const std::string text = PdfText(pdf);
    EXPECT_THAT(LineOf(text, "OUTPUT FREQ"), ::testing::ContainsRegex("OUTPUT FREQ +30 +Hz"));
    EXPECT_THAT(LineOf(text, "CURRENT"), ::testing::Not(::testing::ContainsRegex("CURRENT +0 +A")));
    EXPECT_THAT(LineOf(text, "CTRL LOCATION"), ::testing::ContainsRegex("CTRL LOCATION +LOCAL"));
    EXPECT_THAT(LineOf(text, "CONST SPEED 1"), ::testing::ContainsRegex("CONST SPEED 1 +33.3 +Hz"));
    EXPECT_THAT(LineOf(text, "MAX CURRENT"), ::testing::ContainsRegex("MAX CURRENT +Not read"));
}
