// The file questions of parameter documents as a user meets them: Save As
// offers the drive's name, not the title's words about the port, or the
// document's own file; Open in Browser and Compare list the drive library's
// parameter files after the program's own filters, and such a file loads; a
// drive in local control refuses Open in Browser before anything is asked.
#include "ParameterDocumentsFixture.h"
#include "PrintCString.h"

namespace {

using namespace online;
using namespace paramdocs;

constexpr UINT kDocumentFilter = 158, kBackupFilter = 225, kParameterFiles = 13190, kBothKinds = 13191,
               kLocalRefusal = 182, kUsingCom = 11001;
const CString kSampleFile = CString::FromUtf8(PVN_DRIVES_DIR) + L"/MVR612-231_EUR_400V_Scalar_Industrial_En.par";

// The "name|patterns|name|patterns||" of a filter as "name|patterns" pairs.
std::vector<CString> Filters(const CString& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    std::vector<CString> pairs;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        pairs.push_back(FromQString(parts[i] + QLatin1Char('|') + parts[i + 1]));
    return pairs;
}

std::vector<CString> Texts(std::initializer_list<UINT> ids) {
    std::vector<CString> texts;
    for (UINT id : ids) texts.push_back(AppTexts::Load(id));
    return texts;
}

// The file question of the prompt's record; fails the test without one.
FileChoice AskedFile(const ScriptedPrompt& prompt) {
    for (const ScriptedPrompt::Entry& entry : prompt.Entries())
        if (entry.kind == ScriptedPrompt::Kind::File) return entry.file;
    ADD_FAILURE() << "no file was asked for";
    return {};
}

TEST_F(ParameterDocuments, SaveAsOffersTheDrivesNameOrTheDocumentsOwnFile) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CDriveDoc* online = NewOnlineDriveUntilFound();
    ASSERT_TRUE(online && online->IsOnline());
    EXPECT_NE(online->GetTitle().Find(AppTexts::Load(kUsingCom)), -1) << "the title names the port";
    m_prompt->Clear();
    m_prompt->QueueFile(std::nullopt);
    Frame().RouteCommand(Cmd::FileSaveAs);
    EXPECT_EQ(AskedFile(*m_prompt).initialName, CString(L"MVR612.pvp"));

    // A document that holds a drive library's file offers that file as a document.
    CDriveDoc* offline = NewOfflineDrive(QStringLiteral("MVR612"));
    ASSERT_TRUE(offline && offline != online);
    m_prompt->QueueFile(kSampleFile);
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_EQ(offline->GetPathName(), kSampleFile);
    m_prompt->Clear();
    m_prompt->QueueFile(std::nullopt);
    Frame().RouteCommand(Cmd::FileSaveAs);
    EXPECT_EQ(AskedFile(*m_prompt).initialName,
              CString::FromUtf8(PVN_DRIVES_DIR) + L"/MVR612-231_EUR_400V_Scalar_Industrial_En.pvp");
}

TEST_F(ParameterDocuments, OpenAndCompareListTheLibrarysParameterFilesAfterTheirOwnFilters) {
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CDriveDoc* document = NewOfflineDrive(QStringLiteral("MVR612"));
    ASSERT_NE(document, nullptr);

    m_prompt->Clear();
    m_prompt->QueueFile(kSampleFile);
    Frame().RouteCommand(Cmd::FileOpen);
    EXPECT_EQ(Filters(AskedFile(*m_prompt).filter), Texts({kDocumentFilter, kParameterFiles, kBothKinds}));
    EXPECT_TRUE(m_prompt->Messages().empty());
    EXPECT_EQ(document->GetPathName(), kSampleFile) << "the library's file was read into the document";

    m_prompt->Clear();
    bool accepted = false;
    m_prompt->QueueDialog([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CCompareParametersDlg&>(shown);
        dialog.TargetList()->setCurrentIndex(CCompareParametersDlg::kParameterFile);
        m_prompt->QueueFile(kSampleFile);
        dialog.BrowseButton()->click();
        EXPECT_EQ(dialog.PathEdit()->text(), ToQString(kSampleFile));
        dialog.OnOK();
        accepted = dialog.result() == QDialog::Accepted;
        if (!accepted) dialog.reject();
    });
    Frame().RouteCommand(Cmd::Compare);
    EXPECT_EQ(Filters(AskedFile(*m_prompt).filter),
              Texts({kDocumentFilter, kBackupFilter, kParameterFiles, kBothKinds}));
    EXPECT_TRUE(accepted) << "the library's file was compared";
}

TEST_F(ParameterDocuments, ADriveInLocalControlRefusesOpenInBrowserBeforeAnythingIsAsked) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CDriveDoc* online = NewOnlineDriveUntilFound();
    ASSERT_TRUE(online && online->IsOnline());
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return online->GetTarget()->IsLocal(); }));

    m_prompt->Clear();
    m_prompt->QueueFile(kSampleFile);
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_EQ(m_prompt->Entries().size(), 1u) << "no file question, no question of the values written";
    EXPECT_EQ(m_prompt->Entries()[0].text, AppTexts::Load(kLocalRefusal));
    EXPECT_TRUE(online->IsOnline());
    EXPECT_TRUE(online->GetPathName().IsEmpty());
}

} // namespace
