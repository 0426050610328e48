// The I/O Mapping Table dialog on the simulated MVR612: the I/O groups, and each
// opened group's items with the parameters they feed, are fed by or hold, read
// from the drive as the group opens.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "AppTexts.h"
#include "CIOMappingDlg.h"
#include "OnlineFixture.h"

// QStringLists in failure messages as their texts.
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(" | ").toStdString(); }

using namespace online;

namespace {

class IOMapping : public OnlineFixture {
protected:
    CIOMappingDlg* Open() {
        StartBus({kRegisterAC});
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kRegisterAC, kRegisterAC})) return nullptr;
        if (!NewOnlineDriveUntilFound()) return nullptr;
        Frame().RouteCommand(Cmd::ShowIOMappingTable);
        return qobject_cast<CIOMappingDlg*>(Frame().GetIOMappingDlg());
    }
    static int RowOf(CIOMappingDlg& dialog, const QString& name) {
        for (int row = 0; row < dialog.RowCount(); ++row)
            if (dialog.RowTexts(row).value(0) == name) return row;
        return -1;
    }
};

} // namespace

TEST_F(IOMapping, TheGroupsOpenIntoTheirItemsWithTheParametersInUse) {
    CIOMappingDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    ASSERT_EQ(dialog->RowCount(), 4);
    EXPECT_EQ(dialog->RowTexts(3), (QStringList{" Relay Output", "", ""}));
    EXPECT_EQ(dialog->RowImage(3), CIOMappingDlg::kClosedGroup);

    // Relay outputs hold their value: the value's text.
    QTreeWidget* list = dialog->List();
    list->setCurrentItem(list->topLevelItem(3));
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(dialog->RowCount(), 7);
    EXPECT_EQ(dialog->RowImage(3), CIOMappingDlg::kOpenGroup);
    EXPECT_EQ(dialog->RowTexts(4), (QStringList{"Relay Output1", "READY", "1401"}));
    EXPECT_EQ(dialog->RowTexts(6), (QStringList{"Relay Output3", "FAULT(-1)", "1403"}));
    EXPECT_EQ(dialog->RowImage(5), CIOMappingDlg::kItem);
    EXPECT_EQ(dialog->RowImage(6), CIOMappingDlg::kLastItem);
    guitest::SaveSnapshot(dialog, "io_mapping_table");

    // Closing removes the items; another key opens the group again.
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(dialog->RowCount(), 4);
    EXPECT_EQ(dialog->RowImage(3), CIOMappingDlg::kClosedGroup);
}

// One click on a group's "+" image opens the group and one on its "-" closes it,
// whichever row was current; a click on the name only selects, a double click on
// it toggles, and a double click on the image counts once.
TEST_F(IOMapping, OneClickOnAGroupsImageOpensOrClosesIt) {
    CIOMappingDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->RowCount(), 4);
    QTreeWidget* list = dialog->List();
    list->setCurrentItem(list->topLevelItem(0));
    const auto imageOf = [list](int row) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        return QPoint(rect.left() + 4 + list->iconSize().width() / 2, rect.center().y());
    };
    const auto nameOf = [list](int row) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        return QPoint(rect.left() + list->iconSize().width() + 30, rect.center().y());
    };
    for (int group : {3, 0}) {
        SCOPED_TRACE(testing::Message() << "group row " << group);
        const int closed = dialog->RowCount();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, imageOf(group));
        EXPECT_GT(dialog->RowCount(), closed) << "one click did not open the group";
        EXPECT_EQ(dialog->RowImage(group), CIOMappingDlg::kOpenGroup);
        EXPECT_EQ(list->currentItem(), list->topLevelItem(group));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, imageOf(group));
        EXPECT_EQ(dialog->RowCount(), closed) << "one click did not close the group";
        EXPECT_EQ(dialog->RowImage(group), CIOMappingDlg::kClosedGroup);
    }
    // A double click as the window system sends it: press, release, the double click, release.
    const auto doubleClick = [list](QPoint at) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, nameOf(3));
    EXPECT_EQ(dialog->RowCount(), 4) << "a click on the name opened the group";
    EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
    doubleClick(nameOf(3));
    EXPECT_EQ(dialog->RowCount(), 7);
    doubleClick(nameOf(3));
    EXPECT_EQ(dialog->RowCount(), 4);
    doubleClick(imageOf(3));
    EXPECT_EQ(dialog->RowCount(), 7) << "the double click on the image counted twice";
}

TEST_F(IOMapping, EachItemListsEveryParameterItFeedsOrNotSelected) {
    CIOMappingDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    CSimulatedDrive& drive = *m_simulator.Drive(kRegisterAC);
    const QString notSelected = AppTexts::LoadQ(410);
    const auto open = [dialog](const QString& group) {
        const int row = RowOf(*dialog, group);
        dialog->List()->setCurrentItem(dialog->List()->topLevelItem(row));
        dialog->ToggleSelectedGroup();
        return row;
    };
    const auto close = [dialog](int row) {
        dialog->List()->setCurrentItem(dialog->List()->topLevelItem(row));
        dialog->ToggleSelectedGroup();
    };

    // Digital input 3 used by three parameters: three rows of the same name.
    ASSERT_TRUE(drive.SetValue(1102, 3));
    ASSERT_TRUE(drive.SetValue(1601, 3));
    int row = open(" Digital Input");
    ASSERT_GE(row, 0);
    QStringList input3;
    for (int r = row + 1; r < dialog->RowCount(); ++r)
        if (dialog->RowTexts(r).value(0) == "Digital Input3") input3 << dialog->RowTexts(r).value(2);
    EXPECT_EQ(input3, (QStringList{"1102", "1201", "1601"}));
    EXPECT_EQ(dialog->RowTexts(RowOf(*dialog, "Digital Input5")), (QStringList{"Digital Input5", notSelected, notSelected}))
        << "an input nobody uses";
    close(row);

    // The analog output follows the parameter its selector names, read anew each time the group opens.
    row = open(" Analog Output");
    EXPECT_EQ(dialog->RowTexts(row + 1), (QStringList{"Analog Output1", "OUTPUT FREQ", "1501"}));
    close(row);
    ASSERT_TRUE(drive.SetValue(1501, 104));
    open(" Analog Output");
    EXPECT_EQ(dialog->RowTexts(row + 1), (QStringList{"Analog Output1", "CURRENT", "1501"}));
    close(row);
    ASSERT_TRUE(drive.SetValue(1501, 99));   // "NOT SEL"
    open(" Analog Output");
    EXPECT_EQ(dialog->RowTexts(row + 1), (QStringList{"Analog Output1", notSelected, notSelected}))
        << "a selector naming no parameter";
}

TEST_F(IOMapping, EachCommandOpensAWindowAndTheFrameForgetsAClosedOne) {
    CIOMappingDlg* first = Open();
    ASSERT_NE(first, nullptr);
    Frame().RouteCommand(Cmd::ShowIOMappingTable);
    auto* second = qobject_cast<CIOMappingDlg*>(Frame().GetIOMappingDlg());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    second->close();
    guitest::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Frame().GetIOMappingDlg(), nullptr) << "the dialog deleted itself";
    first->close();
}

TEST_F(IOMapping, EveryWindowOnTheDriveListsTheSameTableAndClosesWhenTheDriveGoes) {
    QPointer<CIOMappingDlg> first = Open();
    ASSERT_NE(first, nullptr);
    Frame().RouteCommand(Cmd::ShowIOMappingTable);
    QPointer<CIOMappingDlg> second = qobject_cast<CIOMappingDlg*>(Frame().GetIOMappingDlg());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    // The second window did not free the groups the first one lists.
    QTreeWidget* list = first->List();
    list->setCurrentItem(list->topLevelItem(3));
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(first->RowCount(), 7);
    EXPECT_EQ(first->RowTexts(4), (QStringList{"Relay Output1", "READY", "1401"}));

    // Closing the document closes every window on its drive, not only the newest.
    Frame().GetActiveDriveDoc()->OnCloseDocument();
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_FALSE(second && second->isVisible());
    guitest::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}
