#include "screen/draw.hpp"

#include <gtest/gtest.h>

#include "platform/interrupt_poll.hpp"
#include "support/fake_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::kGeometry;

class DrawTest : public ::testing::Test {
 protected:
  // Every cell distinct, so that a moved or touched byte shows.
  void FillPattern() {
    for (int i = 0; i < kScreenBytes; ++i) s.grid().bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  std::string Row(int r) const {
    const auto* p = s.grid().bytes.data() + s.grid().Index(1, r);
    return std::string(p, p + kRowBytes);
  }
  testing::FakeConsole console;
  TextScreen s{console};
};

struct BoxCell {
  int col, row;
  int ch;
  std::uint8_t attr;
};

void ExpectCells(const CellGrid& g, std::initializer_list<BoxCell> cells) {
  for (const auto& c : cells) {
    EXPECT_EQ(g.Char(c.col, c.row), c.ch) << c.col << "," << c.row;
    EXPECT_EQ(g.Attr(c.col, c.row), c.attr) << c.col << "," << c.row;
  }
}

TEST_F(DrawTest, BoxSidesCornersAndInside) {
  s.SetAttr(0x1E);
  s.GotoXY(3, 3);
  DrawBox(s, 10, 5, 6, 4);
  ExpectCells(s.grid(), {{10, 5, 218, 76},
                         {11, 5, 196, 76},
                         {14, 5, 196, 76},
                         {15, 5, 191, 64},
                         {10, 6, 179, 76},
                         {11, 6, ' ', 76},
                         {14, 7, ' ', 76},
                         {15, 7, 179, 64},
                         {10, 8, 192, 76},
                         {11, 8, 196, 64},
                         {14, 8, 196, 64},
                         {15, 8, 217, 64}});
  // Only the box's cells, and neither cursor nor attribute.
  EXPECT_EQ(s.grid().Attr(9, 5), 0);
  EXPECT_EQ(s.grid().Attr(16, 8), 0);
  EXPECT_EQ(s.grid().Attr(10, 9), 0);
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.attr(), 0x1E);
}

TEST_F(DrawTest, DegenerateBoxes) {
  DrawBox(s, 10, 2, 5, 1);  // height 1
  ExpectCells(s.grid(), {{10, 2, 192, 76}, {11, 2, 196, 64}, {13, 2, 196, 64}, {14, 2, 191, 64}});
  for (int width : {0, 1}) {
    SCOPED_TRACE(width);
    const int col = 20 + width * 10;
    DrawBox(s, col, 5, width, 3);
    ExpectCells(s.grid(), {{col, 5, 191, 64}, {col, 6, 179, 64}, {col, 7, 217, 64}});
    EXPECT_EQ(s.grid().Attr(col - 1, 6), 0);
    EXPECT_EQ(s.grid().Attr(col + 1, 6), 0);
  }
}

TEST_F(DrawTest, TitleColoursAndWhatItLeaves) {
  s.SetAttr(0x07);
  DrawTitle(s, 30, 1, " Quit ");
  ExpectCells(s.grid(), {{30, 1, 180, 0x4C},
                         {31, 1, ' ', 0x1F},
                         {32, 1, 'Q', 0x1F},
                         {36, 1, ' ', 0x1F},
                         {37, 1, 195, 0x4C}});
  EXPECT_EQ(s.attr(), 0x0C);  // light red on black
  EXPECT_EQ(s.WhereX(), 38);
  EXPECT_EQ(s.WhereY(), 1);
}

TEST_F(DrawTest, ToggleHighlightFlipsBits3And6AndTwiceRestores) {
  FillPattern();
  const std::string before = Row(kGeometry.ScreenRow(5));
  for (auto [attr, bar] :
       {std::pair{0x07, 0x4F}, {0x04, 0x4C}, {0x01, 0x49}, {0x05, 0x4D}, {0x00, 0x48}}) {
    s.grid().SetAttr(1, kGeometry.ScreenRow(7), static_cast<std::uint8_t>(attr));
    ToggleHighlight(s, 7);
    EXPECT_EQ(s.grid().Attr(1, kGeometry.ScreenRow(7)), bar) << attr;
    ToggleHighlight(s, 7);
  }
  ToggleHighlight(s, 5);
  EXPECT_NE(Row(kGeometry.ScreenRow(5)), before);
  EXPECT_EQ(Row(kGeometry.ScreenRow(5))[0], before[0]) << "characters are not touched";
  ToggleHighlight(s, 5);
  EXPECT_EQ(Row(kGeometry.ScreenRow(5)), before);
}

TEST_F(DrawTest, ScrollUpThenDownRestoresRows5To22AndLeavesRow4Empty) {
  FillPattern();
  std::string rows[26];
  for (int r = 1; r <= 25; ++r) rows[r] = Row(r);
  ScrollListUp(s);
  EXPECT_EQ(Row(4), rows[5]);
  EXPECT_EQ(Row(21), rows[22]);
  EXPECT_EQ(Row(22), std::string(kRowBytes, '\0'));
  ScrollListDown(s);
  for (int r = 5; r <= 22; ++r) EXPECT_EQ(Row(r), rows[r]) << r;
  EXPECT_EQ(Row(4), std::string(kRowBytes, '\0'));  // the row that scrolled out is gone
}

TEST_F(DrawTest, ListAreaHelpersNeverTouchTheFrameRows) {
  const std::pair<const char*, void (*)(TextScreen&)> helpers[] = {
      {"ScrollListUp", ScrollListUp},
      {"ScrollListDown", ScrollListDown},
      {"ClearListArea", ClearListArea},
      {"ToggleHighlight 1 and 19",
       [](TextScreen& t) { ToggleHighlight(t, 1), ToggleHighlight(t, 19); }},
      {"BlankRow 1 and 19", [](TextScreen& t) { BlankRow(t, 1), BlankRow(t, 19); }},
      {"out of range", [](TextScreen& t) { ToggleHighlight(t, 0), BlankRow(t, 20); }},
  };
  for (const auto& [name, helper] : helpers) {
    FillPattern();
    std::string frame;
    for (int r : {1, 2, 3, 23, 24, 25}) frame += Row(r);
    s.SetAttr(0x07);
    s.GotoXY(5, 2);
    helper(s);
    std::string after;
    for (int r : {1, 2, 3, 23, 24, 25}) after += Row(r);
    EXPECT_EQ(after, frame) << name;
    EXPECT_EQ(s.WhereX(), 5) << name;
    EXPECT_EQ(s.attr(), 0x07) << name;
  }
}

TEST_F(DrawTest, ClearListAreaZeroesAndBlankRowBlanksInTheCurrentAttribute) {
  FillPattern();
  ClearListArea(s);
  for (int r = 4; r <= 22; ++r) EXPECT_EQ(Row(r), std::string(kRowBytes, '\0')) << r;
  s.SetAttr(0x07);
  BlankRow(s, 3);
  for (int c = 1; c <= kScreenCols; ++c) {
    EXPECT_EQ(s.grid().Char(c, 6), ' ');
    EXPECT_EQ(s.grid().Attr(c, 6), 0x07);
  }
  EXPECT_EQ(Row(7), std::string(kRowBytes, '\0'));
}

TEST_F(DrawTest, SavedScreenComesBackInAll4000Bytes) {
  FillPattern();
  ToggleHighlight(s, 4);
  const CellGrid before = s.grid();
  const SavedScreen saved = SaveScreen(s);
  DrawBox(s, 10, 5, 60, 12);
  ClearListArea(s);
  RestoreScreen(s, saved);
  EXPECT_EQ(s.grid().bytes, before.bytes);
  {
    ScreenGuard guard(s);
    s.ClrScr();
  }
  EXPECT_EQ(s.grid().bytes, before.bytes);
}

TEST_F(DrawTest, BeepAndCursorShapes) {
  Beep(s);
  EXPECT_EQ(console.tones, std::vector<int>{1000});
  EXPECT_EQ(console.delays, std::vector<int>{200});
  EXPECT_EQ(console.silences, 1);
  ShowCursor(s);
  s.Present();
  EXPECT_TRUE(console.cursor.visible);
  HideCursor(s);
  s.Present();
  EXPECT_FALSE(console.cursor.visible);
}

// Told after every step of a long loop (a file of the save, a directory of the tree), the bar
// asks the keyboard every few thousand steps, whether or not a cell fills.
TEST_F(DrawTest, AProgressBarPollsTheKeyboardEveryFewThousandSteps) {
  ProgressBar bar(s, {25, 15}, 1e9);
  for (unsigned i = 1; i <= 3 * kPollSteps; ++i) bar.Update(i);
  EXPECT_EQ(bar.cells(), 0);
  EXPECT_EQ(console.polls, 3);
}

}  // namespace
}  // namespace kestrol

namespace kestrol {
namespace {

// The layers a resize draws anew: a base that fills the screen, a box over it. At the new size
// the base draws first, the box's cells stand where the geometry now puts the box, and the
// cursor in them moves along; the dialog's guard, closing at the new size, has the base draw
// the screen again instead of putting back the old size.
TEST(ScreenLayers, AResizeUnderADialogDrawsTheBaseAndMovesTheBoxWithItsCursor) {
  testing::FakeConsole console;
  TextScreen s(console);
  struct Base final : ScreenLayer {
    using ScreenLayer::ScreenLayer;
    void Draw() override {
      ++draws;
      for (int r = 1; r <= s_.Rows(); ++r)
        for (int c = 1; c <= s_.Cols(); ++c) s_.grid().Set(c, r, '.', 0x07);
    }
    int draws = 0;
  } base(s);
  base.Draw();
  {
    const ScreenGuard guard(s);
    const BoxLayer box(s, &Geometry::QuestionBox);
    const BoxPlace at = s.geometry().QuestionBox();
    DrawQuestionBox(s, at, " Q ", "Sure ?");
    s.GotoXY(at.left + 9, at.top + 4);
    s.FollowResize(40, 120);
    const BoxPlace now = s.geometry().QuestionBox();
    EXPECT_EQ(base.draws, 2);
    EXPECT_EQ(s.grid().cols(), 120);
    EXPECT_EQ(s.grid().Char(now.left, now.top), static_cast<std::uint8_t>(cp437::CornerTL));
    EXPECT_EQ(s.grid().Char(now.right(), now.bottom()), static_cast<std::uint8_t>(cp437::CornerBR));
    EXPECT_EQ(testing::RowText(s.grid(), now.top + 2, now.left + 5, now.left + 10), "Sure ?");
    EXPECT_EQ(s.grid().Char(at.left, at.top), '.') << "nothing left at the old place";
    EXPECT_EQ(s.grid().Char(120, 40), '.');
    EXPECT_EQ(s.WhereX(), now.left + 9);
    EXPECT_EQ(s.WhereY(), now.top + 4);
    EXPECT_EQ(box.Shift().col, now.left - at.left);
    EXPECT_EQ(box.Shift().row, now.top - at.top);
  }
  EXPECT_EQ(base.draws, 3) << "the guard closed at the new size";
  EXPECT_EQ(s.grid().rows(), 40);
  EXPECT_EQ(s.grid().Char(60, 15), '.');
  // A grid that changes its width keeps the cells both sizes have.
  CellGrid g(3, 80);
  g.Set(80, 3, 'x', 1);
  g.Resize(4, 100);
  EXPECT_EQ(g.Char(80, 3), 'x');
  EXPECT_EQ(g.Char(100, 4), 0);
  g.Resize(3, 80);
  EXPECT_EQ(g.Char(80, 3), 'x');
  EXPECT_EQ(g.bytes.size(), 3u * kRowBytes);
}

}  // namespace
}  // namespace kestrol
