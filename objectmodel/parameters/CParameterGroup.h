#pragma once
// The inner node of the parameter tree. The root holds the drive's parameter
// groups and the drive's software versions; a group below the root holds
// parameters. A group owns its children, finds nodes by text and by register,
// reads its children from the drive on first use on SAP and panel-link drives,
// reads a single parameter of a SAP group not yet read when a caller asks for it
// alone, propagates the modified mark, and transfers its parameters to and from the
// drive: register-drive and SAP groups in one block call, panel-link groups
// parameter by parameter, the root group after group.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CParameterSet.h"

class CLargeDriveBackupData;
class CParameter;

class PVNBO32_API CParameterGroup : public CParameterSet {
public:
    // A group below a parent; it is not in the parent's list until AddChild.
    CParameterGroup(CParameterSet* parent, CString name, CString index, WORD lastParameterIndex,
                    WORD firstParameterIndex, bool largeDrive);
    // The root of a drive's tree.
    explicit CParameterGroup(CTarget* target);
    ~CParameterGroup() override;

    bool IsSAPDrive() override;
    int IsAllInitialized() override;
    bool IsLargeDrive() override { return m_largeDrive; }
    bool IsChildrenInitialized() override;
    bool UpdateSlaveAddress(WORD address) override;
    int IsModified() override;
    void SetModified(int modified) override;
    const CParameterSetList* GetChildren() override;
    int DoUpload() override;
    int DoDownload(bool onlyModified) override;
    int DoDownloadIDRunResults() override;

    // One value the last download of the group sent, or refused to send: its
    // parameter and the status of its write (0: the drive answered it; a status
    // of the bus or the drive, or kValueTooLarge and kNotSupported for a value
    // refused before the bus). The root gathers those of its groups, in their
    // order. A value of the download that is not among them was not sent: a
    // lost drive or a refused start inhibit ended the download before it.
    struct WriteResult {
        CParameter* parameter;
        WORD status;
    };
    const std::vector<WriteResult>& GetWriteResults() const { return m_writeResults; }
    // Why the last download of the root failed where no single value is to blame
    // (a SAP drive's start inhibit not granted or not taken back); empty otherwise.
    const CString& GetDownloadFailure() const { return m_downloadFailure; }
    // How many values of the last download were not written because it ended
    // at a drive that stopped answering (the first value it met the drive gone
    // at is not among them). The download that began it tells them in one line
    // of its error text.
    std::size_t GetNotReachedCount() const { return m_notReached; }
    // The status at which the last download met the drive lost and ended (the
    // drive stopped answering, or the bus's rule counted it lost); 0 when it
    // went on to its end. A value it never sent has no write result. A write
    // the drive did not confirm ends nothing by itself: its value has its
    // result, and the download goes on.
    WORD GetLostStatus() const { return m_lostAt; }

    // Appends a child (created with this group as its parent); an empty pointer is
    // ignored. No check for duplicates.
    void AddChild(std::unique_ptr<CParameterSet> child);
    // Appends the children in their order and empties the list (its room stays for
    // the caller's next ones): one change of the tree for a whole group's children.
    void AddChildren(CParameterSetList& children);
    // Puts a child at the head of the list (the group that the drive lists first).
    void AddChildAtHead(std::unique_ptr<CParameterSet> child);
    // The children as they are, without reading anything from the drive.
    const CParameterSetList& Children() const { return m_children; }

    // Search by text in index and name, from start (null: from the head or tail),
    // forward or backward, climbing to the parent when this group's list ends.
    CParameterSet* FindChild(CString text, CParameterSet* start, int forward, int matchCase, int includeStart);
    // Depth-first search for the parameter with that register; first match wins.
    CParameterSet* FindChild(WORD reg);
    // How a register lookup reads a SAP group not yet read: whole (its walk, every
    // parameter with its status word and value), or only the parameter looked up
    // (ReadChildAlone), for a caller that needs that one parameter and not the group.
    enum class Lookup { WholeGroup, ParameterAlone };
    // Finds the parameter for a register text ("1201") below the group; on SAP and
    // panel-link drives through the group that the register's group part names.
    static CParameterSet* FindChildByRegister(CParameterGroup* group, const CString& registerText,
                                              Lookup lookup = Lookup::WholeGroup);
    // The same for a caller that wants the parameter: null also where the
    // register names a node that is no parameter, or for a null group.
    static CParameter* FindParameterByRegister(CParameterGroup* group, const CString& registerText, Lookup lookup);
    // The parameter of a SAP group that was never read whole, read alone: its
    // description asked for by itself (one step of the walk), its status word
    // and its value. The group is then "partly read": it holds the parameter
    // apart from its children (ChildrenReadAlone) and stays not read
    // (IsChildrenInitialized false, ReadsChildrenWhenUsed true), so that
    // everything that goes through its children (uploads, downloads, the
    // modified mark, files, the browser) meets it as it met the empty group.
    // Asked again, the parameter is found without the bus, unless the drive's
    // structure changed since (MarkChildrenStale): then it is read again in
    // place. The whole read that follows keeps these objects, refreshes them in
    // place and puts them among the rest in the drive's order. Null when the
    // drive has no such parameter or the read failed (its text in the error
    // store). A group read whole, or of another kind of drive, looks the
    // register up among its children (FindChild). A value given is the
    // register's value the caller read from the drive just now (with its
    // neighbours' in one frame): the walk does not ask for it again.
    CParameter* ReadChildAlone(WORD reg, std::optional<WORD> value = {});
    // The parameters read alone and not yet taken into the children by a whole
    // read, as they are (nothing read).
    const CParameterSetList& ChildrenReadAlone() const { return m_readAlone; }
    // Whether the parameter at the register was read alone and its description
    // still holds (a lookup alone finds it without the bus), as it is.
    bool HoldsChildReadAlone(WORD reg) const;
    CParameterGroup* FindGroupFromChildren(CString name);
    // Reads the values of parameters of a register-drive or SAP tree in one
    // block call, a frame for each run of neighbouring registers (listed in any
    // order). A parameter whose register failed is marked as not read; its
    // status is in statuses (0: the value is the drive's). The call's status.
    static WORD UploadValues(const std::vector<CParameter*>& parameters, std::vector<WORD>& statuses);

    // Reads the children from the drive when this group needs it; true when they
    // are there (or need no reading).
    bool InitializeChildren();
    // A SAP drive's group 17: no download writes its values.
    bool IsNeverWritten();
    // Children read from a SAP drive are read again, in place, when the group is
    // next used (a write changed the drive's structure); nothing when none were read.
    // Parameters read alone are read again when next looked up.
    void MarkChildrenStale();
    // Inside the library: the structure reader's whole read of a partly read group
    // takes the parameter read alone at that register into the children (appended,
    // in the walk's order), or null when none was; a failed whole read gives back
    // what it took.
    CParameter* TakeChildReadAlone(WORD reg);
    // Whether the next use of the group reads its children from the drive (never
    // read yet, or marked stale): their values come along then.
    bool ReadsChildrenWhenUsed();
    void SetIsChildrenInitialized(bool initialized);
    void SetIsLargeDrive(bool largeDrive);
    // 1 when the large-drive check parameters recorded with this set match the
    // drive; 0 (with the reason in the error store) otherwise.
    int CheckLargeDriveBackup();

    CString GetHwVersion() const;
    CString GetOsVersion() const;
    void SetOsVersion(CString version);
    void SetHwVersion(CString version);
    void SetIOType(WORD type) { m_ioType = type; }
    WORD GetIOType() const { return m_ioType; }

    // Inside the library.
    WORD GetFirstParameterIndex() const { return m_firstParameterIndex; }
    WORD GetLastParameterIndex() const { return m_lastParameterIndex; }
    void SetSignalGroup(bool signalGroup) { m_signalGroup = signalGroup; }
    // The root of a large drive's tree holds the data of its backup check and
    // identification-run results; setting new data deletes what it held.
    void SetLargeDriveBackupData(std::unique_ptr<CLargeDriveBackupData> data);
    CLargeDriveBackupData* GetLargeDriveBackupData() const { return m_largeDriveBackupData.get(); }
    bool IsSignalGroup() const { return m_signalGroup; }

    // Any change of a tree's shape or of a register number calls this, so that the
    // register lookups of every group rebuild their index before the next search.
    static void NoteStructureChanged() { s_structureRevision.fetch_add(1, std::memory_order_relaxed); }

protected:
    // Reads this group's children from the drive: error text, empty on success.
    // The structure reader does it; a subclass may supply the children itself.
    virtual CString ReadChildrenFromDrive(WORD groupNumber, WORD lastParameterIndex, WORD firstParameterIndex);

private:
    bool IsRoot() const { return GetParent() == nullptr; }
    CParameterGroup* Root();
    const CParameterGroup* Root() const;
    void ReadStaleChildrenAgain();
    bool ReadChildrenLazily(WORD lastParameterIndex, WORD firstParameterIndex);
    // Removes the children from the position on: those a failed whole read added;
    // those it took from the parameters read alone go back there.
    void RemoveChildrenFrom(std::size_t count);
    std::ptrdiff_t PositionOf(const CParameterSet* child) const;
    static bool Matches(CParameterSet* node, const CString& text, int matchCase);
    CParameterSet* ContinueInParent(const CString& text, int forward, int matchCase);

    // Register lookups.
    CParameterSet* FindChildLinear(WORD reg);
    bool CollectRegisters(std::unordered_map<WORD, CParameterSet*>& index);

    // Transfers.
    int UploadEachChild();
    int UploadBlock();
    int DownloadChildrenOneByOne(bool onlyModified);
    int DownloadBlock(bool onlyModified);
    // The group that is never written (SAP group 17): 0 when a changed value was in it.
    int SkipUnwrittenGroup(bool onlyModified);
    int WriteBlock(const std::vector<CParameter*>& parameters, const std::vector<WORD>& registers,
                   const std::vector<WORD>& values);
    // The block's registers written in lists, going on past a frame the drive
    // did not confirm while the drive is not counted lost; see the definition.
    WORD WriteRuns(const std::vector<WORD>& registers, const std::vector<WORD>& values, std::vector<WORD>& statuses,
                   std::size_t& sentUpTo);
    int DownloadGroups(bool onlyModified);
    // Where the frame ends that a block write lost the drive at (statuses
    // lostStatus from the first register of that frame on): the registers that
    // follow each other from there, as the bus puts them in one frame. Those
    // after it were never sent.
    static std::size_t LostFrameEnd(const std::vector<WORD>& registers, const std::vector<WORD>& statuses,
                                    WORD lostStatus);
    // The root takes over the write results of a group it downloaded.
    void TakeWriteResults(CParameterSet& child);
    bool TakesPartInDownload(CParameterSet* child, bool onlyModified) const;
    // The values below the children from `from` on that a download would write.
    std::size_t CountTakingPart(std::size_t from, bool onlyModified) const;
    bool RequestDownloadPermission(const DWORD masks[9]);
    bool ReleaseDownloadPermission(const DWORD masks[9]);
    void AppendStatusMessage(WORD status);

    bool m_signalGroup = false;
    std::unique_ptr<CLargeDriveBackupData> m_largeDriveBackupData;
    bool m_childrenInitialized = false;
    bool m_childrenStale = false;
    WORD m_lastParameterIndex = 0;
    WORD m_firstParameterIndex = 0;
    bool m_largeDrive = false;
    WORD m_ioType = 0xFFFF;
    CString m_osVersion{L"0"};
    CString m_hwVersion{L"0"};
    CParameterSetList m_children;
    // Parameters read alone (ReadChildAlone), apart from the children until a
    // whole read takes them; those whose description is not to be trusted any
    // more (the structure changed since they were read); those a whole read
    // under way took.
    CParameterSetList m_readAlone;
    std::vector<const CParameterSet*> m_readAloneStale;
    std::vector<const CParameterSet*> m_takenFromReadAlone;
    std::size_t m_notReached = 0;
    WORD m_lostAt = 0;
    std::vector<WriteResult> m_writeResults;
    CString m_downloadFailure;

    // Register index of the subtree: the first parameter of each register in
    // depth-first order, valid while no tree changed since it was built and no
    // group below still has to read its children (then the search walks the tree).
    std::mutex m_indexMutex;
    std::unordered_map<WORD, CParameterSet*> m_registerIndex;
    std::uint64_t m_indexRevision = UINT64_MAX;
    bool m_indexComplete = false;
    static std::atomic<std::uint64_t> s_structureRevision;
};
