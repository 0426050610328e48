#pragma once
// The program's application object over a scratch settings folder, with a
// scripted prompt, against drives of the sample library served in-process by the
// simulator on a pseudo-terminal (COM7 in a private ports folder). The bus
// settings are the user's, by default with the generous time-out of tests
// against the simulator; tests of a drive that stops answering give a short one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CControlDriveSet.h"
#include "CDriveControlBar.h"
#include "CDriveDoc.h"
#include "CDriveLibrary.h"
#include "CDriveSimulator.h"
#include "CDriveStatusPanel.h"
#include "CErrorStorage.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "CMultiDocTemplate.h"
#include "CServiceDriveSet.h"
#include "CTarget.h"
#include "CTempPortsFolder.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"
#include "SimulatedBusTiming.h"

namespace online {

// A text of the program as its widgets show it.
inline QString Q(UINT id) { return AppTexts::LoadQ(id); }

constexpr int kPort = 7;
// The library's drives by kind.
constexpr WORD kRegisterAC = 1;   // MVR612
constexpr WORD kRegisterDC = 2;   // GVR612
constexpr WORD kSAP = 3;          // MVR876
constexpr WORD kPanelLink = 11;   // MVR936 standard

// Controls of the status panel.
constexpr int kStateText = 1005, kControlMode = 1008, kRun = 1009, kDirection = 1010, kFrequency = 1017,
              kStatusHex = 1012;

struct BusSettingsText {
    WORD firstNode = 1;
    WORD lastNode = 1;
    int timeOutMs = static_cast<int>(simbus::kAnswerTimeOutMs);
    int retries = 2;
};

inline std::string SettingsFile(const BusSettingsText& bus, int statusRateMs = 100,
                                const std::string& workingDirectory = PVN_DRIVES_DIR) {
    return "[Startup]\nStartInOnlineMode=0\n[BusSettings]\nAutoMode=0\n[UserBusSettings]\nBaudRate=115200\n"
           "ByteSize=8\nCommPort=" + std::to_string(kPort) + "\nFlowControl=0\nParity=0\nStopBits=0\nTimeOut=" +
           std::to_string(bus.timeOutMs) + "\nFirstNode=" + std::to_string(bus.firstNode) + "\nLastNode=" +
           std::to_string(bus.lastNode) + "\nRetries=" + std::to_string(bus.retries) + "\nMVR936Series=0\n"
           "[Environment]\nWorkingDirectory=" + workingDirectory + "\n[StatusPanel]\nUpdateRate=" +
           std::to_string(statusRateMs) + "\n";
}

class OnlineFixture : public ::testing::Test {
protected:
    ~OnlineFixture() override {
        CloseProgram();
        guitest::ProcessEvents();
        CCommunicationFacade::DeInit();
        m_simulator.Stop();
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
    }

    // Closes the documents and the program. A fixture whose hands answer the
    // program's boxes closes it while they are there: a box the closing brings
    // (a report of errors stored last) would otherwise wait for nobody.
    void CloseProgram() {
        if (!m_app) return;
        m_app->CloseAllDocuments();
        guitest::ProcessEvents();
        m_app->DestroyMainWnd();
        m_app->ExitInstance();
        m_app.reset();
    }

    // The library's drives at the nodes on the bus; beforeStart may change the
    // drives before the bus serves them.
    void StartBus(const std::vector<WORD>& nodes, const std::function<void()>& beforeStart = {}) {
        CDriveLibrary library;
        std::string error;
        ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, nodes, error)) << error;
        library.Install(m_simulator, m_services);
        m_controls = std::make_unique<CControlDriveSet>(m_simulator);
        for (WORD node : nodes) {
            if (CPanelLinkDriveModel* panelLink = m_services.PanelLink(node)) m_controls->AddPanelLinkControl(node, *panelLink);
            else if (!m_services.Sap(node)) m_controls->AttachRegisterDrive(node);
        }
        if (beforeStart) beforeStart();
        ASSERT_TRUE(m_simulator.Start(kPort, m_ports.Path(), error)) << error;
    }

    // The program started over the settings, its frame shown. Null, and the
    // test failed with what the program told, when it did not start: nothing
    // after it may read through a frame that is not there, so the caller stops
    // there (ASSERT_TRUE(StartApp(...)), or returns null from a helper).
    [[nodiscard]] CMainFrame* StartApp(const BusSettingsText& bus, int statusRateMs = 100) {
        m_settings.Write("cpvn2.ini", SettingsFile(bus, statusRateMs, m_workingDirectory) + m_extraSettings);
        auto prompt = std::make_unique<ScriptedPrompt>();
        m_prompt = prompt.get();
        m_app = std::make_unique<CMainApp>(std::move(prompt), m_settings.PathC());
        if (!m_app->InitInstance() || !m_app->GetMainFrame()) {
            ADD_FAILURE() << "the program did not start; told:" << Told();
            return nullptr;
        }
        guitest::ProcessEvents();
        m_prompt->Clear();
        return m_app->GetMainFrame();
    }

    // New Online Drive as the user gives it; the active document afterwards.
    CDriveDoc* NewOnlineDrive() {
        Frame().RouteCommand(Cmd::FileNew);
        guitest::ProcessEvents();
        return Frame().GetActiveDriveDoc();
    }

    // New Online Drive until the drive is found, as the user asks again: with a
    // short time-out, a machine busy with other work may hold the simulator's
    // answer past it and the scan finds nothing. A scan that missed opens no
    // document (the active one is then an earlier one); what it told (no drive
    // found, the manual choice cancelled) is dropped when nothing was told
    // before, so that a test sees what the scan that found the drive told. A
    // test that answers the program's own boxes readies its hands for a missed
    // scan's boxes before each try (beforeEachTry). The new document once it is
    // online; null, and the test failed with the reason, when no scan found the
    // drive in time or its document is not online.
    CDriveDoc* NewOnlineDriveUntilFound(const std::function<void()>& beforeEachTry = {}) {
        const bool toldBefore = m_prompt && !m_prompt->Entries().empty();
        CDriveDoc* document = nullptr;
        int tries = 0;
        guitest::PollUntil([&] {
            if (tries > 0 && m_prompt && !toldBefore) m_prompt->Clear();
            if (beforeEachTry) beforeEachTry();
            const std::vector<CDocument*> before = Documents();
            ++tries;
            document = NewOnlineDrive();
            if (std::ranges::find(before, document) != before.end()) document = nullptr;
            return document != nullptr;
        });
        if (document && document->IsOnline()) return document;
        ADD_FAILURE() << (document ? "the new drive document is not online" : "no scan found the drive") << " after "
                      << tries << " tries of New Online Drive; told:" << (m_prompt ? Told() : " (no script)");
        return nullptr;
    }

    // Uses the user settings' node range from now on.
    void ScanNodes(WORD first, WORD last) {
        CBusSettings user = m_app->GetSettings()->GetUserBusSettings();
        user.SetFirstNode(first);
        user.SetLastNode(last);
        m_app->GetSettings()->WriteUserBusSettings(&user);
    }

    CMainFrame& Frame() const { return *m_app->GetMainFrame(); }
    CDriveStatusPanel& Panel() const { return *Frame().GetStatusPanel(); }
    // Local control of the drive, taken with Local unless its status shows it
    // already; whether the status shows it within the wait.
    bool TakeLocalControl(CTarget& drive) {
        if (!(drive.UpdateDriveStatus() && drive.IsLocal())) Frame().RouteCommand(Cmd::LocalMode);
        return guitest::PollUntil([&] { return drive.UpdateDriveStatus() && drive.IsLocal(); });
    }
    // The reference typed into the control bar key by key (the field's filter
    // takes what it takes) and sent with Enter.
    void TypeReference(const QString& text) {
        QLineEdit* edit = Frame().GetDriveControlBar()->ReferenceEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        guitest::ProcessEvents();
    }
    // How often the user was told the text of that number, and everything told, for messages.
    int TimesTold(UINT text) const {
        int times = 0;
        for (const CString& message : m_prompt->Messages()) times += message == AppTexts::Load(text);
        return times;
    }
    std::string Told() const {
        std::string told;
        for (const CString& message : m_prompt->Messages()) told += "\n  " + message.ToUtf8();
        return told;
    }
    std::vector<CDocument*> Documents() const { return m_app->GetBrowserTemplate()->GetDocuments(); }
    // The top-level progress box of that name while it is shown.
    static QWidget* ShownWindow(const char* name) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == name && widget->isVisible()) return widget;
        return nullptr;
    }

    // The definition folder the program works in (the sample library unless a test makes its own).
    std::string m_workingDirectory = PVN_DRIVES_DIR;
    // More sections of cpvn2.ini, written after the fixture's own.
    std::string m_extraSettings;
    CTempPortsFolder m_ports;
    guitest::TempFolder m_settings;
    CDriveSimulator m_simulator;
    CServiceDriveSet m_services{m_simulator};
    std::unique_ptr<CControlDriveSet> m_controls;
    ScriptedPrompt* m_prompt = nullptr;
    std::unique_ptr<CMainApp> m_app;
};

} // namespace online
