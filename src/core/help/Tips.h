#pragma once
// The Tip of the Day: 24 fixed tips, numbered 1 to 24, and how the window moves through them.

#include <array>
#include <string_view>

namespace rv::help {

inline constexpr int kTipCount = 24;

// The text of tip `number` (1..24); numbers outside the range wrap into it.
std::string_view tipText(int number);
// The tip after `number`: one up, from 24 back to 1.
int nextTip(int number);
// A tip number from 1 to 24, all equally likely, from a random source seeded afresh each call.
int randomTip();

}  // namespace rv::help
