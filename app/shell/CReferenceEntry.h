#pragma once
// The rules of the drive control bar's reference edit, without the widgets:
// the limits and scale of the drive's reference, the conversion between the
// drive's raw 16-bit reference and the value shown, the filter of what may be
// typed, and what the spin arrows do to the text. CDriveControlBar owns one and
// binds it to its edit and arrows.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CReferenceEntry {
public:
    // The separator the filter and the reading look for; never changed.
    static constexpr wchar_t kDecimalSeparator = L'.';

    // The spin's first range and position.
    static constexpr int kInitialSpinMinimum = -100;
    static constexpr int kInitialSpinMaximum = 100;

    struct SpinRange {
        int minimum = kInitialSpinMinimum;
        int maximum = kInitialSpinMaximum;
    };

    // Limits in displayed units; resolution: raw units per displayed unit (10
    // means one decimal). A large drive exchanges its reference as text.
    void SetReferenceLimits(double minimum, double maximum, int resolution, bool largeDrive);
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    int Resolution() const { return m_resolution; }
    bool IsLargeDrive() const { return m_largeDrive; }
    // Minimum and maximum truncated to integers and then to 16 bits.
    SpinRange GetSpinRange() const;
    // How many characters the edit takes.
    int TextLimit() const;

    // The raw reference as shown: divided by the resolution, read as signed 16
    // bits when the minimum is below zero, two decimals at most.
    CString DisplayText(WORD raw) const;

    // The typed text as the raw value sent to the drive: the whole text (as
    // ReferenceText makes it) must be a number, as valuetext::ReadTypedNumber
    // reads it; a value outside the limits becomes the nearer limit. The text the
    // edit must show instead of what was typed, when it changes. Nothing for a
    // text that is no number (empty, "-", "abc"): nothing is to be sent.
    struct Reading {
        WORD raw = 0;
        std::optional<CString> shownText;
    };
    std::optional<Reading> ReadReference(const CString& typed) const;
    // Whether the typed text is a number the reference can be set to.
    static bool IsNumber(const CString& typed);
    // The message for a typed text that is no number: the text and the limits.
    CString NotANumberText(const CString& typed) const;

    // What an edit change leaves in the edit: the character before the caret is
    // removed when it may not be typed there, and the caret moves back with it.
    struct Edit {
        CString text;
        int caret = 0;
        bool removed = false;
    };
    Edit FilterInput(const CString& text, int caret) const;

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
    // Decimals the resolution shows (the integer part of its common logarithm).
    int Decimals() const;

    double m_minimum = 0.0;
    double m_maximum = 0.0;
    int m_resolution = 1;
    bool m_largeDrive = false;
};
