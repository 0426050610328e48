#pragma once
// The drive document: one drive (online or offline) with its parameter set,
// shown by the parameter browser, the signal monitor and the sequence
// programming tool. This is the document's frame as the shell uses it; going
// online, drive commands, files and backups are added to it by the drive
// document's own sources.
#include <memory>

#include "CDocument.h"
#include "CString.h"
#include "WinTypes.h"

class CBusSettings;
class CCollectingGroup;
class CDriveBuilder;
class CParameterSet;
class CTarget;
class CTargetDirector;

class CDriveDoc : public CDocument {
public:
    static constexpr UINT kSubsetSelectionText = 12013;
    static constexpr UINT kUploadingParametersText = 244;
    static constexpr UINT kUploadErrorText = 12044;
    // The hint of UpdateAllViews before the drive object (and its parameter tree)
    // goes: views let go of every parameter and stop their threads.
    static constexpr long kHintDriveGoing = 1;

    CDriveDoc();
    ~CDriveDoc() override;

    bool OnNewDocument() override;
    void DeleteContents() override;

    CTarget* GetTarget() const { return m_target.get(); }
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

    // Takes the drive object (the attach step's core; AttachTarget uses it, tests
    // attach a drive they built). The old drive and subset group go; a new empty
    // subset group is made, marked as a large drive's when the drive is one.
    void AdoptTarget(std::unique_ptr<CTarget> target);
    // The parameters chosen for the subset view ("Subset Selection"); members
    // belong to the drive's tree. The setter ignores null, gives the group the
    // document's drive and lets the old group go (its members stay the tree's).
    CCollectingGroup* GetSubsetGroup() const { return m_subsetGroup.get(); }
    void SetSubsetGroup(std::unique_ptr<CCollectingGroup> group);
    // Parameter values were changed since the document was loaded or saved.
    void SetValuesModified(bool modified) { m_valuesModified = modified; }
    bool GetValuesModified() const { return m_valuesModified; }
    // Reads every group of the set from the drive, creating the groups' parameters
    // and value lists first where needed (behind the "Please wait..." box); stops
    // at the first group that fails. True for no root.
    static bool UploadAllParameters(CParameterSet* root);
    // The port is open, or a scan found a drive.
    static bool CheckConnection();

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
    std::unique_ptr<CCollectingGroup> m_subsetGroup;
    bool m_valuesModified = false;
};
