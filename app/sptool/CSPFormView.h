#pragma once
// The state diagram view of the sequence programming tool, the only view of its
// frame (CSPFrameWnd). It shows the drive's sequence programme as a diagram: one
// box per state in use, filled from the top in the order of the connection table,
// the next-state links under the boxes and the branches along the lanes to their
// right (CSPDiagramWidget paints them from the boxes and links held here).
//
// What it shows is its CSPDiagram's. It keeps itself current: a timer reads the active state (01.68) on a thread
// of its own each period and highlights that state's box, and shows the errors
// stored anywhere in the program; UpdateDiagram rebuilds what is shown from the
// transitions whenever the frame gets the focus. A failed read says nothing and
// ends nothing: while reads fail no box is highlighted (the state is not
// known), and the next read that succeeds highlights the drive's state again.
// Offline nothing is read (a reconnection takes the document offline while the
// drive is gone). A read asked for before the document went online or offline tells
// nothing of the drive after the switch, and is dropped. Its commands: the
// Edit buttons (the state sheet at that state's page), copying and printing
// the diagram as a 1000 x 3100 picture, and the help.
//
// Whether the tool is online is its document's: the view asks it (IsOnline) and
// hands the answer to the rules it calls. User-interface thread only.
#include <QScrollArea>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <stop_token>

#include "CSPDiagram.h"
#include "CView.h"
#include "IDriveGoingListener.h"
#include "IDrivePollingView.h"
#include "ISPStateTextView.h"
#include "CopyBitmapToDIB.h"

class CParameter;
class CPleaseWaitDlg;
class CSPActiveStatePoll;
class CSPOpeningRead;
class CWorkerThread;
class CSPDiagramWidget;
class CSPFrameWnd;
class CTarget;
class ISPPrompt;

class CSPFormView : public QScrollArea,
                    public CView,
                    public ISPStateTextView,
                    public IDriveGoingListener,
                    public IDrivePollingView {
    Q_OBJECT
public:
    explicit CSPFormView(QWidget* parent = nullptr);
    ~CSPFormView() override;

    QWidget* GetWidget() override { return this; }

    // The document is online (false without one).
    bool IsOnline() const;

    // The one-time set-up: what the diagram and status bar show is read first
    // (behind a progress box with Cancel when it takes more than about a second),
    // then the frame's parts, the states, the diagram and the timer. Cancelled, or
    // with the drive gone meanwhile, the window closes unbuilt.
    void OnInitialUpdate() override;
    // How long the opening's reading may take before its progress box shows.
    static constexpr int kProgressAfterMs = 1000;
    bool BindStates();
    void RegisterConnectors();
    bool BindRunControl();

    // One tick of the timer.
    void OnTimer();
    // The document went online or offline (CDriveDoc::kOnlineChangedHint): the
    // status bar's reads, which a failure ended, start again.
    void OnUpdate(CView* sender, long hint) override;
    // Highlights the box of the state (0 to 15; SP_NO_STATE for none) while online.
    void ShowActiveState(int stateIndex);
    void UpdateDiagram();
    // The state texts after the drive's structure (Refresh) or text language (Reload) changed.
    void RefreshStateTexts() override;
    void ReloadStateTexts() override;

    // The Edit button of box 0 to 15.
    void OnEditBox(int box);
    void EditState(int stateIndex);
    void CopyDiagram();
    // The picture copied and printed: the diagram from its top, on white.
    QImage CaptureDiagram();
    void OnPrintStateDiagram();
    void OnHelp();
    // Context help; context 0 is the view's own.
    bool OnCommandHelp(DWORD context);
    // Ends the timer and the opening's reading and waits for a running read; the
    // window goes with its frame.
    void DestroyWindow();
    // The drive goes: the reads end, the frame lets the drive go and closes. Told
    // as a view of the document, and, while a cancelled opening's reading ends,
    // of every drive that goes (another drive is no concern of the view).
    void OnDriveGoing(CTarget& drive) override;
    // The active-state reads pause while something needs the drive for itself.
    void PausePolling() override;
    void ResumePolling() override;

    CTarget* GetTarget() const { return m_target; }
    CParameter* GetActiveStateParameter() const { return m_activeState; }
    const CSPDiagram& Model() const { return m_model; }
    CSPDiagramWidget* Diagram() const { return m_diagram; }
    // The timer runs and, while the document is online, asks for reads.
    bool IsPolling() const { return m_timer.isActive(); }
    // The last read of the active state failed: no box is highlighted.
    bool IsActiveStateUnknown() const { return m_readFailed; }
    bool IsPollPaused() const;
    const std::optional<CDIBBlock>& GetPrintedPicture() const { return m_printedPicture; }

private:
    CSPFrameWnd* Frame() const;
    ISPPrompt& Prompt();
    void TakeDocumentState();
    // The opening's reading on a thread of its own; false when it was cancelled or
    // the drive went meanwhile.
    bool ReadForOpening(CPleaseWaitDlg& wait);
    bool WaitForOpeningRead(CPleaseWaitDlg& wait);
    // The opening's progress text while the step reads (after the last step, the opening's text alone).
    CString OpeningStatus(int step) const;
    void FinishCancelledRead();
    void StopOpeningRead();
    void Build();
    void OnActiveStateRead(bool read, WORD value);
    WORD ActiveStateValue() const;
    void ShowStoredErrors();


    CSPDiagram m_model;
    CSPDiagramWidget* m_diagram;
    CTarget* m_target = nullptr;
    CParameter* m_activeState = nullptr;
    std::optional<CDIBBlock> m_printedPicture;
    QTimer m_timer;
    std::unique_ptr<CSPActiveStatePoll> m_poll;
    std::unique_ptr<CSPOpeningRead> m_openingRead;
    std::stop_source m_openingStop;
    std::unique_ptr<CWorkerThread> m_openingThread;
    std::unique_ptr<CWorkerThread> m_cancelledRead;   // its window already closed
    std::unique_ptr<ISPPrompt> m_prompt;
    bool m_showingWarnings = false;
    // The document online when the view last looked; its switches counted, and
    // the count when the read on its way was asked for.
    bool m_seenOnline = false;
    unsigned m_onlineSwitches = 0;
    unsigned m_requestedAt = 0;
    bool m_readFailed = false;   // the last read, since the document last went online
};
