#include "browser/list_view.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/fake_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::FakeConsole;
using testing::kGeometry;
using testing::RowText;

std::string Name(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "e%03d", i);
  return buf;
}

// A view of n numbered file lines on a fresh screen.
struct ViewFixture {
  explicit ViewFixture(int n, bool tree = false) : view(screen, list, index, tree) {
    for (int i = 1; i <= n; ++i) list.Append(Name(i), EntryKind::File);
    view.ShowFirstPage();
  }

  // The view's state and the screen agree on a page of entries first..last with the cursor on
  // entry `cursor`: each row shows its entry, rows past the end are empty, exactly the cursor's
  // row carries the bar, and CursorIndex counts the cursor's position.
  void ExpectPage(int first, int last, int cursor) {
    SCOPED_TRACE("page " + Name(first) + ".." + Name(last) + " cursor " + Name(cursor));
    const CellGrid& g = screen.grid();
    EXPECT_EQ(view.TopEntry()->Text, Name(first));
    EXPECT_EQ(view.BottomEntry()->Text, Name(last));
    EXPECT_EQ(view.CursorEntry()->Text, Name(cursor));
    EXPECT_EQ(view.BarRow().value(), cursor - first + 1);
    EXPECT_EQ(index, static_cast<std::uint32_t>(cursor));
    for (int p = 1; p <= kGeometry.ListRows(); ++p) {
      const int row = kGeometry.ScreenRow(p);
      const int entry = first + p - 1;
      if (entry <= last) {
        EXPECT_EQ(RowText(g, row, 1, 4), Name(entry)) << "row " << row;
        const std::uint8_t want = entry == cursor ? (color::Normal ^ kBarXor) : color::Normal;
        EXPECT_EQ(g.Attr(1, row), want) << "row " << row;
      } else {
        EXPECT_EQ(g.Char(1, row), 0) << "row " << row << " should be empty";
      }
    }
  }

  FakeConsole console;
  TextScreen screen{console};
  EntryList list;
  std::uint32_t index = 0;
  ListView view;
};

TEST(ListView, FiveEntriesNeverScroll) {
  ViewFixture f(5);
  f.ExpectPage(1, 5, 1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.view.MoveDown());
  f.ExpectPage(1, 5, 5);
  EXPECT_TRUE(f.view.MoveDown());
  EXPECT_TRUE(f.view.AtEdge());
  f.ExpectPage(1, 5, 5);
  f.view.PageUp();
  f.ExpectPage(1, 5, 1);
  EXPECT_TRUE(f.view.MoveUp());
  f.view.PageDown();
  f.ExpectPage(1, 5, 5);
  f.view.GoHome();
  f.ExpectPage(1, 5, 1);
  f.view.GoEnd();
  f.ExpectPage(1, 5, 5);
}

TEST(ListView, NineteenEntriesFillTheAreaAndStopOnTheLastRow) {
  ViewFixture f(19);
  for (int i = 0; i < 18; ++i) f.view.MoveDown();
  f.ExpectPage(1, 19, 19);
  EXPECT_TRUE(f.view.MoveDown());
  f.ExpectPage(1, 19, 19);
}

TEST(ListView, TwentiethEntryScrollsInOnTheLastRowAndBackOut) {
  ViewFixture f(20);
  for (int i = 0; i < 19; ++i) EXPECT_FALSE(f.view.MoveDown());
  f.ExpectPage(2, 20, 20);
  EXPECT_TRUE(f.view.MoveDown());
  for (int i = 0; i < 18; ++i) f.view.MoveUp();
  f.ExpectPage(2, 20, 2);
  EXPECT_FALSE(f.view.MoveUp());
  f.ExpectPage(1, 19, 1);
  EXPECT_TRUE(f.view.MoveUp());
}

TEST(ListView, PageMovesKeepTheBarRowAndClampAtTheEnds) {
  ViewFixture f(100);
  for (int i = 0; i < 9; ++i) f.view.MoveDown();
  f.ExpectPage(1, 19, 10);
  f.view.PageDown();
  f.ExpectPage(19, 37, 28);
  f.view.PageUp();
  f.ExpectPage(1, 19, 10);
  f.view.GoEnd();
  f.ExpectPage(82, 100, 100);
  f.view.PageDown();
  f.ExpectPage(82, 100, 100);
  f.view.GoHome();
  f.ExpectPage(1, 19, 1);

  // Fewer than 18 entries above the page: the page reaches the top and the cursor the first.
  for (int i = 0; i < 23; ++i) f.view.MoveDown();  // page 6..24, cursor 24 on row 19
  f.ExpectPage(6, 24, 24);
  f.view.PageUp();
  f.ExpectPage(1, 19, 1);
  // And the same towards the end.
  f.view.GoEnd();
  for (int i = 0; i < 23; ++i) f.view.MoveUp();  // page 77..95, cursor 77 on row 1
  f.ExpectPage(77, 95, 77);
  f.view.PageDown();
  f.ExpectPage(82, 100, 100);
}

TEST(ListView, AStepInsideThePageOnlyMovesTheBar) {
  ViewFixture f(30);
  const CellGrid before = f.screen.grid();
  f.view.MoveDown();
  const CellGrid& after = f.screen.grid();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      ASSERT_EQ(after.Char(col, row), before.Char(col, row)) << col << "," << row;
      const bool barRow = row == kGeometry.ScreenRow(1) || row == kGeometry.ScreenRow(2);
      const std::uint8_t want = barRow ? before.Attr(col, row) ^ kBarXor : before.Attr(col, row);
      ASSERT_EQ(after.Attr(col, row), want) << col << "," << row;
    }
  }
}

TEST(ListView, EmptyListShowsTheBarOnRowOneAndNothingMoves) {
  ViewFixture f(0);
  EXPECT_EQ(f.view.TopEntry(), f.list.Head());
  EXPECT_EQ(f.view.BottomEntry(), f.list.Head());
  EXPECT_EQ(f.view.CursorEntry(), f.list.Head());
  EXPECT_EQ(f.screen.grid().Attr(1, kGeometry.ScreenRow(1)),
            kBarXor);  // a cleared cell under the bar
  EXPECT_TRUE(f.view.MoveDown());
  EXPECT_TRUE(f.view.MoveUp());
  const CellGrid before = f.screen.grid();
  f.view.PageDown();
  f.view.GoEnd();
  f.view.PageUp();
  f.view.GoHome();
  EXPECT_EQ(f.screen.grid(), before);
  EXPECT_EQ(f.view.CursorEntry(), f.list.Head());
  EXPECT_EQ(f.view.BarRow(), kFirstListRow);
  EXPECT_EQ(f.index, 1u);
}

TEST(ListView, DrawEntryColoursAndDirectoryMark) {
  struct Case {
    bool tagged, marked;
    EntryKind kind;
    bool tree;
    std::uint8_t attr;
    bool mark;
  };
  const Case cases[] = {
      {false, false, EntryKind::File, false, color::Normal, false},
      {true, false, EntryKind::File, false, color::Tagged, false},
      {false, true, EntryKind::Description, false, color::Marked, false},
      {true, true, EntryKind::File, false, color::TaggedMarked, false},
      {false, false, EntryKind::Directory, false, color::Normal, true},
      {false, false, EntryKind::Directory, true, color::Normal, false},
  };
  const std::string name = "abcdefghijklmnopqrstuvwxy";  // 25 characters
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tagged " << c.tagged << " marked " << c.marked << " kind "
                                      << int(c.kind) << " tree " << c.tree);
    FakeConsole console;
    TextScreen screen(console);
    EntryList list;
    std::uint32_t index = 0;
    ListView view(screen, list, index, c.tree);
    ListEntry* e = list.Append(name, c.kind, c.tagged, c.marked);
    view.DrawEntry(*e, ListPosition(5));
    // The mark one cell after the name, which is left as it was.
    const int width = c.mark ? 37 : 25;
    EXPECT_EQ(RowText(screen.grid(), kGeometry.ScreenRow(5), 1, width),
              c.mark ? name + '\0' + "<directory>" : name);
    for (int col = 1; col <= width; ++col) {
      if (col == 26) continue;
      EXPECT_EQ(screen.grid().Attr(col, kGeometry.ScreenRow(5)), c.attr) << "col " << col;
    }
    EXPECT_EQ(screen.attr(), color::Normal) << "the text colour returns to NormalColor";
  }
}

// At least one blank between a name and its mark; the name keeps its cells and the mark is cut
// at the screen's edge, which at 80 columns an entry's text can reach.
TEST(ListView, TheDirectoryMarkFollowsTheWholeNameAndABlankUpToTheScreensEdge) {
  struct Case {
    int cols;
    std::size_t length;
    std::string gap;   // unwritten cells between the name and the mark
    std::string mark;  // after the gap
  };
  const std::string none;
  const std::string one(1, '\0');
  const Case cases[] = {
      {80, 17, std::string(2, '\0'), "<directory>"},
      {80, 18, one, "<directory>"},  // the longest name that leaves the mark in column 20
      {80, 19, one, "<directory>"},  // the first one that moves it
      {80, 20, one, "<directory>"},
      {80, 68, one, "<directory>"},  // the mark ends in column 80
      {80, 69, one, "<directory"},
      {80, 78, one, "<"},
      {80, 79, one, none},
      {80, 80, none, none},
      {132, 18, one, "<directory>"},
      {132, 19, one, "<directory>"},
      {132, 80, one, "<directory>"},  // an entry's longest text: the whole mark fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " columns, " << c.length);
    FakeConsole console(kScreenRows, c.cols);
    TextScreen screen(console);
    EntryList list;
    std::uint32_t index = 0;
    std::string name;
    for (std::size_t i = 0; i < c.length; ++i) name += static_cast<char>('a' + i % 26);
    ListView view(screen, list, index, false);
    view.DrawEntry(*list.Append(name, EntryKind::Directory), ListPosition(5));
    std::string want = name + c.gap + c.mark;
    const auto cols = static_cast<std::size_t>(c.cols);
    ASSERT_LE(want.size(), cols);
    want.resize(cols, '\0');
    EXPECT_EQ(RowText(screen.grid(), kGeometry.ScreenRow(5), 1, c.cols), want);
    EXPECT_EQ(RowText(screen.grid(), kGeometry.ScreenRow(6), 1, c.cols), std::string(cols, '\0'))
        << "nothing wraps";
  }
}

TEST(ListView, AnEightyCharacterEntryTakesExactlyItsRow) {
  FakeConsole console;
  TextScreen screen(console);
  EntryList list;
  std::uint32_t index = 0;
  list.Append(std::string(80, 'x'), EntryKind::File);
  list.Append("next", EntryKind::File);
  ListView view(screen, list, index, false);
  view.ShowFirstPage();
  EXPECT_EQ(RowText(screen.grid(), kGeometry.ScreenRow(1)), std::string(80, 'x'));
  EXPECT_EQ(RowText(screen.grid(), kGeometry.ScreenRow(2), 1, 4), "next");
  EXPECT_EQ(screen.grid().Char(5, kGeometry.ScreenRow(2)), 0);
}

}  // namespace
}  // namespace kestrol
