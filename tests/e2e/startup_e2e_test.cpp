// The start-up box end to end: on a family list, whose kind is only known once the whole list
// was read, the box and its moving bar are on the screen while the list is still read (every
// read of the list made slow by a preloaded library), then the list; a large text of no kind
// that its first lines do not rule out shows the box too, then gives the terminal back and
// ends as a small one does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

constexpr char kBreak[] = "\x03";

// A list that genlist writes, in `dir`.
std::string Generated(const TempDir& dir, const std::string& kind, const std::string& shape) {
  const std::string path = dir.path() + "/" + kind + ".LST";
  const std::string cmd =
      std::string("'") + KESTROL_GENLIST + "' " + kind + " '" + path + "' " + shape + " >/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return path;
}

// The installed program on `list`, every read of a large file 30 ms slow; `mark` is made once
// the list was read whole.
std::unique_ptr<PtyRun> SlowlyRead(const Installation& install, const std::string& list,
                                   const std::string& mark) {
  PtyOptions o = install.Options(list);
  o.env.push_back("KESTROL_READ_MARK=" + mark);
  const char* preload = std::getenv("LD_PRELOAD");
  o.env.push_back(std::string("LD_PRELOAD=") + KESTROL_SLOW_READ +
                  (preload != nullptr ? std::string(" ") + preload : ""));
  // Under AddressSanitizer the preloaded library comes before its runtime, which it allows so.
  const char* asan = std::getenv("ASAN_OPTIONS");
  o.env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
  o.env.push_back("KESTROL_READ_DELAY_MS=30");
  return Launch(install.binary(), o);
}

// The box's texts, and its bar (row 15, columns 25-54) begun but not yet at its middle: at
// least half the reading is still to come, some 15 reads of 30 ms.
bool BoxWithBarUnderWay(const PtyRun& run) {
  return run.RowText(9).find("BBS Offline Kestroller") != std::string::npos &&
         run.cell(25, 15).ch != U'\u2591' && run.cell(40, 15).ch == U'\u2591';
}

bool Exists(const std::string& path) {
  return ReadFile(path).has_value();
}

TEST(StartupBox, OnAFamilyListTheBoxAndItsBarShowWhileTheListIsRead) {
  TempDir lists;
  const std::string list = Generated(lists, "PCBoard", "-d 200 -s 8M");
  Installation install(KESTROL_BINARY);
  const std::string mark = lists.path() + "/read-once";
  auto run = SlowlyRead(install, list, mark);
  ASSERT_TRUE(run->WaitUntil(BoxWithBarUnderWay, 60000)) << run->ScreenText();
  // The box came before the first reading of the whole list, which works out its kind.
  EXPECT_FALSE(Exists(mark));
  ASSERT_TRUE(run->WaitForText("[F1]-Help", 60000)) << run->ScreenText();
  EXPECT_TRUE(Exists(mark));
  EXPECT_TRUE(run->WaitForText("PCBoard-filelist", 10000)) << run->ScreenText();
  run->Send(kBreak);
  ASSERT_TRUE(run->WaitExit());
  EXPECT_EQ(RestoreFaults(*run), "");
}

// A text whose first line is a header of one kind, which no other line of it completes: that
// kind is not ruled out by the first lines, so the whole text is read under the box.
TEST(StartupBox, ALargeTextOfNoKindShowsTheBoxThenEndsWithTheTerminalBack) {
  TempDir lists;
  const std::string prose = Generated(lists, "Prose", "-s 8M");
  const std::string list =
      lists.Write("NOTES.TXT", "Directory: /notes/ \r\n" + ReadFile(prose).value_or(""));
  Installation install(KESTROL_BINARY);
  const std::string mark = lists.path() + "/read-once";
  auto run = SlowlyRead(install, list, mark);
  ASSERT_TRUE(run->WaitUntil(BoxWithBarUnderWay, 60000)) << run->ScreenText();
  EXPECT_FALSE(Exists(mark));
  ASSERT_TRUE(run->WaitExit(60000));
  EXPECT_EQ(run->exit_code(), 1);
  EXPECT_EQ(RestoreFaults(*run), "");
  EXPECT_TRUE(run->WaitForText("Error: Invalid data file", 10000)) << run->ScreenText();
}

}  // namespace
}  // namespace kestrol::e2e
