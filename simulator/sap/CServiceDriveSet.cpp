/*
 * Connects the SAP and panel-link drive models to the simulator's function table and carries out
 * the control commands aimed at them. The constructor registers the handlers, and each looks its
 * drive up by node when a request comes, so drives can be added after it. Frames of the two
 * service functions pass through ServeFrame to the model's Handle. Register requests go to
 * ServeRegisters for a SAP node and otherwise to the handler the table held before.
 */
#include "CServiceDriveSet.h"

#include <sstream>
#include <vector>

#include "CControlCommands.h"
#include "CRegisterFunctions.h"
#include "CServiceStatus.h"
#include "CString.h"
#include "ServiceWire.h"

namespace {
using Bytes = CFunctionTable::Bytes;
// These are the exception codes of the Modbus protocol.
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalAddress = 2;
constexpr std::uint8_t kIllegalValue = 3;
using Registers = CRegisterFunctions;

// A refused register: a value the parameter does not take is an illegal value,
// anything else (missing, write-protected) an illegal address.
std::uint8_t ExceptionOf(WORD status) { return status == CServiceStatus::kValueRefused ? kIllegalValue : kIllegalAddress; }

// [function][n][payload] in, [function][m][answer payload] out.
template <class Drive>
Bytes ServeFrame(Drive* drive, const Bytes& request) {
    const std::uint8_t function = request[0];
    // A node without a drive of this kind answers as a device that does not know the function.
    if (!drive) return CFunctionTable::ExceptionAnswer(function, kIllegalFunction);
    // The length byte counts the payload alone: a payload of 3 bytes makes a request of 5. The
    // size is tested first because a request of one byte has no length byte to read.
    if (request.size() < 2 || request[1] != request.size() - 2)
        return CFunctionTable::ExceptionAnswer(function, kIllegalValue);
    const Bytes answer = drive->Handle(Bytes(request.begin() + 2, request.end()));
    Bytes pdu{function, static_cast<std::uint8_t>(answer.size())};
    pdu.insert(pdu.end(), answer.begin(), answer.end());
    return pdu;
}
} // namespace

CServiceDriveSet::CServiceDriveSet(CDriveSimulator& simulator) : m_simulator(simulator) { AddFunctions(); }

CSAPDriveModel& CServiceDriveSet::AddSapDrive(std::uint16_t node, std::unique_ptr<CSAPDriveModel> drive) {
    // The simulator's drive gets an empty register map and only makes the node present on the bus;
    // the parameters stay in the model.
    m_simulator.AddDrive(node, 1, CRegisterMap());
    // The set owns the model. Adding another at the same node destroys the earlier one, and
    // references to it end with it.
    return *(m_sap[node] = std::move(drive));
}

CPanelLinkDriveModel& CServiceDriveSet::AddPanelLinkDrive(std::uint16_t node,
                                                          std::unique_ptr<CPanelLinkDriveModel> drive) {
    m_simulator.AddDrive(node, 1, CRegisterMap());
    return *(m_panelLink[node] = std::move(drive));
}

CSAPDriveModel* CServiceDriveSet::Sap(std::uint16_t node) {
    // Looked up with find because operator[] would leave a null entry behind for an unknown node.
    const auto found = m_sap.find(node);
    return found == m_sap.end() ? nullptr : found->second.get();
}

CPanelLinkDriveModel* CServiceDriveSet::PanelLink(std::uint16_t node) {
    const auto found = m_panelLink.find(node);
    return found == m_panelLink.end() ? nullptr : found->second.get();
}

void CServiceDriveSet::AddFunctions() {
    CFunctionTable& table = m_simulator.Functions();
    table.Register(pvn::wire::kPanelLinkFunction, CFunctionTable::UserFrameLength(),
                   [this](CSimulatedDrive& drive, const Bytes& request) {
                       return ServeFrame(PanelLink(drive.Node()), request);
                   });
    // A SAP drive told to run its link at another speed switches once it has
    // answered, and the simulated line with it.
    table.Register(pvn::wire::kSapFunction, CFunctionTable::UserFrameLength(),
                   [this](CSimulatedDrive& drive, const Bytes& request) {
                       CSAPDriveModel* sap = Sap(drive.Node());
                       // The speed is taken before the request is served, since serving it may
                       // change the speed. Without a SAP drive the line's speed is left alone.
                       const DWORD speed = sap ? sap->CommunicationSpeed() : 0;
                       Bytes answer = ServeFrame(sap, request);
                       if (sap && sap->CommunicationSpeed() != speed)
                           m_simulator.FollowLinkSpeed(sap->CommunicationSpeed());
                       return answer;
                   });
    // Register access of SAP drives reaches their parameters; other drives keep
    // the simulator's own register functions.
    for (std::uint8_t function : {CRegisterFunctions::kReadHolding, CRegisterFunctions::kWriteSingle,
                                  CRegisterFunctions::kWriteMultiple}) {
        // Copied before Register puts the new handler under the same code, and captured by value,
        // so the old handler stays callable for other drives. Find's result is used unchecked: the
        // simulator must have registered these three functions before the set is constructed.
        const CFunctionTable::Function standard = *table.Find(function);
        table.Register(function, standard.length,
                       [this, standard](CSimulatedDrive& drive, const Bytes& request) {
                           CSAPDriveModel* sap = Sap(drive.Node());
                           return sap ? ServeRegisters(*sap, request) : standard.handler(drive, request);
                       });
    }
}

// Answers one register request from the drive's parameters. A status of 0 from the model means
// success; any other becomes an exception through ExceptionOf. The two words after the function
// code are the start and the count, except that a single write carries its value in the second.
CFunctionTable::Bytes CServiceDriveSet::ServeRegisters(CSAPDriveModel& drive, const Bytes& request) {
    const std::uint8_t function = request[0];
    const std::uint16_t start = Registers::WordAt(request, 1);
    const std::uint16_t count = Registers::WordAt(request, 3);
    if (function == CRegisterFunctions::kReadHolding) {
        if (count == 0 || count > Registers::kMaxRead) return CFunctionTable::ExceptionAnswer(function, kIllegalValue);
        Bytes answer{function, static_cast<std::uint8_t>(2 * count)};
        for (std::uint16_t i = 0; i < count; ++i) {
            WORD value = 0;
            // The first register that fails ends the request: the values gathered so far are
            // dropped and the master gets the exception alone.
            if (const WORD status = drive.ReadRegister(static_cast<WORD>(start + i), value))
                return CFunctionTable::ExceptionAnswer(function, ExceptionOf(status));
            Registers::PutWord(answer, value);
        }
        return answer;
    }
    if (function == CRegisterFunctions::kWriteSingle) {
        if (const WORD status = drive.WriteRegister(start, count))   // the second word is the value
            return CFunctionTable::ExceptionAnswer(function, ExceptionOf(status));
        // A single write is confirmed by echoing the request.
        return request;
    }
    // Only the multiple write is left here. Its byte count must be twice the register count and
    // the frame must end with the last value: 2 registers need a byte count of 4 and 10 bytes in
    // all.
    if (count == 0 || count > Registers::kMaxWrite || request[5] != 2 * count || request.size() != 6u + 2 * count)
        return CFunctionTable::ExceptionAnswer(function, kIllegalValue);
    std::vector<WORD> values(count);
    // Six bytes precede the values, so value i starts at 6 + 2i and the third one at byte 10.
    for (std::uint16_t i = 0; i < count; ++i) values[i] = Registers::WordAt(request, 6 + 2u * i);
    if (const WORD status = drive.WriteRegisters(start, values))
        return CFunctionTable::ExceptionAnswer(function, ExceptionOf(status));
    // The confirmation names the start and count but does not repeat the values.
    Bytes answer{function};
    Registers::PutWord(answer, start);
    Registers::PutWord(answer, count);
    return answer;
}

bool CServiceDriveSet::SetParameter(const std::vector<std::string>& words, std::string& error) {
    long node = 0, group = 0, index = 0, value = 0;
    // The command word itself is words[0], hence five words. Their number is tested first, so the
    // words read after it exist.
    if (words.size() != 5 || !CControlCommands::ToNumber(words[1], 0xFFFF, node) ||
        !CControlCommands::ToNumber(words[2], 0xFF, group) || !CControlCommands::ToNumber(words[3], 0xFF, index) ||
        !CControlCommands::ToNumber(words[4], 0xFFFF, value)) {
        error = "usage: param NODE GROUP(0-255) INDEX(0-255) VALUE(0-65535)";
        return false;
    }
    CSAPDriveModel* drive = Sap(static_cast<std::uint16_t>(node));
    // A missing drive and a value the model does not take share one message.
    if (!drive ||
        !drive->SetParameterValue(static_cast<BYTE>(group), static_cast<BYTE>(index), static_cast<WORD>(value))) {
        error = "no SAP drive or parameter at node " + words[1];
        return false;
    }
    return true;
}

bool CServiceDriveSet::Execute(const std::string& line, std::string& error) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    // Besides event and notice, lapse and param are taken here; an empty line goes on to the bus's
    // own commands.
    if (words.empty() || (words[0] != "event" && words[0] != "notice" && words[0] != "lapse" && words[0] != "param"))
        return CControlCommands::Execute(m_simulator, line, error);
    if (words[0] == "param") return SetParameter(words, error);
    long node = 0, value = 0;
    if (words[0] == "event") {
        // The text is optional: an event line of three words posts an empty one.
        if (words.size() < 3 || !CControlCommands::ToNumber(words[1], 0xFFFF, node) ||
            !CControlCommands::ToNumber(words[2], 0xFF, value)) {
            error = "usage: event NODE KIND(0-255) [TEXT]";
            return false;
        }
        CPanelLinkDriveModel* drive = PanelLink(static_cast<std::uint16_t>(node));
        if (!drive) {
            error = "no panel-link drive at node " + words[1];
            return false;
        }
        std::string text;
        for (std::size_t i = 3; i < words.size(); ++i) text += (i > 3 ? " " : "") + words[i];
        drive->PostEvent(static_cast<BYTE>(value), CString::FromUtf8(text));
        return true;
    }
    if (words.size() != 3 || !CControlCommands::ToNumber(words[1], 0xFFFF, node) ||
        !CControlCommands::ToNumber(words[2], 0xFFFF, value)) {
        // Notice and lapse share the checks above, so the usage text is put together from the
        // command word.
        error = "usage: " + words[0] + (words[0] == "notice" ? " NODE VALUE" : " NODE MS") + " (numbers 0-65535)";
        return false;
    }
    CSAPDriveModel* drive = Sap(static_cast<std::uint16_t>(node));
    if (!drive) {
        error = "no SAP drive at node " + words[1];
        return false;
    }
    // The range check above limits a lapse to 65535 ms, a little over 65 seconds.
    if (words[0] == "lapse") drive->SetSessionTimeout(static_cast<std::uint64_t>(value));
    else drive->PostNotice(static_cast<WORD>(value));
    return true;
}
