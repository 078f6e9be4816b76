#include "screen/palette.hpp"

namespace kestrol {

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

}  // namespace kestrol
