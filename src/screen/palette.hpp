// How a DOS attribute byte looks on a curses terminal.
//
// DOS colour numbers are in BIOS order (1 blue, 4 red); curses and ANSI swap red and blue. A
// terminal with 16 colours or more shows the bright colours as themselves; one with 8 shows a
// bright foreground as bold, which is what 8-colour terminals draw as the bright colour. One
// without colours (MonoLook) shows by attributes what the colours tell.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrol {

// The colours the screen is drawn in: `Classic` as ever; `Contrast` gives every text on its
// background at least 4.5:1 in xterm's palette (ContrastColors below).
enum class Theme : std::uint8_t { Classic, Contrast };

// "classic" or "contrast".
std::optional<Theme> ThemeNamed(std::string_view name);
std::string_view ThemeName(Theme theme);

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
  bool underline = false;
  bool dim = false;
  bool hideGlyph = false;  // the colour pair had to be borrowed: draw a blank
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook LookFor(std::uint8_t attr, ColorMode mode, int pairs);

// The attributes a terminal without colours has, from its terminfo entry.
struct MonoAttrs {
  bool bold = true;
  bool underline = true;
  bool dim = false;
};

// A cell on a terminal without colours. Any background shows in reverse: the boxes and the
// cursor bar. What the list's colours mark shows by attributes, as far as the terminal has
// them: a tagged line (red) in bold, else underlined; a line named in TAGGED.LST (blue)
// underlined, else dim, else bold; one that is both (magenta) both ways. Under the bar the
// same marks stand on the line's characters, and the bar over an unmarked line is plain
// reverse, so that a tagged line under it still looks different. Bright white on black is bold.
// Dark grey characters (the answer of a Yes/No question that is not chosen) show without
// reverse, dim where the terminal can, so that the chosen answer is the one in reverse. Box and
// block characters never carry a mark.
CellLook MonoLook(std::uint8_t attr, std::uint8_t glyph, MonoAttrs can);

// The pair number for DOS foreground fg and background bg (0-7) in this mode, and the curses
// colours that pair is given. Pairs run from 1 upwards.
int PairNumber(int fg, int bg, ColorMode mode);
inline constexpr int kPairsSixteen = 16 * 8;
inline constexpr int kPairsEight = 8 * 8;

}  // namespace kestrol
