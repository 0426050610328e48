#pragma once
// The Qt window of a page or dialog, built from its layout (CDialogTemplate) and
// the plug-in's texts: every control at its place in dialog units converted
// with the font's base units, named for tests (ObjectNameOf). It is the page's
// view (IDialogControls) and hands clicks, slider moves, timer ticks and the
// page's end to the handlers; the window itself holds no rule.
#include <functional>
#include <map>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "CDialogTemplate.h"
#include "IDialogControls.h"

class CWizardStringTable;
class QButtonGroup;
class QTimer;

namespace pvn::kolmar {

class CDialogWindow : public QWidget, public IDialogControls {
public:
    struct Handlers {
        std::function<void(int id)> command;
        std::function<void(int code, int position, int id)> scroll;
        std::function<void()> timer;
        std::function<void(int code)> end;
    };

    CDialogWindow(const CDialogTemplate& layout, const CWizardStringTable& texts, QWidget* parent = nullptr);
    ~CDialogWindow() override;

    void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    // No more events reach the handlers; the timer stops.
    void Detach();
    QWidget* ControlAt(int position) const;

    CString GetText(int position) const override;
    void SetText(int position, const CString& text) override;
    bool IsEnabled(int position) const override;
    void SetEnabled(int position, bool enabled) override;
    bool IsChecked(int position) const override;
    void SetChecked(int position, bool checked) override;
    int GetCurSel(int position) const override;
    void SetCurSel(int position, int index) override;
    int GetCount(int position) const override;
    void DeleteString(int position, int index) override;
    int GetScrollPos(int position) const override;
    void SetScrollPos(int position, int value) override;
    void SetScrollRange(int position, int minimum, int maximum) override;
    void FocusAndSelect(int position) override;
    int ClientHeight(int position) const override;
    bool SetBoldFont(int position, int height) override;
    void SetColors(int position, long text, long background) override;
    bool StartTimer(int milliseconds) override;
    void KillTimer() override;
    void EndDialog(int code) override;

private:
    QWidget* MakeControl(const CControlTemplate& control, const CWizardStringTable& texts, int templateId);
    void Connect(QWidget* widget, const CControlTemplate& control, int position);
    QRect PixelsOf(int x, int y, int width, int height) const;
    void OnScrollAction(int position, int action);

    const CDialogTemplate& m_template;
    // Each is called through a copy: a page's end detaches the window, which
    // clears these while the handler that ended it still runs.
    Handlers m_handlers;
    std::vector<QPointer<QWidget>> m_controls;
    std::vector<QButtonGroup*> m_radioGroups;
    std::map<int, int> m_scrollPositions;   // the page's slider positions, by control position
    std::map<int, QFont> m_boldFonts;        // by cell height
    QTimer* m_timer;
    double m_baseX = 1.5;
    double m_baseY = 1.625;
};

} // namespace pvn::kolmar
