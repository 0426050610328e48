// The browser's Print command printing to PDF files, read back with pdftotext:
// a sample drive's whole parameter list and its groups only, built offline from
// the drive library's definition and parameter files, in a small file (its
// fonts hold only the glyphs it uses); the column heads and the group at the
// top of every page; a cell cut at its edge on paper; the document's name.
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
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

// Every page begins with the column headings; on a page after the first the
// group line under them is the group whose rows went on from the page before,
// or the next one; and no page ends with a group line whose rows begin on the
// next. With PVN2_GUI_SNAPSHOT_DIR set, page 2 printed in German as a picture.
TEST_F(ParameterListPdf, EveryPageBeginsWithTheColumnHeadsAndTheGroupItContinues) {
    pvn::LanguageLibrary german;
    ASSERT_TRUE(german.Load(std::string(PVN_BIN_DIR) + "/libpvnger.so")) << german.ErrorText().ToUtf8();
    const struct Restore {
        pvn::ResourceHandle texts = CLibraryFrame::GetResourceHandle();
        ~Restore() { CLibraryFrame::SetResourceHandle(texts); }
    } englishAfterwards;
    for (const bool inGerman : {false, true}) {
        SCOPED_TRACE(inGerman ? "German" : "English");
        if (inGerman) CLibraryFrame::SetResourceHandle(&german);
        m_prompt.asked.clear();
        PrintAnswering(pvn::IDYES);
        std::vector<std::string> groups;
        for (const auto& group : m_root->Children())
            groups.push_back(group->GetIndex().ToUtf8() + " " + group->GetName().ToUtf8());
        // The group line of a line, as its index and name; -1 for any other line.
        const auto groupOf = [&groups](const std::string& line) {
            std::string words;
            std::istringstream in(line);
            for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
            const auto at = std::find(groups.begin(), groups.end(), words);
            return at == groups.end() ? -1 : static_cast<int>(at - groups.begin());
        };
        const std::string page = PrintText(PrintTexts::kPage).ToUtf8();
        const std::string product = PrintText(PrintTexts::kProductName).ToUtf8();
        int lastGroup = -1;
        int pages = 0;
        int continued = 0;   // pages whose top group went on from the page before
        for (int number = 1;; ++number) {
            const std::string text =
                PdfText(m_prompt.outputFile, {"-layout", "-f", std::to_string(number), "-l", std::to_string(number)});
            if (text.find(page + " " + std::to_string(number)) == std::string::npos) break;
            ++pages;
            SCOPED_TRACE("page " + std::to_string(number));
            // The body: the lines between the header and the footer, without empty ones.
            std::vector<std::string> body;
            bool inBody = false;
            for (const std::string& line : Lines(text)) {
                if (line.find(page + " ") != std::string::npos) inBody = true;
                else if (line.find(product) != std::string::npos) break;
                else if (inBody && line.find_first_not_of(" \f") != std::string::npos) body.push_back(line);
            }
            ASSERT_GE(body.size(), 3u);
            EXPECT_TRUE(LineHoldsInOrder({body[0]},
                                         {PrintText(PrintTexts::kName).ToUtf8(), PrintText(PrintTexts::kValue).ToUtf8(),
                                          PrintText(PrintTexts::kUnit).ToUtf8(), PrintText(PrintTexts::kMin).ToUtf8(),
                                          PrintText(PrintTexts::kMax).ToUtf8()}))
                << body[0];
            const int top = groupOf(body[1]);
            EXPECT_NE(-1, top) << "the line under the headings is a group's: " << body[1];
            if (number > 1) EXPECT_TRUE(top == lastGroup || top == lastGroup + 1) << top << " after " << lastGroup;
            if (number > 1 && top == lastGroup) ++continued;
            EXPECT_EQ(-1, groupOf(body.back())) << "a group line ends the page: " << body.back();
            for (const std::string& line : body)
                if (const int group = groupOf(line); group != -1) lastGroup = group;
        }
        EXPECT_GE(pages, 3);
        EXPECT_GE(continued, 1) << "the sample's list breaks inside a group";
        EXPECT_EQ(lastGroup, static_cast<int>(groups.size()) - 1);
        if (inGerman) {
            if (const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR"); folder && *folder)
                printtest::RunProgram({"pdftoppm", "-png", "-r", "80", "-f", "2", "-l", "2", "-singlefile",
                                       m_prompt.outputFile, std::string(folder) + "/german_parameter_list_page2"});
        }
    }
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
