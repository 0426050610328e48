// The browser view offscreen: its caption, the keyboard and mouse rules of its
// rows, the in-place editor's forms and keys, the marks of the rows on screen
// that the refresh thread reads, the search, Open All Parameters and the
// parameter subset with its dialog and file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <cstddef>
#include <malloc.h>

#include "BrowserLazyTree.h"
#include "BrowserRowTexts.h"
#include "BrowserTestSupport.h"
#include "CAppSettings.h"
#include "CBrowserCommands.h"
#include "CBrowserFindDlg.h"
#include "CBrowserItemDelegate.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CBrowserSearch.h"
#include "CCheckTreeCtrl.h"
#include "CCollectingGroup.h"
#include "CCompareResultsDlg.h"
#include "CShellStyle.h"
#include "CSubsetSelectionDlg.h"
#include "SPBrowserFlags.h"

using namespace browsertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The sanitizer runtimes count the bytes allocated and not yet freed; without
// them the C library's allocator does (all its arenas), which counts the chunks
// in a thread's cache of freed chunks as in use: ctest runs this program with
// that cache off (tests/app/browser/CMakeLists.txt).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

long long HeapInUseBytes() {
    if (__sanitizer_get_current_allocated_bytes) return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

class BrowserView : public BrowserFixture {
protected:
    BrowserView() {
        m_folder.Write("cpvn2.ini", "[Environment]\nWorkingDirectory=" + m_folder.Path() +
                                        "\n[ParameterBrowser]\nBrowserRefreshRate=60000\n");
        m_settings.Load(m_ui.prompt);
        m_drive->root.SetName(L"MVR612");
        m_signals = m_drive->Group(L"1", L"OPERATING DATA");
        m_speed = m_signals->Add({L"02", L"SPEED", 102, CParameter::kSignal, 0.0, 30000.0, 1, L"rpm"});
        m_constants = m_drive->Group(L"12", L"CONSTANT SPEEDS");
        m_selection = m_constants->Add({L"01", L"CONST SPEED SEL", 1201, 1, 0.0, 2.0, 1, L"", CParameter::kUnsigned16,
                                        {L"NOT SEL", L"DI1", L"DI2"}});
        m_constant1 = m_constants->Add({L"02", L"CONST SPEED 1", 1202, 1, 0.0, 500.0, 10, L"Hz"});
        m_constant2 = m_constants->Add({L"03", L"CONST SPEED 2", 1203, 1, 0.0, 500.0, 10, L"Hz"});
        m_startUp = m_drive->Group(L"99", L"START-UP DATA");
        m_startUp->lazy = true;
        m_startUp->Add({L"01", L"LANGUAGE", 9901, 1, 0.0, 13.0, 1});
        m_view = std::make_unique<CBrowserListView>(&m_settings);
        m_document.AddView(m_view.get());
        m_view->resize(520, 400);
        m_view->show();
        EXPECT_TRUE(m_view->LoadParameterTree());
        guitest::ProcessEvents();
    }
    ~BrowserView() override {
        m_view.reset();
        guitest::ProcessEvents();
    }

    CBrowserModel& Model() const { return m_view->Model(); }
    QString Value(int row) const { return Model().Text(row, browsercolumns::kValue); }
    int RowOf(CParameterSet* object) const { return Model().FindRow(object); }
    void Focus(int row) {
        m_view->setFocus();
        m_view->DeselectAll();
        m_view->SelectAndFocusRow(row);
    }
    // A key as the user types it: to the widget that has the focus, a modifier
    // pressed on its own before the key.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_view.get(),
                        static_cast<Qt::Key>(key), modifiers);
        guitest::ProcessEvents();
    }
    QPoint CellCentre(int row, int column) const {
        return m_view->visualRect(Model().index(row, column)).center();
    }
    void OpenGroup(CParameterSet* group) {
        Focus(RowOf(group));
        Key(Qt::Key_Return);
    }

    guitest::TempFolder m_folder;
    CAppSettings m_settings{m_folder.PathC()};
    std::unique_ptr<CBrowserListView> m_view;
    TestGroup *m_signals, *m_constants, *m_startUp;
    TestParameter *m_speed, *m_selection, *m_constant1, *m_constant2;
};

} // namespace

TEST_F(BrowserView, ItsCaptionNamesTheSetAndSaysOfflineOrOfflineOnly) {
    // An offline document's browser and the online one of the same set differ.
    EXPECT_EQ(QStringLiteral("Parameter Browser - MVR612 - Offline"), m_view->windowTitle());
    SetOnline(true);
    m_view->LoadParameterTree();
    EXPECT_EQ(QStringLiteral("Parameter Browser - MVR612"), m_view->windowTitle());
    // Going offline does not reload the tree: the caption follows all the same.
    SetOnline(false);
    EXPECT_EQ(QStringLiteral("Parameter Browser - MVR612 - Offline"), m_view->windowTitle());
    m_view->LoadParameterTree();
    EXPECT_EQ(QStringLiteral("Parameter Browser - MVR612 - Offline"), m_view->windowTitle());
    ASSERT_NE(nullptr, m_view->GetRefreshThread());
    EXPECT_TRUE(m_view->GetRefreshThread()->IsRunning());
    EXPECT_EQ(CString(L"MVR612 - Offline"), m_document.GetTitle());

    m_document.SetConnectionBlocked(1);
    m_view->LoadParameterTree();
    EXPECT_EQ(QStringLiteral("Parameter Browser - MVR612 - Offline only"), m_view->windowTitle());
    EXPECT_EQ(nullptr, m_view->GetRefreshThread());
    EXPECT_EQ(3, Model().RowCount());

    // The same in German.
    const guitest::ScopedTexts german(guitest::German());
    m_view->LoadParameterTree();
    EXPECT_EQ(QStringLiteral("Parameter-Browser - MVR612 - Nur offline"), m_view->windowTitle());
    m_document.SetConnectionBlocked(0);
    m_view->LoadParameterTree();
    EXPECT_EQ(QStringLiteral("Parameter-Browser - MVR612 - Offline"), m_view->windowTitle());
    SetOnline(true);
    m_view->LoadParameterTree();
    EXPECT_EQ(QStringLiteral("Parameter-Browser - MVR612"), m_view->windowTitle());
}

TEST_F(BrowserView, KeysOpenCloseAndWalkTheGroups) {
    const int group = RowOf(m_constants);
    Focus(group);
    Key(Qt::Key_Right);
    EXPECT_EQ(browser::kGroupOpen, Model().Image(group));
    EXPECT_EQ(6, Model().RowCount());
    Key(Qt::Key_Right);   // an open group: on to its first parameter
    EXPECT_EQ(group + 1, m_view->FocusedRow());
    EXPECT_THAT(m_view->SelectedRows(), ElementsAre(group + 1));
    Key(Qt::Key_Down);
    Key(Qt::Key_Left);    // a parameter: its group is selected too
    EXPECT_EQ(group, m_view->FocusedRow());
    EXPECT_THAT(m_view->SelectedRows(), ElementsAre(group, group + 2));
    Key(Qt::Key_Left);    // an open group closes
    EXPECT_EQ(browser::kGroupClosed, Model().Image(group));
    EXPECT_EQ(3, Model().RowCount());
    Key(Qt::Key_Return);
    EXPECT_EQ(browser::kGroupOpen, Model().Image(group));
    EXPECT_EQ(nullptr, m_view->GetEditor());
    Key(Qt::Key_Return);
    EXPECT_EQ(browser::kGroupClosed, Model().Image(group));

    // A double click opens a group and edits a parameter.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, CellCentre(group, 0));
    EXPECT_EQ(browser::kGroupOpen, Model().Image(group));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, CellCentre(RowOf(m_constant2), 0));
    ASSERT_NE(nullptr, m_view->GetEditor());
    EXPECT_EQ(m_constant2, m_view->GetEditor()->GetParameter());
}

TEST_F(BrowserView, TheRowsOnScreenAreTheOnesTheRefreshReads) {
    m_view->GetRefreshThread()->Stop();
    OpenGroup(m_signals);
    OpenGroup(m_constants);
    EXPECT_FALSE(m_speed->IsUpdated());
    EXPECT_FALSE(m_constant2->IsUpdated());

    // A low window: the last rows are below its edge.
    m_view->resize(520, m_view->header()->height() + 3 * m_view->visualRect(Model().index(0, 0)).height());
    guitest::ProcessEvents();
    EXPECT_FALSE(m_speed->IsUpdated());
    EXPECT_TRUE(m_constant2->IsUpdated());
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    guitest::ProcessEvents();
    EXPECT_TRUE(m_speed->IsUpdated());
    EXPECT_FALSE(m_constant2->IsUpdated());

    m_view->resize(520, 400);
    m_view->CollapseGroup(RowOf(m_constants));
    m_view->ToggleGroup(RowOf(m_signals), false);
    EXPECT_TRUE(m_speed->IsUpdated());
    EXPECT_TRUE(m_constant2->IsUpdated());
    EXPECT_THAT(m_view->ShownParameters(), IsEmpty());
}

TEST_F(BrowserView, TheEditorOfAValueListStepsWithUpAndDownAndCommitsWithReturn) {
    OpenGroup(m_constants);
    Focus(RowOf(m_selection));
    Key(Qt::Key_Return);
    CBrowserValueCombo* editor = m_view->GetEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(CBrowserValueCombo::Form::DropDownList, editor->GetForm());
    EXPECT_EQ(QStringLiteral("NOT SEL"), editor->currentText());
    EXPECT_TRUE(m_view->GetRefreshThread()->IsPaused());
    Key(Qt::Key_Up);
    EXPECT_EQ(0, editor->currentIndex());
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(2, editor->currentIndex());
    EXPECT_EQ(0u, m_selection->GetDWValue());
    Key(Qt::Key_Return);
    EXPECT_EQ(2u, m_selection->GetDWValue());
    EXPECT_EQ(QStringLiteral("DI2"), Value(RowOf(m_selection)));
    EXPECT_EQ(browser::kModified, Model().GetRow(RowOf(m_selection)).valueImage);
    EXPECT_TRUE(m_document.AreValuesModified());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(m_view->GetRefreshThread()->IsPaused());
    EXPECT_TRUE(m_view->hasFocus());
}

TEST_F(BrowserView, ATypedValueIsTakenOnReturnAndLeftAsItWasOnEscape) {
    OpenGroup(m_constants);
    const int row = RowOf(m_constant1);
    struct Case {
        const char* what;
        const char* typed;
        int key;
        DWORD raw;
        const char* shown;
    };
    for (const Case& c : {Case{"Escape", "33", Qt::Key_Escape, 0, "0"}, Case{"Return", "12,5", Qt::Key_Return, 125, "12.5"},
                          Case{"out of range", "600", Qt::Key_Return, 125, "12.5"}}) {
        SCOPED_TRACE(c.what);
        Focus(row);
        Key(Qt::Key_Return);
        CBrowserValueCombo* editor = m_view->GetEditor();
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(CBrowserValueCombo::Form::Simple, editor->GetForm());
        editor->lineEdit()->selectAll();
        QTest::keyClicks(editor->lineEdit(), QString::fromLatin1(c.typed));
        Key(c.key);
        EXPECT_EQ(c.raw, m_constant1->GetDWValue());
        EXPECT_EQ(QString::fromLatin1(c.shown), Value(row));
        EXPECT_FALSE(editor->isVisible());
    }
    EXPECT_THAT(m_ui.prompt.Messages(),
                ElementsAre(CString(L"For parameter 02 CONST SPEED 1, 600 is outside its limits. "
                                    L"Please enter a number from 0 to 500 Hz.")));

    // A click elsewhere in the list commits a pending edit.
    Focus(row);
    Key(Qt::Key_Return);
    m_view->GetEditor()->lineEdit()->selectAll();
    QTest::keyClicks(m_view->GetEditor()->lineEdit(), QStringLiteral("7"));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
    guitest::ProcessEvents();
    EXPECT_EQ(70u, m_constant1->GetDWValue());
    EXPECT_EQ(nullptr, m_view->GetEditor());

    // Signals are not edited.
    Focus(RowOf(m_signals));
    Key(Qt::Key_Return);
    EXPECT_FALSE(m_view->OnBeginInPlaceEdit(RowOf(m_speed)));
}

// Whatever is typed while an editor is open stays in it: a modifier pressed on
// its own, Ctrl+A or a key a list has no use for must not reach the rows
// behind it (which would end the edit, select every row or move to another
// parameter, where the next Return opens an editor on it).
TEST_F(BrowserView, KeysTypedIntoAnOpenEditorStayInIt) {
    OpenGroup(m_constants);
    struct Case {
        const char* what;
        TestParameter* parameter;
        CBrowserValueCombo::Form form;
        int cancel;   // Left and Right still cancel the edit
    };
    for (const Case& c : {Case{"edit field", m_constant2, CBrowserValueCombo::Form::Simple, Qt::Key_Left},
                          Case{"value list", m_selection, CBrowserValueCombo::Form::DropDownList, Qt::Key_Right}}) {
        SCOPED_TRACE(c.what);
        const int row = RowOf(c.parameter);
        Focus(row);
        Key(Qt::Key_Return);
        const QPointer<CBrowserValueCombo> editor = m_view->GetEditor();
        ASSERT_NE(nullptr, editor);
        ASSERT_EQ(c.form, editor->GetForm());
        for (const int key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_F5, Qt::Key_Home}) Key(key);
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_8);
        ASSERT_FALSE(editor.isNull());
        EXPECT_EQ(editor.data(), m_view->GetEditor());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(row, m_view->FocusedRow());
        EXPECT_THAT(m_view->SelectedRows(), ElementsAre(row));
        Key(c.cancel);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(m_view->hasFocus());
        EXPECT_EQ(0u, c.parameter->GetDWValue());
    }
    EXPECT_THAT(m_ui.prompt.Messages(), IsEmpty());
}

// An editor opened and closed again and again leaves no memory behind: an edit
// field's editor once kept a little with every opening (what a style sheet of
// its own had made the style sheet machinery work out for its inner widgets,
// kept past their end), and a long session of edits grew without end.
TEST_F(BrowserView, EditorsOpenedAndClosedAgainAndAgainLeaveNoMemoryBehind) {
    OpenGroup(m_constants);
    for (TestParameter* parameter : {m_constant2, m_selection}) {
        SCOPED_TRACE(parameter->GetRegister());
        const int row = RowOf(parameter);
        const auto openAndClose = [&](int times) {
            for (int i = 0; i < times; ++i) {
                Focus(row);
                Key(Qt::Key_Return);
                ASSERT_NE(nullptr, m_view->GetEditor());
                Key(Qt::Key_Escape);   // hidden; the next opening makes a new one
                ASSERT_FALSE(m_view->GetEditor()->isVisible());
            }
        };
        openAndClose(20);   // what the first editors fill once (caches of the style, the fonts)
        const long long before = HeapInUseBytes();
        openAndClose(100);
        EXPECT_LT(HeapInUseBytes() - before, 16 * 1024);
    }
}

// The edit field opens with its text selected, so that typing replaces the
// value; Ctrl+A selects it again.
TEST_F(BrowserView, AnEditFieldOpensWithItsTextSelectedAndCtrlASelectsItAgain) {
    OpenGroup(m_constants);
    m_constant2->SetDWValue(125, false);
    Focus(RowOf(m_constant2));
    Key(Qt::Key_Return);
    const QPointer<CBrowserValueCombo> editor = m_view->GetEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(QStringLiteral("12.5"), editor->lineEdit()->selectedText());
    Key(Qt::Key_3);
    Key(Qt::Key_End);
    Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(QStringLiteral("3"), editor->lineEdit()->selectedText());
    Key(Qt::Key_4);
    Key(Qt::Key_Return);
    EXPECT_EQ(40u, m_constant2->GetDWValue());
    EXPECT_EQ(0u, m_constant1->GetDWValue());
    EXPECT_EQ(QStringLiteral("4"), Value(RowOf(m_constant2)));
}

TEST_F(BrowserView, TheSearchFindsAParameterInAClosedGroupAndOpensIt) {
    CBrowserSearch& search = m_view->Search();
    m_view->DeselectAll();
    search.OnSearchParameters();
    CBrowserFindDlg* dialog = search.GetDialog();
    ASSERT_NE(nullptr, dialog);
    dialog->SetFindText(QStringLiteral("const speed 2"));
    dialog->SetSearchDown(false);   // nothing focused: from the top, downwards
    dialog->FindNext();
    const int row = RowOf(m_constant2);
    ASSERT_GT(row, 0);
    EXPECT_EQ(browser::kGroupOpen, Model().Image(RowOf(m_constants)));
    EXPECT_EQ(row, m_view->FocusedRow());
    EXPECT_THAT(m_view->SelectedRows(), ElementsAre(row));
    EXPECT_THAT(m_ui.waitTexts, ElementsAre(CString(L"Searching for 'const speed 2'...")));

    // On from the found row: up finds the one before, down reaches the end.
    dialog->SetFindText(QStringLiteral("CONST SPEED"));
    dialog->SetSearchDown(true);
    dialog->SetMatchCase(true);
    dialog->FindNext();
    EXPECT_THAT(m_ui.prompt.Messages(), ElementsAre(Text(CBrowserSearch::kEndReachedText)));
    EXPECT_THAT(m_view->SelectedRows(), IsEmpty());
    m_view->SelectAndFocusRow(row);
    dialog->SetSearchDown(false);
    dialog->FindNext();
    EXPECT_EQ(RowOf(m_constant1), m_view->FocusedRow());
    dialog->SetMatchCase(true);
    dialog->SetFindText(QStringLiteral("const speed"));
    dialog->FindNext();
    EXPECT_EQ(2u, m_ui.prompt.Messages().size());

    dialog->close();
    guitest::ProcessEvents();
    EXPECT_EQ(QStringLiteral("const speed"), search.GetLastSearchText());
    EXPECT_EQ(nullptr, search.GetDialog());
}

TEST_F(BrowserView, OpenAllParametersOpensEveryGroupAndTellsOfThoseNeverRead) {
    m_view->Commands().OnOpenAllParameters();
    EXPECT_EQ(browser::kGroupOpen, Model().Image(RowOf(m_signals)));
    EXPECT_EQ(browser::kGroupOpen, Model().Image(RowOf(m_constants)));
    EXPECT_EQ(7, Model().RowCount());
    EXPECT_THAT(m_ui.prompt.Messages(),
                ElementsAre(Text(browser::kNotUploadedText), Text(browser::kNotUploadedText)));
    // Offline the refresh thread and the status go on.
    EXPECT_TRUE(m_view->GetRefreshThread()->IsRunning());
    EXPECT_EQ(0, m_drive->statusStops);

    SetOnline(true);
    m_view->LoadParameterTree();
    m_view->Commands().OnOpenAllParameters();
    EXPECT_EQ(8, Model().RowCount());
    EXPECT_EQ(1, m_drive->statusStops);
    EXPECT_EQ(1, m_drive->statusStarts);
    EXPECT_TRUE(m_view->GetRefreshThread()->IsRunning());
}

// The groups opened end deselected, the first row selected unless it opened,
// and the rows selected before and the current row keep to their parameters.
TEST_F(BrowserView, OpenAllParametersKeepsTheSelectedAndCurrentRowsOnTheirParameters) {
    OpenGroup(m_constants);
    Focus(RowOf(m_constant2));
    m_view->SetRowSelected(RowOf(m_signals), true);
    m_view->Commands().OnOpenAllParameters();
    EXPECT_EQ(RowOf(m_constant2), m_view->FocusedRow());
    EXPECT_THAT(m_view->SelectedRows(), ElementsAre(RowOf(m_constant2)));

    // A first row open before is selected; a row selected below it stays so.
    m_view->LoadParameterTree();
    OpenGroup(m_signals);
    Focus(RowOf(m_speed));
    m_view->SetRowSelected(RowOf(m_constants), true);
    m_view->Commands().OnOpenAllParameters();
    EXPECT_EQ(RowOf(m_speed), m_view->FocusedRow());
    EXPECT_THAT(m_view->SelectedRows(), ElementsAre(0, RowOf(m_speed)));
    EXPECT_EQ(browser::kGroupOpen, Model().Image(RowOf(m_constants)));
    EXPECT_EQ(RowOf(m_constants) + 1, RowOf(m_selection));
}

TEST_F(BrowserView, TheSubsetChosenInItsDialogIsShownFirstAndKeptInTheSubsetFile) {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSubsetSelectionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(QStringLiteral("Parameter Browser - Parameter Subset Selection"), dialog->windowTitle());
        CCheckTreeCtrl* tree = dialog->Tree();
        ASSERT_EQ(3, tree->topLevelItemCount());
        EXPECT_EQ(QStringLiteral("Communication Error"), tree->topLevelItem(2)->child(0)->text(0));
        // The whole group of constants, then one of them again: no duplicate.
        CCheckTreeCtrl::SetChecked(tree->topLevelItem(1), true);
        tree->PropagateChange();
        dialog->OnAdd();
        CCheckTreeCtrl::SetChecked(tree->topLevelItem(1)->child(1), true);
        tree->PropagateChange();
        dialog->OnAdd();
        EXPECT_EQ(3, dialog->List()->count());
        dialog->List()->item(0)->setSelected(true);
        dialog->OnRemove();
        dialog->OnOK();
    });
    m_view->Commands().OnParameterSubset();
    ASSERT_TRUE(m_view->Rows().HasSubsetRow());
    EXPECT_EQ(QStringLiteral("Parameter Subsets"), Model().Text(0, browsercolumns::kName));
    EXPECT_EQ(browser::kSubsetClosed, Model().Image(0));
    EXPECT_TRUE(m_folder.Exists("subset.pvp"));

    // A later document of the drive type finds its subset in the file.
    m_document.SetSubsetGroup(std::make_unique<CCollectingGroup>(L"Subset Selection"));
    m_view->LoadParameterTree();
    CCollectingGroup* subset = m_document.GetSubsetGroup();
    ASSERT_EQ(2u, subset->GetCount());
    EXPECT_EQ(m_constant1, subset->GetMember(0));
    EXPECT_EQ(m_constant2, subset->GetMember(1));
    m_view->ToggleGroup(0, false);
    EXPECT_EQ(QStringLiteral("02  CONST SPEED 1"), Model().Text(1, browsercolumns::kName));
    EXPECT_TRUE(m_constant1->GetIsSubsetSelectionPar());

    // Emptied in the dialog, the row goes; the marks went when the dialog opened.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSubsetSelectionDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        dialog->OnRemoveAll();
        dialog->OnOK();
    });
    m_view->Commands().OnParameterSubset();
    EXPECT_FALSE(m_view->Rows().HasSubsetRow());
    EXPECT_FALSE(m_constant1->GetIsSubsetSelectionPar());
    EXPECT_EQ(QStringLiteral("1  OPERATING DATA"), Model().Text(0, browsercolumns::kName));
}

TEST_F(BrowserView, AViewGainingTheFocusTakesUpWhatTheSequenceToolLeft) {
    OpenGroup(m_constants);
    const int row = RowOf(m_constant1);
    m_constant1->SetDWValue(50, false);
    SPBrowserFlags& flags = m_document.BrowserFlags();
    flags.refreshPending = 1;
    m_view->clearFocus();
    m_view->setFocus();
    guitest::ProcessEvents();
    EXPECT_EQ(QStringLiteral("5"), Value(row));
    EXPECT_EQ(0, flags.refreshPending);

    flags.refreshPending = flags.reloadPending = 1;
    m_view->clearFocus();
    m_view->setFocus();
    guitest::ProcessEvents();
    EXPECT_EQ(0, flags.reloadPending);
    EXPECT_EQ(3, Model().RowCount());   // reloaded: every group closed
}

// The browser's cells are drawn to the pixels of Qt's own item drawing, under
// Fusion alone and in the program's proxy style: selected and focused rows,
// images, texts left, right and centred, and names too long for their column.
TEST_F(BrowserView, CellsAreDrawnToThePixelsOfQtsItemDrawing) {
    OpenGroup(m_signals);
    OpenGroup(m_constants);
    m_constant1->SetModified(true);
    m_view->UpdateItemImages();
    Model().SetAlignments({0, 1, 2, 1, 0});
    m_view->header()->resizeSection(browsercolumns::kName, 90);
    m_view->SetRowSelected(RowOf(m_constant2), true);
    QStyledItemDelegate qtDrawing;
    QAbstractItemDelegate* own = m_view->itemDelegate();
    const auto picture = [this](QAbstractItemDelegate* delegate) {
        m_view->setItemDelegate(delegate);
        return m_view->grab().toImage();
    };
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    CShellStyle proxied(QStyleFactory::create(QStringLiteral("Fusion")));
    for (QStyle* style : {fusion.get(), static_cast<QStyle*>(&proxied)}) {
        SCOPED_TRACE(style == fusion.get() ? "Fusion" : "proxy");
        m_view->setStyle(style);
        ASSERT_TRUE(CBrowserItemDelegate::DrawsAsFusion(m_view->style()));
        const QImage ours = picture(own), qts = picture(&qtDrawing);
        ASSERT_EQ(qts.size(), ours.size());
        int differing = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) differing += ours.pixel(x, y) != qts.pixel(x, y);
        EXPECT_EQ(0, differing);
    }
    m_view->setItemDelegate(own);
    m_view->setStyle(nullptr);
    EXPECT_FALSE(CBrowserItemDelegate::DrawsAsFusion(nullptr));
}

// With PVN2_GUI_SNAPSHOT_DIR set: the rows with each kind of image, a value
// list's editor and an edit field open, the find and subset dialogs, and every group open.
TEST_F(BrowserView, PictureOfTheRows) {
    if (!std::getenv("PVN2_GUI_SNAPSHOT_DIR")) GTEST_SKIP() << "PVN2_GUI_SNAPSHOT_DIR is not set";
    m_document.GetSubsetGroup()->AddMember(m_constant2);
    m_view->LoadParameterTree();
    m_view->ToggleGroup(0, false);
    OpenGroup(m_signals);
    OpenGroup(m_constants);
    m_constant1->SetModified(true);
    m_constant2->SetDriveDependent(true);
    m_view->UpdateItemImages();
    guitest::SaveSnapshot(m_view.get(), "browser-rows");
    Focus(RowOf(m_selection));
    Key(Qt::Key_Return);
    guitest::SaveSnapshot(m_view.get(), "browser-editor");
    Key(Qt::Key_Escape);
    Focus(RowOf(m_constant1));
    Key(Qt::Key_Return);
    guitest::SaveSnapshot(m_view.get(), "browser-edit-field");
    Key(Qt::Key_Escape);

    m_view->Search().OnSearchParameters();
    m_view->Search().GetDialog()->SetFindText(QStringLiteral("CONST SPEED"));
    guitest::SaveSnapshot(m_view->Search().GetDialog(), "browser-find");
    CSubsetSelectionDlg dialog(m_drive, nullptr, &m_settings);
    dialog.SetParameterSets(m_document.GetParameterSet(), m_document.GetSubsetGroup());
    dialog.InitDialog();
    dialog.Tree()->expandAll();
    dialog.show();
    guitest::SaveSnapshot(&dialog, "browser-subset");

    m_view->EndEditorAndDelete();
    m_view->Commands().OnOpenAllParameters();
    guitest::SaveSnapshot(m_view.get(), "browser-open-all");
}

TEST_F(BrowserView, InMonitorModeTheSubsetDialogTakesAtMostTheMonitorsNumberOfSignals) {
    TestGroup* more = m_drive->Group(L"3", L"FB ACTUAL SIGNALS");
    for (const wchar_t* index : {L"01", L"02", L"03", L"04"}) more->Add({index, L"FB SIGNAL", 301, 2});
    CCollectingGroup signalGroup(L"Monitored signals");
    CSubsetSelectionDlg dialog(nullptr, nullptr, &m_settings);
    dialog.SetParameterSets(m_document.GetParameterSet(), &signalGroup);
    dialog.SetMonitorMode(true);
    dialog.InitDialog();
    EXPECT_EQ(4, dialog.GetLimit());
    EXPECT_EQ(QStringLiteral("Drive Monitor - Parameter Subset Selection"), dialog.windowTitle());
    CCheckTreeCtrl* tree = dialog.Tree();
    QTreeWidgetItem* signalsItem = tree->topLevelItem(0);
    QTreeWidgetItem* moreItem = tree->topLevelItem(3);
    CCheckTreeCtrl::SetChecked(signalsItem->child(0), true);
    tree->PropagateChange();
    CCheckTreeCtrl::SetChecked(moreItem, true);
    tree->PropagateChange();
    dialog.OnAdd();
    ASSERT_EQ(4, dialog.List()->count());
    EXPECT_EQ(QStringLiteral("02 SPEED"), dialog.List()->item(0)->text());
    EXPECT_FALSE(CCheckTreeCtrl::IsChecked(moreItem->child(3)));
    dialog.OnOK();
    EXPECT_EQ(4u, signalGroup.GetCount());
    EXPECT_EQ(m_speed, signalGroup.GetMember(0));
    EXPECT_FALSE(m_folder.Exists("subset.pvp"));
}

// The results window as the browser's Compare command leaves it: a window of
// its own over the view, gone when it is closed.
TEST_F(BrowserView, TheCompareResultsCloseWithTheirButtonOrWithEscape) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        QPointer<CCompareResultsDlg> results = new CCompareResultsDlg(m_view.get());
        results->setAttribute(Qt::WA_DeleteOnClose);
        results->show();
        results->FillList({{L"Parameter", L"Browser", L"Drive"}, {L"1202 CONST SPEED 1", L"7.5", L"10"}});
        results->activateWindow();
        results->List()->setFocus();
        guitest::ProcessEvents();
        ASSERT_EQ(QStringLiteral("Close"), results->CloseButton()->text());
        if (escape)
            QTest::keyClick(results->List(), Qt::Key_Escape);
        else
            QTest::mouseClick(results->CloseButton(), Qt::LeftButton);
        guitest::ProcessEvents();
        EXPECT_TRUE(results.isNull());
        delete results.data();
    }
}
