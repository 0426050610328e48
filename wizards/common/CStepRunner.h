#pragma once
// Runs the drive reads of one wizard step (a page being shown) away from the
// user-interface thread, so the sheet stays painted while the drive answers.
// While the step runs, the sheet's window takes no input: key presses, clicks,
// the wheel and closing are dropped, not kept for later, so nothing the user did
// meanwhile acts on a page they had not seen yet. A step that runs longer than
// the grey delay greys the window's buttons (Next among them) until it ends, so
// the page says it is being read before its values are there; one that takes
// longer than the box delay shows a box with a running bar over the sheet too.
//
// The work must not touch widgets; the tree it reads is left to it for the
// step (the program stops its own readers while a wizard runs). The window
// carries the property "pageStep" (true) for as long as a step runs.
#include <chrono>
#include <functional>

#include <QString>

class QWidget;

class CStepRunner {
public:
    static constexpr std::chrono::milliseconds kGreyDelay{200};
    static constexpr std::chrono::milliseconds kBoxDelay{1000};

    // Runs the work and returns when it has ended. Without a window (the rules'
    // tests) or without a GUI application the work runs on the calling thread.
    static void Run(QWidget* window, const QString& caption, const QString& text, const std::function<void()>& work);
};
