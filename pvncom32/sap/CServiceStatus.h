#pragma once
// Statuses of the panel-link and SAP services. Transport statuses (no answer,
// bad CRC, port errors, exception answers) come from the bus layer unchanged;
// the codes here are those the services add and those the drives answer.
#include "CString.h"
#include "WinTypes.h"

class CServiceStatus {
public:
    // Shared with the bus layer.
    static constexpr WORD kNoAnswer = 1;            // no answer after every attempt: drive lost
    static constexpr WORD kConnectionLost = 3;      // a SAP drive stopped answering
    static constexpr WORD kBadAnswer = 14;          // malformed or truncated answer
    static constexpr WORD kInvalidArgument = 16;    // an argument does not fit the request
    static constexpr WORD kNoParameter = 17;        // panel-link: no parameter at this index
    static constexpr WORD kNotConfirmed = 24;       // sent once, its answer not told: it may have been carried out

    // Panel-link drive answers.
    static constexpr WORD kValueOutOfLimits = 0x8101;
    static constexpr WORD kReadOnly = 0x8102;
    static constexpr WORD kNoSuchList = 0x8103;     // group list not prepared or segment past its end
    static constexpr WORD kNoText = 0x8104;         // no text for this value
    static constexpr WORD kNoEvent = 0x8105;
    static constexpr WORD kUnknownOperation = 0x8106;
    static constexpr WORD kMalformedRequest = 0x8107; // the drive could not read the request

    // SAP drive answers.
    static constexpr WORD kSessionTimedOut = 0x9001; // drop the connection and ask again
    static constexpr WORD kUnknownService = 0x9002;
    static constexpr WORD kNoSession = 0x9003;       // drop the connection and ask again
    static constexpr WORD kNoSuchParameter = 0x9004;
    static constexpr WORD kNoFileDirectory = 0x9005; // older drive: fixed storage and file number
    static constexpr WORD kValueRefused = 0x9006;
    static constexpr WORD kWriteProtected = 0x9007;
    static constexpr WORD kNoSuchFile = 0x9008;
    static constexpr WORD kTransferSequence = 0x9009;
    static constexpr WORD kFileTooLarge = 0x900A;
    static constexpr WORD kChecksumMismatch = 0x900B;
    static constexpr WORD kNoException = 0x900C;
    static constexpr WORD kMalformedSapRequest = 0x900D; // the drive could not read the request
    static constexpr WORD kNoSuchEntry = 0x900E;         // no such fault logger entry or item
    static constexpr WORD kNoActiveAlarm = 0x901B;
    static constexpr WORD kNoLimits = 0x9201;
    static constexpr WORD kGroupListBusy = 0x9206;
    static constexpr WORD kGroupListRebuilding = 0x9207;

    // Library.
    static constexpr WORD kAborted = 0xFFFE;         // the running transfer was asked to stop

    // Response words of the SAP text services (status 0 with no text behind it).
    static constexpr WORD kResponseNoName = 0x221;
    static constexpr WORD kResponseNoUnit = 0x223;
    static constexpr WORD kResponseNoDriveText = 0x1E;

    // True when the drive wants its SAP connection dropped and the request repeated.
    static constexpr bool IsReconnect(WORD status) { return status == kSessionTimedOut || status == kNoSession; }

    // English text of a status the services add (the bus layer words the shared
    // ones); empty for any other code.
    static CString Text(WORD status);
};
