#pragma once
// The exceptions a SAP drive keeps after a parameter download: per kind (below
// or over the limit, invalid, extra, missing) the parameters concerned. The
// drive gives the number per kind and walks the parameters of a kind two at a
// time, round its list; the walk below ends when it comes round to the first
// identifier again. The drive is reached through IDownloadExceptionSource, so
// that the walk runs without a bus.
#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class IDownloadExceptionSource {
public:
    virtual ~IDownloadExceptionSource() = default;
    // One word per kind: the kind in the high byte, the number of parameters in the low byte.
    virtual WORD ReadAmounts(std::vector<WORD>& amounts) = 0;
    // The two identifiers (group in the high byte, index in the low byte) after position.
    virtual WORD ReadNext(WORD position, BYTE kind, WORD& first, WORD& second) = 0;
    // The value the download carried, the data type and the unit code.
    virtual WORD ReadMessage(BYTE group, BYTE index, WORD& downloaded, BYTE& dataType, BYTE& unitCode) = 0;
    virtual WORD ReadLimits(BYTE group, BYTE index, WORD& minimum, WORD& maximum) = 0;
    virtual WORD WriteValue(BYTE group, BYTE index, WORD value) = 0;
    virtual WORD ReadValue(BYTE group, BYTE index, WORD& value) = 0;
    virtual CString ErrorText(WORD status, bool detailed) = 0;
};

// The parameter service of the drive on the bus (node 0).
std::unique_ptr<IDownloadExceptionSource> MakeDriveExceptionSource();

namespace downloadexceptions {

constexpr BYTE kBelowLimit = 8, kOverLimit = 9, kInvalid = 10, kExtra = 30, kMissing = 31;
// The drive's answer for a parameter without limits; no failure.
constexpr WORD kNoLimits = 0x9201;

// The kind's text ("Below the limit" ...; "Unknown Exception" for any other kind).
CString KindText(BYTE kind);
BYTE KindOf(WORD amount);
int AmountOf(WORD amount);
inline BYTE GroupOf(WORD identifier) { return static_cast<BYTE>(identifier >> 8); }
inline BYTE IndexOf(WORD identifier) { return static_cast<BYTE>(identifier & 0xFF); }

// Walks the parameters of one kind, handing each identifier to addRow (false
// when its row failed, which ends the walk). A walk step that fails puts the
// drive's text into the error store and ends the walk. A drive that never comes
// round is followed for a bounded number of steps only.
void WalkKind(IDownloadExceptionSource& source, BYTE kind, const std::function<bool(WORD identifier)>& addRow);

} // namespace downloadexceptions
