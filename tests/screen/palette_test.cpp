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

namespace kestrol {
namespace {

TEST(MonoLook, WhatColoursMarkShowsByAttributes) {
  const MonoAttrs all{true, true, true};
  const MonoAttrs boldOnly{true, false, false};
  const MonoAttrs underlineOnly{false, true, false};
  auto look = [](bool bold, bool underline, bool dim, bool reverse) {
    CellLook l;
    l.bold = bold;
    l.underline = underline;
    l.dim = dim;
    l.reverse = reverse;
    return l;
  };
  const struct {
    const char* what;
    std::uint8_t attr;
    std::uint8_t glyph;
    MonoAttrs can;
    CellLook want;
  } cases[] = {
      {"plain line", 0x07, 'a', all, look(false, false, false, false)},
      {"tagged line", 0x04, 'a', all, look(true, false, false, false)},
      {"line named in TAGGED.LST", 0x01, 'a', all, look(false, true, false, false)},
      {"both", 0x05, 'a', all, look(true, true, false, false)},
      {"tagged, no bold", 0x04, 'a', underlineOnly, look(false, true, false, false)},
      {"named, no underline or dim", 0x01, 'a', boldOnly, look(true, false, false, false)},
      // Under the bar (attribute ^ 0x48): reverse, the mark still on the characters.
      {"bar on a plain line", 0x07 ^ 0x48, 'a', all, look(false, false, false, true)},
      {"bar on a tagged line", 0x04 ^ 0x48, 'a', all, look(true, false, false, true)},
      {"bar's blank on a tagged line", 0x04 ^ 0x48, ' ', all, look(false, false, false, true)},
      // The Yes/No answers: the chosen one (white on red) reverse, the other not, dim.
      {"chosen answer", 0x4F, 'Y', all, look(false, false, false, true)},
      {"answer not chosen", 0x48, 'N', all, look(false, false, true, false)},
      {"box glyph in a red box", 0x4C, 0xC4, all, look(false, false, false, true)},
      {"box glyph in a tagged colour", 0x04, 0xB3, all, look(false, false, false, false)},
      {"bright white", 0x0F, 'a', all, look(true, false, false, false)},
  };
  for (const auto& c : cases) EXPECT_EQ(MonoLook(c.attr, c.glyph, c.can), c.want) << c.what;
  // What a tagged line shows always differs from a plain one, whatever the terminal has.
  for (const MonoAttrs can : {all, boldOnly, underlineOnly})
    EXPECT_NE(MonoLook(0x04, 'a', can), MonoLook(0x07, 'a', can));
}

}  // namespace
}  // namespace kestrol
