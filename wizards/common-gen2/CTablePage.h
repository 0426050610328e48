#pragma once
// A second-generation page made from a table of its parameters: each row names
// the parameter by number, shows it in an edit or a drop-down list with its
// label and, where the row says, its unit and limits, and stands in one of the
// page's frames. Loading captions Next ("Finish" on the last page of a run),
// binds every row in table order, runs the page's rules and notes the missing
// parameters; saving writes what the page's rules say is in use. Variants of a
// page are other tables of the same class.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CParameterPage.h"

class CParameterGroup;
class IWizardCheck;
class IWizardChoice;
class IWizardField;
class QVBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

namespace secondgen {

// A list shows its entries in the parameter's value-list order, or sorted.
enum class Control { Edit, List, SortedList };

// What stands beside a row's value (the kernel's row parts).
enum RowFields : unsigned { kLabelOnly = 1, kLabelAndUnit = 3, kLabelUnitLimits = 7 };

struct ParameterRow {
    CString number;     // "9905"
    Control control;
    unsigned fields;    // RowFields
    UINT labelId;       // the page's own name of the parameter (layout text), shown when the drive lacks it
    int frame = 0;      // index into the page's frames
};

// A frame of rows: a titled group box, or, without a title, plain rows. Frames
// stand one under the other in their column; a page has one or two columns.
struct Frame {
    const char* titleKey = nullptr;   // layout text of the title
    int column = 0;
};

} // namespace secondgen

class CTablePage : public CParameterPage {
public:
    CTablePage(UINT templateId, std::vector<secondgen::ParameterRow> rows, std::vector<secondgen::Frame> frames = {{}});

    BOOL LoadParameters() override;
    // The rows' parameters.
    std::vector<CString> NumbersShown() const override;
    // Every row whose parameter was found, in table order.
    BOOL SaveParameters() override;
    BOOL OnLeavePage() override { return TRUE; }

    const std::vector<secondgen::ParameterRow>& Rows() const { return m_rows; }

protected:
    // The page's rules after its rows were bound and before the note is added.
    virtual void AfterBinding(CParameterGroup* root, CString& note);
    // The user chose an entry of the row's list.
    virtual void OnSelectionChange(const CString& number);
    // Controls of the page's own beside its frames (buttons, pictures); the
    // page's columns of frames, left to right.
    virtual void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns);
    void CreateControls(QWidget* area) override;
    // Whether loading captions the Next button (pages never last in a run do not).
    void SetCaptionsNext(bool captions) { m_captionsNext = captions; }
    // The picture left of the frames; 0 none.
    void SetPicture(UINT bitmap) { m_picture = bitmap; }
    // A picture of the plug-in's resources, named after its id.
    QWidget* CreatePicture(QWidget* parent, UINT bitmap);

    // A row's controls in the grid, bound to its parameter.
    void CreateRow(QGridLayout* grid, const secondgen::ParameterRow& row);
    // Column captions "Unit", "Min", "Max" above a grid's rows.
    void AddColumnCaptions(QGridLayout* grid, unsigned fields);
    QGridLayout* FrameGrid(int frame) const;
    // A button captioned from the layout texts.
    QPushButton* AddButton(QWidget* parent, const std::string& textKey, const char* objectName,
                           std::function<void()> handler);
    // A drawn line of the page's pictures: on it is black, off grey.
    IWizardCheck* AddLine(QWidget* parent, UINT id, const QRect& geometry);

    // The row's field views; null without a window or such a row.
    IWizardField* Label(const CString& number) const;
    IWizardField* Value(const CString& number) const;
    IWizardChoice* List(const CString& number) const;
    CString TextOf(const CString& number) const;
    bool IsFound(const CString& number) const;

    // Writes the row's control when its parameter was found (TRUE otherwise).
    BOOL SaveRow(const CString& number);
    // Writes the rows in order, every one even after a failure; TRUE when all were.
    BOOL SaveRows(std::initializer_list<const wchar_t*> numbers);
    // Writes the rows the page's save writes (NumbersWritten) alike.
    BOOL SaveRowsWritten();
    // Binds one row again under the root.
    BOOL BindRow(CParameterGroup* root, const CString& number, CString& note);
    // A list whose choice decides the unit and limits of other rows: writes the
    // choice at once, takes in a structure change it causes, and binds those
    // rows again. A missing one is shown at once in a box captioned
    // "<group>.<index> change" of the list's parameter.
    void WriteAndRebind(const CString& number, std::span<const CString> dependents);

    static void Enable(IWizardField* field, bool enabled);

private:
    std::vector<secondgen::ParameterRow> m_rows;
    std::vector<secondgen::Frame> m_frames;
    std::vector<QGridLayout*> m_grids;
    bool m_captionsNext = true;
    UINT m_picture = 0;
};
