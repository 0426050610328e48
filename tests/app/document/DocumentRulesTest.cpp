// The drive document's rules without windows: command enabling, model names,
// the comparison of two identifications and the title; the status panel's texts;
// the Comm Settings dialog's value mapping; the checks of a parameter file.
#include <gtest/gtest.h>

#include "CommSettingsRules.h"
#include "DriveDocRules.h"
#include "DriveStatusTexts.h"
#include "ParameterFileChecks.h"
#include "ParameterSetIdentity.h"

using namespace DriveDocRules;

// Two inputs decide the enables: whether the drive is online and whether it holds a connection.
// The online menu needs a connection held while offline, the offline menu follows the online state
// alone, and the three buttons follow the connection alone.
TEST(DriveDocRules, CommandsFollowTheOnlineStateAndTheConnection) {
    struct Case {
        bool online, holds;
        bool onlineMenu, offlineMenu, buttons;
    };
    // The four rows are every combination of online and holds. In the last one, online with no
    // connection held, the offline menu stays enabled although its button is grey, so menu and
    // button must not be derived from one shared condition.
    for (const Case& c : {Case{false, false, false, false, false}, Case{false, true, true, false, true},
                          Case{true, true, false, true, true}, Case{true, false, false, true, false}}) {
        const CommandEnables e = DocumentCommandEnables({c.online, c.holds, false});
        EXPECT_EQ(e.onlineMenu, c.onlineMenu) << c.online << c.holds;
        EXPECT_EQ(e.offlineMenu, c.offlineMenu) << c.online << c.holds;
        EXPECT_EQ(e.onlineButton, c.buttons);
        EXPECT_EQ(e.offlineButton, c.buttons);
        EXPECT_EQ(e.refresh, c.buttons);
    }
    // The third flag is false throughout the loop above, so it is tried here by itself: set, it
    // enables the tool with no drive online and no connection; cleared, it leaves the tool
    // disabled even when both are there.
    EXPECT_TRUE(DocumentCommandEnables({false, false, true}).spTool) << "the tool follows the frame alone";
    EXPECT_FALSE(DocumentCommandEnables({true, true, false}).spTool);
}

// Letter case is ignored and type and number are found independently, so a text can yield one
// without the other: GV gives type 2 and number -1, XY12ab34 gives type -1 and number 12. The
// number is the first run of digits; the 34 after the letters is not appended.
TEST(DriveDocRules, ModelNamesGiveTypeAndNumber) {
    const struct {
        const wchar_t* text;
        int type, number;
    } cases[] = {{L"MVK876", 1, 876}, {L"mvr612", 1, 612}, {L"gvR936", 2, 936}, {L"M", -1, -1},
                 {L"", -1, -1},       {L"XY12ab34", -1, 12}, {L"GV", 2, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetTypeFromText(c.text), c.type) << CString(c.text).ToUtf8();
        EXPECT_EQ(GetNumberFromText(c.text), c.number) << CString(c.text).ToUtf8();
    }
}

TEST(DriveDocRules, TheFirstMatchingComparisonRuleDecides) {
    // The fields are type, model number, version and serial number. A zero version or serial means
    // that the value is not known.
    const Identity drive{1, 876, 0x2410, 77};
    // The order of the rules is what these rows pin down. Type and model come first, so 612
    // against 876 is Different even though that document has no version, which alone would ask the
    // user. Versions decide only when both serials are 0; a serial known on one side only, 0
    // against 77, is Different without asking.
    const struct {
        const char* name;
        Identity bus, document;
        Comparison expected;
    } cases[] = {
        {"same serial", drive, drive, Comparison::Same},
        {"other type", {2, 876, 0x2410, 77}, drive, Comparison::Different},
        {"other model", {1, 612, 0x2410, 77}, drive, Comparison::Different},
        {"document without version", drive, {1, 876, 0, 77}, Comparison::AskNoVersion},
        {"model differs before the version is looked at", {1, 612, 1, 1}, {1, 876, 0, 0}, Comparison::Different},
        {"no serials, same version", {1, 876, 0x2410, 0}, {1, 876, 0x2410, 0}, Comparison::AskNoSerial},
        {"no serials, other version", {1, 876, 0x2411, 0}, {1, 876, 0x2410, 0}, Comparison::Different},
        {"other serial", {1, 876, 0x2410, 78}, drive, Comparison::Different},
        {"one serial missing", {1, 876, 0x2410, 0}, drive, Comparison::Different},
    };
    // The bus identification goes first and the document's second. The sides are not
    // interchangeable for a reader of the table: the version missing in the AskNoVersion row is
    // the document's.
    for (const auto& c : cases) EXPECT_EQ(CompareIdentities(&c.bus, &c.document), c.expected) << c.name;
    EXPECT_EQ(CompareIdentities(nullptr, &drive), Comparison::Missing);
    EXPECT_EQ(CompareIdentities(&drive, nullptr), Comparison::Missing);
}

TEST(DriveDocRules, TheTitleNamesTheOpenPort) {
    // The port number is appended directly to the prefix text, so the prefix carries no trailing
    // space.
    EXPECT_EQ(DocumentTitle(L"Drive N/A", L"Using COM", true, 1), CString(L"Drive N/A - Using COM1"));
    EXPECT_EQ(DocumentTitle(L"Drive N/A", L"Using COM", false, 1), CString(L"Drive N/A"));
}

// An offline drive beside the online one, whose port is open, is not named by the port.
TEST(DriveDocRules, TheTitleNamesTheConnectionOfTheDocumentItself) {
    // Being online outranks everything else: the port is named even for a drive opened from a
    // file. Otherwise the Offline suffix needs a drive and no file, and the open port 7 in the
    // state must not leak into the title.
    struct Case {
        const char* what;
        TitleState state;
        const wchar_t* title;
    } cases[] = {
        {"online", {true, true, 7, true, false}, L"MVR612 - Using COM7"},
        {"online from a file", {true, true, 7, true, true}, L"MVR612 - Using COM7"},
        {"offline beside an online drive", {false, true, 7, true, false}, L"MVR612 - Offline"},
        {"offline, port closed", {false, false, 0, true, false}, L"MVR612 - Offline"},
        {"offline with a file", {false, true, 7, true, true}, L"MVR612"},
        {"no drive yet", {false, true, 7, false, false}, L"MVR612"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentTitle(L"MVR612", c.state, L"Using COM", L"Offline"), CString(c.title)) << c.what;
}

TEST(DriveStatusTexts, WordsAreShownThirtyTwoBitsWideForSAPDrives) {
    using namespace DriveStatusTexts;
    // For these drives the first word of each pair becomes the high half and its extension the low
    // half: status 1 with extension 0 gives 0x10000, control 0x1234 with 0xABCD gives 0x1234ABCD.
    const Words sap = SampleWords(true, 1, 0, 0x1234, 0xABCD);
    EXPECT_EQ(sap.status, 0x10000u);
    EXPECT_EQ(sap.control, 0x1234ABCDu);
    // The wide binary text is two rows of 16 digits, high half first, with a single b at the very
    // end. Bit 16 of 0x10000 is therefore the last digit of the first row.
    EXPECT_EQ(BinaryText(sap.status, true), CString(L"0000000000000001\n0000000000000000b"));
    EXPECT_EQ(HexText(sap.status, true), CString(L"00010000h"));
    const Words plain = SampleWords(false, 1, 0xFFFF, 0x00AB, 0xFFFF);
    EXPECT_EQ(plain.status, 1u) << "the extensions of other drives are not shown";
    EXPECT_EQ(plain.control, 0xABu);
    EXPECT_EQ(BinaryText(plain.status, false), CString(L"0000000000000001b"));
    EXPECT_EQ(HexText(plain.control, false), CString(L"00ABh"));
}

TEST(DriveStatusTexts, DirectionStateAndControlPlace) {
    using namespace DriveStatusTexts;
    // The flag and the speed text contradict each other in these calls, which shows which one is
    // used: type 2 ignores the flag, type 1 ignores the text.
    EXPECT_FALSE(IsForward(2, true, L"-12.0")) << "a DC drive's direction is its speed's sign";
    EXPECT_TRUE(IsForward(2, false, L"12.0"));
    EXPECT_FALSE(IsForward(1, false, L"12.0")) << "an AC drive reports its direction";
    // A fault hides a warning that is present at the same time.
    EXPECT_EQ(DriveState(true, true), kFault);
    EXPECT_EQ(DriveState(false, true), kWarning);
    EXPECT_EQ(DriveState(false, false), kOK);
    // With the first argument true, the second picks auto, and only without it does the third
    // choose between hand and off. With the first argument false the answer is remote or local.
    const UINT kHand = 361, kOff = 362, kAuto = 11104, kRemote = 11102, kLocal = 11103;
    EXPECT_EQ(ControlModeTextId(true, false, true), kHand);
    EXPECT_EQ(ControlModeTextId(true, false, false), kOff);
    EXPECT_EQ(ControlModeTextId(true, true, true), kAuto);
    EXPECT_EQ(ControlModeTextId(false, true, true), kRemote);
    EXPECT_EQ(ControlModeTextId(false, false, false), kLocal);
}

TEST(CommSettingsRules, ListsShowAndStoreTheBusSettings) {
    using namespace CommSettingsRules;
    EXPECT_EQ(ParityIndex(2), 2);
    EXPECT_EQ(ParityIndex(7), 0) << "an unknown parity shows None";
    EXPECT_EQ(ParityFromIndex(1), 1);
    EXPECT_EQ(StopBitsIndex(1), 0) << "one and a half shows as 1";
    EXPECT_EQ(StopBitsIndex(2), 1);
    EXPECT_EQ(StopBitsFromIndex(0), 0) << "and is stored as one";
    EXPECT_EQ(StopBitsFromIndex(1), 2);
    EXPECT_EQ(DataBitsIndex(8), 1);
    EXPECT_EQ(DataBitsFromIndex(0), 7);
    // The rate is matched as text against the start of each entry, so 1 lands on the entry that
    // 11200 finds. A rate that no entry begins with gives -1, not a default entry.
    EXPECT_EQ(BaudIndex(BaudRates(), 11200), 1);
    EXPECT_EQ(BaudIndex(BaudRates(), 115200), 5);
    EXPECT_EQ(BaudIndex(BaudRates(), 1), 1) << "the first entry that begins with the digits";
    EXPECT_EQ(BaudIndex(BaudRates(), 2), -1);
    EXPECT_EQ(BaudIndex(BaudRates(), 14400), -1);
}

TEST(CommSettingsRules, PortsAreFoundByTheirCOMName) {
    using namespace CommSettingsRules;
    // The search takes the first entry beginning with the COM name, so list order matters: with
    // COM10 ahead of COM3, port 1 finds index 0. A port without a match also gives 0, and only an
    // empty list gives -1.
    const std::vector<CString> sorted = {L"COM10  (/dev/ttyS9)", L"COM3  (/dev/ttyS2)"};
    EXPECT_EQ(FindPortEntry(sorted, 1), 0) << "COM10 begins with COM1";
    EXPECT_EQ(FindPortEntry(sorted, 3), 1);
    EXPECT_EQ(FindPortEntry({L"COM2", L"COM3"}, 7), 0) << "a port not present selects the first entry";
    EXPECT_EQ(FindPortEntry({}, 1), -1);
    EXPECT_EQ(PortFromText(L"COM10  (/dev/ttyS9)"), 10);
    EXPECT_EQ(PortFromText(L"com7  (/tmp/ports/COM7)"), 7);
    // The number keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(PortFromText(L"COM300"), 44) << "narrowed to 8 bits";
    EXPECT_EQ(PortText({3, L"/dev/ttyS2"}), CString(L"COM3  (/dev/ttyS2)"));
}

// A version that reads n/a never counts as equal, even to another n/a, so two sets with unread HW
// versions still differ.
TEST(ParameterFileChecks, TheFamilyAndTheVersionsDecideWhetherAFileGoesIntoTheDrive) {
    struct Case {
        const char* what;
        ParameterSetIdentity drive;
        ParameterSetIdentity file;
        bool familyDiffers;
        bool versionsDiffer;
    } cases[] = {
        {"the same set", {L"MVR612", L"231", L"EUR_400V"}, {L"MVR612", L"231", L"EUR_400V"}, false, false},
        {"another family", {L"MVR612", L"231", L"EUR_400V"}, {L"GVR612", L"120", L"EUR_400V"}, true, true},
        {"another OS version", {L"MVR876", L"2410", L"A"}, {L"MVR876", L"2411", L"A"}, false, true},
        {"another HW version", {L"MVR876", L"2410", L"A"}, {L"MVR876", L"2410", L"B"}, false, true},
        {"HW versions not read on both sides", {L"MVR936", L"7110", L"n/a"}, {L"MVR936", L"7110", L"n/a"}, false,
         true},
        {"HW version of the file not read", {L"MVR936", L"7110", L"X"}, {L"MVR936", L"7110", L"n/a"}, false, true},
        {"names compared with case", {L"MVR612", L"1", L"1"}, {L"mvr612", L"1", L"1"}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!c.drive.SameFamily(c.file), c.familyDiffers) << c.what;
        // Versions are compared only within one family, so the versionsDiffer value of the rows
        // with another family is not checked.
        if (!c.familyDiffers) {
            EXPECT_EQ(c.drive.VersionsDiffer(c.file), c.versionsDiffer) << c.what;
        }
    }
}

TEST(ParameterFileChecks, TheQuestionNamesBothSidesAndTheFileKindsAreKnownByName) {
    // The first set fills the FILE placeholders and the second the BROWSER ones; swapping the
    // arguments would exchange the two sides in the question.
    const CString question = ParameterSetIdentity::Describe(
        L"File REPLACE_FILE_NAME REPLACE_FILE_OS REPLACE_FILE_HW, drive REPLACE_BROWSER_NAME REPLACE_BROWSER_OS "
        L"REPLACE_BROWSER_HW",
        {L"MVR876", L"2411", L"n/a"}, {L"MVR876", L"2410", L"A"});
    EXPECT_EQ(question, CString(L"File MVR876 2411 n/a, drive MVR876 2410 A"));
    EXPECT_EQ(parfilechecks::OpenVersionQuestionId(false), 13050u);
    EXPECT_EQ(parfilechecks::OpenVersionQuestionId(true), 13051u);

    // Both checks run on every row, so a path must also fail as a large drive name and a name as a
    // backup. The backup extension must end the text, in any case: .PVB passes, .pvbx does not. A
    // large name may carry a suffix, as Mvr918PFC does, but mvk936 shows that the number alone is
    // not enough.
    struct Case {
        const wchar_t* text;
        bool backup;
        bool largeName;
    } cases[] = {
        {L"/x/drive.pvb", true, false}, {L"/x/DRIVE.PVB", true, false}, {L"/x/drive.pvp", false, false},
        {L"drive.pvbx", false, false},  {L"MVR936", false, true},       {L"Mvr918PFC", false, true},
        {L"mvk936", false, false},      {L"MVR876", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parfilechecks::IsBackupFile(c.text), c.backup) << CString(c.text).ToUtf8();
        EXPECT_EQ(parfilechecks::IsLargeDriveName(c.text), c.largeName) << CString(c.text).ToUtf8();
    }
}
