#pragma once
// Constants of the panel-link and SAP service frames. Both travel in Modbus RTU
// frames under user function codes: address, function code, a length byte, the
// payload and the CRC. Every payload is bounded so that the frame stays within
// the 256 bytes an RTU frame may have.
#include <cstddef>

#include "WinTypes.h"

namespace pvn::wire {

constexpr BYTE kPanelLinkFunction = 0x41;
constexpr BYTE kSapFunction = 0x42;

// Payload bytes of one request or answer (address, function code, length byte
// and CRC come on top: 5 + 250 = 255).
constexpr std::size_t kMaxPayload = 250;
// UTF-8 bytes of one text field; longer texts are cut at a character boundary.
constexpr std::size_t kMaxText = 200;
// Bytes of file data in one mass-storage block.
constexpr std::size_t kFileBlock = 192;
// Largest file a mass-storage transfer accepts (a backup image is far smaller).
constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;

// Header sizes: panel-link request = operation; answer = status word and the
// number of pending drive events. SAP request = object, operation, session;
// answer = status word.
constexpr std::size_t kPanelLinkRequestHeader = 1;
constexpr std::size_t kPanelLinkAnswerHeader = 3;
constexpr std::size_t kSapRequestHeader = 3;
constexpr std::size_t kSapAnswerHeader = 2;

// Whether a request may reach the drive twice without harm: a read, a value or
// a state the drive holds, a block at its offset (a drive refuses a repeat and
// keeps what it has). One the drive acts on each time it takes it (a notice's
// acknowledgement, the finish of a file transfer) goes out once and is done
// only on the drive's answer.
enum class Twice : BYTE { kHarmless, kActsAgain };

// An operation's own word on it (Op::kTwice), harmless where it says none.
template <class Op>
constexpr Twice TwiceOf() {
    if constexpr (requires { Op::kTwice; }) return Op::kTwice;
    else return Twice::kHarmless;
}

} // namespace pvn::wire
