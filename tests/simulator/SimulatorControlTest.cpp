// The simulator's command line and control commands.
#include <gmock/gmock.h>

#include <chrono>
#include <set>

#include "CControlCommands.h"
#include "CDriveSimulator.h"
#include "CRegisterFunctions.h"
#include "CServiceCodec.h"
#include "CServiceDriveSet.h"
#include "CServiceStatus.h"
#include "CSimOptions.h"
#include "SapMessages.h"

// Checks the ways text steers the simulator: command-line arguments parsed into CSimOptions,
// one-line commands run by CControlCommands against a CDriveSimulator, and lines run by
// CServiceDriveSet, which passes the bus's own commands on. A parse or command returns a bool and
// leaves its reason in an error string; its effect is then read back from the options, the
// registers, the fault queue, the echo mode or a drive's answers. The fault checks depend on
// order, since Take uses up queued faults in the order the commands added them. The live-register
// test works on a CSimulatedDrive directly, without commands.
TEST(SimOptionsTest, ParsesPortDrivesPacingAndControl) {
    CSimOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse({"--port", "12", "--drive", "3:ac", "--drive", "7:dc:936:/tmp/map.txt", "--pace", "19200",
                               "--control", "/tmp/ctl", "--ports-dir", "/tmp/p", "--echo", "on"},
                              error))
        << error;
    EXPECT_EQ(12, options.comNumber);
    EXPECT_TRUE(options.echo);
    EXPECT_EQ(19200u, options.pacingBaud);
    EXPECT_EQ("/tmp/ctl", options.controlFifo);
    EXPECT_EQ("/tmp/p", options.portsFolder);
    ASSERT_EQ(2u, options.drives.size());
    // The argument "3:ac" names no model, so 720 here is what an ac drive gets by default.
    EXPECT_EQ(720, options.drives[0].model);
    // "7:dc:936:/tmp/map.txt" splits into node, type, model and map file; the type dc is kept as
    // the number 2.
    EXPECT_EQ(2, options.drives[1].driveType);
    EXPECT_EQ(936, options.drives[1].model);
    EXPECT_EQ("/tmp/map.txt", options.drives[1].mapFile);
}

TEST(SimOptionsTest, RefusesBadCommandLinesNamingTheRange) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;   // a part of the reason
    };
    // Each row breaks one rule and keeps the rest of the line valid, so the reason can only come
    // from that rule. Ranges are probed just outside their ends: ports 0 and 97 around 1 to 96,
    // nodes 0 and 248 around 1 to 247.
    const Case cases[] = {
        {{"--drive", "3:ac"}, "--port is required"},
        {{"--port", "3"}, "--drive or --library"},
        {{"--port", "0", "--drive", "3:ac"}, "--port must be a number from 1 to 96, not '0'"},
        {{"--port", "97", "--drive", "3:ac"}, "from 1 to 96"},
        {{"--port", "3", "--drive", "0:ac"}, "node of --drive must be a number from 1 to 247"},
        {{"--port", "3", "--drive", "248:ac"}, "from 1 to 247, not '248'"},
        {{"--port", "3", "--drive", "3:ac:65536"}, "model of --drive must be a number from 0 to 65535"},
        {{"--port", "3", "--drive", "3:xy"}, "ac, dc, sap or panellink"},
        {{"--port", "3", "--drive", "3"}, "NODE:ac|dc[:MODEL][:MAPFILE]"},
        {{"--port", "3", "--drive", "3:sap:5"}, "takes no model"},
        {{"--port", "3", "--library", "d", "--nodes", "1-248"}, "node of --nodes must be a number from 1 to 247"},
        {{"--port", "3", "--drive", "3:ac", "--pace", "4000001"}, "--pace must be a number from 0 to 4000000"},
        {{"--port", "3", "--drive", "3:ac", "--pace"}, "missing value after --pace"},
        {{"--port", "3", "--drive", "3:ac", "--bogus", "1"}, "bad option --bogus"},
        {{"--port", "3", "--drive", "3:ac", "--echo", "yes"}, "--echo must be on or off"},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so that a port or drive parsed in one row cannot satisfy a
        // requirement in the next.
        CSimOptions options;
        std::string error;
        EXPECT_FALSE(options.Parse(c.arguments, error)) << c.error;
        EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    }
}

TEST(SimOptionsTest, HelpGivesEveryOptionWithItsFormAndTheControlCommands) {
    CSimOptions options;
    std::string error;
    // The same "--port 3" without a drive is refused in the test above; with --help it parses, so
    // asking for help lifts the need for a drive.
    ASSERT_TRUE(options.Parse({"--port", "3", "--help"}, error));
    EXPECT_TRUE(options.help);
    const std::string help = CSimOptions::Help();
    // These are exact pieces of the help text, so rewording an option's form or a control command
    // there means changing it here too.
    for (const char* form : {"--port N",
                             "1-96",
                             "--ports-dir DIR",
                             "PVN2_PORTS",
                             "--library DIR",
                             "--nodes LIST",
                             "1,3,9-11",
                             "NODE:ac[:MODEL][:MAPFILE]",
                             "NODE:panellink",
                             "REGISTER VALUE [MINIMUM MAXIMUM]",
                             "--pace BAUD",
                             "--echo on|off",
                             "--control FIFO",
                             "noanswer NODE [COUNT]",
                             "pace BAUD",
                             "gap NODE MS",
                             "stray NODE BYTE MS",
                             "live NODE REGISTER AMPLITUDE",
                             "echo on|off|everyother",
                             "trickle NODE MS",
                             "echolost COUNT",
                             "echogarbled COUNT",
                             "echolate COUNT"})
        EXPECT_THAT(help, ::testing::HasSubstr(form));
}

TEST(ControlCommandsTest, CommandsSteerFaultsValuesAndPacing) {
    CDriveSimulator simulator;
    CSimulatedDrive& drive = simulator.AddDrive(3, 1);
    std::string error;
    // All lines run before anything is checked, so node 3 gathers its faults in this order:
    // noanswer twice, badcrc, slow, exception, gap, stray, trickle. The empty line succeeds and
    // does nothing, and set, pace, echo and live add no fault to the queue.
    for (const char* line : {"noanswer 3 2", "badcrc 3", "slow 3 250", "exception 3 6 1", "gap 3 120", "stray 3 0xFF 5",
                             "trickle 3 20", "", "set 3 1005 999", "pace 9600", "echo on", "live 3 1005 4"})
        EXPECT_TRUE(CControlCommands::Execute(simulator, line, error)) << line << ": " << error;
    // The register is live with amplitude 4 by now, yet Value still gives the 999 that was set,
    // because a live register moves only in what a bus read returns.
    EXPECT_EQ(999, *drive.Value(1005));
    EXPECT_TRUE(simulator.Echoes());
    CFaultInjector& faults = simulator.Faults();
    // "noanswer 3 2" carries a count of 2, so it takes two calls to use it up before badcrc comes
    // to the front.
    EXPECT_EQ(CFaultInjector::Kind::NoAnswer, faults.Take(3, CRegisterFunctions::kReadHolding)->kind);
    EXPECT_EQ(CFaultInjector::Kind::NoAnswer, faults.Take(3, CRegisterFunctions::kReadHolding)->kind);
    EXPECT_EQ(CFaultInjector::Kind::BadCrc, faults.Take(3, CRegisterFunctions::kReadHolding)->kind);
    // The milliseconds of slow, gap, stray and trickle all arrive in the fault's delay, while an
    // exception carries its code in exceptionCode.
    EXPECT_EQ(250, faults.Take(3, CRegisterFunctions::kReadHolding)->delay.count());
    EXPECT_EQ(6, faults.Take(3, CRegisterFunctions::kReadHolding)->exceptionCode);
    const auto gap = faults.Take(3, CRegisterFunctions::kReadHolding);
    EXPECT_EQ(CFaultInjector::Kind::Gap, gap->kind);
    EXPECT_EQ(120, gap->delay.count());
    const auto stray = faults.Take(3, CRegisterFunctions::kReadHolding);
    EXPECT_EQ(CFaultInjector::Kind::Stray, stray->kind);
    // The byte may be given in hex: "stray 3 0xFF 5" becomes the single byte 0xFF with a delay of
    // 5 ms.
    EXPECT_THAT(stray->stray, ::testing::ElementsAre(0xFF));
    EXPECT_EQ(5, stray->delay.count());
    const auto trickle = faults.Take(3, CRegisterFunctions::kReadHolding);
    EXPECT_EQ(CFaultInjector::Kind::Trickle, trickle->kind);
    EXPECT_EQ(20, trickle->delay.count());
    // Eight faults were queued and eight taken. An empty result here shows that no command added
    // more than its count.
    EXPECT_FALSE(faults.Take(3, CRegisterFunctions::kReadHolding));
    // Unlike the counted faults, gone keeps the node silent until back lifts it, so the Take
    // between them finds a fault and the one after back finds none.
    EXPECT_TRUE(CControlCommands::Execute(simulator, "gone 3", error));
    EXPECT_TRUE(faults.Take(3, CRegisterFunctions::kReadHolding));
    EXPECT_TRUE(CControlCommands::Execute(simulator, "back 3", error));
    EXPECT_FALSE(faults.Take(3, CRegisterFunctions::kReadHolding));

    EXPECT_TRUE(CControlCommands::Execute(simulator, "echo everyother", error));
    EXPECT_EQ(CEchoAdapter::Mode::EveryOther, simulator.EchoLine().GetMode());
    // The three echo spoils are only checked for being accepted, as no request is heard in this
    // test that would use them up.
    EXPECT_TRUE(CControlCommands::Execute(simulator, "echolost 2", error));
    EXPECT_TRUE(CControlCommands::Execute(simulator, "echogarbled 1", error));
    EXPECT_TRUE(CControlCommands::Execute(simulator, "echolate 1", error));
    EXPECT_TRUE(CControlCommands::Execute(simulator, "echo off", error));
    EXPECT_FALSE(simulator.Echoes());

    // Refused are an unknown command, missing or non-numeric arguments, values too large for a
    // byte (exception code 300, stray byte 256), node 9, which has no drive, register 9999, which
    // the drive lacks, and "echo 1", which names no mode.
    for (const char* line :
         {"fly 3", "noanswer", "noanswer x", "slow 3", "exception 3 300", "set 9 1005 1", "set 3 9999 1", "pace",
          "echo", "echo 1", "live 3 1005", "live 3 9999 1", "gap 3", "stray 3 256 5", "trickle 3", "echolost"})
        EXPECT_FALSE(CControlCommands::Execute(simulator, line, error)) << line;
}

// A live register read over the bus moves by one count every step within its
// amplitude and limits, while the stored value stays; 0 stays 0.
TEST(LiveRegisterTest, MovesAroundTheStoredValueEveryStepWithinItsLimits) {
    CRegisterMap registers;
    // The fields are value, minimum, maximum and writable. With amplitude 5 the four registers
    // cover a free swing (995 to 1005), a zero that must not move, a swing of -3 to 7 cut down to
    // the limits 0 to 3, and a negative value.
    registers.Define(10, {1000, 0, 0xFFFF, true});
    registers.Define(11, {0, 0, 0xFFFF, true});
    registers.Define(12, {2, 0, 3, true});
    registers.Define(13, {static_cast<std::uint16_t>(-1500), -2000, 2000, true});
    CSimulatedDrive drive(1, 1, registers);
    for (std::uint16_t reg : {10, 11, 12, 13}) drive.SetLive(reg, 5);
    std::set<std::uint16_t> seen;
    // Until it has shown several values; a loaded machine may take long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The swing of register 10 has eleven possible values, and the loop ends once six different
    // ones were read or the deadline passes. The limits are checked on every read on the way.
    while (seen.size() <= 5 && std::chrono::steady_clock::now() < deadline) {
        std::vector<std::uint16_t> values;
        ASSERT_EQ(0, drive.ReadRegisters(10, 4, values));
        EXPECT_GE(values[0], 995);
        EXPECT_LE(values[0], 1005);
        seen.insert(values[0]);
        EXPECT_EQ(0, values[1]);
        // One check covers both ends: the value is unsigned, so a step below 0 would wrap to a
        // number far above 3.
        EXPECT_LE(values[2], 3);
        // Registers are 16 bits without a sign, and -1500 is held as 64036. The cast back is
        // needed to compare it with -1505 and -1495.
        EXPECT_GE(static_cast<std::int16_t>(values[3]), -1505);
        EXPECT_LE(static_cast<std::int16_t>(values[3]), -1495);
    }
    EXPECT_GT(seen.size(), 5u);
    EXPECT_EQ(1000, drive.Value(10));
    // Amplitude 0 ends the movement, so the next bus read gives exactly the stored 1000 again.
    drive.SetLive(10, 0);
    std::vector<std::uint16_t> values;
    ASSERT_EQ(0, drive.ReadRegisters(10, 1, values));
    EXPECT_EQ(1000, values[0]);
}

// The drives' own announcements through the control pipe: a panel-link drive
// holds an event for the master to fetch, a SAP drive flags a notice; wrong
// nodes and forms are refused, and every other line is the bus's command.
TEST(ControlCommandsTest, APanelLinkEventAndASapNoticeAnnounceAStructureChange) {
    CDriveSimulator simulator;
    CServiceDriveSet services(simulator);
    CPanelLinkDriveModel& panelLink = services.AddPanelLinkDrive(11, CPanelLinkDriveModel::Sample());
    CSAPDriveModel& sap = services.AddSapDrive(5, CSAPDriveModel::Sample());
    // An ordinary register drive at node 1, needed further down to show that "gone 1" reaches the
    // simulator through the services.
    simulator.AddDrive(1, 1);
    std::string error;
    EXPECT_TRUE(services.Execute("event 11 2 STRUCTURE CHANGED", error)) << error;
    // Request 0x0D fetches the held event. The answer has the status in bytes 0 and 1, high byte
    // first, the kind in byte 3 and the text from byte 5 on, hence the check for at least five
    // bytes before the text is cut out.
    const std::vector<BYTE> event = panelLink.Handle({0x0D});
    ASSERT_GE(event.size(), 5u);
    EXPECT_EQ(event[0] << 8 | event[1], 0) << "status";
    EXPECT_EQ(event[3], 2) << "the event's kind";
    EXPECT_EQ(std::string(event.begin() + 5, event.end()), "STRUCTURE CHANGED");
    EXPECT_TRUE(services.Execute("notice 5 4002", error)) << error;
    EXPECT_EQ(sap.PendingNotices(), std::vector<WORD>{4002});
    // A connection that lapses sooner than the drive's minute.
    std::uint64_t now = 1000;
    // The drive now reads its time from this variable, so adding to it makes time pass without
    // waiting.
    sap.SetClock([&now] { return now; });
    EXPECT_TRUE(services.Execute("lapse 5 200", error)) << error;
    std::vector<BYTE> connect;
    // Connect is sent under connection 0, as none is open yet. The third byte of its answer is the
    // connection that the version request must carry.
    CServiceCodec::EncodeSapRequest<pvn::sap::Connect>({}, 0, connect);
    const std::vector<BYTE> opened = sap.Handle(connect);
    ASSERT_EQ(opened.size(), 3u);
    std::vector<BYTE> version;
    CServiceCodec::EncodeSapRequest<pvn::sap::ReadSAPVersion>({}, opened[2], version);
    // The drive connected at 1000, so this request comes at 1200, exactly 200 later, and is still
    // answered. The next one comes at 1401, 201 after that, and is refused as timed out: the limit
    // itself still counts as in time.
    now += 200;
    EXPECT_EQ(sap.Handle(version)[1], 0) << "answered within the time";
    now += 201;
    const std::vector<BYTE> lapsed = sap.Handle(version);
    EXPECT_EQ(lapsed[0] << 8 | lapsed[1], CServiceStatus::kSessionTimedOut);
    // After the node come the two numbers a parameter is found by, 10 and 1, and then its new
    // value, 3.
    EXPECT_TRUE(services.Execute("param 5 10 1 3", error)) << error;
    ASSERT_NE(sap.Parameters().Find(10, 1), nullptr);
    EXPECT_EQ(sap.Parameters().Find(10, 1)->value, 3);
    EXPECT_TRUE(services.Execute("gone 1", error)) << "the bus's own commands pass";
    EXPECT_TRUE(simulator.Faults().Take(1, CRegisterFunctions::kReadHolding));
    // An event needs a panel-link drive, and notice, lapse and param need a SAP drive, so each is
    // refused at the other's node. The remaining lines lack an argument or give one that is not a
    // number or is out of range.
    for (const char* line : {"event 5 2", "event 11", "event 11 300", "notice 11 4002", "notice 5", "notice 5 x",
                             "lapse 11 100", "lapse 5", "param 11 84 2 11", "param 5 84 2", "param 5 300 1 1"})
        EXPECT_FALSE(services.Execute(line, error)) << line;
}
