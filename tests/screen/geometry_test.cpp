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

// At 24 and 25 rows the dialogs stand where they always stood; on a taller screen they move
// down by half of what the list area grew, so that they stay centred on it, and every box
// stays inside the list area.
TEST(Geometry, DialogsStayCentredOnTheListArea) {
  struct Case {
    int rows, helpTop, questionTop;
  } cases[] = {{24, 6, 9}, {25, 6, 9}, {26, 6, 9}, {27, 7, 10}, {40, 13, 16}, {60, 23, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const Geometry g(c.rows);
    EXPECT_EQ(g.HelpBox().top, c.helpTop);
    EXPECT_EQ(g.QuestionBox().top, c.questionTop);
    // Every box keeps its distance from the others, and stays inside the list area.
    const Geometry classic(kScreenRows);
    const BoxPlace now[] = {g.ConfigBox(), g.HelpBox(),   g.QuestionBox(),
                            g.SaveBox(),   g.SplashBox(), g.TreeBox()};
    const BoxPlace then[] = {classic.ConfigBox(), classic.HelpBox(),   classic.QuestionBox(),
                             classic.SaveBox(),   classic.SplashBox(), classic.TreeBox()};
    for (std::size_t i = 0; i < std::size(now); ++i) {
      EXPECT_EQ(now[i].top - then[i].top, c.helpTop - 6) << i;
      EXPECT_EQ(now[i].left, then[i].left) << i;
      EXPECT_GE(now[i].top, g.ListTop()) << i;
      EXPECT_LE(now[i].bottom(), g.ListBottom()) << i;
    }
  }
}

// From 100 columns the screen is as wide as the terminal: the frame's boxes and edge take the
// width, the path label's centre is its middle, and every dialog and bar moves right by half
// of what the width grew; the rows are as at 80 columns.
TEST(Geometry, AWiderScreenWidensTheFrameAndCentresTheDialogs) {
  struct Case {
    int terminal, cols, shift;
  } cases[] = {{80, 80, 0},    {99, 80, 0},    {100, 100, 10},
               {121, 121, 20}, {200, 200, 60}, {5000, kMaxScreenCols, (kMaxScreenCols - 80) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    EXPECT_EQ(ScreenColsFor(c.terminal), c.cols);
    const Geometry g(30, c.cols);
    const Geometry narrow(30);
    EXPECT_EQ(g.Cols(), c.cols);
    EXPECT_EQ(g.HeaderBox().width, c.cols);
    EXPECT_EQ(g.BottomBox().right(), c.cols);
    EXPECT_EQ(g.Edge().col, 2);
    EXPECT_EQ(g.Edge().width, c.cols - 2);
    EXPECT_EQ(g.PathCentre(), c.cols / 2 - 2);
    // The header's right-hand items keep their distance from the right edge; the counter is
    // centred as the path label is.
    EXPECT_EQ(g.Cols() - g.KindCol(), 80 - Geometry::kKindCol);
    EXPECT_EQ(g.Cols() - g.HelpHintCol(), 80 - Geometry::kHelpHintCol);
    EXPECT_EQ(g.CounterColon(), g.PathCentre() + 2);
    EXPECT_EQ(g.ListRows(), narrow.ListRows());
    const BoxPlace now[] = {g.ConfigBox(), g.HelpBox(), g.QuestionBox(), g.SaveBox(),
                            g.SplashBox(), g.TreeBox(), g.SearchBox()};
    const BoxPlace then[] = {narrow.ConfigBox(), narrow.HelpBox(),   narrow.QuestionBox(),
                             narrow.SaveBox(),   narrow.SplashBox(), narrow.TreeBox(),
                             narrow.SearchBox()};
    for (std::size_t i = 0; i < std::size(now); ++i) {
      EXPECT_EQ(now[i].left - then[i].left, c.shift) << i;
      EXPECT_EQ(now[i].top, then[i].top) << i;
      EXPECT_LE(now[i].right(), c.cols) << i;
    }
    for (const auto& [wide, classic] : {std::pair{g.SaveBar(), narrow.SaveBar()},
                                        {g.SplashBar(), narrow.SplashBar()},
                                        {g.TreeBar(), narrow.TreeBar()},
                                        {g.SearchBar(), narrow.SearchBar()}})
      EXPECT_EQ(wide.col - classic.col, c.shift);
  }
  EXPECT_EQ(Geometry().PathCentre(), 38) << "where the label always stood";
  EXPECT_EQ(Geometry().CounterColon(), Geometry::kCounterColon);
  EXPECT_EQ(Geometry().KindCol(), Geometry::kKindCol);
  EXPECT_EQ(Geometry().HelpHintCol(), Geometry::kHelpHintCol);
}

}  // namespace
}  // namespace kestrol
