#pragma once
// One exchange pass of a page: its direction (save: from the controls to the
// values; load: the reverse) and the way a check stops the pass.
namespace pvn::kolmar {

class CWizDlg;

class CDataExchange {
public:
    // Thrown by Fail and caught by the page's pass, so that the rest of the pass
    // does not run; it never leaves the page.
    struct Failed {};

    CDataExchange(CWizDlg& page, bool save) : m_page(page), m_save(save) {}

    bool IsSaving() const { return m_save; }
    CWizDlg& Page() const { return m_page; }
    [[noreturn]] void Fail() const { throw Failed{}; }

private:
    CWizDlg& m_page;
    const bool m_save;
};

} // namespace pvn::kolmar
