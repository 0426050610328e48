/*
 * Adds control behaviour to drives by replacing handlers in the simulator's function table. Each
 * new handler looks up the drive's control by node, calls it around the handler that was there
 * before, and passes that handler's answer on. The lookup is made at every request, so drives can
 * be added after the constructor has wrapped the functions, and drives without a control answer as
 * before. The handlers capture `this`, so the object must stay where it is for as long as they can
 * be called.
 */
#include "CControlDriveSet.h"

#include "CRegisterFunctions.h"
#include "CRegisterMapLoader.h"
#include "ServiceWire.h"

namespace {
using Bytes = CFunctionTable::Bytes;
using Registers = CRegisterFunctions;
constexpr std::uint16_t kDcDriveType = 2;
} // namespace

CControlDriveSet::CControlDriveSet(CDriveSimulator& simulator) : m_simulator(simulator) { WrapFunctions(); }

CRegisterDriveControl& CControlDriveSet::MakeRegisterControl(CSimulatedDrive& drive) {
    // A control already made for this node is destroyed by the assignment, and references handed
    // out for it are no longer valid.
    auto& control = m_register[drive.Node()] = std::make_unique<CRegisterDriveControl>(drive.DriveType());
    control->DefineRegisters(drive);
    // Having an entry here is also what tells a DC drive from an AC one: CControlPlaceCommands
    // refuses nodes for which DcCommissioning finds something.
    if (drive.DriveType() == kDcDriveType) m_dcCommissioning[drive.Node()] = std::make_unique<CDcCommissioningModel>();
    return *control;
}

CRegisterDriveControl& CControlDriveSet::AddRegisterDrive(std::uint16_t node, std::uint16_t driveType) {
    return MakeRegisterControl(m_simulator.AddDrive(node, driveType));
}

CRegisterDriveControl* CControlDriveSet::AttachRegisterDrive(std::uint16_t node) {
    CSimulatedDrive* drive = m_simulator.Drive(node);
    return drive ? &MakeRegisterControl(*drive) : nullptr;
}

CPanelLinkDriveControl& CControlDriveSet::AddPanelLinkControl(std::uint16_t node, CPanelLinkDriveModel& model) {
    auto& control = m_panelLink[node] = std::make_unique<CPanelLinkDriveControl>(model);
    control->AddParameters();
    return *control;
}

CRegisterDriveControl* CControlDriveSet::Register(std::uint16_t node) {
    const auto found = m_register.find(node);
    return found == m_register.end() ? nullptr : found->second.get();
}

CDcCommissioningModel* CControlDriveSet::DcCommissioning(std::uint16_t node) {
    const auto found = m_dcCommissioning.find(node);
    return found == m_dcCommissioning.end() ? nullptr : found->second.get();
}

CPanelLinkDriveControl* CControlDriveSet::PanelLink(std::uint16_t node) {
    const auto found = m_panelLink.find(node);
    return found == m_panelLink.end() ? nullptr : found->second.get();
}

void CControlDriveSet::WrapFunctions() {
    CFunctionTable& table = m_simulator.Functions();
    // These three functions must be in the table already, whereas the panel-link function further
    // down may be absent.
    for (std::uint8_t function : {Registers::kReadHolding, Registers::kWriteSingle, Registers::kWriteMultiple}) {
        // A copy, because Register puts the wrapper in this entry's place; a handler looked up
        // only when a request comes in would be the wrapper itself. The length rule is passed on
        // as it was, so requests are framed as before.
        const CFunctionTable::Function previous = *table.Find(function);
        table.Register(function, previous.length, [this, previous](CSimulatedDrive& drive, const Bytes& request) {
            CRegisterDriveControl* control = Register(drive.Node());
            if (!control) return previous.handler(drive, request);
            // Both models run ahead of the handler, so that a read is answered with the register
            // values they have just stored.
            control->BeforeRequest(drive);
            if (CDcCommissioningModel* commissioning = DcCommissioning(drive.Node()))
                commissioning->BeforeRequest(drive, *control);
            Bytes answer = previous.handler(drive, request);
            // An accepted Modbus request is answered with its own function code, a refused one
            // with the top bit set as well: 0x06 comes back as 0x86. An empty answer does not
            // count as a write either.
            const bool written = !answer.empty() && answer[0] == request[0] && request[0] != Registers::kReadHolding;
            if (written) {
                // Bytes 1 and 2 hold the first register. Bytes 3 and 4 hold the count in a
                // multiple write but the value in a single one, so there the count is fixed at 1.
                const std::uint16_t count = request[0] == Registers::kWriteSingle ? 1 : Registers::WordAt(request, 3);
                control->AfterWrite(drive, Registers::WordAt(request, 1), count);
            }
            return answer;
        });
    }
    if (const CFunctionTable::Function* found = table.Find(pvn::wire::kPanelLinkFunction)) {
        const CFunctionTable::Function previous = *found;
        table.Register(pvn::wire::kPanelLinkFunction, previous.length,
                       [this, previous](CSimulatedDrive& drive, const Bytes& request) {
                           // The answer is complete before the control acts, so what AfterRequest
                           // changes can show only in later answers. It is called after each
                           // request to such a drive, whatever the answer says.
                           Bytes answer = previous.handler(drive, request);
                           if (CPanelLinkDriveControl* control = PanelLink(drive.Node())) control->AfterRequest();
                           return answer;
                       });
    }
}
