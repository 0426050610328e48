#pragma once
// What the tests of the tool's window in the running program share: the running
// program with a drive document and the tool opened on it, finding the tool's
// view and frame of a document, triggering a command as the user does, acting on
// the modal window a call opens, picking a list entry, and the state whose box
// the diagram highlights.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "CDriveDoc.h"
#include "CMainFrame.h"
#include "CMultiDocTemplate.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CTarget.h"
#include "CommandIds.h"
#include "GPrintSetup.h"
#include "GuiTestSupport.h"
#include "ModalWindow.h"
#include "SPProgrammeShape.h"
#include "ShellFixture.h"

namespace spwindow {

// The tool's view on the document; null while the tool is not open.
inline CSPFormView* ToolOf(CDriveDoc* document) {
    for (CView* view : document->GetViews())
        if (auto* tool = dynamic_cast<CSPFormView*>(view)) return tool;
    return nullptr;
}

inline CSPFrameWnd* FrameOf(CSPFormView* view) { return static_cast<CSPFrameWnd*>(view->GetParentFrame()); }

// The running program as the window tests start it: a settings folder of its own
// with the settings file given, a scripted prompt, help pages handed to the
// opener given (else recorded by the application). It attaches a drive to a new
// drive document, online or offline, and opens the tool from the Tools menu's
// command. Closing it closes the program and lets its posted calls run.
class ToolProgram {
public:
    explicit ToolProgram(const std::string& settings, std::function<bool(const QUrl&)> helpOpener = {}) {
        m_settings.Write("cpvn2.ini", settings.c_str());
        auto prompt = std::make_unique<ScriptedPrompt>();
        m_prompt = prompt.get();
        m_app = std::make_unique<TestMainApp>(std::move(prompt), m_settings.PathC());
        if (helpOpener) m_app->SetHelpOpener(std::move(helpOpener));
        m_started = m_app->InitInstance();
        guitest::ProcessEvents();
    }
    ~ToolProgram() {
        GPrintSetup::SetPrompt(nullptr);
        m_app.reset();
        guitest::ProcessEvents();
    }
    ToolProgram(const ToolProgram&) = delete;
    ToolProgram& operator=(const ToolProgram&) = delete;

    bool Started() const { return m_started; }
    TestMainApp* App() const { return m_app.get(); }
    ScriptedPrompt* Prompt() const { return m_prompt; }

    // A new drive document holding the drive, its connection held, online or
    // offline, as going online leaves it; null when no document opens.
    CDriveDoc* OpenDocument(std::unique_ptr<CTarget> drive, bool online) {
        if (!drive) return nullptr;
        auto* document = static_cast<CDriveDoc*>(m_app->GetBrowserTemplate()->OpenDocumentFile(nullptr));
        if (!document) return nullptr;
        document->AdoptTarget(std::move(drive));
        document->SetConnectionBlocked(0);
        document->SetOnline(online);
        guitest::ProcessEvents();
        return document;
    }
    // The tool opened from the document's command, as the Tools menu opens it.
    CSPFormView* OpenTool(CDriveDoc* document) {
        EXPECT_TRUE(m_app->GetMainFrame()->RouteCommand(Cmd::SPTool));
        guitest::ProcessEvents();
        return ToolOf(document);
    }

private:
    guitest::TempFolder m_settings;
    ScriptedPrompt* m_prompt = nullptr;
    std::unique_ptr<TestMainApp> m_app;
    bool m_started = false;
};

// The menu entry (or toolbar button) of the command, triggered as a click does.
inline void Trigger(CSPFrameWnd* frame, UINT command, bool toolbar = false) {
    QAction* action = frame->CommandAction(command, toolbar);
    ASSERT_NE(nullptr, action) << command;
    action->trigger();
    guitest::ProcessEvents();
}

using guitest::WhileModal;

// Picks the entry as the user does: selected, then reported as activated.
inline void Choose(QComboBox* combo, const QString& entry) {
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// The state whose box shows the highlighted frame; SP_NO_STATE for none.
inline int HighlightedState(CSPFormView* view) {
    for (int box = 0; box < CSPDiagramGeometry::kRows; ++box)
        if (view->Model().Box(box).IsAnchorShown()) return view->Model().Box(box).GetStateIndex();
    return SP_NO_STATE;
}

} // namespace spwindow
