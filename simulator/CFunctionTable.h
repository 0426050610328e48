#pragma once
// What the simulated bus understands, by function code: how long a request
// frame is and how a drive answers it. Empty at first: the bus registers the
// register functions (CRegisterFunctions), further services their own codes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CSimulatedDrive;

class CFunctionTable {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Total length of the request frame (node to CRC) that starts with these
    // bytes; 0 while too few bytes are there to tell.
    using LengthRule = std::function<std::size_t(const std::uint8_t* frame, std::size_t available)>;
    // The answer PDU (function code and data) to a request PDU; empty = no answer.
    using Handler = std::function<Bytes(CSimulatedDrive& drive, const Bytes& request)>;

    struct Function {
        LengthRule length;
        Handler handler;
    };

    void Register(std::uint8_t function, LengthRule length, Handler handler);
    const Function* Find(std::uint8_t function) const;

    static Bytes ExceptionAnswer(std::uint8_t function, std::uint8_t code);
    // Length rule of a request with a fixed size.
    static LengthRule FixedLength(std::size_t bytes);
    // Length rule of the user-function framing ([node][function][n][n bytes][CRC]).
    static LengthRule UserFrameLength();

private:
    std::map<std::uint8_t, Function> m_functions;
};
