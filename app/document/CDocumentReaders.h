#pragma once
// The background readers of one drive document: the main frame's status panel
// (with the update rate of the settings), the document's browser views and its
// views that poll the drive (IDrivePollingView).
#include "IBackgroundReaders.h"

class CDriveDoc;

class CDocumentReaders : public IBackgroundReaders {
public:
    explicit CDocumentReaders(CDriveDoc& document) : m_document(document) {}

    void StopStatusUpdates(CTarget* drive) override;
    void StartStatusUpdates(CTarget* drive) override;
    void StopRefreshThreads() override;
    void StartRefreshThreads() override;

private:
    CDriveDoc& m_document;
};
