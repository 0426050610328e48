// The main of every GUI test binary: the program's heap set-up, one
// QApplication for all its tests, on the offscreen platform unless the
// environment names another.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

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
} // namespace

int main(int argc, char** argv) {
    pvn::SetUpHeap();
    std::optional<QApplication> app;
    if (!OnlyListsTests(argc, argv)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app.emplace(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
