#pragma once
// The values the user changed (the parameters marked modified) written into the
// drive, and the mark cleared only for a value the drive holds afterwards. The
// set's own download writes them (block writes, a SAP drive's start inhibit) and
// gives the status of every write. A write the drive answered is done; one the
// drive refused is not, and is not read back (it said no). A write that met no
// usable answer may have been taken all the same (its answer lost or late): it
// is read back, unless the port failed or a read back finds the drive gone, and
// one the drive took counts as written without a word. Where the drive stopped
// answering, the download ends (see LostDrive.h): the values it never sent are
// told in one line. A write the drive did not confirm ends nothing: it is read
// back like one that met no answer, and the download goes on. A value that was not
// written, was refused or whose fate is not known keeps the user's value and
// its mark, and the report says so in one line of its own, with the reason (and
// for a refused value its limits). A value the drive never gave (marked not
// read) is never written and is named too. Kinds the drive computes itself
// (signals, zero-only and display values) are never written and lose the mark
// without a word. The parameter tree lock is held throughout.
#include <cstddef>
#include <functional>
#include <optional>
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
    // For each of them, in the same order, one whole sentence or two: the
    // parameter, its value, what became of it and why; empty for a value the
    // download never sent because the drive stopped answering before it.
    std::vector<CString> lines;
    // How many values the download never sent because the drive stopped
    // answering: told in one line (RestLine), not one each.
    std::size_t notReached = 0;
    // Why the download failed where no single value is to blame (a SAP drive's
    // start inhibit); empty otherwise.
    CString failure;
};

// The limits a refused value's line quotes, as the browser's row shows them:
// the lower and the upper one and the unit.
struct QuotedLimits {
    CString minimum;
    CString maximum;
    CString unit;
    bool any = false;   // false: the parameter has none to quote (a list, or both the same)
};
// The limits of a parameter the way the browser's row shows them.
QuotedLimits LimitsOf(CParameter& parameter);
// Where the tree's parameters are not the drive's own (a parameter file's tree
// that replaced the drive's), the drive's limits of a parameter; nothing where
// the drive's tree did not hold it (then its own are quoted).
using DriveLimits = std::function<std::optional<QuotedLimits>(CParameter&)>;

// A refused value's line quotes driveLimits' limits where it gives them, else
// the parameter's own: the drive refused the value by its own limits.
Outcome Download(CParameterSet& root, const DriveLimits& driveLimits = {});

// Whether the set holds a changed value that Download would write: marked, not
// of a kind the drive computes and not marked not read. Nothing is read.
bool HoldsValuesToWrite(CParameterSet& root);

// The report for the user: the download's own failure, then text 11015 over
// the lines of the values not written and the one line of those never sent.
// Empty when the drive holds every value.
CString ReportText(const Outcome& outcome);

// The one line for the values the download never sent because the drive
// stopped answering; empty when there are none.
CString RestLine(const Outcome& outcome);

// The parameters' names (NameOf), one a line.
CString NamesOf(const std::vector<CParameter*>& parameters);
// One parameter's name in a report line: the index the browser's row gives it,
// one blank and its name ("1202 CONST SPEED 1").
CString NameOf(CParameter& parameter);
// The parameter's value as text with its unit ("4000.0 s").
CString ValueOf(CParameter& parameter);
// A report line's text: the numbered text with REPLACE_NAME replaced by the
// parameter's name and REPLACE_VALUE by its value.
CString LineOf(UINT textId, CParameter& parameter);
// The line of a value not written for the reason given (whole sentences): its
// name, its value, the reason and, for a number with limits, the limits
// driveLimits gives, else its own.
CString RefusedLine(CParameter& parameter, const CString& reason, const DriveLimits& driveLimits);

// Writes one value the user gave (set into the parameter already) on its own; on a
// failed write what the drive holds is read back where the bus allows. The
// parameter then holds what the drive holds: the value written, the drive's own
// value read back, or, not known, its old value marked not read. True when the
// drive holds the value given; the failure text is in failure otherwise.
bool WriteOne(CParameter& parameter, DWORD oldValue, CString& failure);

} // namespace changedvalues
