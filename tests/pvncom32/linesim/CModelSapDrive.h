#pragma once
// A SAP drive as the service simulation models it, beside the register drive
// of the same node (CModelDrive): it carries out each SAP request it hears, in
// turn, with a real drive's rules. A connect numbers a new connection and a
// request on another one is refused (the library connects anew). A few plain
// parameters keep every value they took, with its moment. The reference
// message carries out a fault reset each time its reset bit comes. A notice is
// acknowledged once and the acknowledgement refused while it is no longer
// pending. A request on a connection of its own (a Stop's) drops the
// connection served, opens a new one and is carried out on it. The mass storage holds one image: a block is taken only
// at its offset (a repeat is refused), the first finish or abort ends a transfer and a finish after it is refused, a
// written image takes effect only on a finish with its checksum, and the drive tells where its transfer stands. What it
// carried out that acts on each request (resets, acknowledgements, finishes
// taken) is counted by the operation whose request it was.
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "CValueHistory.h"
#include "WinTypes.h"

class CModelSapDrive {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::vector<BYTE>;

    static constexpr BYTE kGroup = 1;
    static constexpr BYTE kParameters = 4;   // indexes 1 .. kParameters
    static constexpr DWORD kStopBit = 0x0010;
    static constexpr DWORD kResetBit = 0x0080;
    // Where the drive keeps its image.
    static constexpr WORD kStorage = 2;
    static constexpr BYTE kFileNumber = 1;
    static constexpr BYTE kFileType = 3;

    explicit CModelSapDrive(std::vector<BYTE> image);

    // The request frame (CRC checked, of the drive's node) heard and carried
    // out at the moment, sent while operation `op` was under way: the answer
    // frame without its CRC.
    std::optional<Frame> CarryOut(const Frame& request, Clock::time_point at, int op);

    void PostNotice(WORD notice) { m_notices.push_back(notice); }
    bool HeldWithin(BYTE index, WORD value, Clock::time_point from, Clock::time_point to) const;
    WORD ValueAt(BYTE index, Clock::time_point at) const;
    // The image the drive holds (the last one a finish took whole).
    const std::vector<BYTE>& Image() const { return m_image; }
    // Requests that act on each one the drive takes, carried out for the operation.
    int Carried(int op) const;
    // Stops the reference message carried for the operation.
    int Stops(int op) const;
    // Whether a finish of the operation made the image it wrote the drive's.
    bool Committed(int op) const { return m_committed.count(op) != 0; }

private:
    enum class Mode { kNone, kReading, kWriting };

    std::vector<BYTE> Answer(const BYTE* request, std::size_t size, Clock::time_point at, int op);
    std::vector<BYTE> SapObject(BYTE operation, const BYTE* fields, std::size_t size);
    // Every other object's request, on the connection served.
    std::vector<BYTE> Dispatch(BYTE object, BYTE operation, const BYTE* fields, std::size_t size, Clock::time_point at,
                               int op);
    std::vector<BYTE> OnOwnConnection(const BYTE* inner, std::size_t size, Clock::time_point at, int op);
    std::vector<BYTE> DriveObject(BYTE operation, const BYTE* fields, std::size_t size, int op);
    std::vector<BYTE> ParameterObject(BYTE operation, const BYTE* fields, std::size_t size, Clock::time_point at);
    std::vector<BYTE> MassStorage(BYTE operation, const BYTE* fields, std::size_t size, int op);
    WORD Finish(DWORD checksum, int op);

    BYTE m_session = 0;   // the connection served; 0: none
    std::map<BYTE, CValueHistory> m_parameters;
    std::deque<WORD> m_notices;
    std::vector<BYTE> m_image;
    Mode m_mode = Mode::kNone;
    std::vector<BYTE> m_incoming;
    DWORD m_received = 0;
    WORD m_ended;
    std::map<int, int> m_carried;
    std::map<int, int> m_stops;
    std::set<int> m_committed;
};
