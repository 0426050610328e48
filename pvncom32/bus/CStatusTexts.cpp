/*
 * Finds the wording of a status by falling back step by step: the language library, the table
 * here, the service statuses, and last a message that carries the bare code. An empty string means
 * "not found" at each step, and the last one takes whatever is left, so an unknown status is still
 * reported. HolderText follows the same pattern for its one sentence.
 */
#include "CStatusTexts.h"

#include "CServiceStatus.h"
#include "CommStatus.h"

namespace {
using namespace pvn::comm;

struct StatusText {
    WORD status;
    const wchar_t* text;
};

// Searched from the top, so the first row would win if a status stood here twice. A status without
// a row is passed on to CServiceStatus.
const StatusText kTexts[] = {
    {kOk, L"No error."},
    {kNoAnswer, L"The drive does not answer (time-out)."},
    {kPortOpenFailed, L"The communication port could not be opened."},
    {kConnectionLost, L"The connection to the drive was lost."},
    {kIllegalFunction, L"The drive does not support this request (illegal function)."},
    {kIllegalAddress, L"The drive has no such register (illegal data address)."},
    {kIllegalValue, L"The drive refused the value (illegal data value)."},
    {kDeviceFailure, L"The drive failed to carry out the request."},
    {kBadCrc, L"The answer of the drive was corrupted (CRC error)."},
    {kPortError, L"The communication port is not open or has failed."},
    {kDriveBusy, L"The drive is busy; try again later."},
    {kBadPortNumber, L"Invalid bus settings: no such communication port."},
    {kNotSupported, L"The operation is not supported by this drive."},
    {kOutOfMemory, L"Not enough memory or a missing data structure."},
    {kBadAnswer, L"The drive gave an unexpected answer."},
    {kCancelled, L"The operation was cancelled."},
    {kInvalidArgument, L"Invalid arguments for a communication call."},
    {kNoParameter, L"There is no parameter at this index."},
    {kValueTooLarge, L"The value does not fit in a 16-bit register."},
    {kBadBaudRate, L"Invalid bus settings: unsupported baud rate."},
    {kBadNodeRange,
     L"Invalid bus settings: the node range must lie within 1 to 247 and the first node may not exceed the last."},
    {kBadLineFormat, L"Invalid bus settings: unsupported byte size, parity, stop bits or flow control."},
    {kBadNode, L"Invalid node address: it must lie within 1 to 247."},
    {kPortInUse, L"The communication port is in use by another program."},
    {kNotConfirmed, L"The drive did not confirm the write: it may have carried it out, or not."},
    {kBlockReadDone, L"Block read done; some registers could not be read."},
    {kBlockWriteDone, L"Block write done; some registers could not be written."},
};
} // namespace

// The table goes before CServiceStatus: a code known to both gets the text from here.
CString CStatusTexts::BuiltInText(WORD status) {
    for (const StatusText& entry : kTexts)
        if (entry.status == status) return entry.text;
    if (CString text = CServiceStatus::Text(status); !text.IsEmpty()) return text;
    // Padded to four hex digits, the full width of a WORD: status 0x2A reads 0x002A.
    return CString::FormatC(L"Unknown communication error (code 0x%04X).", static_cast<unsigned>(status));
}

// Status 9 is looked up as string 30009; a language library that lacks it gets the English text
// for that status alone.
CString CStatusTexts::Text(WORD status, pvn::ResourceHandle language) {
    CString text = pvn::LoadResourceString(language, kTextBase + status);
    return text.IsEmpty() ? BuiltInText(status) : text;
}

// A translated sentence must keep the word REPLACE untranslated, as the holder's name is put in
// its place.
CString CStatusTexts::HolderText(const CString& holder, pvn::ResourceHandle language) {
    CString text = pvn::LoadResourceString(language, kHolderText);
    if (text.IsEmpty()) text = L"It is held by REPLACE.";
    text.Replace(L"REPLACE", holder);
    return text;
}
