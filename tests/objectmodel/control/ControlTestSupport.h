#pragma once
// What the control tests share: a drive whose panel and status are built from a
// definition file, recording listeners and message boxes, and bounded waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CControlBuild.h"
#include "CControlPanel.h"
#include "CDriveInfo.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CSAPDriveTexts.h"
#include "CSAPNoticeListener.h"
#include "CTarget.h"
#include "DriveTestSupport.h"
#include "IDriveLostListener.h"
#include "IStatusUpdateListener.h"
#include "LanguageLibrary.h"
#include "MessageSink.h"

namespace controltest {

using drivetest::kGenerousWait;
using drivetest::TempFolder;
using drivetest::TextsFixture;
using drivetest::WaitFor;

inline CString FileIn(const TempFolder& folder, const char* name) { return folder.Path() + L"/" + CString::FromUtf8(name); }

// A drive that answers what the builds ask of it.
class FakeDrive : public CTarget {
public:
    explicit FakeDrive(std::unique_ptr<CDriveInfo> identification) : info(std::move(identification)) {
        texts->SetTarget(this);
    }
    CString GetDriveParameterPath() override { return CString(); }
    CDriveInfo* GetDriveInfo() override { return info.get(); }
    CSAPDriveTexts* GetDriveTexts() override { return texts.get(); }
    bool IsSAPDrive() override { return info && info->IsSAPDrive(); }
    CControlPanel* GetControlPanel() override { return panel; }

    std::unique_ptr<CDriveInfo> info;
    CControlPanel* panel = nullptr;   // the built panel, where a test hands it out
    std::unique_ptr<CSAPDriveTexts> texts = std::make_unique<CSAPDriveTexts>();
};

// A register or SAP drive of the type and model; a panel-link drive as the scan names it.
inline std::unique_ptr<CDriveInfo> Identification(WORD type, WORD model, const CString& folder = CString()) {
    return std::make_unique<CDriveInfo>(folder, type, model, CString());
}
inline std::unique_ptr<CDriveInfo> PanelLinkIdentification() {
    auto info = std::make_unique<CDriveInfo>(CString());
    bool unsupported = false;
    info->IdentifyLargeDrive(L"MVR936", L"ASLD7110", unsupported);
    return info;
}

// One drive with its status and panel built from a definition file. Teardown
// stops the status thread first, then the panel (and its watchdog), then the
// status: each part's thread calls the other.
class BuiltDrive {
public:
    BuiltDrive(std::unique_ptr<CDriveInfo> info, const CString& definitionFile, const CString& settingsFolder,
               WORD node = CControlBuild::kDefaultSlave)
        : drive(std::move(info)) {
        ini.SetPath(definitionFile);
        readOk = ini.ReadFile();
        context.target = &drive;
        context.driveInfo = drive.info.get();
        context.definitionFile = &ini;
        context.definitionDirectory = settingsFolder;
        statusBuilt = CControlBuild::BuildDriveStatus(context, node, status, &notices);
        panelBuilt = CControlBuild::BuildControlPanel(context, node, status.get(), panel);
    }
    ~BuiltDrive() {
        if (status) status->StopStatusUpdate();
        panel.reset();
        status.reset();
    }

    class Notices : public CSAPNoticeListener {
    public:
        void NoticePending() override { ++count; }
        std::atomic<int> count{0};
    };

    FakeDrive drive;
    CIniFile ini;
    CDriveBuildContext context;
    Notices notices;
    std::unique_ptr<CDriveStatus> status;
    std::unique_ptr<CControlPanel> panel;
    bool readOk = false;
    bool statusBuilt = false;
    bool panelBuilt = false;
};

// Records every status report and the thread it came on.
class StatusRecorder : public IStatusUpdateListener {
public:
    struct Report {
        bool maintenance, running, forward, warning, fault;
        CString faultText;
        WORD advancedStatus, advancedStatus2, advancedCommand, advancedCommand2;
        CString frequency, current, power, speed;
        std::thread::id thread;
        bool unknown = false;   // the status was not known
    };
    void StatusUpdated(bool maintenance, bool running, bool forward, bool warning, bool fault, CString faultText,
                       WORD advancedStatus, WORD advancedStatus2, WORD advancedCommand, WORD advancedCommand2,
                       CString frequency, CString current, CString power, CString speed) override {
        std::lock_guard lock(m_lock);
        m_reports.push_back({maintenance, running, forward, warning, fault, faultText, advancedStatus,
                             advancedStatus2, advancedCommand, advancedCommand2, frequency, current, power, speed,
                             std::this_thread::get_id()});
    }
    void StatusUnknown() override {
        std::lock_guard lock(m_lock);
        Report unknown{};
        unknown.thread = std::this_thread::get_id();
        unknown.unknown = true;
        m_reports.push_back(unknown);
    }
    std::vector<Report> Reports() const {
        std::lock_guard lock(m_lock);
        return m_reports;
    }
    // Waits for a report that satisfies the condition.
    template <class Condition>
    bool WaitForReport(Condition condition, Report* found = nullptr) const {
        return WaitFor([&] {
            for (const Report& report : Reports())
                if (condition(report)) {
                    if (found) *found = report;
                    return true;
                }
            return false;
        });
    }

private:
    mutable std::mutex m_lock;
    std::vector<Report> m_reports;
};

class LostRecorder : public IDriveLostListener {
public:
    void DriveLost() override { ++count; }
    std::atomic<int> count{0};
};

// Message boxes, recorded instead of shown; an optional action runs inside
// the box, as a modal box would let other code run while it is open.
class MessageRecorder {
public:
    struct Box {
        CString text;
        UINT style;
    };
    using Action = std::function<void(const CString& text)>;

    explicit MessageRecorder(Action action = {})
        : m_action(std::move(action)), m_handler([this](const CString& text, const CString&, UINT style) {
              {
                  std::lock_guard lock(m_lock);
                  m_boxes.push_back({text, style});
              }
              if (m_action) m_action(text);
              return pvn::MessageSink::DefaultAnswer(style);
          }) {}
    CStringArray Texts() const {
        std::lock_guard lock(m_lock);
        CStringArray texts;
        for (const Box& box : m_boxes) texts.push_back(box.text);
        return texts;
    }
    std::vector<Box> Boxes() const {
        std::lock_guard lock(m_lock);
        return m_boxes;
    }
    int Count(const CString& text) const {
        std::lock_guard lock(m_lock);
        return static_cast<int>(std::count_if(m_boxes.begin(), m_boxes.end(),
                                              [&](const Box& box) { return box.text == text; }));
    }

private:
    mutable std::mutex m_lock;
    std::vector<Box> m_boxes;
    Action m_action;
    pvn::ScopedMessageHandler m_handler;
};

inline bool HasErrorStartingWith(const CString& start) {
    for (const CString& error : CErrorStorage::GetErrorsCopy())
        if (error.Left(start.GetLength()) == start) return true;
    return false;
}

inline CString DriveFile(const char* name) { return CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + name); }

} // namespace controltest
