// The browser's Print command printing to PDF files, read back with pdftotext:
// a sample drive's whole parameter list and its groups only, built offline from
// the drive library's definition and parameter files, in a small file (its
// fonts hold only the glyphs it uses); a cell cut at its edge on paper; the
// document's name.
#include <QFileInfo>
#include <algorithm>
#include <sstream>

#include "CDriveBuilder.h"
#include "CParameterPrintCommand.h"
#include "CTargetDirector.h"
#include "PrintTestSupport.h"
#include "PrintTexts.h"

namespace {

using printtest::PdfText;
using printtest::ScriptedPrintPrompt;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// True when some line holds the texts in this order.
bool LineHoldsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    return std::any_of(lines.begin(), lines.end(), [&texts](const std::string& line) {
        std::size_t at = 0;
        for (const std::string& text : texts) {
            at = line.find(text, at);
            if (at == std::string::npos) return false;
            at += text.size();
        }
        return true;
    });
}

class ParameterListPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CDriveBuilder builder(1, 612, 561, CString::FromUtf8(PVN_DRIVES_DIR));
        CTargetDirector director(&builder);
        ASSERT_TRUE(director.Construct()) << builder.GetErrorMessage().ToUtf8();
        s_drive = builder.GetTarget();
    }
    static void TearDownTestSuite() {
        delete s_drive;
        s_drive = nullptr;
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
    }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        CParameterSet* root = nullptr;
        ASSERT_TRUE(s_drive->GetParameterSet(root));
        m_root = dynamic_cast<CParameterGroup*>(root);
        ASSERT_NE(nullptr, m_root);
        ASSERT_GT(m_root->Children().size(), 3u);
        m_prompt.outputFile = m_folder.File("list.pdf");
    }

    // Prints with the answer to the question and returns the PDF's text.
    std::string PrintAnswering(int answer) {
        m_prompt.answers = {answer};
        EXPECT_EQ(GPrintJob::kPrinted, CParameterPrintCommand::Execute(m_root, s_drive, nullptr, m_prompt));
        EXPECT_EQ(std::vector<CString>{PrintText(PrintTexts::kPrintAllQuestion)}, m_prompt.asked);
        return PdfText(m_prompt.outputFile);
    }
    std::string Title() const {
        return (PrintText(PrintTexts::kParametersAndSignals) + L" (" + m_root->GetName() + L"/" + m_root->GetOsVersion() +
                L")")
            .ToUtf8();
    }

    static inline CTarget* s_drive = nullptr;
    CParameterGroup* m_root = nullptr;
    printtest::TempFolder m_folder;
    ScriptedPrintPrompt m_prompt;
};

TEST_F(ParameterListPdf, AllParametersPrintWithTitlePagesGroupsAndTheirRows) {
    const std::string text = PrintAnswering(pvn::IDYES);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_NE(std::string::npos, text.find(Title()));
    EXPECT_NE(std::string::npos, text.find("Page: 1"));
    EXPECT_NE(std::string::npos, text.find("Page: 2"));
    EXPECT_TRUE(LineHoldsInOrder(lines, {"Name", "Value", "Unit", "Min", "Max"}));
    for (const auto& group : m_root->Children()) {
        SCOPED_TRACE(group->GetName().ToUtf8());
        EXPECT_TRUE(LineHoldsInOrder(lines, {group->GetIndex().ToUtf8(), group->GetName().ToUtf8()}));
    }
    // The first parameters of the first groups, each on one line in column order.
    int checked = 0;
    for (std::size_t g = 0; g < 3; ++g) {
        const CParameterSetList* parameters = m_root->Children()[g]->GetChildren();
        ASSERT_NE(nullptr, parameters);
        for (std::size_t p = 0; p < std::min<std::size_t>(2, parameters->size()); ++p) {
            auto* parameter = dynamic_cast<CParameter*>((*parameters)[p].get());
            ASSERT_NE(nullptr, parameter);
            const std::vector<std::string> row = {parameter->GetIndex().ToUtf8(), parameter->GetName().ToUtf8(),
                                                  parameter->GetStringValue().ToUtf8()};
            EXPECT_TRUE(LineHoldsInOrder(lines, row)) << row[0] << " " << row[1] << " " << row[2];
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
    // Four pages; with whole faces embedded they were over 800 KB.
    EXPECT_LT(QFileInfo(QString::fromStdString(m_prompt.outputFile)).size(), 150 * 1024);
}

TEST_F(ParameterListPdf, GroupsOnlyPrintsTheGroupLinesWithoutParameters) {
    const std::string text = PrintAnswering(pvn::IDNO);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_NE(std::string::npos, text.find(Title()));
    for (const auto& group : m_root->Children())
        EXPECT_TRUE(LineHoldsInOrder(lines, {group->GetIndex().ToUtf8(), group->GetName().ToUtf8()}))
            << group->GetName().ToUtf8();
    auto* first = dynamic_cast<CParameter*>(m_root->Children()[0]->GetChildren()->front().get());
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(LineHoldsInOrder(lines, {first->GetName().ToUtf8(), first->GetStringValue().ToUtf8()}));
}

TEST_F(ParameterListPdf, OnPaperACellIsCutAtItsEdgeAndTheDocumentIsNamedPVN) {
    printtest::PrintTarget drive(L"/data/settings.pvp");
    const std::wstring longName = L"Überwachung der Drehzahl bei der Rückführung aus dem zweiten Geber des Motors";
    auto tree = printtest::MakeTree(&drive, L"MVR612", L"0231", {{L"1", L"Start", {{L"01", longName.c_str(), 1, L"Ω", 0, 5}}}});
    m_prompt.answers = {pvn::IDYES};
    ASSERT_EQ(GPrintJob::kPrinted, CParameterPrintCommand::Execute(tree.get(), &drive, nullptr, m_prompt));

    const std::string text = PdfText(m_prompt.outputFile);
    EXPECT_NE(std::string::npos, text.find("Überwachung der Drehzahl"));
    EXPECT_EQ(std::string::npos, text.find(CString(longName).ToUtf8()));
    EXPECT_NE(std::string::npos, text.find("Ω"));
    EXPECT_NE(std::string::npos, text.find("/data/settings.pvp"));

    const printtest::ProgramRun info = printtest::RunProgram({"pdfinfo", m_prompt.outputFile});
    ASSERT_NE(-1, info.exitCode);
    const QStringList infoLines = QString::fromStdString(info.output).split(u'\n');
    const auto title = std::find_if(infoLines.begin(), infoLines.end(),
                                    [](const QString& line) { return line.startsWith("Title:"); });
    ASSERT_NE(infoLines.end(), title);
    EXPECT_EQ("PVN", title->mid(6).trimmed().toStdString());
}

TEST_F(ParameterListPdf, WithoutADriveEverythingIsPrintedWithoutAskingOrAFileName) {
    EXPECT_EQ(GPrintJob::kPrinted, CParameterPrintCommand::Execute(m_root, nullptr, nullptr, m_prompt));
    EXPECT_TRUE(m_prompt.asked.empty());
    EXPECT_NE(std::string::npos, PdfText(m_prompt.outputFile).find("Page: 2"));
    EXPECT_EQ(-1, CParameterPrintCommand::Execute(nullptr, s_drive, nullptr, m_prompt));
}

} // namespace
