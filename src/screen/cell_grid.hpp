// The 80x25 text screen as the program sees it: 4000 bytes, a CP437 character byte followed by
// an attribute byte for every cell, row by row. The cell at column c, row r (both from 1) starts
// at byte (r-1)*160 + (c-1)*2. Drawing code reads and writes these bytes directly; a Console
// shows them.
//
// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
#pragma once

#include <array>
#include <cstdint>

namespace kestrol {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kRowBytes = kScreenCols * 2;
inline constexpr int kScreenBytes = kRowBytes * kScreenRows;

struct CellGrid {
  std::array<std::uint8_t, kScreenBytes> bytes{};

  static constexpr int Index(int col, int row) { return (row - 1) * kRowBytes + (col - 1) * 2; }
  std::uint8_t Char(int col, int row) const { return bytes[Index(col, row)]; }
  std::uint8_t Attr(int col, int row) const { return bytes[Index(col, row) + 1]; }
  void Set(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    bytes[Index(col, row)] = ch;
    bytes[Index(col, row) + 1] = attr;
  }
  void SetAttr(int col, int row, std::uint8_t attr) { bytes[Index(col, row) + 1] = attr; }
  std::uint8_t* Row(int row) { return &bytes[Index(1, row)]; }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

}  // namespace kestrol
