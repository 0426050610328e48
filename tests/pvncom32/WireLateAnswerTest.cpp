// Operations against a drive whose answers come late, around and past the
// time-out, as the late-answer table of docs/wire-protocol.md says: on a plain
// wire and on a line that echoes.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "CAnswerReader.h"
#include "CModbusCrc.h"
#include "COutstandingRequests.h"
#include "CRegisterFunctions.h"
#include "CRtuFrames.h"
#include "CRtuMaster.h"
#include "CServiceCodec.h"
#include "CSimulatedDrive.h"
#include "CUserFrame.h"
#include "CWireTime.h"
#include "CommStatus.h"
#include "ILinePort.h"
#include "PanelLinkMessages.h"
#include "SapMessages.h"
#include "WireTableSupport.h"

using wiretable::Bytes;
using wiretable::Clock;
using wiretable::DocumentTableRows;
using wiretable::kNode;
using wiretable::WithCrc;

using namespace std::chrono_literals;

namespace {
// A drive that answers every request late (a slow gateway, a drive busy with
// its own work), in turn: it takes each request up `delay` after the request
// was on the wire, plus up to `spread` more (seeded), or once its answer
// before is out, and carries it out then. The line is shared: a request sent while the drive
// talks collides with its answer, which comes garbled, and is not heard. The
// adapter of an echoing line hands each request back as it goes out.
// Registers: a value in any, kMoving one the drive moves itself.
class LateDrivePort : public ILinePort {
public:
    static constexpr WORD kMoving = 1010;
    static constexpr auto kMoveStep = 20ms;

    LateDrivePort(const CWireTime& wire, Clock::duration delay, Clock::duration spread, bool echoes)
        : m_wire(wire), m_delay(delay), m_spread(spread), m_echoes(echoes) {}

    Clock::time_point Now() const override { return m_now; }
    bool WaitForInput(Clock::time_point until) override {
        if (m_next < m_arrivals.size() && m_arrivals[m_next].first <= std::max(until, m_now)) {
            m_now = std::max(m_now, m_arrivals[m_next].first);
            return true;
        }
        m_now = std::max(m_now, until);
        return false;
    }
    long Read(BYTE* buffer, std::size_t most) override {
        long got = 0;
        while (m_next < m_arrivals.size() && m_arrivals[m_next].first <= m_now && static_cast<std::size_t>(got) < most)
            buffer[got++] = m_arrivals[m_next++].second;
        return got;
    }
    WORD Send(const std::vector<BYTE>& request) override {
        const Bytes frame = WithCrc(request);
        const Clock::time_point ends = m_now + m_wire.Frame(frame.size());
        // The drive's answers on the wire meanwhile collide with the request.
        bool collided = false;
        for (auto& [at, byte] : m_arrivals) {
            if (at <= m_now || at > ends + m_wire.Characters(1) || !m_fromDrive.count(at)) continue;
            byte ^= 0x5A;
            collided = true;
        }
        ++m_sends;
        if (m_echoes) Arrive(frame, m_now + m_wire.Characters(1), false);
        if (!collided && frame[0] == kNode) Hear(frame, ends);
        return pvn::comm::kOk;
    }
    void SleepUntil(Clock::time_point moment) override { m_now = std::max(m_now, moment); }
    bool IsOpen() const override { return true; }
    void Close() override {}

    // The moments the drive carried out a write of the value to the register.
    std::vector<Clock::time_point> Carried(WORD reg, WORD value) const {
        const auto found = m_carried.find({reg, value});
        return found == m_carried.end() ? std::vector<Clock::time_point>{} : found->second;
    }
    // The value the register held at the moment.
    WORD ValueAt(WORD reg, Clock::time_point at) const {
        if (reg == kMoving) return static_cast<WORD>((at - Clock::time_point{}) / kMoveStep);
        WORD value = 0;
        const auto found = m_history.find(reg);
        if (found == m_history.end()) return value;
        for (const auto& [when, held] : found->second)
            if (when <= at) value = held;
        return value;
    }
    // Whether the register held the value at some moment within [from, to].
    bool HeldWithin(WORD reg, WORD value, Clock::time_point from, Clock::time_point to) const {
        if (reg == kMoving) return value >= ValueAt(reg, from) && value <= ValueAt(reg, to);
        if (ValueAt(reg, from) == value) return true;
        const auto found = m_history.find(reg);
        if (found == m_history.end()) return false;
        return std::any_of(found->second.begin(), found->second.end(), [&](const auto& change) {
            return change.first >= from && change.first <= to && change.second == value;
        });
    }
    std::size_t Sends() const { return m_sends; }

private:
    void Hear(const Bytes& frame, Clock::time_point heard) {
        const Clock::duration extra =
            m_spread.count() > 0 ? Clock::duration(m_random() % m_spread.count()) : Clock::duration{};
        const Clock::time_point start = std::max(heard + m_delay + extra, m_freeAt + m_wire.FrameGap());
        const WORD reg = static_cast<WORD>(frame[2] << 8 | frame[3]);
        const WORD word = static_cast<WORD>(frame[4] << 8 | frame[5]);
        Bytes answer;
        if (frame[1] == CRtuFrames::kReadFunction) {
            answer = {kNode, frame[1], static_cast<BYTE>(2 * word)};
            for (WORD at = 0; at < word; ++at) {
                const WORD value = ValueAt(static_cast<WORD>(reg + at), start);
                answer.push_back(static_cast<BYTE>(value >> 8));
                answer.push_back(static_cast<BYTE>(value & 0xFF));
            }
            answer = WithCrc(answer);
        } else if (frame[1] == CRtuFrames::kProbeFunction) {
            answer = WithCrc({kNode, frame[1], 2, 0, 0});
        } else if (frame[1] == CRtuFrames::kWriteSingleFunction) {
            m_history[reg].emplace_back(start, word);
            m_carried[{reg, word}].push_back(start);
            answer = frame;
        } else {
            return;
        }
        Arrive(answer, start + m_wire.Characters(1), true);
        m_freeAt = start + m_wire.Frame(answer.size());
    }
    void Arrive(const Bytes& bytes, Clock::time_point first, bool fromDrive) {
        Clock::time_point at = first;
        for (const BYTE byte : bytes) {
            const auto place =
                std::upper_bound(m_arrivals.begin() + static_cast<std::ptrdiff_t>(m_next), m_arrivals.end(), at,
                                 [](Clock::time_point moment, const auto& arrival) { return moment < arrival.first; });
            m_arrivals.insert(place, {at, byte});
            if (fromDrive) m_fromDrive.insert(at);
            at += m_wire.Characters(1);
        }
    }

    CWireTime m_wire;
    Clock::duration m_delay;
    Clock::duration m_spread;
    bool m_echoes;
    std::mt19937_64 m_random{1};
    Clock::time_point m_now = Clock::time_point{} + 1s;
    std::vector<std::pair<Clock::time_point, BYTE>> m_arrivals;   // by moment
    std::set<Clock::time_point> m_fromDrive;                      // the moments the drive's bytes come
    std::size_t m_next = 0;
    Clock::time_point m_freeAt{};
    std::map<WORD, std::vector<std::pair<Clock::time_point, WORD>>> m_history;
    std::map<std::pair<WORD, WORD>, std::vector<Clock::time_point>> m_carried;
    std::size_t m_sends = 0;
};

enum class LateOperation { kValue, kCommand, kStop, kRead };

struct LateCase {
    Clock::duration delay;
    Clock::duration spread;
    LateOperation operation;
    int operations;   // back to back
    WORD attempts = 3;
};

std::string LateCaseName(const LateCase& test) {
    char delay[32];
    if (test.spread.count() > 0)
        std::snprintf(delay, sizeof(delay), "%.1f to %.1f s", std::chrono::duration<double>(test.delay).count(),
                      std::chrono::duration<double>(test.delay + test.spread).count());
    else std::snprintf(delay, sizeof(delay), "%.1f s", std::chrono::duration<double>(test.delay).count());
    const char* operation = test.operation == LateOperation::kValue     ? "values"
                            : test.operation == LateOperation::kCommand ? "command words"
                            : test.operation == LateOperation::kStop    ? "Stops"
                                                                        : "reads";
    return std::to_string(test.operations) + " " + operation + ", answers " + delay + " late" +
           (test.attempts != 3 ? ", Retries " + std::to_string(test.attempts) : "");
}

// The operations of the case back to back on a port opened afresh, `TimeOut`
// 750 ms, `Retries` 3 (or the case's), 9600 baud, writes to two registers in turn; each
// operation's outcome is checked against what the drive did: a write done was
// carried out by the time it was done, one failed (neither done nor not
// confirmed) never was, a command word at most once; a read gave a value the
// register held while the read was under way. What it makes of them: how many
// gave each status, and the requests sent.
std::string RunLate(const LateCase& test, bool echoes) {
    const CWireTime wire(9600);
    LateDrivePort port(wire, test.delay, test.spread, echoes);
    CRtuMaster master(port);
    master.Opened(wire, false);
    master.SetTiming(750, test.attempts);
    std::map<WORD, int> statuses;
    for (int op = 0; op < test.operations; ++op) {
        SCOPED_TRACE(testing::Message() << "operation " << op);
        const Clock::time_point began = port.Now();
        WORD status = 0;
        WORD reg = static_cast<WORD>(1001 + op % 2);
        const WORD value = static_cast<WORD>(2760 + op);
        switch (test.operation) {
        case LateOperation::kValue:
            status = master.WriteSingleRegister(kNode, reg, value, pvn::comm::WriteKind::kValue);
            break;
        case LateOperation::kCommand:
            reg = 1100;
            status = master.WriteSingleRegister(kNode, reg, value, pvn::comm::WriteKind::kCommand);
            break;
        case LateOperation::kStop:
            reg = 1200;
            status = master.WriteSingleRegister(kNode, reg, value, pvn::comm::WriteKind::kStop);
            break;
        case LateOperation::kRead: {
            WORD read = 0;
            reg = LateDrivePort::kMoving;
            status = master.ReadHoldingRegisters(kNode, reg, 1, &read);
            if (status == pvn::comm::kOk) {
                EXPECT_TRUE(port.HeldWithin(reg, read, began, port.Now()))
                    << "read " << read << ", held " << port.ValueAt(reg, began) << " to "
                    << port.ValueAt(reg, port.Now());
            }
            break;
        }
        }
        ++statuses[status];
        if (test.operation == LateOperation::kRead) continue;
        const auto carried = port.Carried(reg, value);
        const bool carriedByNow =
            std::any_of(carried.begin(), carried.end(), [&](auto at) { return at <= port.Now(); });
        if (status == pvn::comm::kOk) {
            EXPECT_TRUE(carriedByNow) << "done, not carried out";
        } else if (status != pvn::comm::kNotConfirmed) {
            EXPECT_TRUE(carried.empty()) << status << " but carried out";
        }
        if (test.operation == LateOperation::kCommand) {
            EXPECT_LE(carried.size(), 1u) << "carried out twice";
        }
    }
    std::string text;
    for (const auto& [status, count] : statuses)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " x " + std::to_string(status);
    return text + " after " + std::to_string(port.Sends()) + " requests";
}

std::vector<LateCase> LateCases() {
    std::vector<LateCase> cases;
    for (const LateOperation operation :
         {LateOperation::kValue, LateOperation::kCommand, LateOperation::kStop, LateOperation::kRead}) {
        for (const auto delay : {600ms, 700ms, 800ms, 900ms, 1000ms, 1200ms})
            cases.push_back({delay, Clock::duration{}, operation, 4});
        // A parameter list's worth, each answer 0.7 to 1.0 s late: some in
        // time, some late, some running into the next request.
        cases.push_back({700ms, 300ms, operation, 33});
    }
    // Two attempts: a read widened for an earlier one's outstanding answer
    // keeps its shape, so that its first attempt's late answer serves.
    cases.push_back({900ms, Clock::duration{}, LateOperation::kRead, 4, 2});
    cases.push_back({900ms, Clock::duration{}, LateOperation::kValue, 4, 2});
    return cases;
}
}   // namespace

// A drive whose answers all come 0.6 to 1.2 s after the request, around and
// past the 750 ms time-out, as the document's table says: on a plain wire and
// on a line that echoes.
TEST(WireTable, AnswersLateAroundTheTimeOutGiveWhatTheDocumentSays) {
    const auto rows = DocumentTableRows("| operations | on a plain wire | on a line that echoes |");
    for (const LateCase& test : LateCases()) {
        const std::string name = LateCaseName(test);
        SCOPED_TRACE(name);
        std::string plain, echoing;
        {
            SCOPED_TRACE("plain wire");
            plain = RunLate(test, false);
        }
        {
            SCOPED_TRACE("echoing line");
            echoing = RunLate(test, true);
        }
        const auto row = rows.find(name);
        if (row == rows.end()) {
            ADD_FAILURE() << "missing row:\n| " << name << " | " << plain << " | " << echoing << " |";
            continue;
        }
        EXPECT_EQ(plain, row->second.first);
        EXPECT_EQ(echoing, row->second.second);
    }
    EXPECT_EQ(LateCases().size(), rows.size()) << "a row without a case";
}
