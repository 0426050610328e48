#pragma once
// A modeless progress box: a bar with its percentage, a caption and Cancel, for
// a caller on the UI thread that waits for a worker. Each StepIt and
// CheckCancelButton lets the waiting events through, so the program stays
// responsive. Before Create and after DestroyWindow both do nothing. While the
// program runs a drive from the PC the box carries the Stop button, and work
// of the UI thread's own between steps looks up for the Stop (CHeldDriveStop::Busy).
#include <QDialog>
#include <optional>

#include "CHeldDriveStop.h"
#include "CString.h"
#include "WinTypes.h"

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    // caption: the text number of the caption; 0 gives the default box caption.
    explicit CProgressDlg(UINT caption = 0);
    ~CProgressDlg() override;

    // Creates the window, centred on the main window; no window is disabled. With
    // keepInput the other windows take no input while it is shown (its own Cancel
    // still works), for a step during which the user must not close anything.
    bool Create(QWidget* parent = nullptr, bool keepInput = false);
    void SetRange(int lower, int upper);
    // For work whose length is not known beforehand: the bar only shows that the
    // work goes on, and no percentage shows; the status text says what is done.
    void SetIndeterminate();
    void SetStep(int step);
    // Advances the bar one step (a full bar starts again); returns the previous
    // position, 0 without a window.
    int StepIt();
    // Whether Cancel was pressed since the last call; the request is cleared.
    bool CheckCancelButton();
    void SetStatus(const CString& text);
    void BringToTop();
    void DestroyWindow();

    int Position() const;
    QString PercentText() const;
    // "%d%" of (position - lower) * 100 / (upper - lower); other than exactly 100
    // taken modulo 100, since the bar starts again after its upper bound.
    static QString FormatPercent(int position, int lower, int upper);

protected:
    void reject() override;   // Cancel and Escape only note the request

private:
    void PumpMessages();

    QProgressBar* m_bar;
    QLabel* m_percent;
    QLabel* m_status;
    UINT m_caption;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    bool m_cancel = false;
    bool m_created = false;
    std::optional<CHeldDriveStop::Busy> m_busy;   // from Create to DestroyWindow
};
