#include "CDriveParameter.h"

#include "CParFile.h"
#include "CParameterGroup.h"
#include "CParameterStructureReader.h"
#include "CTarget.h"

namespace {
constexpr const wchar_t* kBackupExtension = L".pvb";

// A root named exactly so in any letter case belongs to a large drive.
bool IsLargeDriveName(CString name) {
    name.MakeLower();
    return name == L"mvr918" || name == L"mvr936";
}

// A restored set's root marks a large drive with the family and model anywhere in its name.
bool HoldsLargeDriveName(CString name) {
    name.MakeLower();
    return name.Find(L"mvr") >= 0 && (name.Find(L"936") >= 0 || name.Find(L"918") >= 0);
}

bool EndsWithNoCase(const CString& text, const CString& ending) {
    return text.GetLength() >= ending.GetLength() && text.Right(ending.GetLength()).CompareNoCase(ending) == 0;
}
} // namespace

CDriveParameter::CDriveParameter() = default;

CDriveParameter::~CDriveParameter() {
    m_rootView = nullptr;
    m_root.reset();
}

void CDriveParameter::InstallRoot(std::unique_ptr<CParameterGroup> root) {
    m_root = std::move(root);   // the previous tree goes with the old root
    m_rootView = m_root.get();
}

CString CDriveParameter::ReadParameterFile(const CString& path, CParameterGroup& root, int* cutLine) {
    CParFile file;
    file.SetPath(path);
    file.ReadFile(&root, true);
    if (cutLine) *cutLine = file.CutLine();
    return file.GetErrorMessage();
}

CString CDriveParameter::LoadFromFile(CTarget* drive) {
    auto root = std::make_unique<CParameterGroup>(drive);
    const CString error = ReadParameterFile(m_path, *root);
    if (!error.IsEmpty()) return error;
    InstallRoot(std::move(root));
    if (IsLargeDriveName(m_root->GetName())) MarkLargeDrive();
    m_emptySet = false;
    return CString();
}

bool CDriveParameter::AdoptTree(std::unique_ptr<CParameterSet>& tree, CTarget* drive) {
    auto* root = dynamic_cast<CParameterGroup*>(tree.get());
    if (!root || root->GetParent()) return false;
    tree.release();
    std::unique_ptr<CParameterGroup> owned(root);
    // A restored set is marked large by a looser rule than a drive's tree.
    owned->SetIsLargeDrive(false);
    for (const auto& child : owned->Children())
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) group->SetIsLargeDrive(false);
    owned->SetTarget(drive);
    InstallRoot(std::move(owned));
    if (IsLargeDriveName(m_root->GetName())) MarkLargeDrive();
    m_emptySet = false;
    return true;
}

CString CDriveParameter::Save() {
    CParFile file;
    file.SetPath(m_path);
    file.WriteFile(m_root.get(), false);
    return file.GetErrorMessage();
}

CString CDriveParameter::ReadStructureFromDrive(CTarget* drive) { return ReadStructure(drive, false); }

CString CDriveParameter::ReadLargeDriveStructure(CTarget* drive, CString name, CString osVersion, CString hwVersion) {
    const CString error = ReadStructure(drive, true);
    if (error.IsEmpty()) SetRootInfo(std::move(name), std::move(osVersion), std::move(hwVersion));
    return error;
}

CString CDriveParameter::ReadStructure(CTarget* drive, bool largeDrive) {
    auto root = std::make_unique<CParameterGroup>(drive);
    bool create = true;
    CParameterStructureReader reader;
    const CString error = reader.ReadGroupList(root.get(), drive, create);
    if (!error.IsEmpty()) return error;
    if (largeDrive) root->SetIsLargeDrive(true);
    InstallRoot(std::move(root));
    m_emptySet = false;
    return CString();
}

void CDriveParameter::CreateEmptySet() {
    InstallRoot(std::make_unique<CParameterGroup>(nullptr));
    m_emptySet = true;
}

void CDriveParameter::CreateEmptyLargeDriveSet() {
    auto root = std::make_unique<CParameterGroup>(nullptr);
    root->SetIsLargeDrive(true);
    InstallRoot(std::move(root));
    m_emptySet = true;
}

void CDriveParameter::MarkLargeDrive() {
    if (m_root) MarkLargeDrive(*m_root);
}

// Only the direct children: a group deeper down asks its parent.
void CDriveParameter::MarkLargeDrive(CParameterGroup& root) {
    root.SetIsLargeDrive(true);
    for (const auto& child : root.Children())
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) group->SetIsLargeDrive(true);
}

bool CDriveParameter::SetRootInfo(CString name, CString osVersion, CString hwVersion) {
    if (!m_root) return false;
    m_root->SetHwVersion(std::move(hwVersion));
    m_root->SetOsVersion(std::move(osVersion));
    m_root->SetName(std::move(name));
    return true;
}

bool CDriveParameter::UpdateSlaveAddress(WORD node) { return m_root && m_root->UpdateSlaveAddress(node); }

std::unique_ptr<CParameterSet> CDriveParameter::LoadRestoredSet(CString path, CString& error, int* cutLine) {
    auto root = std::make_unique<CParameterGroup>(nullptr);
    error = ReadParameterFile(path, *root, cutLine);
    if (!error.IsEmpty()) return nullptr;
    if (HoldsLargeDriveName(root->GetName())) MarkLargeDrive(*root);
    return root;
}

// A missing set is handed to the writer like a missing root, which answers with
// its error text: a save that wrote nothing does not report success. A large
// drive's backup carries its check and identification-run records in the same
// write, so the file is either the old one or the whole new one.
bool CDriveParameter::SaveRestoredSet(CParameterSet* set, CString path, CString& error) {
    auto* root = dynamic_cast<CParameterGroup*>(set);
    CParFile file;
    file.SetPath(path);
    const bool withRecords = root && root->IsLargeDrive() && EndsWithNoCase(path, kBackupExtension);
    if (withRecords) file.WriteFileWithLargeDriveData(root);
    else file.WriteFile(root, true);
    error = file.GetErrorMessage();
    return error.IsEmpty();
}

// The abstract drive's two static file helpers: CTarget.h declares them for its
// callers, and they live here so that the drive's interface needs no tree.
std::unique_ptr<CParameterSet> CTarget::LoadRestoredParameterSet(CString file, CString& error) {
    return CDriveParameter::LoadRestoredSet(std::move(file), error);
}

bool CTarget::SaveRestoredParameterSet(CParameterSet* set, CString file, CString& error) {
    return CDriveParameter::SaveRestoredSet(set, std::move(file), error);
}
