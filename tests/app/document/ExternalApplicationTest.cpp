// External applications from the program against the simulated bus: the Tools
// menu offers the drive model's application, a program that ends with 0 runs
// with its arguments while the port is released and the drive is identified
// anew afterwards; a program that does not exist is reported and the drive is
// worked with as before.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <filesystem>

#include "AppTexts.h"
#include "CDriveInfo.h"
#include "CMDIChildWnd.h"
#include "CSAPBase.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

QAction* ToolsItem(CMainFrame& frame, UINT id) {
    for (QAction* top : frame.menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                if (CMDIFrameWnd::CommandId(item) == id) return item;
    return nullptr;
}

// Opens the menu holding the item, as the user does before choosing from it.
QAction* OpenedItem(CMainFrame& frame, UINT id) {
    QAction* item = ToolsItem(frame, id);
    if (!item) return nullptr;
    for (QAction* top : frame.menuBar()->actions())
        if (QMenu* menu = top->menu(); menu && menu->actions().contains(item)) emit menu->aboutToShow();
    return item;
}

class ExternalApplication : public OnlineFixture {
protected:
    CDriveDoc* Online() {
        StartBus({kRegisterAC});
        if (HasFatalFailure()) return nullptr;
        if (!StartApp({kRegisterAC, kRegisterAC})) return nullptr;
        return NewOnlineDriveUntilFound();
    }
    guitest::TempFolder m_tools;
};

} // namespace

TEST_F(ExternalApplication, TheToolsMenuOffersTheModelsApplicationInRemoteControlOnly) {
    ASSERT_NE(Online(), nullptr);
    QAction* first = OpenedItem(Frame(), Cmd::ExtApp1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Drive event log");
    EXPECT_TRUE(first->isEnabled());
    QAction* second = OpenedItem(Frame(), Cmd::ExtApp2);
    EXPECT_EQ(second->text(), AppTexts::LoadQ(14121));
    EXPECT_FALSE(second->isEnabled());

    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().GetActiveDriveDoc()->GetTarget()->IsLocal(); }));
    EXPECT_FALSE(OpenedItem(Frame(), Cmd::ExtApp1)->isEnabled()) << "a drive in local control runs nothing";
    Frame().RouteCommand(Cmd::LocalMode);
}

TEST_F(ExternalApplication, AProgramThatEndsWellRunsWithItsArgumentsAndTheDriveIsIdentifiedAnew) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    // The script notes the arguments it was given.
    const std::string ran = m_tools.File("ran");
    m_tools.Write("tool", "#!/bin/sh\necho \"$@\" > '" + ran + "'\nexit 0\n");
    std::filesystem::permissions(m_tools.File("tool"), std::filesystem::perms::owner_all);
    CSAPBase::SetForceSAPSpeed(0);
    // The old document's window tells that it went even where the new document
    // takes the old one's memory.
    const QPointer<QMdiSubWindow> oldWindow(Frame().MDIGetActive());

    Frame().RunExternalApplication(CString::FromUtf8(m_tools.File("tool") + " one \"two words\""));
    EXPECT_EQ(m_tools.Read("ran"), "one two words\n");
    EXPECT_EQ(CSAPBase::GetForceSAPSpeed(), 115200u) << "the speed in use is kept for SAP drives";
    EXPECT_TRUE(m_prompt->Messages().empty());
    ASSERT_TRUE(guitest::PollUntil([&] {
        CDriveDoc* now = Frame().GetActiveDriveDoc();
        return now && (now != document || oldWindow.isNull()) && now->IsOnline();
    })) << "the drive was identified anew";
    CSAPBase::SetForceSAPSpeed(0);
}

TEST_F(ExternalApplication, AProgramThatDoesNotExistIsReportedAndTheDriveWorksAsBefore) {
    CDriveDoc* document = Online();
    ASSERT_NE(document, nullptr);
    const CString missing = CString::FromUtf8(m_tools.File("no-such-tool"));
    Frame().RunExternalApplication(missing);
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    const CString expected = AppTexts::LoadReplaced(14122, L"REPLACE", missing);
    EXPECT_EQ(m_prompt->Messages()[0].Left(expected.GetLength()), expected);
    EXPECT_GT(m_prompt->Messages()[0].GetLength(), expected.GetLength()) << "the reason follows";
    guitest::ProcessEvents();
    EXPECT_EQ(Frame().GetActiveDriveDoc(), document);
    EXPECT_TRUE(document->IsOnline());
    // The status updates run again: a fault of the drive reaches the panel.
    CSimulatedDrive& drive = *m_simulator.Drive(kRegisterAC);
    m_controls->Register(kRegisterAC)->RaiseFault(drive, 7);
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kStateText) == AppTexts::LoadQ(148); }));
}
