#include "screen/palette.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kestrol {
namespace {

// Curses colour numbers: black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7.
TEST(AnsiColor, SwapsRedAndBlueAndKeepsBrightness) {
  const int want[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(AnsiColor(dos), want[dos]) << dos;
}

TEST(ColorMode, ChosenFromColoursAndPairs) {
  EXPECT_EQ(ModeFor(256, 65536), ColorMode::Sixteen);
  EXPECT_EQ(ModeFor(16, 256), ColorMode::Sixteen);
  EXPECT_EQ(ModeFor(16, 64), ColorMode::Eight);  // 128 combinations do not fit
  EXPECT_EQ(ModeFor(8, 64), ColorMode::Eight);
  EXPECT_EQ(ModeFor(0, 0), ColorMode::Mono);
}

TEST(LookFor, SixteenColoursUseTheBrightColoursThemselves) {
  const CellLook white_on_red = LookFor(0x4F, ColorMode::Sixteen, 65536);
  EXPECT_EQ(white_on_red.pair, PairNumber(15, 4, ColorMode::Sixteen));
  EXPECT_FALSE(white_on_red.bold);
  EXPECT_NE(PairNumber(15, 4, ColorMode::Sixteen), PairNumber(7, 4, ColorMode::Sixteen));
  EXPECT_TRUE(LookFor(0x87, ColorMode::Sixteen, 65536).blink);
  // Every combination has a pair of its own, and none is pair 0 (the terminal's defaults).
  std::set<int> pairs;
  for (int a = 0; a < 128; ++a) {
    const int p = LookFor(static_cast<std::uint8_t>(a), ColorMode::Sixteen, 65536).pair;
    EXPECT_GE(p, 1);
    EXPECT_LE(p, kPairsSixteen);
    pairs.insert(p);
  }
  EXPECT_EQ(pairs.size(), 128u);
}

TEST(LookFor, EightColoursShowBrightAsBold) {
  const CellLook light_red_on_red = LookFor(0x4C, ColorMode::Eight, 64);
  EXPECT_TRUE(light_red_on_red.bold);
  EXPECT_EQ(light_red_on_red.pair, PairNumber(4, 4, ColorMode::Eight));
  EXPECT_FALSE(LookFor(0x40, ColorMode::Eight, 64).bold);
  EXPECT_TRUE(LookFor(0xC4, ColorMode::Eight, 64).blink);
  for (int a = 0; a < 128; ++a) {
    const CellLook look = LookFor(static_cast<std::uint8_t>(a), ColorMode::Eight, 64);
    EXPECT_GE(look.pair, 1) << a;
    EXPECT_LT(look.pair, 64) << a;  // pair 64 does not exist on a terminal with 64 pairs
    EXPECT_EQ(look.hideGlyph, (a & 0x77) == 0x77) << a;
  }
  EXPECT_FALSE(LookFor(0x77, ColorMode::Eight, 65).hideGlyph);
}

}  // namespace
}  // namespace kestrol
