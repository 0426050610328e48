// The SAP and panel-link services run through the library's own service code
// (the SAP service objects, the mass-storage transfer, the panel-link client)
// over the transport's core on thousands of seeded lines in virtual time
// (CVirtualLine: echo or none, a link without wire time; requests lost or
// garbled, answers lost, garbled, late, trickling or behind stray bytes; the
// drive unplugged for a while). Behind the line one drive answers its
// registers (CModelDrive), its SAP services (CModelSapDrive) and its
// panel-link services (CModelPanelLinkDrive), each with a real drive's rules:
// a block only at its offset, a transfer ended by its first finish, a notice
// acknowledged once, a reset carried out on each one taken. In one seed in
// three two or three such drives sit at their addresses, each operation going
// to one of them. Register reads and writes run among the services. After
// every operation the invariants hold, for the drive it went to:
// - a read, of a register, a SAP or a panel-link parameter, gives only values
//   the drive held while the read was under way; a backup gives the drive's image;
// - a value written and reported done is the value the drive holds;
// - no request that acts on each one the drive takes (a reset, a command word,
//   a notice's acknowledgement, a transfer's finish) is carried out twice, and
//   one reported done was carried out once, one the drive refused not at all;
// - a restore reported done left the whole new image in the drive, and one
//   reported failed, in any way but "not confirmed", left the drive without it;
// - each drive's events reach the listener in order, none twice;
// - nothing sent to one drive is carried out by another;
// - the port is never closed.
// In one seed in four, drawn from a stream of its own, an operation now and
// then is a download of many values to the drive's panel-link parameters,
// through the facade as the parameter tree's download writes them: one by
// one, going on after a failure but "no answer", a command word (a save)
// among them now and then. None of its values is reported done that the
// drive never took, none reported refused that it took, the command word is
// carried out at most once (once where done), and a parameter whose last
// store was reported done holds that value at the end: no earlier store's
// late repeat overwrote it.
// A seed that breaks one prints the line's events. PVN_LINE_SEEDS and
// PVN_LINE_FIRST_SEED choose the seeds, as for the register simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CCommunicationEventListener.h"
#include "CCommunicationFacade.h"
#include "CDriveObject.h"
#include "CLineFaultDraw.h"
#include "CLineServiceExchange.h"
#include "CMassStorageDeviceObject.h"
#include "CModelPanelLinkDrive.h"
#include "CModelSapDrive.h"
#include "CPanelLinkClient.h"
#include "CParameterObject.h"
#include "CRtuMaster.h"
#include "CServiceStatus.h"
#include "CSimulationSeeds.h"
#include "CVirtualLine.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "SapMessages.h"
#include "ServiceWire.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Clock = ISerialInput::Clock;
using Sap = CModelSapDrive;
using PanelLink = CModelPanelLinkDrive;

namespace {
// The seeds the test command runs. A rule broken on purpose in the program
// that the register simulation does not show first fails here at:
//   a value done on a copy that may be the echo, without reading it back      187
//   the read-back's copy taken for the drive's answer on a line that echoes   303
// A refused block taken as held whatever the drive's transfer position
// changes no outcome: a block the drive lacks fails the finish's checksum.
constexpr int kDefaultSeeds = 2000;
constexpr int kOperations = 10;
constexpr std::chrono::milliseconds kMostIdle{300};
constexpr BYTE kNode = CModelDrive::kNode;

const char* ProbesText(CModelDrive::Probes probes) {
    switch (probes) {
    case CModelDrive::Probes::kAnswers: return "answered";
    case CModelDrive::Probes::kRefuses: return "refused";
    case CModelDrive::Probes::kIgnores: return "ignored";
    }
    return "?";
}

struct World {
    CVirtualLine::Profile profile;
    WORD attempts = 1;
    DWORD timeOutMs = 100;
    // How long the drive's services fall silent once it took a transfer's
    // finish, whose answer is lost: the drive gone at the worst moment.
    std::chrono::milliseconds silentAfterFinish{0};
};

World DrawWorld(std::mt19937_64& random) {
    World world;
    CVirtualLine::Profile& profile = world.profile;
    const Clock::time_point start = Clock::time_point{} + 1s;
    profile.baud = std::vector<unsigned long>{9600, 19200, 115200}[random() % 3];
    world.attempts = static_cast<WORD>(1 + random() % 4);
    world.timeOutMs = std::vector<DWORD>{50, 100, 300, 750}[random() % 4];
    profile.echo = static_cast<CVirtualLine::Echo>(random() % 5);
    profile.echoChange = start + std::chrono::milliseconds(random() % 8000);
    profile.firstEchoed = random() % 2 == 0;
    profile.probes = static_cast<CModelDrive::Probes>(random() % 3);
    if (random() % 8 == 0) {
        profile.withoutWireTime = true;
        profile.echo = CVirtualLine::Echo::kNone;
        profile.firstAnswerClean = true;
    }
    const auto timeOut = std::chrono::milliseconds(world.timeOutMs);
    if (random() % 6 == 0) world.silentAfterFinish = std::chrono::milliseconds(500 + random() % 8000);
    CLineFaultDraw::Draw(random, profile, timeOut, start);
    return world;
}

// The wider line, drawn from a stream of its own so that a seed's narrow
// world stays what it was: drives that frame by silence, a reader held off
// its core (where nothing echoes: a late echo is a world of its own), noise
// in bursts.
World WithWiderLine(World world, std::uint64_t seed) {
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 29);
    CVirtualLine::Profile& profile = world.profile;
    profile.framesBySilence = random() % 2 == 0;
    if (random() % 5 == 0 && profile.echo == CVirtualLine::Echo::kNone) {
        profile.heldOff = CLineFaultDraw::Pick(random, {0.1, 0.3, 1});
        profile.heldOffMost = std::chrono::milliseconds(1 + random() % 30);
    }
    if (random() % 3 == 0) profile.noiseBursts = 1 + random() % 6;
    // Two or three drives at their addresses, each with its registers and
    // services; a request to one is answered by it alone.
    if (random() % 3 == 0) {
        profile.nodes = {kNode, static_cast<BYTE>(kNode + 1)};
        if (random() % 2 == 0) profile.nodes.push_back(static_cast<BYTE>(kNode + 5));
    }
    return world;
}

std::vector<BYTE> Image(std::mt19937_64& random) {
    std::vector<BYTE> image(1 + random() % (4 * pvn::wire::kFileBlock));
    for (BYTE& byte : image) byte = static_cast<BYTE>(random());
    return image;
}

struct Operation {
    enum class Type {
        kRegisterRead,
        kRegisterWrite,
        kSapRead,
        kSapWrite,
        kSapReset,
        kSapStop,
        kSapAcknowledge,
        kBackup,
        kRestore,
        kPanelLinkRead,
        kPanelLinkStore,
        kPanelLinkCommand,
        kDownload,
    } type = Type::kRegisterRead;
    BYTE node = kNode;   // the drive it goes to
    WORD index = 0;
    DWORD value = 0;           // to write; of a read, the value read
    std::vector<BYTE> image;   // to restore; of a backup, the one read
    bool version101 = false;   // the acknowledgement's form
    // A download: the parameters and their values in the order they go out,
    // the status each got and the moment its store ended (of those it
    // reached), and where its command word goes among them (none: -1).
    std::vector<WORD> indexes;
    std::vector<DWORD> values;
    std::vector<WORD> statuses;
    std::vector<Clock::time_point> ended;
    int commandAt = -1;
    std::optional<WORD> commandStatus;   // none: the download ended before it

    std::string Text() const {
        const std::string drive = node != kNode ? "node " + std::to_string(node) + ": " : "";
        return drive + TextOfType();
    }
    std::string TextOfType() const {
        const std::string at = std::to_string(index), to = " := " + std::to_string(value);
        switch (type) {
        case Type::kRegisterRead: return "read register " + at;
        case Type::kRegisterWrite: return "write register " + at + to;
        case Type::kSapRead: return "SAP read parameter " + at;
        case Type::kSapWrite: return "SAP write parameter " + at + to;
        case Type::kSapReset: return "SAP fault reset";
        case Type::kSapStop: return "SAP Stop";
        case Type::kSapAcknowledge:
            return std::string("SAP acknowledge a notice (version ") + (version101 ? "101)" : "100)");
        case Type::kBackup: return "SAP backup";
        case Type::kRestore: return "SAP restore of " + std::to_string(image.size()) + " bytes";
        case Type::kPanelLinkRead: return "panel-link read parameter " + at;
        case Type::kPanelLinkStore: return "panel-link store parameter " + at + to;
        case Type::kPanelLinkCommand: return "panel-link command word" + to;
        case Type::kDownload:
            return "download of " + std::to_string(values.size()) + " values" +
                   (commandAt >= 0 ? ", a command word before value " + std::to_string(commandAt) : "");
        }
        return "";
    }
};

Operation DrawOperation(std::mt19937_64& random, WORD& counter, int) {
    using Type = Operation::Type;
    auto next = [&counter] { return counter = static_cast<WORD>(counter + 1 == 0 ? 1 : counter + 1); };
    Operation op;
    op.type = static_cast<Type>(random() % (static_cast<int>(Type::kPanelLinkCommand) + 1));
    switch (op.type) {
    case Type::kRegisterRead:
    case Type::kRegisterWrite: op.index = static_cast<WORD>(CModelDrive::kFirstValue + random() % 4); break;
    case Type::kSapRead:
    case Type::kSapWrite: op.index = static_cast<WORD>(1 + random() % Sap::kParameters); break;
    case Type::kPanelLinkRead:
    case Type::kPanelLinkStore: op.index = static_cast<WORD>(1 + random() % PanelLink::kParameters); break;
    case Type::kPanelLinkCommand: op.index = PanelLink::kCommandIndex; break;
    case Type::kSapAcknowledge: op.version101 = random() % 2 == 0; break;
    case Type::kRestore: op.image = Image(random); break;
    default: break;
    }
    op.value = next();
    return op;
}

// A download of 8 to 40 values to distinct parameters, in a drawn order, with
// a command word among them in one in three. Its values lie above any a
// register or another service writes, so that each is told apart.
Operation DrawDownload(std::mt19937_64& random, DWORD& counter) {
    Operation op;
    op.type = Operation::Type::kDownload;
    std::vector<WORD> indexes(PanelLink::kDownloadParameters);
    for (WORD i = 0; i < PanelLink::kDownloadParameters; ++i)
        indexes[i] = static_cast<WORD>(PanelLink::kDownloadFirst + i);
    std::shuffle(indexes.begin(), indexes.end(), random);
    indexes.resize(8 + random() % 33);
    op.indexes = indexes;
    for (std::size_t i = 0; i < indexes.size(); ++i) op.values.push_back(++counter);
    if (random() % 3 == 0) op.commandAt = static_cast<int>(random() % indexes.size());
    op.value = ++counter;   // the command word's
    return op;
}

// Keeps the numbers of the events each drive handed out, in the order they
// came: those that come while an operation goes to a drive are that drive's
// (the client fetches them from the drive whose answer announced them).
class EventRecord : public CCommunicationEventListener {
public:
    bool EventReceived(BYTE, CString text) override {
        numbers[node].push_back(std::stoul(text.str()));
        return true;
    }
    BYTE node = kNode;   // of the operation under way
    std::map<BYTE, std::vector<unsigned long>> numbers;
};

// The services of one drive on the line, beside its registers.
struct ServiceDrives {
    explicit ServiceDrives(std::vector<BYTE> image) : sap(std::move(image)) {}
    CModelSapDrive sap;
    CModelPanelLinkDrive panelLink;
    Clock::time_point sapSilentUntil{};
};

// Notes what the master made of each frame among the line's events (a seed run again to print them).
class VerdictNotes : public IFrameTrace {
public:
    explicit VerdictNotes(CVirtualLine& line) : m_line(line) {}
    void Traced(const Record& record) override {
        if (record.verdict == Verdict::kSent) return;
        m_line.Tell(
            [&] { return std::string("  the master: ") + NameOf(record.verdict) + " " + m_line.At(record.at); });
    }

private:
    CVirtualLine& m_line;
};

// A line that spoils one frame in three hundred on its way, either way, with
// attempts enough for a frame spoilt twice in a row to be rare; the drive
// answers the probe or refuses it (with PVN_SERVICE_PROBES_IGNORED set, it may
// leave it unanswered too: behind such a drive a request the drive never heard
// leaves every later service answer in doubt, each costing a time-out and a
// send, and a full image rarely gets through).
World SpoilsOneFrameInAFewHundred(std::mt19937_64& random) {
    static const bool probesIgnored = std::getenv("PVN_SERVICE_PROBES_IGNORED") != nullptr;
    World world;
    CVirtualLine::Profile& profile = world.profile;
    profile.baud = std::vector<unsigned long>{19200, 115200}[random() % 2];
    world.attempts = static_cast<WORD>(3 + random() % 2);
    world.timeOutMs = std::vector<DWORD>{100, 300}[random() % 2];
    profile.echo = random() % 2 == 0 ? CVirtualLine::Echo::kNone : CVirtualLine::Echo::kOn;
    profile.probes = static_cast<CModelDrive::Probes>(random() % (probesIgnored ? 3 : 2));
    profile.faults.requestGarbled = 1.0 / 300;
    profile.faults.answerGarbled = 1.0 / 300;
    return world;
}

// A whole image of the largest size a drive keeps (342 blocks) restored, then read back.
Operation RestoreThenBackup(std::mt19937_64& random, WORD&, int index) {
    Operation op;
    op.type = index % 2 == 0 ? Operation::Type::kRestore : Operation::Type::kBackup;
    if (op.type == Operation::Type::kRestore) {
        op.image.resize(64 * 1024);
        for (BYTE& byte : op.image) byte = static_cast<BYTE>(random());
    }
    return op;
}

// How a seed's world and its operations are drawn.
struct Draws {
    World (*world)(std::mt19937_64&) = DrawWorld;
    Operation (*operation)(std::mt19937_64&, WORD& counter, int index) = DrawOperation;
    int operations = kOperations;
    // Every operation must be done, not only keep the invariants.
    bool everyDone = false;
    bool widerLine = true;
    // Downloads among the operations, in the seeds that draw them.
    bool downloads = false;
};

class SeedRun {
public:
    SeedRun(std::uint64_t seed, bool record, const Draws& draws = {})
        : m_seed(seed),
          m_draws(draws),
          m_random(seed),
          m_world(draws.widerLine ? WithWiderLine(draws.world(m_random), seed) : draws.world(m_random)),
          m_line(m_world.profile, seed * 7919 + 3),
          m_master(m_line),
          m_exchange(m_master, kNode) {
        // The first drive's image comes from the seed's stream, as where it
        // is alone; the others' from a stream of their own.
        m_drives.emplace(kNode, std::make_unique<ServiceDrives>(Image(m_random)));
        std::mt19937_64 others(seed * 0x2545F4914F6CDD1Dull + 11);
        for (const BYTE node : m_world.profile.nodes)
            if (node != kNode) m_drives.emplace(node, std::make_unique<ServiceDrives>(Image(others)));
        if (record) {
            m_line.Record();
            m_master.SetTrace(&m_verdicts);
        }
        m_line.Serve(pvn::wire::kSapFunction, [this](const CVirtualLine::Frame& request, Clock::time_point at, int op) {
            return CarryOutSap(request, at, op);
        });
        m_line.Serve(pvn::wire::kPanelLinkFunction,
                     [this](const CVirtualLine::Frame& request, Clock::time_point at, int op) {
                         return Drives(request[0]).panelLink.CarryOut(request, at, op);
                     });
        m_master.Opened(m_line.Wire(), false);
        m_master.SetTiming(m_world.timeOutMs, m_world.attempts);
        CPanelLinkClient::SetEventListener(&m_events);
    }
    ~SeedRun() { CPanelLinkClient::SetEventListener(nullptr); }
    SeedRun(const SeedRun&) = delete;
    SeedRun& operator=(const SeedRun&) = delete;

    // Runs the operations; the first invariant broken, or empty.
    std::string Run() {
        WORD counter = static_cast<WORD>(m_random());
        const bool downloading = m_draws.downloads && m_downloadDraws() % 4 == 0;
        for (int op = 0; op < m_draws.operations; ++op) {
            Operation operation = m_draws.operation(m_random, counter, op);
            if (m_drives.size() > 1) {
                auto drive = m_drives.begin();
                std::advance(drive, static_cast<std::ptrdiff_t>(m_nodeDraws() % m_drives.size()));
                operation.node = drive->first;
            }
            // A download goes to the drive the facade addresses.
            if (downloading && m_downloadDraws() % 3 == 0) operation = DrawDownload(m_downloadDraws, m_downloadValue);
            m_line.SleepUntil(m_line.Now() + std::chrono::milliseconds(m_random() % kMostIdle.count()));
            // The drive raises events now and then; the next panel-link answer announces them.
            for (auto raised = m_random() % 4; raised == 1 || raised == 2; --raised)
                Drives(operation.node).panelLink.RaiseEvent();
            m_line.BeginOperation(op);
            m_line.Tell([&] { return "op " + std::to_string(op) + ": " + operation.Text(); });
            const Clock::time_point began = m_line.Now();
            const std::vector<BYTE> imageBefore = Drives(operation.node).sap.Image();
            m_events.node = operation.node;
            const WORD status = Perform(op, operation);
            const Clock::time_point ended = m_line.Now();
            m_line.Tell([&] { return "op " + std::to_string(op) + " ends: status " + std::to_string(status); });
            m_operations.push_back(operation);
            m_statuses.push_back(status);
            if (std::string broken = Check(op, operation, status, began, ended, imageBefore); !broken.empty())
                return Describe(op, broken);
        }
        // What the drive did after the last operation ended counts too.
        for (int op = 0; op < static_cast<int>(m_operations.size()); ++op)
            if (std::string broken = CheckAtTheEnd(op, m_operations[op], m_statuses[op]); !broken.empty())
                return Describe(op, broken);
        return CheckDownloadsAtTheEnd();
    }

private:
    ServiceDrives& Drives(BYTE node) { return *m_drives.at(node); }
    const ServiceDrives& Drives(BYTE node) const { return *m_drives.at(node); }

    std::optional<CVirtualLine::Frame> CarryOutSap(const CVirtualLine::Frame& request, Clock::time_point at, int op) {
        ServiceDrives& drives = Drives(request[0]);
        if (at < drives.sapSilentUntil) return std::nullopt;
        const int carried = drives.sap.Carried(op);
        std::optional<CVirtualLine::Frame> answer = drives.sap.CarryOut(request, at, op);
        const bool finish = request.size() > 4 && request[3] == pvn::sap::kMassStorageDeviceObject &&
                            request[4] == pvn::sap::FinishFileTransfer::kOperation;
        if (!finish || drives.sap.Carried(op) == carried || m_world.silentAfterFinish.count() == 0) return answer;
        drives.sapSilentUntil = at + m_world.silentAfterFinish;
        m_line.Tell(
            [] { return std::string("  the drive took the finish; its answer lost, its services silent a while"); });
        return std::nullopt;
    }

    WORD Perform(int op, Operation& operation) {
        using Type = Operation::Type;
        const BYTE index = static_cast<BYTE>(operation.index);
        const BYTE node = operation.node;
        switch (operation.type) {
        case Type::kRegisterRead: {
            WORD value = 0;
            const WORD status = m_master.ReadHoldingRegisters(node, operation.index, 1, &value);
            operation.value = value;
            return status;
        }
        case Type::kRegisterWrite:
            return m_master.WriteSingleRegister(node, operation.index, static_cast<WORD>(operation.value));
        case Type::kSapRead: {
            WORD value = 0;
            const WORD status = CParameterObject().ReadValueOfTheParameter(node, Sap::kGroup, index, value);
            operation.value = value;
            return status;
        }
        case Type::kSapWrite:
            return CParameterObject().WriteValueOfTheParameter(node, Sap::kGroup, index,
                                                               static_cast<WORD>(operation.value));
        case Type::kSapReset: {
            // As the control panel resets a fault: the command word marks it.
            const CCommunicationFacade::CommandWord reset;
            UINT status = 0;
            int actual = 0, minimum = 0, maximum = 0;
            return CDriveObject().SpecialReferenceMessage(node, Sap::kResetBit, 0, 0, status, actual, minimum, maximum);
        }
        case Type::kSapStop: {
            // As a Stop goes from any window: the thread marks it, and it travels on a connection of its own.
            const CCommunicationFacade::StopCommand stop;
            UINT status = 0;
            int actual = 0, minimum = 0, maximum = 0;
            return CDriveObject().SpecialReferenceMessage(node, Sap::kStopBit, 0, 0, status, actual, minimum, maximum);
        }
        case Type::kSapAcknowledge: return Acknowledge(op, operation);
        case Type::kBackup:
            return CMassStorageDeviceObject().ReadFileData(node, Sap::kStorage, Sap::kFileNumber, Sap::kFileType,
                                                           operation.image, nullptr);
        case Type::kRestore:
            return CMassStorageDeviceObject().WriteFileData(node, Sap::kStorage, Sap::kFileNumber, Sap::kFileType,
                                                            operation.image, nullptr);
        case Type::kPanelLinkRead: {
            pvn::pl::ReadParameterValue::Answer answer;
            const WORD status =
                CPanelLinkClient::Call<pvn::pl::ReadParameterValue>(node, {PanelLink::kGroup, operation.index}, answer);
            operation.value = answer.value;
            return status;
        }
        case Type::kPanelLinkStore: {
            pvn::pl::StoreParameterValue::Answer answer;
            return CPanelLinkClient::Call<pvn::pl::StoreParameterValue>(
                node, {PanelLink::kGroup, operation.index, operation.value}, answer);
        }
        case Type::kPanelLinkCommand: {
            const CCommunicationFacade::CommandWord command;
            pvn::pl::WriteOperationalValue::Answer answer;
            return CPanelLinkClient::Call<pvn::pl::WriteOperationalValue>(
                node, {PanelLink::kGroup, PanelLink::kCommandIndex, operation.value}, answer);
        }
        case Type::kDownload: return Download(operation);
        }
        return kInvalidArgument;
    }

    // As a large drive's parameter group downloads: value by value through the
    // facade, going on after a failure, but ending at "no answer" (the drive
    // lost). The first failure is the download's status.
    WORD Download(Operation& operation) {
        WORD first = kOk;
        for (std::size_t i = 0; i < operation.values.size(); ++i) {
            if (static_cast<int>(i) == operation.commandAt) {
                const CCommunicationFacade::CommandWord command;
                operation.commandStatus = CCommunicationFacade::PLWriteOperationalParameterValue(
                    PanelLink::kGroup, PanelLink::kCommandIndex, operation.value);
                if (first == kOk) first = *operation.commandStatus;
                if (operation.commandStatus == kNoAnswer) break;
            }
            DWORD stored = 0;
            const WORD status = CCommunicationFacade::PLStoreParameterValue(PanelLink::kGroup, operation.indexes[i],
                                                                            operation.values[i], stored);
            operation.statuses.push_back(status);
            operation.ended.push_back(m_line.Now());
            if (first == kOk) first = status;
            if (status == kNoAnswer) break;
        }
        return first;
    }

    // A notice the drive posts, read and acknowledged as the notices window does.
    WORD Acknowledge(int op, const Operation& operation) {
        const auto notice = static_cast<WORD>(1000 + op);
        const BYTE node = operation.node;
        Drives(node).sap.PostNotice(notice);
        std::vector<WORD> pending;
        if (const WORD status = CDriveObject().ReadNotices(node, false, pending); status != 0) return status;
        if (std::find(pending.begin(), pending.end(), notice) == pending.end()) return CServiceStatus::kBadAnswer;
        return operation.version101 ? CDriveObject().WriteNoticeSAPVersion101(node, false, notice, 1, 0)
                                    : CDriveObject().WriteNoticeSAPVersion100(node, false, notice, 1);
    }

    static bool ActsOnEach(Operation::Type type) {
        return type == Operation::Type::kSapReset || type == Operation::Type::kSapAcknowledge ||
               type == Operation::Type::kPanelLinkCommand;
    }

    int Carried(int op, const Operation& operation, BYTE node) const {
        const ServiceDrives& drives = Drives(node);
        return operation.type == Operation::Type::kPanelLinkCommand || operation.type == Operation::Type::kDownload
                   ? drives.panelLink.Carried(op)
                   : drives.sap.Carried(op);
    }

    std::string Check(int op, const Operation& operation, WORD status, Clock::time_point began, Clock::time_point ended,
                      const std::vector<BYTE>& imageBefore) const {
        using Type = Operation::Type;
        if (m_line.WasClosed()) return "the port was closed";
        if (m_draws.everyDone && status != kOk) return "not done: status " + std::to_string(status);
        const std::string value = std::to_string(operation.value);
        const CModelDrive& registers = m_line.Drive(operation.node);
        const CModelSapDrive& sap = Drives(operation.node).sap;
        const CModelPanelLinkDrive& panelLink = Drives(operation.node).panelLink;
        switch (operation.type) {
        case Type::kRegisterRead:
            if (status == kOk &&
                !registers.HeldWithin(operation.index, static_cast<WORD>(operation.value), began, ended))
                return "read " + value + ", which the register did not hold while the read was under way";
            break;
        case Type::kRegisterWrite:
            if (status == kOk && registers.ValueAt(operation.index, ended) != operation.value)
                return "reported done, the register does not hold " + value;
            break;
        case Type::kSapRead:
            if (status == kOk &&
                !sap.HeldWithin(static_cast<BYTE>(operation.index), static_cast<WORD>(operation.value), began, ended))
                return "read " + value + ", which the parameter did not hold while the read was under way";
            break;
        case Type::kSapWrite:
            if (status == kOk && sap.ValueAt(static_cast<BYTE>(operation.index), ended) != operation.value)
                return "reported done, the parameter does not hold " + value;
            break;
        case Type::kPanelLinkRead:
            if (status == kOk && !panelLink.HeldWithin(operation.index, operation.value, began, ended))
                return "read " + value + ", which the parameter did not hold while the read was under way";
            break;
        case Type::kPanelLinkStore:
            if (status == kOk && !panelLink.HeldWithin(operation.index, operation.value, ended, ended))
                return "reported done, the parameter does not hold " + value;
            break;
        case Type::kSapStop:
            if (status == kOk && sap.Stops(op) == 0) return "a Stop reported done that never reached the drive";
            break;
        case Type::kBackup:
            if (status == kOk && operation.image != imageBefore && operation.image != sap.Image())
                return "a backup of " + std::to_string(operation.image.size()) +
                       " bytes reported done that is not the drive's image";
            break;
        case Type::kRestore:
            if (status == kOk && (!sap.Committed(op) || sap.Image() != operation.image))
                return "a restore reported done, the drive does not hold the new image";
            break;
        default: break;
        }
        if (operation.type == Type::kDownload)
            if (std::string broken = CheckDownload(op, operation); !broken.empty()) return broken;
        if (ActsOnEach(operation.type)) {
            const int carried = Carried(op, operation, operation.node);
            if (status == kOk && carried != 1)
                return "reported done, carried out " + std::to_string(carried) + " times";
            if (status >= 0x8000 && carried != 0)
                return "reported refused (" + std::to_string(status) + "), carried out " + std::to_string(carried) +
                       " times";
        }
        for (const auto& [node, numbers] : m_events.numbers)
            for (std::size_t i = 1; i < numbers.size(); ++i)
                if (numbers[i] <= numbers[i - 1])
                    return "node " + std::to_string(node) + ": the drive's event " + std::to_string(numbers[i]) +
                           " reached the listener after " + std::to_string(numbers[i - 1]);
        return {};
    }

    // Each value reported done the drive held as its store ended; the command
    // word done was carried out once, refused not at all.
    std::string CheckDownload(int op, const Operation& operation) const {
        const CModelPanelLinkDrive& panelLink = Drives(operation.node).panelLink;
        for (std::size_t i = 0; i < operation.statuses.size(); ++i)
            if (operation.statuses[i] == kOk && !panelLink.HeldWithin(operation.indexes[i], operation.values[i],
                                                                      operation.ended[i], operation.ended[i]))
                return "value " + std::to_string(i) + " (" + std::to_string(operation.values[i]) + " to parameter " +
                       std::to_string(operation.indexes[i]) + ") reported done, the drive does not hold it";
        if (!operation.commandStatus) return {};
        const int carried = panelLink.Carried(op);
        if (*operation.commandStatus == kOk && carried != 1)
            return "the command word reported done, carried out " + std::to_string(carried) + " times";
        if (*operation.commandStatus >= 0x8000 && carried != 0)
            return "the command word reported refused, carried out " + std::to_string(carried) + " times";
        return {};
    }

    // A value of a download reported refused the drive never took; a
    // parameter whose last store was reported done holds that value now.
    std::string CheckDownloadsAtTheEnd() const {
        const Clock::time_point now = m_line.Now();
        std::map<WORD, std::pair<DWORD, WORD>> last;   // of each parameter: the value last stored, its status
        for (int op = 0; op < static_cast<int>(m_operations.size()); ++op) {
            const Operation& operation = m_operations[op];
            if (operation.type != Operation::Type::kDownload) continue;
            const CModelPanelLinkDrive& panelLink = Drives(operation.node).panelLink;
            for (std::size_t i = 0; i < operation.statuses.size(); ++i) {
                last[operation.indexes[i]] = {operation.values[i], operation.statuses[i]};
                if (operation.statuses[i] >= 0x8000 &&
                    panelLink.HeldWithin(operation.indexes[i], operation.values[i], Clock::time_point{}, now))
                    return Describe(op, "value " + std::to_string(i) + " reported refused (" +
                                            std::to_string(operation.statuses[i]) + "), the drive took it");
            }
        }
        const CModelPanelLinkDrive& panelLink = Drives(kNode).panelLink;
        for (const auto& [index, stored] : last)
            if (stored.second == kOk && !panelLink.HeldWithin(index, stored.first, now, now))
                return Describe(static_cast<int>(m_operations.size()) - 1,
                                "parameter " + std::to_string(index) + " no longer holds " +
                                    std::to_string(stored.first) + ", its last store reported done");
        return {};
    }

    std::string CheckAtTheEnd(int op, const Operation& operation, WORD status) const {
        const CModelSapDrive& sap = Drives(operation.node).sap;
        const int carried = Carried(op, operation, operation.node);
        if (carried > 1) return "carried out " + std::to_string(carried) + " times";
        // A request to one drive is carried out by it alone.
        for (const auto& [node, drives] : m_drives) {
            if (node == operation.node) continue;
            const int elsewhere = drives->sap.Carried(op) + drives->sap.Stops(op) + drives->panelLink.Carried(op) +
                                  m_line.Drive(node).Carried(op);
            if (elsewhere != 0 || drives->sap.Committed(op))
                return "carried out by the drive at node " + std::to_string(node) + " as well";
        }
        if (operation.type == Operation::Type::kRestore && status != kOk && status != kNotConfirmed &&
            sap.Committed(op))
            return "a restore reported failed (" + std::to_string(status) + ") whose image the drive took whole";
        return {};
    }

    std::string Describe(int op, const std::string& broken) const {
        const CVirtualLine::Profile& profile = m_world.profile;
        return "seed " + std::to_string(m_seed) + ": echo " + std::to_string(static_cast<int>(profile.echo)) + ", " +
               std::to_string(profile.baud) + " baud" + (profile.withoutWireTime ? " without wire time" : "") + ", " +
               std::to_string(m_world.attempts) + " attempts of " + std::to_string(m_world.timeOutMs) + " ms, probes " +
               ProbesText(profile.probes) + NodesText() + "\nop " + std::to_string(op) + " (" +
               m_operations[op].Text() + "): " + broken + "\n" + m_line.Events();
    }

    std::string NodesText() const {
        if (m_drives.size() < 2) return "";
        std::string text = ", drives at";
        for (const auto& [node, drives] : m_drives) text += " " + std::to_string(node);
        return text;
    }

    std::uint64_t m_seed;
    Draws m_draws;
    std::mt19937_64 m_random;
    World m_world;
    CVirtualLine m_line;
    CRtuMaster m_master;
    std::map<BYTE, std::unique_ptr<ServiceDrives>> m_drives;
    std::mt19937_64 m_nodeDraws{m_seed * 0x9E3779B97F4A7C15ull + 41};       // the drive each operation goes to
    std::mt19937_64 m_downloadDraws{m_seed * 0x2545F4914F6CDD1Dull + 53};   // the downloads and their values
    DWORD m_downloadValue = 0x10000;                                        // above every register value
    VerdictNotes m_verdicts{m_line};
    CLineServiceExchange m_exchange;
    EventRecord m_events;
    std::vector<Operation> m_operations;
    std::vector<WORD> m_statuses;
};
// Runs the seeds; a seed that breaks an invariant runs again with its events kept, and fails the test.
void RunSeeds(std::uint64_t first, std::uint64_t count, const Draws& draws) {
    const auto started = std::chrono::steady_clock::now();
    int broken = 0;
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        std::string failure = SeedRun(seed, false, draws).Run();
        if (failure.empty()) continue;
        failure = SeedRun(seed, true, draws).Run();
        if (++broken <= 3) ADD_FAILURE() << failure;
        else ADD_FAILURE() << failure.substr(0, failure.find('\n', failure.find('\n') + 1));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%llu seeds from %llu in %.1f s, %d broken\n", static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(first), took, broken);
}
}   // namespace

TEST(ServiceSimulation, EverySeedKeepsTheInvariants) {
    const CSimulationSeeds seeds = CSimulationSeeds::FromEnvironment(kDefaultSeeds);
    Draws draws;
    draws.downloads = true;
    RunSeeds(seeds.first, seeds.count, draws);
}

// Seeds that once broke an invariant, in the world they broke it in.
TEST(ServiceSimulation, TheSeedsThatBrokeAnInvariantKeepIt) {
    Draws narrow;
    narrow.widerLine = false;
    // A panel-link event request's echo came garbled on a line taken not to
    // echo and settled the request as its answer, corrupted; the drive's
    // answer to the request's second send was then taken for the next command
    // word's, which was reported refused though the drive carried it out.
    RunSeeds(553, 1, narrow);
    // A restore's block sent again took the first send's late answer, which
    // came before it went out; the second send's echo, come late in the
    // finish's reception, was taken to show the drive past that send, and the
    // drive's refusal of the repeated block was taken for the finish's
    // answer: a restore the drive took whole reported failed. 394383 the same.
    RunSeeds(339602, 1, Draws{});
    RunSeeds(394383, 1, Draws{});
    // The same late echo of a read of a parameter, on a line taken not to
    // echo whose echo began since: the drive's answer to that read was then
    // taken for the next read's, another parameter's value (a wrong value).
    RunSeeds(1797515406238346, 1, Draws{});
    // The echo of an event read sent again, come after that send's reception
    // took the first send's late answer, was not told a copy of it (a request
    // shorter than the head an outstanding request keeps): judged an answer,
    // it showed the drive past that send, whose answer ("no event") was then
    // taken for the next request's: a command word reported refused that the
    // drive carried out, and in a download a value reported refused that the
    // drive took (5000536065, 5000746020, 5000766720, 5000886748, 5002757312,
    // 5002828699 and 5002893318 the same).
    Draws withDownloads;
    withDownloads.downloads = true;
    RunSeeds(5001916117, 1, withDownloads);
    RunSeeds(5000666535, 1, withDownloads);
}

// A restore and a backup of a whole image go through a line that spoils one
// frame in a few hundred: a block whose answer came garbled is sent again and
// the drive's refusal of a block it took read as taken, the finish goes out
// once, and each transfer completes.
TEST(ServiceSimulation, AWholeImageGoesThroughALineThatSpoilsAFrameInAFewHundred) {
    RunSeeds(1, 8, Draws{SpoilsOneFrameInAFewHundred, RestoreThenBackup, 2, true, false});
}
