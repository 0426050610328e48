// The simulator's command line and control commands.
#include <gmock/gmock.h>

#include "CControlCommands.h"
#include "CDriveSimulator.h"
#include "CSimOptions.h"

TEST(SimOptionsTest, ParsesPortDrivesPacingAndControl) {
    CSimOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse({"--port", "12", "--drive", "3:ac", "--drive", "7:dc:936:/tmp/map.txt", "--pace", "19200",
                               "--control", "/tmp/ctl", "--ports-dir", "/tmp/p"},
                              error))
        << error;
    EXPECT_EQ(12, options.comNumber);
    EXPECT_EQ(19200u, options.pacingBaud);
    EXPECT_EQ("/tmp/ctl", options.controlFifo);
    EXPECT_EQ("/tmp/p", options.portsFolder);
    ASSERT_EQ(2u, options.drives.size());
    EXPECT_EQ(720, options.drives[0].model);
    EXPECT_EQ(2, options.drives[1].driveType);
    EXPECT_EQ(936, options.drives[1].model);
    EXPECT_EQ("/tmp/map.txt", options.drives[1].mapFile);
}

TEST(SimOptionsTest, RefusesBadCommandLinesNamingTheRange) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;   // a part of the reason
    };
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
    };
    for (const Case& c : cases) {
        CSimOptions options;
        std::string error;
        EXPECT_FALSE(options.Parse(c.arguments, error)) << c.error;
        EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    }
}

TEST(SimOptionsTest, HelpGivesEveryOptionWithItsFormAndTheControlCommands) {
    CSimOptions options;
    std::string error;
    ASSERT_TRUE(options.Parse({"--port", "3", "--help"}, error));
    EXPECT_TRUE(options.help);
    const std::string help = CSimOptions::Help();
    for (const char* form : {"--port N", "1-96", "--ports-dir DIR", "PVN2_PORTS", "--library DIR", "--nodes LIST",
                             "1,3,9-11", "NODE:ac[:MODEL][:MAPFILE]", "NODE:panellink", "REGISTER VALUE [MINIMUM MAXIMUM]",
                             "--pace BAUD", "--control FIFO", "noanswer NODE [COUNT]", "pace BAUD"})
        EXPECT_THAT(help, ::testing::HasSubstr(form));
}

TEST(ControlCommandsTest, CommandsSteerFaultsValuesAndPacing) {
    CDriveSimulator simulator;
    CSimulatedDrive& drive = simulator.AddDrive(3, 1);
    std::string error;
    for (const char* line : {"noanswer 3 2", "badcrc 3", "slow 3 250", "exception 3 6 1", "", "set 3 1005 999", "pace 9600"})
        EXPECT_TRUE(CControlCommands::Execute(simulator, line, error)) << line << ": " << error;
    EXPECT_EQ(999, *drive.Value(1005));
    CFaultInjector& faults = simulator.Faults();
    EXPECT_EQ(CFaultInjector::Kind::NoAnswer, faults.Take(3)->kind);
    EXPECT_EQ(CFaultInjector::Kind::NoAnswer, faults.Take(3)->kind);
    EXPECT_EQ(CFaultInjector::Kind::BadCrc, faults.Take(3)->kind);
    EXPECT_EQ(250, faults.Take(3)->delay.count());
    EXPECT_EQ(6, faults.Take(3)->exceptionCode);
    EXPECT_FALSE(faults.Take(3));
    EXPECT_TRUE(CControlCommands::Execute(simulator, "gone 3", error));
    EXPECT_TRUE(faults.Take(3));
    EXPECT_TRUE(CControlCommands::Execute(simulator, "back 3", error));
    EXPECT_FALSE(faults.Take(3));

    for (const char* line : {"fly 3", "noanswer", "noanswer x", "slow 3", "exception 3 300", "set 9 1005 1", "set 3 9999 1", "pace"})
        EXPECT_FALSE(CControlCommands::Execute(simulator, line, error)) << line;
}
