#pragma once
// The holder of a drive's parameter tree: the root group, the parameter text file
// the tree was read from or is saved to, and whether the tree was made empty
// rather than read. A read that fails leaves the tree, path and flag as they were.
// Two static operations load and save a restored set: a tree kept apart from any
// drive (a parameter document, or a backup restored from file).
//
// Errors are texts: an empty text means success. The texts are those of the
// parameter file or of the drive read, unchanged.
#include <memory>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CParameterGroup;
class CParameterSet;
class CTarget;

class PVNBO32_API CDriveParameter {
public:
    CDriveParameter();
    ~CDriveParameter();
    CDriveParameter(const CDriveParameter&) = delete;
    CDriveParameter& operator=(const CDriveParameter&) = delete;

    // Reads the parameter text file at the path into a new tree bound to the drive
    // (null: a tree bound to no drive). A root named MVR918 or MVR936 is marked large.
    CString LoadFromFile(CTarget* drive);
    // The same for a tree the caller read already (LoadRestoredSet): it becomes
    // the drive's, marked as LoadFromFile marks it. A tree that is not a root
    // group is refused with false and left as it was.
    bool AdoptTree(std::unique_ptr<CParameterSet>& tree, CTarget* drive);
    CString Save();
    // Reads the drive's group list into a new tree; the groups read their
    // children on first use.
    CString ReadStructureFromDrive(CTarget* drive);
    // The same for a large drive, whose root then carries name and versions.
    CString ReadLargeDriveStructure(CTarget* drive, CString name, CString osVersion, CString hwVersion);
    void CreateEmptySet();
    void CreateEmptyLargeDriveSet();
    // Marks the root and its groups as belonging to a large drive.
    void MarkLargeDrive();
    bool SetRootInfo(CString name, CString osVersion, CString hwVersion);
    bool UpdateSlaveAddress(WORD node);

    void SetPath(CString path) { m_path = std::move(path); }
    CString GetPath() const { return m_path; }
    // Where the current root is found; it stays valid while the holder lives,
    // whatever root is installed later.
    CParameterSet* const* GetRootGroupRef() const { return &m_rootView; }
    bool IsEmptySet() const { return m_emptySet; }

    // Reads a parameter text file into a new tree that the caller owns; null with
    // the error text on failure. A root whose name holds "mvr" and "936" or "918"
    // is marked large.
    // cutLine (when given) is the number of the file's last line when the file
    // was cut off inside it and it was left unread, else 0.
    static std::unique_ptr<CParameterSet> LoadRestoredSet(CString path, CString& error, int* cutLine = nullptr);
    // Writes the set with its values; a large drive's set written to a .pvb file
    // also gets its backup check and identification-run records.
    static bool SaveRestoredSet(CParameterSet* set, CString path, CString& error);

private:
    CString ReadStructure(CTarget* drive, bool largeDrive);
    void InstallRoot(std::unique_ptr<CParameterGroup> root);
    static CString ReadParameterFile(const CString& path, CParameterGroup& root, int* cutLine = nullptr);
    static void MarkLargeDrive(CParameterGroup& root);

    std::unique_ptr<CParameterGroup> m_root;
    CParameterSet* m_rootView = nullptr;   // m_root as GetRootGroupRef hands it out
    CString m_path;
    bool m_emptySet = false;
};
