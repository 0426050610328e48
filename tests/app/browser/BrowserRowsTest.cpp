// The browser's rows as an item model (checked throughout by Qt's model
// tester): group rows and the subset row, groups opened and closed, the lazy
// groups of a drive that keeps its parameter structure, and the rules of
// rewriting values, images and texts from the parameters. The rows' reads of a
// drive run with the real parameter classes against the simulated drive
// (BrowserRowsOnSimulatorTest.cpp).
#include <gmock/gmock.h>

#include <QAbstractItemModelTester>

#include "BrowserLazyTree.h"
#include "BrowserRowTexts.h"
#include "BrowserTestSupport.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CCollectingGroup.h"
#include "QtText.h"

using namespace browsertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class BrowserRows : public BrowserFixture {
protected:
    BrowserRows() {
        m_signals = m_drive->Group(L"1", L"OPERATING DATA");
        m_speed = m_signals->Add({L"02", L"SPEED", 102, CParameter::kSignal, 0.0, 30000.0, 1, L"rpm"});
        m_frequency = m_signals->Add({L"03", L"OUTPUT FREQ", 103, CParameter::kSignal, 0.0, 500.0, 10, L"Hz"});
        m_constants = m_drive->Group(L"12", L"CONSTANT SPEEDS");
        m_constant1 = m_constants->Add({L"02", L"CONST SPEED 1", 1202, 1, 0.0, 500.0, 10, L"Hz"});
        m_constant2 = m_constants->Add({L"03", L"CONST SPEED 2", 1203, 1, 0.0, 500.0, 10, L"Hz"});
        m_startUp = m_drive->Group(L"99", L"START-UP DATA");
        m_startUp->lazy = true;
        m_startUp->Add({L"01", L"LANGUAGE", 9901, 1, 0.0, 13.0, 1});
        m_rows.SetDocument(&m_document);
    }

    QString Text(int row, int column) const { return m_model.Text(row, column); }
    std::vector<QString> Column(int column) const {
        std::vector<QString> texts;
        for (int row = 0; row < m_model.RowCount(); ++row) texts.push_back(Text(row, column));
        return texts;
    }
    void Load() {
        m_rows.DeleteAllRows();
        m_rows.InsertSubsetRowIfMembers();
        m_rows.AppendGroupRows(m_document.GetParameterSet());
    }

    CBrowserModel m_model;
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    CBrowserRows m_rows{m_model};
    TestGroup* m_signals;
    TestGroup* m_constants;
    TestGroup* m_startUp;
    TestParameter *m_speed, *m_frequency, *m_constant1, *m_constant2;
};

} // namespace

TEST_F(BrowserRows, GroupRowsComeClosedAfterTheSubsetRowWhenTheSubsetHasMembers) {
    Load();
    EXPECT_THAT(Column(browsercolumns::kName),
                ElementsAre("1  OPERATING DATA", "12  CONSTANT SPEEDS", "99  START-UP DATA"));
    EXPECT_THAT(Column(browsercolumns::kValue), ElementsAre(" ", " ", " "));
    EXPECT_EQ(browser::kGroupClosed, m_model.Image(0));
    EXPECT_FALSE(m_rows.HasSubsetRow());

    m_document.GetSubsetGroup()->AddMember(m_constant2);
    Load();
    ASSERT_EQ(4, m_model.RowCount());
    EXPECT_EQ(QStringLiteral("Parameter Subsets"), Text(0, browsercolumns::kName));
    EXPECT_EQ(browser::kSubsetClosed, m_model.Image(0));
    EXPECT_EQ(m_document.GetSubsetGroup(), m_model.Object(0));
    EXPECT_EQ(m_signals, m_model.data(m_model.index(1, 0), CBrowserModel::kObjectRole).value<void*>());

    // The subset's parameters are marked as such when their rows come.
    EXPECT_TRUE(m_rows.ToggleGroup(0, false));
    EXPECT_THAT(Column(browsercolumns::kName),
                ElementsAre("Parameter Subsets", "03  CONST SPEED 2", "1  OPERATING DATA", "12  CONSTANT SPEEDS",
                            "99  START-UP DATA"));
    EXPECT_TRUE(m_constant2->GetIsSubsetSelectionPar());
    EXPECT_FALSE(m_constant1->GetIsSubsetSelectionPar());
    m_rows.DeleteSubsetRow();
    EXPECT_EQ(QStringLiteral("03  CONST SPEED 2"), Text(0, browsercolumns::kName));
}

TEST_F(BrowserRows, AGroupOpensBelowItsRowAndClosesAgain) {
    Load();
    m_constant1->SetDWValue(125, false);
    EXPECT_TRUE(m_rows.ToggleGroup(1, false));
    EXPECT_THAT(Column(browsercolumns::kName),
                ElementsAre("1  OPERATING DATA", "12  CONSTANT SPEEDS", "02  CONST SPEED 1", "03  CONST SPEED 2",
                            "99  START-UP DATA"));
    EXPECT_THAT(Column(browsercolumns::kValue), ElementsAre(" ", " ", "12.5", "0", " "));
    EXPECT_THAT(Column(browsercolumns::kMax), ElementsAre(" ", " ", "500", "500", " "));
    EXPECT_EQ(browser::kGroupOpen, m_model.Image(1));
    EXPECT_EQ(browser::kBranch, m_model.Image(2));
    EXPECT_EQ(browser::kLastBranch, m_model.Image(3));
    EXPECT_EQ(m_constant1, m_model.Object(2));
    EXPECT_EQ(1, m_rows.GroupRowOf(3));

    // An open group kept open stays; a parameter row toggles nothing.
    EXPECT_FALSE(m_rows.ToggleGroup(1, true));
    EXPECT_FALSE(m_rows.ToggleGroup(2, false));
    // A closed group followed by a group has nothing to close, the last group does.
    EXPECT_FALSE(m_rows.CollapseGroup(0));
    EXPECT_TRUE(m_rows.ToggleGroup(1, false));
    EXPECT_EQ(3, m_model.RowCount());
    EXPECT_EQ(browser::kGroupClosed, m_model.Image(1));
    EXPECT_TRUE(m_rows.CollapseGroup(2));
    EXPECT_THAT(m_ui.Reports(), IsEmpty());
}

// Opening every closed group at once gives the rows opening each in turn gives;
// rows that were there (and what the views hold of them) keep to their rows.
TEST_F(BrowserRows, AllClosedGroupsOpenAtOnceAsTheyWouldOneByOne) {
    SetOnline(true);
    m_document.GetSubsetGroup()->AddMember(m_constant2);
    Load();
    for (int row = m_model.RowCount() - 1; row >= 1; --row) m_rows.ToggleGroup(row, false);
    const std::vector<QString> names = Column(browsercolumns::kName), values = Column(browsercolumns::kValue),
                               units = Column(browsercolumns::kUnit);
    std::vector<int> images;
    for (int row = 0; row < m_model.RowCount(); ++row) images.push_back(m_model.Image(row));

    // Again with the constants open first (the signals group above it opens
    // later) and a view's hold on its last row.
    m_signals->SetUpdated(false);
    Load();
    m_rows.ToggleGroup(m_model.FindRow(m_constants), false);
    const QPersistentModelIndex held = m_model.index(m_model.FindRow(m_constant2), browsercolumns::kUnit);
    const std::vector<int> opened = m_rows.OpenClosedGroups();

    EXPECT_EQ(names, Column(browsercolumns::kName));
    EXPECT_EQ(values, Column(browsercolumns::kValue));
    EXPECT_EQ(units, Column(browsercolumns::kUnit));
    for (int row = 0; row < m_model.RowCount(); ++row)
        EXPECT_EQ(images[static_cast<std::size_t>(row)], m_model.Image(row)) << "row " << row;
    EXPECT_EQ(browser::kSubsetClosed, m_model.Image(0));
    EXPECT_THAT(opened, ElementsAre(m_model.FindRow(m_signals), m_model.FindRow(m_startUp)));
    EXPECT_EQ(m_model.FindRow(m_constant2, m_model.FindRow(m_constants)), held.row());
    EXPECT_EQ(browsercolumns::kUnit, held.column());
    EXPECT_EQ(2, m_signals->reads.load());   // read again: it was marked unread
    EXPECT_TRUE(m_rows.OpenClosedGroups().empty());
}

TEST_F(BrowserRows, AGroupNeverReadCannotBeOpenedOfflineButIsReadOnline) {
    Load();
    EXPECT_TRUE(m_rows.ToggleGroup(2, false));
    EXPECT_EQ(3, m_model.RowCount());
    EXPECT_EQ(browser::kGroupOpen, m_model.Image(2));
    EXPECT_THAT(m_ui.prompt.Messages(), ElementsAre(browsertest::Text(browser::kNotUploadedText)));
    EXPECT_EQ(0, m_startUp->creations.load());
    EXPECT_TRUE(m_rows.ToggleGroup(2, false));
    EXPECT_EQ(browser::kGroupClosed, m_model.Image(2));

    SetOnline(true);
    m_rows.ToggleGroup(2, false);
    EXPECT_EQ(4, m_model.RowCount());
    EXPECT_EQ(1, m_startUp->creations.load());
    EXPECT_THAT(m_ui.waitTexts, ElementsAre(CString(L"Creating parameters for 99 - START-UP DATA group.")));
}

TEST_F(BrowserRows, ARefreshRewritesSignalsAndSubsetValuesAndShowsAValueNotReadAsSuch) {
    m_document.GetSubsetGroup()->AddMember(m_constant2);
    Load();
    m_rows.ToggleGroup(0, false);                           // the subset
    m_rows.ToggleGroup(m_model.FindRow(m_signals), false);
    m_rows.ToggleGroup(m_model.FindRow(m_constants), false);
    const int speedRow = m_model.FindRow(m_speed);
    const int constantRow = m_model.FindRow(m_constant1);
    const int subsetRow = m_model.FindRow(m_constant2);
    ASSERT_EQ(1, subsetRow);
    auto values = [&] {
        return std::vector<QString>{Text(speedRow, browsercolumns::kValue), Text(constantRow, browsercolumns::kValue),
                                    Text(subsetRow, browsercolumns::kValue)};
    };
    m_speed->SetDWValue(1500, false);
    m_constant1->SetDWValue(100, false);
    m_constant2->SetDWValue(200, false);

    m_rows.RefreshValues(false, false);   // offline: nothing to rewrite
    EXPECT_THAT(values(), ElementsAre("0", "0", "0"));
    SetOnline(true);
    m_rows.RefreshValues(false, false);
    EXPECT_THAT(values(), ElementsAre("1500", "0", "20"));
    m_rows.RefreshValues(true, false);
    EXPECT_THAT(values(), ElementsAre("1500", "10", "20"));

    // Online, a value not read from the drive is not shown as the drive's, in a
    // row of any kind, and a read that gives it shows it again.
    m_speed->SetDriveDependent(true);
    m_constant1->SetDriveDependent(true);
    m_speed->SetDWValue(1, false);
    m_rows.RefreshValues(false, false);
    EXPECT_THAT(values(), ElementsAre("Not read", "Not read", "20"));
    m_constant1->SetDriveDependent(false);
    m_rows.RefreshValues(false, false);
    EXPECT_THAT(values(), ElementsAre("Not read", "10", "20"));
    // Offline it is the drive's to say.
    SetOnline(false);
    m_rows.UpdateItemImages();
    EXPECT_EQ(QStringLiteral("Drive Dependant"), Text(speedRow, browsercolumns::kValue));
    EXPECT_EQ(0, m_signals->reads.load() + m_constants->reads.load());
}

TEST_F(BrowserRows, ImagesFollowTheRulesBothWaysAndTextsAreRewrittenFromTheParameters) {
    Load();
    m_rows.ToggleGroup(m_model.FindRow(m_constants), false);
    const int row = m_model.FindRow(m_constant1);
    m_constant1->SetModified(true);
    m_constant2->SetDriveDependent(true);
    m_rows.UpdateItemImages();
    EXPECT_EQ(browser::kModified, m_model.GetRow(row).valueImage);
    EXPECT_EQ(browser::kDriveDependent, m_model.GetRow(row + 1).valueImage);
    EXPECT_EQ(QStringLiteral("Drive Dependant"), Text(row + 1, browsercolumns::kValue));

    m_constant1->SetModified(false);
    SetOnline(true);
    m_rows.UpdateItemImages();
    EXPECT_EQ(browser::kNoImage, m_model.GetRow(row).valueImage);
    EXPECT_EQ(browser::kNoImage, m_model.GetRow(row + 1).valueImage);

    m_constant1->SetUnit(L"rpm");
    m_constant1->SetMaxValue(3000.0);
    m_constant1->SetResolution(1);
    m_constant1->SetDWValue(1500, false);
    m_rows.RefreshItemTexts();
    EXPECT_EQ(QStringLiteral("1500"), Text(row, browsercolumns::kValue));
    EXPECT_EQ(QStringLiteral("rpm"), Text(row, browsercolumns::kUnit));
    EXPECT_EQ(QStringLiteral("3000"), Text(row, browsercolumns::kMax));
}

// A parameter row's Name, Min and Max are made when the row is first read, yet
// read as they were when the row came, until the rules rewrite them.
TEST_F(BrowserRows, TextsMadeOnFirstReadAreThoseOfWhenTheRowCame) {
    Load();
    m_rows.ToggleGroup(m_model.FindRow(m_constants), false);
    const int row = m_model.FindRow(m_constant1);
    m_constant1->SetMinValue(-5.0);
    m_constant1->SetMaxValue(3000.0);
    EXPECT_EQ(QStringLiteral("0"), Text(row, browsercolumns::kMin));
    EXPECT_EQ(QStringLiteral("500"), m_model.data(m_model.index(row, browsercolumns::kMax)).toString());
    EXPECT_EQ(QStringLiteral("02  CONST SPEED 1"), m_model.GetRow(row).texts[browsercolumns::kName]);
    // A rewritten Value leaves the texts still to be made as they were.
    m_model.SetText(row + 1, browsercolumns::kValue, QStringLiteral("7"));
    EXPECT_EQ(QStringLiteral("500"), Text(row + 1, browsercolumns::kMax));
    m_rows.RefreshItemTexts();
    EXPECT_EQ(QStringLiteral("-5"), Text(row, browsercolumns::kMin));
    EXPECT_EQ(QStringLiteral("3000"), Text(row, browsercolumns::kMax));

    // Group rows' blank cells are no text to the view, and still one space to the rules.
    EXPECT_TRUE(m_model.data(m_model.index(0, browsercolumns::kValue)).toString().isEmpty());
    EXPECT_EQ(QStringLiteral(" "), Text(0, browsercolumns::kValue));
    EXPECT_TRUE(m_model.IsGroupRow(0));
}

TEST(BrowserModel, ReportsItsRowsToQtAsATable) {
    guitest::ScopedTexts texts(guitest::English());
    CBrowserModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetHeadings({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Min"),
                       QStringLiteral("Max")});
    model.SetAlignments({0, 1, 2, 1, 1});
    std::vector<CBrowserModel::Row> rows(3);
    rows[1].texts[browsercolumns::kValue] = QStringLiteral("5");
    model.InsertRows(0, std::move(rows));
    model.SetText(1, browsercolumns::kValue, QStringLiteral("6"));
    model.RemoveRows(0, 2);
    model.Clear();
    EXPECT_EQ(QStringLiteral("Unit"), model.headerData(2, Qt::Horizontal).toString());
    EXPECT_EQ(Qt::AlignRight | Qt::AlignVCenter, model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>());
}
