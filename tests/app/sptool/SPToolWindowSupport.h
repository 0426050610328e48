#pragma once
// What the tests of the tool's window in the running program share: finding the
// tool's view and frame of a document, triggering a command as the user does,
// acting on the modal window a call opens, picking a list entry, and the state
// whose box the diagram highlights.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <functional>

#include "CDriveDoc.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "GuiTestSupport.h"
#include "SPProgrammeShape.h"

namespace spwindow {

// The tool's view on the document; null while the tool is not open.
inline CSPFormView* ToolOf(CDriveDoc* document) {
    for (CView* view : document->GetViews())
        if (auto* tool = dynamic_cast<CSPFormView*>(view)) return tool;
    return nullptr;
}

inline CSPFrameWnd* FrameOf(CSPFormView* view) { return static_cast<CSPFrameWnd*>(view->GetParentFrame()); }

// The menu entry (or toolbar button) of the command, triggered as a click does.
inline void Trigger(CSPFrameWnd* frame, UINT command, bool toolbar = false) {
    QAction* action = frame->CommandAction(command, toolbar);
    ASSERT_NE(nullptr, action) << command;
    action->trigger();
    guitest::ProcessEvents();
}

// Runs the action on the modal window that the next call opens; a window still
// open after it is closed, so that a failing test does not hang.
inline void WhileModal(std::function<void(QWidget*)> action) {
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(nullptr, modal);
        action(modal);
        if (QApplication::activeModalWidget() == modal) modal->close();
    });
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
