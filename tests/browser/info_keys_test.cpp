// F6, driven through the browser and the main loop.
#include <gtest/gtest.h>

#include "browser/info_viewer.hpp"
#include "browser/wired_board.hpp"

namespace kestrol {
namespace {

using testing::kGeometry;
using testing::ListText;
using testing::RowTrimmed;

using Board = testing::WiredBoard;

TEST(InfoKeys, F6ShowsReadmeNowEachTimeAndEscReturns) {
  Board h;
  h.dir.Write("README.NOW", "Kestrol\r\n\r\nlast line without an end");
  const int f6 = h.Press(key::F6);
  const int again = h.Press(key::F6);
  const int enter = h.Press(key::Enter);  // nothing to enter in the text
  const int esc = h.Press(key::Esc);
  const int listing = h.Press(key::Home);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/"}));
  for (int step : {again, enter, esc}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(RowTrimmed(h.Before(step), kGeometry.ScreenRow(1)), "Kestrol");
    EXPECT_EQ(RowTrimmed(h.Before(step), kGeometry.ScreenRow(2)), "");
    EXPECT_EQ(RowTrimmed(h.Before(step), kGeometry.ScreenRow(3)), "last line without an end");
    EXPECT_EQ(RowTrimmed(h.Before(step), kGeometry.ScreenRow(4)), "");
  }
  EXPECT_EQ(ListText(h.Before(f6), 1, 1), "a");
  EXPECT_EQ(ListText(h.Before(listing), 1, 1), "a");
  EXPECT_TRUE(h.console.tones.empty());
}

TEST(InfoKeys, MissingReadmeNowBeepsAndShowsTheNotice) {
  Board h;
  h.Press(key::F6);
  const int esc = h.Press(key::Esc);
  h.Run();
  EXPECT_EQ(RowTrimmed(h.Before(esc), kGeometry.ScreenRow(1)), InfoMissingText());
  EXPECT_EQ(h.console.tones, std::vector<int>{1000});
}

}  // namespace
}  // namespace kestrol
