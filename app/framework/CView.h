#pragma once
// A view of a document: the widget inside a frame (an MDI child frame, or a
// top-level frame of its own). A view class
// derives from its Qt widget class and from CView, and returns itself from
// GetWidget. The document keeps a list of its views; a view leaves the list
// when it is destroyed.
#include "CCmdTarget.h"

class CDocument;
class CFrameWnd;
class QWidget;

class CView : public CCmdTarget {
public:
    CView() = default;
    ~CView() override;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    virtual QWidget* GetWidget() = 0;
    CDocument* GetDocument() const { return m_document; }
    CFrameWnd* GetParentFrame() const { return m_frame; }

    // Called once when the frame is first shown; by default OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed (CDocument::UpdateAllViews); hint says how.
    virtual void OnUpdate(CView* sender, long hint);
    // The view's frame became (true) or stopped being (false) the active one.
    virtual void OnActivateView(bool activate);
    // The main window is closing while this is the active view: stop the view's
    // own threads before the documents close.
    virtual void OnMainFrameClosing() {}
    // The view's frame is being destroyed (the view leaves its document now and
    // goes later): stop what uses the document's data.
    virtual void OnDestroyView() {}

private:
    friend class CDocument;
    friend class CFrameWnd;
    CDocument* m_document = nullptr;
    CFrameWnd* m_frame = nullptr;
};
