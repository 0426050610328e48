// A file whose values lie outside the drive's limits, opened into the online
// drive (a parameter file) or restored into the drive on the bus (a backup
// file): before anything is written the user is asked, with each such value
// named with the drive's limits (parameter, value, limits, unit); No writes
// nothing, Yes writes the file's other values, and what the restore or the
// download came to names the values it did not write.
#include <fstream>
#include <iterator>

#include "CLibraryFrame.h"
#include "CParameterFileLoad.h"
#include "CWarningsReportedDlg.h"
#include "CWinApp.h"
#include "ChangedValueDownload.h"
#include "ParameterDocumentsFixture.h"
#include "QtUserPrompt.h"

namespace {

using namespace online;
using namespace paramdocs;

// 20.08 MAXIMUM FREQ (-500.0 to 500.0 Hz, 0.1 Hz steps) and 22.03 DECELER TIME 1
// (0.0 to 1800.0 s): the file holds 600.0 Hz and 4000.0 s; the file's own
// limits of 22.03 are wider than the drive's. 22.05 ACCELER TIME 2 is within
// them, and the drive refuses it.
constexpr WORD kMaximumFrequency = 2008, kDecelerationTime = 2203, kRefused = 2205;

class FileValuesPastLimits : public ParameterDocuments, public ::testing::WithParamInterface<const char*> {
protected:
    bool Restore() const { return std::string(GetParam()) == "pvb"; }

    // The drive's own parameter file with the two values past its limits.
    void WriteFile(const char* name) {
        std::ifstream original(std::string(PVN_DRIVES_DIR) + "/MVR612-231_EUR_400V_Scalar_Industrial_En.par",
                               std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(original)), {});
        const auto setField = [&text](const std::string& reg, int index, const std::string& stored) {
            const std::size_t start = text.find("\n" + reg + ";" + reg + ";") + 1;
            ASSERT_GT(start, 0u) << reg;
            std::size_t field = start;
            for (int n = 0; n < index; ++n) field = text.find(';', field) + 1;
            text.replace(field, text.find(';', field) - field, stored);
        };
        ASSERT_NO_FATAL_FAILURE(setField("2008", 10, "6000"));
        ASSERT_NO_FATAL_FAILURE(setField("2203", 10, "40000"));
        ASSERT_NO_FATAL_FAILURE(setField("2203", 5, "5000.0"));
        // A backup file holds the same lines after a header line.
        if (std::string(name) != "p612.par")
            text = "[" + CLibraryFrame::LoadText(69).ToUtf8() + " 16.12.2026 21:30:00]\r\n" + text;
        m_settings.Write(name, text);
    }

    // The file into the drive, the question answered: a parameter file through
    // File Open into the online document, a backup through Restore.
    void Load(const CString& path, int answer) {
        m_prompt->Clear();
        if (Restore()) {
            m_prompt->QueueAnswer(answer);
            m_restored = CDriveDoc::RestoreParameterFile(path);
            return;
        }
        m_prompt->QueueFile(path);
        m_prompt->QueueAnswer(pvn::IDYES);   // a file loaded online asks first
        m_prompt->QueueAnswer(answer);
        Frame().RouteCommand(Cmd::FileOpen);
    }

    bool m_restored = false;
};

TEST_P(FileValuesPastLimits, AreNamedBeforeAnythingIsWrittenAndTheUserChoosesTheRestOrNothing) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC}));
    const CString path = File(Restore() ? "p612.pvb" : "p612.par");
    ASSERT_NO_FATAL_FAILURE(WriteFile(Restore() ? "p612.pvb" : "p612.par"));
    CDriveDoc* online = NewOnlineDriveUntilFound();
    ASSERT_TRUE(online && online->IsOnline());
    const CString frequency = Parameter(online, L"2008")->GetShownName();
    const CString deceleration = Parameter(online, L"2203")->GetShownName();
    const CString frequencyRow = changedvalues::NameOf(*Parameter(online, L"2008"));
    const CString decelerationRow = changedvalues::NameOf(*Parameter(online, L"2203"));
    const CString refusedRow = changedvalues::NameOf(*Parameter(online, L"2205"));
    const std::uint16_t heldFrequency = DriveValue(kRegisterAC, kMaximumFrequency);
    const std::uint16_t heldDeceleration = DriveValue(kRegisterAC, kDecelerationTime);
    // The drive holds another value than the file's, and refuses the file's.
    const auto heldRefused = static_cast<std::uint16_t>(DriveValue(kRegisterAC, kRefused) + 10);
    m_simulator.Drive(kRegisterAC)->Define(kRefused, {heldRefused, 0, 18000, false});
    if (Restore()) {
        online->OnCloseDocument();
        guitest::ProcessEvents();
        ScanNodes(kRegisterAC, kRegisterAC);
    }
    // The question names each value with the drive's limits and unit, and asks
    // for nothing to be typed.
    const CString refusals = L"For parameter " + frequency +
                             L" the file holds 600. The drive takes values from -500 to 500 Hz.\n\n"
                             L"For parameter " +
                             deceleration + L" the file holds 4000. The drive takes values from 0 to 1800 s.";
    const CString question = AppTexts::LoadReplaced(13060, L"REPLACE", refusals);
    RecordWrites(kRegisterAC);
    // The question shown for real once, over the main window.
    QtUserPrompt real([]() -> QWidget* { return CWinApp::Current()->GetMainWnd(); }, &CWarningsReportedDlg::Run);
    std::vector<ShownBox> shown;
    std::size_t writtenWhileAsked = 0;
    m_prompt->WhileOpen([&](const ScriptedPrompt::Entry& entry) {
        if (entry.text != question) return;
        writtenWhileAsked += Writes().size() + 1;
        if (shown.empty())
            shown.push_back(ShowForReal(CWinApp::Current()->GetMainWnd(),
                                        std::string("past-limits-question-") + GetParam(),
                                        [&] { real.Ask(entry.text, entry.style, pvn::IDNO); }));
    });

    // No: nothing is written, and nothing more is said.
    Load(path, pvn::IDNO);
    EXPECT_EQ(writtenWhileAsked, 1u) << "asked once, before any write";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LE(shown[0].size.width(), 1400);
    EXPECT_LE(shown[0].size.height(), 900);
    EXPECT_TRUE(shown[0].okInside);
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(m_restored);
    const std::vector<CString> firstAsked =
        Restore() ? std::vector<CString>{question} : std::vector<CString>{AppTexts::Load(5049), question};
    EXPECT_EQ(m_prompt->Messages(), firstAsked);
    if (!Restore()) {
        EXPECT_TRUE(online->IsOnline()) << "the document is as it was";
        EXPECT_EQ(Parameter(online, L"2008")->GetValue(), heldFrequency);
    }

    // Yes: the file's other values are written, those two are not; the count
    // box says how many the drive holds, and the report names the two, with
    // the drive's limits, beside the value the drive refused.
    writtenWhileAsked = 0;
    Load(path, pvn::IDYES);
    m_prompt->WhileOpen({});
    EXPECT_EQ(writtenWhileAsked, 1u) << "asked once, before any write";
    const std::set<std::uint16_t> taken = TakeTakenRegisters();
    EXPECT_GT(taken.size(), 50u);
    for (const auto& [reg, value] : Writes()) {
        EXPECT_NE(reg, kMaximumFrequency);
        EXPECT_NE(reg, kDecelerationTime);
    }
    EXPECT_EQ(DriveValue(kRegisterAC, kMaximumFrequency), heldFrequency);
    EXPECT_EQ(DriveValue(kRegisterAC, kDecelerationTime), heldDeceleration);
    EXPECT_EQ(DriveValue(kRegisterAC, kRefused), heldRefused);
    CString count;
    if (Restore()) {
        EXPECT_FALSE(m_restored);
        count = AppTexts::LoadReplaced(14114, L"REPLACE_WRITTEN", CString::FormatC(L"%zu", taken.size()));
        count.Replace(L"REPLACE_TOTAL", CString::FormatC(L"%zu", taken.size() + 3));
        count = AppTexts::Load(14113) + L"\n" + count;   // the drive refused a value
    } else {
        count = DownloadedText(taken.size(), taken.size() + 3);
    }
    std::vector<CString> told = firstAsked;
    told.push_back(count);
    EXPECT_EQ(m_prompt->Messages(), told);
    std::vector<CStringArray> reports;
    for (const ScriptedPrompt::Entry& entry : m_prompt->Entries())
        if (entry.kind == ScriptedPrompt::Kind::Warnings) reports.push_back(entry.lines);
    ASSERT_EQ(reports.size(), 1u);
    CString lines;
    for (const CString& line : reports[0]) lines += line + L"\n";
    ASSERT_EQ(reports[0].size(), 3u) << lines.ToUtf8();
    EXPECT_EQ(reports[0][0], frequencyRow +
                                 L": 600 Hz was not written. It is outside the drive's limits, so it was "
                                 L"not sent. Its limits are -500 to 500 Hz.");
    EXPECT_EQ(reports[0][1], decelerationRow +
                                 L": 4000 s was not written. It is outside the drive's limits, so it "
                                 L"was not sent. Its limits are 0 to 1800 s.");
    EXPECT_EQ(reports[0][2].Left(refusedRow.GetLength() + 2), refusedRow + L": ");
    EXPECT_NE(reports[0][2].Find(L"illegal data address"), -1) << reports[0][2].ToUtf8();
    if (!Restore()) ASSERT_NE(ReidentifiedDocument(online), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, FileValuesPastLimits, ::testing::Values("par", "pvb"));

// Many values past the drive's limits: the question names the first ten and
// counts the others, so that its box fits the screen.
TEST(FileValuesPastLimitsQuestion, NamesTheFirstTenAndCountsTheOthers) {
    guitest::ScopedTexts texts{guitest::English()};
    CParameterFileLoad::DriveSide drive;
    const auto refusal = [](int i) {
        return CString::FormatC(
            L"For parameter 20%02d MAXIMUM FREQ %d the file holds 600. The drive takes values from -500 to 500 Hz.", i,
            i);
    };
    for (int i = 0; i < 12; ++i) drive.pastLimits.push_back({CString::FormatC(L"20/%d", i), refusal(i)});
    ScriptedPrompt prompt;
    prompt.QueueAnswer(pvn::IDNO);
    // Shown for real too: the box fits a 1400 x 900 screen.
    QtUserPrompt real([]() -> QWidget* { return nullptr; }, &CWarningsReportedDlg::Run);
    QWidget screen;
    screen.resize(1280, 1024);
    std::vector<ShownBox> shown;
    prompt.WhileOpen([&](const ScriptedPrompt::Entry& entry) {
        shown.push_back(
            ShowForReal(&screen, "past-limits-question-many", [&] { real.Ask(entry.text, entry.style, pvn::IDNO); }));
    });
    EXPECT_FALSE(CParameterFileLoad::AgreedToWriteTheRest(drive, prompt));
    CString named;
    for (int i = 0; i < 10; ++i) named += refusal(i) + L"\n\n";
    named += AppTexts::LoadReplaced(13061, L"REPLACE", L"2");
    EXPECT_EQ(prompt.Messages(), std::vector<CString>{AppTexts::LoadReplaced(13060, L"REPLACE", named)});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LE(shown[0].size.width(), 1400);
    EXPECT_LE(shown[0].size.height(), 900);
    EXPECT_TRUE(shown[0].okInside);
    // Nothing past them: nothing is asked.
    ScriptedPrompt quiet;
    EXPECT_TRUE(CParameterFileLoad::AgreedToWriteTheRest({}, quiet));
    EXPECT_TRUE(quiet.Entries().empty());
}

}   // namespace
