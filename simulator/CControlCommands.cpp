/*
 * Turns one line of text into one change on a running simulator. The line is split at white space,
 * the first word picks a branch in Execute, and the numbers after it are range-checked before the
 * simulator is touched. Nothing is kept between calls: a fault is only registered with the
 * injector here, and the simulator's own thread takes it when a request for that node arrives.
 * Line-wide settings such as echo and pacing go to the simulator itself. A refused line leaves its
 * reason in the error string.
 */
#include "CControlCommands.h"

#include <sstream>
#include <vector>

#include "CDriveSimulator.h"

namespace {
using Kind = CFaultInjector::Kind;

// Reads the numbers after the command word; the optional ones keep their defaults.
bool Numbers(const std::vector<std::string>& words, std::size_t required, std::vector<long>& values) {
    // The caller sizes values to the most numbers the command takes and fills in the defaults, so
    // its size is the upper limit and keeps the loop inside the vector. For "slow 5 200" with
    // values {0, 0, 1} and two required, three words pass and give {5, 200, 1}: the count stays 1.
    if (words.size() < 1 + required || words.size() > 1 + values.size()) return false;
    // Starts at 1 because word 0 is the command, so word i lands in values[i - 1]. A bad word ends
    // the loop with the earlier values already overwritten; callers drop them on false.
    for (std::size_t i = 1; i < words.size(); ++i)
        if (!CControlCommands::ToNumber(words[i], 0xFFFF, values[i - 1])) return false;
    return true;
}
} // namespace

// The literals join into one static string, which the caller must not free. Execute has no branch
// for event, notice, lapse and param, so whoever takes those lines must do so before handing the
// rest on.
const char* CControlCommands::Help() {
    return "  noanswer NODE [COUNT]        the next COUNT requests (default 1) to NODE get no answer\n"
           "  badcrc NODE [COUNT]          ... get an answer with a corrupted CRC\n"
           "  slow NODE MS [COUNT]         ... get their answer MS milliseconds late\n"
           "  exception NODE CODE [COUNT]  ... get the exception answer CODE (0-255)\n"
           "  gap NODE MS [COUNT]          ... get their answer in two halves MS milliseconds apart\n"
           "  stray NODE BYTE MS [COUNT]   ... get the byte BYTE (0-255), then MS milliseconds of\n"
           "                               silence, then their answer\n"
           "  trickle NODE MS [COUNT]      ... get their answer byte by byte, MS milliseconds apart\n"
           "  gone NODE                    the drive stops answering until \"back\"\n"
           "  back NODE                    clears the node's faults\n"
           "  clear                        clears every fault\n"
           "  set NODE REGISTER VALUE      sets a register whatever its limits\n"
           "  live NODE REGISTER AMPLITUDE the register's value read over the bus moves by up to\n"
           "                               AMPLITUDE around the stored one, a count every 5 ms\n"
           "                               (0: a plain register again)\n"
           "  echo on|off|everyother       every request from the master comes straight back to it\n"
           "                               (everyother: every other request)\n"
           "  echolost COUNT               the echoes of the next COUNT requests are lost\n"
           "  echogarbled COUNT            ... come with a byte spoiled\n"
           "  echolate COUNT               ... come only with the echo of the request after them\n"
           "  pace BAUD                    paces answers at BAUD (0-4000000; 0 = at once)\n"
           "  event NODE KIND [TEXT]       the panel-link drive at NODE holds an event of KIND (0-255;\n"
           "                               1-3: its parameter structure changed) for the master\n"
           "  notice NODE VALUE            the SAP drive at NODE flags the notice VALUE (4002: its\n"
           "                               parameter structure changed) until it is acknowledged\n"
           "  lapse NODE MS                the SAP drive at NODE drops its connection after MS\n"
           "                               milliseconds without a request (default 60000)\n"
           "  param NODE GROUP INDEX VALUE the SAP drive at NODE holds VALUE in its parameter\n"
           "                               GROUP.INDEX, whatever its limits\n"
           "  Numbers are 0-65535, decimal or 0x-hexadecimal.\n";
}

bool CControlCommands::Execute(CDriveSimulator& simulator, const std::string& line, std::string& error) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    // A blank line counts as done, and the check also makes reading words[0] below valid.
    if (words.empty()) return true;
    const std::string& command = words[0];
    CFaultInjector& faults = simulator.Faults();
    // Narrows registers and register values as well as nodes. Nothing is cut off, since Numbers
    // has already held them to 0xFFFF.
    auto node = [](long value) { return static_cast<std::uint16_t>(value); };
    std::vector<long> values;
    // Returns false so that a branch can set the error and leave in one statement.
    auto usage = [&](const char* form) {
        error = std::string("usage: ") + form + " (numbers 0-65535)";
        return false;
    };

    if (command == "noanswer" || command == "badcrc") {
        values = {0, 1};
        if (!Numbers(words, 1, values)) return usage("noanswer|badcrc NODE [COUNT]");
        // With NoAnswer the simulator drops the request before the drive works it, so a write is
        // not carried out. With BadCrc the drive does work it, and only the answer's last byte is
        // flipped.
        faults.Add(node(values[0]), {.kind = command == "noanswer" ? Kind::NoAnswer : Kind::BadCrc,
                                     .count = static_cast<int>(values[1])});
    } else if (command == "slow" || command == "gap" || command == "trickle") {
        values = {0, 0, 1};
        if (!Numbers(words, 2, values)) return usage("slow|gap|trickle NODE MS [COUNT]");
        const Kind kind = command == "slow" ? Kind::Slow : command == "gap" ? Kind::Gap : Kind::Trickle;
        // The delay means something different for each kind: Slow adds it once, Gap puts it
        // between the two halves, Trickle between bytes, so an 8-byte answer at 10 ms takes about
        // 70 ms. The wait runs on the simulator's only request thread, so requests to other nodes
        // wait too.
        faults.Add(node(values[0]),
                   {.kind = kind, .count = static_cast<int>(values[2]), .delay = std::chrono::milliseconds(values[1])});
    } else if (command == "stray") {
        values = {0, 0, 0, 1};
        // Numbers admits up to 65535, so the byte needs its own limit before the narrowing cast,
        // which would turn 256 into 0. The test order matters: values[1] is meaningful only once
        // Numbers has succeeded.
        if (!Numbers(words, 3, values) || values[1] > 0xFF) return usage("stray NODE BYTE(0-255) MS [COUNT]");
        faults.Add(node(values[0]), {.kind = Kind::Stray,
                                     .count = static_cast<int>(values[3]),
                                     .delay = std::chrono::milliseconds(values[2]),
                                     .stray = {static_cast<std::uint8_t>(values[1])}});
    } else if (command == "exception") {
        values = {0, 0, 1};
        if (!Numbers(words, 2, values) || values[1] > 0xFF) return usage("exception NODE CODE(0-255) [COUNT]");
        // The injected code replaces the drive's own answer without calling the function's
        // handler, so the request has no effect on the registers.
        faults.Add(node(values[0]), {.kind = Kind::Exception,
                                     .count = static_cast<int>(values[2]),
                                     .exceptionCode = static_cast<std::uint8_t>(values[1])});
    } else if (command == "gone" || command == "back") {
        values = {0};
        if (!Numbers(words, 1, values)) return usage("gone|back NODE");
        command == "gone" ? faults.Gone(node(values[0])) : faults.Clear(node(values[0]));
    } else if (command == "clear") {
        faults.ClearAll();
    } else if (command == "set") {
        values = {0, 0, 0};
        if (!Numbers(words, 3, values)) return usage("set NODE REGISTER VALUE");
        CSimulatedDrive* drive = simulator.Drive(node(values[0]));
        // An unknown node gives a null drive, which must be tested before the register is tried;
        // both cases share one message.
        if (!drive || !drive->SetValue(node(values[1]), node(values[2]))) {
            error = "no such drive or register";
            return false;
        }
    } else if (command == "live") {
        values = {0, 0, 0};
        if (!Numbers(words, 3, values)) return usage("live NODE REGISTER AMPLITUDE");
        CSimulatedDrive* drive = simulator.Drive(node(values[0]));
        if (!drive || !drive->Value(node(values[1]))) {
            error = "no such drive or register";
            return false;
        }
        drive->SetLive(node(values[1]), node(values[2]));
    } else if (command == "echo") {
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off" && words[1] != "everyother")) {
            error = "usage: echo on|off|everyother";
            return false;
        }
        // The check above leaves only three words, so the last case can be nothing but
        // "everyother".
        simulator.EchoLine().SetMode(words[1] == "on"    ? CEchoAdapter::Mode::On
                                     : words[1] == "off" ? CEchoAdapter::Mode::Off
                                                         : CEchoAdapter::Mode::EveryOther);
    } else if (command == "echolost" || command == "echogarbled" || command == "echolate") {
        // COUNT is required here, unlike in the fault commands, so the 0 only makes room for it
        // and is never used as a default.
        values = {0};
        if (!Numbers(words, 1, values)) return usage("echolost|echogarbled|echolate COUNT");
        const CEchoAdapter::Spoil spoil = command == "echolost"      ? CEchoAdapter::Spoil::Lost
                                          : command == "echogarbled" ? CEchoAdapter::Spoil::Garbled
                                                                     : CEchoAdapter::Spoil::Late;
        simulator.EchoLine().SpoilNext(spoil, static_cast<int>(values[0]));
    } else if (command == "pace") {
        long baud = 0;
        // Calls ToNumber directly because Numbers stops at 65535 and would refuse a common rate
        // such as 115200.
        if (words.size() != 2 || !ToNumber(words[1], 4000000, baud)) {
            error = "usage: pace BAUD (0-4000000)";
            return false;
        }
        // The simulator reads the rate once per request, so an answer already being held back
        // keeps the old pace and the next request gets the new one.
        simulator.SetPacing(static_cast<unsigned long>(baud));
    } else {
        error = "unknown command '" + command + "'";
        return false;
    }
    return true;
}

bool CControlCommands::ToNumber(const std::string& text, long maximum, long& value) {
    try {
        std::size_t used = 0;
        // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8, "10" is 10. The value is stored
        // before the range is checked, so it may hold an unusable number when the result is false.
        value = std::stol(text, &used, 0);
        // Comparing the characters used with the length refuses trailing text such as "12ab", of
        // which stol would accept the 12.
        return used == text.size() && value >= 0 && value <= maximum;
    } catch (...) {
        // stol throws for a word that doesn't start with a number and for one too large for a
        // long; both become an ordinary refusal, with value left as it was.
        return false;
    }
}
