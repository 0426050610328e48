#pragma once
// Status codes of the drive communication library. 0 is success; every other
// code has a text (CStatusTexts). Callers take 1, 8 and 9 as "drive lost".
#include "WinTypes.h"

namespace pvn::comm {

constexpr WORD kOk = 0;
constexpr WORD kNoAnswer = 1;          // time-out after every attempt: drive lost
constexpr WORD kPortOpenFailed = 2;    // the device of the port could not be opened
constexpr WORD kConnectionLost = 3;    // a service connection broke off
constexpr WORD kIllegalFunction = 4;   // exception answer 1
constexpr WORD kIllegalAddress = 5;    // exception answer 2: no such register
constexpr WORD kIllegalValue = 6;      // exception answer 3: value refused
constexpr WORD kDeviceFailure = 7;     // exception answers 4, 7, 8
constexpr WORD kBadCrc = 8;            // corrupted answers on every attempt: drive lost
constexpr WORD kPortError = 9;         // port not open or failing: drive lost
constexpr WORD kDriveBusy = 10;        // exception answers 5 and 6
constexpr WORD kBadPortNumber = 11;    // settings: port number without a device path
constexpr WORD kNotSupported = 12;
constexpr WORD kOutOfMemory = 13;   // the object model's own code
constexpr WORD kBadAnswer = 14;     // frames of the node came, none the request's own (late answers)
constexpr WORD kCancelled = 15;
constexpr WORD kInvalidArgument = 16;
constexpr WORD kNoParameter = 17;     // no panel-link parameter at this index
constexpr WORD kValueTooLarge = 18;   // the object model's own code: value above 16 bits
constexpr WORD kBadBaudRate = 19;
constexpr WORD kBadNodeRange = 20;
constexpr WORD kBadLineFormat = 21;        // byte size, parity, stop bits or flow control
constexpr WORD kBadNode = 22;              // node outside 1..247
constexpr WORD kPortInUse = 23;            // another program holds the port
// A write went out and the drive may have carried it out, but nothing it
// answered shows that it did: an answer came garbled, or one that may be an
// earlier request's, or a copy of the write that the line's echo cannot
// explain, and no read shows the value. Never given where nothing of the
// drive came (kNoAnswer) or where nothing was sent. The caller tells the
// outcome from what the drive shows: its status for a command, a read for a value.
constexpr WORD kNotConfirmed = 24;
constexpr WORD kBlockReadDone = 0x8002;    // block read ran; see the per-register statuses
constexpr WORD kBlockWriteDone = 0x8006;   // block write ran; see the per-register statuses

// True for statuses that say the drive itself refused one request (exception
// answers): the bus and the drive are fine, the next request may succeed.
constexpr bool IsDriveRefusal(WORD status) {
    return status == kIllegalFunction || status == kIllegalAddress || status == kIllegalValue ||
           status == kDeviceFailure || status == kDriveBusy;
}

// True for statuses of one request that went wrong while the drive is there:
// busy or failing for a moment, or an answer that did not fit the request (a
// late answer to another one). The next request may well succeed.
constexpr bool IsPassingFailure(WORD status) {
    return status == kDriveBusy || status == kDeviceFailure || status == kBadAnswer;
}
// What came from a node in place of a usable answer, over the operations in a
// row that got none: nothing at all, answers that arrived garbled (bad CRC),
// or answers that arrived too late (after the time-out: taken for another
// request's, or dropped as stray bytes).
enum class LineFault { kNone, kSilent, kGarbled, kLate };

// Whether a write may go to the drive twice. A value write is harmless twice:
// it is sent again on any failure within the attempts. A command word that
// acts on each write it gets (a toggling bit, a reset, a save) goes out once:
// once sent the drive may have heard it, and a second one would act again.
// A Stop is harmless twice and goes out with every attempt until the drive
// answers it. The writes of the calling thread are of the kind its marks say
// (CStopCommand, CCommandWord), values where none.
enum class WriteKind { kValue, kCommand, kStop };

// True for statuses that say the drive stopped answering (no answer or garbled
// answers on every attempt, the port gone): whatever is sent next fails alike.
constexpr bool IsDriveLost(WORD status) { return status == kNoAnswer || status == kBadCrc || status == kPortError; }

// True for statuses after which a transfer of many values stops: the drive
// stopped answering, or a value written could not be confirmed even by a read
// (its answers garbled, or cannot be told its own): what is sent next is as
// uncertain, and a value sent into it is not known to be taken.
constexpr bool EndsATransfer(WORD status) { return IsDriveLost(status) || status == kNotConfirmed; }

}   // namespace pvn::comm
