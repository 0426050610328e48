#pragma once
// The abstract node of a drive's parameter tree. Groups own an ordered list of
// child nodes, parameters are leaves; every window, wizard and builder holds nodes
// as CParameterSet pointers and works through the virtual operations below, whose
// order and meaning are the same for both kinds of node. GetChildren returning
// null is how callers tell a parameter from a group.
#include <atomic>
#include <memory>
#include <vector>

#include "CNodeText.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CParameterSet;
class CTarget;

// The children of a group, in order; the group owns them.
using CParameterSetList = std::vector<std::unique_ptr<CParameterSet>>;

class PVNBO32_API CParameterSet {
public:
    CParameterSet(CParameterSet* parent, CString name, CString index, CTarget* target);
    // A node's index and name as texts to copy.
    struct NodeTexts {
        std::wstring_view index, name;
    };
    CParameterSet(CParameterSet* parent, NodeTexts texts, CTarget* target);
    virtual ~CParameterSet();
    CParameterSet(const CParameterSet&) = delete;
    CParameterSet& operator=(const CParameterSet&) = delete;

    // The table of virtual operations, in its fixed order.
    virtual bool IsSAPDrive();
    virtual WORD TakeLastErrorCode();
    virtual bool IsValueListInitialized();
    virtual int IsAllInitialized();
    virtual CString GetFQParameterIndex();
    virtual bool IsLargeDrive();
    virtual bool IsChildrenInitialized();
    virtual bool UpdateSlaveAddress(WORD address) = 0;
    virtual int IsModified();
    virtual void SetModified(int modified);
    // The child list of a group (read from the drive first when needed); null for a
    // parameter. The list stays the group's.
    virtual const CParameterSetList* GetChildren();
    // 1 on success, 0 on failure; the reason is in GetLastError and TakeLastErrorCode.
    virtual int DoUpload();
    virtual int DoDownload(bool onlyModified);
    virtual int DoDownloadIDRunResults();

    CString GetName() const { return CString(m_texts.Name()); }
    void SetName(const CString& name) { m_texts.Set(m_texts.Index(), name.str()); }
    CString GetIndex() const { return CString(m_texts.Index()); }
    void SetIndex(const CString& index) { m_texts.Set(index.str(), m_texts.Name()); }
    CParameterSet* GetParent() const { return m_parent; }
    bool IsUpdated() const { return m_updated; }
    void SetUpdated(bool updated) { m_updated = updated; }

    // The text of the last failed transfer. With a nonzero argument the text also
    // goes to the error store; either way the node's text is emptied.
    CString GetLastError(int addToErrorStore);
    // The same without emptying; a non-empty text always goes to the error store.
    CString GetLastError();

    // The node's own drive, or the root's when it has none of its own.
    CTarget* GetTarget() const;
    void SetTarget(CTarget* target) { m_target = target; }

    // Process-wide: the program's document for the drive is online / a restored
    // parameter set is being downloaded.
    static void SetOnline(const bool& online) { s_online = online; }
    static void SetRestoreMode(const bool& restoreMode) { s_restoreMode = restoreMode; }
    static bool IsOnline() { return s_online; }
    static bool IsRestoreMode() { return s_restoreMode; }

protected:
    // The body of the base's operations that no node should reach.
    static int WarnVirtualCalled(const wchar_t* operation);

    void SetLastErrorText(CString text);
    void AppendLastErrorText(const CString& text);
    void EmptyLastErrorText() { m_lastError.reset(); }
    void SetLastErrorCode(WORD code) { m_lastErrorCode = code; }
    void SetSlaveAddressField(WORD address) { m_slaveAddress = address; }

private:
    // A tree holds many nodes: the members go largest first, with no gaps, and
    // the text of a failed transfer, which most nodes never have, is made when set.
    CNodeText m_texts;   // index and name
    CParameterSet* m_parent;
    CTarget* m_target;
    std::unique_ptr<CString> m_lastError;   // none: no failed transfer to tell
    WORD m_slaveAddress = 0xFFFF;
    WORD m_lastErrorCode = 0;
    bool m_updated = true;

    static std::atomic<bool> s_online;
    static std::atomic<bool> s_restoreMode;
};
