// The tips of the day: 24 distinct texts of at most 130 characters, Next Tip wrapping from 24
// back to 1, and the first tip drawn from the whole range.
#include "core/help/Tips.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rv::help {
namespace {

TEST(Tips, TwentyFourDistinctShortTexts) {
    std::set<std::string_view> texts;
    for (int n = 1; n <= kTipCount; ++n) {
        EXPECT_LE(tipText(n).size(), 130u) << n;
        texts.insert(tipText(n));
    }
    EXPECT_EQ(texts.size(), 24u);
    EXPECT_EQ(tipText(6), "You can do a global search and replace on any database field.");
    EXPECT_EQ(tipText(24), "A \"Browse Mode\" is available where a user has access to the data, but cannot change it.");
}

TEST(Tips, NextTipWrapsAndTwentyFourPressesComeBack) {
    EXPECT_EQ(nextTip(1), 2);
    EXPECT_EQ(nextTip(23), 24);
    EXPECT_EQ(nextTip(24), 1);
    for (int start = 1; start <= kTipCount; ++start) {
        int tip = start;
        for (int press = 0; press < 24; ++press) tip = nextTip(tip);
        EXPECT_EQ(tip, start);
    }
}

TEST(Tips, TheFirstTipCanBeAnyOfThem) {
    std::set<int> seen;
    for (int i = 0; i < 2000 && seen.size() < 24; ++i) {
        const int tip = randomTip();
        ASSERT_GE(tip, 1);
        ASSERT_LE(tip, 24);
        seen.insert(tip);
    }
    EXPECT_EQ(seen.size(), 24u);
}

}  // namespace
}  // namespace rv::help
