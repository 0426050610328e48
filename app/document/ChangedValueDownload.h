#pragma once
// The values the user changed (the parameters marked modified) written into the
// drive, and the mark cleared only for a value the drive holds afterwards. The
// set's own download writes them (block writes, a SAP drive's start inhibit);
// when it fails, each changed value is read back, unless the port failed or a
// read back finds the drive gone: a failed write the drive took after all (its
// answer was lost or late) counts as written, and the report says what the read
// back found in place of the write's failure. A value that was not written, was
// refused or could not be read back keeps the user's value and its mark, and is
// named in the report. A value the drive never gave (marked not read) is never
// written and is named too. Kinds the drive computes itself (signals, zero-only
// and display values) are never written and lose the mark without a word. The
// parameter tree lock is held throughout.
#include <cstddef>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CParameter;
class CParameterSet;

namespace changedvalues {

struct Outcome {
    // Something was marked, so the download ran.
    bool ran = false;
    // How many marked values the drive holds afterwards (written, or taken after all).
    std::size_t written = 0;
    // The parameters whose values did not reach the drive, in tree order.
    std::vector<CParameter*> notWritten;
    // The download's and the read-backs' own failure texts; for a write taken
    // after all, what the read back found (CParameterWrite::TakenAfterAllText).
    CString failures;
};

Outcome Download(CParameterSet& root);

// Whether the set holds a changed value that Download would write: marked, not
// of a kind the drive computes and not marked not read. Nothing is read.
bool HoldsValuesToWrite(CParameterSet& root);

// The report for the user: the failure texts, then the names of the values not
// written (text 11015). Empty when the drive holds every value.
CString ReportText(const Outcome& outcome);

// The parameters' names as the browser's rows give them, one a line.
CString NamesOf(const std::vector<CParameter*>& parameters);

// Writes one value the user gave (set into the parameter already) on its own; on a
// failed write what the drive holds is read back where the bus allows. The
// parameter then holds what the drive holds: the value written, the drive's own
// value read back, or, not known, its old value marked not read. True when the
// drive holds the value given; the failure text is in failure otherwise.
bool WriteOne(CParameter& parameter, DWORD oldValue, CString& failure);

} // namespace changedvalues
