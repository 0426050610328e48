#pragma once
// A plain "Please wait..." box: a small window with one line of text and the wait
// cursor while it is shown. It runs no event loop: the work that follows blocks
// the user-interface thread, so the box is painted once when it is shown.
#include <QDialog>
#include <QPointer>
#include <memory>

#include "ISPPleaseWait.h"

class CSPPleaseWaitBox : public ISPPleaseWait {
public:
    explicit CSPPleaseWaitBox(QWidget* owner = nullptr) : m_owner(owner) {}
    ~CSPPleaseWaitBox() override;

    void Show(const CString& text) override;
    void Close() override;

private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<QDialog> m_box;
};
