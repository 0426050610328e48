#pragma once
// A document: the data one or more views show. Documents are owned by the
// template that created them; closing one (OnCloseDocument) destroys its frames
// and views at once and retires the object itself (CDeferredRelease): it is
// freed once control is back in the outermost event loop with no command
// running, so a handler of the document may still return through it.
#include <vector>

#include "CCmdTarget.h"
#include "CString.h"

class CFrameWnd;
class CMultiDocTemplate;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // File New: empties the document; false refuses the new document.
    virtual bool OnNewDocument();
    // File Open on this document; by default nothing can be read (false).
    virtual bool OnOpenDocument(const CString& path);
    // Save to the path; by default nothing is written (false).
    virtual bool OnSaveDocument(const CString& path);
    // Closes every frame of the document, empties it and lets it go.
    virtual void OnCloseDocument();
    // Releases the document's data; called before new data and when it closes.
    virtual void DeleteContents();
    // A modified document asks whether to save first; false when the user cancels.
    virtual bool SaveModified();
    // Whether the frame may close: the last frame of a document asks SaveModified.
    virtual bool CanCloseFrame(CFrameWnd* frame);

    // Save (Ctrl+S) and Save As: a file name is asked when there is none or for
    // Save As. True when the document was saved.
    bool DoFileSave();
    bool DoSave(const CString& path, bool replacePathName = true);
    // The name the file question offers first: the document's own file with the
    // extension given, else its name (GetBaseTitle) up to a character no file
    // name may hold, with the extension; empty without a name.
    CString ProposedFileName(const CString& extension) const;

    const CString& GetTitle() const { return m_title; }
    virtual void SetTitle(const CString& title);
    // The document's name, without what its title adds about its state.
    virtual CString GetBaseTitle() const { return m_title; }
    const CString& GetPathName() const { return m_pathName; }
    // Stores the path and makes its file name the title.
    virtual void SetPathName(const CString& path);
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // OnUpdate of every view but the sender.
    void UpdateAllViews(CView* sender, long hint = 0);
    CMultiDocTemplate* GetDocTemplate() const { return m_template; }
    // True once OnCloseDocument ran; the object is about to be released.
    bool IsClosed() const { return m_closed; }

private:
    friend class CMultiDocTemplate;
    void UpdateFrameTitles();

    CMultiDocTemplate* m_template = nullptr;
    std::vector<CView*> m_views;
    CString m_title;
    CString m_pathName;
    bool m_modified = false;
    bool m_closed = false;
};
