// The rules of backup and restore without a drive: the image in the file
// directory, the subsets offered, the file type written, the texts.
#include <gtest/gtest.h>

#include "AppTexts.h"
#include "BackupRules.h"
#include "CRestoreOptionsDlg.h"
#include "GuiTestSupport.h"
#include "ParameterSetIdentity.h"

#include <QFontMetrics>
#include <QRadioButton>

using namespace BackupRules;

// Each list entry packs two numbers: the high byte is the file number and the low byte the type.
// 0x0105 is file 1 of type 5 and is passed over, 0x0203 is file 2 of type 3 and matches, and
// 0x0303 would match too but comes later.
TEST(BackupRules, TheImageIsTheFirstEntryOfTypeThreeInACompleteList) {
    const auto image = FindImage(2, 3, {0x0105, 0x0203, 0x0303});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->storage, 2);
    EXPECT_EQ(image->fileNumber, 2);
    EXPECT_EQ(image->fileType, 3);
    EXPECT_FALSE(FindImage(2, 2, {0x0105, 0x0203, 0x0303})) << "a list longer than its count is not trusted";
    // Here the count agrees with the list, so the empty result comes from the entry itself: its
    // low byte is 5, not 3.
    EXPECT_FALSE(FindImage(2, 1, {0x0105}));
    EXPECT_FALSE(FindImage(2, 0, {}));
}

TEST(BackupRules, EachSubsetIsWrittenAsTheFileTypeOfTheInterfaceAndLayout) {
    // Subsets 0-5; old-interface drive, new-interface drive with a new-layout
    // file, with an old-layout file.
    const int expected[6][3] = {{1, 3, 1}, {2, 4, 1}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}, {8, 8, 8}};
    // From subset 2 on, the type is the subset plus 3 in all three columns, so only subsets 0 and
    // 1 depend on interface and layout. With the new interface and an old-layout file both of them
    // become type 1. The cast to int makes a failure print the subset as a number, since a BYTE
    // would be streamed as a character.
    for (BYTE subset = 0; subset < 6; ++subset) {
        EXPECT_EQ(RestoreFileType(subset, false, false), expected[subset][0]) << int(subset);
        EXPECT_EQ(RestoreFileType(subset, true, true), expected[subset][1]) << int(subset);
        EXPECT_EQ(RestoreFileType(subset, true, false), expected[subset][2]) << int(subset);
    }
}

// Subset 1 is withheld only when old layout, type 2 and model 876 or 936 come together. The other
// rows each change one of these conditions and get subset 1 back, although the file holds the same
// two subsets in both old-layout ones.
TEST(BackupRules, AnOldLayoutFileOffersNoApplicationDownloadToTheTwoDCModels) {
    const auto all = [](BYTE) { return true; };
    const auto whole = [](BYTE subset) { return subset <= 1; };
    struct Case {
        const char* what;
        std::function<bool(BYTE)> inFile;
        bool newLayout;
        int type;
        WORD model;
        std::array<bool, 6> offered;
    } cases[] = {
        {"new layout, DC 876", all, true, 2, 876, {true, true, true, true, true, true}},
        {"old layout, DC 876", whole, false, 2, 876, {true, false, false, false, false, false}},
        {"old layout, DC 936", whole, false, 2, 936, {true, false, false, false, false, false}},
        {"old layout, AC 876", whole, false, 1, 876, {true, true, false, false, false, false}},
        {"old layout, DC 612", whole, false, 2, 612, {true, true, false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(OfferedSubsets(c.inFile, c.newLayout, c.type, c.model), c.offered) << c.what;
}

// The extension check ignores case, and an empty name stays empty instead of turning into a bare
// extension. For the percentages, 16 of 32 gives 50%, and a range of 0 to 0 gives 0% where a plain
// division would fail.
TEST(BackupRules, NamesPercentagesAndTheInterfaceMessage) {
    const guitest::ScopedTexts texts(guitest::English());
    EXPECT_EQ(WithBackupExtension(L"drive"), CString(L"drive.var"));
    EXPECT_EQ(WithBackupExtension(L"DRIVE.VAR"), CString(L"DRIVE.VAR"));
    EXPECT_EQ(WithBackupExtension(L""), CString(L""));
    EXPECT_EQ(PercentText(100, 0, 100), CString(L"100%"));
    EXPECT_EQ(PercentText(0, 0, 100), CString(L"0%"));
    EXPECT_EQ(PercentText(16, 0, 32), CString(L"50%"));
    EXPECT_EQ(PercentText(5, 0, 0), CString(L"0%"));
    EXPECT_EQ(InterfaceMismatchText(false, true),
              CString(L"Unable to perform restore!\nTarget has old download interface\nand backup file has been "
                      L"done with\nnew download interface."));
}

// Subsets are enabled before OnInitDialog, which picks the lowest one enabled, here 2. Number 9
// lies outside subsets 0 to 5 and must not disturb that choice.
TEST(RestoreOptions, TheFirstSubsetPresentIsChosen) {
    const guitest::ScopedTexts texts(guitest::English());
    CRestoreOptionsDlg options;
    options.EnableSubset(2);
    options.EnableSubset(4);
    options.EnableSubset(9);
    options.OnInitDialog();
    EXPECT_EQ(options.GetChoice(), 2);
    EXPECT_FALSE(options.Button(0)->isEnabled());
    EXPECT_TRUE(options.Button(4)->isEnabled());
    options.Button(4)->setChecked(true);
    // The choice is read after OnOK, once button 4 has been checked in place of the preselected 2.
    options.OnOK();
    EXPECT_EQ(options.GetChoice(), 4);
    guitest::SaveSnapshot(&options, "restore_options");

    // With no subset enabled there is nothing to preselect, so the choice must be kNone, not
    // subset 0.
    CRestoreOptionsDlg none;
    none.OnInitDialog();
    EXPECT_EQ(none.GetChoice(), CRestoreOptionsDlg::kNone);
}

// A window manager cuts a title its bar cannot hold ("Resto... ptions"): the
// dialog is as wide as its title in a bold face, an icon and three buttons.
TEST(RestoreOptions, TheDialogIsWideEnoughForItsTitleInBothLanguages) {
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        const guitest::ScopedTexts texts(german ? guitest::German() : guitest::English());
        CRestoreOptionsDlg options;
        options.EnableSubset(0);
        options.OnInitDialog();
        // The dialog is shown and its events are processed before measuring, so that the width
        // compared is the one it has on screen.
        options.show();
        guitest::ProcessEvents();
        QFont bold = options.font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // Each button is taken as a square as high as the bold font: a height of 20 pixels would
        // reserve 60 beside the title.
        const int buttons = 3 * metrics.height();
        EXPECT_GE(options.width(), metrics.horizontalAdvance(options.windowTitle()) + buttons)
            << options.windowTitle().toStdString();
        guitest::SaveSnapshot(&options, german ? "restore_options_german" : "restore_options_english");
    }
}

TEST(ParameterSetIdentity, TheFamilyAndTheVersionsDecideWhetherAFileFits) {
    const ParameterSetIdentity drive{L"MVR612", L"0231", L"1.0"};
    EXPECT_FALSE(drive.VersionsDiffer({L"MVR612", L"0231", L"1.0"}));
    EXPECT_TRUE(drive.VersionsDiffer({L"MVR612", L"0232", L"1.0"}));
    EXPECT_TRUE(drive.VersionsDiffer({L"MVR612", L"0231", L"1.1"}));
    // An identity with an unread version differs even from itself, so two unread versions never
    // count as a match.
    const ParameterSetIdentity notRead{L"MVR612", L"0231", L"n/a"};
    EXPECT_TRUE(notRead.VersionsDiffer(notRead)) << "a version not read counts as a difference";
    EXPECT_FALSE(drive.SameFamily({L"GVR612", L"0231", L"1.0"}));
    // The first identity fills the FILE placeholders and the second the BROWSER one: A and 1 come
    // from the file, 4 is the browser's third field. Fields without a placeholder in the pattern,
    // such as B and 3, do not appear.
    EXPECT_EQ(ParameterSetIdentity::Describe(L"REPLACE_FILE_NAME/REPLACE_FILE_OS vs REPLACE_BROWSER_HW",
                                             {L"A", L"1", L"2"}, {L"B", L"3", L"4"}),
              CString(L"A/1 vs 4"));
}
