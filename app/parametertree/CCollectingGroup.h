#pragma once
// A group that only collects parameters of a drive's tree: the document's subset
// group and the signal monitor's group of monitored signals. It lists the drive's
// own parameter objects, which keep their parents (and so their own group's
// index) and stay owned by the drive's tree: emptying the group or deleting it
// never deletes a member.
#include <vector>

#include "CParameterGroup.h"

class CCollectingGroup : public CParameterGroup {
public:
    // A group without parent and with an empty index.
    explicit CCollectingGroup(const CString& name, bool largeDrive = false);
    ~CCollectingGroup() override;
    CCollectingGroup(const CCollectingGroup&) = delete;
    CCollectingGroup& operator=(const CCollectingGroup&) = delete;

    // The members, in the order they were added.
    const CParameterSetList* GetChildren() override { return &m_members; }
    bool IsChildrenInitialized() override { return true; }
    int IsAllInitialized() override;
    int IsModified() override;
    void SetModified(int modified) override;
    // Member after member; every member is tried, the texts of the failures are
    // the group's last error. 1 when all succeeded.
    int DoUpload() override;
    int DoDownload(bool onlyModified) override;

    // Appends a member (null is ignored); no check for duplicates.
    void AddMember(CParameterSet* member);
    // Lets every member go, undeleted.
    void RemoveAll();
    std::size_t GetCount() const { return m_members.size(); }
    CParameterSet* GetMember(std::size_t position) const;

private:
    // Never deleting: RemoveAll releases every entry before the list goes.
    CParameterSetList m_members;
};
