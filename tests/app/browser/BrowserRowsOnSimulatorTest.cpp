// The browser's rows reading a drive of the sample library with the real
// parameter classes, served by the in-process simulator: a group read once as
// it opens and a refused read shown and reported, and a read of the whole set
// that fails keeping the user's marks. The rows' own rules (which rows, their
// texts and images) are tested on a drive in memory (BrowserRowsTest.cpp).
#include <gmock/gmock.h>

#include <QAbstractItemModelTester>

#include "BrowserRowTexts.h"
#include "BrowserTestSupport.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CLibraryDriveFixture.h"

using namespace browsertest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr WORD kNode = 1;   // MVR612, a register drive

class BrowserRowsOnSimulator : public CLibraryDriveFixture {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        ServeLibrary({kNode});
        std::unique_ptr<CTarget> drive = BuildDrive(kNode);
        ASSERT_NE(nullptr, drive);
        // The drive's refusals are answers: the bus keeps the time-out of a
        // drive that is there, which a busy machine's late answer meets too.
        m_frequency = ParameterAt(*drive, 103);       // OUTPUT FREQ, a signal of group 1
        m_constant1 = ParameterAt(*drive, 1202);      // CONST SPEED 1 of group 12
        ASSERT_TRUE(m_frequency && m_constant1);
        m_signals = m_frequency->GetParent();
        m_constants = m_constant1->GetParent();
        m_document.AdoptTarget(std::move(drive));
        m_document.SetConnectionBlocked(0);
        m_document.SetOnline(true);
        CParameterSet::SetOnline(true);
        m_rows.SetDocument(&m_document);
        m_rows.DeleteAllRows();
        m_rows.InsertSubsetRowIfMembers();
        m_rows.AppendGroupRows(m_document.GetParameterSet());
    }
    void TearDown() override {
        m_rows.DeleteAllRows();
        CParameterSet::SetOnline(false);
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        CLibraryDriveFixture::TearDown();
    }

    CSimulatedDrive& Drive() { return *m_simulator.Drive(kNode); }
    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
    QString Value(CParameterSet* parameter) const {
        return m_model.Text(m_model.FindRow(parameter), browsercolumns::kValue);
    }

    guitest::ScopedTexts m_texts{guitest::English()};
    RecordingUi m_ui;
    CDriveDoc m_document;
    CBrowserModel m_model;
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    CBrowserRows m_rows{m_model};
    CParameter* m_frequency = nullptr;
    CParameter* m_constant1 = nullptr;
    CParameterSet* m_signals = nullptr;
    CParameterSet* m_constants = nullptr;
};

} // namespace

TEST_F(BrowserRowsOnSimulator, OnlineAGroupIsReadOnceWhenItOpensAndAFailedReadIsReported) {
    Drive().SetValue(103, 321);
    std::uint64_t before = Requests();
    m_rows.ToggleGroup(m_model.FindRow(m_signals), false);
    EXPECT_GT(Requests(), before);
    EXPECT_TRUE(m_signals->IsUpdated());
    EXPECT_EQ(QStringLiteral("32.1"), Value(m_frequency));
    before = Requests();
    m_rows.ToggleGroup(m_model.FindRow(m_signals), false);
    m_rows.ToggleGroup(m_model.FindRow(m_signals), false);
    EXPECT_EQ(before, Requests());

    const int row = m_model.FindRow(m_constants);
    Drive().RefuseReads(1202, 2);
    m_rows.ToggleGroup(row, false);
    EXPECT_FALSE(m_constants->IsUpdated());
    ASSERT_EQ(1u, m_ui.Reports().size());
    EXPECT_THAT(m_ui.Reports()[0].ToUtf8(), HasSubstr("1202"));
    EXPECT_EQ(browser::kGroupOpen, m_model.Image(row));
    EXPECT_THAT(m_model.Text(m_model.FindRow(m_constant1), browsercolumns::kName).toStdString(),
                HasSubstr("CONST SPEED 1"));
    EXPECT_EQ(QStringLiteral("Not read"), Value(m_constant1));   // no value passes for the drive's
}

TEST_F(BrowserRowsOnSimulator, ARefreshThatReadsTheSetKeepsTheModifiedMarksWhenTheReadFails) {
    m_constant1->SetModified(true);
    Drive().RefuseReads(1202, 2);
    m_rows.RefreshValues(true, true);
    EXPECT_TRUE(m_constant1->IsModified());
    EXPECT_THAT(m_ui.waitTexts, ElementsAre(CString(L"Uploading parameters...")));
    EXPECT_EQ(1u, m_ui.Reports().size());
    // Group rows are marked read; the first row is never visited.
    EXPECT_TRUE(m_constants->IsUpdated());
    EXPECT_FALSE(m_model.Object(0)->IsUpdated());

    Drive().RefuseReads(1202, 0);
    Drive().SetValue(1202, 55);
    m_rows.RefreshValues(true, true);
    EXPECT_FALSE(m_constant1->IsModified());
    EXPECT_EQ(55u, m_constant1->GetDWValue());
}
