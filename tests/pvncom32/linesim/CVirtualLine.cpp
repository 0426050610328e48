/*
 * Plays a serial line in virtual time: the clock moves only when the caller waits or sleeps, or
 * the port stalls in a send. Send settles the whole fate of a request at once (collision, echo,
 * whether it is heard and, through DriveHears, the answer) and queues the resulting bytes by the
 * moment they are handed over. WaitForInput then moves the clock up to them and Read takes them
 * out. All chance comes from one seeded generator, so a draw added, dropped or moved changes
 * everything after it for the same seed.
 */
#include "CVirtualLine.h"

#include <algorithm>
#include <cstdio>

#include "CModbusCrc.h"

namespace {
constexpr BYTE kWriteSingle = 6;
constexpr BYTE kWriteMultiple = 16;

}   // namespace

// Two digits, a space and the terminating null fill the four characters of `digits`. The last
// space is cut off again, and no bytes give an empty text.
std::string CVirtualLine::Hex(const std::vector<BYTE>& bytes) {
    std::string text;
    char digits[4];
    for (const BYTE byte : bytes) {
        std::snprintf(digits, sizeof(digits), "%02X ", byte);
        text += digits;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

CVirtualLine::CVirtualLine(const Profile& profile, std::uint64_t seed)
    : m_profile(profile),
      m_random(seed),
      m_wire(profile.baud),
      m_start(Clock::time_point{} + std::chrono::seconds(1)),
      m_now(m_start),
      m_nextEchoed(profile.firstEchoed) {
    // There is at least one drive in either case, which Drive relies on when it falls back to the
    // first.
    if (profile.nodes.empty()) m_drives.emplace_back(profile.probes, CModelDrive::kNode, profile.movingStride);
    for (const BYTE node : profile.nodes) m_drives.emplace_back(profile.probes, node, profile.movingStride);
}

const CModelDrive& CVirtualLine::Drive(BYTE node) const {
    for (const CModelDrive& drive : m_drives)
        if (drive.Node() == node) return drive;
    return m_drives.front();
}

CModelDrive* CVirtualLine::DriveAt(BYTE node) {
    for (CModelDrive& drive : m_drives)
        if (drive.Node() == node) return &drive;
    return nullptr;
}

bool CVirtualLine::IntoATail(bool seenOnly) const {
    // Into a frame still coming (a late answer, one trickling) a request
    // collides with it (Collides); after its end, it runs into its tail.
    if (m_driveTalksFrom <= m_now && m_now < m_driveFreeAt) return false;
    const auto gap = m_wire.FrameGap();
    const bool afterRequest = m_now < m_requestEnds + gap;
    // The drives answer in turn: their frames end in the order they were sent.
    // An adapter that hands bytes back late shows a frame's end that much later.
    const auto seen = seenOnly ? m_profile.receiveLatency : std::chrono::microseconds{0};
    // Finds the last frame end the master can know of: with a latency of 2 ms and the clock at 10
    // ms, ends up to 8 ms count. The gap is still measured from the end on the wire.
    const auto after = std::upper_bound(m_driveFrameEnds.begin(), m_driveFrameEnds.end(), m_now - seen);
    const bool afterAnswer = after != m_driveFrameEnds.begin() && m_now < *std::prev(after) + gap;
    return afterRequest || afterAnswer;
}

// Searched from the back, so where stretches overlap the later one in the list wins. Its faults
// replace the whole set of the profile: a chance it leaves at 0 is off for that time.
const CVirtualLine::Faults& CVirtualLine::FaultsAt(Clock::time_point moment) const {
    for (auto stretch = m_profile.stretches.rbegin(); stretch != m_profile.stretches.rend(); ++stretch)
        if (moment >= stretch->from && moment < stretch->to) return stretch->faults;
    return m_profile.faults;
}

const CVirtualLine::Faults& CVirtualLine::FaultsFor(std::size_t sent, Clock::time_point moment) const {
    // Static, because a reference to it is handed out.
    static const Faults none;
    return sent == 0 && m_profile.firstAnswerClean ? none : FaultsAt(moment);
}

// A chance of 0 takes no number from the generator, so a fault that is off does not shift the
// draws after it.
bool CVirtualLine::Chance(double chance) {
    return chance > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance;
}

bool CVirtualLine::Echoes() {
    switch (m_profile.echo) {
    case Echo::kNone: return false;
    case Echo::kOn: return true;
    case Echo::kBegins: return m_now >= m_profile.echoChange;
    case Echo::kStops: return m_now < m_profile.echoChange;
    case Echo::kEveryOther: {
        // Each call flips the state, so Send may ask only once per request; a second question
        // would shift the pattern.
        const bool echoed = m_nextEchoed;
        m_nextEchoed = !m_nextEchoed;
        return echoed;
    }
    }
    return false;
}

std::string CVirtualLine::At(Clock::time_point moment) const {
    char text[32];
    std::snprintf(text, sizeof(text), "%10.3f ms", std::chrono::duration<double, std::milli>(moment - m_start).count());
    return text;
}

// The stamp is the virtual time of the call. Send tells the whole fate of a request at once, so
// moments still to come stand in the text of the event.
void CVirtualLine::Note(const std::string& event) {
    if (m_recording) m_events.push_back(At(m_now) + "  " + event);
}

void CVirtualLine::BeginOperation(int op) { m_op = op; }

std::string CVirtualLine::Events() const {
    std::string text;
    for (const std::string& event : m_events) text += event + "\n";
    return text;
}

// Needs a frame of at least one byte, since the place to spoil is drawn modulo its size.
void CVirtualLine::Garble(Frame& frame) {
    const Frame whole = frame;
    // Noise that leaves a CRC that fits (one burst longer than two bytes in
    // 65,536) is beyond what a CRC tells, and beyond the master's guarantee:
    // the line's noise never does.
    do {
        // Each try starts from the untouched frame, so that spoilt bytes of a rejected try do not
        // pile up.
        frame = whole;
        const std::size_t at = m_random() % frame.size();
        // XOR with 1 to 255 always changes the byte. A 16-bit CRC catches any error confined to
        // one byte, so the return below needs no check of it.
        frame[at] ^= static_cast<BYTE>(1 + m_random() % 255);
        // A burst of noise spoils the bytes after it too.
        if (m_profile.noiseBursts == 0) return;
        const std::size_t more = m_random() % (m_profile.noiseBursts + 1);
        for (std::size_t next = at + 1; next < frame.size() && next <= at + more; ++next)
            frame[next] ^= static_cast<BYTE>(1 + m_random() % 255);
    } while (CModbusCrc::Check(frame.data(), frame.size()));
}

std::chrono::nanoseconds CVirtualLine::OnTheWire(std::size_t bytes) const {
    return m_profile.withoutWireTime ? std::chrono::nanoseconds{0} : m_wire.Frame(bytes);
}

void CVirtualLine::Arrive(const Frame& bytes, Clock::time_point first, std::chrono::nanoseconds apart,
                          std::size_t answers, bool fromDrive) {
    // A reader held off its core meanwhile gets what came in one burst when it runs again.
    if (fromDrive && Chance(m_profile.heldOff)) {
        const auto most = std::chrono::duration_cast<std::chrono::microseconds>(m_profile.heldOffMost).count();
        const Clock::time_point from = first + m_profile.receiveLatency;
        const Clock::time_point runsAgain =
            from + std::chrono::microseconds(1 + static_cast<long long>(m_random() % std::max<long long>(1, most)));
        // The bytes keep their own moments; only the waking is put off, in Wakes. By then all that
        // came meanwhile is due, which makes the burst.
        m_heldOff.emplace_back(from, runsAgain);
        Tell([&] { return "  the reader is held off its core from " + At(from) + " to " + At(runsAgain); });
    }
    Clock::time_point onWire = first;
    for (const BYTE byte : bytes) {
        const Clock::time_point at = onWire + m_profile.receiveLatency;
        // Only the part not yet read is searched. A byte goes behind those of the same moment, so
        // a frame whose bytes take no time keeps its order.
        const auto place =
            std::upper_bound(m_incoming.begin() + static_cast<std::ptrdiff_t>(m_next), m_incoming.end(), at,
                             [](Clock::time_point moment, const Arrival& arrival) { return moment < arrival.at; });
        m_incoming.insert(place, {at, onWire, byte, answers});
        onWire += apart;
    }
}

bool CVirtualLine::Collides(std::chrono::nanoseconds length) {
    const Clock::time_point until = m_now + length;
    const auto character = m_wire.Characters(1);
    bool collided = false;
    for (std::size_t i = m_next; i < m_incoming.size(); ++i) {
        Arrival& arrival = m_incoming[i];
        // `onWire` is the end of a byte, which held the line for one character before it. A byte
        // that ended by now, or begins when the master has finished, is spared, and so are echoes
        // and stray bytes.
        if (arrival.answers == kNone || arrival.onWire <= m_now || arrival.onWire - character >= until) continue;
        arrival.byte ^= 0x5A;
        m_sent[arrival.answers].collided = true;
        collided = true;
    }
    if (collided) Tell([] { return std::string("  collides with the drive's answer, which comes garbled"); });
    // An answer lost on the way has no bytes in the list, yet the drive was busy sending it and
    // could not listen; the span it talks in covers that case.
    return collided || (m_driveTalksFrom < until && m_driveFreeAt > m_now);
}

// With a stretch from 10 to 15 ms, a wake at 12 becomes 15, while one at exactly 10 stays. The
// moved moment is then held against the stretches recorded later, so one running into the next
// adds up.
CVirtualLine::Clock::time_point CVirtualLine::Wakes(Clock::time_point moment) const {
    for (const auto& [from, to] : m_heldOff)
        if (moment > from && moment < to) moment = to;
    return moment;
}

void CVirtualLine::MergeWithDriveBytes(Frame& echo, Clock::time_point first) {
    const auto character = m_wire.Characters(1);
    for (std::size_t i = 0; i < echo.size(); ++i) {
        const Clock::time_point at = first + character * static_cast<long long>(i);
        // The window reaches half a character to either side of the echo's byte, so a drive byte
        // pairs with one echo byte at most.
        for (std::size_t j = m_next; j < m_incoming.size() && m_incoming[j].at < at + character / 2; ++j) {
            const Arrival& arrival = m_incoming[j];
            if (arrival.answers == kNone || arrival.at <= at - character / 2) continue;
            echo[i] ^= arrival.byte;
            // The pair has become one byte, kept in the echo, so the drive's own leaves the list.
            // `arrival` refers into that list and must not be used after this.
            m_incoming.erase(m_incoming.begin() + static_cast<std::ptrdiff_t>(j));
            break;
        }
    }
}

// Stops at the first byte due, not at `until`, and true means that Read will find something. An
// `until` already past only asks what is there now.
bool CVirtualLine::WaitForInput(Clock::time_point until) {
    if (m_next < m_incoming.size() && m_incoming[m_next].at <= std::max(until, m_now)) {
        m_now = Wakes(std::max(m_now, m_incoming[m_next].at));
        return true;
    }
    // A reader held off beyond `until` may wake to bytes that came in the meantime, so the list is
    // looked at once more.
    m_now = Wakes(std::max(m_now, until));
    return m_next < m_incoming.size() && m_incoming[m_next].at <= m_now;
}

// Hands over only bytes already due and leaves the clock alone; 0 means nothing has come yet.
long CVirtualLine::Read(BYTE* buffer, std::size_t most) {
    long got = 0;
    while (m_next < m_incoming.size() && m_incoming[m_next].at <= m_now && static_cast<std::size_t>(got) < most)
        buffer[got++] = m_incoming[m_next++].byte;
    // What was read is gone from the line.
    constexpr std::size_t kKeptRead = 256;
    // Bytes already read are dropped in batches, which spares moving the rest of the list at every
    // read. `m_next` is an index into it and must go back to 0 in the same step.
    if (m_next > kKeptRead) {
        m_incoming.erase(m_incoming.begin(), m_incoming.begin() + static_cast<std::ptrdiff_t>(m_next));
        m_next = 0;
    }
    return got;
}

// A moment already past does not turn the clock back.
void CVirtualLine::SleepUntil(Clock::time_point moment) { m_now = Wakes(std::max(m_now, moment)); }

void CVirtualLine::Close() {
    m_open = false;
    m_closed = true;
    Tell([] { return std::string("the port was closed"); });
}

WORD CVirtualLine::Send(const std::vector<BYTE>& request) {
    Frame frame = request;
    CModbusCrc::Append(frame);
    // The master sent into a tail where it handed the request to the port
    // then (a port that takes it late puts it on the wire later still).
    if (IntoATail(true)) {
        ++m_intoTails;
        Tell([&] { return "the master hands a request to the port at " + At(m_now) + ", within the frame gap"; });
    }
    if (Chance(m_profile.portStall)) {
        // The port took it late: the transport waited for room, or wrote the rest of a short write.
        const auto most = m_profile.portStallMost.count();
        m_now += std::chrono::microseconds(1 + static_cast<long long>(m_random() % std::max<long long>(1, most)));
        Tell([&] { return "the port takes the request only at " + At(m_now); });
    }
    // Asked again after a stall, and by the wire alone, as the drive would judge it. This must
    // come before `m_requestEnds` is set, or the request would run into its own tail.
    const bool intoATail = IntoATail(false);
    m_requestEnds = m_now + OnTheWire(frame.size());
    const std::size_t sent = m_sent.size();
    const bool write = request.size() > 1 && (request[1] == kWriteSingle || request[1] == kWriteMultiple);
    // Entered before anything is worked out, because DriveHears marks this entry by its index,
    // `sent`.
    m_sent.push_back({m_op, write, std::nullopt});
    Tell([&] { return "sent " + Hex(frame); });
    const auto character = Character();
    // The echo goes by the faults in force when the request starts, the drive's side by those when
    // it has arrived. A stretch beginning in between touches only the latter.
    const Faults& now = FaultsAt(m_now);
    // Without wire time each way has a line of its own.
    const bool collides = !m_profile.withoutWireTime && Collides(m_wire.Frame(frame.size()));
    if (Echoes()) {
        if (Chance(now.echoLost)) {
            Tell([] { return std::string("  its echo lost"); });
        } else {
            Frame echo = frame;
            const bool garbled = Chance(now.echoGarbled);
            if (garbled) Garble(echo);
            // The adapter hands each byte back as it goes out, a little late at most.
            const auto latency =
                std::chrono::nanoseconds(static_cast<long long>(m_random() % (character.count() / 2 + 1)));
            // Must precede Arrive, which queues the echo as the merge has left it.
            MergeWithDriveBytes(echo, m_now + character + latency);
            Arrive(echo, m_now + character + latency, character, kNone);
            Tell([&] {
                return std::string("  its echo") + (garbled ? " garbled: " + Hex(echo) : "") + ", whole at " +
                       At(m_now + m_wire.Frame(frame.size()) + latency + m_profile.receiveLatency);
            });
        }
    }
    const Clock::time_point heard = m_now + OnTheWire(frame.size());
    const Faults& there = FaultsFor(sent, heard);
    // The first reason that applies decides, and a chance further down is drawn only if none above
    // it did.
    if (there.unplugged) Tell([] { return std::string("  the drive is unplugged: not heard"); });
    else if (intoATail && m_profile.framesBySilence)
        Tell([] { return std::string("  sent into the tail of another frame: not heard"); });
    else if (!DriveAt(frame[0])) Tell([] { return std::string("  no drive at the address: not heard"); });
    else if (collides) Tell([] { return std::string("  the drive talks meanwhile: not heard"); });
    else if (Chance(there.requestLost)) Tell([] { return std::string("  lost on the way: not heard"); });
    else if (Chance(there.requestGarbled)) Tell([] { return std::string("  garbled on the way: the drive drops it"); });
    else DriveHears(frame, heard, sent);
    // The result is 0 whatever became of the request; a loss shows only in the answer that does
    // not come.
    return 0;
}

void CVirtualLine::DriveHears(const Frame& frame, Clock::time_point heard, std::size_t sent) {
    const Faults& faults = FaultsFor(sent, heard);
    const auto character = Character();
    const auto gap = m_profile.withoutWireTime ? std::chrono::nanoseconds{0} : m_wire.FrameGap();
    // A drive still busy with an earlier request takes this one up when it is free, after the
    // frame gap and up to 999 microseconds more.
    Clock::time_point start =
        std::max(heard, m_driveFreeAt) + gap + std::chrono::microseconds(static_cast<long long>(m_random() % 1000));
    if (Chance(faults.answerLate)) {
        // With `lateMin` 20 and `lateMax` 50 the delay is 20 to 49 ms. Equal limits give exactly
        // `lateMin`, as the spread is kept at 1 or more.
        const auto spread =
            static_cast<std::uint64_t>(std::max<long long>(1, (faults.lateMax - faults.lateMin).count()));
        start += faults.lateMin + std::chrono::milliseconds(static_cast<long long>(m_random() % spread));
    }
    // The delay may have carried the start into another stretch. Leaving here means the write is
    // neither counted as heard nor carried out.
    if (FaultsFor(sent, start).unplugged) {
        Tell([] { return std::string("  heard, but the drive is unplugged before it answers"); });
        return;
    }
    const Frame request(frame.begin(), frame.end() - 2);
    // Counted once the drive takes it up, even if it then refuses it, gives no answer or the
    // answer is lost.
    if (m_sent[sent].write) ++m_heardWrites[m_sent[sent].op];
    const bool busy = m_sent[sent].write && Chance(m_profile.busy);
    const auto responder = m_responders.find(request[1]);
    // A responder goes before the drive's own handling of the same function code. DriveAt finds a
    // drive here, since Send has checked the address.
    const std::optional<Frame> carried = responder != m_responders.end()
                                             ? responder->second(request, start, m_sent[sent].op)
                                             : DriveAt(frame[0])->CarryOut(request, start, m_sent[sent].op, busy);
    Tell([&] { return "  the drive takes it up at " + At(start); });
    if (!carried) {
        m_driveFreeAt = start;
        Tell([] { return std::string("  and leaves it unanswered"); });
        return;
    }
    Frame answer = *carried;
    CModbusCrc::Append(answer);
    if (Chance(faults.stray)) {
        const Frame stray(1 + m_random() % 2, static_cast<BYTE>(m_random() % 2 ? 0xFF : 0x00));
        Arrive(stray, start + character, character, kNone, true);
        m_driveFrameEnds.push_back(start + character * static_cast<long long>(stray.size()));
        Tell([&] { return "  stray " + Hex(stray) + " at " + At(start + character); });
        // Leaves ten characters of silence behind the stray bytes: two of them put the answer off
        // by 12 characters.
        start += OnTheWire(stray.size() + 10);
    }
    auto apart = std::chrono::duration_cast<std::chrono::nanoseconds>(character);
    if (Chance(faults.trickle)) apart += std::chrono::milliseconds(1 + static_cast<long long>(m_random() % 20));
    // Set before the answer may be lost: the drive sends it all the same, and meanwhile is deaf
    // and keeps later requests waiting.
    m_driveTalksFrom = start;
    m_driveFreeAt = start + apart * static_cast<long long>(answer.size());
    if (Chance(faults.answerLost)) {
        Tell([] { return std::string("  its answer lost"); });
        return;
    }
    const bool garbled = Chance(faults.answerGarbled);
    if (garbled) Garble(answer);
    Arrive(answer, start + character, apart, sent, true);
    // The first byte ends one character after the start and the others follow `apart` from each
    // other, so 8 bytes add 7 steps. In a trickle this lies before `m_driveFreeAt`, which counts
    // the pause after the last byte too.
    m_driveFrameEnds.push_back(start + character + apart * static_cast<long long>(answer.size() - 1));
    // Stays unset for an answer that was lost, so WriteAnswerCameBy does not count it; a garbled
    // one does count.
    m_sent[sent].answerBegan = start + character + m_profile.receiveLatency;
    Tell([&] {
        return std::string("  answer ") + (garbled ? "garbled " : "") + Hex(answer) + " from " +
               At(start + character + m_profile.receiveLatency) + " to " + At(m_driveFreeAt + m_profile.receiveLatency);
    });
}

int CVirtualLine::WritesHeard(int op) const {
    const auto found = m_heardWrites.find(op);
    return found == m_heardWrites.end() ? 0 : found->second;
}

int CVirtualLine::RequestsSent(int op) const {
    return static_cast<int>(
        std::count_if(m_sent.begin(), m_sent.end(), [op](const SentFrame& sent) { return sent.op == op; }));
}

int CVirtualLine::WritesSent(int op) const {
    return static_cast<int>(std::count_if(m_sent.begin(), m_sent.end(),
                                          [op](const SentFrame& sent) { return sent.op == op && sent.write; }));
}

bool CVirtualLine::WriteAnswerCameBy(int op, Clock::time_point by) const {
    return std::any_of(m_sent.begin(), m_sent.end(), [&](const SentFrame& sent) {
        return sent.op == op && sent.write && !sent.collided && sent.answerBegan && *sent.answerBegan <= by;
    });
}
