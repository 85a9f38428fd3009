// The standard error line for a line the device did not take whole.
#include "cli/UnsentReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs a table of partly sent texts through cli::UnsentMessage and compares each result with the
// exact sentence expected.
TEST(UnsentReport, TheMessageSaysHowMuchOfWhichLineWasNotSentAndWhy) {
    struct Case {
        // Filled in the order text, byte total, bytes taken, reason: 6 and 2 give "4 of the 6
        // bytes".
        engine::UnsentText text;
        std::string message;
    };
    // Ten characters longer than the 60 a message quotes, so the tail becomes an ellipsis.
    const std::string longLine(70, 'x');
    const std::vector<Case> cases = {
        {{"01 02", 2, 0, engine::TextWriteTimedOut},
         "Not sent: \"01 02\" (the device took no more within the write time-out)."},
        {{"01 02 03 04 05 06", 6, 2, engine::TextWriteTimedOut},
         "Not sent: 4 of the 6 bytes of \"01 02 03 04 05 06\" (the device took no more within "
         "the write time-out)."},
        {{"ab\\r", 3, 0, "The device has gone away."},
         "Not sent: \"ab\\r\" (The device has gone away)."},
        {{longLine, 70, 0, "why"}, "Not sent: \"" + longLine.substr(0, 60) + "...\" (why)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::UnsentMessage(c.text), c.message);
    }
}
