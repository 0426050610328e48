// Backups restored into the drive: a large drive's backup in the parts the user
// chooses or refused by its check, and a backup of the drive's family only.
#include "CPanelLinkDriveControl.h"
#include "ParameterDocumentsFixture.h"

namespace {

using namespace online;
using namespace paramdocs;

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

// A large drive online, read whole, and its backup in drive.PVB.
class LargeDriveBackup : public ParameterDocuments {
protected:
    CDriveDoc* OnlineWithBackup() {
        StartBus({kPanelLink});
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kPanelLink, kPanelLink})) return nullptr;
        CDriveDoc* document = NewOnlineDriveUntilFound();
        CString error;
        if (!document || !document->IsOnline() || !CDriveDoc::UploadAllParameters(document->GetParameterSet()) ||
            !CTarget::SaveRestoredParameterSet(document->GetParameterSet(), File("drive.PVB"), error)) {
            ADD_FAILURE() << "no large drive online with its backup: " << error.ToUtf8();
            return nullptr;
        }
        return document;
    }
};

TEST_F(ParameterDocuments, ALargeDrivesBackupGoesInAsFarAsTheUserChooses) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kPanelLink}));
    ASSERT_TRUE(StartApp({kPanelLink, kPanelLink}));
    m_app->GetSettings()->SetConfirmFileLoadOnline(0);
    CDriveDoc* document = NewOnlineDriveUntilFound();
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

// A large drive's user data are every parameter the user set: restored into
// the drive while it runs (the program ran it and handed it over running), they
// ask first. No writes nothing; Yes writes them and tells what the restore came to.
TEST_F(LargeDriveBackup, ALargeDrivesUserDataIntoARunningDriveAskFirst) {
    CDriveDoc* document = OnlineWithBackup();
    ASSERT_NE(document, nullptr);
    CPanelLinkDriveControl* drive = m_controls->PanelLink(kPanelLink);
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return document->GetTarget()->IsLocal(); }));
    Frame().RouteCommand(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); }));
    document->OnCloseDocument();
    guitest::ProcessEvents();
    ASSERT_TRUE(drive->IsRunning());

    const CString userData = AppTexts::Load(245);
    for (const int answer : {pvn::IDNO, pvn::IDYES}) {
        WaitBoxRecorder recorder;
        m_prompt->Clear();
        m_prompt->QueueDialog([](QDialog& shown) { dynamic_cast<CRestoreParametersDlg&>(shown).OnOK(); });
        m_prompt->QueueAnswer(answer);
        const bool result = CDriveDoc::RestoreParameterFile(File("drive.PVB"));
        const std::vector<CString> told = m_prompt->Messages();
        ASSERT_FALSE(told.empty()) << answer;
        EXPECT_EQ(told[0], AppTexts::Load(14145)) << "asked first";
        const bool written = std::find(recorder.texts.begin(), recorder.texts.end(), userData) != recorder.texts.end();
        EXPECT_EQ(written, answer == pvn::IDYES);
        if (answer == pvn::IDNO) {
            EXPECT_FALSE(result);
            EXPECT_EQ(told.size(), 1u) << "No writes nothing and tells nothing";
            continue;
        }
        // A running drive takes some values only when stopped: the result says so, as a restore.
        const CString failed = AppTexts::Load(14113);
        EXPECT_TRUE(result ? told.back() == AppTexts::Load(14104) : told.back().Left(failed.GetLength()) == failed)
            << told.back().ToUtf8();
    }
}

// A large drive's backup recorded other values of the drive's check parameters
// than the drive holds now: the restore writes nothing and says so in one box,
// with the check's own text.
TEST_F(LargeDriveBackup, ALargeDrivesBackupWhoseCheckFailsSaysSoInOneBox) {
    CDriveDoc* document = OnlineWithBackup();
    ASSERT_NE(document, nullptr);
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
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    m_simulator.AddDrive(kUnknownModel, 1, CRegisterMapLoader::BuiltIn(1, 999));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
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

} // namespace
