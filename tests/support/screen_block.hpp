// Screens compared as text: a region of the grid against an expected block written in the
// test, one line a row, so that a test says what the screen shows rather than which cell holds
// which byte.
//
// The block's glyphs stand for the CP437 line and shade bytes, so that blocks stay readable:
//   | 179   - 196   + a corner (218 191 192 217)   { 195 (├)   } 180 (┤)   # 219   . 176   o 254
// and a NUL cell reads as a blank. Any other byte stands for itself. An attribute block gives
// each cell the character its attribute has in the legend ('?' for one not in it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cell_grid.hpp"
#include "screen/cp437.hpp"

namespace kestrol::testing {

inline char BlockGlyph(std::uint8_t byte) {
  switch (static_cast<char>(byte)) {
    case cp437::Vertical:
      return '|';
    case cp437::Horizontal:
      return '-';
    case cp437::CornerTL:
    case cp437::CornerTR:
    case cp437::CornerBL:
    case cp437::CornerBR:
      return '+';
    case cp437::TeeRight:
      return '{';
    case cp437::TeeLeft:
      return '}';
    case cp437::FullBlock:
      return '#';
    case cp437::LightShade:
      return '.';
    case cp437::Square:
      return 'o';
    case '\0':
      return ' ';
    default:
      return static_cast<char>(byte);
  }
}

// The rows of a block, without the first line's end when the block starts with one (so that
// a raw string literal can open on its own line).
inline std::vector<std::string> BlockRows(std::string_view block) {
  if (block.starts_with('\n')) block.remove_prefix(1);
  std::vector<std::string> rows;
  while (!block.empty()) {
    const std::size_t end = block.find('\n');
    rows.emplace_back(block.substr(0, end));
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return rows;
}

// Columns col.. and rows row.. of the grid, as wide and as tall as `expected`, read as a block.
inline std::string ScreenBlock(const CellGrid& g, int col, int row, int width, int height) {
  std::string out;
  for (int r = row; r < row + height; ++r) {
    for (int c = col; c < col + width; ++c) out += BlockGlyph(g.Char(c, r));
    out += '\n';
  }
  return out;
}

inline std::string AttrBlock(const CellGrid& g, int col, int row, int width, int height,
                             const std::map<std::uint8_t, char>& legend) {
  std::string out;
  for (int r = row; r < row + height; ++r) {
    for (int c = col; c < col + width; ++c) {
      const auto it = legend.find(g.Attr(c, r));
      out += it == legend.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

namespace block_detail {
inline ::testing::AssertionResult Compare(const std::string& shown,
                                          const std::vector<std::string>& want, int col, int row) {
  std::string expected;
  for (const std::string& r : want) expected += r + '\n';
  if (shown == expected) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the region from column " << col << ", row " << row << " shows\n"
          << shown << "instead of\n"
          << expected;
  return failure;
}

inline int Width(const std::vector<std::string>& rows) {
  std::size_t w = 0;
  for (const std::string& r : rows) w = std::max(w, r.size());
  return static_cast<int>(w);
}

// Shorter lines of the block are blanks (or `fill`) to its widest.
inline std::vector<std::string> Padded(std::vector<std::string> rows, char fill) {
  const std::size_t w = static_cast<std::size_t>(Width(rows));
  for (std::string& r : rows) r.resize(w, fill);
  return rows;
}
}  // namespace block_detail

// EXPECT_TRUE(ScreenShows(g, col, row, R"(...)")): the region at (col, row) reads as the
// block; a line shorter than the block's widest is blanks to its end.
inline ::testing::AssertionResult ScreenShows(const CellGrid& g, int col, int row,
                                              std::string_view block) {
  const std::vector<std::string> want = block_detail::Padded(BlockRows(block), ' ');
  const int width = block_detail::Width(want);
  const std::string shown = ScreenBlock(g, col, row, width, static_cast<int>(want.size()));
  return block_detail::Compare(shown, want, col, row);
}

// The same for the region's attributes, each cell given as its legend character; every line
// of the block is as wide as the region.
inline ::testing::AssertionResult AttrsShow(const CellGrid& g, int col, int row,
                                            std::string_view block,
                                            const std::map<std::uint8_t, char>& legend) {
  const std::vector<std::string> want = BlockRows(block);
  const int width = block_detail::Width(want);
  const std::string shown = AttrBlock(g, col, row, width, static_cast<int>(want.size()), legend);
  return block_detail::Compare(shown, want, col, row);
}

}  // namespace kestrol::testing
