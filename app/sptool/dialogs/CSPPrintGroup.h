#pragma once
// A group of the common settings' print tree: a title and the drive's own
// parameters of one dialog, borrowed for one print. The drive's tree keeps owning
// them and they keep their parents there (so they print with their full index);
// the group only lists them and lets them go, undeleted, when it goes.
#include "CParameterGroup.h"
#include "SPParameterTransfer.h"

class CSPPrintGroup : public CParameterGroup {
public:
    CSPPrintGroup(CParameterSet* printRoot, const CString& title, const CSPParameterList& parameters);
    ~CSPPrintGroup() override;
    CSPPrintGroup(const CSPPrintGroup&) = delete;
    CSPPrintGroup& operator=(const CSPPrintGroup&) = delete;

    // The borrowed parameters, in the dialog's order.
    const CParameterSetList* GetChildren() override { return &m_borrowed; }
    // Reads the parameters one after the other and stops at the first failure,
    // whose error text becomes the group's.
    int DoUpload() override;
    // Lets every borrowed parameter go without deleting it.
    void RemoveAll();

private:
    // Never deleting: RemoveAll releases every entry before the list goes.
    CParameterSetList m_borrowed;
};
