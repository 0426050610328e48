#pragma once
// The background readers of one drive document: the main frame's status panel
// (with the update rate of the settings), the document's browser views and its
// views that poll the drive (IDrivePollingView).
#include "IBackgroundReaders.h"

class CDocument;

class CDocumentReaders : public IBackgroundReaders {
public:
    explicit CDocumentReaders(const CDocument& document) : m_document(document) {}

    void StopStatusUpdates(CTarget* drive) override;
    void StartStatusUpdates(CTarget* drive) override;
    void StopRefreshThreads() override;
    void StartRefreshThreads() override;

private:
    const CDocument& m_document;
};
