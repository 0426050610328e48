#pragma once
// The rules of the drive control bar's reference edit, without the widgets:
// the limits, unit and scale of the drive's reference, the conversion between
// the drive's raw 16-bit reference and the value shown, the check of what was
// typed, and what the spin arrows do to the text. CDriveControlBar owns one and
// binds it to its edit and arrows.
//
// What the user types stays as typed: no character is dropped while typing and
// no number is fitted to a limit. At Enter the object model's one check of a
// typed value (valuetext::CheckTyped) takes it or refuses it with the drive's
// limits, and a refused text sends nothing.
#include <optional>

#include "CString.h"
#include "ValueText.h"
#include "WinTypes.h"

class CReferenceEntry {
public:
    // The separator the reading looks for beside ","; never changed.
    static constexpr wchar_t kDecimalSeparator = L'.';

    // The spin's first range and position.
    static constexpr int kInitialSpinMinimum = -100;
    static constexpr int kInitialSpinMaximum = 100;

    struct SpinRange {
        int minimum = kInitialSpinMinimum;
        int maximum = kInitialSpinMaximum;
    };

    // Limits in displayed units and their unit; resolution: raw units per
    // displayed unit (10 means one decimal). A large drive exchanges its
    // reference as text, and so does a SAP drive (textReference).
    void SetReferenceLimits(double minimum, double maximum, int resolution, bool largeDrive,
                            const CString& unit = CString(), bool textReference = false);
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    int Resolution() const { return m_resolution; }
    bool IsLargeDrive() const { return m_largeDrive; }
    // Minimum and maximum truncated to integers and then to 16 bits.
    SpinRange GetSpinRange() const;

    // The raw reference as shown: divided by the resolution, read as signed 16
    // bits when the minimum is below zero, two decimals at most.
    CString DisplayText(WORD raw) const;

    // What a typed reference must lie in: the drive's limits, and a raw
    // reference's 16-bit register (valuetext::ReferenceRange).
    valuetext::TypedRange Range() const;
    // The typed text (as ReferenceText makes it) held against the range.
    valuetext::TypedCheck Check(const CString& typed) const;
    // The message for a typed text the check refused: the text and the limits
    // with the unit, in the program's language.
    CString RefusalText(const CString& typed) const;
    // The raw value sent to the drive for a text the check takes: the number at
    // the resolution, to the nearest step; nothing for a text it refuses.
    std::optional<WORD> ReadReference(const CString& typed) const;

    // Before a spin step: a text with a point is cut before it. The text to
    // write back (none when it stays) and the position the step starts from.
    struct SpinStart {
        std::optional<CString> cutText;
        int position = 0;
    };
    static SpinStart StartSpin(const CString& text);

    // The step of the spin after holding an arrow for so long: 1, after 2 s 8,
    // after 3 s 16, after 4 s 32.
    static int SpinStep(int heldMs);

    // The edit's text as the drive takes it: blanks removed, "," as ".".
    static CString ReferenceText(const CString& typed);

private:
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    int m_resolution = 1;
    bool m_largeDrive = false;
    bool m_textReference = false;
    CString m_unit;
};
