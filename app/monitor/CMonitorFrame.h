#pragma once
// The monitor window's frame: an MDI child holding the monitor view, the monitor
// toolbar and any number of numeric-value bars docked at its left or right edge.
// The toolbar is the one source of the monitor commands' enabled state: the view
// enables and disables its buttons, and the frame's menu items follow them.
#include <memory>
#include <vector>

#include "CMDIChildWnd.h"
#include "CMonitorToolbarState.h"
#include "IMonitorFrameHost.h"

class CMonitorSignalBar;
class QAction;
class QMainWindow;
class QToolBar;

class CMonitorFrame : public CMDIChildWnd, public IMonitorFrameHost {
    Q_OBJECT
public:
    explicit CMonitorFrame(QWidget* parent = nullptr);
    ~CMonitorFrame() override;

    // IMonitorFrameHost
    CMonitorToolbarState* GetToolBar() override { return &m_toolbarState; }
    void AddSamples(const MonitorSampleBatch& batch) override;
    void ClearSignalBars() override;
    void RefillSignalBars() override;
    void AddSignalBar(CTarget* target) override;
    void SetTitle(const CString& title) override;
    void ShowNotice(const CString& text) override;
    QString Notice() const;

    // The bars made by this frame, in the order they were made.
    const std::vector<CMonitorSignalBar*>& GetSignalBars() const { return m_signalBars; }
    // A new bar, docked at the left and hidden.
    CMonitorSignalBar* AddSignalBar();
    // Deletes the bars that were closed or hidden.
    void RemoveClosedSignalBars();

    // The toolbar's window and the action of a button (tests press them).
    QToolBar* ToolBarWidget() const { return m_toolbar; }
    QAction* ToolBarAction(UINT id) const;
    // The command of a toolbar button, run through the frame's view, document and
    // frame; nothing when its button is disabled.
    void RunToolbarCommand(UINT id);

    // The title stays the monitor's own: the document's title does not replace it.
    void OnUpdateFrameTitle() override {}

protected:
    void PlaceView(QWidget* view) override;

private:
    void BuildToolBar();
    void ShowButtonState(UINT id);

    QMainWindow* m_inner;
    QToolBar* m_toolbar = nullptr;
    CMonitorToolbarState m_toolbarState;
    std::vector<std::pair<UINT, QAction*>> m_buttons;
    std::vector<CMonitorSignalBar*> m_signalBars;   // owned (children of the inner window, deleted here)
};
