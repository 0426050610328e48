// Feeds the bus answer reader (CAnswerReader) from a scripted line: the first
// bytes pick the request, the rest is what the line brings and when, on a
// clock of the script's own. Whatever comes, the reader must end, never read
// past what arrived, and hand out only whole frames of the request's node with
// a good CRC, never the request's own copy where the answer differs from it.
//
// Script bytes after the head: 0xF0-0xFF a pause of 1-16 x 7 ms; 0xE0-0xEF the
// request as the line echoes it; 0xD0-0xDF a well-formed answer to it; 0xCF
// the line fails; any other byte b: the next (b % 16) + 1 bytes as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CAnswerReader.h"
#include "CModbusCrc.h"
#include "CRtuFrames.h"
#include "CUserFrame.h"
#include "CommStatus.h"

namespace {
using Clock = ISerialInput::Clock;
using Frame = std::vector<BYTE>;
using namespace std::chrono_literals;

constexpr std::size_t kHead = 6;
constexpr auto kPause = 7ms;
constexpr auto kAnswerTime = 100ms;
constexpr auto kByteTimeOut = 50ms;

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
        if (m_next < m_arrivals.size() && m_arrivals[m_next].at <= until) {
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

std::vector<Arrival> Script(const std::uint8_t* data, std::size_t size, const Frame& sent) {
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

void CheckAnswer(const CAnswerReader& reader, const Frame& request, const Frame& sent, WORD status, const Frame& answer) {
    if (status != pvn::comm::kOk) return;
    const bool answeredByCopy = request[1] == CRtuFrames::kWriteSingleFunction;
    if (answer.size() < 4 || answer[0] != request[0] || !CModbusCrc::Check(answer.data(), answer.size()) ||
        CAnswerReader::AnswerLength(answer.data(), answer.size()) != answer.size() ||
        (answer == sent && (!answeredByCopy || reader.LineEcho() == CAnswerReader::Echo::kUnknown)))
        std::abort();
    const WORD checked = CAnswerReader::Check(request, answer);
    if (checked != pvn::comm::kOk) return;
    if (request[1] == CRtuFrames::kReadFunction) {
        WORD values[CRtuFrames::kMaxReadCount];
        CRtuFrames::ReadValues(answer, static_cast<WORD>(request[4] << 8 | request[5]), values);
    } else if (request[1] != CRtuFrames::kWriteSingleFunction && request[1] != CRtuFrames::kWriteMultipleFunction) {
        if (answer.size() < CUserFrame::kHeaderBytes + 2) std::abort();
    } else {
        CRtuFrames::IsEchoOf(request, answer);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHead) return 0;
    WORD values[8] = {};
    const Frame request = Request(data, values);
    const Frame sent = CRtuFrames::WithCrc(request);
    ScriptedLine line(Script(data + kHead, size - kHead, sent));
    CAnswerReader reader;
    // Requests one after the other on the same line, as the transport sends
    // them, until the script is used up: the reader learns the line on the way.
    for (int round = 0; round < 8 && !line.Done(); ++round) {
        Frame answer;
        const WORD status = reader.Receive(line, sent, line.Now(), {kAnswerTime, kByteTimeOut}, answer);
        CheckAnswer(reader, request, sent, status, answer);
        if (status == pvn::comm::kPortError) break;
        line.Skip(kPause);
    }
    return 0;
}
