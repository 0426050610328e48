// The main of every GUI test binary: one QApplication for all its tests, on the
// offscreen platform unless the environment names another.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Under ThreadSanitizer: Qt is not built with it, so the memory its own worker
// threads (image conversion and scaling) hand between them looks unsynchronised.
// The sanitizer leaves out what Qt's libraries do through its interceptors; our
// code and its threads stay fully checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}

// Tests read printed files back through helper programs (QProcess forks and runs
// them at once); the sanitizer need not stop such a child.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
