#pragma once
// A document template: which document, frame and view classes belong together
// and the resource id of their texts and menu. It creates documents (File New,
// File Open) and frames on documents (a second window on an open document), and
// owns the documents it created.
#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CDocument;
class CFrameWnd;
class CView;

class CMultiDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*()>;

    // Fields of the document string (the text with the template's resource id),
    // separated by line feeds.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CMultiDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~CMultiDocTemplate();
    CMultiDocTemplate(const CMultiDocTemplate&) = delete;
    CMultiDocTemplate& operator=(const CMultiDocTemplate&) = delete;

    UINT GetResourceID() const { return m_resourceId; }
    // Empty when the document string has no such field.
    CString GetDocString(DocStringIndex index) const;

    // A new document (path null) or one read from the path, shown in a new frame.
    // Null when the document refused (OnNewDocument or OnOpenDocument false).
    CDocument* OpenDocumentFile(const CString* path, bool makeVisible = true);
    CDocument* CreateNewDocument();
    // A frame with a new view of the document, beside the main frame (an MDI
    // child frame in its MDI area).
    CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other = nullptr);
    // Gives the frame's view its initial update and shows and activates the frame.
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, bool makeVisible = true);
    // "Untitled" numbering: the document name followed by a running number.
    void SetDefaultTitle(CDocument* document);

    std::vector<CDocument*> GetDocuments() const;
    // Takes the document out of the list and retires it: it is freed once
    // control is back in the outermost event loop with no command running
    // (CDeferredRelease).
    void RemoveDocument(CDocument* document);
    bool SaveAllModified();
    void CloseAllDocuments();

private:
    UINT m_resourceId;
    DocumentFactory m_documentFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    int m_untitledCount = 0;
};
