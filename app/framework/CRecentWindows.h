#pragma once
// The program's windows that were active, the last first: a window that went
// or hid since is passed over. The window system may leave no window active
// for a moment (a box just closed, the activation not yet handed on); what was
// active last still tells which window the user works in.
//
// User-interface thread only.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

class CRecentWindows {
public:
    // Starts with the window active now and follows the activation.
    CRecentWindows();
    ~CRecentWindows();
    CRecentWindows(const CRecentWindows&) = delete;
    CRecentWindows& operator=(const CRecentWindows&) = delete;

    // The last active window that is still shown and that the filter takes
    // (the window itself when it takes it as it is); null when none.
    QWidget* Latest(const std::function<QWidget*(QWidget*)>& take) const;

private:
    void Remember();

    static constexpr std::size_t kKept = 8;
    std::vector<QPointer<QWidget>> m_recent;
    std::unique_ptr<QObject> m_watch;
};
