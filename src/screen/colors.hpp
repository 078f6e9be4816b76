// Text colours of the 16-colour screen, as DOS numbers them (palette.hpp maps them to the
// terminal's); fixed for the whole run. The colours of the list's entries belong to the list
// view (browser/list_view.hpp).
#pragma once

#include <cstdint>

namespace kestrol::color {

inline constexpr std::uint8_t Black = 0;
inline constexpr std::uint8_t Blue = 1;
inline constexpr std::uint8_t Red = 4;
inline constexpr std::uint8_t Magenta = 5;
inline constexpr std::uint8_t LightGray = 7;
inline constexpr std::uint8_t DarkGray = 8;
inline constexpr std::uint8_t LightBlue = 9;
inline constexpr std::uint8_t LightRed = 12;
inline constexpr std::uint8_t Yellow = 14;
inline constexpr std::uint8_t White = 15;

// What the screens use them for.
inline constexpr std::uint8_t Normal = LightGray;
inline constexpr std::uint8_t Highlight = Yellow;
inline constexpr std::uint8_t Bright = White;
inline constexpr std::uint8_t Background = Black;

}  // namespace kestrol::color
