/*
 * Turns a service status into English text by one switch over the codes, with no state, so it can
 * be called from any thread.
 */
#include "CServiceStatus.h"

CString CServiceStatus::Text(WORD status) {
    // The panel-link and SAP ranges word similar failures separately: an unreadable request is
    // 0x8107 from one and 0x900D from the other, and each text names its service.
    switch (status) {
    case kValueOutOfLimits: return L"The value is outside the parameter's limits.";
    case kReadOnly: return L"The parameter is read-only.";
    case kNoSuchList: return L"The group list is not available.";
    case kNoText: return L"The drive has no text for this value.";
    case kNoEvent: return L"No drive event pending.";
    case kUnknownOperation: return L"The drive does not know this panel-link operation.";
    case kMalformedRequest: return L"The drive could not read the panel-link request.";
    case kSessionTimedOut: return L"The SAP connection timed out.";
    case kUnknownService: return L"The drive does not know this SAP service.";
    case kNoSession: return L"No SAP connection to the drive.";
    case kNoSuchParameter: return L"The drive has no such parameter.";
    case kNoFileDirectory: return L"The drive has no file directory.";
    case kValueRefused: return L"The drive refused the value.";
    case kWriteProtected: return L"The parameter is write-protected.";
    case kNoSuchFile: return L"The drive has no such file.";
    case kTransferSequence: return L"File transfer out of sequence.";
    case kFileTooLarge: return L"The file is too large.";
    case kChecksumMismatch: return L"The file transfer was corrupted.";
    case kNoException: return L"No download exception of this kind.";
    case kMalformedSapRequest: return L"The drive could not read the SAP request.";
    case kNoSuchEntry: return L"The fault logger has no such entry.";
    case kNoActiveAlarm: return L"No active alarm.";
    case kNoLimits: return L"The parameter has no limits.";
    case kGroupListBusy: return L"The drive is busy with its group list.";
    case kGroupListRebuilding: return L"The drive is rebuilding its group list.";
    // 0xFFFE comes from the library, not from a drive.
    case kAborted: return L"The transfer was aborted.";
    // Shared codes end here although they have constants: 3 and 24 give an empty string, as do 0
    // and the response words such as 0x221. A caller must take empty as not worded here, not as
    // success.
    default: return CString();
    }
}
