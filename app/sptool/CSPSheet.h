#pragma once
// The state sheet: one page per state of the programme (8 or 16), shown modally
// at one state's page. The user moves between the states with the pages' own
// Go To State buttons and leaves with Close; there is no OK, Apply or Cancel, as
// every field was written when it changed. A page becomes active only when its
// fields could be bound (CPageSPState::OnSetActive); otherwise the sheet stays
// where it is.
//
// The sheet keeps its pages' order and the active page; its window
// (ISPSheetWindow, the dialog while it is open) shows the active page's window
// and the title. User-interface thread only.
#include <vector>

#include "CString.h"
#include "SPToolState.h"

class CPageSPState;
class CTarget;
class ISPPrompt;
class ISPStatePageView;

class ISPSheetWindow {
public:
    virtual ~ISPSheetWindow() = default;
    // The window of the page with this index, made on first use.
    virtual ISPStatePageView* PageView(int index) = 0;
    virtual void ShowPage(int index) = 0;
    virtual void SetTitle(const CString& title) = 0;
    virtual void End(int result) = 0;
};

class CSPSheet {
public:
    CSPSheet(const SPToolState& tool, ISPPrompt& prompt) : m_tool(tool), m_prompt(prompt) {}

    void SetTarget(CTarget* target) { m_target = target; }
    CTarget* GetTarget() const { return m_target; }
    void SetStateCount(int count) { m_stateCount = count; }
    int GetStateCount() const { return m_stateCount; }
    ISPPrompt& Prompt() const { return m_prompt; }
    // Whether the tool is online now: the pages' bindings reach the drive only then.
    bool IsOnline() const { return m_tool.IsOnline(); }

    void AddPage(CPageSPState* page) { m_pages.push_back(page); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPageSPState* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }

    // False for an index that is no page. Before the sheet is open it names the
    // page the sheet opens at; while it is open the page becomes active when it
    // agrees, and false leaves the active page as it was.
    bool SetActivePage(int index);
    void SetTitle(const CString& title);
    const CString& GetTitle() const { return m_title; }

    // Shows the sheet in the window (at the start page); Close lets it go.
    void Open(ISPSheetWindow& window);
    void Close();
    bool IsOpen() const { return m_window != nullptr; }
    void EndDialog(int result);
    // The drive goes: the pages let their parameters go, so that nothing is
    // stored as the sheet's window closes.
    void Abandon();

private:
    bool Activate(int index);

    const SPToolState& m_tool;
    ISPPrompt& m_prompt;
    CTarget* m_target = nullptr;
    int m_stateCount = 8;
    std::vector<CPageSPState*> m_pages;
    int m_active = 0;
    CString m_title;
    ISPSheetWindow* m_window = nullptr;
};
