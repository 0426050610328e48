#pragma once
// The Refresh command of a drive document: the connection is checked first (a
// scan when the port is closed, CGoingOnline::CheckConnection); then each
// browser view reads its values again and the drive its parameter structure,
// behind their wait boxes, and an offline document's status panel reads the
// drive once. A message says how it went, or the reported-errors box shows
// what the reads left in the error store.
//
// The boxes let events through: a second Refresh meanwhile does nothing (the
// document's running flag), a browser window closed meanwhile is skipped, and
// a document closed meanwhile is left alone (IParameterDocument::WatchOpen).
//
// User-interface thread only; the parameter tree lock is held while the
// structure reloads. CDriveDoc::OnRefresh is this.
class IParameterDocument;

class CDocumentRefresh {
public:
    // running: the document's flag that a refresh runs; set while one does.
    CDocumentRefresh(IParameterDocument& document, bool& running) : m_document(document), m_running(running) {}

    void Run();

private:
    IParameterDocument& m_document;
    bool& m_running;
};
