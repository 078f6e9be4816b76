// Long loops end to end: on a generated directory of a million files, Ctrl+C in the middle of
// '*' ends the program at once with exit 130 and the terminal given back, and keys typed while
// '*' runs act afterwards; a directory of 3,000 files, all tagged, is entered again as quickly
// as an untagged one (no timed assertion: a rebuild that takes long runs out of the harness's
// time limit); Esc in the bar of '*' stops it.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

constexpr char kBreak[] = "\x03";

// A BBBS list of one directory /big/ holding `files` file lines, each followed by `cont`
// description lines that are all alike.
std::string BigList(int files, int cont) {
  std::string out = "Generated list\r\n\r\nDirectory: /big/ \r\n\r\n";
  out += " File name     Date    kB  Dlds File description\r\n";
  out += " ------------ ------ ----- ---- ----------------\r\n";
  char line[80];
  for (int i = 0; i < files; ++i) {
    std::snprintf(line, sizeof line, " F%07d.ZIP   960312    1    57 file %d\r\n", i, i);
    out += line;
    for (int c = 0; c < cont; ++c) out += "                               | alike\r\n";
  }
  return out;
}

class LongLoops : public ::testing::Test {
 protected:
  // Written once per test program, by the first test that needs it.
  static const std::string& MillionFiles() {
    static const TempDir dir;
    static const std::string path = dir.Write("MILLION.LST", BigList(1000000, 0));
    return path;
  }

  // The program on `list`, inside /big/ with the cursor on its first entry.
  PtyRun& EnterBig(const std::string& list, int entries) {
    run_ = Launch(install_.binary(), install_.Options(list));
    EXPECT_TRUE(run_->WaitForText("[F1]-Help", 30000)) << run_->ScreenText();
    run_->WaitQuiet();
    run_->Send(key::kEnter);
    // Loading a million entries takes a while, more under the sanitizers.
    EXPECT_TRUE(run_->WaitForText(Counter(1, entries), 90000)) << run_->ScreenText();
    run_->WaitQuiet();
    return *run_;
  }

  TempDir lists_;
  Installation install_{KESTROL_BINARY};
  std::unique_ptr<PtyRun> run_;
};

TEST_F(LongLoops, CtrlCInTheMiddleOfStarOnAMillionFilesEndsAtOnce) {
  PtyRun& run = EnterBig(MillionFiles(), 1000001);
  run.Send("*");
  // Long enough for the key to be read and the walk to be under way, far shorter than the walk.
  run.WaitQuiet(300, 300);
  run.Send(kBreak);
  ASSERT_TRUE(run.WaitExit(60000)) << "still running after Ctrl+C";
  EXPECT_EQ(run.exit_code(), 130);
  EXPECT_EQ(RestoreFaults(run), "");
  EXPECT_FALSE(install_.WorkFile("Script.CMD")) << "nothing is saved";
}

TEST_F(LongLoops, KeysTypedWhileStarRunsActAfterwards) {
  PtyRun& run = EnterBig(MillionFiles(), 1000001);
  run.Send("*");
  run.WaitQuiet(300, 300);
  run.Send(std::string(key::kDown) + key::kDown);
  EXPECT_TRUE(run.WaitForText(Counter(3, 1000001), 90000)) << run.ScreenText();
  run.Send(kBreak);
  ASSERT_TRUE(run.WaitExit(60000));
  EXPECT_EQ(run.exit_code(), 130);
  EXPECT_EQ(RestoreFaults(run), "");
}

// '*' on a million files shows its bar, and Esc there stops the walk at the line the note
// names: the files before it tagged, as the totals say once the note gives way.
TEST_F(LongLoops, EscInTheBarOfStarOnAMillionFilesStopsItWithTheTotalsRight) {
  PtyRun& run = EnterBig(MillionFiles(), 1000001);
  run.Send("*");
  // A million files are counted in thousands on the totals row.
  const std::string done = "Files: 1000k";
  ASSERT_TRUE(run.WaitUntil(
      [&](const PtyRun& r) {
        const std::string text = r.ScreenText();
        return text.find("Esc stops") != std::string::npos || text.find(done) != std::string::npos;
      },
      60000))
      << run.ScreenText();
  // A machine that walks a million files within 100 ms owes no bar.
  if (run.ScreenText().find(done) != std::string::npos)
    GTEST_SKIP() << "'*' ended before its bar was due";
  ASSERT_NE(run.ScreenText().find("Tag/Untag all"), std::string::npos) << run.ScreenText();
  run.Send(key::kEsc);
  const std::string said = "Stopped by Esc at line ";
  ASSERT_TRUE(run.WaitUntil(
      [&](const PtyRun& r) {
        const std::string text = r.ScreenText();
        return text.find(said) != std::string::npos ||
               (text.find(done) != std::string::npos && text.find("Esc stops") == std::string::npos);
      },
      60000))
      << run.ScreenText();
  // The walk takes little more than the 100 ms its bar waits: it may end before Esc is read.
  if (run.ScreenText().find(said) == std::string::npos)
    GTEST_SKIP() << "'*' ended before Esc was read";
  EXPECT_EQ(run.ScreenText().find("Tag/Untag all"), std::string::npos) << "the box is gone";
  const std::string text = run.ScreenText();
  const long line = std::stol(text.substr(text.find(said) + said.size()));
  EXPECT_GT(line, 1);
  EXPECT_LT(line, 1000001) << "stopped before the end";
  // ".." is the first line: the files flipped are those from the second up to the one before.
  run.Send(key::kDown);
  // From 100,000 the count is shown in thousands, rounded down.
  const long count = line - 2;
  const std::string files =
      "Files: " + (count < 100000 ? std::to_string(count) : std::to_string(count / 1000) + "k");
  ASSERT_TRUE(run.WaitForText(files)) << run.ScreenText();
  const std::string shown = run.ScreenText();
  EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(shown[shown.find(files) + files.size()])))
      << shown;
  run.Send(kBreak);
  ASSERT_TRUE(run.WaitExit(60000));
  EXPECT_EQ(run.exit_code(), 130);
}

// Enter, Ins, Esc, Enter: the view rebuilt with every line tagged, descriptions alike.
TEST_F(LongLoops, ADirectoryOfThreeThousandTaggedFilesIsEnteredAgain) {
  const std::string list = lists_.Write("3000.LST", BigList(3000, 1));
  PtyRun& run = EnterBig(list, 6001);
  run.Send(key::kIns);
  ASSERT_TRUE(run.WaitForText("Files: 3000")) << run.ScreenText();
  PressEsc(run);
  ASSERT_TRUE(run.WaitForText(Counter(1, 3))) << run.ScreenText();
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitForText(Counter(1, 6001))) << run.ScreenText();
  run.WaitQuiet();
  // Rows 5 and 6: the first file line and its description, red on black as tagged lines show.
  EXPECT_EQ(run.cell(1, 5).DosAttr() & 0x0F, 4) << run.ScreenText();
  EXPECT_EQ(run.cell(31, 6).DosAttr() & 0x0F, 4);
  run.Send(kBreak);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 130);
}

}  // namespace
}  // namespace kestrol::e2e
