// Command words, status flags, panel and status builds and the service access
// settings, without a bus: the status words are set by hand.
#include <gtest/gtest.h>

#include "CACControlPanel.h"
#include "CControlPanelSettings.h"
#include "CControlParameter.h"
#include "CDCControlPanel.h"
#include "CPanelLinkControlPanel.h"
#include "CSAPControlPanel.h"
#include "ControlTestSupport.h"

using namespace controltest;

namespace {
// Bits of the sample drives' definition files.
constexpr DWORD kRemote = 0x0200, kRunning = 0x0004, kReverseStatus = 0x0400;
// These are command word bits, unlike the status bits above. kControl and kReverseStatus share the
// value 0x0400, so an 0x0400 in an expected result means control, while the same bit in a status
// word passed in means reverse.
constexpr DWORD kStart = 0x0008, kStop = 0x0010, kForward = 0x0020, kReverse = 0x0800, kReset = 0x0080,
                kControl = 0x0400, kResetAck = 0x0100;

// A status whose status word the test sets, and a panel linked to it. The
// status answers from what its values held when they were handed over, so each
// word set by hand comes in a fresh status-word value.
template <class Panel>
struct HandSetDrive {
    // The body may call SetWord at once because the members are initialised in the order of their
    // declaration, so m_panelLink already has its value. The status is given its first word before
    // the panel is linked to it, and the link then runs both ways: the panel gets the address of
    // status, and status gets a plain pointer to the panel this struct owns.
    explicit HandSetDrive(bool panelLink = false, std::unique_ptr<Panel> made = std::make_unique<Panel>())
        : panel(std::move(made)), m_panelLink(panelLink) {
        SetWord(0);
        CControlPanel::ControlValues controls;
        // The panel gets a real, default-built object for each of these values, so none of them is
        // a null pointer.
        for (auto* value : {&controls.serviceRegister, &controls.serviceDataRegister, &controls.commandWord,
                            &controls.watchdogRegister, &controls.reference})
            *value = std::make_unique<CControlParameter>();
        panel->SetControlParameters(controls, &status);
        status.SetControlPanel(panel.get());
    }
    // The panel was given the address of status, so it is destroyed while status still exists. The
    // declaration order of the two members gives the same result; the explicit reset keeps it if
    // they are ever rearranged.
    ~HandSetDrive() { panel.reset(); }
    // For a panel link drive the new value must be marked with group 8, index 1 each time, since
    // the mark belongs to the value object and goes with the old one. The cast keeps the low 16
    // bits of the word.
    void SetWord(DWORD statusWord) {
        CDriveStatus::StatusValues values;
        values.statusWord = std::make_unique<CControlParameter>();
        if (m_panelLink) values.statusWord->SetLargeDriveParameter(8, 1);
        values.statusWord->SetValue(static_cast<WORD>(statusWord));
        status.SetControlParameters(std::move(values));
    }
    // Gives the same word to the status object and to the call, so the two cannot disagree
    // whichever of them the panel consults. A result of -1 means that the command yields no word
    // in this state.
    int Command(int command, DWORD statusWord) {
        SetWord(statusWord);
        return panel->GenerateCommandWord(command, statusWord);
    }

    CDriveStatus status;
    std::unique_ptr<Panel> panel;

private:
    bool m_panelLink;
};

// One call of Command: the command number, the status word it meets and the command word expected,
// with -1 for a command that is refused. The field is an int so that it can hold -1 beside the
// 16-bit words.
struct CommandCase {
    int command;
    DWORD statusWord;
    int expected;
};
} // namespace

// Each result is the command's own value combined with what the drive is doing. Resetting a drive
// with status 0x0404, running in reverse, gives 0x0080 | 0x0008 | 0x0800 = 0x0888, so the reset
// does not drop the run or the direction. A command that would change nothing gives -1, such as
// starting a running drive or reversing one that already reports reverse. The control value 0x0400
// appears in none of the results.
TEST(ControlPanelCommands, ARegisterDriveCommandKeepsItsRunStateAndDirection) {
    HandSetDrive<CACControlPanel> drive;
    drive.status.SetMasks(kRunning, 0x0008, 0x0080, kRemote, kReverseStatus, 0);
    drive.panel->SetMasks(kRemote, kRunning, kReverseStatus, kStart, kStop, kReset, kForward, kReverse, kControl);
    // Command 5 sends this value, which is set apart from the other masks. With status 0x0404 it
    // becomes 0x0100 | 0x0008 | 0x0800 = 0x0908, and with status 0 it goes out alone.
    drive.panel->SetResetAckValue(kResetAck);
    const CommandCase cases[] = {
        {0, 0x0000, 0x0008}, {0, 0x0400, 0x0808}, {0, 0x0004, -1},     {1, 0x0004, 0x0010},
        {1, 0x0404, 0x0810}, {1, 0x0000, -1},     {2, 0x0004, 0x0808}, {2, 0x0400, -1},
        {3, 0x0000, -1},     {3, 0x0404, 0x0028}, {4, 0x0404, 0x0888}, {5, 0x0404, 0x0908},
        {5, 0x0000, 0x0100}, {6, 0x0000, -1},     {42, 0x0000, -1},
    };
    for (const CommandCase& c : cases)
        EXPECT_EQ(drive.Command(c.command, c.statusWord), c.expected)
            << "command " << c.command << " status " << std::hex << c.statusWord;
}

TEST(ControlPanelCommands, CommandValuesThatShareBitsAreCombinedNotAdded) {
    HandSetDrive<CACControlPanel> drive;
    drive.status.SetMasks(kRunning, 0, 0, kRemote, kReverseStatus, 0);
    // The reverse value 0x0010 is already contained in the start value 0x0018. Adding them would
    // give 0x0028, which loses bit 0x0010 and sets 0x0020, the forward bit in this very set of
    // masks.
    drive.panel->SetMasks(kRemote, kRunning, kReverseStatus, 0x0018, kStop, kReset, kForward, 0x0010, kControl);
    EXPECT_EQ(drive.Command(0, kReverseStatus), 0x0018);   // added, it would be 0x0028
}

// No state is combined into the word and none blocks it: command 0 gives its 0xA800 even while the
// running bit is set, where the register drive above answers -1. Commands 8 and 9 share the value
// 0x0200, and numbers without a stored value give -1.
TEST(ControlPanelCommands, ADCDriveSendsItsStoredValueWhateverItsState) {
    HandSetDrive<CDCControlPanel> drive;
    drive.panel->SetMasks(kRemote, kRunning, 0x2000, 0x1000, 0xA800, 0x0400, 0x0080, 0x0800, 0x0100, 0x0200);
    const CommandCase cases[] = {{0, kRunning, 0xA800}, {1, 0, 0x0400}, {2, 0, -1},     {3, 0, -1},
                                 {4, 0, 0x0080},        {5, 0, -1},     {6, 0, 0x0100}, {7, 0, 0x0800},
                                 {8, 0, 0x0200},        {9, 0, 0x0200}, {10, 0, -1}};
    for (const CommandCase& c : cases) EXPECT_EQ(drive.Command(c.command, c.statusWord), c.expected) << c.command;
    // The word 0x1200 sets 0x0200 and 0x1000, the first and fourth values given to SetMasks, and
    // leaves the third, 0x2000, clear. This drive reads that as local mode with the contactor
    // closed.
    drive.SetWord(0x1200);
    EXPECT_TRUE(drive.panel->IsLocalMode());
    EXPECT_TRUE(drive.panel->IsContactorClosed());
    EXPECT_FALSE(drive.panel->IsContactorOpened());
}

// The calls form one sequence and their order matters, because the panel keeps the run bit 2 and
// the reverse bit 1024 from one command to the next. These bits come from earlier commands, not
// from the status word: the reset is sent at 0x000E, where 0x0400 is clear, and still carries the
// 1024 left by the reverse before it. Refused commands leave both bits as they were.
TEST(ControlPanelCommands, APanelLinkCommandCarriesTheKeptOnRunAndReverseBits) {
    HandSetDrive<CPanelLinkControlPanel> drive(true);
    drive.status.SetMasks(0x0006, 0x0008, 0x0080, kRemote, 0x0800, 0);
    drive.panel->SetMasks(kRemote, 0x0006, 0x0800, kStart, kStop, kReset, kForward, 0x0040, 0);
    EXPECT_EQ(drive.Command(0, 0x0000), 0x0008 | 2);                 // start sets the run bit
    EXPECT_EQ(drive.Command(0, 0x0006), -1);                         // already running
    // The sum is 0x044A: the reverse value 0x0040, the start value 8 because both running bits are
    // set, the run bit 2 kept since the start, and 1024, which this command sets and later ones
    // carry on.
    EXPECT_EQ(drive.Command(2, 0x0006), 0x0040 | 8 | 2 | 1024);      // reverse of a running drive
    EXPECT_EQ(drive.Command(4, 0x0006), -1);                         // no fault: nothing to reset
    // Bit 0x0008 of the status word is the fault that lets the reset through. The start value is
    // also 0x0008, but it belongs to the command word and is not part of this result, 0x0482.
    EXPECT_EQ(drive.Command(4, 0x000E), 0x0080 | 2 | 1024);
    EXPECT_EQ(drive.Command(1, 0x0006), 0x0010 | 1024);              // stop clears the run bit
    // The start value 8 is present because 0x0C06 contains both running bits, 0x0006. The run bit
    // 2 is missing although the status word has it, since the stop just before cleared the kept
    // one.
    EXPECT_EQ(drive.Command(3, 0x0C06), 0x0020 | 8);                 // forward clears the reverse bit
    // Run enabled without running is a standing drive: its direction carries no start.
    EXPECT_EQ(drive.Command(2, 0x0002), 0x0040 | 1024);
    // Only 0x0002 of the running mask 0x0006 is set, so no start value is added, and forward has
    // just cleared the 1024 that the previous line set.
    EXPECT_EQ(drive.Command(3, 0x0402), 0x0020);
    EXPECT_EQ(drive.Command(23, 0x0000), -1);
}

// The control bit follows kRemote in the status word, except that command 8 adds it without
// kRemote and command 9 leaves it out despite kRemote. The reverse bit follows status bit 0x0400
// even though the reverse status mask is given as 0 here. The kept word mostly equals the word
// sent, but command 0 keeps it without the start bit, while command 13 keeps start as well.
TEST(ControlPanelCommands, ASAPCommandWordAndTheWordKeptForTheStatusReads) {
    CSAPControlPanel panel(false, false);
    panel.SetMasks(kRemote, kRunning, 0, kStart, kStop, kReset, kForward, kReverse, kControl);
    struct SapCase {
        int command;
        DWORD statusWord;
        int expected;
        DWORD kept;
    };
    // The same value as kControl, but in the status word it reports reverse. In the row for
    // command 8 it therefore accounts for kReverse in the result, not for kControl.
    const DWORD rev = 0x0400;
    const SapCase cases[] = {
        {0, kRemote | rev, kStart | kReverse | kControl, kReverse | kControl},
        {1, 0, kStop, 0},
        {2, kRemote, kReverse | kControl, kReverse | kControl},
        {3, 0, kForward, kForward},
        {8, rev, kControl | kReverse, kControl | kReverse},
        {9, kRemote, 0, 0},
        {11, kRemote, 64 | kControl, 64 | kControl},
        {13, 0, kStart | 64, kStart | 64},
        {15, rev | kRemote, kControl | 1 | kReverse, kControl | 1 | kReverse},
        {6, 0, -1, kControl | 1 | kReverse},
    };
    // All rows use one panel, so their order counts: command 6 is refused, and the kept word
    // expected there is the one left by command 15.
    for (const SapCase& c : cases) {
        EXPECT_EQ(panel.GenerateCommandWord(c.command, c.statusWord), c.expected) << c.command;
        EXPECT_EQ(panel.GetKeptCommandWord(), c.kept) << c.command;
    }
    // A reset keeps the start bit of a running drive and leaves the kept word alone.
    EXPECT_EQ(panel.GenerateCommandWord(4, kRunning | kRemote), static_cast<int>(kReset | kStart | kControl));
    // The reset word contained kReset and kStart, yet the kept word is still the one from command
    // 15, which the refused command 6 did not touch either.
    EXPECT_EQ(panel.GetKeptCommandWord(), kControl | 1 | kReverse);
}

// The running mask 0x0006 has two bits and both must be set. While the drive stands, the direction
// comes from the request bit 0x0400; once it runs, the reverse mask 0x0800 decides.
TEST(DriveStatusFlags, APanelLinkDriveRunsOnlyWithAllRunningBitsAndReportsItsRequestedDirectionWhenStopped) {
    HandSetDrive<CPanelLinkControlPanel> drive(true);
    drive.status.SetMasks(0x0006, 0x0008, 0x0080, kRemote, 0x0800, 0);
    drive.SetWord(0x0004);   // running, but the run enable is missing: neither running nor stopped
    EXPECT_FALSE(drive.status.IsRunning());
    EXPECT_FALSE(drive.status.IsStopped());
    drive.SetWord(0x0800);   // stopped, reverse mask set, reverse not requested
    EXPECT_TRUE(drive.status.IsForward());
    drive.SetWord(0x0400);
    EXPECT_TRUE(drive.status.IsReverse());
    // Both running bits are set, so 0x0800 now counts as reverse although the request bit 0x0400
    // is clear. The same 0x0800 on the stopped drive above read as forward.
    drive.SetWord(0x0806);
    EXPECT_TRUE(drive.status.IsRunning());
    EXPECT_TRUE(drive.status.IsReverse());
    drive.SetWord(0x0088);
    EXPECT_TRUE(drive.status.IsFault());
    EXPECT_TRUE(drive.status.IsWarning());
}

// The running mask is the same 0x0006 as for the panel link drive, but here 0x0004 alone is
// enough. The direction comes from the reverse mask whether the drive runs or stands.
TEST(DriveStatusFlags, ARegisterDriveRunsWithAnyRunningBit) {
    HandSetDrive<CACControlPanel> drive;
    drive.status.SetMasks(0x0006, 0x0008, 0x0080, kRemote, kReverseStatus, 0);
    drive.SetWord(0x0004);
    EXPECT_TRUE(drive.status.IsRunning());
    EXPECT_TRUE(drive.status.IsForward());
    drive.SetWord(0x0400);
    EXPECT_TRUE(drive.status.IsReverse());
    EXPECT_TRUE(drive.status.IsStopped());
    // No fault registers were handed over, so the count is 0, and asking for entry 0, already past
    // the end, gives 0.
    EXPECT_EQ(drive.status.GetFaultLoggerCount(), 0);
    EXPECT_EQ(drive.status.GetError(0), 0);
}

// --- building panels and status from definition files ---

class ControlBuild : public ::testing::Test, public TextsFixture {
protected:
    void SetUp() override { LoadTexts(); }
    void TearDown() override { UnloadTexts(); }

    // The name is the same for each text, so the returned path stands for the text written last. A
    // test with several definitions builds its drive from one before it writes the next.
    CString Definition(const std::string& text) {
        folder.Write("drive.ini", text);
        return FileIn(folder, "drive.ini");
    }

    // Status and panel sections of a register drive, with room for changes.
    static std::string RegisterDriveFile(const std::string& command = "Register=301\r\n",
                                         const std::string& faultLogger = "") {
        // The command text goes straight under [Command], so an empty string leaves the section
        // without its register but with its masks. The fault logger text must bring its own
        // section header. [Reference] has to stay the last fixed section, because a test below
        // removes it by cutting the text off at that point; others search for exact lines such as
        // "Register=303".
        return "[ParameterTable]\r\nRegister=3301\r\n"
               "[Status]\r\nRegister=303\r\nRunning=0x0004\r\nFaulted=0x0008\r\nWarning=0x0080\r\n"
               "Control=0x0200\r\nReverseActual=0x0400\r\n"
               "[AdvancedStatus]\r\nRegister=304\r\nResolution=1\r\nUnit=\r\n"
               "[AdvancedCommand]\r\nRegister=302\r\nResolution=1\r\nUnit=\r\n"
               "[Frequency]\r\nRegister=103\r\nResolution=10\r\nUnit=Hz\r\n"
               "[Current]\r\nRegister=104\r\nResolution=10\r\nUnit=A\r\n"
               "[Power]\r\nRegister=106\r\nResolution=10\r\nUnit=kW\r\n"
               "[Speed]\r\nRegister=102\r\nResolution=1\r\nUnit=rpm\r\n"
               "[Command]\r\n" + command + "Start=0x0008\r\nStop=0x0010\r\nControl=0x0400\r\n"
               "[Reference]\r\nRegister=310\r\nMin=0\r\nMax=500\r\nResolution=10\r\nUnit=Hz\r\n" +
               faultLogger;
    }

    TempFolder folder;
};

// The DC mode of a SAP panel follows from neither number alone: 936 has it with type 2 but not
// with type 1, and type 2 has it with 876 and 936 but not with 296.
TEST_F(ControlBuild, EachDriveKindGetsItsPanel) {
    struct KindCase {
        const char* file;
        std::unique_ptr<CDriveInfo> info;
        bool ac, dc, panelLink, sap, sapDCMode;
    };
    KindCase cases[] = {
        {"MVR612.ini", Identification(1, 612), true, false, false, false, false},
        {"GVR612.ini", Identification(2, 612), false, true, false, false, false},
        {"MvrLStd.ini", PanelLinkIdentification(), false, false, true, false, false},
        {"MVR876.ini", Identification(1, 876), false, false, false, true, false},
        {"GVR936.ini", Identification(2, 936), false, false, false, true, true},
        {"GVR876.ini", Identification(2, 876), false, false, false, true, true},
        {"MVR296.ini", Identification(2, 296), false, false, false, true, false},
        {"MVR936-type1", Identification(1, 936), false, false, false, true, false},
    };
    // The rows are taken by non-const reference because each one's identification is moved into
    // the drive that is built from it. After that, c.info is empty.
    for (KindCase& c : cases) {
        // "MVR936-type1" is a label, not a file: that row reads MVR876.ini, so only the
        // identification makes it a 936. The std::string makes this a comparison of text rather
        // than of pointers.
        const CString file = c.file == std::string("MVR936-type1") ? DriveFile("MVR876.ini") : DriveFile(c.file);
        BuiltDrive built(std::move(c.info), file, folder.Path());
        SCOPED_TRACE(c.file);
        // A file that cannot be read ends the whole test here, as the checks below would say
        // nothing about the panel kind.
        ASSERT_TRUE(built.readOk);
        EXPECT_TRUE(built.statusBuilt) << built.context.errorText.ToUtf8();
        EXPECT_TRUE(built.panelBuilt) << built.context.errorText.ToUtf8();
        CControlPanel* panel = built.panel.get();
        // A dynamic_cast also succeeds for a derived class, so each row states which kinds the
        // panel must not be as well as the one it is.
        EXPECT_EQ(dynamic_cast<CACControlPanel*>(panel) != nullptr, c.ac);
        EXPECT_EQ(dynamic_cast<CDCControlPanel*>(panel) != nullptr, c.dc);
        EXPECT_EQ(dynamic_cast<CPanelLinkControlPanel*>(panel) != nullptr, c.panelLink);
        auto* sap = dynamic_cast<CSAPControlPanel*>(panel);
        EXPECT_EQ(sap != nullptr, c.sap);
        if (sap) {
            EXPECT_EQ(sap->IsDCMode(), c.sapDCMode);
        }
        EXPECT_TRUE(built.ini.m_errorText.IsEmpty()) << built.ini.m_errorText.ToUtf8();
    }
}

TEST_F(ControlBuild, TheMasksOfTheDefinitionFileReachThePanel) {
    BuiltDrive built(Identification(1, 612), DriveFile("MVR612.ini"), folder.Path());
    ASSERT_TRUE(built.panel);
    DWORD masks[9] = {};
    // The order is that of the nine arguments of SetMasks: remote, running, reverse status, start,
    // stop, reset, forward, reverse, control. The value 0x0400 is thus expected twice, at index 2
    // as a status bit and at index 8 as a command bit.
    built.panel->GetMasks(&masks[0], &masks[1], &masks[2], &masks[3], &masks[4], &masks[5], &masks[6], &masks[7],
                          &masks[8]);
    const DWORD expected[9] = {0x0200, 0x0004, 0x0400, 0x0008, 0x0010, 0x0080, 0x0020, 0x0800, 0x0400};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(masks[i], expected[i]) << i;
    EXPECT_EQ(built.status->GetFaultLoggerCount(), 3);
}

// The dot decides the kind of value: "2.1" is split into group 2 and index 1, while "301" stays a
// plain register number. Both reads use the same flags, so only the text makes the difference.
TEST_F(ControlBuild, ACommandRegisterWrittenAsGroupAndIndexIsAPanelLinkValue) {
    CIniFile ini(Definition("[Command]\r\nRegister=2.1\r\n[Plain]\r\nRegister=301\r\n"));
    ASSERT_TRUE(ini.ReadFile());
    CControlParameter command, plain;
    ASSERT_TRUE(CControlBuild::ReadValue(ini, L"Command", true, false, false, false, false, &command));
    ASSERT_TRUE(CControlBuild::ReadValue(ini, L"Plain", true, false, false, false, false, &plain));
    WORD group = 0, index = 0;
    command.GetLargeDriveParameter(group, index);
    EXPECT_TRUE(command.IsPanelLinkParameter());
    EXPECT_EQ(group, 2);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(plain.IsPanelLinkParameter());
    EXPECT_EQ(plain.GetRegister(), 301);
}

TEST_F(ControlBuild, ARegisterDriveWithoutItsCommandRegisterFailsWithTheFileError) {
    BuiltDrive built(Identification(1, 612), Definition(RegisterDriveFile("")), folder.Path());
    EXPECT_TRUE(built.statusBuilt);
    EXPECT_FALSE(built.panelBuilt);
    EXPECT_TRUE(built.panel);   // the drive keeps a panel without values
    EXPECT_EQ(built.context.errorText.Left(Text(50).GetLength()), Text(50));
    // The error text consists of string 50, a line break, the detail and another line break. More
    // than two characters beyond string 50 therefore means that the detail is not empty.
    EXPECT_GT(built.context.errorText.GetLength(), Text(50).GetLength() + 2);
    EXPECT_TRUE(built.ini.m_errorText.IsEmpty());
}

TEST_F(ControlBuild, APanelLinkDriveWithoutReferenceKeepsAPanelThatDoesNothing) {
    std::string file = RegisterDriveFile();
    // Cuts from the section header to the end of the text, which removes only [Reference] as no
    // fault logger text was asked for.
    file = file.substr(0, file.find("[Reference]"));
    // The 12 is the length of "Register=301", so the line break after it stays in place.
    file.replace(file.find("Register=301"), 12, "Register=7.1");
    file.replace(file.find("Register=303"), 12, "Register=8.1");
    MessageRecorder boxes;
    BuiltDrive built(PanelLinkIdentification(), Definition(file), folder.Path());
    // The missing reference does not count as a failed build: the flag is true and the error text
    // stays empty. It shows only in use, where calls return false and the reference reads as a
    // fixed text.
    EXPECT_TRUE(built.panelBuilt);
    ASSERT_TRUE(built.panel);
    EXPECT_FALSE(built.panel->UploadReference());
    EXPECT_FALSE(built.panel->SetReferenceStringValue(L"10"));
    EXPECT_EQ(built.panel->GetReferenceStringValue(), CString(L"Out of memory"));
    EXPECT_FALSE(built.panel->Start());
    EXPECT_TRUE(built.context.errorText.IsEmpty());
}

// A definition without the section builds with a count of 0. Once the section is there, each
// register from 1 up to RegisterCount must be present: the first case names 1 and 3 with a count
// of 3, so register 2 is missing and no status is left.
TEST_F(ControlBuild, TheFaultLoggerIsOptionalButEachOfItsRegistersIsNot) {
    BuiltDrive without(Identification(1, 612), Definition(RegisterDriveFile()), folder.Path());
    EXPECT_TRUE(without.statusBuilt);
    EXPECT_EQ(without.status->GetFaultLoggerCount(), 0);

    MessageRecorder boxes;   // the panel build finds no status
    struct Case {
        const char* name;
        std::string faultLogger;
        CString detail;   // what the error text says after string 50
    };
    const Case cases[] = {
        {"a register missing", "[FaultLogger]\r\nRegisterCount=3\r\nRegister1=401\r\nRegister3=413\r\n", CString()},
        // Bounded by the section's entries, not allocated and looked up one by one.
        {"a count beyond the entries", "[FaultLogger]\r\nRegisterCount=2000000000\r\nRegister1=401\r\n",
         CLibraryFrame::ReplaceAll(Text(936), L"REPLACE", L"2000000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltDrive broken(Identification(1, 612), Definition(RegisterDriveFile("Register=301\r\n", c.faultLogger)),
                          folder.Path());
        EXPECT_FALSE(broken.statusBuilt);
        EXPECT_FALSE(broken.status);
        EXPECT_EQ(broken.context.errorText.Left(Text(50).GetLength()), Text(50));
        // An empty detail means that only the start of the message is checked; otherwise the whole
        // text must match, line breaks included.
        if (!c.detail.IsEmpty()) {
            EXPECT_EQ(broken.context.errorText, Text(50) + L"\n" + c.detail + L"\n");
        }
    }
}

TEST_F(ControlBuild, ASAPDriveNeedsNoStatusRegisterButItsMasks) {
    std::string file = RegisterDriveFile();
    // The 14 characters include the line break, so the whole line disappears. The [Status] section
    // keeps its masks.
    file.replace(file.find("Register=303\r\n"), 14, "");
    BuiltDrive sap(Identification(1, 876), Definition(file), folder.Path());
    EXPECT_TRUE(sap.statusBuilt) << sap.context.errorText.ToUtf8();

    // This edit comes on top of the first one, so the register is still missing. As the build
    // above succeeded without it, the failure here is due to the Faulted mask alone.
    file.replace(file.find("Faulted=0x0008\r\n"), 16, "");
    MessageRecorder boxes;
    BuiltDrive noMask(Identification(1, 876), Definition(file), folder.Path());
    EXPECT_FALSE(noMask.statusBuilt);
}

TEST(ControlPanelSettings, TheSettingsFolderHandedInWinsOverTheDefinitionDirectory) {
    TempFolder definitions;
    TempFolder settings;
    definitions.Write("cpvn2.ini", "[ServiceAccess]\r\nControlBusOnCode=0x2222\r\n");
    settings.Write("cpvn2.ini", "[ServiceAccess]\r\nControlBusOnCode=0x1111\r\n");
    CControlPanelSettings::SetSettingsDirectory(settings.Path());
    const auto fromSettings = CControlPanelSettings(definitions.Path()).GetServiceCodes();
    // The directory is static and would outlive this test, so it is emptied before the second read
    // and before any check. The next test relies on this, since its own folder counts only while
    // no settings folder is set.
    CControlPanelSettings::SetSettingsDirectory(CString());
    const auto fromDefinitions = CControlPanelSettings(definitions.Path()).GetServiceCodes();
    EXPECT_EQ(fromSettings.busControlOn, 0x1111);
    EXPECT_EQ(fromDefinitions.busControlOn, 0x2222) << "without a folder handed in the definition directory's file counts";
}

TEST(ControlPanelSettings, TheServiceAccessCodesComeFromTheSettingsFileOrTheirDefaults) {
    TempFolder folder;
    const CControlPanelSettings::ServiceCodes defaults;
    const auto none = CControlPanelSettings(folder.Path()).GetServiceCodes();
    EXPECT_EQ(none.clearLock, defaults.clearLock);
    EXPECT_EQ(none.busControlOn, defaults.busControlOn);
    // Only two keys are given, so the remaining codes must keep their defaults. The mask is
    // written without 0x and is still read as hexadecimal: "00F0" gives 0x00F0, which is 240.
    folder.Write("cpvn2.ini", "[ServiceAccess]\r\nControlBusOnCode=0x1111\r\nControlServiceDataMask=00F0\r\n");
    const auto read = CControlPanelSettings(folder.Path()).GetServiceCodes();
    EXPECT_EQ(read.busControlOn, 0x1111);
    EXPECT_EQ(read.serviceDataMask, 0x00F0);
    EXPECT_EQ(read.busControlOff, defaults.busControlOff);
    EXPECT_EQ(read.hiddenOn, defaults.hiddenOn);
}
