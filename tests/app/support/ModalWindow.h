#pragma once
// A test's hands on the modal window a call opens: they wait for the window
// while the call runs, act on it once it is open and close what is left, and a
// window that never opens fails the test with the reason instead of hanging it.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace guitest {

// What a modal window is, for a failure's reason: its kind, title and, for a
// message box, its text.
inline std::string Described(QWidget* window) {
    if (!window) return "none";
    std::string described =
        std::string(window->metaObject()->className()) + " \"" + window->windowTitle().toStdString() + "\"";
    if (auto* message = qobject_cast<QMessageBox*>(window)) described += ": " + message->text().toStdString();
    return described;
}

// The name of a class as the source spells it.
inline std::string KindName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? name.get() : type.name();
}

// Closes a modal window as its close button or Escape would, also a box that
// has no button for either.
inline void Dismiss(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
    else window->close();
}

// Runs the call, which opens a modal window of the kind and returns once it is
// closed, and the action on that window once it is open: the call may let
// events run before the window opens, and a modal window of another kind on the
// way (a progress box) is left alone. The window still open after the action is
// closed. A window that does not open within the limit fails the test with the
// reason, as do a call that returns without it and another modal window that
// comes after the action; from then on every modal window the call opens is
// closed, so that none waits for nobody. True when the action ran on the window
// and nothing failed on the way.
template <class Window = QWidget>
bool WhileModal(const std::function<void()>& call, std::type_identity_t<std::function<void(Window*)>> action,
                std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const std::string kind = KindName(typeid(Window));
    enum class Stage { kWaiting, kActing, kActed, kGivenUp };
    Stage stage = Stage::kWaiting;
    QPointer<QWidget> actedOn;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (stage == Stage::kWaiting) {
            if (auto* window = dynamic_cast<Window*>(modal)) {
                stage = Stage::kActing;
                actedOn = window;
                action(window);
                if (actedOn && QApplication::activeModalWidget() == actedOn) Dismiss(actedOn);
                stage = Stage::kActed;
                return;
            }
            if (std::chrono::steady_clock::now() < deadline) return;
            ADD_FAILURE() << "no modal " << kind << " opened within " << limit.count()
                          << " ms; the modal window open: " << Described(modal);
            stage = Stage::kGivenUp;
        } else if (stage == Stage::kActed && modal && modal != actedOn) {
            ADD_FAILURE() << "a modal window nobody waited for after the " << kind << ": " << Described(modal);
            stage = Stage::kGivenUp;
        }
        if (stage == Stage::kGivenUp && modal) Dismiss(modal);
    });
    look.start();
    call();
    look.stop();
    if (stage == Stage::kWaiting) ADD_FAILURE() << "the call returned without opening a modal " << kind;
    return stage == Stage::kActed && !::testing::Test::HasFatalFailure();
}

} // namespace guitest
