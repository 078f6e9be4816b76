#include "screen/palette.hpp"

namespace kestrol {

std::optional<Theme> ThemeNamed(std::string_view name) {
  if (name == "classic") return Theme::Classic;
  if (name == "contrast") return Theme::Contrast;
  return std::nullopt;
}

std::string_view ThemeName(Theme theme) {
  return theme == Theme::Contrast ? "contrast" : "classic";
}

namespace {

// ANSI numbers.
constexpr int kBlack = 0, kRed = 1, kBlue = 4, kMagenta = 5, kCyan = 6, kGray = 7,
              kDarkGray = 8, kBrightRed = 9, kBrightMagenta = 13, kBrightCyan = 14,
              kBrightWhite = 15;

// On black: the dark colours too dim there take a brighter form.
int OnBlack(int fg) {
  switch (fg) {
    case 0:  // the boxes' dark edges
      return kDarkGray;
    case 1:  // blue
    case 3:  // cyan
      return kCyan;
    case 4:  // red
      return kBrightRed;
    case 5:  // magenta
      return kBrightMagenta;
    case 9:  // light blue
      return kBrightCyan;
    default:
      return AnsiColor(fg);
  }
}

// On blue (titles): the light colours stay, the rest becomes white.
int OnBlue(int fg) {
  const int ansi = AnsiColor(fg);
  const bool light = ansi == 3 || ansi == kCyan || ansi == kGray || ansi >= 10;
  return light && ansi != 12 && ansi != kBrightMagenta ? ansi : kBrightWhite;
}

// On bright white (the bar): the marks' hues in their dark forms, everything else black.
int OnWhite(int fg) {
  switch (fg & 7) {
    case 1:
      return kBlue;
    case 4:
      return kRed;
    case 5:
      return kMagenta;
    default:
      return kBlack;
  }
}

}  // namespace

TermColors ThemeColors(int fg, int bg, Theme theme) {
  if (theme == Theme::Classic) return {AnsiColor(fg), AnsiColor(bg)};
  if (bg == 7) return {OnWhite(fg), kBrightWhite};
  if (bg == 1) return {OnBlue(fg), kBlue};
  return {OnBlack(fg), kBlack};
}

ColorMode ModeFor(int colors, int pairs) {
  if (colors >= 16 && pairs > kPairsSixteen) return ColorMode::Sixteen;
  if (colors >= 8 && pairs > 1) return ColorMode::Eight;
  return ColorMode::Mono;
}

int PairNumber(int fg, int bg, ColorMode mode) {
  if (mode == ColorMode::Sixteen) return 1 + bg * 16 + fg;
  return 1 + bg * 8 + (fg & 7);
}

CellLook LookFor(std::uint8_t attr, ColorMode mode, int pairs) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColorMode::Sixteen:
      look.pair = PairNumber(fg, bg, mode);
      break;
    case ColorMode::Eight:
      look.bold = fg >= 8;
      look.pair = PairNumber(fg, bg, mode);
      if (look.pair >= pairs) {
        // Terminals with exactly 64 pairs lose the last combination (light grey on light
        // grey): text in it would be invisible anyway unless bright, so a blank stands in.
        look.pair = PairNumber(0, bg, mode);
        look.hideGlyph = true;
      }
      break;
    case ColorMode::Mono:
      look.bold = fg >= 8;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

namespace {

// The code page's shades, blocks and box-drawing characters, 176-223.
bool DrawingGlyph(std::uint8_t ch) {
  return ch >= 176 && ch <= 223;
}
bool Blank(std::uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 255;
}

}  // namespace

CellLook MonoLook(std::uint8_t attr, std::uint8_t glyph, MonoAttrs can) {
  constexpr int kDarkGray = 8;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  look.reverse = bg != 0;
  if (DrawingGlyph(glyph)) return look;
  if (fg == kDarkGray && !Blank(glyph)) {
    look.reverse = false;
    look.dim = can.dim;
    return look;
  }
  // The list's colours: red tagged, blue named in TAGGED.LST, magenta both. Their bright forms
  // are the same lines under the bar; there, only characters carry the mark, because the
  // blanks of that colour are the insides of the boxes.
  const int hue = fg & 7;
  const bool listHue = hue == 1 || hue == 4 || hue == 5;
  if (listHue && (fg < 8 || !Blank(glyph))) {
    const bool tagged = hue == 4 || hue == 5;
    const bool marked = hue == 1 || hue == 5;
    bool underlineTaken = false;
    if (tagged) {
      if (can.bold) {
        look.bold = true;
      } else {
        look.underline = can.underline;
        underlineTaken = true;
      }
    }
    if (marked) {
      if (can.underline && !underlineTaken) {
        look.underline = true;
      } else if (can.dim) {
        look.dim = true;
      } else {
        look.bold = can.bold;
      }
    }
    return look;
  }
  look.bold = fg >= 8 && bg == 0 && can.bold;
  return look;
}

}  // namespace kestrol
