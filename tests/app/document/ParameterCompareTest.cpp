// The comparison of a document with the drive's memory and with a file.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "ParameterDocumentsFixture.h"

namespace {

using namespace online;
using namespace paramdocs;

// The program's services, with a call made as the first wait cursor comes: the
// comparison's read of the drive's memory.
class GoneAtTheUpload : public CBrowserUi {
public:
    // The call is stored before the object is installed, so the first wait cursor after that
    // already finds it. The destructor uninstalls, so the object must live through the whole
    // command under test.
    explicit GoneAtTheUpload(std::function<void()> go) : m_go(std::move(go)) { CBrowserUi::Install(this); }
    ~GoneAtTheUpload() override { CBrowserUi::Install(nullptr); }
    std::unique_ptr<Wait> WaitCursor() override {
        // The exchange empties the member before the call runs, so it happens once: a later wait
        // cursor, or one asked for during the call, goes straight to the base class.
        if (m_go) std::exchange(m_go, nullptr)();
        return CBrowserUi::WaitCursor();
    }

private:
    std::function<void()> m_go;
};

TEST_F(ParameterDocuments, TheComparisonWithTheDrivesMemoryListsWhatChangedOnTheDrive) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    // The document takes the drive's values while still online, so the two registers set below are
    // all that can differ later.
    Frame().RouteCommand(Cmd::UploadAll);
    document->GoOffline();
    ASSERT_FALSE(document->IsOnline());
    // Raw values are in tenths of what the list shows: 120 appears as 12 and 700 as 70, against
    // the 10 and 60 the document still holds.
    m_simulator.Drive(kRegisterAC)->SetValue(1203, 120);
    m_simulator.Drive(kRegisterAC)->SetValue(2205, 700);
    m_prompt->Clear();
    // Queued before the command is routed, because the dialog is shown and answered while
    // RouteCommand runs.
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
    // The columns are the parameter, the document's value and the drive's value.
    const QStringList expected[] = {{"1203 CONST SPEED 2", "10", "12"}, {"2205 ACCELER TIME 2", "60", "70"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list->topLevelItem(row)->text(column), expected[row][column]) << row << "," << column;
    EXPECT_TRUE(m_prompt->Messages().empty());
    guitest::SaveSnapshot(results, "compare_results");

    // A drive whose memory cannot be read is reported, not compared: the drive
    // goes once it is built, as the dialog begins to read its memory.
    GoneAtTheUpload gone([this] { m_simulator.Faults().Gone(kRegisterAC); });
    m_prompt->Clear();
    m_prompt->QueueDialog([](QDialog& shown) {
        // The read fails inside OnOK, so the result can be checked as soon as it returns.
        dynamic_cast<CCompareParametersDlg&>(shown).OnOK();
        EXPECT_FALSE(shown.result() == QDialog::Accepted) << "the dialog stays for another choice";
    });
    Frame().RouteCommand(Cmd::Compare);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CCompareParametersDlg::kUploadFailed)));
    const auto& entries = m_prompt->Entries();
    // Two reports are expected: the message that the upload failed, and a warnings box in errors
    // mode with the cause.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const ScriptedPrompt::Entry& entry) {
        return entry.kind == ScriptedPrompt::Kind::Warnings && entry.style == IUserPrompt::kErrorsMode;
    })) << "and why";
    // Compares pointers: the failed attempt must neither replace nor drop the first comparison's
    // window.
    EXPECT_EQ(View(document)->Commands().GetCompareResults(), results) << "the last results stay";
}

TEST_F(ParameterDocuments, TheComparisonWithAFileTellsWhatItCannotCompare) {
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    const CString path = File("edited.pvp");
    // The file differs from a fresh MVR612 document in registers 1202 and 2204, hence the two rows
    // expected of the last case.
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
        // The captures by reference are sound because the handler runs within this pass, while the
        // case and the flag are alive.
        m_prompt->QueueDialog([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CCompareParametersDlg&>(shown);
            dialog.TargetList()->setCurrentIndex(CCompareParametersDlg::kParameterFile);
            EXPECT_TRUE(dialog.PathEdit()->isEnabled()) << c.what;
            dialog.PathEdit()->setText(ToQString(c.file));
            dialog.OnOK();
            // Noted before the reject below, which would overwrite the dialog's result. A refused
            // choice leaves the dialog open, so the test has to close it.
            accepted = dialog.result() == QDialog::Accepted;
            if (!accepted) dialog.reject();
        });
        Frame().RouteCommand(Cmd::Compare);
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(m_prompt->Messages().size(), c.messages) << c.what;
        CCompareResultsDlg* results = View(document)->Commands().GetCompareResults();
        // Results are required only where a row count is given; a refused comparison may have none
        // to show.
        if (c.rows >= 0) {
            ASSERT_NE(results, nullptr) << c.what;
            EXPECT_EQ(results->List()->topLevelItemCount(), c.rows) << c.what;
        }
    }
}

} // namespace
