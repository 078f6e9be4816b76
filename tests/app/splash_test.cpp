#include "app/splash.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screen/draw.hpp"
#include "support/fake_console.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"
#include "tagging/tagged_lst.hpp"

namespace kestrol {
namespace {

TEST(ShowSplash, BoxTextsAndEmptyBarInWhiteOnRed) {
  testing::FakeConsole console;
  TextScreen s(console);
  s.TextColor(color::LightGray);
  s.TextBackground(color::Black);
  s.ClrScr();
  ShowSplash(s);
  const CellGrid& g = s.grid();
  EXPECT_EQ(g.Char(15, 7), 218);
  EXPECT_EQ(g.Char(64, 17), 217);
  EXPECT_EQ(g.Attr(16, 8), 76);  // the box's inside
  EXPECT_EQ(g.Attr(65, 8), 0x07);
  EXPECT_EQ(g.Attr(15, 18), 0x07);
  struct Text {
    int col, row;
    std::string text;
  } texts[] = {
      {33, 8, "Kestrol v1.1"},
      {29, 9, "BBS Offline Kestroller"},
      {28, 11, kSplashCredit},
      {25, 15, std::string(30, static_cast<char>(176))},
  };
  for (const auto& t : texts) {
    const int last = t.col + static_cast<int>(t.text.size()) - 1;
    EXPECT_EQ(testing::RowText(g, t.row, t.col, last), t.text);
    for (int c = t.col; c <= last; ++c) EXPECT_EQ(g.Attr(c, t.row), 0x4F) << c << "," << t.row;
    EXPECT_EQ(g.Char(last + 1, t.row), ' ') << t.text;
  }
  EXPECT_EQ(s.attr(), 0x0F);  // white, background back to black
}

// `count` lines of `bytes` bytes each, the LF included.
std::string Lines(int count, std::size_t bytes) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(bytes - 1, 'x') + "\n";
  return s;
}

TEST(BuildIndexOnSplash, TheBarFillsByTheRoundingRule) {
  struct Case {
    std::string list;
    int cells;
  } cases[] = {
      // A 60-byte line at offset 1 is half a step: the first cell; one byte more and it is not.
      {std::string(59, 'x') + "\n", 1},
      {std::string(60, 'x') + "\n", 0},
      // 1200 bytes, a step of 40: a last line at offset 1180 is 29.5 steps, at 1179 29.475.
      {Lines(23, 50) + Lines(1, 29) + Lines(1, 21), 30},
      {Lines(23, 50) + Lines(1, 28) + Lines(1, 22), 29},
      // Never more than 30 cells.
      {std::string(100, '\n') + "z", 30},
      // In a tiny list one line draws several cells at once.
      {"ab\n", 10},
      {"", 0},
  };
  for (const auto& c : cases) {
    testing::FakeConsole console;
    TextScreen screen(console);
    screen.TextBackground(color::Red);
    screen.TextColor(color::White);
    const std::uint8_t before = screen.attr();
    testing::TempDir dir;
    FileSystem fs;
    ListFile list;
    list.fs = &fs;
    list.name = dir.Write("LIST.TXT", c.list);
    DirIndex index;
    BuildIndexOnSplash(screen, list, ListFormat::BBBS, index);
    EXPECT_EQ(screen.attr(), before);
    int drawn = 0;
    for (int col = 25; col <= 55; ++col) {
      const bool full = screen.grid().Char(col, 15) == static_cast<std::uint8_t>(cp437::FullBlock);
      if (full) {
        EXPECT_EQ(screen.grid().Attr(col, 15), 0x40 | color::LightBlue) << col;
        EXPECT_EQ(col, 25 + drawn) << "cells fill from the left";
        ++drawn;
      }
    }
    EXPECT_EQ(drawn, c.cells) << c.list.size() << " bytes";
  }
}

// A board of a shelf counts its files in a second pass: under the same bar, which the index
// fills to its half and the count to its end, so no long step runs without a bar.
TEST(BuildIndexOnSplash, ASecondPassFillsTheBarsSecondHalf) {
  testing::FakeConsole console;
  TextScreen screen(console);
  testing::TempDir dir;
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = dir.Write("LIST.TXT", Lines(30, 40));
  const auto cells = [&] {
    int n = 0;
    for (int col = 25; col <= 55; ++col)
      n += screen.grid().Char(col, 15) == static_cast<std::uint8_t>(cp437::FullBlock);
    return n;
  };
  DirIndex index;
  int atStart = -1, halfway = -1;
  BuildIndexOnSplash(screen, list, ListFormat::BBBS, index, [&](const ProgressFn& rest) {
    atStart = cells();
    rest(600, 1200);
    halfway = cells();
    rest(1200, 1200);
  });
  EXPECT_EQ(atStart, 15) << "the index's pass: the first half";
  EXPECT_EQ(halfway, 23) << "half of the second pass: three quarters (22.5 rounded)";
  EXPECT_EQ(cells(), 30);
}

// A TAGGED.LST read after the index: the bar begins again and fills by the names taken, for a
// large file only; a small one leaves the screen as the index left it.
TEST(TaggedLstOnSplash, ALargeHistoryFillsTheBarAgainASmallOneDrawsNothing) {
  const std::string name = "F0000000.ZIP                             Friday 5 May 1995 - L\r\n";
  for (const int names : {1000, 150000}) {
    SCOPED_TRACE(names);
    testing::FakeConsole console;
    TextScreen screen(console);
    screen.TextBackground(color::Red);
    screen.TextColor(color::White);
    ShowSplash(screen);
    screen.TextBackground(color::Red);
    const std::uint8_t before = screen.attr();
    testing::TempDir dir;
    std::string lines;
    for (int i = 0; i < names; ++i) lines += name;
    dir.Write("TAGGED.LST", lines);
    FileSystem fs;
    OldTagList old;
    std::vector<int> filled;  // the bar's full cells at each telling
    const ProgressFn bar = TaggedLstOnSplash(screen);
    LoadTaggedLst(old, fs, dir.path() + "/", {}, [&](double done, double total) {
      const double next = bar(done, total);
      int cells = 0;
      for (int col = 25; col <= 54; ++col)
        cells += screen.grid().Char(col, 15) == static_cast<std::uint8_t>(cp437::FullBlock);
      filled.push_back(cells);
      return next;
    });
    EXPECT_EQ(old.size(), static_cast<std::size_t>(names));
    EXPECT_EQ(screen.attr(), before);
    ASSERT_FALSE(filled.empty());
    if (names < kTaggedLstBarFrom) {
      EXPECT_EQ(filled, std::vector<int>{0});  // asked once, drawn never
    } else {
      EXPECT_EQ(filled.front(), 0);
      EXPECT_TRUE(std::is_sorted(filled.begin(), filled.end()));
      EXPECT_EQ(filled.back(), 30);
      EXPECT_GT(filled.size(), 10u) << "the bar moves on the way";
    }
  }
}

}  // namespace
}  // namespace kestrol
