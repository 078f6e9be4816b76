#include "screen/palette.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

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


namespace contrast {

// xterm's default 16 colours (ANSI order) and the relative luminance of sRGB.
constexpr unsigned kXterm[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                 0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};

double Channel(unsigned v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(int ansi) {
  const unsigned rgb = kXterm[ansi];
  return 0.2126 * Channel(rgb >> 16) + 0.7152 * Channel((rgb >> 8) & 0xff) +
         0.0722 * Channel(rgb & 0xff);
}

double Ratio(TermColors c) {
  const double a = Luminance(c.fg) + 0.05, b = Luminance(c.bg) + 0.05;
  return a > b ? a / b : b / a;
}

double RatioOf(std::uint8_t attr, Theme theme) {
  return Ratio(ThemeColors(attr & 0x0F, (attr >> 4) & 7, theme));
}

}  // namespace contrast

// The ratio as the issue measured it in the classic colours, so the computation is the usual
// one; the contrast theme lifts every one of them over 4.5:1.
TEST(Theme, ContrastLiftsTheListLinesAndTheBarOver4point5InXtermsPalette) {
  using contrast::RatioOf;
  const std::uint8_t normal = 0x07, tagged = 0x04, fetched = 0x01, both = 0x05;
  const struct {
    const char* name;
    std::uint8_t attr;
    double classic;  // about
  } cases[] = {
      {"a fetched line", fetched, 2.2},
      {"the bar on a fetched line", fetched ^ BarXor(Theme::Classic), 1.2},
      {"the bar on a tagged line", tagged ^ BarXor(Theme::Classic), 1.5},
      {"a tagged line", tagged, 3.6},
      {"the bar on an ordinary line", normal ^ BarXor(Theme::Classic), 5.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(RatioOf(c.attr, Theme::Classic), c.classic, 0.05);
  }
  for (const std::uint8_t line : {normal, tagged, fetched, both}) {
    SCOPED_TRACE(static_cast<int>(line));
    EXPECT_GE(RatioOf(line, Theme::Contrast), 4.5);
    EXPECT_GE(RatioOf(line ^ BarXor(Theme::Contrast), Theme::Contrast), 4.5) << "under the bar";
  }
}

TEST(Theme, ContrastGivesEveryTextOnEveryBackgroundAtLeast4point5) {
  for (int attr = 0; attr < 128; ++attr) {
    const TermColors c = ThemeColors(attr & 0x0F, attr >> 4, Theme::Contrast);
    EXPECT_GE(contrast::Ratio(c), 4.5) << "attribute " << attr << ": " << c.fg << " on " << c.bg;
  }
}

TEST(Theme, ContrastKeepsTheFourKindsOfLineApartOnAndOffTheBar) {
  for (const std::uint8_t bar : {std::uint8_t{0}, BarXor(Theme::Contrast)}) {
    std::set<std::pair<int, int>> looks;
    for (const std::uint8_t line : {0x07, 0x04, 0x01, 0x05}) {
      const std::uint8_t a = line ^ bar;
      const TermColors c = ThemeColors(a & 0x0F, (a >> 4) & 7, Theme::Contrast);
      looks.insert({c.fg, c.bg});
    }
    EXPECT_EQ(looks.size(), 4u) << "bar " << static_cast<int>(bar);
  }
  // The bar's background is used by nothing else, so a box never looks like the bar.
  for (const int bg : {0, 1, 4})
    EXPECT_NE(ThemeColors(7, bg, Theme::Contrast).bg, ThemeColors(7, 7, Theme::Contrast).bg);
}

TEST(Theme, ClassicIsTheDosColoursAndNamesRoundTrip) {
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      EXPECT_EQ(ThemeColors(fg, bg, Theme::Classic), (TermColors{AnsiColor(fg), AnsiColor(bg)}));
  EXPECT_EQ(BarXor(Theme::Classic), 0x48);
  for (const Theme t : {Theme::Classic, Theme::Contrast}) EXPECT_EQ(ThemeNamed(ThemeName(t)), t);
  EXPECT_EQ(ThemeNamed("Contrast"), std::nullopt);
  EXPECT_EQ(ThemeNamed(""), std::nullopt);
}

}  // namespace
}  // namespace kestrol
