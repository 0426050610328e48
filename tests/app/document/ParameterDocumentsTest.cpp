// Parameter documents end to end, the real program against drives of the sample
// library on the simulated bus: a new offline drive edited, saved and opened
// again; a file opened into an online drive (downloaded, or refused); a restore
// of a backup file; the comparison with the drive's memory; saves that fail.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/inotify.h>

#include "AppTexts.h"
#include "CBrowserCommands.h"
#include "CBrowserUi.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CCompareParametersDlg.h"
#include "CCompareResultsDlg.h"
#include "CDiffListCombo.h"
#include "CDownloadDiffDlg.h"
#include "CMDIChildWnd.h"
#include "CSAPDriveModel.h"
#include "ServiceWire.h"
#include "CNewParameterDocDlg.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CRestoreParametersDlg.h"
#include "CRegisterMapLoader.h"
#include "CTarget.h"
#include "OnlineFixture.h"
#include "QtText.h"

namespace {

using namespace online;

constexpr WORD kUnknownModel = 6;   // a register drive of a model without definition file
const CString kOtherFamilyFile = CString::FromUtf8(PVN_DRIVES_DIR) + L"/GVR612-120_EUR_400V_Speed_Industrial_En.par";

// Every parameter of the document's set by register, with its display text.
using Values = std::map<WORD, CString>;

Values ValuesOf(CDriveDoc* document) {
    Values values;
    std::function<void(CParameterSet*)> walk = [&](CParameterSet* node) {
        if (auto* parameter = dynamic_cast<CParameter*>(node)) {
            values[parameter->GetRegister()] = parameter->GetStringValue();
            return;
        }
        if (const CParameterSetList* children = node ? node->GetChildren() : nullptr)
            for (const auto& child : *children) walk(child.get());
    };
    walk(document ? document->GetParameterSet() : nullptr);
    return values;
}

// The texts of a file cut off inside the given line, and of a download that
// wrote so many of the drive's parameters.
CString CutOffText(const CString& path, int line) {
    CString text = AppTexts::LoadReplaced(13081, L"REPLACE_LINE", CString::FormatC(L"%d", line));
    text.Replace(L"REPLACE", path);
    return text;
}

CString DownloadedText(std::size_t written, std::size_t ofDrive) {
    CString text = AppTexts::LoadReplaced(13085, L"REPLACE_WRITTEN", CString::FormatC(L"%zu", written));
    text.Replace(L"REPLACE_TOTAL", CString::FormatC(L"%zu", ofDrive));
    return text;
}

// The parameter lines of a file's text: those of nine or more separators.
std::size_t ParameterLines(const std::string& text) {
    std::size_t count = 0, start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        count += std::count(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end), ';') >= 9;
        start = end + 1;
    }
    return count;
}

class ParameterDocuments : public OnlineFixture {
protected:
    // The simulator outlives this part of the fixture: its drives stop telling first.
    ~ParameterDocuments() override {
        if (CSimulatedDrive* drive = m_simulator.Drive(kRegisterAC)) drive->SetWriteObserver({});
    }
    CBrowserListView* View(CDriveDoc* document) const {
        for (CView* view : document->GetViews())
            if (auto* browser = dynamic_cast<CBrowserListView*>(view)) return browser;
        return nullptr;
    }
    CParameter* Parameter(CDriveDoc* document, const wchar_t* registerText) const {
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
            dynamic_cast<CParameterGroup*>(document->GetParameterSet()), registerText));
    }
    // New Offline Drive as the user gives it: the model row and version row picked, OK.
    CDriveDoc* NewOfflineDrive(const QString& model, int versionRow = 0) {
        m_prompt->QueueDialog([model, versionRow](QDialog& shown) {
            auto& dialog = dynamic_cast<CNewParameterDocDlg&>(shown);
            const QList<QListWidgetItem*> rows = dialog.ModelList()->findItems(model, Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            rows[0]->setSelected(true);
            dialog.VersionList()->setCurrentRow(versionRow);
            dialog.OkButton()->click();
        });
        Frame().RouteCommand(Cmd::NewOfflineDrive);
        guitest::ProcessEvents();
        return Frame().GetActiveDriveDoc();
    }
    // Types the text into the Value cell of the parameter's row (a list's entry is
    // picked) and ends the edit with Enter.
    void EditInPlace(CDriveDoc* document, const wchar_t* registerText, const QString& typed) {
        CBrowserListView* view = View(document);
        ASSERT_NE(view, nullptr);
        CParameter* parameter = Parameter(document, registerText);
        ASSERT_NE(parameter, nullptr);
        int row = view->Model().FindRow(parameter);
        if (row < 0) {
            const int groupRow = view->Model().FindRow(parameter->GetParent());
            ASSERT_GE(groupRow, 0);
            view->ExpandGroup(groupRow);
            row = view->Model().FindRow(parameter);
        }
        ASSERT_GE(row, 0);
        view->setFocus();
        view->DeselectAll();
        view->SelectAndFocusRow(row);
        QTest::keyClick(view, Qt::Key_Return);
        CBrowserValueCombo* editor = view->GetEditor();
        ASSERT_NE(editor, nullptr);
        if (QLineEdit* edit = editor->lineEdit()) {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        } else {
            editor->setCurrentText(typed);
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view, Qt::Key_Return);
        guitest::ProcessEvents();
    }
    // An offline MVR612 document with two values changed, saved to the path and closed.
    void SaveEditedOfflineDrive(const CString& path) {
        CDriveDoc* document = NewOfflineDrive(QStringLiteral("MVR612"));
        ASSERT_NE(document, nullptr);
        EditInPlace(document, L"1202", QStringLiteral("7.5"));
        EditInPlace(document, L"2204", QStringLiteral("SLOW S CURVE"));
        m_prompt->QueueFile(path);
        Frame().RouteCommand(Cmd::FileSaveAs);
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
    std::uint16_t DriveValue(WORD node, WORD reg) { return m_simulator.Drive(node)->Value(reg).value_or(0xFFFF); }
    // The parameter writes the register drive receives from now on.
    void RecordWrites(WORD node) {
        m_simulator.Drive(node)->SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t) {
            // The watchdog and the service registers are the control panel's, not the parameters'.
            if (reg < 100 || reg == 6308) return;
            std::lock_guard lock(m_writesLock);
            m_writes.emplace_back(reg, value);
        });
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Writes() {
        std::lock_guard lock(m_writesLock);
        return m_writes;
    }
    // The online document that replaced the one a file was downloaded into.
    // The identification is posted, so the old document's window is still the
    // active one here; its going tells the new document apart even where the
    // new one takes the old one's memory.
    CDriveDoc* ReidentifiedDocument(CDriveDoc* before) {
        const QPointer<QMdiSubWindow> oldWindow(Frame().MDIGetActive());
        CDriveDoc* after = nullptr;
        guitest::PollUntil([&] {
            const std::vector<CDocument*> documents = Documents();
            after = documents.size() == 1 ? dynamic_cast<CDriveDoc*>(documents[0]) : nullptr;
            return after && (after != before || oldWindow.isNull()) && after->IsOnline();
        });
        return after;
    }
    CString File(const char* name) const { return CString::FromUtf8(m_settings.File(name)); }

    std::mutex m_writesLock;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_writes;
};

TEST_F(ParameterDocuments, ANewOfflineDriveEditedSavedAndOpenedAgainKeepsItsValues) {
    StartApp({kRegisterAC, kRegisterAC});
    CDriveDoc* document = NewOfflineDrive(QStringLiteral("MVR612"));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsOnline());
    ASSERT_NE(document->GetParameterSet(), nullptr);
    EXPECT_EQ(document->GetParameterSet()->GetName(), CString(L"MVR612"));
    EditInPlace(document, L"1202", QStringLiteral("7.5"));
    EditInPlace(document, L"2202", QStringLiteral("12.5"));
    EditInPlace(document, L"2204", QStringLiteral("SLOW S CURVE"));
    const Values edited = ValuesOf(document);
    EXPECT_EQ(edited.at(1202), CString(L"7.5"));
    EXPECT_EQ(edited.at(2204), CString(L"SLOW S CURVE"));

    // Save As offers the title as the name and writes the file; the document takes its name
    // (one beyond ASCII and the settings file's code page, with spaces and quotes).
    const std::string name = "Antrieb_Gr\u00f6\u00dfe \u6F22\u5B57 \U0001F600 'q\".pvp";
    const CString path = File(name.c_str());
    m_prompt->Clear();
    m_prompt->QueueFile(path);
    Frame().RouteCommand(Cmd::FileSaveAs);
    ASSERT_EQ(m_prompt->Entries().size(), 1u);
    EXPECT_EQ(m_prompt->Entries()[0].file.defaultExtension, CString(L".pvp"));
    EXPECT_TRUE(m_settings.Exists(name));
    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_EQ(document->GetTitle(), CString::FromUtf8(name));
    EXPECT_FALSE(document->AreValuesModified());

    // Closing a saved document asks nothing; File Open makes a new document of the file.
    m_prompt->Clear();
    document->OnCloseDocument();
    guitest::ProcessEvents();
    EXPECT_TRUE(m_prompt->Messages().empty());
    m_prompt->QueueFile(path);
    Frame().RouteCommand(Cmd::FileOpen);
    guitest::ProcessEvents();
    CDriveDoc* reopened = Frame().GetActiveDriveDoc();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->IsOnline());
    EXPECT_EQ(reopened->GetPathName(), path);
    EXPECT_EQ(ValuesOf(reopened), edited);
    EXPECT_TRUE(m_prompt->Messages().empty());
    guitest::SaveSnapshot(&Frame(), "reopened_parameter_document");
}

// A new offline drive beside the online one of the same model: its title, and
// the question at exit, name it offline, not by the online drive's port.
TEST_F(ParameterDocuments, AtExitTheOfflineDriveBesideTheOnlineOneIsNamedOffline) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    CDriveDoc* online = NewOnlineDrive();
    ASSERT_TRUE(online && online->IsOnline());
    EXPECT_NE(online->GetTitle().Find(L" - Using COM7"), -1) << online->GetTitle().ToUtf8();
    CDriveDoc* offline = NewOfflineDrive(QStringLiteral("MVR612"));
    ASSERT_TRUE(offline && offline != online);
    EXPECT_FALSE(offline->IsOnline());
    EXPECT_EQ(offline->GetTitle(), CString(L"MVR612 - Offline"));
    EditInPlace(offline, L"1202", QStringLiteral("7.5"));
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    Frame().RouteCommand(Cmd::AppExit);
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{CString(L"Save changes to MVR612 - Offline?")});
}

TEST_F(ParameterDocuments, AFileOfTheDrivesFamilyIsDownloadedAndTheDriveReadAgain) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    const CString path = File("edited.pvp");
    SaveEditedOfflineDrive(path);
    CDriveDoc* online = NewOnlineDrive();
    ASSERT_TRUE(online && online->IsOnline());
    RecordWrites(kRegisterAC);

    // Declining the question of a file loaded online writes nothing.
    m_prompt->Clear();
    m_prompt->QueueFile(path);
    m_prompt->QueueAnswer(pvn::IDNO);
    Frame().RouteCommand(Cmd::FileOpen);
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(5049)});
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(online->IsOnline());

    // Yes: the file's values go into the drive, and the drive is identified anew.
    m_prompt->Clear();
    m_prompt->QueueFile(path);
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    const std::size_t all = ParameterLines(m_settings.Read("edited.pvp"));
    const CString downloaded = DownloadedText(all, all);
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(5049), downloaded}));
    for (const ScriptedPrompt::Entry& entry : m_prompt->Entries())
        if (entry.text == downloaded) {
            EXPECT_EQ(entry.style, UINT(pvn::MB_ICONINFORMATION)) << "a success, not a warning";
        }
    EXPECT_EQ(DriveValue(kRegisterAC, 1202), 75);
    EXPECT_EQ(DriveValue(kRegisterAC, 2204), 3);
    CDriveDoc* reidentified = ReidentifiedDocument(online);
    ASSERT_NE(reidentified, nullptr);
    Frame().RouteCommand(Cmd::UploadAll);
    EXPECT_EQ(Parameter(reidentified, L"1202")->GetStringValue(), CString(L"7.5"));
    EXPECT_EQ(Parameter(reidentified, L"2204")->GetStringValue(), CString(L"SLOW S CURVE"));
}

TEST_F(ParameterDocuments, AFileOfAnotherFamilyIsRefusedAndNothingIsWritten) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    CDriveDoc* online = NewOnlineDrive();
    ASSERT_TRUE(online && online->IsOnline());
    RecordWrites(kRegisterAC);
    online->OnMonitorWindow();
    guitest::ProcessEvents();
    const std::size_t views = online->GetViews().size();
    CParameterSet* const tree = online->GetParameterSet();
    m_prompt->Clear();
    m_prompt->QueueFile(kOtherFamilyFile);
    online->OnFileOpen();   // the browser's Open: the monitor window is the active one now
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(5049), AppTexts::Load(13054)}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(online->IsOnline()) << "the refusal leaves the document offline";
    EXPECT_EQ(Documents().size(), 1u);
    // The refused file changed nothing of the drive: its tree, and the windows on it.
    EXPECT_EQ(online->GetParameterSet(), tree);
    EXPECT_EQ(online->GetParameterSet()->GetName(), CString(L"MVR612"));
    EXPECT_EQ(online->GetViews().size(), views) << "the monitor window stays open";
    // A drive in local mode refuses every file before it is read.
    online->GetTarget()->SetLocalMode();
    ASSERT_TRUE(guitest::PollUntil([&] {
        online->GetTarget()->UpdateDriveStatus();
        return online->GetTarget()->IsLocal();
    }));
    m_prompt->Clear();
    EXPECT_FALSE(online->OnOpenDocument(kOtherFamilyFile));
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(182)});
    online->GetTarget()->SetRemoteMode();
}

// A file whose versions differ, answered No, leaves the drive's tree as it was:
// the document goes offline with the drive's own values.
TEST_F(ParameterDocuments, AVersionDifferenceAnsweredNoKeepsTheDrivesTree) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    const CString path = File("andere Version.pvp");
    SaveEditedOfflineDrive(path);
    std::string text = m_settings.Read("andere Version.pvp");
    const std::size_t versionLine = text.find("\r\n") + 2;
    text.replace(versionLine, text.find("\r\n", versionLine) - versionLine, "MVR612;999;X");
    m_settings.Write("andere Version.pvp", text);
    CDriveDoc* online = NewOnlineDrive();
    ASSERT_TRUE(online && online->IsOnline());
    CParameterSet* const tree = online->GetParameterSet();
    const CString speed = Parameter(online, L"1202")->GetStringValue();
    RecordWrites(kRegisterAC);
    m_prompt->Clear();
    m_prompt->QueueFile(path);
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueAnswer(pvn::IDNO);
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_EQ(m_prompt->Messages().size(), 2u);
    EXPECT_NE(m_prompt->Messages()[1].Find(L"OS Version: 999"), -1) << m_prompt->Messages()[1].ToUtf8();
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(online->IsOnline());
    EXPECT_EQ(online->GetParameterSet(), tree);
    EXPECT_EQ(Parameter(online, L"1202")->GetStringValue(), speed);
}

// Files that are not what they seem, opened into an online document: an empty
// file says so, a file without a value for the drive says so, and a file cut off
// inside a line is downloaded (without that line) only when the user agrees.
TEST_F(ParameterDocuments, FilesThatAreNotWhatTheySeemWriteNothingUnasked) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    const CString saved = File("whole.pvp");
    SaveEditedOfflineDrive(saved);
    const std::string whole = m_settings.Read("whole.pvp");
    // Cut inside the line of 22.04, the last of the edited values.
    const std::size_t line2204 = whole.find("\r\n2204;");
    ASSERT_NE(line2204, std::string::npos);
    m_settings.Write("gekürzt.pvp", whole.substr(0, line2204 + 10));
    const std::size_t versionLine = whole.find("\r\n") + 2;   // after the header line
    std::string groups = whole.substr(versionLine, whole.find("\r\n", versionLine) + 2 - versionLine);
    for (int n = 0; n < 20000; ++n) groups += std::to_string(n) + ";-1;0;GROUP;\r\n";
    m_settings.Write("nur Gruppen.par", groups);
    for (const char* empty : {"leer.par", "leer.pvp", "leer.pvb"}) m_settings.Write(empty, "");

    CDriveDoc* online = NewOnlineDrive();
    ASSERT_TRUE(online && online->IsOnline());
    CParameterSet* const tree = online->GetParameterSet();
    RecordWrites(kRegisterAC);
    const struct {
        const char* file;
        UINT message;
    } refused[] = {{"leer.par", 13080}, {"leer.pvp", 13080}, {"leer.pvb", 13080}, {"nur Gruppen.par", 13083}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        m_prompt->Clear();
        m_prompt->QueueFile(File(c.file));
        Frame().RouteCommand(Cmd::FileOpen);
        EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(5049),
                                                              AppTexts::LoadReplaced(c.message, L"REPLACE", File(c.file))}));
        EXPECT_TRUE(Writes().empty());
        EXPECT_TRUE(online->IsOnline()) << "the document is as it was";
        EXPECT_EQ(online->GetParameterSet(), tree);
    }

    // Cut off: No writes nothing, Yes writes the complete lines only.
    const CString cut = File("gekürzt.pvp");
    const std::string cutText = m_settings.Read("gekürzt.pvp");
    const int cutLine = static_cast<int>(std::count(cutText.begin(), cutText.end(), '\n')) + 1;
    const CString incomplete = CutOffText(cut, cutLine);
    m_prompt->Clear();
    m_prompt->QueueFile(cut);
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueAnswer(pvn::IDNO);
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_EQ(m_prompt->Messages().size(), 2u);
    EXPECT_EQ(m_prompt->Messages()[1].Left(incomplete.GetLength()), incomplete);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(online->IsOnline());
    EXPECT_EQ(online->GetParameterSet(), tree);

    m_prompt->Clear();
    m_prompt->QueueFile(cut);
    m_prompt->QueueAnswer(pvn::IDYES);
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_EQ(m_prompt->Messages().size(), 3u);
    EXPECT_EQ(m_prompt->Messages()[2], DownloadedText(ParameterLines(cutText), ParameterLines(whole)))
        << "the cut line is not counted: " << m_prompt->Messages()[2].ToUtf8();
    EXPECT_EQ(DriveValue(kRegisterAC, 1202), 75) << "a complete line is written";
    const auto writes = Writes();
    EXPECT_TRUE(std::none_of(writes.begin(), writes.end(), [](const auto& write) { return write.first == 2204; }))
        << "the cut line is not";
    ASSERT_NE(ReidentifiedDocument(online), nullptr);
}

// A last line that is whole but has no line end is read, offline and online; a
// file that stops at a line end is downloaded and says how much of the drive
// it held; opening a file reads it once.
TEST_F(ParameterDocuments, AWholeLastLineIsReadAPartialFileSaysHowMuchAndAFileIsReadOnce) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    SaveEditedOfflineDrive(File("whole.pvp"));
    const std::string whole = m_settings.Read("whole.pvp");
    ASSERT_TRUE(whole.ends_with("\r\n"));
    const std::string noEnd = whole.substr(0, whole.size() - 2);
    // The last line's register (its second field) and the value the document shows for it.
    const std::string lastLine = noEnd.substr(noEnd.rfind("\r\n") + 2);
    const std::size_t firstSeparator = lastLine.find(';');
    const WORD lastRegister = static_cast<WORD>(
        std::stoul(lastLine.substr(firstSeparator + 1, lastLine.find(';', firstSeparator + 1) - firstSeparator - 1)));
    m_settings.Write("ohne Ende.pvp", noEnd);

    // Offline: the document shows the last line's value, and nothing is said.
    m_prompt->QueueFile(File("ohne Ende.pvp"));
    Frame().RouteCommand(Cmd::FileOpen);
    guitest::ProcessEvents();
    CDriveDoc* offline = Frame().GetActiveDriveDoc();
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(m_prompt->Messages().empty()) << m_prompt->Messages().front().ToUtf8();
    const CString lastValue = ValuesOf(offline)[lastRegister];
    ASSERT_FALSE(lastValue.IsEmpty());
    // An opened file counts as changed: closing asks, and No keeps the file as it is.
    m_prompt->QueueAnswer(pvn::IDNO);
    ASSERT_TRUE(offline->SaveModified());
    offline->OnCloseDocument();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_EQ(m_settings.Read("ohne Ende.pvp"), noEnd);

    // Online: every parameter of the file is written, the last one too.
    CDriveDoc* online = NewOnlineDrive();
    ASSERT_TRUE(online && online->IsOnline());
    const std::size_t ofDrive = ValuesOf(online).size();
    RecordWrites(kRegisterAC);
    m_prompt->Clear();
    m_prompt->QueueFile(File("ohne Ende.pvp"));
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    const std::size_t all = ParameterLines(whole);
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(5049), DownloadedText(all, ofDrive)}));
    {
        const auto writes = Writes();
        EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [&](const auto& w) { return w.first == lastRegister; }))
            << "the last line is written";
    }
    online = ReidentifiedDocument(online);
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(ValuesOf(online)[lastRegister], lastValue);

    // A file that stops at a line end after 27 parameters: downloaded, and said so.
    std::size_t end = 0;
    while (ParameterLines(whole.substr(0, end)) < 27) end = whole.find("\r\n", end) + 2;
    m_settings.Write("27.pvp", whole.substr(0, end));
    ASSERT_EQ(ParameterLines(whole.substr(0, end)), 27u);
    m_prompt->Clear();
    m_prompt->QueueFile(File("27.pvp"));
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(5049), DownloadedText(27, ofDrive)}));
    online = ReidentifiedDocument(online);
    ASSERT_NE(online, nullptr);

    // Opening a file reads it once: the file system counts its openings.
    m_settings.Write("einmal.pvp", whole);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, m_settings.File("einmal.pvp").c_str(), IN_OPEN), 0);
    m_prompt->Clear();
    m_prompt->QueueFile(File("einmal.pvp"));
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    int reads = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len))
            reads += (reinterpret_cast<inotify_event*>(events + at)->mask & IN_OPEN) != 0;
    ::close(watch);
    EXPECT_EQ(reads, 1) << "the file is read once";
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(5049), DownloadedText(all, ofDrive)}));
    ASSERT_NE(ReidentifiedDocument(online), nullptr);
}

// An empty file opened as a new document says so and makes no document.
TEST_F(ParameterDocuments, AnEmptyFileMakesNoNewDocument) {
    StartApp({kRegisterAC, kRegisterAC});
    m_settings.Write("leer.pvp", "");
    m_prompt->QueueFile(File("leer.pvp"));
    Frame().RouteCommand(Cmd::FileOpen);
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::LoadReplaced(13080, L"REPLACE", File("leer.pvp"))});
    EXPECT_TRUE(Documents().empty());
}

TEST_F(ParameterDocuments, AFileThatDoesNotLoadLeavesTheOnlineDocumentAsItWas) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    CBrowserListView* view = View(document);
    ASSERT_NE(view, nullptr);
    const int rows = view->Model().RowCount();
    m_settings.Write("broken.pvp", "this is no parameter file\r\n");
    RecordWrites(kRegisterAC);
    m_prompt->Clear();
    m_prompt->QueueFile(File("broken.pvp"));
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_EQ(m_prompt->Messages().size(), 2u) << "the confirmation, then why the file was not read";
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(document->IsOnline());
    // The rows, the refresh thread and the status updates are back.
    EXPECT_EQ(view->Model().RowCount(), rows);
    ASSERT_NE(view->GetRefreshThread(), nullptr);
    EXPECT_TRUE(view->GetRefreshThread()->IsRunning());
    EXPECT_EQ(Panel().GetTarget(), document->GetTarget());
}

// The program's services, with the texts of the "Please wait..." boxes recorded.
class WaitBoxRecorder : public CBrowserUi {
public:
    WaitBoxRecorder() { CBrowserUi::Install(this); }
    ~WaitBoxRecorder() override { CBrowserUi::Install(nullptr); }
    std::unique_ptr<Wait> ShowWaitBox(const CString& text) override {
        texts.push_back(text);
        return CBrowserUi::ShowWaitBox(text);
    }
    std::vector<CString> texts;
};

TEST_F(ParameterDocuments, ALargeDrivesBackupGoesInAsFarAsTheUserChooses) {
    StartBus({kPanelLink});
    StartApp({kPanelLink, kPanelLink});
    m_app->GetSettings()->SetConfirmFileLoadOnline(0);
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(document->GetTarget()->IsLargeDrive());
    ASSERT_TRUE(CDriveDoc::UploadAllParameters(document->GetParameterSet()));
    CString error;
    const CString backup = File("drive.PVB"), parameters = File("drive.pvp");
    for (const CString& path : {backup, parameters})
        ASSERT_TRUE(CTarget::SaveRestoredParameterSet(document->GetParameterSet(), path, error)) << error.ToUtf8();

    const CString userData = AppTexts::Load(245), idRun = AppTexts::Load(14110);
    struct Case {
        const char* what;
        CString file;
        int dialogs;          // Restore parameters shown
        bool userData, idRun, confirm;
        std::vector<CString> boxes;
    } cases[] = {
        {"a parameter document: everything, no question", parameters, 0, false, false, false, {userData}},
        {"a backup, ID run results only", backup, 1, false, true, true, {idRun}},
        {"a backup, both parts: ID run results first", backup, 1, true, true, true, {idRun, userData}},
        {"a backup, nothing chosen", backup, 1, true, false, false, {}},
    };
    for (const Case& c : cases) {
        WaitBoxRecorder recorder;
        m_prompt->Clear();
        m_prompt->QueueAnswer(pvn::IDYES);   // versions that were not read are asked about
        m_prompt->QueueFile(c.file);
        if (c.dialogs) {
            m_prompt->QueueDialog([&c](QDialog& shown) {
                auto& dialog = dynamic_cast<CRestoreParametersDlg&>(shown);
                EXPECT_TRUE(dialog.UserDataBox()->isChecked()) << c.what;
                dialog.UserDataBox()->setChecked(c.userData);
                dialog.IDRunResultsBox()->setChecked(c.idRun);
                if (c.confirm) dialog.OnOK();
                else dialog.reject();
            });
        }
        Frame().RouteCommand(Cmd::FileOpen);
        int dialogs = 0;
        for (const auto& entry : m_prompt->Entries()) dialogs += entry.kind == ScriptedPrompt::Kind::Dialog;
        EXPECT_EQ(dialogs, c.dialogs) << c.what;
        std::vector<CString> boxes;
        for (const CString& text : recorder.texts)
            if (text == userData || text == idRun) boxes.push_back(text);
        EXPECT_EQ(boxes, c.boxes) << c.what;
        document = ReidentifiedDocument(document);
        ASSERT_NE(document, nullptr) << c.what;
    }
}

// A large drive's backup recorded other values of the drive's check parameters
// than the drive holds now: the restore writes nothing and says so in one box,
// with the check's own text.
TEST_F(ParameterDocuments, ALargeDrivesBackupWhoseCheckFailsSaysSoInOneBox) {
    StartBus({kPanelLink});
    StartApp({kPanelLink, kPanelLink});
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(CDriveDoc::UploadAllParameters(document->GetParameterSet()));
    CString error;
    ASSERT_TRUE(CTarget::SaveRestoredParameterSet(document->GetParameterSet(), File("drive.PVB"), error))
        << error.ToUtf8();
    document->OnCloseDocument();
    guitest::ProcessEvents();
    // The first check parameter's recorded value, one more than the drive's (the
    // file is UTF-16 with its mark).
    const std::string bytes = m_settings.Read("drive.PVB");
    ASSERT_GT(bytes.size(), 2u);
    QString content = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                         static_cast<qsizetype>((bytes.size() - 2) / 2));
    const QRegularExpression check(QStringLiteral("^([^;\\n]*;[^;\\n]*;33;1;)(\\d+)(\\r?)$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = check.match(content);
    ASSERT_TRUE(found.hasMatch()) << content.toStdString();
    content.replace(found.capturedStart(2), found.capturedLength(2), QString::number(found.captured(2).toULong() + 1));
    std::string text = bytes.substr(0, 2);
    text.append(reinterpret_cast<const char*>(content.utf16()), static_cast<std::size_t>(content.size()) * 2);
    m_settings.Write("drive.PVB", text);
    RecordWrites(kPanelLink);
    m_prompt->Clear();
    EXPECT_FALSE(CDriveDoc::RestoreParameterFile(File("drive.PVB")));
    ASSERT_EQ(m_prompt->Entries().size(), 1u) << "one box, no list of stored errors after it";
    const std::vector<CString> messages = m_prompt->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Left(AppTexts::Load(14112).GetLength()), AppTexts::Load(14112));
    EXPECT_GT(messages[0].GetLength(), AppTexts::Load(14112).GetLength()) << "the check's own text follows";
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());
}

TEST_F(ParameterDocuments, ARestoreWritesABackupOfTheDrivesFamilyOnly) {
    StartBus({kRegisterAC});
    m_simulator.AddDrive(kUnknownModel, 1, CRegisterMapLoader::BuiltIn(1, 999));
    StartApp({kRegisterAC, kRegisterAC});
    const CString backup = File("drive.pvb");
    SaveEditedOfflineDrive(backup);
    // An empty backup, and one cut off inside a line (its partial download not agreed).
    const std::string whole = m_settings.Read("drive.pvb");
    m_settings.Write("gekürzt.pvb", whole.substr(0, whole.find("\r\n2204;") + 10));
    m_settings.Write("leer.pvb", "");
    RecordWrites(kRegisterAC);
    struct Case {
        const char* what;
        WORD node;
        CString file;
        bool result;
        CString message;   // the last text's start; empty: the builder's own text
        bool written;
    } cases[] = {
        {"another family", kRegisterAC, kOtherFamilyFile, false, AppTexts::Load(14101), false},
        {"the drive's family", kRegisterAC, backup, true, AppTexts::Load(14104), true},
        {"a drive that cannot be built", kUnknownModel, backup, false, CString(), false},
        {"an empty file", kRegisterAC, File("leer.pvb"), false,
         AppTexts::Load(14112) + L"\n\n" + AppTexts::LoadReplaced(13080, L"REPLACE", File("leer.pvb")), false},
        {"a file cut off", kRegisterAC, File("gekürzt.pvb"), false,
         CutOffText(File("gekürzt.pvb"),
                    static_cast<int>(std::count(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.find("\r\n2204;")), '\n')) + 2),
         false},
    };
    for (const Case& c : cases) {
        ScanNodes(c.node, c.node);
        m_prompt->Clear();
        {
            std::lock_guard lock(m_writesLock);
            m_writes.clear();
        }
        EXPECT_EQ(CDriveDoc::RestoreParameterFile(c.file), c.result) << c.what;
        const std::vector<CString> messages = m_prompt->Messages();
        ASSERT_FALSE(messages.empty()) << c.what;
        if (!c.message.IsEmpty()) EXPECT_EQ(messages.back().Left(c.message.GetLength()), c.message) << c.what;
        else EXPECT_FALSE(messages.front().IsEmpty()) << c.what;
        EXPECT_EQ(!Writes().empty(), c.written) << c.what;
    }
    EXPECT_EQ(DriveValue(kRegisterAC, 1202), 75);
}

TEST_F(ParameterDocuments, TheComparisonWithTheDrivesMemoryListsWhatChangedOnTheDrive) {
    StartBus({kRegisterAC});
    StartApp({kRegisterAC, kRegisterAC});
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    Frame().RouteCommand(Cmd::UploadAll);
    document->GoOffline();
    ASSERT_FALSE(document->IsOnline());
    m_simulator.Drive(kRegisterAC)->SetValue(1203, 120);
    m_simulator.Drive(kRegisterAC)->SetValue(2205, 700);
    m_prompt->Clear();
    m_prompt->QueueDialog([](QDialog& shown) {
        auto& dialog = dynamic_cast<CCompareParametersDlg&>(shown);
        EXPECT_EQ(dialog.TargetList()->currentIndex(), CCompareParametersDlg::kDriveMemory);
        EXPECT_FALSE(dialog.PathEdit()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    Frame().RouteCommand(Cmd::Compare);
    CCompareResultsDlg* results = View(document)->Commands().GetCompareResults();
    ASSERT_NE(results, nullptr);
    QTreeWidget* list = results->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QStringList expected[] = {{"1203 CONST SPEED 2", "10", "12"}, {"2205 ACCELER TIME 2", "60", "70"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list->topLevelItem(row)->text(column), expected[row][column]) << row << "," << column;
    EXPECT_TRUE(m_prompt->Messages().empty());
    guitest::SaveSnapshot(results, "compare_results");

    // A drive whose memory cannot be read is reported, not compared: the drive
    // goes once it is built (while the warnings stored before are shown).
    CErrorStorage::AddWarning(L"stored before");
    m_prompt->WhileOpen([this](const ScriptedPrompt::Entry& entry) {
        if (entry.kind == ScriptedPrompt::Kind::Warnings && entry.text == L"stored before")
            m_simulator.Faults().Gone(kRegisterAC);
    });
    m_prompt->Clear();
    m_prompt->QueueDialog([](QDialog& shown) {
        dynamic_cast<CCompareParametersDlg&>(shown).OnOK();
        EXPECT_FALSE(shown.result() == QDialog::Accepted) << "the dialog stays for another choice";
    });
    Frame().RouteCommand(Cmd::Compare);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CCompareParametersDlg::kUploadFailed)));
    const auto& entries = m_prompt->Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const ScriptedPrompt::Entry& entry) {
        return entry.kind == ScriptedPrompt::Kind::Warnings && entry.style == IUserPrompt::kErrorsMode;
    })) << "and why";
    EXPECT_EQ(View(document)->Commands().GetCompareResults(), results) << "the last results stay";
}

TEST_F(ParameterDocuments, TheComparisonWithAFileTellsWhatItCannotCompare) {
    StartApp({kRegisterAC, kRegisterAC});
    const CString path = File("edited.pvp");
    SaveEditedOfflineDrive(path);
    CDriveDoc* document = NewOfflineDrive(QStringLiteral("MVR612"));
    ASSERT_NE(document, nullptr);
    struct Case {
        const char* what;
        CString file;
        std::vector<int> answers;
        bool accepted;
        std::size_t messages;   // the loader's text, or the question of two models
        int rows;               // -1: not looked at
    } cases[] = {
        {"a file that cannot be read", File("missing.pvp"), {}, false, 1, -1},
        {"another model, not compared", kOtherFamilyFile, {pvn::IDNO}, false, 1, -1},
        {"another model, compared all the same", kOtherFamilyFile, {pvn::IDYES}, true, 1, -1},
        {"a file of the model", path, {}, true, 0, 2},
    };
    for (const Case& c : cases) {
        m_prompt->Clear();
        for (int answer : c.answers) m_prompt->QueueAnswer(answer);
        bool accepted = false;
        m_prompt->QueueDialog([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CCompareParametersDlg&>(shown);
            dialog.TargetList()->setCurrentIndex(CCompareParametersDlg::kParameterFile);
            EXPECT_TRUE(dialog.PathEdit()->isEnabled()) << c.what;
            dialog.PathEdit()->setText(ToQString(c.file));
            dialog.OnOK();
            accepted = dialog.result() == QDialog::Accepted;
            if (!accepted) dialog.reject();
        });
        Frame().RouteCommand(Cmd::Compare);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(m_prompt->Messages().size(), c.messages) << c.what;
        CCompareResultsDlg* results = View(document)->Commands().GetCompareResults();
        if (c.rows >= 0) {
            ASSERT_NE(results, nullptr) << c.what;
            EXPECT_EQ(results->List()->topLevelItemCount(), c.rows) << c.what;
        }
    }
}

// A folder nobody may write into while the object lives. Root writes into any
// folder, so the save runs as another user of the file system meanwhile.
class ScopedReadOnlyFolder {
public:
    explicit ScopedReadOnlyFolder(std::string folder) : m_folder(std::move(folder)) {
        ::chmod(m_folder.c_str(), 0555);
        m_previousUser = static_cast<uid_t>(setfsuid(65534));
    }
    ~ScopedReadOnlyFolder() {
        setfsuid(m_previousUser);
        ::chmod(m_folder.c_str(), 0755);
    }

private:
    std::string m_folder;
    uid_t m_previousUser = 0;
};

// A disk that takes only a few bytes more: every longer write fails part way.
class ScopedFullDisk {
public:
    ScopedFullDisk() {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_previous;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ScopedFullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_previous{};
    void (*m_signal)(int) = nullptr;
};

TEST_F(ParameterDocuments, ASaveThatFailsKeepsTheOldFileAndSaysSo) {
    StartApp({kRegisterAC, kRegisterAC});
    ASSERT_TRUE(m_app->CreateOfflineDocument(1, 612, L"MVR612-231_EUR_400V_Scalar_Industrial_En.par", false,
                                             L"MVR612"));
    CDriveDoc* document = Frame().GetActiveDriveDoc();
    ASSERT_NE(document, nullptr);
    const CString title = document->GetTitle();
    ::chmod(m_settings.Path().c_str(), 0755);
    const std::string folder = m_settings.File("kept");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string old = "the old file\n";
    m_settings.Write("kept/drive.pvp", old);
    const CString path = CString::FromUtf8(folder + "/drive.pvp");
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>()> condition;
        const wchar_t* reason;
    } cases[] = {
        {"a read-only folder", [&] { return std::make_shared<ScopedReadOnlyFolder>(folder); }, L"Permission denied"},
        {"a full disk", [] { return std::make_shared<ScopedFullDisk>(); }, L"File too large"},
    };
    for (const Case& c : cases) {
        m_prompt->Clear();
        m_prompt->QueueFile(path);
        {
            const std::shared_ptr<void> condition = c.condition();
            Frame().RouteCommand(Cmd::FileSaveAs);
        }
        ASSERT_EQ(m_prompt->Messages().size(), 1u) << c.what;
        EXPECT_NE(m_prompt->Messages()[0].Find(c.reason), -1) << c.what << ": " << m_prompt->Messages()[0].ToUtf8();
        EXPECT_EQ(m_settings.Read("kept/drive.pvp"), old) << c.what;
        EXPECT_TRUE(document->GetPathName().IsEmpty()) << c.what;
        EXPECT_EQ(document->GetTitle(), title) << c.what;
    }
    // With the folder writable again the same save works.
    m_prompt->Clear();
    m_prompt->QueueFile(path);
    Frame().RouteCommand(Cmd::FileSaveAs);
    EXPECT_TRUE(m_prompt->Messages().empty());
    EXPECT_NE(m_settings.Read("kept/drive.pvp"), old);
}

TEST_F(ParameterDocuments, AValueTheDriveRefusedInADownloadIsListedAndCorrectedThere) {
    StartBus({kSAP});
    StartApp({kSAP, kSAP});
    m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(1);
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(CDriveDoc::UploadAllParameters(document->GetParameterSet()));
    // The drive now takes at most 3.0 s for ACCELER TIME 1, which holds 5.0 s.
    ASSERT_TRUE(m_services.Sap(kSAP)->SetLimits(22, 2, 0, 30));
    m_prompt->Clear();
    Frame().RouteCommand(Cmd::DownloadAll);
    EXPECT_FALSE(m_prompt->Messages().empty()) << "the refused value is reported";

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);   // the online change
    bool stayedOpen = false;
    m_prompt->QueueDialog([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CDownloadDiffDlg&>(shown);
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Over the limit 1"));
        const QStringList row{"2202 ACCELER TIME 1", "5", "5", "s", "0", "3"};
        for (int column = 0; column < row.size(); ++column)
            EXPECT_EQ(list->topLevelItem(1)->text(column), row[column]) << column;
        guitest::SaveSnapshot(&dialog, "download_differences");
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        CDiffListCombo* editor = dialog.Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->lineEdit(), nullptr);
        editor->lineEdit()->selectAll();
        QTest::keyClicks(editor->lineEdit(), QStringLiteral("2,5"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("2.5")) << "the value read back";
        QTest::keyClick(list, Qt::Key_Escape);
        stayedOpen = dialog.isVisible();
        dialog.accept();
    });
    CDownloadDiffDlg dialog(nullptr, document->GetTarget());
    EXPECT_EQ(dialog.DoModal(), pvn::IDOK);
    EXPECT_TRUE(stayedOpen) << "Escape in the list does not close the dialog";
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(189)});
    WORD value = 0;
    ASSERT_TRUE(m_services.Sap(kSAP)->ReadParameter(22, 2, value));
    EXPECT_EQ(value, 25);
}

// A correction whose write fails: the drive took the first attempt, its answer
// was lost, and it was busy for the second. Read back, the cell shows the value
// and no box says it failed. When the read back is refused as well, the cell
// shows the value as not known, not the old one, and one box tells the failure.
TEST_F(ParameterDocuments, ACorrectionWhoseWriteFailedShowsWhatTheDriveHoldsOrThatItIsNotKnown) {
    StartBus({kSAP});
    StartApp({kSAP, kSAP});
    m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(1);
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(CDriveDoc::UploadAllParameters(document->GetParameterSet()));
    CSAPDriveModel& sap = *m_services.Sap(kSAP);
    ASSERT_TRUE(sap.SetLimits(22, 2, 0, 30));
    m_prompt->Clear();
    Frame().RouteCommand(Cmd::DownloadAll);
    // The drive's service function loses the answer to the write that changes
    // ACCELER TIME 1 and answers its repeat busy; the read back after it may be refused.
    struct Lost {
        std::mutex lock;
        bool armed = false;
        bool refuseReadBack = false;
        CFunctionTable::Bytes write;
    };
    auto lost = std::make_shared<Lost>();
    CFunctionTable& functions = m_simulator.Functions();
    const CFunctionTable::Function service = *functions.Find(pvn::wire::kSapFunction);
    functions.Register(pvn::wire::kSapFunction, service.length,
                       [service, lost, &sap](CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
                           std::unique_lock guard(lost->lock);
                           if (!lost->write.empty() && request == lost->write) {
                               lost->write.clear();
                               return CFunctionTable::ExceptionAnswer(request[0], 6);
                           }
                           WORD before = 0, after = 0;
                           sap.ReadParameter(22, 2, before);
                           CFunctionTable::Bytes answer = service.handler(drive, request);
                           sap.ReadParameter(22, 2, after);
                           if (!lost->armed || before == after) return answer;
                           lost->armed = false;
                           lost->write = request;
                           if (lost->refuseReadBack) sap.RefuseReads(22, 2, 0x9204);
                           return CFunctionTable::Bytes{};
                       });
    struct Case {
        bool refuseReadBack;
        QString typed;
        QString shown;
        WORD drive;
        std::size_t boxes;   // besides the online-change question
    } cases[] = {{false, "2,5", "2.5", 25, 0}, {true, "2", "?", 20, 1}};
    for (const Case& c : cases) {
        {
            std::lock_guard guard(lost->lock);
            lost->armed = true;
            lost->refuseReadBack = c.refuseReadBack;
        }
        m_prompt->Clear();
        m_prompt->QueueAnswer(pvn::IDYES);   // the online change
        m_prompt->QueueDialog([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CDownloadDiffDlg&>(shown);
            QTreeWidget* list = dialog.List();
            ASSERT_EQ(list->topLevelItemCount(), 2);
            emit list->itemDoubleClicked(list->topLevelItem(1), 1);
            ASSERT_NE(dialog.Editor(), nullptr);
            dialog.Editor()->lineEdit()->selectAll();
            QTest::keyClicks(dialog.Editor()->lineEdit(), c.typed);
            QTest::keyClick(dialog.Editor(), Qt::Key_Return);
            EXPECT_EQ(list->topLevelItem(1)->text(1), c.shown) << c.typed.toStdString();
            dialog.accept();
        });
        CDownloadDiffDlg dialog(nullptr, document->GetTarget());
        dialog.DoModal();
        sap.RefuseReads(22, 2, 0);
        EXPECT_EQ(m_prompt->Messages().size(), 1 + c.boxes) << c.typed.toStdString();
        WORD value = 0;
        ASSERT_TRUE(sap.ReadParameter(22, 2, value));
        EXPECT_EQ(value, c.drive) << "the drive took the write";
    }
    functions.Register(pvn::wire::kSapFunction, service.length, service.handler);
}

TEST_F(ParameterDocuments, TheDownloadDifferencesListEachKindAndItsParameters) {
    constexpr WORD kSample = 4;
    m_services.AddSapDrive(kSample, CSAPDriveModel::Sample());
    StartBus({kRegisterAC});
    StartApp({kSample, kSample});
    m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(1);
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    struct Row {
        int row;
        QString name;       // the start of the Name column
        QString value;      // empty: not looked at
        QString download;
    } rows[] = {
        {0, "Below the limit 1", "", ""},  {1, "1105 ", "50", "5"},   {2, "Invalid values 1", "", ""},
        {3, "1001 ", "", ""},              {4, "Extra parameters 1", "", ""}, {5, "1201 ", "?", ""},
        {6, "Missing parameters 3", "", ""}, {7, "1003 ", "", "?"}, {8, "9901 ", "", "?"},
        {9, "9902 ", "", "?"},
    };
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDOK);    // the refused value's message
    m_prompt->QueueAnswer(pvn::IDNO);    // the online change of a picked entry, declined
    m_prompt->QueueAnswer(pvn::IDYES);   // then accepted
    m_prompt->QueueDialog([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CDownloadDiffDlg&>(shown);
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 10);
        for (const Row& r : rows) {
            const QTreeWidgetItem* item = list->topLevelItem(r.row);
            EXPECT_TRUE(item->text(0).startsWith(r.name)) << r.row << ": " << item->text(0).toStdString();
            if (!r.value.isEmpty()) {
                EXPECT_EQ(item->text(1), r.value) << r.row;
            }
            if (!r.download.isEmpty()) {
                EXPECT_EQ(item->text(2), r.download) << r.row;
            }
        }
        // An extra parameter is not edited; a kind row neither.
        for (int row : {4, 5}) {
            emit list->itemDoubleClicked(list->topLevelItem(row), 1);
            EXPECT_EQ(dialog.Editor(), nullptr) << row;
        }
        // A typed value below the limit is refused and nothing is written.
        emit list->itemDoubleClicked(list->topLevelItem(1), 1);
        ASSERT_NE(dialog.Editor(), nullptr);
        dialog.Editor()->lineEdit()->selectAll();
        QTest::keyClicks(dialog.Editor()->lineEdit(), QStringLiteral("1,5"));
        QTest::keyClick(dialog.Editor(), Qt::Key_Return);
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("50"));
        // A value picked from a list is written at once, after the online-change
        // question: declined, the drive keeps its value; accepted, the cell shows
        // the value read back.
        const QString before = list->topLevelItem(3)->text(1);
        for (const bool accept : {false, true}) {
            emit list->itemDoubleClicked(list->topLevelItem(3), 1);
            CDiffListCombo* editor = dialog.Editor();
            ASSERT_NE(editor, nullptr);
            ASSERT_GE(editor->count(), 2);
            const int pick = editor->currentIndex() == 0 ? 1 : 0;
            editor->setCurrentIndex(pick);
            emit editor->activated(pick);
            EXPECT_EQ(dialog.Editor(), nullptr) << "the pick ends the edit";
            if (accept) EXPECT_EQ(list->topLevelItem(3)->text(1), editor->itemText(pick));
            else EXPECT_EQ(list->topLevelItem(3)->text(1), before);
        }
        dialog.accept();
    });
    CDownloadDiffDlg dialog(nullptr, document->GetTarget());
    dialog.DoModal();
    EXPECT_EQ(m_prompt->Messages().size(), 3u) << "157, then the question twice";
    WORD value = 0;
    ASSERT_TRUE(m_services.Sap(kSample)->ReadParameter(11, 5, value));
    EXPECT_EQ(value, 500) << "the refused value was not written";
    ASSERT_TRUE(m_services.Sap(kSample)->ReadParameter(10, 1, value));
    EXPECT_NE(value, 2) << "the accepted pick was written";
}

} // namespace
