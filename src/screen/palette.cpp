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
