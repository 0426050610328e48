// The main of every GUI test binary: the program's heap set-up, one
// QApplication for all its tests, on the offscreen platform unless the
// environment names another.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "HeapSetup.h"

int main(int argc, char** argv) {
    pvn::SetUpHeap();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
