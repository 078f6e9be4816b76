#include "screen/geometry.hpp"

#include <gtest/gtest.h>

namespace kestrol {
namespace {

// The frame keeps the header on rows 1-3 and the bottom box on the last three rows; the list
// area is every row between them, and a page step one row less.
TEST(Geometry, TheListAreaFillsTheRowsBetweenTheBoxes) {
  struct Case {
    int rows, listRows, bottomTop;
  } cases[] = {{25, 19, 23}, {24, 18, 22}, {50, 44, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const Geometry g(c.rows);
    EXPECT_EQ(g.ListRows(), c.listRows);
    EXPECT_EQ(g.ListTop(), 4);
    EXPECT_EQ(g.ScreenRow(1), 4);
    EXPECT_EQ(g.ScreenRow(g.ListRows()), g.ListBottom());
    EXPECT_EQ(g.ListBottom() + 1, g.BottomBox().top);
    EXPECT_EQ(g.BottomBox().top, c.bottomTop);
    EXPECT_EQ(g.BottomBox().bottom(), c.rows);
    EXPECT_EQ(g.PathRow(), c.bottomTop);
    EXPECT_EQ(g.TotalsRow(), c.bottomTop + 1);
    EXPECT_EQ(g.PageStep(), c.listRows - 1);
    EXPECT_EQ(g.CounterRow(), 3);
  }
}

}  // namespace
}  // namespace kestrol
