#include "dialogs/bar_progress.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "screen/cp437.hpp"
#include "screen/keys.hpp"
#include "support/fake_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::kGeometry;
using testing::RowText;
using namespace std::chrono_literals;

// A screen with a DelayedBar on a clock that moves only when the test says.
struct DelayedBarFixture {
  testing::FakeConsole console;
  TextScreen screen{console};
  std::chrono::steady_clock::time_point now{};
  DelayedBar::Now clock = [this] { return now; };

  std::string BarRow() const {
    const CellPos at = kGeometry.SearchBar();
    return RowText(screen.grid(), at.row, at.col, at.col + ProgressBar::kCells - 1);
  }
  int FullCells() const {
    int n = 0;
    for (char c : BarRow()) n += c == cp437::FullBlock ? 1 : 0;
    return n;
  }
};

// Quick work draws nothing, however far it tells it has come: the bar waits for the delay.
TEST(DelayedBar, DrawsNothingBeforeTheDelay) {
  DelayedBarFixture f;
  f.screen.GotoXY(1, 12);
  f.screen.Write("under the box");
  const CellGrid before = f.screen.grid();
  f.console.Press(key::Esc);
  {
    DelayedBar bar(f.screen, " Tagging ", true, f.clock);
    f.now += kBarDelay - 1ms;
    EXPECT_TRUE(bar.Tell(10, 100));
    EXPECT_TRUE(bar.Tell(100, 100));
    EXPECT_FALSE(bar.Shown());
    EXPECT_TRUE(f.screen.grid() == before);
  }
  EXPECT_TRUE(f.screen.grid() == before);
  EXPECT_EQ(f.console.pending(), 1u) << "an Esc typed before the box is left for the browser";
}

// From the delay on, the box with its title, the bar filled as told, Esc on the border of work
// that may stop; the screen under it comes back at the end.
TEST(DelayedBar, AfterTheDelayShowsTheBoxAndStopsAtEsc) {
  DelayedBarFixture f;
  const CellGrid before = f.screen.grid();
  {
    DelayedBar bar(f.screen, " Tagging ", true, f.clock);
    f.now += kBarDelay;
    EXPECT_TRUE(bar.Tell(50, 100));
    EXPECT_TRUE(bar.Shown());
    const BoxPlace box = kGeometry.SearchBarBox();
    EXPECT_NE(RowText(f.screen.grid(), box.top).find(" Tagging "), std::string::npos);
    EXPECT_NE(RowText(f.screen.grid(), box.top + box.height - 1).find(" Esc stops "),
              std::string::npos);
    EXPECT_EQ(f.FullCells(), 15);
    EXPECT_TRUE(f.console.presented == f.screen.grid()) << "the box is shown at once";
    EXPECT_TRUE(bar.Tell(90, 100));
    EXPECT_EQ(f.FullCells(), 27);
    f.console.Press(key::Esc);
    EXPECT_FALSE(bar.Tell(95, 100));
    EXPECT_EQ(f.console.pending(), 0u);
  }
  EXPECT_TRUE(f.screen.grid() == before);
}

// Work that cannot stop says nothing of Esc and leaves it for the key read after it.
TEST(DelayedBar, WorkThatCannotStopLeavesEscWaiting) {
  DelayedBarFixture f;
  DelayedBar bar(f.screen, " Loading ", false, f.clock);
  f.now += 5s;
  f.console.Press(key::Esc);
  EXPECT_TRUE(bar.Tell(1, 4));
  EXPECT_TRUE(bar.Tell(2, 4));
  const BoxPlace box = kGeometry.SearchBarBox();
  EXPECT_NE(RowText(f.screen.grid(), box.top).find(" Loading "), std::string::npos);
  EXPECT_EQ(RowText(f.screen.grid(), box.top + box.height - 1).find("Esc"), std::string::npos);
  EXPECT_EQ(f.FullCells(), 15);
  EXPECT_EQ(f.console.pending(), 1u);
}

}  // namespace
}  // namespace kestrol
