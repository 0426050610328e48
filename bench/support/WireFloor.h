#pragma once
// The floor of a step on the bus, counted from what it must send and read by
// the wire formula, never by running the program's own transport: each
// transaction is its request and its answer frame (node to CRC, sizes as
// docs/wire-protocol.md gives them) at the line's bits per character, and the
// two 3.5-character gaps the transport waits, after the request and after the
// answer; the simulated drive answers in no time of its own. Reads of
// neighbouring registers share a frame, as the drive allows (function 3, at
// most 125 registers); SAP services carry one question a frame.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "CWireTime.h"
#include "WinTypes.h"

namespace bench {

struct FrameSizes {
    std::size_t request;
    std::size_t answer;
};
// SAP services (function 0x42) and register access, bytes with node and CRC.
inline constexpr FrameSizes kWalkStep{10, 17};          // 03/01: the parameter after an index
inline constexpr FrameSizes kStatusWord{10, 9};         // 03/02: a parameter's status word
inline constexpr FrameSizes kValueRead{10, 9};          // 03/03: a parameter's value
inline constexpr FrameSizes kNeighbours{12, 11};        // 03/05: a value's permitted neighbours
inline constexpr std::size_t kTextValuesRequest = 14;   // 03/08: value texts after or before a value
inline constexpr std::size_t kTextValuesAnswer = 8;     // and its answer without entries
inline constexpr std::size_t kTextValuesRoom = 248;     // the payload less the status: a count byte and entries
inline constexpr FrameSizes kGroupRing{9, 13};          // 04/01: the groups around one
inline constexpr FrameSizes kSingleWrite{8, 8};         // function 6
inline constexpr std::size_t kRegistersAFrame = 125;
inline FrameSizes RegisterRun(std::size_t registers) { return {8, 5 + 2 * registers}; }   // function 3

class WireFloor {
public:
    explicit WireFloor(unsigned long baud) : m_wire(baud) {}

    void Add(const std::string& kind, FrameSizes frames, int count = 1) {
        if (count <= 0) return;
        const auto one = m_wire.Frame(frames.request) + m_wire.Frame(frames.answer) + 2 * m_wire.FrameGap();
        m_seconds += count * std::chrono::duration<double>(one).count();
        m_transactions += count;
        m_kinds[kind] += count;
    }
    // A SAP group's structure read from the drive: for each of its parameters
    // the walk's answer, its status word and its value, and the walk's answer
    // for another group that ends it (docs/wire-protocol.md, "Structure walk").
    void AddGroupWalk(int parameters) {
        Add("walk", kWalkStep, parameters + 1);
        Add("status_word", kStatusWord, parameters);
        Add("value_read", kValueRead, parameters);
    }
    // Parameters of a SAP group not read whole, each read alone: the walk's answer
    // for it, its status word and its value (docs/wire-protocol.md, "Structure walk").
    void AddParametersAlone(int parameters) {
        Add("walk", kWalkStep, parameters);
        Add("status_word", kStatusWord, parameters);
        Add("value_read", kValueRead, parameters);
    }
    // Parameters of a SAP group not read whole, each described alone: the walk's
    // answer for it and its status word; their values come as register reads
    // (AddRegisterReads), neighbours in one frame.
    void AddDescriptionsAlone(int parameters) {
        Add("walk", kWalkStep, parameters);
        Add("status_word", kStatusWord, parameters);
    }
    // The drive's group list: each answer names the two groups after the one asked.
    void AddGroupRing(int groups) { Add("group_list", kGroupRing, (groups + 1) / 2); }
    // Values of registers: a frame for each run of neighbouring registers.
    void AddRegisterReads(std::vector<WORD> registers) {
        std::sort(registers.begin(), registers.end());
        registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
        std::size_t run = 0;
        for (std::size_t i = 0; i < registers.size(); ++i) {
            ++run;
            const bool ends =
                i + 1 == registers.size() || registers[i + 1] != registers[i] + 1 || run == kRegistersAFrame;
            if (!ends) continue;
            Add("register_read", RegisterRun(run));
            run = 0;
        }
    }
    // A list's permitted values walked from the value the parameter holds by
    // their neighbours: the first answer names its neighbours on both sides, each
    // later one the next value out, and the last on each side itself: one
    // question a value (a held value the value texts service cannot start from).
    void AddPermittedWalk(int values) { Add("permitted_values", kNeighbours, std::max(values, 1)); }
    // A list's permitted values on one side of the value the parameter holds, by
    // the value texts service: as many values an answer as its room holds (a
    // value, a length byte and the text's bytes each), and one answer that
    // finds none left. textBytes: each value's text on the wire, in order out.
    void AddPermittedSide(const std::vector<std::size_t>& textBytes) {
        AddPermittedAnswers(textBytes);
        Add("permitted_values", {kTextValuesRequest, kTextValuesAnswer});
    }
    // A list's permitted values read upwards from below the lowest by the value
    // texts service, asking for as many as the values from the lowest to the
    // highest: as many values an answer as its room holds; a list without gaps
    // ends with the answer that holds its highest value, one with gaps (fewer
    // values than asked for) with one answer more that finds none left.
    void AddPermittedRange(const std::vector<std::size_t>& textBytes, bool gaps) {
        AddPermittedAnswers(textBytes);
        if (gaps || textBytes.empty()) Add("permitted_values", {kTextValuesRequest, kTextValuesAnswer});
    }
    // A list of raw values read upwards from below the lowest: one question a
    // value and one that finds none above the highest.
    void AddPermittedList(int values) { Add("permitted_values", kNeighbours, values + 1); }
    void AddSingleWrites(int count) { Add("register_write", kSingleWrite, count); }

    double Seconds() const { return m_seconds; }
    int Transactions() const { return m_transactions; }
    const std::map<std::string, int>& Kinds() const { return m_kinds; }

private:
    // The answers that carry the values, each as full as its room allows.
    void AddPermittedAnswers(const std::vector<std::size_t>& textBytes) {
        std::size_t used = 1;   // the count byte
        std::size_t answer = kTextValuesAnswer;
        for (const std::size_t text : textBytes) {
            const std::size_t entry = 3 + text;
            if (used + entry > kTextValuesRoom) {
                Add("permitted_values", {kTextValuesRequest, answer});
                used = 1;
                answer = kTextValuesAnswer;
            }
            used += entry;
            answer += entry;
        }
        if (answer > kTextValuesAnswer) Add("permitted_values", {kTextValuesRequest, answer});
    }

    CWireTime m_wire;
    double m_seconds = 0;
    int m_transactions = 0;
    std::map<std::string, int> m_kinds;
};

}   // namespace bench
