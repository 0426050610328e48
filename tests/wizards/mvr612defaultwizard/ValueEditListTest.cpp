// The in-place value editor on a page of its own: how it opens over a numeric
// and a value-list cell, and where the keyboard focus goes when it closes.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "CValueEditList.h"
#include "CWizardHost.h"

namespace {
// Each test gets its own window and editor, so no entries, selection or focus carry over from one
// test to the next. The tests load a cell with ShowAt before ShowAndFocus brings up the editor and
// HideAndReturnFocus closes it.
class ValueEditList : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first QWidget is constructed, so this call
        // comes first.
        CWizardHost::Application();
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 200);
        m_editor = new CValueEditList(m_window.get());
        ASSERT_TRUE(m_editor->CreateBox(QRect(QPoint(10, 10), QPoint(20, 20)), m_window.get(), true));
        m_editor->Initialize();
        m_window->show();
        // A widget has keyboard focus only inside the active window; without this the focus checks
        // would fail.
        QApplication::setActiveWindow(m_window.get());
    }

    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < m_editor->count(); ++i) entries << m_editor->itemText(i);
        return entries;
    }

    std::unique_ptr<QWidget> m_window;   // the page
    // Owned by m_window as its Qt parent, which deletes it; the fixture must not.
    CValueEditList* m_editor = nullptr;
    const QRect m_cell{100, 40, 55, 20};
};
} // namespace

TEST_F(ValueEditList, LiesHiddenUntilACellIsOpened) {
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_EQ(m_window.get(), m_editor->parentWidget());
    EXPECT_EQ(8, m_editor->font().pointSize());
}

TEST_F(ValueEditList, ANumericCellOpensAsATextFieldHoldingTheCellsText) {
    m_editor->ShowAt(L"7.2", m_cell, nullptr);
    m_editor->ShowAndFocus();
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_TRUE(m_editor->isEditable());
    EXPECT_EQ(QStringList{"7.2"}, Entries());
    // The 55 x 20 cell gives a 55 x 25 editor at the same top left corner.
    EXPECT_EQ(QRect(m_cell.topLeft(), QSize(m_cell.width(), m_cell.height() + 5)), m_editor->geometry());
    // The comma comes back as typed: GetText does not normalise numbers.
    m_editor->lineEdit()->setText("6,8");
    EXPECT_EQ(CString(L"6,8"), m_editor->GetText());
}

TEST_F(ValueEditList, AValueListCellOpensWithItsEntriesAndTheCurrentOneChosen) {
    const CStringArray values = {L"STANDARD", L"3-WIRE", L"PID CONTROL"};
    const struct {
        const wchar_t* cell;
        // Index in values, or -1 when no entry is chosen; matching is case-sensitive, so "3-wire"
        // does not find "3-WIRE".
        int chosen;
    } cases[] = {{L"3-WIRE", 1}, {L"STANDARD", 0}, {L"3-wire", -1}, {L"HAND/AUTO", -1}};
    for (const auto& c : cases) {
        // The same editor is refilled on each pass, so ShowAt has to replace the old entries;
        // appending would give six on the second.
        m_editor->ShowAt(c.cell, m_cell, &values);
        EXPECT_FALSE(m_editor->isEditable());
        EXPECT_EQ((QStringList{"STANDARD", "3-WIRE", "PID CONTROL"}), Entries());
        EXPECT_EQ(c.chosen, m_editor->currentIndex()) << CString(c.cell).ToUtf8();
    }
    m_editor->setCurrentIndex(2);
    EXPECT_EQ(CString(L"PID CONTROL"), m_editor->GetText());

    // A numeric cell after a list cell is a text field again.
    m_editor->ShowAt(L"400", m_cell, nullptr);
    EXPECT_TRUE(m_editor->isEditable());
    EXPECT_EQ(QStringList{"400"}, Entries());
}

TEST_F(ValueEditList, ClosingGivesTheFocusBackToThePage) {
    m_editor->ShowAt(L"400", m_cell, nullptr);
    m_editor->ShowAndFocus();
    ASSERT_TRUE(m_editor->hasFocus());
    m_editor->HideAndReturnFocus();
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_EQ(m_window.get(), QApplication::focusWidget());
}
