#include "CParameterGroup.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CDriveObject.h"
#include "CErrorStorage.h"
#include "CLargeDriveBackupData.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterStructureReader.h"
#include "CSAPBase.h"
#include "CTarget.h"
#include "CommStatus.h"
#include "LostDrive.h"
#include "RegisterLimits.h"
#include "ValueText.h"

namespace {
constexpr UINT kBackupCheckFailed = 329;

// Signals and zero-only parameters neither count as modified nor take a mark.
bool IsSignalOrZeroOnly(CParameterSet* node) {
    auto* parameter = dynamic_cast<CParameter*>(node);
    return parameter && (parameter->GetType() == CParameter::kSignal || parameter->GetType() == CParameter::kZeroOnly);
}
} // namespace

std::atomic<std::uint64_t> CParameterGroup::s_structureRevision{0};

CParameterGroup::CParameterGroup(CParameterSet* parent, CString name, CString index, WORD lastParameterIndex,
                                 WORD firstParameterIndex, bool largeDrive)
    : CParameterSet(parent, std::move(name), std::move(index), nullptr),
      m_lastParameterIndex(lastParameterIndex),
      m_firstParameterIndex(firstParameterIndex),
      m_largeDrive(largeDrive) {
    SetUpdated(false);
}

CParameterGroup::CParameterGroup(CTarget* target) : CParameterSet(nullptr, CString(), CString(), target) {}

CParameterGroup::~CParameterGroup() {
    m_children.clear();
    m_readAlone.clear();
    m_largeDriveBackupData.reset();
    m_childrenInitialized = false;
    NoteStructureChanged();
}

CParameterGroup* CParameterGroup::Root() {
    return const_cast<CParameterGroup*>(static_cast<const CParameterGroup*>(this)->Root());
}

const CParameterGroup* CParameterGroup::Root() const {
    const CParameterGroup* root = this;
    for (const CParameterSet* node = GetParent(); node; node = node->GetParent()) {
        if (auto* group = dynamic_cast<const CParameterGroup*>(node)) root = group;
    }
    return root;
}

// --- children ---

void CParameterGroup::AddChild(std::unique_ptr<CParameterSet> child) {
    if (!child) return;
    m_children.push_back(std::move(child));
    NoteStructureChanged();
}

void CParameterGroup::AddChildren(CParameterSetList& children) {
    if (children.empty()) return;
    m_children.reserve(m_children.size() + children.size());
    for (auto& child : children)
        if (child) m_children.push_back(std::move(child));
    children.clear();
    NoteStructureChanged();
}

void CParameterGroup::AddChildAtHead(std::unique_ptr<CParameterSet> child) {
    if (!child) return;
    m_children.insert(m_children.begin(), std::move(child));
    NoteStructureChanged();
}

void CParameterGroup::RemoveChildrenFrom(std::size_t count) {
    if (count >= m_children.size()) return;
    for (std::size_t i = count; i < m_children.size(); ++i) {
        if (std::find(m_takenFromReadAlone.begin(), m_takenFromReadAlone.end(), m_children[i].get()) !=
            m_takenFromReadAlone.end())
            m_readAlone.push_back(std::move(m_children[i]));
    }
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(count), m_children.end());
    NoteStructureChanged();
}

std::ptrdiff_t CParameterGroup::PositionOf(const CParameterSet* child) const {
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [child](const auto& candidate) { return candidate.get() == child; });
    return it == m_children.end() ? -1 : it - m_children.begin();
}

const CParameterSetList* CParameterGroup::GetChildren() {
    InitializeChildren();
    return &m_children;
}

bool CParameterGroup::InitializeChildren() {
    if (IsRoot()) {
        SetIsChildrenInitialized(true);
        return false;
    }
    if (GetIndex().IsEmpty()) return false;
    if (IsLargeDrive()) return m_childrenInitialized || ReadChildrenLazily(m_lastParameterIndex, m_firstParameterIndex);
    if (IsSAPDrive()) {
        if (m_childrenStale) ReadStaleChildrenAgain();
        return m_childrenInitialized || ReadChildrenLazily(0, 0);
    }
    return true;  // register drives take their children from the parameter file
}

void CParameterGroup::MarkChildrenStale() {
    m_childrenStale = m_childrenInitialized;
    m_readAloneStale.clear();
    for (const auto& parameter : m_readAlone) m_readAloneStale.push_back(parameter.get());
}

bool CParameterGroup::ReadsChildrenWhenUsed() {
    if (IsRoot() || GetIndex().IsEmpty()) return false;
    if (IsLargeDrive()) return !m_childrenInitialized;
    return IsSAPDrive() && (!m_childrenInitialized || m_childrenStale);
}

void CParameterGroup::ReadStaleChildrenAgain() {
    m_childrenStale = false;
    CParameterStructureReader reader;
    bool update = false;
    bool readNames = false;
    const CString error = reader.ReadGroupChildren(this, static_cast<WORD>(valuetext::ToInteger(GetIndex())),
                                                   m_lastParameterIndex, m_firstParameterIndex, update, readNames);
    if (!error.IsEmpty()) CErrorStorage::AddError(error);
}

bool CParameterGroup::ReadChildrenLazily(WORD lastParameterIndex, WORD firstParameterIndex) {
    const std::size_t before = m_children.size();
    const auto groupNumber = static_cast<WORD>(valuetext::ToInteger(GetIndex()));
    m_takenFromReadAlone.clear();
    const CString error = ReadChildrenFromDrive(groupNumber, lastParameterIndex, firstParameterIndex);
    if (error.IsEmpty()) {
        m_takenFromReadAlone.clear();
        SetIsChildrenInitialized(true);
        return true;
    }
    // The next access reads the group again from its first parameter: what this
    // failed read added goes, so that the retry never duplicates a child; the
    // parameters read alone that it took stay, read alone.
    RemoveChildrenFrom(before);
    m_takenFromReadAlone.clear();
    CErrorStorage::AddError(error);
    return false;
}

namespace {
std::ptrdiff_t PositionOfRegister(const CParameterSetList& list, WORD reg) {
    const auto it = std::find_if(list.begin(), list.end(), [reg](const auto& node) {
        const auto* parameter = dynamic_cast<const CParameter*>(node.get());
        return parameter && parameter->GetRegister() == reg;
    });
    return it == list.end() ? -1 : it - list.begin();
}
}   // namespace

CParameter* CParameterGroup::ReadChildAlone(WORD reg, std::optional<WORD> value) {
    const bool partlyReadable = !IsRoot() && !GetIndex().IsEmpty() && !IsLargeDrive() && IsSAPDrive() &&
                                !m_childrenInitialized && reg / 100 == valuetext::ToInteger(GetIndex());
    if (!partlyReadable) return dynamic_cast<CParameter*>(FindChild(reg));
    const std::ptrdiff_t position = PositionOfRegister(m_readAlone, reg);
    auto* existing = position < 0 ? nullptr : static_cast<CParameter*>(m_readAlone[position].get());
    const auto stale = std::find(m_readAloneStale.begin(), m_readAloneStale.end(), existing);
    if (existing && stale == m_readAloneStale.end()) return existing;
    std::unique_ptr<CParameter> created;
    bool found = false;
    const CString error =
        CParameterStructureReader().ReadChildAlone(this, static_cast<BYTE>(reg % 100), existing, created, found, value);
    if (!error.IsEmpty()) {
        CErrorStorage::AddError(error);
        return nullptr;
    }
    if (!found) return nullptr;
    if (existing) {
        m_readAloneStale.erase(stale);
        return existing;
    }
    CParameter* parameter = created.get();
    m_readAlone.push_back(std::move(created));
    return parameter;
}

bool CParameterGroup::HoldsChildReadAlone(WORD reg) const {
    const std::ptrdiff_t position = PositionOfRegister(m_readAlone, reg);
    if (position < 0) return false;
    return std::find(m_readAloneStale.begin(), m_readAloneStale.end(), m_readAlone[position].get()) ==
           m_readAloneStale.end();
}

CParameter* CParameterGroup::TakeChildReadAlone(WORD reg) {
    const std::ptrdiff_t position = PositionOfRegister(m_readAlone, reg);
    if (position < 0) return nullptr;
    auto* parameter = static_cast<CParameter*>(m_readAlone[position].get());
    m_children.push_back(std::move(m_readAlone[position]));
    m_readAlone.erase(m_readAlone.begin() + position);
    std::erase(m_readAloneStale, parameter);
    m_takenFromReadAlone.push_back(parameter);
    NoteStructureChanged();
    return parameter;
}

CString CParameterGroup::ReadChildrenFromDrive(WORD groupNumber, WORD lastParameterIndex, WORD firstParameterIndex) {
    CParameterStructureReader reader;
    bool create = true;
    bool readNames = true;
    return reader.ReadGroupChildren(this, groupNumber, lastParameterIndex, firstParameterIndex, create, readNames);
}

void CParameterGroup::SetIsChildrenInitialized(bool initialized) {
    if (m_childrenInitialized == initialized) return;
    m_childrenInitialized = initialized;
    NoteStructureChanged();
}

void CParameterGroup::SetIsLargeDrive(bool largeDrive) {
    m_largeDrive = largeDrive;
    if (largeDrive) SetIsChildrenInitialized(true);  // such a group is never read lazily
    NoteStructureChanged();
}

bool CParameterGroup::IsSAPDrive() {
    CTarget* target = GetTarget();
    return target && target->IsSAPDrive();
}

bool CParameterGroup::IsChildrenInitialized() {
    if (!IsLargeDrive() && !IsSAPDrive()) return true;
    return m_childrenInitialized;
}

int CParameterGroup::IsAllInitialized() {
    if (!IsChildrenInitialized()) return false;
    int result = true;
    for (const auto& child : m_children) {
        if (!result) break;
        result = IsChildrenInitialized() && child->IsAllInitialized();
    }
    return result;
}

int CParameterGroup::CheckLargeDriveBackup() {
    if (m_largeDriveBackupData) return m_largeDriveBackupData->Check();
    CErrorStorage::AddError(kBackupCheckFailed);
    return 0;
}

void CParameterGroup::SetLargeDriveBackupData(std::unique_ptr<CLargeDriveBackupData> data) {
    m_largeDriveBackupData = std::move(data);
}

// --- modified mark and slave address ---

int CParameterGroup::IsModified() {
    for (const auto& child : m_children) {
        if (!IsRoot() && IsSignalOrZeroOnly(child.get())) continue;
        if (child->IsModified()) return true;
    }
    return false;
}

void CParameterGroup::SetModified(int modified) {
    if (IsRoot()) {
        // A group whose reading failed left a text in the store: the walk stops there.
        for (const auto& child : m_children) {
            if (CErrorStorage::IsError() || CErrorStorage::IsWarning()) return;
            child->SetModified(modified);
        }
        return;
    }
    GetChildren();
    if (!IsChildrenInitialized()) return;
    for (const auto& child : m_children) {
        if (!IsSignalOrZeroOnly(child.get())) child->SetModified(modified);
    }
}

bool CParameterGroup::UpdateSlaveAddress(WORD address) {
    if (address == 0xFFFF) return false;
    for (const auto& child : m_children) child->UpdateSlaveAddress(address);
    for (const auto& parameter : m_readAlone) parameter->UpdateSlaveAddress(address);
    return true;
}

// --- versions, kept at the root ---

CString CParameterGroup::GetHwVersion() const { return Root()->m_hwVersion; }
CString CParameterGroup::GetOsVersion() const { return Root()->m_osVersion; }
void CParameterGroup::SetOsVersion(CString version) { Root()->m_osVersion = std::move(version); }
void CParameterGroup::SetHwVersion(CString version) { Root()->m_hwVersion = std::move(version); }

// --- search by text ---

bool CParameterGroup::Matches(CParameterSet* node, const CString& text, int matchCase) {
    if (text.IsEmpty()) return true;
    CString index = node->GetIndex();
    CString name = node->GetName();
    if (!matchCase) {
        index.MakeLower();
        name.MakeLower();
    }
    return index.Find(text) >= 0 || name.Find(text) >= 0;
}

CParameterSet* CParameterGroup::FindChild(CString text, CParameterSet* start, int forward, int matchCase,
                                          int includeStart) {
    InitializeChildren();
    if (!matchCase) text.MakeLower();
    if (m_children.empty()) return nullptr;
    std::ptrdiff_t position = forward ? 0 : static_cast<std::ptrdiff_t>(m_children.size()) - 1;
    if (start) {
        position = PositionOf(start);
        if (position < 0) return nullptr;
    }
    const std::ptrdiff_t step = forward ? 1 : -1;
    for (; position >= 0 && position < static_cast<std::ptrdiff_t>(m_children.size()); position += step) {
        CParameterSet* node = m_children[static_cast<std::size_t>(position)].get();
        const bool returnable = Matches(node, text, matchCase) && (node != start || includeStart);
        if (forward && returnable) return node;
        auto* group = dynamic_cast<CParameterGroup*>(node);
        // Backward, the subtree of the start node was already passed.
        const bool searchSubtree = forward || node != start || includeStart;
        if (group && searchSubtree && node->GetChildren()) {
            CParameterSet* found = group->FindChild(text, nullptr, forward, matchCase, 0);
            if (found && found != start) return found;
        }
        if (!forward && returnable) return node;
    }
    if (!GetParent() || !start) return nullptr;
    return ContinueInParent(text, forward, matchCase);
}

// The list is exhausted: go on with this group's neighbour in the parent's list.
// At the parent's end the parent's whole list is searched once more.
CParameterSet* CParameterGroup::ContinueInParent(const CString& text, int forward, int matchCase) {
    auto* parent = dynamic_cast<CParameterGroup*>(GetParent());
    if (!parent) return nullptr;
    if (!forward && Matches(this, text, matchCase)) return this;
    const std::ptrdiff_t position = parent->PositionOf(this);
    const std::ptrdiff_t neighbour = position + (forward ? 1 : -1);
    CParameterSet* sibling = nullptr;
    if (position >= 0 && neighbour >= 0 && neighbour < static_cast<std::ptrdiff_t>(parent->m_children.size()))
        sibling = parent->m_children[static_cast<std::size_t>(neighbour)].get();
    return parent->FindChild(text, sibling, forward, matchCase, 1);
}

CParameterGroup* CParameterGroup::FindGroupFromChildren(CString name) {
    InitializeChildren();
    for (const auto& child : m_children) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (group && group->GetName() == name) return group;
    }
    return nullptr;
}

// --- search by register ---

CParameterSet* CParameterGroup::FindChild(WORD reg) {
    InitializeChildren();
    if (m_children.empty()) return nullptr;
    {
        std::lock_guard lock(m_indexMutex);
        const std::uint64_t revision = s_structureRevision.load(std::memory_order_relaxed);
        if (m_indexRevision != revision) {
            m_registerIndex.clear();
            m_indexComplete = CollectRegisters(m_registerIndex);
            m_indexRevision = revision;
        }
        if (m_indexComplete) {
            const auto it = m_registerIndex.find(reg);
            return it == m_registerIndex.end() ? nullptr : it->second;
        }
    }
    return FindChildLinear(reg);
}

// The first parameter of every register in depth-first order. False when a group
// below still has to read its children: then only a walk finds the first match.
bool CParameterGroup::CollectRegisters(std::unordered_map<WORD, CParameterSet*>& index) {
    for (const auto& child : m_children) {
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) {
            if (!group->IsChildrenInitialized()) return false;
            if (!group->CollectRegisters(index)) return false;
        } else if (auto* parameter = dynamic_cast<CParameter*>(child.get())) {
            index.try_emplace(parameter->GetRegister(), parameter);
        }
    }
    return true;
}

CParameterSet* CParameterGroup::FindChildLinear(WORD reg) {
    for (const auto& child : m_children) {
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) {
            if (CParameterSet* found = group->FindChild(reg)) return found;
        } else if (auto* parameter = dynamic_cast<CParameter*>(child.get())) {
            if (parameter->GetRegister() == reg) return parameter;
        }
    }
    return nullptr;
}

CParameter* CParameterGroup::FindParameterByRegister(CParameterGroup* group, const CString& registerText,
                                                     Lookup lookup) {
    return dynamic_cast<CParameter*>(FindChildByRegister(group, registerText, lookup));
}

CParameterSet* CParameterGroup::FindChildByRegister(CParameterGroup* group, const CString& registerText,
                                                    Lookup lookup) {
    const auto reg = static_cast<WORD>(valuetext::ToInteger(registerText));
    if (!group) return nullptr;
    const bool sap = group->IsSAPDrive();
    if (!sap && !group->IsLargeDrive()) return group->FindChild(reg);
    const bool alone = sap && lookup == Lookup::ParameterAlone;
    const auto findIn = [&](CParameterGroup& candidate) -> CParameterSet* {
        return alone ? candidate.ReadChildAlone(reg) : candidate.FindChild(reg);
    };
    // SAP registers are group x 100 + index, panel-link registers group x 256 + index.
    const CString groupText = CString::FormatC(L"%d", sap ? reg / 100 : reg >> 8);
    if (group->GetIndex() == groupText) return findIn(*group);
    for (const auto& child : *group->GetChildren()) {
        auto* candidate = dynamic_cast<CParameterGroup*>(child.get());
        if (!candidate || candidate->GetIndex() != groupText) continue;
        if (CParameterSet* found = findIn(*candidate)) return found;
    }
    return nullptr;
}

// --- transfers ---

namespace {
constexpr UINT kNoStartInhibit = 341;
constexpr DWORD kStartInhibitBit = 0x40000000;

// One line of a group's error text: the library's reason and the register.
CString RegisterLine(WORD status, UINT direction, WORD reg) {
    return CParameter::TransferErrorLine(status, direction, CString::FormatC(L"%d", reg));
}

std::vector<CParameter*> ParametersOf(const CParameterSetList& children) {
    std::vector<CParameter*> parameters;
    parameters.reserve(children.size());
    for (const auto& child : children) {
        if (auto* parameter = dynamic_cast<CParameter*>(child.get())) parameters.push_back(parameter);
    }
    return parameters;
}

// A value the drive did not give must never pass for the drive's: a parameter that
// an upload could not read is marked drive dependent, so it is stored as "DD" and
// never downloaded. One the user changed keeps its value and its mark. A group
// marks what it holds, without reading anything from the drive.
void MarkNotRead(CParameterSet* node) {
    if (auto* parameter = dynamic_cast<CParameter*>(node)) {
        if (!parameter->IsModified()) parameter->SetDriveDependent(true);
    } else if (auto* group = dynamic_cast<CParameterGroup*>(node)) {
        for (const auto& child : group->Children()) MarkNotRead(child.get());
    }
}
}   // namespace

int CParameterGroup::DoUpload() {
    EmptyLastErrorText();
    InitializeChildren();
    if (m_children.empty()) return 1;
    if (IsRoot() || IsLargeDrive()) return UploadEachChild();
    return UploadBlock();
}

// The root group after group, a panel-link group parameter by parameter. A failure
// fails the upload but the rest is still read, so that no later group keeps values
// the drive did not give; only a lost drive ends it, and what was left is marked
// as not read. The texts of all failures are reported together.
int CParameterGroup::UploadEachChild() {
    int result = 1;
    bool driveLost = false;
    for (const auto& child : m_children) {
        if (driveLost) {
            MarkNotRead(child.get());
            continue;
        }
        if (child->DoUpload()) continue;
        result = 0;
        const CString text = child->GetLastError(0);
        if (!text.IsEmpty()) AppendLastErrorText(text + L"\n");
        const WORD code = child->TakeLastErrorCode();
        SetLastErrorCode(code);
        if (dynamic_cast<CParameter*>(child.get())) MarkNotRead(child.get());   // a group marks its own
        driveLost = pvn::comm::IsDriveLost(code);
    }
    return result;
}

// All parameters of a register-drive or SAP group in one block read. A register
// whose status is 0 was read. A parameter whose register failed is marked as not
// read, and the upload fails, also when the rest of the block was read.
int CParameterGroup::UploadBlock() {
    const std::vector<CParameter*> parameters = ParametersOf(m_children);
    if (parameters.empty()) return 1;
    std::vector<WORD> statuses;
    const WORD status = UploadValues(parameters, statuses);
    bool anyFailed = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const WORD registerStatus = statuses[i];
        if (registerStatus == 0) continue;
        anyFailed = true;
        SetLastErrorCode(registerStatus);
        AppendLastErrorText(RegisterLine(registerStatus, CParameter::kWhileReading, parameters[i]->GetRegister()) +
                            L"\n");
    }
    const bool blockRan = status == 0 || status == CCommunicationFacade::kBlockReadDone;
    return blockRan && !anyFailed ? 1 : 0;
}

// In ascending register order, so that neighbours share a frame.
WORD CParameterGroup::UploadValues(const std::vector<CParameter*>& parameters, std::vector<WORD>& statuses) {
    statuses.assign(parameters.size(), 0);
    if (parameters.empty()) return 0;
    std::vector<std::size_t> order(parameters.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return parameters[a]->GetRegister() < parameters[b]->GetRegister();
    });
    std::vector<WORD> registers(order.size()), values(order.size(), 0), read(order.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) registers[i] = parameters[order[i]]->GetRegister();
    const WORD status = CCommunicationFacade::ReadRegisters(registers, values, read, static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        CParameter* parameter = parameters[order[i]];
        statuses[order[i]] = read[i];
        if (read[i] == 0) {
            parameter->SetValue(values[i], false);
            parameter->SetDriveDependent(false);
        } else {
            MarkNotRead(parameter);
        }
    }
    return status;
}

namespace {
// How deep the downloads of groups within one another run on this thread: the
// outermost tells the values a lost drive kept from every group in one line.
thread_local int t_downloadDepth = 0;

struct DownloadDepth {
    DownloadDepth() { ++t_downloadDepth; }
    ~DownloadDepth() { --t_downloadDepth; }
    DownloadDepth(const DownloadDepth&) = delete;
    DownloadDepth& operator=(const DownloadDepth&) = delete;
};
}   // namespace

int CParameterGroup::DoDownload(bool onlyModified) {
    EmptyLastErrorText();
    m_writeResults.clear();
    m_downloadFailure.Empty();
    m_notReached = 0;
    m_lostAt = pvn::comm::kOk;
    if (m_children.empty()) return 1;
    const bool outermost = t_downloadDepth == 0;
    const DownloadDepth depth;
    int result = 0;
    if (IsRoot()) result = DownloadGroups(onlyModified);
    else if (IsLargeDrive()) result = DownloadChildrenOneByOne(onlyModified);
    else result = DownloadBlock(onlyModified);
    if (outermost && m_notReached > 0) AppendLastErrorText(lostdrive::RestNotWrittenText(m_notReached) + L"\n");
    return result;
}

std::size_t CParameterGroup::CountTakingPart(std::size_t from, bool onlyModified) const {
    std::size_t count = 0;
    for (std::size_t i = from; i < m_children.size(); ++i) {
        CParameterSet* child = m_children[i].get();
        if (auto* group = dynamic_cast<CParameterGroup*>(child)) count += group->CountTakingPart(0, onlyModified);
        else if (TakesPartInDownload(child, onlyModified)) ++count;
    }
    return count;
}

bool CParameterGroup::TakesPartInDownload(CParameterSet* child, bool onlyModified) const {
    auto* parameter = dynamic_cast<CParameter*>(child);
    if (!parameter || parameter->IsComputedByDrive()) return false;
    return !parameter->IsDriveDependent() && (!onlyModified || parameter->IsModified());
}

bool CParameterGroup::IsNeverWritten() {
    if (IsRoot()) return false;
    CTarget* target = GetTarget();
    return target && target->IsSAPDrive() && GetIndex() == L"17";
}

// A panel-link group writes parameter by parameter and goes on after a failure,
// unless the drive was lost (code 1, or declared lost by the bus's rule).
int CParameterGroup::DownloadChildrenOneByOne(bool onlyModified) {
    int result = 1;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const auto& child = m_children[i];
        if (!TakesPartInDownload(child.get(), onlyModified)) continue;
        auto* parameter = static_cast<CParameter*>(child.get());
        if (child->DoDownload(onlyModified)) {
            m_writeResults.push_back({parameter, pvn::comm::kOk});
            continue;
        }
        result = 0;
        const CString text = child->GetLastError(0);
        if (!text.IsEmpty()) AppendLastErrorText(text + L"\n");
        const WORD code = child->TakeLastErrorCode();
        m_writeResults.push_back({parameter, code});
        SetLastErrorCode(code);
        // A write the drive did not confirm is told alone; the next value goes
        // out while the bus's rule does not count the drive lost.
        if (code == pvn::comm::kNoAnswer || lostdrive::IsDeclared()) {
            m_lostAt = code;
            m_notReached += CountTakingPart(i + 1, onlyModified);
            break;
        }
    }
    return result;
}

// A stored value above 16 bits (a hand-edited file) is refused as the single
// download refuses it, never cut to its low bits; the other parameters are written.
int CParameterGroup::DownloadBlock(bool onlyModified) {
    if (IsNeverWritten()) return SkipUnwrittenGroup(onlyModified);
    std::vector<CParameter*> parameters;
    std::vector<WORD> registers, values;
    CString refused;
    for (const auto& child : m_children) {
        if (!TakesPartInDownload(child.get(), onlyModified)) continue;
        auto* parameter = static_cast<CParameter*>(child.get());
        if (parameter->GetDWValue() > 0xFFFF) {
            SetLastErrorCode(CControlParameter::kValueTooLarge);
            refused +=
                RegisterLine(CControlParameter::kValueTooLarge, CParameter::kWhileWriting, parameter->GetRegister()) +
                L"\n";
            m_writeResults.push_back({parameter, CControlParameter::kValueTooLarge});
            continue;
        }
        parameters.push_back(parameter);
        registers.push_back(parameter->GetRegister());
        values.push_back(parameter->GetValue());
    }
    const int written = WriteBlock(parameters, registers, values);
    if (refused.IsEmpty()) return written;
    SetLastErrorText(refused + GetLastError(0));
    return 0;
}

// Group 17 of a SAP drive is never written. Its values nobody changed are left
// alone without a word; a value marked changed (the user's) was not written,
// and the download says so: status "not supported" and one line per register,
// so that the value keeps its mark and the user learns it did not reach the drive.
int CParameterGroup::SkipUnwrittenGroup(bool onlyModified) {
    int result = 1;
    for (const auto& child : m_children) {
        if (!TakesPartInDownload(child.get(), onlyModified) || !child->IsModified()) continue;
        result = 0;
        m_writeResults.push_back({static_cast<CParameter*>(child.get()), pvn::comm::kNotSupported});
        SetLastErrorCode(pvn::comm::kNotSupported);
        AppendLastErrorText(RegisterLine(pvn::comm::kNotSupported, CParameter::kWhileWriting,
                                         static_cast<CParameter*>(child.get())->GetRegister()) +
                            L"\n");
    }
    return result;
}

std::size_t CParameterGroup::LostFrameEnd(const std::vector<WORD>& registers, const std::vector<WORD>& statuses,
                                          WORD lostStatus) {
    std::size_t i = 0;
    while (i < registers.size() && (i >= statuses.size() || statuses[i] != lostStatus)) ++i;
    if (i == registers.size()) return i;
    const std::size_t first = i;
    for (++i; i < registers.size() && i - first < pvn::comm::kMaxWriteRegisters &&
              static_cast<unsigned>(registers[i]) == static_cast<unsigned>(registers[i - 1]) + 1;
         ++i) {}
    return i;
}

namespace {
// After a failed write the bus's rule was asked (lostdrive::AfterFailure):
// whether the download ends here. It does where the drive stopped answering
// or the port failed (a write not confirmed that met nothing of the drive
// too), and where the rule counts the drive lost. Another write the drive did
// not confirm is no sign that it has gone: that value is told alone, and the
// download goes on while the drive is not counted lost.
bool EndsTheDownload(WORD status) {
    return pvn::comm::IsDriveLost(status) || lostdrive::MetNothing(status) || lostdrive::IsDeclared();
}
}   // namespace

// The bus ends a list at a frame the drive did not confirm as it ends one at a
// lost drive, and gives the registers after that frame its status. Unless the
// download ends there (EndsTheDownload), those registers go out in a list of
// their own. Where it ends, m_lostAt takes the status and sentUpTo the end of
// the frame it ended at: nothing after it was sent. The first failure's status.
WORD CParameterGroup::WriteRuns(const std::vector<WORD>& registers, const std::vector<WORD>& values,
                                std::vector<WORD>& statuses, std::size_t& sentUpTo) {
    WORD first = pvn::comm::kOk;
    sentUpTo = registers.size();
    for (std::size_t from = 0; from < registers.size();) {
        const auto at = static_cast<std::ptrdiff_t>(from);
        const std::vector<WORD> runRegisters(registers.begin() + at, registers.end());
        const std::vector<WORD> runValues(values.begin() + at, values.end());
        std::vector<WORD> runStatuses(runRegisters.size(), 0);
        const WORD status = CCommunicationFacade::WriteRegisters(runRegisters, runValues, runStatuses,
                                                                 static_cast<int>(runRegisters.size()));
        for (std::size_t i = 0; i < runRegisters.size(); ++i)
            statuses[from + i] = i < runStatuses.size() ? runStatuses[i] : status;
        if (first == pvn::comm::kOk) first = status;
        if (status == pvn::comm::kOk) break;
        lostdrive::AfterFailure(status);
        if (!pvn::comm::EndsATransfer(status)) break;   // the list ran to its end
        const std::size_t frameEnd = from + LostFrameEnd(runRegisters, runStatuses, status);
        if (EndsTheDownload(status)) {
            m_lostAt = status;
            sentUpTo = frameEnd;
            break;
        }
        from = frameEnd;
    }
    return first;
}

// One single-register write, or one block write, of the parameters' registers.
// A value never sent because the drive was lost before it has no write result:
// it is counted, not listed.
int CParameterGroup::WriteBlock(const std::vector<CParameter*>& parameters, const std::vector<WORD>& registers,
                                const std::vector<WORD>& values) {
    if (registers.empty()) return 1;
    if (registers.size() == 1) {
        const WORD status = CCommunicationFacade::WriteRegister(registers[0], values[0]);
        m_writeResults.push_back({parameters[0], status});
        if (status == 0) return 1;
        lostdrive::AfterFailure(status);
        if (EndsTheDownload(status)) m_lostAt = status;
        SetLastErrorCode(status);
        SetLastErrorText(RegisterLine(status, CParameter::kWhileWriting, registers[0]));
        return 0;
    }
    // The bus gives every register its own status, whatever the block's.
    std::vector<WORD> statuses(registers.size(), 0);
    std::size_t sentUpTo = registers.size();
    const WORD status = WriteRuns(registers, values, statuses, sentUpTo);
    for (std::size_t i = 0; i < sentUpTo; ++i) m_writeResults.push_back({parameters[i], statuses[i]});
    if (status == 0) return 1;
    SetLastErrorCode(status);
    // The drive lost at a run: the registers of that frame say so one by one
    // (the drive may have taken them); those after it were never sent and are
    // counted, not listed. A frame the drive did not confirm says so one by one.
    for (std::size_t i = 0; i < registers.size(); ++i) {
        const WORD registerStatus = statuses[i];
        if (registerStatus == 0) continue;
        SetLastErrorCode(registerStatus);
        if (i >= sentUpTo) {
            ++m_notReached;
            continue;
        }
        AppendLastErrorText(RegisterLine(registerStatus, CParameter::kWhileWriting, registers[i]) + L"\n");
    }
    if (m_lostAt != pvn::comm::kOk) SetLastErrorCode(m_lostAt);
    return 0;
}

// The root writes group after group and stops at the first that finds the
// drive lost; on SAP drives the writes are bracketed by the drive's start
// inhibit and the parameter system command.
int CParameterGroup::DownloadGroups(bool onlyModified) {
    CTarget* target = GetTarget();
    const bool sap = target && target->IsSAPDrive();
    DWORD masks[9] = {};
    CControlPanel* panel = sap ? target->GetControlPanel() : nullptr;
    const bool hasControlPanel = panel != nullptr;
    if (panel) panel->GetMasks(&masks[0], &masks[1], &masks[2], &masks[3], &masks[4], &masks[5], &masks[6], &masks[7], &masks[8]);
    int result = 1;
    if (sap && !(hasControlPanel && RequestDownloadPermission(masks))) {
        result = 0;
    } else {
        WORD commandStatus = 1;
        if (sap)
            commandStatus = CCommunicationFacade::SAPGetDrive()->WriteParameterSystemCommand(0, 
                static_cast<WORD>(CSAPBase::GetInternalParameterSystemCommand() | 1));
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            CParameterSet* child = m_children[i].get();
            const int written = child->DoDownload(onlyModified);
            TakeWriteResults(*child);
            if (auto* group = dynamic_cast<CParameterGroup*>(child)) m_notReached += group->m_notReached;
            if (written) continue;
            result = 0;
            const CString text = child->GetLastError(0);
            if (!text.IsEmpty()) AppendLastErrorText(text + L"\n");
            const WORD code = child->TakeLastErrorCode();
            auto* group = dynamic_cast<CParameterGroup*>(child);
            const WORD lostAt = group ? group->m_lostAt : (EndsTheDownload(code) ? code : WORD{0});
            if (lostAt != pvn::comm::kOk || lostdrive::IsDeclared()) {
                m_lostAt = lostAt != pvn::comm::kOk ? lostAt : code;
                m_notReached += CountTakingPart(i + 1, onlyModified);
                break;
            }
        }
        if (sap && commandStatus == 0)
            CCommunicationFacade::SAPGetDrive()->WriteParameterSystemCommand(0, 
                static_cast<WORD>(CSAPBase::GetInternalParameterSystemCommand() & ~1u));
    }
    if (sap && !(hasControlPanel && ReleaseDownloadPermission(masks))) result = 0;
    return result;
}

void CParameterGroup::TakeWriteResults(CParameterSet& child) {
    auto* group = dynamic_cast<CParameterGroup*>(&child);
    if (!group) return;
    m_writeResults.insert(m_writeResults.end(), group->m_writeResults.begin(), group->m_writeResults.end());
    group->m_writeResults.clear();
}

namespace {
// The control word that keeps the drive's direction and remote control as the
// status word shows them.
DWORD KeepWord(const DWORD masks[9], DWORD statusWord) {
    const DWORD remoteStatusMask = masks[0];
    const DWORD reverseValue = masks[7];
    const DWORD controlValue = masks[8];
    return ((statusWord & 0x400) ? reverseValue : 0) + ((statusWord & remoteStatusMask) ? controlValue : 0);
}
} // namespace

void CParameterGroup::AppendStatusMessage(WORD status) {
    const CString text = CCommunicationFacade::GetErrorMessage(status, false);
    AppendLastErrorText(text);
    m_downloadFailure += (m_downloadFailure.IsEmpty() ? L"" : L" ") + text;
}

bool CParameterGroup::RequestDownloadPermission(const DWORD masks[9]) {
    DWORD statusWord = 0;
    WORD status = CCommunicationFacade::SAPGetDrive()->ReadStatusWord(0, statusWord);
    if (status != 0) {
        AppendStatusMessage(status);
        return false;
    }
    status = CCommunicationFacade::SAPGetDrive()->WriteControlWord(0, kStartInhibitBit + KeepWord(masks, statusWord));
    if (status != 0) {
        AppendStatusMessage(status);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DWORD newStatusWord = 0;
    if (CCommunicationFacade::SAPGetDrive()->ReadStatusWord(0, newStatusWord) != 0) {
        // Drop the request again.
        status = CCommunicationFacade::SAPGetDrive()->WriteControlWord(0, KeepWord(masks, statusWord));
        if (status != 0) AppendStatusMessage(status);
        return false;
    }
    if (newStatusWord & kStartInhibitBit) return true;
    CErrorStorage::AddError(kNoStartInhibit);
    status = CCommunicationFacade::SAPGetDrive()->WriteControlWord(0, KeepWord(masks, newStatusWord));
    if (status != 0) AppendStatusMessage(status);
    return false;
}

bool CParameterGroup::ReleaseDownloadPermission(const DWORD masks[9]) {
    DWORD statusWord = 0;
    if (CCommunicationFacade::SAPGetDrive()->ReadStatusWord(0, statusWord) != 0) return false;
    const WORD status = CCommunicationFacade::SAPGetDrive()->WriteControlWord(0, KeepWord(masks, statusWord));
    if (status == 0) return true;
    AppendStatusMessage(status);
    return false;
}

int CParameterGroup::DoDownloadIDRunResults() {
    EmptyLastErrorText();
    return m_largeDriveBackupData ? m_largeDriveBackupData->DownloadIDRunResults() : 0;
}
