// The steps that take long on a large view, under their bar: '*' and a navigation's load show
// it once they have run 100 ms (a clock of the test's own), and Esc in it stops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "browser/browser_harness.hpp"
#include "browser/views.hpp"
#include "filelist/dir_index.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::BrowserHarness;
using testing::Numbered;
using testing::RowText;
using testing::TotalsRowText;
using namespace std::chrono_literals;

// A clock that moves 60 ms at each look: the bar of a step stands from its third look on.
struct SlowHarness : BrowserHarness {
  std::chrono::steady_clock::time_point now{};
  SlowHarness() {
    session.Format = ListFormat::BBBS;
    session.BarClock = [this] { return now += 60ms; };
  }
  bool ShowsBox(int step, const char* title) const {
    return RowText(Before(step), testing::kGeometry.SearchBarBox().top).find(title) !=
           std::string::npos;
  }
};

constexpr int kFiles = 10000;

// kTaken: an Esc that the bar takes is never read as a key, so the screen Before(its step)
// gives is the one at the key read after it.

// F3 and its Yes, and No to saving the tags; returns the step of F3.
int QuitWithoutSaving(BrowserHarness& h) {
  const int f3 = h.Press(key::F3);
  h.Press(key::Enter);
  h.Press(key::Tab);
  h.Press(key::Enter);
  h.Run(/*quit=*/false);
  return f3;
}

// The walk is told every 4096 entries: the box stands at the second telling, which takes the Esc
// waiting, and the walk stops at that file line with the lines before it tagged.
TEST(LongSteps, EscInTheBarOfStarStopsAtAFileLineWithTheTotalsRight) {
  SlowHarness h;
  h.tree["/"] = Numbered("F", kFiles, EntryKind::File);
  h.Press('*');
  const int after = h.Press(key::Esc);  // see kTaken
  QuitWithoutSaving(h);
  EXPECT_EQ(TotalsRowText(h.Before(after)), "Stopped by Esc at line 8192 of 10000");
  EXPECT_FALSE(h.ShowsBox(after, " Tag/Untag all ")) << "the box is gone";
  EXPECT_EQ(h.session.TaggedCount, 8191u);
  std::uint32_t index = 0;
  for (const ListEntry* e = h.session.Entries.First(); e != h.session.Entries.Head(); e = e->Next)
    ASSERT_EQ(e->Tagged, ++index < 8192) << index;
}

// Without Esc the long walk ends as a quick one does, on the same screen, the box gone.
TEST(LongSteps, AStarThatShowedItsBarEndsOnTheScreenOfAQuickOne) {
  BrowserHarness quick;
  SlowHarness slow;
  int end[2] = {};
  int i = 0;
  for (BrowserHarness* h : {&quick, static_cast<BrowserHarness*>(&slow)}) {
    h->session.Format = ListFormat::BBBS;
    h->tree["/"] = Numbered("F", kFiles, EntryKind::File);
    h->Press('*');
    end[i++] = QuitWithoutSaving(*h);
  }
  EXPECT_EQ(slow.session.TaggedCount, static_cast<std::uint32_t>(kFiles));
  EXPECT_TRUE(slow.Before(end[1]) == quick.Before(end[0])) << RowText(slow.Before(end[1]), 12);
}

// Enter on a directory whose load is long, and Esc in its bar: the root as it was, the bar on
// the directory, a note; Enter again, left to run, enters it.
TEST(LongSteps, EscWhileADirectoryLoadsStaysWhereTheUserWas) {
  SlowHarness h;
  h.tree["/"] = {{"ONE", EntryKind::Directory}, {"BIG", EntryKind::Directory}};
  h.tree["/BIG/"] = Numbered("F", 20, EntryKind::File);
  h.eachEntry = [](Session& x) {
    if (x.LoadProgress && !x.LoadProgress(x.EntryCount, 21)) throw LoadStopped{};
  };
  h.Press(key::Down);
  const int enter = h.Press(key::Enter);
  const int stopped = h.Press(key::Esc);  // see kTaken
  const int inside = h.Press(key::Enter);
  h.Press(key::Down);
  h.Run();
  EXPECT_FALSE(h.ShowsBox(stopped, " Loading "));
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(stopped), h.Before(enter)));
  EXPECT_EQ(TotalsRowText(h.Before(stopped)), "Stopped by Esc: the view stays");
  EXPECT_NE(RowText(h.Before(inside), 23).find(" BBS.TXT: /BIG/* "), std::string::npos)
      << RowText(h.Before(inside), 23);
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/BIG/", "/BIG/"}));
  EXPECT_EQ(h.session.Nav.CurrentPath, "/BIG/");
}

// Each step that moves, stopped by Esc in the bar of its load: the view and Nav as they were
// (no Tab view begun, the way back as it stood).
TEST(LongSteps, EveryMoveStoppedInItsLoadStaysWhereTheUserWas) {
  const struct {
    const char* what;
    Key key;
  } cases[] = {
      {"Esc climbing", key::Esc},
      {"Left climbing", key::Left},
      {"Backspace to the root", key::Backspace},
      {"Tab into the tagged files", key::Tab},
      {"Enter on ..", key::Enter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlowHarness h;
    h.tree["/"] = {{"ONE", EntryKind::Directory}, {"BIG", EntryKind::Directory}};
    h.tree["/BIG/"] = Numbered("F", 20, EntryKind::File);
    h.tree[kYourTaggedPath] = Numbered("T", 5, EntryKind::File);
    h.eachEntry = [](Session& x) {
      if (x.LoadProgress && !x.LoadProgress(x.EntryCount, 21)) throw LoadStopped{};
    };
    h.Press(key::Down);
    h.Press(key::Enter);
    // Keys between, so that the load of /BIG/ finds no Esc waiting; the bar back on "..".
    h.Press(key::Down);
    h.Press(key::Up);
    const int step = h.Press(c.key);
    const int stopped = h.Press(key::Esc);  // see kTaken
    h.Run();
    EXPECT_TRUE(testing::SameButTotalsRow(h.Before(stopped), h.Before(step)));
    EXPECT_EQ(TotalsRowText(h.Before(stopped)), "Stopped by Esc: the view stays");
    EXPECT_EQ(h.session.Nav.CurrentPath, "/BIG/");
    EXPECT_FALSE(h.session.Nav.InTabView());
    EXPECT_EQ(h.session.Nav.PathHistory, (NameList{"BIG"}));
  }
}

// F5 on a board of 5,000 directories, and Esc in the tree's box (the walk looks for it every
// 4096 lines): the listing stays as it was, the bar where it stood.
TEST(LongSteps, EscInTheTreesBoxStaysInTheListing) {
  BrowserHarness h;
  for (int i = 0; i < 5000; ++i) h.session.Dirs.Append("/d" + std::to_string(i) + "/", 1, false);
  h.tree["/"] = Numbered("F", 30, EntryKind::File);
  h.Repeat(key::Down, 3);
  const int f5 = h.Press(key::F5);
  const int stopped = h.Press(key::Esc);  // see kTaken
  h.Press(key::F5);
  // The Esc taken shifts the frames by one code, F5's lead: its step shows the scan code's read.
  const int tree = h.Press(key::Down);
  h.Run();
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(stopped), h.Before(f5)));
  EXPECT_EQ(TotalsRowText(h.Before(stopped)), "Stopped by Esc: the view stays");
  EXPECT_EQ(testing::ListText(h.Before(tree), 1, 7), "   root") << "F5 again shows the tree";
}

// The real loader on a real list: /big/ of 20,000 file lines between two small directories.
// Esc in the bar of its loading stops the reading in the middle of the section (the loader
// throws through the reader): the root stays, and the list reads as before, /big/ whole on the
// next Enter and /after/ behind it.
TEST(LongSteps, EscStopsTheRealLoaderInTheMiddleOfASection) {
  SlowHarness h;
  testing::TempDir dir;
  std::string list;
  for (const char* path : {"/small/", "/big/", "/after/"}) {
    list += std::string("Directory: ") + path +
            " \r\n\r\n File name     Date    kB  Dlds File\r\n ---\r\n";
    const int files = std::string(path) == "/big/" ? 20000 : 1;
    char line[80];
    for (int i = 0; i < files; ++i) {
      std::snprintf(line, sizeof line, " F%07d.ZIP   960312    1     1 in %s\r\n", i, path);
      list += line;
    }
  }
  h.session.DataDir = dir.path();
  h.session.List.fs = &h.fs;
  h.session.List.name = dir.Write("LIST.TXT", list);
  BuildDirIndex(h.session.List, ListFormat::BBBS, h.session.Dirs);
  h.loader = LoadListing;
  h.Press(key::Down);
  const int enter = h.Press(key::Enter);
  const int stopped = h.Press(key::Esc);  // see kTaken: from here on, the screen a step later
  const int inBig = h.Press(key::Enter);
  h.Press(key::Down);
  h.Press(key::Backspace);
  h.Press(key::Down);
  const int inAfter = h.Press(key::Enter);
  h.Press(key::Down);
  h.Run();
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(stopped), h.Before(enter)));
  EXPECT_EQ(TotalsRowText(h.Before(stopped)), "Stopped by Esc: the view stays");
  EXPECT_EQ(testing::Counter(h.Before(inBig)), "1:20001");
  EXPECT_NE(RowText(h.Before(inAfter), 5).find("F0000000.ZIP   960312    1     1 in /after/"),
            std::string::npos)
      << RowText(h.Before(inAfter), 5);
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/big/", "/big/", "/", "/after/"}));
}

// A console that keeps the most cells of the load's bar it was shown.
struct BarWatch : testing::FakeConsole {
  int most = 0;
  void Present(const CellGrid& grid, const CursorState& cursor) override {
    FakeConsole::Present(grid, cursor);
    const CellPos at = testing::kGeometry.SearchBar();
    int n = 0;
    for (int c = 0; c < ProgressBar::kCells; ++c)
      n += grid.Char(at.col + c, at.row) == static_cast<std::uint8_t>(cp437::FullBlock) ? 1 : 0;
    most = std::max(most, n);
  }
};

// The bar of a directory's load measures the bytes of its own section: in the middle of three
// of 20,000 lines each, told last at 16,384 lines, it stands at about 16,384 / 20,000 of its
// cells (a bar measured to the list's end would stand at half that).
TEST(LongSteps, TheBarOfALoadMeasuresItsDirectorysSection) {
  BarWatch console;
  TextScreen screen(console);
  FileSystem fs;
  testing::FixedClock calendar;
  Session s(screen, fs, calendar);
  std::chrono::steady_clock::time_point now{};
  s.BarClock = [&now] { return now += 60ms; };
  testing::TempDir dir;
  std::string list;
  for (const char* path : {"/one/", "/two/", "/three/"}) {
    list += std::string("Directory: ") + path + " \r\n\r\n File name     Date    kB  Dlds File\r\n ---\r\n";
    char line[80];
    for (int i = 0; i < 20000; ++i) {
      std::snprintf(line, sizeof line, " F%07d.ZIP   960312    1     1 in %s\r\n", i, path);
      list += line;
    }
  }
  s.Format = ListFormat::BBBS;
  s.DataDir = dir.path();
  s.List.name = dir.Write("LIST.TXT", list);
  BuildDirIndex(s.List, ListFormat::BBBS, s.Dirs);
  s.Nav.CurrentPath = "/two/";
  ASSERT_TRUE(LoadUnderBar(s, LoadListing, true));
  EXPECT_EQ(s.EntryCount, 20001u);
  // The reading stands a block ahead of the lines: a cell or two more.
  EXPECT_NEAR(console.most, ProgressBar::CellsFor(16384, 20000), 2);
}

// Back from a directory listed far down its parent, the bar comes back on it as stepping down
// to it leaves it: on the last row, the page scrolled, however far (a page drawn once).
TEST(LongSteps, ClimbingBackToAFarEntryShowsThePageSteppingDownShows) {
  const struct { int downs; } cases[] = {{5}, {17}, {18}, {44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downs);
    BrowserHarness h;
    h.tree["/"] = Numbered("D", 60, EntryKind::Directory);
    h.Repeat(key::Down, c.downs);
    const int stepped = h.Press(key::Enter);
    h.Press(key::Esc);
    const int back = h.Press(key::Down);
    h.Run();
    EXPECT_TRUE(testing::SameButTotalsRow(h.Before(back), h.Before(stepped)))
        << RowText(h.Before(back), 4) << "\n"
        << RowText(h.Before(stepped), 4);
    EXPECT_EQ(testing::Counter(h.Before(back)), testing::Counter(h.Before(stepped)));
  }
}

}  // namespace
}  // namespace kestrol
