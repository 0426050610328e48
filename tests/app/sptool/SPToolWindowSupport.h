#pragma once
// What the tests of the tool's window in the running program share: the running
// program with a drive document and the tool opened on it, finding the tool's
// view and frame of a document, triggering a command as the user does, acting on
// the modal window a call opens, picking a list entry, and the state whose box
// the diagram highlights.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "CDriveDoc.h"
#include "CMainFrame.h"
#include "CMultiDocTemplate.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CTarget.h"
#include "CommandIds.h"
#include "GPrintSetup.h"
#include "GuiTestSupport.h"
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

// What a modal window is, for a failure's reason: its kind, title and, for a
// message box, its text.
inline std::string Described(QWidget* window) {
    if (!window) return "none";
    std::string described =
        std::string(window->metaObject()->className()) + " \"" + window->windowTitle().toStdString() + "\"";
    if (auto* message = qobject_cast<QMessageBox*>(window)) described += ": " + message->text().toStdString();
    return described;
}

// The name of a class as the source spells it.
inline std::string KindName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? name.get() : type.name();
}

// Closes a modal window as its close button or Escape would, also a box that
// has no button for either.
inline void Dismiss(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
    else window->close();
}

// Runs the call, which opens a modal window of the kind and returns once it is
// closed, and the action on that window once it is open: the call may let
// events run before the window opens, and a modal window of another kind on the
// way (a progress box) is left alone. The window still open after the action is
// closed. A window that does not open within the limit fails the test with the
// reason, as do a call that returns without it and another modal window that
// comes after the action; from then on every modal window the call opens is
// closed, so that none waits for nobody. True when the action ran on the window
// and nothing failed on the way.
template <class Window = QWidget>
bool WhileModal(const std::function<void()>& call, std::type_identity_t<std::function<void(Window*)>> action,
                std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const std::string kind = KindName(typeid(Window));
    enum class Stage { kWaiting, kActing, kActed, kGivenUp };
    Stage stage = Stage::kWaiting;
    QPointer<QWidget> actedOn;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (stage == Stage::kWaiting) {
            if (auto* window = dynamic_cast<Window*>(modal)) {
                stage = Stage::kActing;
                actedOn = window;
                action(window);
                if (actedOn && QApplication::activeModalWidget() == actedOn) Dismiss(actedOn);
                stage = Stage::kActed;
                return;
            }
            if (std::chrono::steady_clock::now() < deadline) return;
            ADD_FAILURE() << "no modal " << kind << " opened within " << limit.count()
                          << " ms; the modal window open: " << Described(modal);
            stage = Stage::kGivenUp;
        } else if (stage == Stage::kActed && modal && modal != actedOn) {
            ADD_FAILURE() << "a modal window nobody waited for after the " << kind << ": " << Described(modal);
            stage = Stage::kGivenUp;
        }
        if (stage == Stage::kGivenUp && modal) Dismiss(modal);
    });
    look.start();
    call();
    look.stop();
    if (stage == Stage::kWaiting) ADD_FAILURE() << "the call returned without opening a modal " << kind;
    return stage == Stage::kActed && !::testing::Test::HasFatalFailure();
}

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
