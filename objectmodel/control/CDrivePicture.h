#pragma once
// What is known of one online drive, as its status reads show it: the control
// place (whether the drive takes its commands from the PC), running, the
// direction, a fault and the reference the PC gave; each known or not, and
// when it was last seen. Only status reads change it: a read that answered
// sets what its status word shows, and a read that failed, reads that pause
// and a drive gone leave every fact unknown. A reader that asks how things
// stand now gives the age it accepts (two status periods): a fact seen longer
// ago than that counts as unknown too, so that nothing shows the last values
// as the drive's when reads stop without a word.
//
// The control place is known only where the status word reports it; the
// direction only while the drive runs or where its status word shows the
// direction standing too; the reference only where the read carries it.
//
// The status thread writes it, windows and commands read it: every operation
// takes a short lock of its own and copies.
#include <chrono>
#include <mutex>
#include <optional>

#include "CString.h"
#include "PvnExport.h"

class PVNBO32_API CDrivePicture {
public:
    using Clock = std::chrono::steady_clock;

    template <class T>
    struct Fact {
        T value{};
        bool known = false;
        Clock::time_point seen{};

        // Known, and seen no longer than maxAge before now.
        bool KnownAt(Clock::time_point now, Clock::duration maxAge) const { return known && now - seen <= maxAge; }
        Clock::duration Age(Clock::time_point now) const { return now - seen; }
    };

    // What one status read showed.
    struct Reading {
        bool running = false;
        bool reverse = false;
        bool fault = false;
        // The status word shows the direction also while the drive stands.
        bool directionShown = false;
        // Where the status word reports it: the drive takes its commands from the PC.
        std::optional<bool> pcControl;
        // Where the read carries it: the reference the PC gave, as the drive holds it.
        std::optional<CString> reference;
    };

    struct Facts {
        Fact<bool> pcControl;
        Fact<bool> running;
        Fact<bool> reverse;
        Fact<bool> fault;
        Fact<CString> reference;
    };

    // The age a window accepts of a fact it shows as current: two status
    // periods, and a second more for a tick that waits for a slow line.
    static Clock::duration CurrentAge(unsigned statusRateMs) {
        return std::chrono::milliseconds(2 * statusRateMs) + std::chrono::seconds(1);
    }

    // A status read answered at the moment.
    void StatusRead(const Reading& reading, Clock::time_point now);
    // A status read failed, the reads paused or the drive went: nothing is known.
    void StatusUnknown();

    // A copy of the facts as they stand.
    Facts Now() const;
    // What the last status read that answered showed, however long ago and
    // whatever failed since: each fact it carried known, with its moment (the
    // drive as it was when its answers stopped).
    Facts LastShown() const;

private:
    template <class T>
    static void See(Fact<T>& fact, const T& value, Clock::time_point now) {
        fact.value = value;
        fact.known = true;
        fact.seen = now;
    }

    mutable std::mutex m_lock;
    Facts m_facts;
    Facts m_lastShown;
};
