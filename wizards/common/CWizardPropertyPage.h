#pragma once
// The base of every wizard page: its place in the run (the page indexes Next and
// Back open), its title, the note of problems met while loading, its four
// buttons, and the order of what happens when it is shown and left. Pages fill
// in four operations: save to the drive, load from the drive, show the note, and
// a hook for leaving.
//
// The page is a plain object: its rules run without a window. The sheet asks it
// for its window once per run (CreatePageWindow); the page keeps views of its
// controls (IWizardField) and works on those.
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "CString.h"
#include "WinTypes.h"
#include "WizardConstants.h"

class CWizardSheet;
class IPageHost;
class IWizardField;
class QPushButton;

class CWizardPropertyPage {
public:
    // Control ids of the page buttons, also the keys of their texts in the
    // plug-in's layout texts.
    enum : UINT { kCancelButton = 7031, kNextButton = 7034, kBackButton = 7035, kApplyButton = 7037 };

    explicit CWizardPropertyPage(UINT templateId);
    virtual ~CWizardPropertyPage();
    CWizardPropertyPage(const CWizardPropertyPage&) = delete;
    CWizardPropertyPage& operator=(const CWizardPropertyPage&) = delete;

    UINT GetTemplateId() const { return m_templateId; }
    // The sheet the page is on (made a template so that this header needs only
    // its name): the page's own rules reach it as their host (IPageHost), the
    // pages of a plug-in as the sheet it is.
    template <class Sheet>
    void SetSheet(Sheet* sheet) {
        m_sheet = sheet;
        m_host = sheet;
    }
    CWizardSheet* GetSheet() const { return m_sheet; }
    void SetPageTitle(const CString& title) { m_title = title; }
    const CString& GetPageTitle() const { return m_title; }
    void SetNextPage(int index) { m_nextPage = index; }
    void SetPreviousPage(int index) { m_previousPage = index; }
    int GetNextPage() const { return m_nextPage; }
    int GetPreviousPage() const { return m_previousPage; }
    void SetGuided(int guided) { m_guided = guided; }
    int GetGuided() const { return m_guided; }
    BOOL IsLastPage() const { return m_nextPage == WIZ_PAGE_FINISH; }
    void AppendNote(const CString& text) { m_note += text; }
    const CString& GetNote() const { return m_note; }

    // Run by the sheet when the page becomes the active page, and by Apply:
    // caption (with the page, at once), then as one step the structure re-read if
    // a write changed it and the reads of the parameters the page shows, away from
    // the user-interface thread (CWizardSheet::ReadForPage), then load and note.
    BOOL OnSetActive();
    // The numbers of the parameters the page shows, read ahead of loading; none
    // by default (the page then reads while it loads).
    virtual std::vector<CString> NumbersShown() const { return {}; }
    // The numbers of the parameters the page shows other than in a row (a
    // list's value as a choice of buttons): read ahead of loading as the
    // rows' are, without their lists; none by default.
    virtual std::vector<CString> NumbersShownWithoutLists() const { return {}; }
    // The numbers of the parameters whose values the page's own rules take
    // when it loads and that it shows nowhere (a value that decides which rows
    // it enables): only their values are read ahead of loading, never their
    // descriptions or lists; none by default.
    virtual std::vector<CString> NumbersReadByRules() const { return {}; }
    // The numbers of the parameters the page's save writes with values of its
    // own and shows in no row: read alone while the user reads the page, so
    // that Next only writes them; none by default.
    virtual std::vector<CString> NumbersSetByPage() const { return {}; }
    // Run by the sheet when the page stops being the active page.
    BOOL OnKillActive();

    // The page buttons. A page may put its own step in front of Next.
    virtual void OnNextButton();
    void OnBackButton();
    void OnApplyButton();
    void OnCancelButton();

    virtual BOOL SaveParameters();
    // Whether every field the page would write holds a value it may write,
    // checked before anything is written; a refusal is told. TRUE by default.
    virtual BOOL CheckFields();
    virtual BOOL LoadParameters();
    virtual BOOL ShowNote();
    virtual BOOL OnLeavePage();
    // Whether the page shows a value the user typed or chose and the drive was
    // not given (none by default); leaving the run other than by Finish asks then.
    virtual bool HasUnsavedChanges() const { return false; }

    // The page's window inside the sheet's page area. The standard one holds the
    // page's own controls (CreateControls) above Apply, < Back, Next > and Cancel.
    virtual QWidget* CreatePageWindow(QWidget* parent);
    QWidget* GetPageWindow() const { return m_window; }

protected:
    // What the page shows once loaded counts as the drive's (for HasUnsavedChanges).
    virtual void NoteShownValues() {}
    // Readies the standard window's control area before its controls are made
    // (a font set here is the one they are made with, not one pushed onto every
    // control afterwards); nothing by default.
    virtual void PrepareControlArea(QWidget*) {}
    // Fills the standard window's control area.
    virtual void CreateControls(QWidget* area);
    // A layout text of this page's template (its own or the shared one).
    CString TemplateText(const std::string& control) const;
    CString TemplateText(UINT control) const { return TemplateText(std::to_string(control)); }
    // A page button captioned from the template texts, wired to the handler.
    QPushButton* CreateButton(QWidget* parent, UINT control, const char* objectName, void (CWizardPropertyPage::*handler)());
    // Keeps a view of a control for as long as the page lives.
    template <class Field>
    Field* Keep(std::unique_ptr<Field> field) {
        Field* view = field.get();
        m_fields.push_back(std::move(field));
        return view;
    }
    void SetPageWindow(QWidget* window) { m_window = window; }
    IWizardField* GetNextButton() const { return m_nextButton; }
    void SetNextButton(IWizardField* button) { m_nextButton = button; }

private:
    // SaveParameters as one page step of the sheet.
    BOOL Save();

    const UINT m_templateId;
    int m_guided = 0;
    CWizardSheet* m_sheet = nullptr;
    IPageHost* m_host = nullptr;
    int m_nextPage = WIZ_PAGE_UNSET;
    int m_previousPage = WIZ_PAGE_UNSET;
    CString m_title;
    CString m_note;
    std::vector<std::unique_ptr<IWizardField>> m_fields;
    IWizardField* m_nextButton = nullptr;
    QPointer<QWidget> m_window;
};
