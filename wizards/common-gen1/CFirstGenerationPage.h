#pragma once
// What the pages of the first-generation wizard share beyond the common pattern:
// rows described by tables (parameter, value kind, label id, parts shown), the
// page's own name of a parameter the drive lacks (the rows name the others as
// the drive does), framed groups, pictures, and short ways to the rows'
// controls and the run's tools by number.
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "CParameterPage.h"

class CParameter;
class CParameterBinding;
class QBoxLayout;
class QVBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;

class CFirstGenerationPage : public CParameterPage {
public:
    enum class Kind { Edit, List };
    // One parameter's row: its value control, the label's control id (the page's
    // own name of the parameter in the template texts, shown when the drive lacks
    // it; otherwise the row is named as the drive names it) and the parts of the
    // row shown (RowParts).
    struct Row {
        const wchar_t* number;
        Kind kind;
        UINT labelId;
        unsigned parts;
    };

    using CParameterPage::CParameterPage;

protected:
    // The page's controls are made in the 8-point dialog font, so a page's rows
    // fit the page's room as they were laid out for it.
    void PrepareControlArea(QWidget* area) override;
    // The rows in the grid, bound by number in the order given.
    void AddRows(QGridLayout* grid, std::span<const Row> rows);
    void AddRow(QGridLayout* grid, const Row& row);
    // "Unit", "Min", "Max" over the unit and limit columns of the rows below
    // ("Unit" alone over rows that show no limits).
    void AddColumnHeads(QGridLayout* grid, bool limits = true);
    // A framed group captioned with a text of this page's template.
    QGridLayout* AddGroup(QBoxLayout* layout, const std::string& captionKey);
    // A picture of the plug-in's resources.
    QLabel* AddPicture(QBoxLayout* layout, UINT bitmapId);
    // Lays the area out as the pictures, top to bottom, on the left and a column
    // on the right that takes the page's controls; returns that column.
    QVBoxLayout* AddPicturesAndColumn(QWidget* area, std::initializer_list<UINT> bitmapIds);
    // A static text of the template.
    QLabel* AddText(QWidget* parent, const std::string& key);
    QPushButton* AddPushButton(QWidget* parent, UINT controlId, const char* objectName, std::function<void()> handler);
    // Runs the handler when the user picks an entry of the row's list.
    void OnChosen(const CString& number, std::function<void()> handler);

    IWizardField* Value(const CString& number);
    IWizardField* Label(const CString& number);
    void EnableValue(const CString& number, bool enable);
    CParameterBinding& Tools() const;
    // The parameter in the tree the drive holds now; null when it lacks it.
    CParameter* FindParameter(const CString& number) const;
    // The value the row's list shows, set in memory (ApplyComboToParameter);
    // 0 when the parameter is missing or does not take the entry.
    int ListValue(const CString& number);
    BOOL ListValue(const CString& number, int& value);
    // Binds or writes the rows of the numbers in the order given.
    BOOL BindRows(CParameterGroup* root, CString& note, const std::vector<CString>& numbers);
    BOOL SaveRows(CParameterGroup* root, const std::vector<CString>& numbers);
    // A question of the page (Yes/No, question icon): whether the user said Yes.
    bool Ask(const CString& text) const;

private:
    std::vector<std::pair<CString, QComboBox*>> m_lists;
};
