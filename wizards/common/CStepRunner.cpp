#include "CStepRunner.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "CInputHold.h"

namespace {
constexpr const char* kStepProperty = "pageStep";

// The box shown over a long step: its text and a bar that runs.
QDialog* MakeBox(QWidget* window, const QString& caption, const QString& text) {
    auto* box = new QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->setObjectName("wizardStepBox");
    box->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(box);
    auto* label = new QLabel(text, box);
    label->setObjectName("stepText");
    label->setMinimumWidth(320);
    layout->addWidget(label);
    auto* bar = new QProgressBar(box);
    bar->setRange(0, 0);
    layout->addWidget(bar);
    return box;
}
} // namespace

void CStepRunner::Run(QWidget* window, const QString& caption, const QString& text, const std::function<void()>& work) {
    if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        work();
        return;
    }
    window->setProperty(kStepProperty, true);
    // Input is dropped for the whole step, what came meanwhile at its end; a
    // window held already (a page turn) stays held as its holder says.
    std::optional<CInputHold> drop;
    if (!CInputHold::IsHeld(window)) drop.emplace(window, nullptr);
    QEventLoop loop;
    std::atomic<bool> done{false};
    QPointer<QDialog> box;
    // The buttons greyed here, given back as they were.
    std::vector<QPointer<QAbstractButton>> greyed;
    QTimer grey;
    grey.setSingleShot(true);
    QObject::connect(&grey, &QTimer::timeout, &loop, [&] {
        if (done) return;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isEnabled()) continue;
            button->setEnabled(false);
            greyed.emplace_back(button);
        }
    });
    grey.start(kGreyDelay);
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, [&] {
        if (done) return;
        box = MakeBox(window, caption, text);
        box->show();
    });
    delay.start(kBoxDelay);
    std::thread worker([&] {
        work();
        done = true;
        // By name: nothing of ours crosses to the UI thread through Qt's queue,
        // whose locks ThreadSanitizer does not see.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // The page comes up at once: the sheet repaints while the work runs.
    loop.exec();
    worker.join();
    grey.stop();
    delay.stop();
    if (drop) drop->Release();
    for (const QPointer<QAbstractButton>& button : greyed)
        if (button) button->setEnabled(true);
    if (box) {
        box->hide();
        box->deleteLater();
    }
    window->setProperty(kStepProperty, false);
}
