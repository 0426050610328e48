#pragma once
// A transfer of many values into a drive that leaves the bus ends soon. The bus
// counts, for the addressed drive, the operations in a row that got nothing
// usable, and its rule says when that makes the drive lost
// (CCommunicationFacade::HasLostTheDrive). Once the drive is declared lost,
// every operation on it fails at once and sends nothing, until a scan, new
// settings or an answer. The drive's status declares it from the bus's handler
// while it watches the bus; a download that runs with the status paused (a
// parameter file, a wizard) declares it here, at the failure that makes the
// rule hold, so that it does not wait out every remaining value's time-outs.
// Until then every value gets the usual attempts. A transfer stops at the first
// value refused for a drive declared lost and tells the rest in one line. A
// write the drive did not confirm stops nothing by itself: the drive answers,
// the value is told alone, and the transfer goes on unless the rule now counts
// the drive lost.
//
// Any thread; the declaration is the bus's own (atomic) flag.
#include <cstddef>

#include "CString.h"
#include "WinTypes.h"

namespace lostdrive {

// After an operation on the addressed drive failed with the status: declares
// the drive lost when the failure waited for an answer that did not come
// usable (no answer, garbled, late, a write not confirmed) and the bus's rule counts the drive lost
// now. A failure that costs no waiting (the port failed) is left as it is, so
// that what is told stays its own reason. True when it is declared lost.
bool AfterFailure(WORD status);

// Whether the addressed drive is declared lost.
bool IsDeclared();

// Whether the operation that failed with the status met nothing of the
// addressed drive: not answered, or a write not confirmed where the bus counts
// it unanswered and nothing came (the drive silent; the write may still have
// reached it). Whatever is sent next meets the same silence.
bool MetNothing(WORD status);

// The one line for the values a transfer did not write because the connection
// to the drive was lost (count of them, at least 1).
CString RestNotWrittenText(std::size_t count);

}   // namespace lostdrive
