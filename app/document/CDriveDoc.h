#pragma once
// The drive document: one drive (online or offline) with its parameter set,
// shown by the parameter browser, the signal monitor and the sequence
// programming tool. This is the document's frame as the shell uses it; going
// online, drive commands, files and backups are added to it by the drive
// document's own sources.
#include <memory>

#include "CDocument.h"
#include "CString.h"

class CBusSettings;
class CDriveBuilder;
class CParameterSet;
class CTarget;
class CTargetDirector;

class CDriveDoc : public CDocument {
public:
    CDriveDoc();
    ~CDriveDoc() override;

    bool OnNewDocument() override;
    void DeleteContents() override;

    CTarget* GetTarget() const { return m_target.get(); }
    // Gives the document its drive (the one it had is deleted).
    void SetTarget(std::unique_ptr<CTarget> target);
    CParameterSet* GetParameterSet() const;
    bool IsOnline() const { return m_online; }
    void SetOnline(bool online);
    // 1 AC, 2 DC, 0 other; callers call it only with a drive attached.
    int GetDriveType() const;
    int IsConnectionBlocked() const { return m_connectionBlocked; }
    void SetConnectionBlocked(int blocked) { m_connectionBlocked = blocked; }
    // True when one of the document's views is a monitor view that is monitoring.
    bool IsMonitoring() const;
    bool HasSPView() const;
    // Loads the parameter trees of the document's browser views.
    void UpdateBrowserViews();

    // The bus scan with the director (and settings, when given); false when no
    // drive was found. The scan is not part of the shell: until the drive
    // document's scan is built, it finds nothing.
    static bool ScanBus(CTargetDirector* director, CBusSettings* settings, bool silent);
    // Builds the drive found by the scan (or from the builder's definition) and
    // attaches it; false with the builder's or director's error text.
    bool AttachTarget(CTargetDirector* director, CDriveBuilder* builder);
    // Backs the drive up to a parameter backup file; restores one into the drive
    // on the bus.
    bool BackupParameterFile(const CString& path);
    static bool RestoreParameterFile(const CString& path);

private:
    int m_connectionBlocked = 1;
    bool m_online = false;
    std::unique_ptr<CTarget> m_target;
};
