// The AI settings dialog without a window: which rows the AI mode of the page
// makes editable, what "Apply and Close" writes, and a drive that lacks one of
// the six parameters.
#include "SecondGenerationTestSupport.h"

#include <array>

#include "CDialogAISettings.h"

using namespace wizardtest;

namespace {
// A row's index here is its index in the dialog and in the fakes: row 4 is parameter 1305.
constexpr WORD kNumbers[CDialogAISettings::kRowCount] = {1301, 1302, 1303, 1304, 1305, 1306};

struct RowFakes {
    FakeField label, edit, unit, minimum, maximum;
};
} // namespace

class DialogAISettings : public SecondGenerationRun {
protected:
    void SetUp() override {
        // Limits 0 and 100, as the refusal message below quotes them.
        for (const WORD number : kNumbers) drive.Add(number, {0, 100, 10, 8});
    }

    // Opens the dialog for the mode over the drive's tree.
    std::unique_ptr<CDialogAISettings> Open(int aiMode) {
        auto dialog = std::make_unique<CDialogAISettings>(app, aiMode, drive.Root(), nullptr);
        std::array<CDialogAISettings::RowFields, CDialogAISettings::kRowCount> fields{};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            RowFakes& row = rows[i];
            // The rows are shared by all dialogs a test opens. Greying them first removes what the
            // previous mode enabled, so a usable field afterwards is the work of this dialog.
            for (FakeField* field : {&row.label, &row.edit, &row.unit, &row.minimum, &row.maximum})
                field->SetEnabled(false);
            fields[i] = {&row.label, &row.edit, &row.unit, &row.minimum, &row.maximum};
        }
        // The fields go in before OnInitDialog, which fills and enables them. The dialog works on
        // the fixture's rows, so tests can type into them after Open returns.
        dialog->AttachControls(fields);
        EXPECT_TRUE(dialog->OnInitDialog());
        return dialog;
    }
    std::vector<WORD> Editable() {
        std::vector<WORD> editable;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowFakes& row = rows[i];
            const bool all = row.label.IsEnabled() && row.edit.IsEnabled() && row.unit.IsEnabled() &&
                             row.minimum.IsEnabled() && row.maximum.IsEnabled();
            const bool any = row.label.IsEnabled() || row.edit.IsEnabled() || row.unit.IsEnabled() ||
                             row.minimum.IsEnabled() || row.maximum.IsEnabled();
            // A row's five fields must agree. If one differs, all is false and any is true: the
            // test fails with the parameter's number and the row is not listed as editable.
            EXPECT_EQ(all, any) << kNumbers[i];
            if (all) editable.push_back(kNumbers[i]);
        }
        return editable;
    }
    std::vector<WORD> Written() {
        std::vector<WORD> written;
        // Goes by parameter number, so the result says which parameters were written, not in what
        // order. A parameter the drive lacks is passed over.
        for (const WORD number : kNumbers)
            if (ScriptedParameter* parameter = drive.Find(number); parameter && !parameter->written.empty())
                written.push_back(number);
        return written;
    }

    std::array<RowFakes, CDialogAISettings::kRowCount> rows;
};

TEST_F(DialogAISettings, TheModeOfThePageChoosesTheRowsThatAreEditedAndWritten) {
    struct Case {
        int mode;
        std::vector<WORD> rows;
    };
    // Modes 4 and 7 use no analog input row; OnOK then succeeds and writes nothing.
    const Case cases[] = {
        {1, {1301, 1302, 1303}},
        {2, {1304, 1305, 1306}},
        {3, {1301, 1302, 1303, 1304, 1305, 1306}},
        {4, {}},
        {7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (const WORD number : kNumbers) drive.Find(number)->written.clear();
        auto dialog = Open(c.mode);
        EXPECT_EQ(c.rows, Editable());
        // The first row gets its label in every mode, also in mode 2, where it cannot be edited.
        EXPECT_EQ(CString(L"1301 NAME 1301"), rows[0].label.GetText());
        EXPECT_TRUE(dialog->OnOK());
        EXPECT_EQ(c.rows, Written());
    }
    EXPECT_TRUE(prompt.Records().empty());
}

// Every row is checked before any is written: one refused value keeps the
// dialog and writes none of the others.
TEST_F(DialogAISettings, AnInvalidValueIsShownNothingIsWrittenAndTheDialogStays) {
    auto dialog = Open(3);
    // Index 4 is parameter 1305, with four valid rows before it that must stay unwritten as well.
    rows[4].edit.SetText(L"150");
    EXPECT_FALSE(dialog->OnOK());
    EXPECT_EQ(std::vector<WORD>{}, Written());
    EXPECT_EQ(
        std::vector<CString>{
            L"For parameter 1305 NAME 1305, 150 is outside its limits. Please enter a number from 0 to 100 V."},
        prompt.Texts());
    // 100 is the upper limit itself and is accepted. After the correction the same dialog writes
    // all six rows, including the five that were not changed.
    rows[4].edit.SetText(L"100");
    EXPECT_TRUE(dialog->OnOK());
    EXPECT_EQ((std::vector<WORD>{1301, 1302, 1303, 1304, 1305, 1306}), Written());
}

TEST_F(DialogAISettings, AMissingParameterIsNotedAndNothingCanBeEdited) {
    // A drive of its own, because SetUp gives the fixture's drive all six parameters.
    FakeDrive lacking;
    // 1304 is missing, one of the three that mode 2 uses.
    for (const WORD number : {1301, 1302, 1303, 1305, 1306}) lacking.Add(number, {0, 100, 10, 8});
    CDialogAISettings dialog(app, 2, lacking.Root(), nullptr);
    std::array<CDialogAISettings::RowFields, CDialogAISettings::kRowCount> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = {&rows[i].label, &rows[i].edit, &rows[i].unit, &rows[i].minimum, &rows[i].maximum};
    dialog.AttachControls(fields);
    dialog.OnInitDialog();
    // One missing parameter greys the whole dialog: 1305 and 1306 belong to the mode and are on
    // the drive, but cannot be edited either.
    EXPECT_TRUE(Editable().empty());
    ASSERT_EQ(1u, prompt.Records().size());
    EXPECT_EQ(CString(L"- Parameter 1304 was not found in the drive's parameters.\n\n"
                      L"Unable to use the specified parameter.\n"),
              prompt.Records()[0].text);
    EXPECT_EQ(CString(L"AI Settings"), prompt.Records()[0].caption);
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONINFORMATION), prompt.Records()[0].style);
    // The missing parameter counts as a failed write: "Apply and Close" keeps the dialog.
    EXPECT_FALSE(dialog.OnOK());
    // Although OnOK reports failure, 1305 was still written once: the missing 1304 does not hold
    // back the rows after it.
    EXPECT_EQ(1, lacking.Find(1305)->downloads);
}
