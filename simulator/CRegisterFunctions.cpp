/*
 * Registers four register functions and turns their request PDUs into drive calls and answers. In
 * a PDU the function code is byte 0 and the two words begin at offsets 1 and 3; the length rules
 * instead count whole frames, with the node in front and the CRC behind. The handlers check
 * counts, while the drive judges registers and values and returns 0 or an exception code.
 */
#include "CRegisterFunctions.h"

#include "CSimulatedDrive.h"

namespace {
using Bytes = CFunctionTable::Bytes;
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalValue = 3;
constexpr std::size_t kFixedRequestBytes = 8;       // node, function, two words, CRC
constexpr std::size_t kMultipleHeaderBytes = 7;     // node, function, start, count, byte count
} // namespace

std::uint16_t CRegisterFunctions::WordAt(const Bytes& pdu, std::size_t offset) {
    // High byte first: 0x12, 0x34 gives 0x1234. The caller must make sure that offset + 1 lies
    // within the PDU.
    return static_cast<std::uint16_t>(pdu[offset] << 8 | pdu[offset + 1]);
}

void CRegisterFunctions::PutWord(Bytes& pdu, std::uint16_t value) {
    pdu.push_back(static_cast<std::uint8_t>(value >> 8));
    pdu.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void CRegisterFunctions::AddTo(CFunctionTable& table) {
    table.Register(kReadHolding, CFunctionTable::FixedLength(kFixedRequestBytes), ReadHolding);
    // Registered although it is refused: without a length rule the framer could not find the end
    // of such a request.
    table.Register(kReadInput, CFunctionTable::FixedLength(kFixedRequestBytes), ReadInput);
    table.Register(kWriteSingle, CFunctionTable::FixedLength(kFixedRequestBytes), WriteSingle);
    table.Register(kWriteMultiple,
                   [](const std::uint8_t* frame, std::size_t available) -> std::size_t {
                       // The byte count sits at frame index 6, so seven bytes are needed to read
                       // it. Two registers give 7 + 4 + 2 = 13 bytes.
                       return available < kMultipleHeaderBytes ? 0 : kMultipleHeaderBytes + frame[6] + 2;
                   },
                   WriteMultiple);
}

Bytes CRegisterFunctions::ReadInput(CSimulatedDrive&, const Bytes&) {
    return CFunctionTable::ExceptionAnswer(kReadInput, kIllegalFunction);
}

Bytes CRegisterFunctions::ReadHolding(CSimulatedDrive& drive, const Bytes& request) {
    const std::uint16_t start = WordAt(request, 1);
    const std::uint16_t count = WordAt(request, 3);
    if (count == 0 || count > kMaxRead) return CFunctionTable::ExceptionAnswer(kReadHolding, kIllegalValue);
    std::vector<std::uint16_t> values;
    if (const std::uint8_t refused = drive.ReadRegisters(start, count, values)) return CFunctionTable::ExceptionAnswer(kReadHolding, refused);
    // The byte count fits in one byte because kMaxRead limits it to 2 * 125 = 250.
    Bytes answer{kReadHolding, static_cast<std::uint8_t>(2 * count)};
    for (std::uint16_t value : values) PutWord(answer, value);
    return answer;
}

Bytes CRegisterFunctions::WriteSingle(CSimulatedDrive& drive, const Bytes& request) {
    if (const std::uint8_t refused = drive.WriteRegister(WordAt(request, 1), WordAt(request, 3)))
        return CFunctionTable::ExceptionAnswer(kWriteSingle, refused);
    return request;   // the echo of the request
}

Bytes CRegisterFunctions::WriteMultiple(CSimulatedDrive& drive, const Bytes& request) {
    const std::uint16_t start = WordAt(request, 1);
    const std::uint16_t count = WordAt(request, 3);
    // The register count, the stated byte count and the actual size must agree, so the loop below
    // stays inside the request. Two registers need a byte count of 4 and a PDU of 10 bytes.
    if (count == 0 || count > kMaxWrite || request[5] != 2 * count || request.size() != 6u + 2 * count)
        return CFunctionTable::ExceptionAnswer(kWriteMultiple, kIllegalValue);
    std::vector<std::uint16_t> values(count);
    for (std::uint16_t i = 0; i < count; ++i) values[i] = WordAt(request, 6 + 2u * i);
    // The values go to the drive in one call, so it can accept or refuse the block as a whole.
    if (const std::uint8_t refused = drive.WriteRegisters(start, values)) return CFunctionTable::ExceptionAnswer(kWriteMultiple, refused);
    Bytes answer{kWriteMultiple};
    PutWord(answer, start);
    PutWord(answer, count);
    return answer;
}
