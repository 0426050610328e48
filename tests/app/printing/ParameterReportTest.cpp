// The parameter list and the common settings reports on a recording canvas
// (fixed pitch at 600 dots per inch): rows and their cells, groups only, the
// header and footer of each page, the two reports' differences, the pause of a
// large drive's updates around each group, and the footer's file name.
#include <QDate>
#include <QLocale>
#include <map>
#include <set>

#include "CParameterPrintJob.h"
#include "CSPCommonPrintJob.h"
#include "IParameterPrintView.h"
#include "PrintTestSupport.h"
#include "PrintTexts.h"

namespace {

using printtest::GroupSpec;
using printtest::PrintTarget;
using Record = GRecordingCanvas::Record;
using Rows = std::vector<std::vector<std::wstring>>;

using printtest::kChar;

// Prints the two reports onto a canvas that records each text, then compares the records with rows
// written out by hand. Recorded slips that canvas into a job through AttachPrinterDC, Run prints,
// and BodyRows and Outside split the records by the body rectangle into table, header and footer.
// Where the order of calls matters, FakeView and PrintTarget write into one event list. The canvas
// is reached through the job, so a test reads it after Run and while the job still exists.
template <class Job>
class Recorded : public Job {
public:
    using Job::Job;
    // Null until printing attaches the canvas. It does not own: the canvas went to the base class
    // as a unique_ptr.
    GRecordingCanvas* canvas = nullptr;
    // The base depends on the template parameter, so its member is found only through this.
    const GRect& Body() const { return this->m_rectBody; }

protected:
    std::unique_ptr<IPrintCanvas> AttachPrinterDC() override {
        auto recording = std::make_unique<GRecordingCanvas>();
        // The address is taken before ownership is given away by the return.
        canvas = recording.get();
        return recording;
    }
};

// The browser view: hands out a group's children and notes what it was asked.
class FakeView : public IParameterPrintView {
public:
    // Keeps a reference, so the list must outlive the view.
    explicit FakeView(std::vector<std::string>& events) : m_events(events) {}
    const CParameterSetList* EnsureGroupInitialized(CParameterSet* group, bool create) override {
        // The request is noted even when it is then refused. The suffix marks a call with create
        // false; no expected list holds it, so the jobs must ask with true.
        m_events.push_back("ensure " + group->GetIndex().ToUtf8() + (create ? "" : " without creating"));
        return refused.count(group->GetIndex().ToUtf8()) ? nullptr : group->GetChildren();
    }
    void StopRefreshThread() override { m_events.push_back("stop refresh"); }
    void StartRefreshThread() override { m_events.push_back("start refresh"); }

    // Holds group indexes such as "1"; a group named here gets null instead of its children.
    std::set<std::string> refused;   // groups whose children cannot be had

private:
    std::vector<std::string>& m_events;
};

// The second group has no parameters, so its line must be followed directly by the next group's
// empty line. The limits include a negative one and a maximum equal to the value.
const std::vector<GroupSpec> kGroups = {
    {L"1", L"Start", {{L"01", L"Speed", 1.5, L"rpm", 0, 1.5}, {L"02", L"Ramp", 2.25, L"s", 0.5, 10}}},
    {L"2", L"Empty", {}},
    {L"3", L"Limits", {{L"01", L"Current", 12, L"A", -20, 20}}},
};

class ParameterReport : public ::testing::Test {
protected:
    void SetUp() override { m_prompt.outputFile = m_folder.File("report.pdf"); }

    // Returns void because ASSERT_EQ can only be used in such a function.
    template <class Job>
    void Run(Recorded<Job>& job) {
        job.SetPrompt(&m_prompt);
        ASSERT_EQ(GPrintJob::kPrinted, job.Print());
    }

    // The lines of the body, each as its texts left to right, page after page.
    template <class Job>
    static Rows BodyRows(const Recorded<Job>& job) {
        Rows rows;
        // No record has page -1, so the first text in the body opens a row.
        std::pair<int, int> line{-1, -1};
        for (const Record& record : job.canvas->Texts()) {
            // The top edge belongs to the body and the bottom edge does not. Outside tests the
            // exact opposite, so no text is counted twice or lost between the two.
            if (record.y < job.Body().top || record.y >= job.Body().bottom) continue;
            // A row goes on while page and height stay the same, so the texts of a line must be
            // recorded one after the other. Comparing the page too keeps apart lines at the same
            // height on neighbouring pages.
            if (std::make_pair(record.page, record.y) != line) rows.emplace_back();
            line = {record.page, record.y};
            rows.back().push_back(record.text);
        }
        return rows;
    }

    // Texts above or below the body on a page.
    template <class Job>
    static std::vector<Record> Outside(const Recorded<Job>& job, int page, bool above) {
        std::vector<Record> texts;
        for (const Record& record : job.canvas->Texts(page))
            if (above ? record.y < job.Body().top : record.y >= job.Body().bottom) texts.push_back(record);
        return texts;
    }

    PrintTarget m_drive{L"/data/drive.pvp"};
    // Declared after the drive whose address it is built with, so it is also destroyed before it.
    std::unique_ptr<CParameterGroup> m_tree = printtest::MakeTree(&m_drive, L"MVR612", L"0231", kGroups);
    printtest::TempFolder m_folder;
    printtest::ScriptedPrintPrompt m_prompt;
};

TEST_F(ParameterReport, EveryGroupIsFollowedByItsParametersWithValueUnitAndLimits) {
    Recorded<CParameterPrintJob> job(m_tree.get(), true, L"/data/drive.pvp", nullptr, nullptr);
    Run(job);
    // An empty line is recorded as a single blank. The heading "Name" stands over the index column
    // and a blank over the names, which gives headings and parameters six cells each.
    const Rows expected = {
        {L" "},
        {L"Name", L" ", L"Value", L"Unit", L"Min", L"Max"},
        {L" "},
        {L"1", L"Start"},
        {L"01", L"Speed", L"1.5", L"rpm", L"0", L"1.5"},
        {L"02", L"Ramp", L"2.25", L"s", L"0.5", L"10"},
        {L" "},
        {L"2", L"Empty"},
        {L" "},
        {L"3", L"Limits"},
        {L"01", L"Current", L"12", L"A", L"-20", L"20"},
    };
    EXPECT_EQ(expected, BodyRows(job));
    EXPECT_EQ(1, job.canvas->PagesStarted());
}

TEST_F(ParameterReport, GroupsOnlyPrintsAnEmptyLineAndTheLineOfEachGroup) {
    std::vector<std::string> events;
    FakeView view(events);
    Recorded<CParameterPrintJob> job(m_tree.get(), false, L"", &m_drive, &view);
    Run(job);
    const Rows expected = {{L" "}, {L"Name", L" ", L"Value", L"Unit", L"Min", L"Max"},
                           {L" "}, {L"1", L"Start"},
                           {L" "}, {L"2", L"Empty"},
                           {L" "}, {L"3", L"Limits"}};
    EXPECT_EQ(expected, BodyRows(job));
    // Without parameters the job has no need of a group's children: the view is there but must not
    // be asked.
    EXPECT_TRUE(events.empty());
}

TEST_F(ParameterReport, TheCommonSettingsReportPrintsSectionNamesAcrossTheBodyAndFullIndexes) {
    Recorded<CSPCommonPrintJob> job(m_tree.get(), true, L"", &m_drive, nullptr);
    Run(job);
    // Here a section line is the name alone, and a parameter's index is preceded by its group's:
    // group 1 and parameter 01 give 1.01.
    const Rows expected = {
        {L" "},         {L"Name", L" ", L"Value", L"Unit", L"Min", L"Max"},
        {L" "},         {L"Start"},
        {L"1.01", L"Speed", L"1.5", L"rpm", L"0", L"1.5"},
        {L"1.02", L"Ramp", L"2.25", L"s", L"0.5", L"10"},
        {L" "},         {L"Empty"},
        {L" "},         {L"Limits"},
        {L"3.01", L"Current", L"12", L"A", L"-20", L"20"},
    };
    EXPECT_EQ(expected, BodyRows(job));
    // The section name's cell must span the whole body, not just the width of one column.
    for (const Record& record : job.canvas->Texts()) {
        if (record.text != L"Start") continue;
        EXPECT_EQ(job.Body().left, record.rect.left);
        EXPECT_EQ(job.Body().right, record.rect.right);
    }
    // The second text above the body is the title, after the date and time.
    EXPECT_EQ(PrintText(PrintTexts::kSPCommonParameters) + L" (MVR612/0231)", CString(Outside(job, 1, true)[1].text));
}

TEST_F(ParameterReport, ALongSectionNameIsCutAtTheBodysRightEdge) {
    std::wstring longName(200, L'W');
    auto tree = printtest::MakeTree(&m_drive, L"SP", L"1", {{L"1", longName.c_str(), {}}});
    Recorded<CSPCommonPrintJob> job(tree.get(), true, L"", nullptr, nullptr);
    Run(job);
    const Rows rows = BodyRows(job);
    // An empty line, the headings, another empty line and the section name, which is therefore row
    // 3.
    ASSERT_EQ(4u, rows.size());
    // Whole characters only: the body's width divided by the fixed pitch, rounded down, and fewer
    // than the 200 given.
    EXPECT_EQ(static_cast<std::size_t>(job.Body().Width() / kChar), rows[3][0].size());
}

TEST_F(ParameterReport, EveryPageHasTheHeaderWithItsNumberAndTheFooterWithTheFileName) {
    std::vector<printtest::ParameterSpec> many;
    // With the headings and the group line, 80 parameters are too many for one page but fit on
    // two.
    for (int i = 0; i < 80; ++i) many.push_back({L"01", L"Parameter", 1, L"V", 0, 100});
    auto tree = printtest::MakeTree(&m_drive, L"MVR612", L"0231", {{L"1", L"Many", many}});
    Recorded<CParameterPrintJob> job(tree.get(), true, L"/data/drive.pvp", nullptr, nullptr);
    Run(job);
    ASSERT_EQ(2, job.canvas->PagesStarted());

    const CString title = PrintText(PrintTexts::kParametersAndSignals) + L" (MVR612/0231)";
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        const std::vector<Record> header = Outside(job, page, true);
        ASSERT_EQ(3u, header.size());   // date and time, title, page
        EXPECT_EQ(job.Body().left, header[0].x);
        EXPECT_EQ(title, CString(header[1].text));
        EXPECT_EQ(PrintText(PrintTexts::kPage) + L" " + CString(std::to_wstring(page)), CString(header[2].text));
        // The page number is flush right: its start plus its characters times their width must
        // meet the body's edge.
        EXPECT_EQ(job.Body().right,
                  header[2].x + static_cast<int>(header[2].text.size()) * job.canvas->CharWidth(header[2].font));

        const std::vector<Record> footer = Outside(job, page, false);
        ASSERT_EQ(3u, footer.size());
        EXPECT_EQ(PrintText(PrintTexts::kProductName) + L" " + PrintText(PrintTexts::kVersion), CString(footer[0].text));
        EXPECT_EQ(PrintText(PrintTexts::kMakerName), CString(footer[1].text));
        EXPECT_EQ(L"/data/drive.pvp", footer[2].text);
        EXPECT_EQ(footer[0].y, footer[1].y);
        EXPECT_EQ(job.Body().bottom + 3 * 93, footer[0].y);
        EXPECT_EQ(footer[0].y + 93, footer[2].y);
    }
    // The first row of the second page stands at the body's top.
    EXPECT_EQ(job.Body().top, job.canvas->Texts(2)[3].y);
}

// The date in the header is in the program's language (the default locale the
// program sets), whatever the machine's locale.
TEST_F(ParameterReport, TheHeadersDateIsInTheProgramsLanguage) {
    // Holds the default locale in force before the test changes it for the whole process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto tree = printtest::MakeTree(&m_drive, L"MVR612", L"0231", {{L"1", L"Group", {}}});
    Recorded<CParameterPrintJob> job(tree.get(), false, L"", nullptr, nullptr);
    // The date is taken before and after printing, and either is accepted, because midnight may
    // pass in between.
    const QDate before = QDate::currentDate();
    Run(job);
    const QDate after = QDate::currentDate();
    // Restored before the first check in this method, so a failed assertion cannot leave later
    // tests in German.
    QLocale::setDefault(previous);
    const std::vector<Record> header = Outside(job, 1, true);
    ASSERT_FALSE(header.empty());
    const QString printed = QString::fromStdWString(header[0].text);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The blank after the date makes sure that the printed date ends there, so one with a longer
    // year would not match.
    EXPECT_TRUE(printed.startsWith(german.toString(before, QLocale::ShortFormat) + ' ') ||
                printed.startsWith(german.toString(after, QLocale::ShortFormat) + ' '))
        << printed.toStdString();
}

TEST_F(ParameterReport, ALargeDrivesUpdatesRestWhileEachGroupIsRead) {
    struct Case {
        const char* what;
        bool large;
        bool withView;
        bool withDrive;
        std::vector<std::string> events;
    };
    // Both kinds of updates stop before a group is fetched and start again right after it, group
    // by group, even for the empty group 2. They do not rest through the whole print.
    const std::vector<std::string> paused = {"stop refresh", "stop status", "ensure 1", "start refresh", "start status",
                                             "stop refresh", "stop status", "ensure 2", "start refresh", "start status",
                                             "stop refresh", "stop status", "ensure 3", "start refresh", "start status"};
    // The pause needs a large drive and a view together. Without a drive the view is still asked
    // for each group; without a view nothing is noted, and the children come from the tree.
    const Case cases[] = {
        {"large drive with a view", true, true, true, paused},
        {"small drive", false, true, true, {"ensure 1", "ensure 2", "ensure 3"}},
        {"no drive", true, true, false, {"ensure 1", "ensure 2", "ensure 3"}},
        {"no view", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintTarget drive(L"", c.large);
        // The view writes into the drive's own list, so calls to either one appear in the order
        // they were made.
        std::vector<std::string>& events = drive.events;
        FakeView view(events);
        Recorded<CParameterPrintJob> job(m_tree.get(), true, L"", c.withDrive ? &drive : nullptr,
                                         c.withView ? &view : nullptr);
        Run(job);
        EXPECT_EQ(c.events, events);
        // Pausing must not change the output: 2 lines of heading, 2 for each of the 3 groups and 3
        // parameters make 11.
        EXPECT_EQ(11u, BodyRows(job).size());
    }
}

TEST_F(ParameterReport, AGroupWhoseParametersCannotBeHadPrintsItsLineOnly) {
    std::vector<std::string> events;
    FakeView view(events);
    view.refused = {"1"};
    Recorded<CParameterPrintJob> job(m_tree.get(), true, L"", &m_drive, &view);
    Run(job);
    const Rows rows = BodyRows(job);
    // The refused group loses its two parameters, 11 - 2 = 9, and the job still prints the groups
    // after it.
    ASSERT_EQ(9u, rows.size());
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"Start"}), rows[3]);
    // The row after the refused group's line is already the empty line before group 2.
    EXPECT_EQ((std::vector<std::wstring>{L" "}), rows[4]);
}

TEST_F(ParameterReport, AnEmptyParameterSetPrintsTheHeadingsOnly) {
    auto empty = printtest::MakeTree(&m_drive, L"MVR612", L"0231", {});
    Recorded<CParameterPrintJob> job(empty.get(), true, L"", nullptr, nullptr);
    Run(job);
    // The empty line before a group belongs to that group, so with no groups none follows the
    // headings.
    EXPECT_EQ((Rows{{L" "}, {L"Name", L" ", L"Value", L"Unit", L"Min", L"Max"}}), BodyRows(job));
}

TEST(FooterFileName, IsTheDrivesParameterFileUnlessItIsADriveParameterFile) {
    struct Case {
        const wchar_t* path;   // null: no drive
        const wchar_t* shown;
    };
    // The ending is compared without regard to case, as DRIVE.PaR shows, and needs its dot: a file
    // named just "par" is shown.
    const Case cases[] = {
        {nullptr, L""},
        {L"", L""},
        {L"/data/MVR612-231_EUR_400V_Scalar_Industrial_En.par", L""},
        {L"/data/DRIVE.PaR", L""},
        {L"/data/settings.pvp", L"/data/settings.pvp"},
        {L"/data/par", L"/data/par"},
    };
    for (const Case& c : cases) {
        // The drive object needs a path in every case, so a null one becomes an empty text here,
        // while the call below gets a null drive.
        PrintTarget drive(c.path ? c.path : L"");
        EXPECT_EQ(CString(c.shown), GParameterTableJob::FooterFileName(c.path ? &drive : nullptr))
            << (c.path ? CString(c.path).ToUtf8() : "no drive");
    }
}

} // namespace
