#pragma once
// The frame of a view: the window around one view of a document. An MDI child
// frame (CMDIChildWnd) lives in the main frame's MDI area; a frame of its own
// kind may be a top-level window owned by the main frame. The document reaches
// its views' frames through this base: it destroys them when it closes and asks
// them to retitle themselves.
#include "CCmdTarget.h"

class CDocument;
class CMDIFrameWnd;
class CView;
class QWidget;

class CFrameWnd : public CCmdTarget {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;
    CFrameWnd(const CFrameWnd&) = delete;
    CFrameWnd& operator=(const CFrameWnd&) = delete;

    // The frame's window.
    virtual QWidget* GetFrameWidget() = 0;
    // Places the view in the frame and ties both to the document.
    void SetView(CView* view, CDocument* document);
    CView* GetActiveView() const { return m_view; }
    CDocument* GetActiveDocument() const { return m_document; }

    // The template has made the frame: it takes its place beside the main frame.
    virtual void AddToMainFrame(CMDIFrameWnd& main) = 0;
    // Shows the frame and makes it the active window of its kind.
    virtual void ActivateFrame() = 0;
    // Hides the frame, takes its view out of the document and destroys the frame
    // once control is back in the event loop.
    virtual void DestroyFrame() = 0;
    // The document's title changed.
    virtual void OnUpdateFrameTitle() {}

protected:
    // Puts the view's window into the frame's window.
    virtual void PlaceView(QWidget* view) = 0;
    // The user closes the frame of the document: the document may refuse; the
    // document's last frame closes the document, which destroys every frame of
    // it; any other frame goes alone.
    void CloseByUser(CDocument& document);
    // Unties view and document from the frame.
    void Detach();

private:
    friend class CDocument;
    CView* m_view = nullptr;
    CDocument* m_document = nullptr;
};
