#pragma once
// A page that follows the common pattern: on loading it captions its Next button
// ("Finish" on the last page of the run), binds its controls to the drive's
// parameters and notes the missing ones; on saving it writes every control whose
// parameter was found. Pages add their controls to Bindings() and their own
// rules on top.
#include "CPageBindings.h"
#include "CQtWizardFields.h"
#include "CWizardPropertyPage.h"

class CParameterGroup;
class QComboBox;
class QGridLayout;
class QLineEdit;

class CParameterPage : public CWizardPropertyPage {
public:
    // Numbers of the Next button's captions in the plug-in's string table.
    enum : UINT { kFinishText = 31, kNextText = 32 };

    using CWizardPropertyPage::CWizardPropertyPage;

    BOOL LoadParameters() override;
    BOOL SaveParameters() override;
    // Every edit the save writes (NumbersWritten) whose parameter was found,
    // checked before anything is written.
    BOOL CheckFields() override;
    // The numbers of the controls a save writes as they show, in its order:
    // every control by default. A page whose choices leave rows unwritten (a
    // greyed row, or one written with a value of the page's own) gives only
    // those its save writes, and its save writes these.
    virtual std::vector<CString> NumbersWritten() const { return m_bindings.Numbers(); }
    BOOL OnLeavePage() override;
    // The parameters of the page's controls, read away from the user-interface
    // thread while the page is on show, before it binds them.
    std::vector<CString> NumbersShown() const override { return m_bindings.Numbers(); }
    // A control whose value differs from what loading or writing it showed.
    bool HasUnsavedChanges() const override { return m_bindings.HasChanges(); }

    // Parts of a parameter's row in a grid: label | value | unit | minimum | maximum.
    enum RowParts : unsigned { kLabel = 1, kUnit = 2, kLimits = 4, kWholeRow = 7 };

protected:
    void NoteShownValues() override { m_bindings.NoteShown(); }
    CPageBindings& Bindings() { return m_bindings; }
    const CPageBindings& Bindings() const { return m_bindings; }
    // The drive's parameter root as the sheet gives it now.
    CParameterGroup* Root() const;
    void CaptionNextButton();

    // A row for the parameter in the grid (whose parent widget is set), bound
    // here. Its widgets are named after the number: "label9905", "value9905",
    // "unit9905", "minimum9905", "maximum9905".
    QLineEdit* AddEditRow(QGridLayout* grid, const CString& number, unsigned parts = kWholeRow);
    QComboBox* AddComboRow(QGridLayout* grid, const CString& number, unsigned parts = kWholeRow,
                           CQtChoiceField::Order order = CQtChoiceField::Order::Added);

private:
    CPageBindings::Fields AddRowFields(QGridLayout* grid, const CString& number, unsigned parts);

    CPageBindings m_bindings;
};
