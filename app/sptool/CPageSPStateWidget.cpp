/*
 * Builds the Qt controls of one state page and links them to the page's rules in both directions.
 * The rules reach the controls by slot through small wrapper objects, while choices in a list,
 * lost focus and button clicks are passed on to CPageSPState. Fields are created first and laid
 * out afterwards, because the two Build methods place labels and controls that must already exist.
 * The change delay is the exception in every slot lookup: it has a line edit and no combo box.
 */
#include "CPageSPStateWidget.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CLibraryFrame.h"
#include "QtText.h"
#include "SPTextIds.h"

namespace {
constexpr int kLabelWidth = 190;
// Minimum width of the lists; the delay edit is fixed at half of it, 85 pixels.
constexpr int kComboWidth = 170;
constexpr int kNoteWidth = 330;
constexpr int kOutputNotes = 5;   // "Note!" and four lines about the outputs

QString StateText(UINT id) { return ToQString(CLibraryFrame::LoadText(id)); }

// The fixed width gives the wrapped text a definite line length, so the notes line up in one
// column.
QLabel* Note(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setFixedWidth(kNoteWidth);
    return note;
}
} // namespace

CPageSPStateWidget::CPageSPStateWidget(CPageSPState& page, QWidget* parent) : QWidget(parent), m_page(page) {
    // Must come before BuildSettings and BuildTransitions, which use the labels and controls by
    // slot.
    for (const SPStateField& field : SPStateFields()) MakeField(field.slot);
    m_previous = new QPushButton(this);
    m_next = new QPushButton(this);
    m_close = new QPushButton(StateText(sptext::kClose), this);
    m_sameNote = new QLabel(StateText(sptext::kSameConditionNote), this);
    m_sameNote->setWordWrap(true);
    // Stays hidden until the page's rules find two equal triggers.
    m_sameNote->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(m_previous);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_next);
    bottom->addStretch();
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BuildSettings());
    layout->addWidget(BuildTransitions());
    layout->addStretch();
    layout->addLayout(bottom);

    // Enter typed into a field must not move to another state or close the
    // sheet: no button of the page becomes the sheet's default button.
    for (QPushButton* button : {m_previous, m_next, m_close}) button->setAutoDefault(false);

    connect(m_next, &QPushButton::clicked, this, [this] { m_page.OnGoToNext(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { m_page.OnGoToPrevious(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_page.OnClose(); });
}

CPageSPStateWidget::~CPageSPStateWidget() {
    // The fields go after this object: their last focus changes reach nobody.
    for (int slot = 0; slot < SP_SLOT_COUNT; ++slot)
        if (QWidget* value = ValueWidget(static_cast<SPStateSlot>(slot))) value->removeEventFilter(this);
}

// Creates the label and the value control of one slot, each with the wrapper that the rules use.
// The slot comes from SPStateFields, so the search for its label text finds an entry.
void CPageSPStateWidget::MakeField(SPStateSlot slot) {
    UINT labelId = 0;
    for (const SPStateField& candidate : SPStateFields())
        if (candidate.slot == slot) labelId = candidate.labelId;
    m_labels[slot] = new QLabel(StateText(labelId), this);
    m_labels[slot]->setMinimumWidth(kLabelWidth);
    m_labelControls[slot] = std::make_unique<CSPWidgetControl<QLabel>>(m_labels[slot]);
    if (slot == SP_SLOT_CHANGE_DELAY) {
        m_delay = new QLineEdit(this);
        m_delay->setFixedWidth(kComboWidth / 2);
        // The filter is how the page learns that the field has lost the focus.
        m_delay->installEventFilter(this);
        m_editControl = std::make_unique<CSPWidgetControl<QLineEdit>>(m_delay);
        // Leaving here keeps the delay's entries in m_combos and m_comboControls null, which is
        // what Combo promises for this slot.
        return;
    }
    auto* combo = new QComboBox(this);
    combo->setMinimumWidth(kComboWidth);
    combo->installEventFilter(this);
    // The activated signal comes only from a choice by the user. Filling the list or setting its
    // entry from code while binding therefore does not write back to the drive.
    connect(combo, &QComboBox::activated, this, [this, slot] { m_page.OnSelectionChanged(slot); });
    m_combos[slot] = combo;
    m_comboControls[slot] = std::make_unique<CSPComboControl>(combo);
}

// Lays out four rows of label, list and note. Adding the labels and lists to this grid also makes
// them children of the settings widget instead of the page.
QWidget* CPageSPStateWidget::BuildSettings() {
    auto* settings = new QWidget(this);
    auto* grid = new QGridLayout(settings);
    grid->setContentsMargins(0, 0, 0, 0);
    const SPStateSlot rows[] = {SP_SLOT_REF_SEL, SP_SLOT_COMMAND, SP_SLOT_RAMP, SP_SLOT_OUT_CONTROL};
    for (int row = 0; row < 4; ++row) {
        // The label's text level with the list's, both at the top of a row as tall as its note.
        m_labels[rows[row]]->setMinimumHeight(m_combos[rows[row]]->sizeHint().height());
        grid->addWidget(m_labels[rows[row]], row, 0, Qt::AlignTop);
        grid->addWidget(m_combos[rows[row]], row, 1, Qt::AlignTop);
    }
    // The note texts have consecutive ids: rows 0 to 2 take kFirstPageNote + 0 to + 2, and the
    // five output notes below take + 3 to + 7. Changing the order of the ids would mix up the
    // notes.
    for (int row = 0; row < 3; ++row) grid->addWidget(Note(StateText(sptext::kFirstPageNote + row), settings), row, 2);
    auto* outputNotes = new QWidget(settings);
    auto* notes = new QVBoxLayout(outputNotes);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(0);
    for (int line = 0; line < kOutputNotes; ++line)
        notes->addWidget(Note(StateText(sptext::kFirstPageNote + 3 + line), outputNotes));
    // The five output notes share one cell, so the fourth row grows to their height.
    grid->addWidget(outputNotes, 3, 2);
    // The empty column 3 takes up the spare width and keeps the other columns together on the
    // left.
    grid->setColumnStretch(3, 1);
    return settings;
}

// The delay takes row 0 and the next-state trigger row 1. The four branches follow in rows 2 to 5
// with trigger and target side by side, and the same-condition note ends up in row 6 across all
// four columns.
QWidget* CPageSPStateWidget::BuildTransitions() {
    auto* box = new QGroupBox(StateText(sptext::kTransitionConditions), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_labels[SP_SLOT_CHANGE_DELAY], 0, 0);
    auto* delay = new QHBoxLayout;
    delay->addWidget(m_delay);
    delay->addWidget(new QLabel(StateText(sptext::kSecondsUnit), box));
    delay->addStretch();
    grid->addLayout(delay, 0, 1);
    grid->addWidget(m_labels[SP_SLOT_NEXT_TRIGGER], 1, 0);
    grid->addWidget(m_combos[SP_SLOT_NEXT_TRIGGER], 1, 1);
    const std::pair<SPStateSlot, SPStateSlot> branches[] = {{SP_SLOT_BRANCH1_TRIGGER, SP_SLOT_BRANCH1_TARGET},
                                                            {SP_SLOT_BRANCH2_TRIGGER, SP_SLOT_BRANCH2_TARGET},
                                                            {SP_SLOT_BRANCH3_TRIGGER, SP_SLOT_BRANCH3_TARGET},
                                                            {SP_SLOT_BRANCH4_TRIGGER, SP_SLOT_BRANCH4_TARGET}};
    int row = 2;
    for (const auto& [trigger, target] : branches) {
        grid->addWidget(m_labels[trigger], row, 0);
        grid->addWidget(m_combos[trigger], row, 1);
        grid->addWidget(m_labels[target], row, 2);
        grid->addWidget(m_combos[target], row, 3);
        ++row;
    }
    grid->addWidget(m_sameNote, row, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    return box;
}

QWidget* CPageSPStateWidget::ValueWidget(SPStateSlot slot) const {
    if (slot == SP_SLOT_CHANGE_DELAY) return m_delay;
    return m_combos[slot];
}

// Hiding also disables the control, but showing does not enable it again; that state is left as it
// is.
void CPageSPStateWidget::ShowField(SPStateSlot slot, bool show) {
    QWidget* value = ValueWidget(slot);
    m_labels[slot]->setVisible(show);
    value->setVisible(show);
    if (!show) value->setEnabled(false);
}

void CPageSPStateWidget::ShowSameConditionNote(bool show) { m_sameNote->setVisible(show); }

void CPageSPStateWidget::SetGoToTexts(const CString& next, const CString& previous) {
    m_next->setText(ToQString(next));
    m_previous->setText(ToQString(previous));
}

// Finds the slot by comparing pointers, or gives -1 for a widget that is no field. The null test
// is needed because focusWidget can return null, which would otherwise match a slot whose control
// is null.
int CPageSPStateWidget::SlotOf(const QObject* widget) const {
    if (!widget) return -1;
    for (int slot = 0; slot < SP_SLOT_COUNT; ++slot)
        if (ValueWidget(static_cast<SPStateSlot>(slot)) == widget) return slot;
    return -1;
}

bool CPageSPStateWidget::eventFilter(QObject* watched, QEvent* event) {
    // Opening a list or another popup takes the focus with PopupFocusReason. The user is still
    // busy with the field then, so its old value must not be saved.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        const int slot = SlotOf(watched);
        if (slot >= 0) m_page.OnFocusLost(static_cast<SPStateSlot>(slot));
    }
    // The event is only observed: passing it on lets the field do its own focus handling.
    return QWidget::eventFilter(watched, event);
}

// A button that is not a default button leaves Enter to its page: the focused
// button takes it, as Space.
void CPageSPStateWidget::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // Enter on the number pad carries KeypadModifier, which is masked out so that both Enter keys
    // count as plain. Shift+Enter or Ctrl+Enter does not press the button.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // The three page buttons are direct children of this widget, as their layouts belong to it.
    if (enter && plain && button && button->parentWidget() == this) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Saves by the same path as a lost focus. This matters most for the delay, whose typed text is
// stored at no other moment.
void CPageSPStateWidget::CommitFocused() {
    const int slot = SlotOf(focusWidget());
    if (slot >= 0) m_page.OnFocusLost(static_cast<SPStateSlot>(slot));
}
