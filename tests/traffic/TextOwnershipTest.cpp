// Which text of a view one writer owns, through insertions at the end and inside, and removals
// that cut across what several writers put there.

#include "traffic/TextOwnership.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Ranges = std::vector<std::pair<int, int>>;

TEST(TextOwnership, FollowsInsertionsAndRemovalsAnywhereInTheText) {
    const struct {
        int position, removed, added;
        bool owned;
        Ranges expected;
    } steps[] = {
        {0, 0, 5, true, {{0, 5}}},
        {5, 0, 3, false, {{0, 5}}},
        {8, 0, 4, true, {{0, 5}, {8, 12}}},
        {2, 0, 2, false, {{0, 2}, {4, 7}, {10, 14}}}, // typed inside owned text
        {0, 3, 0, false, {{1, 4}, {7, 11}}},          // a cut at the start
        {5, 4, 0, false, {{1, 4}, {5, 7}}},           // across two writers' text
        {1, 3, 3, false, {{5, 7}}},                   // replaced by someone else
    };
    traffic::TextOwnership ownership;
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.position << " -" << s.removed << " +" << s.added);
        ownership.Changed(s.position, s.removed, s.added, s.owned);
        EXPECT_EQ(ownership.OwnedRanges(), s.expected);
    }
    EXPECT_TRUE(ownership.AnyUnowned());
    ownership.Changed(0, 7, 0, false);
    EXPECT_TRUE(ownership.OwnedRanges().empty());
    EXPECT_FALSE(ownership.AnyUnowned());
}
