// The text screen as the program sees it: 80 columns of cells (or the terminal's width from
// kWideFromCols on), a CP437 character byte followed by an attribute byte for every cell, row
// by row, 160 bytes a row at 80 columns. The cell at column c, row r (both from 1) starts at
// byte (r-1)*cols*2 + (c-1)*2. The grid has as many rows as the terminal (25, 4000 bytes, unless
// told otherwise). Drawing code reads and writes these bytes directly; a Console shows them.
//
// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrol {

inline constexpr int kScreenCols = 80;
// The height the screen was drawn for, and the least it may have: one row less only narrows
// the list area.
inline constexpr int kScreenRows = 25;
inline constexpr int kMinScreenRows = 24;
// A taller terminal shows this many rows of the screen and leaves the rest clear.
inline constexpr int kMaxScreenRows = 500;
// From this width on the screen takes the terminal's whole width, up to kMaxScreenCols; a
// narrower terminal shows the 80 columns it always did.
inline constexpr int kWideFromCols = 100;
inline constexpr int kMaxScreenCols = 1000;
inline constexpr int kRowBytes = kScreenCols * 2;
// The screen's width on a terminal of `terminalCols` columns (at least 80).
constexpr int ScreenColsFor(int terminalCols) {
  if (terminalCols < kWideFromCols) return kScreenCols;
  return terminalCols < kMaxScreenCols ? terminalCols : kMaxScreenCols;
}
inline constexpr int kScreenBytes = kRowBytes * kScreenRows;

struct CellGrid {
  explicit CellGrid(int rows = kScreenRows, int cols = kScreenCols)
      : bytes(static_cast<std::size_t>(rows) * cols * 2), rows_(rows), cols_(cols) {}

  std::vector<std::uint8_t> bytes;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int RowBytes() const { return cols_ * 2; }
  // The grid becomes rows x cols: the cells both sizes have keep their place, new ones are
  // zeroed.
  void Resize(int rows, int cols = kScreenCols) {
    if (cols == cols_) {
      bytes.resize(static_cast<std::size_t>(rows) * RowBytes());
      rows_ = rows;
      return;
    }
    CellGrid wider(rows, cols);
    const int keep = (cols < cols_ ? cols : cols_) * 2;
    for (int r = 1; r <= rows && r <= rows_; ++r)
      for (int i = 0; i < keep; ++i) wider.bytes[wider.Index(1, r) + i] = bytes[Index(1, r) + i];
    *this = std::move(wider);
  }

  int Index(int col, int row) const { return (row - 1) * RowBytes() + (col - 1) * 2; }
  std::uint8_t Char(int col, int row) const { return bytes[Index(col, row)]; }
  std::uint8_t Attr(int col, int row) const { return bytes[Index(col, row) + 1]; }
  void Set(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    bytes[Index(col, row)] = ch;
    bytes[Index(col, row) + 1] = attr;
  }
  void SetAttr(int col, int row, std::uint8_t attr) { bytes[Index(col, row) + 1] = attr; }
  std::uint8_t* Row(int row) { return &bytes[Index(1, row)]; }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  int rows_;
  int cols_;
};

}  // namespace kestrol
