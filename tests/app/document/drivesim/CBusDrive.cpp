/*
 * Puts one simulated drive of a chosen kind behind a virtual line: the line hands each request
 * frame to Answer, which decides by seeded draws whether it is lost, refused or passed to the
 * simulator's function handler. Answer samples the drive's state on both sides of the handler, and
 * Record turns the differences into the commands kept in m_carried. PcControl, Running and the
 * other getters hide which model holds the state. Time enters through MoveTo, which lets the
 * drive's own watchdogs lapse against the moments Answer stamped.
 */
#include "CBusDrive.h"

#include <algorithm>
#include <cstring>

#include "CDriveInfo.h"
#include "CFunctionTable.h"
#include "SapStatusParameters.h"

namespace drivesim {

namespace {

constexpr std::uint8_t kBusy = 6;
constexpr WORD kAcReference = 310;
constexpr WORD kDcReference = 82;
constexpr double kAcResolution = 10.0;
constexpr WORD kReferenceGroup = 200;
constexpr WORD kReferenceIndex = 3;

bool IsWrite(std::uint8_t function) { return function == 6 || function == 16; }

// Reads a big-endian word, so the bytes 0x01 0x2D give 301. A position whose second byte lies past
// the end gives 0, so a request cut short shows no stop bit and is not read out of bounds.
WORD WordAt(const CFunctionTable::Bytes& pdu, std::size_t at) {
    return at + 1 < pdu.size() ? static_cast<WORD>(pdu[at] << 8 | pdu[at + 1]) : 0;
}

// The stop words of each kind's command word, as the definition files give them.
constexpr WORD kAcCommand = 301, kAcStop = 0x0010;
constexpr WORD kDcCommand = 81, kDcStop = 0x0400;
constexpr DWORD kPanelLinkStop = 0x0010, kSapStop = 0x0010;

}   // namespace

const char* NameOf(DriveKind kind) {
    switch (kind) {
    case DriveKind::kRegisterAC: return "register AC";
    case DriveKind::kRegisterDC: return "register DC";
    case DriveKind::kPanelLink: return "panel-link";
    case DriveKind::kSap: return "SAP";
    }
    return "";
}

CBusDrive::CBusDrive(DriveKind kind, LineFaults faults, unsigned seed)
    : m_kind(kind),
      m_faults(std::move(faults)),
      m_random(seed),
      m_line(kBaudRate,
             [this](const CSimulatorLine::Frame& request, Clock::time_point at) { return Answer(request, at); }) {
    // The panel-link and SAP models get m_worldNow through this clock, so their time moves only
    // with MoveTo; the register drive further down reads the line's time instead.
    const auto clock = [this] { return Milliseconds(); };
    if (kind == DriveKind::kSap) {
        m_sap = &m_services.AddSapDrive(kNode, CSAPDriveModel::Sample());
        pvntest::AddSapStatusParameters(*m_sap);
        m_sap->SetClock(clock);
    } else if (kind == DriveKind::kPanelLink) {
        m_panelLink = &m_services.AddPanelLinkDrive(kNode, CPanelLinkDriveModel::Sample());
        m_panelLink->SetClock(clock);
        m_panelLink->SetWatchdogTimeout(static_cast<std::uint64_t>(kPanelLinkOwnWatchdog.count()));
    }
    m_controls.emplace(m_simulator);
    // Some drives take no change of direction while they stand.
    const bool directionIgnoredStanding = seed % 3 == 0;
    if (kind == DriveKind::kPanelLink) {
        m_panelLinkControl = &m_controls->AddPanelLinkControl(kNode, *m_panelLink);
        m_panelLinkControl->SetDirectionIgnoredStanding(directionIgnoredStanding);
    } else if (kind != DriveKind::kSap) {
        m_register = &m_controls->AddRegisterDrive(kNode, kind == DriveKind::kRegisterDC ? 2 : 1);
        // Its operating values ripple in the world's time, as the world replays.
        m_simulator.Drive(kNode)->SetClock([this] { return Now(); });
        // The world keeps the AC drive's own watchdog in its time.
        m_register->SetWatchdogTimeout(std::chrono::hours(24 * 365));
        if (kind == DriveKind::kRegisterAC) m_register->SetDirectionIgnoredStanding(directionIgnoredStanding);
    }
}

const char* CBusDrive::DefinitionFile() const {
    switch (m_kind) {
    case DriveKind::kRegisterAC: return "MVR612.ini";
    case DriveKind::kRegisterDC: return "GVR612.ini";
    case DriveKind::kPanelLink: return "MvrLStd.ini";
    case DriveKind::kSap: return "MVR876.ini";
    }
    return "";
}

std::unique_ptr<CDriveInfo> CBusDrive::Identification() const {
    switch (m_kind) {
    case DriveKind::kRegisterAC: return std::make_unique<CDriveInfo>(CString(), 1, 612, CString());
    case DriveKind::kRegisterDC: return std::make_unique<CDriveInfo>(CString(), 2, 612, CString());
    case DriveKind::kSap: return std::make_unique<CDriveInfo>(CString(), 1, 876, CString());
    case DriveKind::kPanelLink: break;
    }
    auto info = std::make_unique<CDriveInfo>(CString());
    bool unsupported = false;
    info->IdentifyLargeDrive(L"MVR936", L"ASLD7110", unsupported);
    return info;
}

// Counts from the clock's epoch, where m_worldNow starts, so the models read 0 until the first
// MoveTo.
std::uint64_t CBusDrive::Milliseconds() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<milliseconds>(m_worldNow - Clock::time_point{}).count());
}

// One draw from the seeded generator; a chance of 0 never hits. Each call advances m_random even
// then, so adding, dropping or reordering a Roll shifts the faults of the rest of a seeded run.
bool CBusDrive::Roll(double chance) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < chance; }

// The end is excluded: an outage from 10 s until 12 s silences the drive at 10 s and lets it hear
// again at 12 s. Overlapping outages need no merging, as one match is enough.
bool CBusDrive::Gone(Clock::time_point now) const {
    return std::any_of(m_faults.outages.begin(), m_faults.outages.end(),
                       [now](const LineFaults::Outage& outage) { return now >= outage.from && now < outage.until; });
}

// The lapses are judged only here, and strictly: 25,000 ms after the last keep-alive the AC drive
// is still under the PC's control, at 25,001 ms it leaves. A lapse adds nothing to m_carried,
// because Record compares states only around a request.
void CBusDrive::MoveTo(Clock::time_point moment) {
    m_line.MoveTo(moment);
    m_worldNow = m_line.Now();
    // A register AC drive leaves the PC's control once its watchdog register
    // went unwritten for its time; it runs on as it ran.
    if (m_kind == DriveKind::kRegisterAC && m_register->IsUnderBusControl() &&
        m_line.Now() - m_keptAliveAt > kAcOwnWatchdog)
        m_register->LapseWatchdog();
    // A SAP drive's own control takes over once the PC has gone for a while.
    if (m_kind == DriveKind::kSap && m_sap->Control().IsRemote() && m_line.Now() - m_lastHeard > kSapOwnWatchdog)
        m_sap->LeaveBusControl();
}

void CBusDrive::SwitchAtDrive(bool atDrive) {
    switch (m_kind) {
    case DriveKind::kRegisterAC: m_register->SwitchControlPlace(atDrive); break;
    case DriveKind::kPanelLink: m_panelLinkControl->SwitchControlPlace(atDrive); break;
    // The PC's bit alone places a DC drive; a SAP drive's own control takes
    // over only when the PC has gone.
    case DriveKind::kSap:
    case DriveKind::kRegisterDC: break;
    }
}

// Compares the model's write count with the one remembered from the request before; only a changed
// count renews the moment, so reads alone do not keep an AC drive under the PC's control.
void CBusDrive::KeepAlive(Clock::time_point at) {
    if (!m_register) return;
    const int writes = m_register->WatchdogWrites();
    if (writes != m_watchdogWrites) m_keptAliveAt = at;
    m_watchdogWrites = writes;
}

std::optional<CSimulatorLine::Frame> CBusDrive::Answer(const CSimulatorLine::Frame& request, Clock::time_point at) {
    // Two bytes are the least, node and function code, so pdu[0] below exists. A frame for another
    // node counts neither as heard nor as lost.
    if (request.size() < 2 || request[0] != kNode) return std::nullopt;
    if (Gone(at) || Roll(m_faults.requestLost)) {
        ++m_requestsLost;
        return std::nullopt;
    }
    ++m_requestsHeard;
    const CFunctionTable::Bytes pdu(request.begin() + 1, request.end());
    CFunctionTable::Bytes answer;
    // A refused write never reaches the handler: the state stays, nothing is recorded, and
    // WatchFirstRequest goes on waiting, though the request has been counted.
    if (IsWrite(pdu[0]) && Roll(m_faults.refused)) {
        answer = CFunctionTable::ExceptionAnswer(pdu[0], kBusy);
    } else {
        const CFunctionTable::Function* function = m_simulator.Functions().Find(pdu[0]);
        CSimulatedDrive* drive = m_simulator.Drive(kNode);
        // The drive's status words show it as it is when the request comes.
        if (m_panelLinkControl) m_panelLinkControl->AfterRequest();
        m_lastHeard = at;
        const State before = Now_();
        const bool wasPc = before.pcControl;
        const DWORD wordBefore = ControlWord();
        answer = function ? function->handler(*drive, pdu) : CFunctionTable::ExceptionAnswer(pdu[0], 1);
        // A stop word the drive answered and ignored (it stood, or ran under
        // its own control) reached it all the same.
        if (before.running == Running() && !answer.empty() && answer[0] == pdu[0] && StopWordIn(pdu, wordBefore))
            m_carried.push_back({Command::kStop, 0.0, at, m_requestsHeard});
        // A SAP drive answers every message with its status after the
        // message's command word: a read shows the drive as its last message
        // left it.
        const State shown = m_kind == DriveKind::kSap ? Now_() : before;
        if (m_watching) {
            // The look at a SAP drive stays open, so each later request handled overwrites
            // m_firstShown; for the other kinds the first one closes it.
            m_watching = m_kind == DriveKind::kSap;
            m_firstShown = Shown{shown.pcControl, shown.running, shown.reverse, shown.fault};
        }
        KeepAlive(at);
        // Taking control starts the watchdog period afresh; measured from an old write, it could
        // lapse at the next MoveTo.
        if (!wasPc && PcControl()) m_keptAliveAt = at;
        Record(before, Now_(), at, m_requestsHeard);
    }
    // Drawn last, after the drive has acted and Record has run, so the PC can meet silence for a
    // command that took effect.
    if (Roll(m_faults.answerLost)) return std::nullopt;
    CSimulatorLine::Frame frame{static_cast<BYTE>(kNode)};
    frame.insert(frame.end(), answer.begin(), answer.end());
    return frame;
}

// One request may change several things, logged in this order: one that both takes control and
// starts the drive gives kTakeControl, then kStart. A command that leaves the state as it was,
// such as a start while running, gets no entry here.
void CBusDrive::Record(const State& before, const State& after, Clock::time_point at, std::size_t request) {
    const auto carried = [&](Command command, double value = 0.0) {
        m_carried.push_back({command, value, at, request});
    };
    if (!before.pcControl && after.pcControl) carried(Command::kTakeControl);
    if (before.reference != after.reference) carried(Command::kReference, after.reference);
    if (before.fault && !after.fault) carried(Command::kReset);
    if (before.reverse != after.reverse) carried(after.reverse ? Command::kReverse : Command::kForward);
    if (before.running != after.running) carried(after.running ? Command::kStart : Command::kStop);
    if (before.pcControl && !after.pcControl) carried(Command::kRelease);
}

DWORD CBusDrive::ControlWord() const {
    switch (m_kind) {
    case DriveKind::kPanelLink: return m_panelLinkControl->LastControlWord();
    case DriveKind::kSap: return m_sap->Control().LastControlWord();
    default: return 0;
    }
}

// Counts only while Running stayed the same, so a stop gets its entry from Answer or from Record,
// not from both. Panel-link and SAP words are read from the model after the handler, and the same
// word sent again does not count.
bool CBusDrive::StopWordIn(const CFunctionTable::Bytes& pdu, DWORD wordBefore) const {
    switch (m_kind) {
    case DriveKind::kPanelLink: {
        const DWORD word = ControlWord();
        return word != wordBefore && (word & kPanelLinkStop) != 0;
    }
    case DriveKind::kSap: {
        const DWORD word = ControlWord();
        return word != wordBefore && (word & kSapStop) != 0;
    }
    default: break;
    }
    const WORD command = m_kind == DriveKind::kRegisterDC ? kDcCommand : kAcCommand;
    const WORD stop = m_kind == DriveKind::kRegisterDC ? kDcStop : kAcStop;
    if (pdu[0] == 6) return WordAt(pdu, 1) == command && (WordAt(pdu, 3) & stop) != 0;
    if (pdu[0] != 16) return false;
    // A multiple write has its first address at byte 1, its count at 3 and its values from 6. For
    // 3 registers from 300, command 301 is the second, at 6 + 2 * 1 = 8. The range test comes
    // first, so the offset is never negative.
    const WORD first = WordAt(pdu, 1), count = WordAt(pdu, 3);
    return command >= first && command < first + count && (WordAt(pdu, 6 + 2 * (command - first)) & stop) != 0;
}

bool CBusDrive::PcControl() const {
    switch (m_kind) {
    case DriveKind::kPanelLink: return m_panelLink->ControlMode() == 1;
    case DriveKind::kSap: return m_sap->Control().IsRemote();
    default: return m_register->IsUnderBusControl();
    }
}

bool CBusDrive::Running() const {
    switch (m_kind) {
    case DriveKind::kPanelLink: return m_panelLinkControl->IsRunning();
    case DriveKind::kSap: return m_sap->Control().IsRunning();
    default: return m_register->IsRunning();
    }
}

bool CBusDrive::Reverse() const {
    switch (m_kind) {
    case DriveKind::kPanelLink: return m_panelLinkControl->IsReverse();
    case DriveKind::kSap: return m_sap->Control().IsReverse();
    default: return m_register->IsReverse();
    }
}

bool CBusDrive::FaultShown() const {
    switch (m_kind) {
    case DriveKind::kSap: return m_sap->Control().Fault() != 0;
    case DriveKind::kPanelLink: return false;   // the world raises no fault
    default: return m_register->IsFaulted();
    }
}

double CBusDrive::Reference() const {
    switch (m_kind) {
    case DriveKind::kPanelLink: {
        // The parameter holds the bits of a float, so they are copied, not converted: 0x41C80000
        // becomes 25.0, where a cast would give about 1.1 billion.
        DWORD raw = 0;
        m_panelLink->GetValue(kReferenceGroup, kReferenceIndex, raw);
        float value = 0.0f;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    case DriveKind::kSap: return m_sap->Control().GivenReference() / 1000.0;
    case DriveKind::kRegisterAC: return m_simulator.Drive(kNode)->Value(kAcReference).value_or(0) / kAcResolution;
    case DriveKind::kRegisterDC:
        // The register is read as signed: a raw 65,436 is -100. A missing value counts as 0.
        return static_cast<std::int16_t>(m_simulator.Drive(kNode)->Value(kDcReference).value_or(0));
    }
    return 0.0;
}

}   // namespace drivesim
