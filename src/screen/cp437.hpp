// The glyph every code page 437 byte shows as on a Unicode terminal.
//
// Every one of the 256 bytes has a printable glyph: 0x01-0x1F are the PC's symbols (smileys,
// card suits, arrows), 0x7F is the house, 0x00 a blank and 0xFF a no-break space. No entry is a
// control code, so no byte of a file list can ever reach the terminal as ESC, CSI or any other
// control: whatever a list holds is drawn, never obeyed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kestrol {

// Unicode code points of bytes 0-255.
extern const std::array<char32_t, 256> kCp437Glyphs;

inline char32_t Cp437Glyph(std::uint8_t byte) {
  return kCp437Glyphs[byte];
}

// The byte whose glyph is the code point, for typed input. Code points that only stand for the
// control bytes (0x00-0x1F, 0x7F) give nothing, so typing a smiley never becomes a control key.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t cp);

// What stands for a byte on a terminal whose character set lacks its glyph: box lines as
// '-', '|' and '+' (double ones too), shades and blocks as '#', the small square as 'o', the
// no-break space as a blank, and '?' for anything else.
char AsciiStandIn(std::uint8_t byte);

// Code page 437 characters the screens are drawn with.
namespace cp437 {
inline constexpr char LightShade = static_cast<char>(176);
inline constexpr char Vertical = static_cast<char>(179);
inline constexpr char TeeLeft = static_cast<char>(180);  // ┤
inline constexpr char CornerTR = static_cast<char>(191);
inline constexpr char CornerBL = static_cast<char>(192);
inline constexpr char TeeRight = static_cast<char>(195);  // ├
inline constexpr char Horizontal = static_cast<char>(196);
inline constexpr char CornerBR = static_cast<char>(217);
inline constexpr char CornerTL = static_cast<char>(218);
inline constexpr char FullBlock = static_cast<char>(219);
inline constexpr char Square = static_cast<char>(254);
}  // namespace cp437

}  // namespace kestrol
