// The main of every GUI test binary: the program's heap set-up, one
// QApplication for all its tests, on the offscreen platform unless the
// environment names another.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>

#include "BoundedWait.h"
#include "HeapSetup.h"

namespace {
// The build lists every test program's tests once it links (cmake/ProgramTests.cmake).
// Listing runs no test, so it starts no application: in a sanitizer build the
// application's start-up cost more than the listing itself.
bool OnlyListsTests(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

bool OnlyThisThreadLeft() {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/self/task", error), end;
    if (error) return true;
    return std::distance(tasks, end) <= 1;
}

// Qt starts its pooled threads (image conversion and scaling) detached: the
// application's end waits for their work, not for the threads to be gone. The
// leak checker of sanitizer builds stops every thread at exit, and one still
// ending then can crash it, more so on a busy machine.
void WaitForOtherThreadsToEnd() { pvntest::WaitUntil(OnlyThisThreadLeft, std::chrono::seconds(30)); }
} // namespace

int main(int argc, char** argv) {
    pvn::SetUpHeap();
    std::optional<QApplication> app;
    if (!OnlyListsTests(argc, argv)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app.emplace(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    app.reset();
    WaitForOtherThreadsToEnd();
    return result;
}
