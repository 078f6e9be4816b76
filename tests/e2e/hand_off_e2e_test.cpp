// The real binary on a wide terminal, handing the list to a viewer (v) and a name to the
// terminal's clipboard (y).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

// /big/ holds ".." and two files; the first one's line is 85 columns (BBBS shows it from its
// second column: 84 characters on the screen) and stands on line 5 of the list.
constexpr char kLongTail[] = "past the eightieth column ENDMARK85";
std::string LongList() {
  return std::string("Directory: /big/ \r\n\r\n") +
         " File name     Date    kB  Dlds File description\r\n"
         " ------------ ------ ----- ---- ----------------\r\n"
         " FILE001.ZIP  960101   10     1 A description that runs on and " +
         kLongTail +
         "\r\n"
         " FILE002.ZIP  960101   10     2 Short\r\n";
}

struct Started {
  Installation inst{KESTROL_BINARY};
  TempDir lists;
  std::string list = lists.Write("LONG.LST", LongList());
};

PtyOptions Sized(const Started& s, int cols, std::vector<std::string> env = {}) {
  PtyOptions o = s.inst.Options(s.list);
  o.cols = cols;
  o.rows = 25;
  for (auto& e : env) o.env.push_back(std::move(e));
  return o;
}

void EnterBig(PtyRun& run) {
  ASSERT_TRUE(run.WaitForText(Counter(1, 3))) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kEnter, Counter(1, 3)));
  ASSERT_TRUE(run.WaitForText("FILE002.ZIP")) << run.ScreenText();
}

TEST(Width, A120ColumnTerminalShowsAn85ColumnLineWholeAnd80ColumnsCutItAsBefore) {
  for (const int cols : {120, 80}) {
    SCOPED_TRACE(cols);
    Started s;
    PtyRun run(s.inst.binary(), Sized(s, cols));
    EnterBig(run);
    const std::string line = run.RowText(5);
    if (cols == 120) {
      EXPECT_NE(line.find(kLongTail), std::string::npos) << line;
      EXPECT_EQ(run.cell(120, 1).ch, U'\u2510') << "the frame takes the width";
    } else {
      EXPECT_EQ(line.find("ENDMARK85"), std::string::npos) << line;
      // The screen's 80th cell shows the line's 81st column (BBBS drops the first).
      const std::string raw = LongList().substr(LongList().find(" FILE001"));
      EXPECT_EQ(run.Text(71, 5, 10), raw.substr(71, 10)) << "up to the 80th cell";
    }
    run.Send("\x03");
    ASSERT_TRUE(run.WaitExit());
  }
}

TEST(HandOff, VRunsVisualWithTheBarsLineAndTheListThenRedrawsTheScreen) {
  Started s;
  const std::string argsFile = s.lists.path() + "/args.txt";
  const std::string script =
      s.lists.Write("record.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile + "'\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  // Blanks split the variable into words, as `code -w` needs.
  PtyOptions o = Sized(s, 80, {"VISUAL=" + script + " -w"});
  o.unset = {"VISUAL"};  // the test's own
  PtyRun run(s.inst.binary(), o);
  EnterBig(run);
  ASSERT_TRUE(Press(run, "\x1b[B", Counter(2, 3)));
  run.Send("v");
  ASSERT_TRUE(run.WaitForFile(argsFile, "-w\n+5\n" + s.list + "\n"));
  // The screen comes back whole.
  ASSERT_TRUE(run.WaitForText("FILE002.ZIP")) << run.ScreenText();
  ASSERT_TRUE(run.WaitForText(Counter(2, 3))) << run.ScreenText();
  run.Send("\x03");
  ASSERT_TRUE(run.WaitExit());
}

TEST(HandOff, YSendsOsc52WithTheBase64OfTheNameOrSaysItCannot) {
  const struct {
    std::string term;
    std::string sent;  // empty: none is sent
  } cases[] = {
      {"xterm-256color", "\x1b]52;c;RklMRTAwMS5aSVA=\x07"},  // FILE001.ZIP
      {"screen", "\x1bP\x1b]52;c;RklMRTAwMS5aSVA=\x07\x1b\\"},
      {"vt100", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    Started s;
    PtyOptions o = Sized(s, 80);
    o.term = c.term;
    o.unset = {"TMUX"};  // the tests may run inside tmux, which takes the copy itself
    PtyRun run(s.inst.binary(), o);
    EnterBig(run);
    ASSERT_TRUE(Press(run, "\x1b[B", Counter(2, 3)));
    run.Send("y");
    if (c.sent.empty()) {
      ASSERT_TRUE(run.WaitForText("This terminal takes no copy")) << run.ScreenText();
      EXPECT_EQ(run.output().find("\x1b]52;"), std::string::npos);
    } else {
      ASSERT_TRUE(run.WaitForText("Copied FILE001.ZIP")) << run.ScreenText();
      EXPECT_NE(run.output().find(c.sent), std::string::npos);
    }
    run.Send("\x03");
    ASSERT_TRUE(run.WaitExit());
  }
}

// The help box open while the terminal grows to 120x40: the list and the frame are drawn anew
// behind it, the box stands centred at the new size, and closing it leaves the new screen.
TEST(DialogResize, AResizeWithTheHelpOpenRedrawsTheListBehindItAndCentresIt) {
  Started s;
  PtyRun run(s.inst.binary(), Sized(s, 80));
  EnterBig(run);
  ASSERT_TRUE(Press(run, key::kF1, "This help screen"));
  run.Resize(120, 40);
  // 34 list rows: the box 7 rows lower than at 25 rows, and 20 columns to the right.
  // The box's corners and the bottom box's, drawn last.
  ASSERT_TRUE(run.WaitUntil([](const PtyRun& r) {
    return r.cell(30, 13).ch == U'\u250C' && r.cell(89, 28).ch == U'\u2518' &&
           r.cell(120, 40).ch == U'\u2518';
  })) << run.ScreenText();
  EXPECT_EQ(run.cell(120, 38).ch, U'\u2510') << run.ScreenText();
  EXPECT_EQ(run.Text(3, 39, 6), "Files:");
  EXPECT_EQ(run.Text(1, 5, 11), "FILE001.ZIP") << "the list behind the box";
  EXPECT_NE(run.RowText(5).find(kLongTail), std::string::npos) << "at the new width";
  PressEsc(run);
  ASSERT_TRUE(run.WaitUntil([](const PtyRun& r) {
    return r.ScreenText().find("This help screen") == std::string::npos;
  })) << run.ScreenText();
  EXPECT_EQ(run.Text(1, 6, 11), "FILE002.ZIP");
  EXPECT_EQ(run.Text(3, 39, 6), "Files:");
  run.Send("\x03");
  ASSERT_TRUE(run.WaitExit());
}

}  // namespace
}  // namespace kestrol::e2e
