#pragma once
// Where the bus hands every frame it sends and every frame it receives (and
// every burst of bytes that formed none), with the moment and what the master
// made of it, while a trace is set (CCommunicationFacade::SetFrameTrace; none
// by default). Called on the thread of the operation with the port held: the
// trace copies what it needs and returns, and calls nothing of the bus.
#include <chrono>
#include <vector>

#include "WinTypes.h"

class IFrameTrace {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict {
        kSent,      // a request the master sent
        kTaken,     // the request's own answer
        kEcho,      // the line's echo of the request
        kCopy,      // a copy of the request not taken: the echo, or the drive's answer with its echo lost
        kLate,      // the answer to an earlier request, of the node asked or of another
        kNotOurs,   // a frame that fits no request the master has outstanding
        kGarbled,   // bytes that formed no frame: an answer, or the line's echo, that came garbled
        kNoise,     // a few bytes that formed no frame: a transceiver switching
    };
    // The verdict as the trace's lines name it.
    static const char* NameOf(Verdict verdict) {
        switch (verdict) {
        case Verdict::kSent: return "sent";
        case Verdict::kTaken: return "taken";
        case Verdict::kEcho: return "echo";
        case Verdict::kCopy: return "copy";
        case Verdict::kLate: return "late";
        case Verdict::kNotOurs: return "not ours";
        case Verdict::kGarbled: return "garbled";
        case Verdict::kNoise: return "noise";
        }
        return "?";
    }
    struct Record {
        Clock::time_point at;   // when it went out, or began to come
        Verdict verdict = Verdict::kSent;
        std::vector<BYTE> bytes;
    };

    virtual ~IFrameTrace() = default;
    virtual void Traced(const Record& record) = 0;
};
