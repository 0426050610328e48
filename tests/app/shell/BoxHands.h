#pragma once
// What the user does with the modal boxes shown while a window test waits: the
// test's hands take the box they wait for (a progress box on the way is left
// alone); a message box or a warnings report nobody waits for goes to the
// hands for the others when a test gives them, else it is refused and named as
// a failure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>

#include "AppTexts.h"
#include "CWarningsReportedDlg.h"

class BoxHands {
public:
    // True when the box was the one waited for.
    using Work = std::function<bool(QWidget& box)>;

    BoxHands() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    void Next(Work work) { m_work = std::move(work); }
    // New Online Drive's boxes after a scan that found nothing, as a user who
    // asks again answers them: the message that no drive was found, OK; the New
    // Parameter Document dialog offered in the drive's place, Cancel. Waits for
    // them until another Next.
    void AnswerAMissedScan() {
        Next([this](QWidget& box) {
            if (auto* message = qobject_cast<QMessageBox*>(&box)) {
                if (!message->text().startsWith(AppTexts::LoadQ(kNoDriveDetected))) return false;
                message->accept();
                AnswerAMissedScan();
                return true;
            }
            if (!box.inherits("CNewParameterDocDlg")) return false;
            qobject_cast<QDialog*>(&box)->reject();
            return true;
        });
    }
    // The New Parameter Document dialog the program's start offers: Cancel.
    void CancelTheNewParameterDocument() {
        Next([](QWidget& box) {
            if (!box.inherits("CNewParameterDocDlg")) return false;
            qobject_cast<QDialog*>(&box)->reject();
            return true;
        });
    }
    bool Busy() const { return static_cast<bool>(m_work); }
    // What is done with a message box or a report nobody waits for (true: it
    // was answered).
    void Others(std::function<bool(QDialog& box)> others) { m_others = std::move(others); }
    // Waits for no box and refuses every other one: for the boxes a program's
    // closing may bring up at the end of a test.
    void DismissAll() {
        m_work = nullptr;
        m_others = [](QDialog& box) {
            box.reject();
            return true;
        };
    }

private:
    // The text of a scan that found no drive.
    static constexpr UINT kNoDriveDetected = 54;

    void Look() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || m_inside) return;
        m_inside = true;
        // The work may wait for the next box itself.
        Work work = std::move(m_work);
        m_work = nullptr;
        const bool taken = work && work(*box);
        if (!taken && work && !m_work) m_work = std::move(work);
        if (!taken) Refuse(*box);
        m_inside = false;
    }
    void Refuse(QWidget& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        auto* report = qobject_cast<CWarningsReportedDlg*>(&box);
        QDialog* dialog = message ? static_cast<QDialog*>(message) : report;
        if (!dialog || (m_others && m_others(*dialog))) return;
        ADD_FAILURE() << "a box nobody waited for: " << (message ? message->text() : report->Text()).toStdString();
        dialog->reject();
    }

    QTimer m_timer;
    Work m_work;
    std::function<bool(QDialog&)> m_others;
    bool m_inside = false;
};
