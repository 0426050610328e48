// The download differences of a SAP drive: the exceptions listed, and a value
// corrected there and written at once.
#include "ParameterDocumentsFixture.h"

namespace {

using namespace online;
using namespace paramdocs;

TEST_F(ParameterDocuments, AValueTheDriveRefusedInADownloadIsListedAndCorrectedThere) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kSAP}));
    ASSERT_TRUE(StartApp({kSAP, kSAP}));
    m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(1);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(CDriveDoc::UploadAllParameters(document->GetParameterSet()));
    // The drive now takes at most 3.0 s for ACCELER TIME 1, which holds 5.0 s.
    ASSERT_TRUE(m_services.Sap(kSAP)->SetLimits(22, 2, 0, 30));
    m_prompt->Clear();
    Frame().RouteCommand(Cmd::DownloadAll);
    EXPECT_FALSE(m_prompt->Messages().empty()) << "the refused value is reported";

    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDYES);   // the online change
    bool stayedOpen = false;
    m_prompt->QueueDialog([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CDownloadDiffDlg&>(shown);
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Over the limit 1"));
        const QStringList row{"2202 ACCELER TIME 1", "5", "5", "s", "0", "3"};
        for (int column = 0; column < row.size(); ++column)
            EXPECT_EQ(list->topLevelItem(1)->text(column), row[column]) << column;
        guitest::SaveSnapshot(&dialog, "download_differences");
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        CDiffListCombo* editor = dialog.Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->lineEdit(), nullptr);
        editor->lineEdit()->selectAll();
        QTest::keyClicks(editor->lineEdit(), QStringLiteral("2,5"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("2.5")) << "the value read back";
        QTest::keyClick(list, Qt::Key_Escape);
        stayedOpen = dialog.isVisible();
        dialog.accept();
    });
    CDownloadDiffDlg dialog(nullptr, document->GetTarget());
    EXPECT_EQ(dialog.DoModal(), pvn::IDOK);
    EXPECT_TRUE(stayedOpen) << "Escape in the list does not close the dialog";
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(189)});
    WORD value = 0;
    ASSERT_TRUE(m_services.Sap(kSAP)->ReadParameter(22, 2, value));
    EXPECT_EQ(value, 25);
}

// A correction whose write fails: the drive took the first attempt, its answer
// was lost, and it was busy for the second. Read back, the cell shows the value
// and no box says it failed. When the read back is refused as well, the cell
// shows the value as not known, not the old one, and one box tells the failure.
TEST_F(ParameterDocuments, ACorrectionWhoseWriteFailedShowsWhatTheDriveHoldsOrThatItIsNotKnown) {
    // The drive's service function, once armed, loses the answer to the write
    // that changes ACCELER TIME 1 and answers its repeat busy; the read back
    // after it may be refused. Set before the bus serves: the table is not
    // changed while requests come.
    struct Lost {
        std::mutex lock;
        bool armed = false;
        bool refuseReadBack = false;
        CFunctionTable::Bytes write;
    };
    auto lost = std::make_shared<Lost>();
    StartBus({kSAP}, [this, lost] {
        CSAPDriveModel* sap = m_services.Sap(kSAP);
        CFunctionTable& functions = m_simulator.Functions();
        const CFunctionTable::Function service = *functions.Find(pvn::wire::kSapFunction);
        functions.Register(pvn::wire::kSapFunction, service.length,
                           [service, lost, sap](CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
                               std::unique_lock guard(lost->lock);
                               if (!lost->write.empty() && request == lost->write) {
                                   lost->write.clear();
                                   return CFunctionTable::ExceptionAnswer(request[0], 6);
                               }
                               WORD before = 0, after = 0;
                               sap->ReadParameter(22, 2, before);
                               CFunctionTable::Bytes answer = service.handler(drive, request);
                               sap->ReadParameter(22, 2, after);
                               if (!lost->armed || before == after) return answer;
                               lost->armed = false;
                               lost->write = request;
                               if (lost->refuseReadBack) sap->RefuseReads(22, 2, 0x9204);
                               return CFunctionTable::Bytes{};
                           });
    });
    ASSERT_TRUE(StartApp({kSAP, kSAP}));
    m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(1);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(CDriveDoc::UploadAllParameters(document->GetParameterSet()));
    CSAPDriveModel& sap = *m_services.Sap(kSAP);
    ASSERT_TRUE(sap.SetLimits(22, 2, 0, 30));
    m_prompt->Clear();
    Frame().RouteCommand(Cmd::DownloadAll);
    struct Case {
        bool refuseReadBack;
        QString typed;
        QString shown;
        WORD drive;
        std::size_t boxes;   // besides the online-change question
    } cases[] = {{false, "2,5", "2.5", 25, 0}, {true, "2", "?", 20, 1}};
    for (const Case& c : cases) {
        {
            std::lock_guard guard(lost->lock);
            lost->armed = true;
            lost->refuseReadBack = c.refuseReadBack;
        }
        m_prompt->Clear();
        m_prompt->QueueAnswer(pvn::IDYES);   // the online change
        m_prompt->QueueDialog([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CDownloadDiffDlg&>(shown);
            QTreeWidget* list = dialog.List();
            ASSERT_EQ(list->topLevelItemCount(), 2);
            emit list->itemDoubleClicked(list->topLevelItem(1), 1);
            ASSERT_NE(dialog.Editor(), nullptr);
            dialog.Editor()->lineEdit()->selectAll();
            QTest::keyClicks(dialog.Editor()->lineEdit(), c.typed);
            QTest::keyClick(dialog.Editor(), Qt::Key_Return);
            EXPECT_EQ(list->topLevelItem(1)->text(1), c.shown) << c.typed.toStdString();
            dialog.accept();
        });
        CDownloadDiffDlg dialog(nullptr, document->GetTarget());
        dialog.DoModal();
        sap.RefuseReads(22, 2, 0);
        EXPECT_EQ(m_prompt->Messages().size(), 1 + c.boxes) << c.typed.toStdString();
        WORD value = 0;
        ASSERT_TRUE(sap.ReadParameter(22, 2, value));
        EXPECT_EQ(value, c.drive) << "the drive took the write";
    }
}

TEST_F(ParameterDocuments, TheDownloadDifferencesListEachKindAndItsParameters) {
    constexpr WORD kSample = 4;
    m_services.AddSapDrive(kSample, CSAPDriveModel::Sample());
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kSample, kSample}));
    m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(1);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    struct Row {
        int row;
        QString name;       // the start of the Name column
        QString value;      // empty: not looked at
        QString download;
    } rows[] = {
        {0, "Below the limit 1", "", ""},  {1, "1105 ", "50", "5"},   {2, "Invalid values 1", "", ""},
        {3, "1001 ", "", ""},              {4, "Extra parameters 1", "", ""}, {5, "1201 ", "?", ""},
        {6, "Missing parameters 3", "", ""}, {7, "1003 ", "", "?"}, {8, "9901 ", "", "?"},
        {9, "9902 ", "", "?"},
    };
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDOK);    // the refused value's message
    m_prompt->QueueAnswer(pvn::IDNO);    // the online change of a picked entry, declined
    m_prompt->QueueAnswer(pvn::IDYES);   // then accepted
    m_prompt->QueueDialog([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CDownloadDiffDlg&>(shown);
        QTreeWidget* list = dialog.List();
        // The browser's columns, the downloaded value after the Value column and as wide.
        QStringList headings;
        for (int column = 0; column < list->columnCount(); ++column) headings << list->headerItem()->text(column);
        EXPECT_EQ(headings, QStringList({"Name", "Value", "Dwnld Value", "Unit", "Min", "Max"}));
        EXPECT_EQ(list->columnWidth(2), list->columnWidth(1));
        EXPECT_EQ(list->columnWidth(3), 40);
        ASSERT_EQ(list->topLevelItemCount(), 10);
        for (const Row& r : rows) {
            const QTreeWidgetItem* item = list->topLevelItem(r.row);
            EXPECT_TRUE(item->text(0).startsWith(r.name)) << r.row << ": " << item->text(0).toStdString();
            if (!r.value.isEmpty()) {
                EXPECT_EQ(item->text(1), r.value) << r.row;
            }
            if (!r.download.isEmpty()) {
                EXPECT_EQ(item->text(2), r.download) << r.row;
            }
        }
        // An extra parameter is not edited; a kind row neither.
        for (int row : {4, 5}) {
            emit list->itemDoubleClicked(list->topLevelItem(row), 1);
            EXPECT_EQ(dialog.Editor(), nullptr) << row;
        }
        // A typed value below the limit is refused and nothing is written.
        emit list->itemDoubleClicked(list->topLevelItem(1), 1);
        ASSERT_NE(dialog.Editor(), nullptr);
        dialog.Editor()->lineEdit()->selectAll();
        QTest::keyClicks(dialog.Editor()->lineEdit(), QStringLiteral("1,5"));
        QTest::keyClick(dialog.Editor(), Qt::Key_Return);
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("50"));
        // A value picked from a list is written at once, after the online-change
        // question: declined, the drive keeps its value; accepted, the cell shows
        // the value read back.
        const QString before = list->topLevelItem(3)->text(1);
        for (const bool accept : {false, true}) {
            emit list->itemDoubleClicked(list->topLevelItem(3), 1);
            CDiffListCombo* editor = dialog.Editor();
            ASSERT_NE(editor, nullptr);
            ASSERT_GE(editor->count(), 2);
            const int pick = editor->currentIndex() == 0 ? 1 : 0;
            editor->setCurrentIndex(pick);
            emit editor->activated(pick);
            EXPECT_EQ(dialog.Editor(), nullptr) << "the pick ends the edit";
            if (accept) EXPECT_EQ(list->topLevelItem(3)->text(1), editor->itemText(pick));
            else EXPECT_EQ(list->topLevelItem(3)->text(1), before);
        }
        dialog.accept();
    });
    CDownloadDiffDlg dialog(nullptr, document->GetTarget());
    dialog.DoModal();
    EXPECT_EQ(m_prompt->Messages().size(), 3u) << "157, then the question twice";
    WORD value = 0;
    ASSERT_TRUE(m_services.Sap(kSample)->ReadParameter(11, 5, value));
    EXPECT_EQ(value, 500) << "the refused value was not written";
    ASSERT_TRUE(m_services.Sap(kSample)->ReadParameter(10, 1, value));
    EXPECT_NE(value, 2) << "the accepted pick was written";
}

} // namespace
