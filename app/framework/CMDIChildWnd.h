#pragma once
// An MDI child frame: the window around one view of a document inside the main
// frame's MDI area. Closing the last frame of a document closes the document.
#include <QMdiSubWindow>

#include "CCmdTarget.h"

class CDocument;
class CView;

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);
    ~CMDIChildWnd() override;

    // Places the view in the frame and ties both to the document.
    void SetView(CView* view, CDocument* document);
    CView* GetActiveView() const { return m_view; }
    CDocument* GetActiveDocument() const { return m_document; }

    // Hides the frame, takes its view out of the document and destroys the frame
    // once control is back in the event loop.
    void DestroyFrame();
    // The title: the document's, with ":n" when the document has several frames.
    virtual void OnUpdateFrameTitle();

protected:
    // Puts the view's widget into the frame; a frame with bars of its own places
    // it among them.
    virtual void PlaceViewWidget(QWidget* view) { setWidget(view); }
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CDocument;
    void Detach();

    CView* m_view = nullptr;
    CDocument* m_document = nullptr;
    bool m_destroying = false;
};
