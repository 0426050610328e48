#pragma once
// The in-place editor over a parameter row's Value cell: a combo box that offers
// the parameter's value list (a drop-down list, or an editable one when the
// parameter also takes a plain value) or holds the value as text (an edit
// field). It ends its own edit: Return commits, Escape, Left and Right cancel,
// Up and Down step through the list without committing, and a selection made
// while the list is closed commits; the owner (the view) does the commit. Every
// other key stays in the editor (Ctrl+A selects the edit field's text).
#include <QComboBox>
#include <QPointer>

#include "BrowserValueCommit.h"
#include "CString.h"

class CParameter;

// What the editor needs of the view that opened it.
class IValueEditorOwner {
public:
    virtual ~IValueEditorOwner() = default;
    virtual bool IsEditorOnline() = 0;
    // Commits the editor's text.
    virtual void OnEndInPlaceEdit() = 0;
    // Hides the editor and gives the view the focus.
    virtual void HideEditor() = 0;
};

class CBrowserValueCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kControlId = 1049;
    static constexpr const wchar_t* kExcludedEntry = L"#excl#";
    enum class Form { DropDownList, EditableDropDown, Simple };

    // No window content yet.
    CBrowserValueCombo(CParameter* parameter, IValueEditorOwner* owner, int row, QWidget* parent);

    // Fills the editor (the value list read first when needed) and places it on
    // the cell; false when the value list cannot be had.
    bool Create(const QRect& cell, const QFont& font);
    CParameter* GetParameter() const { return m_parameter; }
    int GetRow() const { return m_row; }
    Form GetForm() const { return m_form; }
    bool IsEditEnded() const { return m_editEnded; }
    // Gives the editor the focus; an edit field's text is selected, a list's
    // edit field loses its selection.
    void Activate();
    // What the editor holds now, for the commit.
    ValueEditorState State() const;

    // The entries a value list offers: all but the excluded marker.
    static CStringArray OfferedEntries(const CStringArray& list);

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key the editor handles itself; true when it was consumed.
    bool HandleKey(int key);
    void Commit();
    void Cancel();
    void Step(int delta);
    void OnActivated(int index);

    CParameter* m_parameter;
    IValueEditorOwner* m_owner;
    int m_row;
    Form m_form = Form::Simple;
    bool m_begunOnline = false;   // the document was online when the editor was made
    bool m_editEnded = false;
    bool m_popupOpen = false;
    bool m_popupJustClosed = false;
};
