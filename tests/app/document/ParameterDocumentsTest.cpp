// Parameter documents of their own: a new offline drive edited, saved and
// opened again, named offline beside the online drive, saves that fail, saves
// after Refresh and the reads a save of an online drive makes.
#include <atomic>

#include "ParameterDocumentsFixture.h"

namespace {

using namespace online;
using namespace paramdocs;

TEST_F(ParameterDocuments, ANewOfflineDriveEditedSavedAndOpenedAgainKeepsItsValues) {
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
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
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CDriveDoc* online = NewOnlineDriveUntilFound();
    ASSERT_TRUE(online && online->IsOnline());
    EXPECT_NE(online->GetTitle().Find(L" - Using COM7"), -1) << online->GetTitle().ToUtf8();
    CDriveDoc* offline = NewOfflineDrive(QStringLiteral("MVR612"));
    ASSERT_TRUE(offline && offline != online);
    EXPECT_FALSE(offline->IsOnline());
    EXPECT_EQ(offline->GetTitle(), CString(L"MVR612 - Offline"));
    EditInPlace(offline, L"1202", QStringLiteral("7.5"));
    guitest::SaveSnapshot(&Frame(), "offline_beside_online");
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    Frame().RouteCommand(Cmd::AppExit);
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{CString(L"Save changes to MVR612 - Offline?")});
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
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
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

} // namespace

namespace {

using namespace online;
using namespace paramdocs;

// A saved parameter file as its lines of parameters and groups, the values left
// out (a live signal may change between two saves), and the time of the save
// that heads a UTF-16 file too.
std::vector<std::string> SavedShape(const std::string& file) {
    std::string text = file;
    if (file.starts_with("\xFF\xFE")) {
        text.clear();
        for (std::size_t i = 2; i + 1 < file.size(); i += 2) text += file[i];   // the texts are ASCII and Latin-1
    }
    if (text.starts_with("[")) text.erase(0, text.find('\n') + 1);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The value is a parameter line's 11th field.
        std::size_t field = 0;
        for (int n = 0; n < 10 && field != std::string::npos; ++n) {
            field = line.find(';', field);
            if (field != std::string::npos) ++field;
        }
        if (field != std::string::npos) line.erase(field, line.find(';', field) - field);
        lines.push_back(line);
    }
    return lines;
}

// Refresh reads the values and the structure of the drive again in place: after
// two Refreshes a save holds each parameter once, as the save before them does,
// on a register, a SAP and a panel-link drive.
TEST_F(ParameterDocuments, ASaveAfterTwoRefreshesHoldsWhatASaveBeforeThemHolds) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC, kSAP, kPanelLink}));
    ASSERT_TRUE(StartApp({kRegisterAC, kPanelLink}));
    const struct Case {
        const char* what;
        WORD node;
    } cases[] = {{"register", kRegisterAC}, {"SAP", kSAP}, {"panel-link", kPanelLink}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanNodes(c.node, c.node);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        ASSERT_TRUE(document && document->IsOnline());
        const std::string fresh = std::string(c.what) + "-vorher.pvp", after = std::string(c.what) + "-nachher.pvp";
        m_prompt->Clear();
        m_prompt->QueueFile(File(fresh.c_str()));
        Frame().RouteCommand(Cmd::FileSaveAs);
        for (int refresh = 0; refresh < 2; ++refresh) Frame().RouteCommand(Cmd::Refresh);
        m_prompt->QueueFile(File(after.c_str()));
        Frame().RouteCommand(Cmd::FileSaveAs);
        EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(11007), AppTexts::Load(11007)}));
        const std::vector<std::string> before = SavedShape(m_settings.Read(fresh));
        ASSERT_GT(before.size(), 20u);
        EXPECT_EQ(SavedShape(m_settings.Read(after)), before);
        std::set<std::string> once;
        for (const std::string& line : before) EXPECT_TRUE(line.empty() || once.insert(line).second) << line;
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

}   // namespace

namespace {

using namespace online;
using namespace paramdocs;

// The program's wait boxes, recorded as they are shown and as their text changes.
class RecordedWaits : public CBrowserUi {
public:
    RecordedWaits() { CBrowserUi::Install(this); }
    ~RecordedWaits() override { CBrowserUi::Install(nullptr); }
    std::unique_ptr<Wait> ShowWaitBox(const CString& text) override {
        texts.push_back(text);
        ++open;
        return std::make_unique<Box>(*this, CBrowserUi::ShowWaitBox(text));
    }
    std::vector<CString> texts;
    int open = 0;
    std::function<void()> whenClosed;   // the last box open has closed

private:
    class Box : public Wait {
    public:
        Box(RecordedWaits& owner, std::unique_ptr<Wait> shown) : m_owner(owner), m_shown(std::move(shown)) {}
        ~Box() override {
            m_shown.reset();
            if (--m_owner.open == 0 && m_owner.whenClosed) m_owner.whenClosed();
        }
        void SetText(const CString& text) override {
            m_owner.texts.push_back(text);
            m_shown->SetText(text);
        }

    private:
        RecordedWaits& m_owner;
        std::unique_ptr<Wait> m_shown;
    };
};

// Save As of an online SAP drive reads the drive group by group behind the wait
// box of the reads, its text naming each group in turn; once it closes, the
// file's writer finds every group and every list the drive holds read.
TEST_F(ParameterDocuments, SaveAsOfASapDriveReadsBehindTheWaitBoxGroupByGroup) {
    constexpr WORD kMvr296 = 5;
    ASSERT_NO_FATAL_FAILURE(StartBus({kMvr296}));
    ASSERT_TRUE(StartApp({kMvr296, kMvr296}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline() && document->GetTarget()->IsSAPDrive());
    auto* root = dynamic_cast<CParameterGroup*>(document->GetParameterSet());
    ASSERT_NE(root, nullptr);
    std::vector<CString> groups;
    for (const auto& group : root->Children()) groups.push_back(group->GetIndex() + L" - " + group->GetName());
    ASSERT_GT(groups.size(), 3u);
    RecordedWaits waits;
    bool allReadWhenTheBoxClosed = false;
    waits.whenClosed = [&] {
        allReadWhenTheBoxClosed = std::all_of(root->Children().begin(), root->Children().end(), [](const auto& node) {
            auto* group = dynamic_cast<CParameterGroup*>(node.get());
            return group && group->IsChildrenInitialized() &&
                   std::all_of(group->Children().begin(), group->Children().end(), [](const auto& leaf) {
                       auto* parameter = dynamic_cast<CParameter*>(leaf.get());
                       return parameter && !parameter->ArePermittedValuesPending() &&
                              (!parameter->IsValueList() || parameter->IsValueListInitialized());
                   });
        });
    };
    m_prompt->Clear();
    m_prompt->QueueFile(File("mvr296.pvp"));
    Frame().RouteCommand(Cmd::FileSaveAs);
    EXPECT_TRUE(m_prompt->Messages().empty());
    EXPECT_GT(m_settings.Read("mvr296.pvp").size(), 1000u);
    const CString uploading = AppTexts::Load(244);
    ASSERT_FALSE(waits.texts.empty());
    EXPECT_EQ(waits.texts.front(), uploading);
    std::vector<CString> named;
    for (const CString& text : waits.texts)
        if (text.Left(uploading.GetLength() + 1) == uploading + L" ")
            named.push_back(text.Mid(uploading.GetLength() + 1));
    EXPECT_EQ(named, groups) << "each group named in turn";
    EXPECT_TRUE(allReadWhenTheBoxClosed) << "the writer has nothing left to read from the drive";
}

}   // namespace
