// The windows whose lists have set column widths show their column headings,
// buttons and group titles whole in both languages: each text's width from the
// font's metrics against the room its column or control has on the screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "CAppSettings.h"
#include "CCompareResultsDlg.h"
#include "CIOMappingDlg.h"
#include "CNewParameterDocDlg.h"
#include "GuiTestSupport.h"
#include "ParameterComparison.h"
#include "ScriptedPrompt.h"

namespace {

// A text a window shows, the width it needs and the width it has.
struct ShownText {
    QString text;
    int needed;
    int room;
    // Set for column headings only, so that the test can count them apart from buttons, boxes and
    // titles.
    bool heading = false;
};

// Removes each ampersand that is not followed by another: &Open becomes Open, and of a doubled one
// the first stays, so A && B becomes A & B, as Qt draws it.
QString WithoutMnemonic(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// Each heading needs its text and the header's margins on both sides, within its
// section and within the part of the header the window shows.
void AddHeadings(const QTreeWidget& list, std::vector<ShownText>& texts) {
    const QHeaderView& header = *list.header();
    if (header.isHidden()) return;
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < list.columnCount(); ++column) {
        const QString heading = list.headerItem()->text(column);
        const int needed = header.fontMetrics().horizontalAdvance(heading) + margins;
        // What is left of the header from the section's start to its right edge. In a header 300
        // wide, a section of 100 that starts at 250 has room for 50 only.
        const int shown = header.width() - header.sectionViewportPosition(column);
        texts.push_back({heading, needed, std::min(header.sectionSize(column), shown), true});
    }
}

// The window must already be shown: children of a hidden window are not visible, so they would all
// be passed over and nothing measured.
void AddControls(const QWidget& window, std::vector<ShownText>& texts) {
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        const QString text = WithoutMnemonic(button->text());
        const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        texts.push_back({text, button->fontMetrics().horizontalAdvance(text) + margins, button->width()});
    }
    for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!box->isVisible()) continue;
        const QString text = WithoutMnemonic(box->text());
        // The box's square and the gap after it come off the room for the text, so they are added
        // to what the text needs.
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                              box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        texts.push_back({text, box->fontMetrics().horizontalAdvance(text) + indicator, box->width()});
    }
    for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
        if (!group->isVisible()) continue;
        texts.push_back({group->title(), group->fontMetrics().horizontalAdvance(group->title()), group->width()});
    }
    for (const QTreeWidget* list : window.findChildren<QTreeWidget*>())
        if (list->isVisible()) AddHeadings(*list, texts);
}

// A window of the table, opened and filled as the program shows it.
struct WindowCase {
    const char* name;
    std::function<std::shared_ptr<QWidget>()> open;
    // The number of headings the window must show. Without it a list that is hidden or has no
    // columns would pass, as there would be nothing to measure.
    long headings;
};

// The first row given to FillList holds the headings. They come from the texts loaded at this
// moment, so the language has to be set before the window is opened.
std::shared_ptr<QWidget> OpenCompareResults() {
    auto dialog = std::make_shared<CCompareResultsDlg>();
    dialog->show();
    const comparison::CompareTexts texts = comparison::LoadedTexts();
    dialog->FillList({{texts.nameHeading, texts.browserHeading, texts.otherHeading},
                      {L"1202 CONST SPEED 1", L"5", L"7.5"}});
    return dialog;
}

std::shared_ptr<QWidget> OpenIOMapping() {
    auto* dialog = new CIOMappingDlg(nullptr);
    // The shared pointer owns the window. If closing deleted it too, it would be deleted twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    return std::shared_ptr<QWidget>(dialog);
}

// In file-name mode, where the five field lists show.
std::shared_ptr<QWidget> OpenNewParameterDocument() {
    // Members are destroyed from the last to the first: the dialog goes before the settings and
    // the prompt it holds plain pointers to, and the folder goes last.
    struct Owned {
        guitest::TempFolder folder;
        ScriptedPrompt prompt;
        std::unique_ptr<CAppSettings> settings;
        std::unique_ptr<CNewParameterDocDlg> dialog;
    };
    auto owned = std::make_shared<Owned>();
    // The file has to be there before the settings are loaded from this folder; it points the
    // working directory at the sample drives.
    owned->folder.Write("cpvn2.ini", "[Environment]\nWorkingDirectory=" PVN_DRIVES_DIR "\n");
    owned->settings = std::make_unique<CAppSettings>(owned->folder.PathC());
    owned->settings->Load(owned->prompt);
    owned->dialog = std::make_unique<CNewParameterDocDlg>(nullptr, owned->settings.get(), &owned->prompt);
    owned->dialog->SetForceOnline(true);
    owned->dialog->show();
    const QList<QListWidgetItem*> rows = owned->dialog->ModelList()->findItems(QStringLiteral("MVR876"), Qt::MatchExactly);
    // If the row is missing nothing is selected, and it is left to the mode check below to report
    // it.
    if (!rows.isEmpty()) rows.first()->setSelected(true);
    EXPECT_TRUE(owned->dialog->IsFileNameMode());
    // The pointer shows the dialog but shares the ownership of the whole struct, so settings,
    // prompt and folder live as long as the caller keeps the window.
    return std::shared_ptr<QWidget>(owned, owned->dialog.get());
}

class WindowTextsFit : public ::testing::TestWithParam<bool> {};

TEST_P(WindowTextsFit, HeadingsButtonsAndTitlesHaveRoomForTheirTexts) {
    const bool german = GetParam();
    // Set before any window opens and kept until the last one is gone, since the windows take
    // their texts while they are built and filled.
    const guitest::ScopedTexts texts(german ? guitest::German() : guitest::English());
    const WindowCase windows[] = {
        {"compare_results", OpenCompareResults, 3},
        {"io_mapping_table", OpenIOMapping, 3},
        {"new_parameter_document", OpenNewParameterDocument, 5},
    };
    for (const WindowCase& window : windows) {
        SCOPED_TRACE(window.name);
        const std::shared_ptr<QWidget> shown = window.open();
        // Layouts settle while the pending events are handled; widths read earlier need not be
        // those on the screen.
        guitest::ProcessEvents();
        guitest::SaveSnapshot(shown.get(), std::string(window.name) + (german ? "_german" : "_english"));
        std::vector<ShownText> found;
        AddControls(*shown, found);
        EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const ShownText& text) { return text.heading; }),
                  window.headings);
        // A text that is too wide does not end the test, so one run names all that do not fit, in
        // each window.
        for (const ShownText& text : found) EXPECT_LE(text.needed, text.room) << text.text.toStdString();
    }
}

// Bool() runs the test with false and with true; the parameter stands for German, and the names
// keep the two runs apart in the output.
INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowTextsFit, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "German" : "English"; });

} // namespace
