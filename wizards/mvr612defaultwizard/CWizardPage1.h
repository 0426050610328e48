#pragma once
// The motor data page: the motor's six rating parameters with value, unit and
// limits as the drive reports them, each value edited in place (double click or
// Enter on a row). Next is refused while a cell is open and until the shaft power
// is found lower than the electrical input power. Nothing is written here: the
// finish page has the page download every row.
#include <array>

#include <QRect>

#include "CDefaultWizardPage.h"

class CValueEditList;
class QTreeWidget;
class QTreeWidgetItem;

class CWizardPage1 : public CDefaultWizardPage {
public:
    enum : UINT {
        kTemplate = 1002,
        kCaptionText = 2,
        kNameHeader = 5006,
        kValueHeader = 5007,
        kMinHeader = 5009,
        kMaxHeader = 5010,
        kPowerCheckText = 5011,
        kUnitHeader = 5012,
        kDownloadFailedText = 5013,
        kSetFailedText = 5014,
        kInvalidValueText = 5017,
        // The refusals of a typed value (valuetext::RefusalText) and the
        // decimal mark of the numbers in them.
        kNotANumberInRangeText = 5019,
        kNotANumberText = 5020,
        kOutOfRangeText = 5021,
        kDecimalMarkText = 5022,
        kRowBitmap = 141,
        kPictureBitmap = 2003,
    };
    enum Column { kNameColumn, kValueColumn, kUnitColumn, kMinColumn, kMaxColumn, kColumnCount };
    // The parameters listed: motor voltage, current, frequency, speed, shaft
    // power and cos phi.
    static constexpr std::array<const wchar_t*, 6> kParameterNumbers = {L"9905", L"9906", L"9907",
                                                                        L"9908", L"9909", L"9910"};

    explicit CWizardPage1(CWizardApp& run);
    ~CWizardPage1() override;

    void SetTarget(CTarget* drive) { m_drive = drive; }

    // Sets up and fills the list when the page is first shown.
    void initializePage() override;
    // Next: closes an open cell and stays, or stays after a failed power check.
    bool validatePage() override;
    // Downloads every row.
    BOOL OnWizardFinish() override;
    // A value cell that differs from what the drive gave, or an open cell whose
    // text was changed.
    bool HasUnsavedChanges() const override;

    // A double click (and Enter released, but for the Enter that closed a
    // cell): opens the editor on the selected row.
    void OnDblClickValueList();
    // A click (and Enter pressed, and Next): takes the open cell's text; the
    // editor closes unless the text was refused.
    void OnClickValueList();
    // Puts the edited text into the open row's value cell; false when refused:
    // the object model's check of a typed value refuses a text that is no
    // number and a number outside the parameter's range, naming the parameter
    // and its range with the unit.
    bool ApplyEditedValue(const CString& text);
    bool CheckMotorPower();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void InitValueList();
    void FillValueList();
    void FitColumns();
    void DownloadValues();
    // What Enter released does: opens the editor; false when the selected row
    // has no parameter (the key is then taken), true otherwise.
    bool OpenEditorOnSelectedRow();
    // Closes the open cell without taking its text (Escape).
    void CancelEdit();
    bool IsKeyForThisPage(QObject* watched) const;
    CString LimitText(double limit) const;

    QTreeWidgetItem* RowOfNumber(const wchar_t* number) const;
    CParameter* ParameterOfRow(const QTreeWidgetItem* row) const;

    CTarget* m_drive = nullptr;
    QTreeWidget* m_list = nullptr;
    CValueEditList* m_editor = nullptr;
    QRect m_editorRect{QPoint(10, 10), QPoint(20, 20)};
    int m_editedRow = -1;
    CString m_openedText;   // the open cell's text when it was opened
    bool m_enterClosedCell = false;   // the Enter pressed last closed a cell, and is not let go yet
    bool m_initialized = false;
};
