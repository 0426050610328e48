// Feeds the bus answer reader (CAnswerReader) from a scripted line: the first
// bytes pick the request, the rest is what the line brings and when, on a
// clock of the script's own. Whatever comes, the reader must end, never read
// past what arrived, and hand out only whole frames of the request's node with
// a good CRC in the shape asked, never the request's own copy where no copy
// came before it (but on a line known not to echo, where the first copy of a
// single write is its answer).
//
// Free form (first byte below 0x80). Script bytes after the head: 0xF0-0xFF a
// pause of 1-16 x 7 ms; 0xE0-0xEF the request as the line echoes it; 0xD0-0xDF
// a well-formed answer to it; 0xCF the line fails; any other byte b: the next
// (b % 16) + 1 bytes as they are.
//
// Checked form (first byte 0x80 and above): the line brings the request's echo
// (head byte 5 odd), then 1-3 bytes of junk (the script's first bytes), a
// silence of 1-8 x 7 ms, then a well-formed answer. The reader must take that
// answer; an answer that is a copy of the request only after the echo where a
// copy may be the echo (else one copy came and nothing is taken). Unless the
// junk and the answer's first bytes happen to form a whole frame with a good
// CRC themselves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CAnswerReader.h"
#include "CModbusCrc.h"
#include "COutstandingRequests.h"
#include "CRtuFrames.h"
#include "CUserFrame.h"
#include "CommStatus.h"

namespace {
using Clock = ISerialInput::Clock;
using Frame = std::vector<BYTE>;
using namespace std::chrono_literals;

constexpr std::size_t kHead = 6;
constexpr auto kPause = 7ms;
constexpr CAnswerReader::Timing kTiming{100ms, 50ms, 20ms, 30ms};

struct Arrival {
    Clock::time_point at;
    BYTE byte;
    bool fails;
};

class ScriptedLine : public ISerialInput {
public:
    explicit ScriptedLine(std::vector<Arrival> arrivals) : m_arrivals(std::move(arrivals)) {}

    Clock::time_point Now() const override { return m_now; }
    bool WaitForInput(Clock::time_point until) override {
        if (m_next < m_arrivals.size() && m_arrivals[m_next].at <= std::max(until, m_now)) {
            m_now = std::max(m_now, m_arrivals[m_next].at);
            return true;
        }
        m_now = std::max(m_now, until);
        return false;
    }
    long Read(BYTE* buffer, std::size_t most) override {
        if (most == 0) std::abort();   // the reader asked for nothing
        long got = 0;
        while (m_next < m_arrivals.size() && m_arrivals[m_next].at <= m_now && static_cast<std::size_t>(got) < most) {
            if (m_arrivals[m_next].fails) return got > 0 ? got : -1;
            buffer[got++] = m_arrivals[m_next++].byte;
        }
        return got;
    }
    bool Done() const { return m_next >= m_arrivals.size(); }
    void Skip(Clock::duration pause) { m_now += pause; }

private:
    std::vector<Arrival> m_arrivals;
    std::size_t m_next = 0;
    Clock::time_point m_now{};
};

// The request (without CRC) the head picks.
Frame Request(const std::uint8_t* head, WORD values[8]) {
    const BYTE node = static_cast<BYTE>(1 + head[1] % 247);
    const WORD start = static_cast<WORD>(head[2] << 8 | head[3]);
    switch (head[0] % 4) {
    case 0: return CRtuFrames::ReadRequest(node, start, static_cast<WORD>(1 + head[4] % CRtuFrames::kMaxReadCount));
    case 1: return CRtuFrames::WriteSingleRequest(node, start, static_cast<WORD>(head[4] << 8 | head[5]));
    case 2: {
        const WORD count = static_cast<WORD>(1 + head[4] % 8);
        for (WORD i = 0; i < count; ++i) values[i] = static_cast<WORD>(head[5] + i);
        return CRtuFrames::WriteMultipleRequest(node, start, count, values);
    }
    default: return CUserFrame::Build(node, static_cast<BYTE>(0x41 + head[5] % 2), Frame(head[4] % 16, head[5]));
    }
}

// How the transport has the reader take copies of this request.
CAnswerReader::Copies CopiesOf(const Frame& request, const std::uint8_t* head) {
    if (request[1] == CRtuFrames::kWriteSingleFunction) return CAnswerReader::Copies::AnswerAt(1 + head[4] % 2);
    if (request[1] == CRtuFrames::kReadFunction || request[1] == CRtuFrames::kWriteMultipleFunction)
        return CAnswerReader::Copies::Echo();
    return CAnswerReader::Copies::AnswerAt(2);
}

// A well-formed answer to the request: the values, the echo, the service's data.
Frame WellFormedAnswer(const Frame& request) {
    Frame answer{request[0], request[1]};
    if (request[1] == CRtuFrames::kReadFunction) {
        const unsigned count = static_cast<unsigned>(request[4] << 8 | request[5]);
        answer.push_back(static_cast<BYTE>(2 * count));
        for (unsigned i = 0; i < 2 * count; ++i) answer.push_back(static_cast<BYTE>(i * 7));
    } else if (request[1] == CRtuFrames::kWriteSingleFunction || request[1] == CRtuFrames::kWriteMultipleFunction) {
        answer.assign(request.begin(), request.begin() + CRtuFrames::kEchoBytes);
    } else {
        answer.push_back(3);
        for (BYTE b : {0x00, 0x00, 0x01}) answer.push_back(b);
    }
    CModbusCrc::Append(answer);
    return answer;
}

std::vector<Arrival> FreeScript(const std::uint8_t* data, std::size_t size, const Frame& sent) {
    std::vector<Arrival> arrivals;
    Clock::time_point at{};
    const auto add = [&](const Frame& bytes) {
        for (BYTE byte : bytes) arrivals.push_back({at, byte, false});
    };
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t op = data[i++];
        if (op >= 0xF0) {
            at += (op - 0xEF) * kPause;
        } else if (op >= 0xE0) {
            add(sent);
        } else if (op >= 0xD0) {
            add(WellFormedAnswer(sent));
        } else if (op == 0xCF) {
            arrivals.push_back({at, 0, true});
        } else {
            const std::size_t length = std::min<std::size_t>(op % 16 + 1, size - i);
            add(Frame(data + i, data + i + length));
            i += length;
        }
    }
    return arrivals;
}

struct Checked {
    std::vector<Arrival> arrivals;
    Frame answer;    // what the reader must take
    bool collides;   // the junk forms a frame with the answer's first bytes
};

Checked CheckedScript(const std::uint8_t* head, const std::uint8_t* data, std::size_t size, const Frame& sent) {
    Checked checked;
    checked.answer = WellFormedAnswer(sent);
    Clock::time_point at{};
    if (head[5] % 2)
        for (BYTE byte : sent) checked.arrivals.push_back({at, byte, false});
    const std::size_t junk = std::min<std::size_t>(1 + (size > 0 ? data[0] % 3 : 0), size > 1 ? size - 1 : 0);
    Frame line(data + 1, data + 1 + junk);
    for (BYTE byte : line) checked.arrivals.push_back({at, byte, false});
    at += (1 + head[0] % 8) * kPause;
    for (BYTE byte : checked.answer) checked.arrivals.push_back({at, byte, false});
    line.insert(line.end(), checked.answer.begin(), checked.answer.end());
    checked.collides = junk == 0;
    for (std::size_t offset = 0; offset < junk && !checked.collides; ++offset) {
        const std::size_t length = CRtuFrames::AnswerLength(line.data() + offset, line.size() - offset);
        checked.collides =
            length != 0 && length <= line.size() - offset && CModbusCrc::Check(line.data() + offset, length);
    }
    return checked;
}

void CheckAnswer(const CAnswerReader& reader, const Frame& request, const Frame& sent, WORD status, const Frame& answer) {
    if (status != pvn::comm::kOk) return;
    if (answer.size() < 4 || answer[0] != request[0] || !CModbusCrc::Check(answer.data(), answer.size()) ||
        CRtuFrames::AnswerLength(answer.data(), answer.size()) != answer.size() ||
        !COutstandingRequests::Fits(answer, COutstandingRequests::HeadOf(request)) ||
        (answer == sent && CopiesOf(request, request.data()).answerAt != 1 &&
         (CopiesOf(request, request.data()).answerAt == 0 || !reader.LastHeard().echoed)))
        std::abort();
    const WORD checked = CRtuFrames::Check(request, answer);
    if (checked != pvn::comm::kOk) return;
    if (request[1] == CRtuFrames::kReadFunction) {
        WORD values[CRtuFrames::kMaxReadCount];
        if (CRtuFrames::ReadValues(answer, static_cast<WORD>(request[4] << 8 | request[5]), values) != pvn::comm::kOk)
            std::abort();
    } else if (request[1] == CRtuFrames::kWriteSingleFunction || request[1] == CRtuFrames::kWriteMultipleFunction) {
        if (!CRtuFrames::IsEchoOf(request, answer)) std::abort();
    } else if (answer.size() < CUserFrame::kHeaderBytes + 2) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHead) return 0;
    WORD values[8] = {};
    const Frame request = Request(data, values);
    const Frame sent = CRtuFrames::WithCrc(request);
    const CAnswerReader::Copies copies = CopiesOf(request, data);
    CAnswerReader reader;
    COutstandingRequests outstanding;

    if (data[0] >= 0x80) {
        const Checked checked = CheckedScript(data, data + kHead, size - kHead, sent);
        ScriptedLine line(checked.arrivals);
        const COutstandingRequests::Attempt attempt{1, COutstandingRequests::HeadOf(request), line.Now()};
        outstanding.Sent(attempt);
        Frame answer;
        const WORD status = reader.Receive(line, sent, attempt, line.Now(), kTiming, copies, outstanding, answer);
        CheckAnswer(reader, request, sent, status, answer);
        if (checked.collides) return 0;
        const bool echoed = data[5] % 2 != 0;
        const bool oneCopyOnly = copies.answerAt == 2 && !echoed;
        if (checked.answer == sent && oneCopyOnly) {
            if (status == pvn::comm::kOk || reader.LastHeard().copies != 1)
                std::abort();   // one copy: whose is unknown
        } else if (status != pvn::comm::kOk || answer != checked.answer) {
            std::abort();   // junk, silence, then a well-formed answer: that answer
        }
        return 0;
    }

    ScriptedLine line(FreeScript(data + kHead, size - kHead, sent));
    // Requests one after the other on the same line, as the transport sends
    // them, until the script is used up: the reader learns the line on the way.
    for (std::uint64_t round = 1; round <= 8 && !line.Done(); ++round) {
        const COutstandingRequests::Attempt attempt{round, COutstandingRequests::HeadOf(request), line.Now()};
        outstanding.Sent(attempt);
        Frame answer;
        const WORD status = reader.Receive(line, sent, attempt, line.Now(), kTiming, copies, outstanding, answer);
        CheckAnswer(reader, request, sent, status, answer);
        if (status == pvn::comm::kPortError) break;
        line.Skip(kPause);
    }
    return 0;
}
