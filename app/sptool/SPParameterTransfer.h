#pragma once
// Moving parameter values of the sequence programming tool between the local
// parameter tree and the drive: one parameter, a list, groups 84 and 85 of the
// programme, and both groups at once. Each transfer is told whether it goes to
// the drive (onDrive: the tool is online, or the transfer is forced); when not, it
// does nothing on the drive, and a download only marks the parameter modified. Failures go into the caller's error text
// (single transfers) or the error list of CErrorStorage (lists and groups).
#include <cstddef>
#include <vector>

#include "CString.h"

class CParameterGroup;
class CParameterSet;
class CTarget;

using CSPParameterList = std::vector<CParameterSet*>;

// The drive's root group; null without a drive or parameter set.
CParameterGroup* SPGetRootGroup(CTarget* target);
// The node's last error text, empty for none (and for no node).
CString SPGetErrorText(CParameterSet* node);

// True when read, or when nothing had to be done (not on the drive).
bool SPUploadParameter(CParameterSet* node, CString& errorText, bool onDrive);
// True when written, or when nothing had to be done (not on the drive: only marked modified).
bool SPDownloadParameter(CParameterSet* node, CString& errorText, bool onDrive);
// Stops at the first failure, whose text goes to the error list.
bool SPUploadParameters(const CSPParameterList& list, bool onDrive);
// Writes every parameter; each failure's text goes to the error list. At a
// drive declared lost (LostDrive.h) the rest is not sent, and one line tells
// how many values were not written, with `later` more that the caller will
// not try after it. The downloads of groups below do the same.
bool SPDownloadParameters(const CSPParameterList& list, bool onDrive, std::size_t later = 0);

// The child of the drive's root group whose index text is exactly the text.
CParameterGroup* SPFindGroup(CTarget* target, const CString& index);
CParameterGroup* SPFindGroup84(CTarget* target);
CParameterGroup* SPFindGroup85(CTarget* target);
// The group in one operation; true when read or when there is nothing to do.
bool SPUploadGroup(CTarget* target, CParameterGroup* group, bool onDrive);
// Parameter by parameter from the group's last child to its first.
bool SPDownloadGroup(CTarget* target, CParameterGroup* group, bool onDrive, std::size_t later = 0);
// Group 84, then group 85 when the drive has it; none after a drive declared lost.
bool SPUploadAll(CTarget* target, bool onDrive);
bool SPDownloadAll(CTarget* target, bool onDrive);
// How many values SPDownloadAll writes.
std::size_t SPValuesOfAll(CTarget* target);
