#pragma once
// The document's "Subset Selection" group: the parameters chosen for the subset
// view, borrowed from the drive's parameter tree. The tree keeps owning them and
// they keep their parents there; the group only lists them and lets them go,
// undeleted, when it is emptied or goes.
#include "CParameterGroup.h"

class CSubsetGroup : public CParameterGroup {
public:
    explicit CSubsetGroup(const CString& name);
    ~CSubsetGroup() override;
    CSubsetGroup(const CSubsetGroup&) = delete;
    CSubsetGroup& operator=(const CSubsetGroup&) = delete;

    const CParameterSetList* GetChildren() override { return &m_borrowed; }
    bool IsChildrenInitialized() override { return true; }
    // Appends a parameter of the drive's tree (null is ignored).
    void AddParameter(CParameterSet* parameter);
    // Lets every parameter go without deleting it.
    void RemoveAll();
    std::size_t GetCount() const { return m_borrowed.size(); }

private:
    // Never deleting: RemoveAll releases every entry before the list goes.
    CParameterSetList m_borrowed;
};
