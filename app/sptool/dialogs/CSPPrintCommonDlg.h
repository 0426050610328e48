#pragma once
// "Print common settings": eleven check boxes, one per common-settings dialog,
// "Select All", "Unselect All", "Print" and "Cancel". It opens with every box
// ticked; the position counters' box is shown only in the extended parameter
// layout (hidden, its choice stays as Select All left it). "Print" takes the
// choices from the boxes.
#include <QDialog>
#include <array>

#include "SPPrintCommonSettings.h"

class QCheckBox;
class QPushButton;

class CSPPrintCommonDlg : public QDialog {
public:
    // The position counters' box shows in the extended layout only.
    explicit CSPPrintCommonDlg(bool extendedLayout, QWidget* parent = nullptr);

    void OnSelectAll();
    void OnUnselectAll();
    SPPrintSelection GetSelection() const { return m_selection; }

    // The check boxes in the order they stand, SP control first.
    static constexpr std::size_t kBoxes = 11;
    QCheckBox* Box(std::size_t index) const { return m_boxes.at(index); }
    QPushButton* PrintButton() const { return m_print; }

    void accept() override;

private:
    bool OnInitDialog();
    // Boxes from the choices (false) or choices from the boxes (true).
    void UpdateData(bool saveAndValidate);

    bool m_extendedLayout = false;
    SPPrintSelection m_selection;
    std::array<QCheckBox*, kBoxes> m_boxes{};
    QPushButton* m_print = nullptr;
};
