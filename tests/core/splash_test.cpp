#include "core/splash.hpp"

#include <gtest/gtest.h>

#include "screen/draw.hpp"
#include "support/fake_console.hpp"
#include "support/screen_text.hpp"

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

}  // namespace
}  // namespace kestrol
