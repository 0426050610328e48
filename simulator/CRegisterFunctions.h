#pragma once
// The register functions of a simulated drive: 3 read holding registers,
// 6 write single register, 16 write multiple registers, answered as standard
// Modbus does, with exception 2 for a missing or read-only register and 3 for
// a value outside its limits or a bad count. The drive keeps every value in
// holding registers: 4 read input registers is framed and refused (exception 1).
#include "CFunctionTable.h"

class CRegisterFunctions {
public:
    static constexpr std::uint8_t kReadHolding = 3;
    static constexpr std::uint8_t kReadInput = 4;
    static constexpr std::uint8_t kWriteSingle = 6;
    static constexpr std::uint8_t kWriteMultiple = 16;
    static constexpr std::uint16_t kMaxRead = 125;
    static constexpr std::uint16_t kMaxWrite = 123;

    // Big-endian words of a PDU.
    static std::uint16_t WordAt(const CFunctionTable::Bytes& pdu, std::size_t offset);
    static void PutWord(CFunctionTable::Bytes& pdu, std::uint16_t value);

    static void AddTo(CFunctionTable& table);

    static CFunctionTable::Bytes ReadInput(CSimulatedDrive& drive, const CFunctionTable::Bytes& request);
    static CFunctionTable::Bytes ReadHolding(CSimulatedDrive& drive, const CFunctionTable::Bytes& request);
    static CFunctionTable::Bytes WriteSingle(CSimulatedDrive& drive, const CFunctionTable::Bytes& request);
    static CFunctionTable::Bytes WriteMultiple(CSimulatedDrive& drive, const CFunctionTable::Bytes& request);
};
