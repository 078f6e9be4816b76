#include "screen/text_screen.hpp"

#include <gtest/gtest.h>

#include "support/fake_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

class TextScreenTest : public ::testing::Test {
 protected:
  testing::FakeConsole console;
  TextScreen s{console};
};

TEST_F(TextScreenTest, TextColorAndBackgroundSetTheirBitsAndKeepTheOthers) {
  struct Case {
    std::uint8_t before;
    bool background;
    int color;
    std::uint8_t after;
  } cases[] = {
      {0x47, false, 15, 0x4F},                              // foreground only
      {0xC7, false, 14, 0x4E},                              // up to 15 clears blink
      {0x47, false, 16 + 12, 0xCC},                         // 16 and more: colour mod 16 and blink
      {0x07, false, 31, 0x8F},      {0x8F, true, 4, 0xCF},  // background keeps blink and foreground
      {0x4F, true, 9, 0x1F},                                // mod 8
      {0x4F, true, 0, 0x0F},
  };
  for (const auto& c : cases) {
    s.SetAttr(c.before);
    if (c.background) {
      s.TextBackground(c.color);
    } else {
      s.TextColor(c.color);
    }
    EXPECT_EQ(s.attr(), c.after) << int(c.before) << " colour " << c.color;
  }
}

TEST_F(TextScreenTest, GotoXYIgnoresPositionsOffTheScreen) {
  s.GotoXY(10, 5);
  for (auto [c, r] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-1, -1}}) {
    s.GotoXY(c, r);
    EXPECT_EQ(s.WhereX(), 10);
    EXPECT_EQ(s.WhereY(), 5);
  }
  s.GotoXY(80, 25);
  EXPECT_EQ(s.WhereX(), 80);
  EXPECT_EQ(s.WhereY(), 25);
}

TEST_F(TextScreenTest, WritingLandsInTheCellsInTheCurrentAttributeAndWrapsAfterColumn80) {
  s.SetAttr(0x1E);
  s.GotoXY(78, 3);
  s.Write("abc");
  s.WriteNumber(-42);
  EXPECT_EQ(testing::RowText(s.grid(), 3, 78, 80), "abc");
  EXPECT_EQ(testing::RowText(s.grid(), 4, 1, 3), "-42");
  EXPECT_EQ(s.grid().Attr(80, 3), 0x1E);
  EXPECT_EQ(s.grid().Attr(1, 4), 0x1E);
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 4);
  s.WriteLn();
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 5);
}

TEST_F(TextScreenTest, MovingBelowRow25ScrollsTheWholeScreenUp) {
  s.SetAttr(0x07);
  s.GotoXY(1, 1);
  s.Write("top");
  s.GotoXY(1, 25);
  s.Write("bottom");
  s.SetAttr(0x30);
  s.WriteLn();
  EXPECT_EQ(testing::RowTrimmed(s.grid(), 24), "bottom");
  EXPECT_EQ(testing::RowText(s.grid(), 25), std::string(80, ' '));
  EXPECT_EQ(s.grid().Attr(1, 25), 0x30);
  EXPECT_NE(testing::RowTrimmed(s.grid(), 1), "top");
  EXPECT_EQ(s.WhereY(), 25);
  // Writing into the last cell wraps, and so scrolls.
  s.GotoXY(80, 25);
  s.Write('x');
  EXPECT_EQ(s.grid().Char(80, 24), 'x');
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 25);
}

TEST_F(TextScreenTest, ClrScrBlanksEveryCellInTheCurrentAttributeAndHomesTheCursor) {
  s.GotoXY(40, 12);
  s.Write("x");
  s.SetAttr(0x4F);
  s.ClrScr();
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      ASSERT_EQ(s.grid().Char(c, r), ' ');
      ASSERT_EQ(s.grid().Attr(c, r), 0x4F);
    }
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
}

// A key press is one Key whether ReadKey delivers it as one code or as 0 and a scan code.
TEST_F(TextScreenTest, ReadKeyPressTakesBothCodesOfAnExtendedKey) {
  console.Keys({'K', 0, 75, 0, 59, ';', 27});
  EXPECT_EQ(s.ReadKeyPress(), Key::Char('K'));
  EXPECT_EQ(s.ReadKeyPress(), key::Left);
  EXPECT_EQ(s.ReadKeyPress(), key::F1);
  const Key semicolon = s.ReadKeyPress();
  EXPECT_EQ(semicolon, Key::Char(';'));
  EXPECT_NE(semicolon, key::F1) << "a character is never the extended key of its code";
  EXPECT_EQ(semicolon.code(), key::F1.code()) << "but the dialogs, taking codes, see one code";
  EXPECT_EQ(s.ReadKeyPress(), key::Esc);
  EXPECT_EQ(console.pending(), 0u);
}

TEST_F(TextScreenTest, ReadKeyAndDelayShowTheGridFirst) {
  s.Write("hello");
  console.Code('k');
  EXPECT_EQ(s.ReadKey(), 'k');
  EXPECT_EQ(testing::RowTrimmed(console.presented, 1).substr(0, 5), "hello");
  s.Write("!");
  s.Delay(10);
  EXPECT_EQ(console.presented.Char(6, 1), '!');
  EXPECT_EQ(console.delays, std::vector<int>{10});
}

}  // namespace
}  // namespace kestrol
