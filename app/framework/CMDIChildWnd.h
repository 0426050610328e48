#pragma once
// An MDI child frame: the window around one view of a document inside the main
// frame's MDI area. Closing the last frame of a document closes the document.
#include <QMdiSubWindow>

#include "CFrameWnd.h"

class CMDIChildWnd : public QMdiSubWindow, public CFrameWnd {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);
    ~CMDIChildWnd() override;

    QWidget* GetFrameWidget() override { return this; }
    void AddToMainFrame(CMDIFrameWnd& main) override;
    // Shows the frame, inside the MDI area's visible part, and makes it active.
    void ActivateFrame() override;
    // Moves and shrinks the frame (not below its minimum) into the area's visible part.
    void FitInArea();
    void DestroyFrame() override;
    // The title: the document's, with ":n" when the document has several frames.
    void OnUpdateFrameTitle() override;

protected:
    void PlaceView(QWidget* view) override { setWidget(view); }
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_destroying = false;
};
