// The status bar's connection pane says OK only while the bus has the drive
// answering: operations on its node that failed in a row show as a warning.
#include <gtest/gtest.h>

#include "CConnectionPane.h"
#include "DriveStatusTexts.h"

TEST(ConnectionPane, OkShowsAsAWarningWhileOperationsFail) {
    using namespace DriveStatusTexts;
    struct Case {
        int document;
        unsigned failedOperations;
        int shown;
    };
    const Case cases[] = {
        {kOK, 0, kOK},
        {kOK, 1, kWarning},
        {kOK, 5, kWarning},
        {kFault, 3, kFault},
        {kNotAvailable, 2, kNotAvailable},
        {kWarning, 0, kWarning},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.shown, CConnectionPane::ShownState(test.document, test.failedOperations))
            << test.document << " with " << test.failedOperations << " failed";
}
