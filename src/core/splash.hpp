// The box shown while the directory index is built: the program's name, version and credit,
// and the empty progress bar that the index fills.
#pragma once

#include "screen/text_screen.hpp"

namespace kestrol {

inline constexpr char kSplashCredit[] = "(c) 2026 Kestrol authors";
static_assert(sizeof kSplashCredit - 1 == 24);

// Where the splash's progress bar starts.
inline constexpr int kSplashBarCol = 25;
inline constexpr int kSplashBarRow = 15;

// Leaves the text colour white and the background black.
void ShowSplash(TextScreen& s);

}  // namespace kestrol
