#pragma once
// The modal "Restore options" dialog (template 180): which part of a backup file
// to write into the drive, one radio button per subset, those the file holds
// enabled. The first subset present is chosen at first; with none the choice is 6.
#include <QDialog>
#include <array>

#include "WinTypes.h"

class QRadioButton;

class CRestoreOptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNone = 6;

    explicit CRestoreOptionsDlg(QWidget* parent = nullptr);
    // Marks a subset present (values above 5 are ignored); before DoModal.
    void EnableSubset(const BYTE& subset);
    int DoModal();
    int GetChoice() const { return m_choice; }

    // Enables the present subsets and checks the first.
    void OnInitDialog();
    void OnOK();
    QRadioButton* Button(int subset) const { return m_buttons[subset]; }

protected:
    void accept() override { OnOK(); }

private:
    std::array<QRadioButton*, 6> m_buttons{};
    std::array<int, 6> m_present{};
    int m_choice = kNone;
};
