#pragma once
// The motor data page's in-place value editor: a combo box that lies hidden on
// the page until a value cell is opened, and is then placed over that cell. For
// a parameter with a value list it is a list of the entries; for a numeric one a
// text field holding the current value. The page reads the text back and hides
// it again; the editor never touches the parameter.
#include <QComboBox>
#include <QFont>
#include <QRect>

#include "CParameter.h"
#include "CString.h"

class CValueEditList : public QComboBox {
public:
    explicit CValueEditList(QWidget* parent = nullptr);

    // Makes the editor a hidden child of the parent at the rectangle: a text
    // field when editable, else a list.
    bool CreateBox(const QRect& rect, QWidget* parent, bool editable);
    // Hides the editor and gives it its own small font.
    void Initialize();
    // Places the editor over the cell (in the parent's coordinates) and fills it:
    // without values a text field holding the text; with values a list of them
    // with the entry equal to the text chosen (none when no entry is).
    void ShowAt(const CString& text, QRect rect, const CStringArray* values);
    void ShowAndFocus();
    // Hides the editor and gives the keyboard focus back to the page.
    void HideAndReturnFocus();
    // The typed text, or the chosen entry.
    CString GetText() const;

private:
    QFont m_font;
};
