#pragma once
// The window of one state page: the settings with their notes, the transition
// conditions in their box, the same-condition note, the two Go To State buttons
// and Close. It shows what the page's rules give it and hands every change of a
// list, every field losing the focus and every button to the page. None of its
// buttons is a default button: Enter presses a button only while it has the focus.
#include <QWidget>
#include <array>
#include <memory>

#include "CPageSPState.h"
#include "CSPComboControl.h"
#include "CSPWidgetControl.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPageSPStateWidget : public QWidget, public ISPStatePageView {
public:
    CPageSPStateWidget(CPageSPState& page, QWidget* parent = nullptr);
    ~CPageSPStateWidget() override;

    ISPControl* Label(SPStateSlot slot) override { return m_labelControls[slot].get(); }
    ISPComboControl* Combo(SPStateSlot slot) override { return m_comboControls[slot].get(); }
    ISPControl* DelayEdit() override { return m_editControl.get(); }
    void ShowField(SPStateSlot slot, bool show) override;
    void ShowSameConditionNote(bool show) override;
    void SetGoToTexts(const CString& next, const CString& previous) override;

    // The field that has the focus hands its value over (the sheet is closing).
    void CommitFocused();

    QComboBox* FieldCombo(SPStateSlot slot) const { return m_combos[slot]; }
    QLineEdit* Delay() const { return m_delay; }
    QLabel* SameConditionNote() const { return m_sameNote; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildSettings();
    QWidget* BuildTransitions();
    void MakeField(SPStateSlot slot);
    QWidget* ValueWidget(SPStateSlot slot) const;
    int SlotOf(const QObject* widget) const;

    CPageSPState& m_page;
    std::array<QLabel*, SP_SLOT_COUNT> m_labels{};
    std::array<QComboBox*, SP_SLOT_COUNT> m_combos{};
    QLineEdit* m_delay = nullptr;
    QLabel* m_sameNote = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_close = nullptr;
    std::array<std::unique_ptr<CSPWidgetControl<QLabel>>, SP_SLOT_COUNT> m_labelControls;
    std::array<std::unique_ptr<CSPComboControl>, SP_SLOT_COUNT> m_comboControls;
    std::unique_ptr<CSPWidgetControl<QLineEdit>> m_editControl;
};
