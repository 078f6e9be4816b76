// The browser on screens of other heights, under the mouse, and the bar's place across the
// keys that rebuild the view: driven through the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/wired_board.hpp"

namespace kestrol {
namespace {

using testing::BarPosition;
using testing::Counter;
using testing::ListText;
using testing::Numbered;
using testing::RowText;
using Act = MouseEvent::Action;

constexpr EntryKind kFile = EntryKind::File;
constexpr EntryKind kDir = EntryKind::Directory;

// The bar on b1.zip (the third entry), then keys that build the view again.
TEST(BarKept, OnItsEntryOrTheNearestBeforeItAfterARebuild) {
  const struct {
    const char* what;
    std::vector<Key> keys;
    const char* bar;  // the entry under the bar afterwards
    int row;
    const char* counter;
  } cases[] = {
      {"Alt+M", {key::AltM}, "b1.zip", 3, "3:5"},
      {"F5 then Esc", {key::F5, key::Esc}, "b1.zip", 3, "3:5"},
      {"F6 then Esc", {key::F6, key::Esc}, "b1.zip", 3, "3:5"},
      {"F4 then Esc", {key::F4, key::Esc}, "b1.zip", 3, "3:5"},
      {"Alt+F keeping it", {key::AltF, key::Del, Key::Char('b'), key::Enter}, "b1.zip", 1, "1:1"},
      {"Alt+F hiding it", {key::AltF, key::Del, Key::Char('a'), key::Enter}, "a2.zip", 2, "2:3"},
      {"Alt+F hiding all before it",
       {key::AltF, key::Del, Key::Char('c'), key::Enter},
       "c1.zip",
       1,
       "1:1"},
      // Space tags b1.zip and steps on; the reset builds the view again.
      {"Alt+N", {key::Space, key::AltN, key::Enter}, "a3.zip", 4, "4:5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WiredBoard h;
    h.tree["/"] = {{"a1.zip", kFile},
                   {"a2.zip", kFile},
                   {"b1.zip", kFile},
                   {"a3.zip", kFile},
                   {"c1.zip", kFile}};
    h.Repeat(key::Down, 2);
    for (Key k : c.keys) h.Press(k);
    h.Run();
    ASSERT_GE(h.loads.size(), 2u) << "the view was built again";
    EXPECT_EQ(BarPosition(h.Final()), c.row);
    EXPECT_EQ(ListText(h.Final(), c.row, 6), c.bar);
    EXPECT_EQ(Counter(h.Final()), c.counter);
  }
}

// Up to the kept entry, the page stands as it stood: the bar on the same row, far down a list.
TEST(BarKept, OnItsRowFarDownTheList) {
  testing::WiredBoard h;
  h.tree["/"] = Numbered("f", 60, kFile);
  h.Press(key::PgDn);
  h.Repeat(key::Up, 5);
  const int before = h.Press(key::AltM);
  h.Run();
  for (int p = 1; p <= 19; ++p)
    EXPECT_EQ(ListText(h.Final(), p, 3), ListText(h.Before(before), p, 3)) << "row " << p;
  EXPECT_EQ(ListText(h.Final(), 1, 3), "f14");
  EXPECT_EQ(BarPosition(h.Final()), 1);
  EXPECT_EQ(Counter(h.Final()), "14:60");
}

// From 25 rows to 50 and to 24: the frame's bottom box on the last three rows, the list area
// between, the bar on its entry and PgDn stepping by the area less one.
TEST(Resize, TheScreenFollowsTheHeightWithTheBarOnItsEntry) {
  testing::BrowserHarness h;
  h.tree["/"] = Numbered("f", 100, kFile);
  h.Repeat(key::Down, 29);  // f30, on the last row at 25 rows
  const int grown = h.ResizeTo(50);
  const int pgdn = h.Press(key::PgDn);
  const int shrunk = h.ResizeTo(24);
  const int end = h.Press(key::End);
  h.Run();
  const CellGrid& tall = h.Before(pgdn);
  ASSERT_EQ(tall.rows(), 50);
  EXPECT_EQ(BarPosition(h.Before(grown)), 19);
  EXPECT_EQ(BarPosition(tall), 19) << "the bar on the row it had";
  EXPECT_EQ(ListText(tall, 19, 3), "f30");
  EXPECT_EQ(ListText(tall, 1, 3), "f12");
  EXPECT_EQ(ListText(tall, 44, 3), "f55");
  EXPECT_EQ(Counter(tall), "30:100");
  EXPECT_EQ(tall.Char(1, 48), 0xDA) << "the bottom box's corner";
  EXPECT_EQ(tall.Char(1, 50), 0xC0);
  EXPECT_NE(RowText(tall, 48).find(" BBS.TXT: /* "), std::string::npos) << "the path label";
  EXPECT_EQ(RowText(tall, 49, 3, 8), "Files:");
  EXPECT_EQ(Counter(h.Before(shrunk)), "73:100") << "PgDn moved 43";
  const CellGrid& small = h.Before(end);
  ASSERT_EQ(small.rows(), 24);
  EXPECT_EQ(BarPosition(small), 18) << "the bar's row cut to the area's 18";
  EXPECT_EQ(ListText(small, 18, 3), "f73");
  EXPECT_EQ(small.Char(1, 22), 0xDA);
  EXPECT_EQ(RowText(small, 23, 3, 8), "Files:");
  EXPECT_EQ(Counter(h.Final()), "100:100");
  EXPECT_EQ(ListText(h.Final(), 18, 4), "f100");
  EXPECT_EQ(ListText(h.Final(), 1, 3), "f83");
}

// Near the end of the list a taller screen shows more entries above, not blank rows.
TEST(Resize, ATallerScreenFillsItsAreaFromAbove) {
  testing::BrowserHarness h(24);
  h.tree["/"] = Numbered("f", 30, kFile);
  h.Press(key::End);
  const int after = h.ResizeTo(40);
  h.Run();
  const CellGrid& tall = h.Before(after + 1);
  EXPECT_EQ(BarPosition(tall), 30);
  EXPECT_EQ(ListText(tall, 1, 3), "f01");
  EXPECT_EQ(Counter(tall), "30:30");
}

TEST(Mouse, TheWheelStepsAClickPutsTheBarAndADoubleClickEnters) {
  testing::BrowserHarness h;
  h.tree["/"] = Numbered("f", 10, kFile);
  h.tree["/"].push_back({"sub", kDir});
  h.tree["/sub/"] = {{"inner.zip", kFile}};
  h.Mouse(Act::WheelDown, 40, 10);
  const int up = h.Mouse(Act::WheelUp, 40, 10);
  const int click = h.Mouse(Act::Click, 5, 9);   // list row 6
  const int header = h.Mouse(Act::Click, 5, 2);  // the header: nothing
  const int below = h.Mouse(Act::Click, 5, 20);  // below the last entry: nothing
  const int wide = h.Mouse(Act::Click, 81, 9);   // beyond the 80 columns: nothing
  h.Mouse(Act::Click, 5, 14);                    // "sub", list row 11
  const int twice = h.Mouse(Act::DoubleClick, 5, 14);
  const int inside = h.Press(key::Down);
  h.Run();
  EXPECT_EQ(Counter(h.Before(up)), "4:11");
  EXPECT_EQ(Counter(h.Before(click)), "1:11");
  EXPECT_EQ(BarPosition(h.Before(header)), 6);
  EXPECT_EQ(Counter(h.Before(header)), "6:11");
  for (int step : {below, wide}) EXPECT_TRUE(h.Before(step) == h.Before(header)) << step;
  EXPECT_EQ(Counter(h.Before(twice)), "11:11");
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/sub/"}));
  EXPECT_EQ(ListText(h.Before(inside), 2, 9), "inner.zip");
}

}  // namespace
}  // namespace kestrol
