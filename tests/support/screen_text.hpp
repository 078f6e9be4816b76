// Reading the grid back in tests.
#pragma once

#include <string>

#include "screen/cell_grid.hpp"
#include "screen/geometry.hpp"

namespace kestrol::testing {

// Where things stand on the test screens, which are all 80x25.
inline constexpr Geometry kGeometry{};

// The characters of columns from..to of a row, as bytes.
inline std::string RowText(const CellGrid& g, int row, int from = 1, int to = kScreenCols) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(g.Char(c, row)));
  return s;
}

// The row's text with trailing blanks and NULs removed.
inline std::string RowTrimmed(const CellGrid& g, int row) {
  std::string s = RowText(g, row);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace kestrol::testing
