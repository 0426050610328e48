// The browser's column headings are shown whole in both languages, whatever
// width the settings give a column ("Einheit" does not fit the unit column's
// 40 pixels).
#include <QHeaderView>
#include <QStyle>

#include "BrowserTestSupport.h"
#include "CAppSettings.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"

using namespace browsertest;

namespace {

// The bool parameter chooses the language: true runs the test in German, false in English.
class BrowserColumns : public BrowserFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(BrowserColumns, EveryHeadingFitsItsColumn) {
    const bool german = GetParam();
    guitest::ScopedTexts texts(german ? guitest::German() : guitest::English());
    guitest::TempFolder folder;
    CAppSettings settings(folder.PathC());
    settings.Load(m_ui.prompt);
    browsercolumns::Values widths{};
    settings.GetColumnWidths(widths);
    // Makes sure the settings still hold the narrow width, so that a wide enough column below
    // comes from the view and not from a changed setting.
    ASSERT_EQ(widths[browsercolumns::kUnit], 40) << "the stored width stays";

    CBrowserListView view(&settings);
    m_document.AddView(&view);
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(view.LoadParameterTree());
    // Lets pending layout work run before the columns are measured.
    guitest::ProcessEvents();
    QHeaderView& header = *view.header();
    // The margin counts on both sides: with a margin of 4, a heading 45 pixels wide needs 53.
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < CBrowserModel::kColumnCount; ++column) {
        const QString heading = view.model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(heading.toStdString());
        EXPECT_GE(header.sectionSize(column), header.fontMetrics().horizontalAdvance(heading) + margins);
    }
    // Shows that the German texts were in use; with English headings the width checks would prove
    // nothing about German.
    if (german) {
        EXPECT_EQ(view.model()->headerData(browsercolumns::kUnit, Qt::Horizontal).toString(), "Einheit");
    }
    guitest::SaveSnapshot(&view, german ? "browser_columns_german" : "browser_columns_english");
    // The view is a local of this test, so the document must let go of it before it is destroyed.
    m_document.RemoveView(&view);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, BrowserColumns, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "German" : "English"; });

} // namespace
