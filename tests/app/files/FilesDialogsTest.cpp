// The Files dialogs offscreen over the sample drive library: New Parameter
// Document in its two modes, Restore parameters, and the comparison's dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "AppTexts.h"
#include "CAppSettings.h"
#include "CCompareParametersDlg.h"
#include "CCompareResultsDlg.h"
#include "CHelpDisplay.h"
#include "CNewParameterDocDlg.h"
#include "CRestoreParametersDlg.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"

namespace {

// Each test gets a fresh dialog over the sample library, with its own settings folder and a prompt
// that records messages instead of showing them. The dialog is declared last and so destroyed
// first, while the settings and the prompt it points to still exist.
class NewParameterDocumentDlg : public ::testing::Test {
protected:
    NewParameterDocumentDlg() {
        // Must be written before Load, which is how the dialog's settings come to name the sample
        // library as working directory.
        m_folder.Write("cpvn2.ini", "[Environment]\nWorkingDirectory=" PVN_DRIVES_DIR "\n");
        m_settings = std::make_unique<CAppSettings>(m_folder.PathC());
        m_settings->Load(m_prompt);
        m_dialog = std::make_unique<CNewParameterDocDlg>(nullptr, m_settings.get(), &m_prompt);
    }
    // Selects a model by its exact name. The old selection is cleared first so that only the new
    // row is selected. A failed ASSERT leaves this helper only; the test that called it runs on.
    void Choose(const char* model) {
        const QList<QListWidgetItem*> rows = m_dialog->ModelList()->findItems(QString::fromLatin1(model), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << model;
        m_dialog->ModelList()->clearSelection();
        rows[0]->setSelected(true);
    }
    static QStringList Texts(const QListWidget* list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
        return texts;
    }
    // Reads the first column of the top-level rows only, from top to bottom.
    static QStringList Texts(const QTreeWidget* list) {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row) texts << list->topLevelItem(row)->text(0);
        return texts;
    }
    // A click on the row of that text, as the user gives it.
    void Click(int field, const char* text) {
        QTreeWidget* list = m_dialog->FieldList(field);
        const QList<QTreeWidgetItem*> rows = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << text;
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
    }

    // Declared first so that the English texts are in place before the dialog is built and stay
    // until it is gone; the tests compare against English wording.
    const guitest::ScopedTexts m_texts{guitest::English()};
    guitest::TempFolder m_folder;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CAppSettings> m_settings;
    std::unique_ptr<CNewParameterDocDlg> m_dialog;
};

// Covers version mode from the list of models to the accepted result, including the order in which
// the models stand.
TEST_F(NewParameterDocumentDlg, ModelsOfTheDefinitionFilesAndTheirVersions) {
    // This makes the dialog offer the box but does not tick it: below, the box is visible and
    // still unchecked.
    m_dialog->SetForceOnline(true);
    m_dialog->show();
    const QStringList models = Texts(m_dialog->ModelList());
    EXPECT_EQ(models, (QStringList{"MVR720", "MVR740", "MVR612", "GVR612", "MVR876", "MVR296", "MVR297", "MVR265",
                                   "MVR275", "MVT874", "MVT285", "MVR873", "MVP876", "MVK876"}));
    EXPECT_TRUE(m_prompt.Messages().empty()) << "every definition file was read";
    // The list view stands the models in one column, in their order, also in a
    // window too low to show them all.
    m_dialog->resize(820, 300);
    // The new size must reach the list's layout before the row rectangles are measured.
    guitest::ProcessEvents();
    const QListWidget& list = *m_dialog->ModelList();
    const auto place = [&list](int row) { return list.visualItemRect(list.item(row)); };
    // An equal left edge and a growing top for each row rule out a second column, which a wrapping
    // list would start once the window is too low.
    for (int row = 1; row < list.count(); ++row) {
        EXPECT_EQ(place(row).left(), place(0).left()) << models[row].toStdString();
        EXPECT_GT(place(row).top(), place(row - 1).top()) << models[row].toStdString();
    }
    guitest::SaveSnapshot(m_dialog.get(), "new_parameter_document_models");
    m_dialog->resize(820, 420);
    EXPECT_TRUE(m_dialog->ForceOnlineBox()->isVisible());
    EXPECT_FALSE(m_dialog->ForceOnlineBox()->isChecked());

    struct Case {
        const char* model;
        QStringList versions;
    } cases[] = {
        // The versions after the default of an "mvr" file are shown in hexadecimal.
        {"MVR612", {"231 Default", "231En", "231Am", "9A10LAm", "9A10LOAm", "A110Am"}},
        {"GVR612", {"120 Default", "288En", "288Ge"}},
        {"MVR720", {"150 Default", "150En"}},
    };
    // Choosing a model preselects its first version, the default, so OK is enabled without a touch
    // on the version list.
    for (const Case& c : cases) {
        Choose(c.model);
        EXPECT_FALSE(m_dialog->IsFileNameMode()) << c.model;
        EXPECT_EQ(Texts(m_dialog->VersionList()), c.versions) << c.model;
        EXPECT_EQ(m_dialog->VersionList()->currentRow(), 0) << c.model;
        EXPECT_TRUE(m_dialog->OkButton()->isEnabled()) << c.model;
    }
    Choose("MVR612");
    // Rows count from zero, so this is "9A10LAm". Taking a row other than the preselected default
    // shows that the file name checked below follows the user's choice.
    m_dialog->VersionList()->setCurrentRow(3);
    m_dialog->ForceOnlineBox()->setChecked(true);
    guitest::SaveSnapshot(m_dialog.get(), "new_parameter_document_versions");
    m_dialog->OnOK();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->GetModelName(), CString(L"MVR612"));
    EXPECT_EQ(m_dialog->GetDriveClass(), 1);
    EXPECT_EQ(m_dialog->GetModelNumber(), 612);
    EXPECT_EQ(m_dialog->GetParameterFileName(), CString(L"MVR612-a110_US_460V_Scalar_HVAC_Am.par"));
    EXPECT_TRUE(m_dialog->GetForceOnline());
}

// An OK without a full choice must leave the dialog open and its results empty, so that a caller
// cannot pick up half a choice.
TEST_F(NewParameterDocumentDlg, AnOKThatKeepsTheDialogOpenSetsNothing) {
    m_dialog->show();
    EXPECT_FALSE(m_dialog->ForceOnlineBox()->isVisible()) << "offered only when asked for";
    // No model is chosen yet, so this is the first of the two refusals.
    m_dialog->OnOK();
    Choose("GVR612");
    // Choosing the model has preselected its default version; clearing that gives the second
    // refusal, a model without a version.
    m_dialog->VersionList()->clearSelection();
    m_dialog->OnOK();
    // Both refusals give the same text, hence a vector of two equal messages.
    EXPECT_EQ(m_prompt.Messages(), (std::vector<CString>(2, AppTexts::Load(165))));
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->GetModelName().IsEmpty());
    EXPECT_EQ(m_dialog->GetDriveClass(), 0);
    EXPECT_EQ(m_dialog->GetModelNumber(), 0);
    EXPECT_TRUE(m_dialog->GetParameterFileName().IsEmpty());
    // Chosen and confirmed, the results are there; the box was not offered.
    m_dialog->VersionList()->setCurrentRow(2);
    m_dialog->OnOK();
    EXPECT_EQ(m_dialog->GetModelName(), CString(L"GVR612"));
    EXPECT_EQ(m_dialog->GetDriveClass(), 2);
    // Row 2 of the GVR612 list is "288Ge", so the German file is expected.
    EXPECT_EQ(m_dialog->GetParameterFileName(), CString(L"GVR612-120_EUR_400V_Speed_Industrial_Ge.par"));
    EXPECT_FALSE(m_dialog->GetForceOnline());
}

// Covers file name mode, where the file is found by choosing a value in each field, and the change
// between the two modes.
TEST_F(NewParameterDocumentDlg, AFolderOfParameterFilesIsChosenFieldByField) {
    m_dialog->show();
    m_dialog->resize(820, 400);
    Choose("MVR876");
    ASSERT_TRUE(m_dialog->IsFileNameMode());
    // Nothing is preselected that would complete the choice, unlike in version mode.
    EXPECT_FALSE(m_dialog->OkButton()->isEnabled());
    using Dlg = CNewParameterDocDlg;
    EXPECT_EQ(Texts(m_dialog->FieldList(Dlg::kVersionField)), QStringList{"2410"});
    EXPECT_EQ(Texts(m_dialog->FieldList(Dlg::kControlModeField)), (QStringList{"Scalar", "Speed", "Torque"}));
    EXPECT_EQ(Texts(m_dialog->FieldList(Dlg::kLanguageField)), (QStringList{"En", "Ge"}));

    // A click takes every list that offers one value only.
    Click(Dlg::kVersionField, "2410");
    // Localization and mains voltage are now selected without a click of their own. Control mode
    // offers three values and language two, so both stay open and OK remains disabled.
    EXPECT_EQ(m_dialog->FieldList(Dlg::kLocalizationField)->selectedItems().size(), 1);
    EXPECT_EQ(m_dialog->FieldList(Dlg::kMainsVoltageField)->selectedItems().size(), 1);
    EXPECT_FALSE(m_dialog->OkButton()->isEnabled());
    Click(Dlg::kControlModeField, "Torque");
    Click(Dlg::kLanguageField, "Ge");
    EXPECT_TRUE(m_dialog->OkButton()->isEnabled());
    guitest::SaveSnapshot(m_dialog.get(), "new_parameter_document_file_names");
    // Unselect makes the choice incomplete again; Space in a list takes it as a click does.
    m_dialog->OnUnselect(Dlg::kLanguageField);
    EXPECT_FALSE(m_dialog->OkButton()->isEnabled());
    QTreeWidget* languages = m_dialog->FieldList(Dlg::kLanguageField);
    // The key press is meant for the list, so it gets the focus first; item 1 is "Ge", the
    // language just unselected.
    languages->setFocus();
    languages->setCurrentItem(languages->topLevelItem(1));
    QTest::keyClick(languages, Qt::Key_Space);
    EXPECT_TRUE(m_dialog->OkButton()->isEnabled());
    m_dialog->OnOK();
    // The name carries its folder here, and the choice 2410, Torque, Ge leads to a file with
    // "Vector" in its name: the control mode shown is not the word in the file name.
    EXPECT_EQ(m_dialog->GetParameterFileName(), CString(L"MVR876/2410_EUR_400V_Vector_Industrial_Ge.par"));

    // The HVAC model looks in the same folder at its own files only; a model of
    // version mode takes the version list back.
    Choose("MVK876");
    ASSERT_TRUE(m_dialog->IsFileNameMode());
    // Only 2720 is listed; the 2410 of the model before must not appear, although both models
    // share the folder.
    EXPECT_EQ(Texts(m_dialog->FieldList(Dlg::kVersionField)), QStringList{"2720"});
    Choose("MVR612");
    EXPECT_FALSE(m_dialog->IsFileNameMode());
    // The default version is selected again on the way back, so the unfinished field choice no
    // longer blocks OK.
    EXPECT_TRUE(m_dialog->OkButton()->isEnabled());
}

// An OK with both boxes clear is refused with a message, and the same dialog can then be corrected
// and accepted.
TEST(RestoreParameters, AtLeastOnePartIsChosen) {
    const guitest::ScopedTexts texts(guitest::English());
    ScriptedPrompt prompt;
    CRestoreParametersDlg dialog(nullptr, &prompt);
    EXPECT_TRUE(dialog.UserDataBox()->isChecked());
    EXPECT_FALSE(dialog.IDRunResultsBox()->isChecked());
    dialog.UserDataBox()->setChecked(false);
    dialog.OnOK();
    EXPECT_EQ(prompt.Messages(), std::vector<CString>{AppTexts::Load(14109)});
    // The refused OK must not have set the accepted result, or the caller would go on to restore
    // nothing.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.IDRunResultsBox()->setChecked(true);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The getters give 0 and 1 as numbers, one for each box as it stood at the accepted OK.
    EXPECT_EQ(dialog.GetUserData(), 0);
    EXPECT_EQ(dialog.GetIDRunResults(), 1);
}

TEST(CompareParameters, TheTargetFollowsTheDocumentsStateAndTheBrowseDialog) {
    const guitest::ScopedTexts texts(guitest::English());
    ScriptedPrompt prompt;
    // Online, the target is fixed to a parameter file and the path can be edited. Offline, it
    // starts at the drive's memory, the list is free and the path is locked.
    for (const bool online : {true, false}) {
        CCompareParametersDlg dialog(nullptr, online, nullptr, &prompt);
        // Called by hand because the test never shows the dialog.
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.TargetList()->itemText(0), QStringLiteral("Drive Memory"));
        EXPECT_EQ(dialog.TargetList()->currentIndex(),
                  online ? CCompareParametersDlg::kParameterFile : CCompareParametersDlg::kDriveMemory);
        EXPECT_EQ(dialog.TargetList()->isEnabled(), !online);
        EXPECT_EQ(dialog.PathEdit()->isEnabled(), online);
        // Setting the index from code also works on the disabled list of the online case, so one
        // check serves both states.
        dialog.TargetList()->setCurrentIndex(CCompareParametersDlg::kParameterFile);
        EXPECT_TRUE(dialog.BrowseButton()->isEnabled());
    }
    CCompareParametersDlg dialog(nullptr, true, nullptr, &prompt);
    dialog.OnInitDialog();
    // One file is queued for two browses: the first takes it, and the second finds nothing and
    // counts as cancelled.
    prompt.QueueFile(CString(L"/data/set.pvp"));
    dialog.OnBrowse();
    EXPECT_EQ(dialog.PathEdit()->text(), QStringLiteral("/data/set.pvp"));
    ASSERT_EQ(prompt.Entries().size(), 1u);
    // The filter is a row of label and pattern pairs parted by bars and closed by a double bar;
    // here there are four pairs.
    EXPECT_EQ(prompt.Entries()[0].file.filter,
              CString(L"Load/Save Files (*.pvp)|*.pvp|Backup/Restore Files (*.pvb)|*.pvb|Parameter Files "
                      L"(*.par)|*.par|Parameter Documents (*.pvp;*.par)|*.pvp;*.par||"));
    EXPECT_EQ(prompt.Entries()[0].file.title, CString(L"Compare target"));
    dialog.OnBrowse();   // cancelled
    // Cancelling empties the field and does not keep the path chosen before.
    EXPECT_TRUE(dialog.PathEdit()->text().isEmpty());
}

TEST(CompareResults, TheRowsFillTheListUnderTheirHeadings) {
    const guitest::ScopedTexts texts(guitest::English());
    CCompareResultsDlg empty;
    // Without rows there is no heading row either, so the list must end up with no columns.
    empty.FillList({});
    EXPECT_EQ(empty.List()->columnCount(), 0);
    CCompareResultsDlg results;
    // The first row supplies the headings and the others become items, so two rows give three
    // columns and one item.
    results.FillList({{L"Name", L"Browser", L"Drive/File"}, {L"1202 CONST SPEED 1", L"5", L"7.5"}});
    ASSERT_EQ(results.List()->columnCount(), 3);
    EXPECT_EQ(results.List()->headerItem()->text(2), QStringLiteral("Drive/File"));
    EXPECT_EQ(results.List()->columnWidth(0), CCompareResultsDlg::kNameWidth);
    ASSERT_EQ(results.List()->topLevelItemCount(), 1);
    EXPECT_EQ(results.List()->topLevelItem(0)->text(2), QStringLiteral("7.5"));
    EXPECT_EQ(results.windowTitle(), QStringLiteral("Results of the Compare Parameters"));
}

} // namespace

namespace {

TEST(FilesHelp, EachWindowHasItsTopicInBothLanguages) {
    // The list needs one element type, so the bare number is written as a UINT like the template
    // ids.
    for (const UINT window : {CNewParameterDocDlg::kTemplateId, CCompareParametersDlg::kTemplateId,
                              CCompareResultsDlg::kTemplateId, CRestoreParametersDlg::kTemplateId, UINT{179}}) {
        const std::optional<QString> topic = CHelpDisplay::TopicOf(CHelpDisplay::kHelpBase + window);
        // Stops here when a window has no topic, since the optional is dereferenced below.
        ASSERT_TRUE(topic.has_value()) << window;
        // One topic name must exist in both language folders, so the help files have to be in the
        // binary folder before this test runs.
        for (const char* folder : {"PVN2Help", "PVN2HelpGerman"})
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PVN_BIN_DIR "/%1/%2").arg(folder, *topic)))
                << folder << "/" << topic->toStdString();
    }
}

} // namespace
