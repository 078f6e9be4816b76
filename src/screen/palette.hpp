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

// The terminal's colours (ANSI numbers 0-15) for DOS foreground fg (0-15) and background bg
// (0-7). Classic is AnsiColor of each. Contrast draws the red boxes on black with their
// frames light red and dark grey, the titles on blue, and the cursor bar (DOS background 7,
// see BarXor) on bright white; every foreground is then one that reaches 4.5:1 on its
// background in xterm's palette: on black the bright forms of red, blue and magenta, cyan for
// blue; on bright white red, blue, magenta or black.
struct TermColors {
  int fg = 7;
  int bg = 0;
  friend bool operator==(const TermColors&, const TermColors&) = default;
};
TermColors ThemeColors(int fg, int bg, Theme theme);

// What the cursor bar flips in a cell's attribute: classic, bits 3 and 6 (a red bar, bright
// text); contrast, bits 4 to 6 (background 7, which nothing else uses, the text's colour kept
// so that a tagged or fetched line keeps its mark under the bar).
constexpr std::uint8_t BarXor(Theme theme) {
  return theme == Theme::Contrast ? 0x70 : 0x48;
}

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
