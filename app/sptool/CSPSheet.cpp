/*
 * Keeps the index of the active page and lets a page take over only if it accepts. While no window
 * is open, choosing a page just records where the sheet will start.
 */
#include "CSPSheet.h"

#include "CPageSPState.h"

CPageSPState* CSPSheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

bool CSPSheet::SetActivePage(int index) {
    if (!GetPage(index)) return false;
    if (!m_window) {
        m_active = index;
        return true;
    }
    return Activate(index);
}

bool CSPSheet::Activate(int index) {
    CPageSPState* page = GetPage(index);
    const int previous = m_active;
    m_active = index;
    // The index and the view are set before the page is asked, as it may need both to bind its
    // fields. If page 4 refuses after page 1, the index returns to 1 and the window still shows
    // page 1.
    page->SetView(m_window->PageView(index));
    if (!page->OnSetActive()) {
        m_active = previous;
        return false;
    }
    m_window->ShowPage(index);
    return true;
}

void CSPSheet::SetTitle(const CString& title) {
    m_title = title;
    if (m_window) m_window->SetTitle(title);
}

void CSPSheet::Open(ISPSheetWindow& window) {
    m_window = &window;
    // A start page that refuses is shown all the same: the sheet has no other page to be on.
    if (!Activate(m_active)) m_window->ShowPage(m_active);
}

void CSPSheet::Close() {
    for (CPageSPState* page : m_pages) page->SetView(nullptr);
    m_window = nullptr;
}

void CSPSheet::Abandon() {
    for (CPageSPState* page : m_pages) page->LetGo();
    m_target = nullptr;
}

void CSPSheet::EndDialog(int result) {
    if (m_window) m_window->End(result);
}
