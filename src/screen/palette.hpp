// How a DOS attribute byte looks on a curses terminal.
//
// DOS colour numbers are in BIOS order (1 blue, 4 red); curses and ANSI swap red and blue. A
// terminal with 16 colours or more shows the bright colours as themselves; one with 8 shows a
// bright foreground as bold, which is what 8-colour terminals draw as the bright colour.
#pragma once

#include <cstdint>

namespace kestrol {

constexpr int AnsiColor(int dos) {
  return (dos & 8) | ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2);
}

enum class ColorMode : std::uint8_t {
  Mono,     // no colours: bold for bright, reverse for a background
  Eight,    // 8 colours, bright foreground as bold
  Sixteen,  // 16 colours or more
};

// Picks the mode for a terminal with this many colours and colour pairs. Pair 0 is the
// terminal's own default colours and is never used, so every combination needs a pair of its own.
ColorMode ModeFor(int colors, int pairs);

// What one cell is drawn with.
struct CellLook {
  int pair = 0;  // curses colour pair
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hideGlyph = false;  // the colour pair had to be borrowed: draw a blank
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook LookFor(std::uint8_t attr, ColorMode mode, int pairs);

// The pair number for DOS foreground fg and background bg (0-7) in this mode, and the curses
// colours that pair is given. Pairs run from 1 upwards.
int PairNumber(int fg, int bg, ColorMode mode);
inline constexpr int kPairsSixteen = 16 * 8;
inline constexpr int kPairsEight = 8 * 8;

}  // namespace kestrol
