#pragma once
// A serial line with one drive behind it, in virtual time, as the port the
// transport's core runs on (ILinePort). Seeded: the same seed gives the same
// line, byte for byte and moment for moment.
//
// The line: the master's request goes out at the baud rate; an adapter that
// hears its own transmitter hands it back as it goes (its echo), always,
// never, from a moment on, up to a moment, or every other request; an echo may
// be lost or garbled. A request may be lost on the way, or garbled (the drive
// drops it). The drive (CModelDrive) carries out what it hears in turn, after
// the frame gap, or later (a late answer, which the requests behind it wait
// for); its answer may be lost, garbled, trickle in byte by byte, or follow a
// stray byte or two and a silence. The drive may be unplugged for a while.
// The line is shared: where the drive answers while the master talks, both
// collide: the answer's bytes come garbled, and the drive, talking, does not
// hear the request.
// Faults are drawn per request from the chances in force at the moment it
// reaches the drive: the line's own, or those of a stretch of time (a burst,
// or the line failing for good from a moment on).
//
// Wider worlds, each a switch of the profile: several drives on the line,
// each at its address (a request to an address without a drive goes
// unheard; the drives answer one after the other); drives that frame by
// silence (a request that begins within the frame gap after the line's last
// traffic runs into the tail of that frame, and is lost); a reader held off
// its core (the drive's bytes come in a burst, late); a port that does not
// take a request at once (EAGAIN, a short write: the transport waits for room
// and writes the rest, and the request goes out late); a drive busy for a
// moment, which refuses a command word or Stop (exception 6); noise in bursts,
// which spoil several bytes in a row.
//
// Every request is tagged with the operation under way, so that what the
// drive carried out, and which answers came, can be told per operation. The
// events (sent, echoed, heard, answered, lost, garbled) are kept as text, so
// that a failing seed can be read and made into a table row.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CModelDrive.h"
#include "CWireTime.h"
#include "ILinePort.h"

class CVirtualLine : public ILinePort {
public:
    using Frame = std::vector<BYTE>;
    enum class Echo { kNone, kOn, kBegins, kStops, kEveryOther };

    // Chances, 0 to 1, per request.
    struct Faults {
        double requestLost = 0;
        double requestGarbled = 0;
        double echoLost = 0;
        double echoGarbled = 0;
        double answerLost = 0;
        double answerGarbled = 0;
        double answerLate = 0;
        double trickle = 0;
        double stray = 0;
        // How late a late answer comes, beyond the frame gap.
        std::chrono::milliseconds lateMin{0};
        std::chrono::milliseconds lateMax{0};
        bool unplugged = false;   // the drive hears nothing
    };
    // Faults in force for the requests that reach the drive within [from, to).
    struct Stretch {
        Clock::time_point from{};
        Clock::time_point to = Clock::time_point::max();
        Faults faults;
    };
    struct Profile {
        unsigned long baud = 9600;
        Echo echo = Echo::kNone;
        Clock::time_point echoChange{};   // kBegins, kStops
        bool firstEchoed = true;          // kEveryOther
        CModelDrive::Probes probes = CModelDrive::Probes::kAnswers;
        bool withoutWireTime = false;
        // The drive hears the port's first request and answers it whole, in time.
        bool firstAnswerClean = false;
        // How long after it was on the wire the adapter hands each byte back.
        std::chrono::microseconds receiveLatency{0};
        Faults faults;
        std::vector<Stretch> stretches;
        // The wider worlds.
        std::vector<BYTE> nodes;        // the drives' addresses; none: one drive at CModelDrive::kNode
        bool framesBySilence = false;   // a request into the tail of another frame is lost
        double heldOff = 0;             // chance per answer that the reader is held off its core
        std::chrono::milliseconds heldOffMost{0};
        double portStall = 0;   // chance per request that the port takes it late
        std::chrono::microseconds portStallMost{0};
        double busy = 0;               // chance per command write that the drive refuses it, busy
        std::size_t noiseBursts = 0;   // a garbled frame has up to as many more bytes spoiled after the first
        WORD movingStride = 1;         // what a drive's moving register adds each step
    };

    CVirtualLine(const Profile& profile, std::uint64_t seed);

    // A drive of the same node that carries out the requests of a function
    // code the register drive does not know (a service's): the answer frame
    // without its CRC, or none.
    using Responder = std::function<std::optional<Frame>(const Frame& request, Clock::time_point at, int op)>;
    void Serve(BYTE function, Responder responder) { m_responders[function] = std::move(responder); }

    // ILinePort, in virtual time.
    Clock::time_point Now() const override { return m_now; }
    bool WaitForInput(Clock::time_point until) override;
    long Read(BYTE* buffer, std::size_t most) override;
    WORD Send(const std::vector<BYTE>& request) override;
    void SleepUntil(Clock::time_point moment) override;
    bool IsOpen() const override { return m_open; }
    void Close() override;

    // The operation under way: the requests sent from now on are its.
    void BeginOperation(int op);
    // The events are kept only while recording (a seed run again to print them).
    void Record() { m_recording = true; }
    void Note(const std::string& event);
    // Notes the text the function makes, only while recording.
    template <class Text>
    void Tell(Text text) {
        if (m_recording) Note(text());
    }
    const CModelDrive& Drive() const { return m_drives.front(); }
    // The drive at the address (the first where none is there).
    const CModelDrive& Drive(BYTE node) const;
    const CWireTime& Wire() const { return m_wire; }
    // Writes (functions 6 and 16) sent during the operation, and those of them the drive heard.
    int WritesSent(int op) const;
    int WritesHeard(int op) const;
    // Every request sent during the operation: its own, probes and reads.
    int RequestsSent(int op) const;
    // Whether an answer (whole or garbled, not destroyed in a collision with
    // the master's talk) to a write of the operation began to come by the moment.
    bool WriteAnswerCameBy(int op, Clock::time_point by) const;
    // Requests that began within the frame gap after the line's last traffic.
    int IntoTails() const { return m_intoTails; }
    // Whether the port was closed (a failure the line never has).
    bool WasClosed() const { return m_closed; }
    std::string Events() const;
    // The moment as the events print it: milliseconds since the start.
    std::string At(Clock::time_point moment) const;
    static std::string Hex(const std::vector<BYTE>& bytes);

private:
    struct Arrival {
        Clock::time_point at;   // handed to the master
        Clock::time_point onWire;
        BYTE byte;
        std::size_t answers = kNone;   // the send whose answer it is (kNone: the line's echo, stray bytes)
    };
    struct SentFrame {
        int op = 0;
        bool write = false;
        std::optional<Clock::time_point> answerBegan;
        bool collided = false;   // its answer collided with the master's talk: destroyed
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    const Faults& FaultsAt(Clock::time_point moment) const;
    // Those in force for the `sent`th request reaching the drive at `moment`.
    const Faults& FaultsFor(std::size_t sent, Clock::time_point moment) const;
    bool Chance(double chance);
    bool Echoes();
    // How long `bytes` bytes take on the link, and the time between two of them.
    std::chrono::nanoseconds OnTheWire(std::size_t bytes) const;
    std::chrono::nanoseconds Character() const { return OnTheWire(1); }
    // While a drive's bytes (`fromDrive`) come, the reader may be held off its core.
    void Arrive(const Frame& bytes, Clock::time_point first, std::chrono::nanoseconds apart, std::size_t answers,
                bool fromDrive = false);
    CModelDrive* DriveAt(BYTE node);
    // Whether a request that begins now begins within the frame gap after
    // the line's last traffic: a drive that frames by silence takes it for
    // the tail of that frame. `seenOnly`: of the traffic the master had by
    // now (a late adapter hands a frame's end back late).
    bool IntoATail(bool seenOnly) const;
    // The moment a thread that would wake at `moment` wakes: the end of a
    // stretch the reader is held off its core, where it falls in one.
    Clock::time_point Wakes(Clock::time_point moment) const;
    // Where the drive talks while the echo (its first byte at `first`) comes,
    // the adapter hears both at once: one byte, garbled, for each pair.
    void MergeWithDriveBytes(Frame& echo, Clock::time_point first);
    // The master talks from now on for `length`: bytes the drive sends meanwhile collide with it.
    bool Collides(std::chrono::nanoseconds length);
    void Garble(Frame& frame);
    void DriveHears(const Frame& frame, Clock::time_point heard, std::size_t sent);

    Profile m_profile;
    std::mt19937_64 m_random;
    CWireTime m_wire;
    Clock::time_point m_start;
    Clock::time_point m_now;
    std::vector<Arrival> m_incoming;   // by moment
    std::size_t m_next = 0;            // the first not read
    std::vector<CModelDrive> m_drives;
    Clock::time_point m_requestEnds{};   // the master's last request left the wire
    // When the last byte of each frame of a drive came (stray bytes too; not
    // an answer lost on the way), in order.
    std::vector<Clock::time_point> m_driveFrameEnds;
    int m_intoTails = 0;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_heldOff;   // stretches the reader is off its core
    std::map<BYTE, Responder> m_responders;
    Clock::time_point m_driveFreeAt{};
    Clock::time_point m_driveTalksFrom{};   // its last answer goes out from then until m_driveFreeAt
    bool m_nextEchoed = true;               // kEveryOther
    bool m_open = true;
    bool m_closed = false;
    int m_op = 0;
    std::vector<SentFrame> m_sent;
    std::map<int, int> m_heardWrites;
    bool m_recording = false;
    std::vector<std::string> m_events;
};
