#pragma once
// Reads the parameter structure of SAP and panel-link drives: the group list, the
// parameters of one group, and the texts of a drive-held value list. The tree
// calls it when a group of such a drive is first used and when a parameter's
// value list is first needed. It keeps nothing between calls; callers create one
// for each task.
//
// Create mode adds the groups and parameters read (a parameter the group read
// alone before is taken into its children and refreshed in place); update mode (after a change
// that alters the drive's structure, or a Refresh) renames the SAP groups and
// refreshes the parameters that are already there, in place: a SAP parameter
// the group does not hold is left out, a panel-link one is added. A panel-link
// drive's group list is read in create mode only.
//
// The reader relies on the drive to end its lists; a list that does not end
// within a bound stops the reading with an error text.
#include <memory>
#include <optional>

#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CDriveInfo;
class CParameter;
class CParameterGroup;
class CSAPDriveTexts;
class CTarget;

class PVNBO32_API CParameterStructureReader {
public:
    virtual ~CParameterStructureReader() = default;

    // Error text, empty on success.
    CString ReadGroupList(CParameterGroup* root, CTarget* target, bool& create);
    CString ReadGroupChildren(CParameterGroup* group, WORD groupNumber, WORD lastIndex, WORD firstIndex, bool& create,
                              bool& readNames);
    // One parameter of a SAP drive's group read alone: the walk asked for the
    // parameter after index - 1 (the answer is the one asked for when it names
    // that group and index; any other answer means the drive has no such
    // parameter), its status word and its value. Refreshes the existing
    // parameter in place, or creates one (not yet in any list; the caller owns
    // it); found tells whether the drive has the parameter. Error text when the
    // line failed, empty otherwise. A value given was read by the caller just
    // now and is not asked for again.
    CString ReadChildAlone(CParameterGroup* group, BYTE index, CParameter* existing,
                           std::unique_ptr<CParameter>& created, bool& found, std::optional<WORD> value = {});
    // Fills the entries of the parameter's list; true on success.
    bool ReadValueList(CTarget* target, CParameter* parameter, int rawMinimum, int currentValue, WORD group, WORD index,
                       CStringArray& list);
    // The first child of the root whose index equals the text exactly, or null.
    CParameterGroup* FindGroupByIndex(CParameterGroup* root, const CString& index);

private:
    CString ReadPanelLinkGroupList(CParameterGroup* root);
    WORD ReadPanelLinkList(CParameterGroup* root, bool signalGroups, CString& boundError);
    CString ReadPanelLinkChildren(CParameterGroup* group, CDriveInfo* info, WORD groupNumber, WORD lastIndex,
                                  WORD firstIndex, bool create);
    CString ReadSAPGroupList(CParameterGroup* root, CSAPDriveTexts* texts, bool create);
    CString ReadSAPChildren(CParameterGroup* group, CTarget* target, WORD groupNumber, bool create, bool readNames);
    bool ReadPanelLinkValueList(int rawMinimum, int currentValue, WORD group, WORD index, CStringArray& list);
    bool ReadSAPValueList(CSAPDriveTexts* texts, CParameter* parameter, int rawMinimum, WORD group, WORD index,
                          CStringArray& list);
};
