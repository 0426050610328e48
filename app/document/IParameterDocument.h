#pragma once
// The drive document as its file, save, going-online and refresh classes see
// it (CParameterFileLoad, CParameterDocSave, CGoingOnline, CDocumentRefresh):
// its drive and tree, its online state and connection, its browser views, and
// the few steps they take on it. CDriveDoc is the one.
#include <functional>
#include <memory>
#include <vector>

#include "CString.h"

class CDocument;
class CDriveBuilder;
class CParameterSet;
class CTarget;
class CTargetDirector;
class IBrowserView;

class IParameterDocument {
public:
    virtual ~IParameterDocument() = default;

    // The framework's document: its views, path, open step.
    virtual CDocument& Document() = 0;
    virtual CTarget* GetTarget() const = 0;
    virtual CParameterSet* GetParameterSet() const = 0;
    virtual bool IsOnline() const = 0;
    virtual void SetOnline(bool online) = 0;
    // 0 while the document holds the serial connection.
    virtual int IsConnectionBlocked() const = 0;
    virtual void SetValuesModified(bool modified) = 0;
    // Every browser view builds its rows again.
    virtual void UpdateBrowserViews() = 0;
    // Takes the drive a scan found (or a builder made from a file) into the document, offline.
    virtual bool AttachTarget(CTargetDirector* director, CDriveBuilder* builder) = 0;
    // The drive takes the place of the document's: every window and thread
    // holding the old drive lets it go first (CDriveDoc::AdoptTarget).
    virtual void AdoptTarget(std::unique_ptr<CTarget> target) = 0;
    // A drive just attached: the document takes the serial connection and
    // blocks the others, unless a document online holds it (this one included):
    // then it is blocked itself and browses its drive offline.
    virtual void TakeFreeConnection() = 0;
    // 1 AC, 2 DC, 0 other.
    virtual int GetDriveType() const = 0;
    // The parameter browser views of the document.
    virtual std::vector<IBrowserView*> BrowserViews() const = 0;
    // Whether the document is still open after a step that let events through
    // (a question, wait or progress box): the user may have closed it meanwhile,
    // and the object may be gone. The check is safe to call either way.
    virtual std::function<bool()> WatchOpen() const = 0;
    // The tree read from the file replaces the drive's.
    virtual bool LoadParameterFile(const CString& path, std::unique_ptr<CParameterSet> read) = 0;

protected:
    IParameterDocument() = default;
    IParameterDocument(const IParameterDocument&) = default;
    IParameterDocument& operator=(const IParameterDocument&) = default;
};
