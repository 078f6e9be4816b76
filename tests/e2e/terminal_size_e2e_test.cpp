// The real binary on terminals of other sizes, under the mouse, after Ctrl+L, on a terminal
// without colours and on one that cannot move the cursor.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

// The root lists "big", then the two views; /big/ holds ".." and FILE001 to FILE300.
std::string BigList() {
  std::string list =
      "Directory: /big/ \r\n\r\n"
      " File name     Date    kB  Dlds File description\r\n"
      " ------------ ------ ----- ---- ----------------\r\n";
  char line[96];
  for (int i = 1; i <= 300; ++i) {
    std::snprintf(line, sizeof line, " FILE%03d.ZIP  960101%5d%6d File number %d\r\n", i, 10, i, i);
    list += line;
  }
  return list;
}

std::string FileName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "FILE%03d", n);
  return name;
}

struct Started {
  Installation inst{KESTROL_BINARY};
  TempDir lists;
  std::string list = lists.Write("BIG.LST", BigList());
};

PtyOptions Sized(const Started& s, int cols, int rows, const std::string& term = "xterm-256color") {
  PtyOptions o = s.inst.Options(s.list, term);
  o.cols = cols;
  o.rows = rows;
  return o;
}

// Into /big/, by Enter on the root's first line.
void EnterBig(PtyRun& run) {
  ASSERT_TRUE(run.WaitForText(Counter(1, 3))) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  ASSERT_TRUE(Press(run, key::kEnter, Counter(1, 301)));
}

// The frame of an R-row screen of `width` columns: the bottom box on the last three rows.
void ExpectFrame(const PtyRun& run, int rows, int width = 80) {
  EXPECT_EQ(run.cell(1, 1).ch, U'\u250C');
  EXPECT_EQ(run.cell(width, 1).ch, U'\u2510');
  EXPECT_EQ(run.cell(1, rows - 2).ch, U'\u250C');
  EXPECT_EQ(run.cell(1, rows).ch, U'\u2514');
  EXPECT_EQ(run.cell(width, rows).ch, U'\u2518');
  EXPECT_EQ(run.Text(3, rows - 1, 6), "Files:");
}

TEST(Height, FrameListAreaPagesAndADialogAtEachSize) {
  const struct { int cols, rows; } sizes[] = {{80, 24}, {80, 25}, {99, 30}, {100, 40}, {120, 60}};
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.cols) + "x" + std::to_string(z.rows));
    Started s;
    PtyRun run(s.inst.binary(), Sized(s, z.cols, z.rows));
    EnterBig(run);
    const int area = z.rows - 6;
    // From 100 columns the screen takes the whole width; below, the 80 columns it always had.
    const int width = z.cols >= 100 ? z.cols : 80;
    ExpectFrame(run, z.rows, width);
    // The list area: rows 4 to R-3, ".." first.
    EXPECT_EQ(run.Text(1, 3 + area, 7), FileName(area - 1)) << "on the area's last row";
    EXPECT_EQ(run.RowText(4 + area).find("FILE"), std::string::npos);
    // Beyond the screen's width nothing is drawn.
    for (int col = width + 1; col <= z.cols; ++col) {
      EXPECT_TRUE(run.cell(col, 1).ch == 0 || run.cell(col, 1).ch == U' ') << col;
      EXPECT_TRUE(run.cell(col, 3 + area).ch == 0 || run.cell(col, 3 + area).ch == U' ') << col;
    }
    // One step of the bar costs little at every height.
    const std::size_t before = run.bytes_written();
    ASSERT_TRUE(Press(run, "\x1b[B", Counter(2, 301)));
    const std::size_t cost = run.bytes_written() - before;
    EXPECT_LT(cost, 400u);
    RecordProperty("bar_step_bytes_" + std::to_string(z.rows), static_cast<int>(cost));
    ASSERT_TRUE(Press(run, key::kHome, Counter(1, 301)));
    ASSERT_TRUE(Press(run, key::kPgDn, Counter(area, 301))) << "a page is the area less one";
    ASSERT_TRUE(Press(run, key::kEnd, Counter(301, 301)));
    EXPECT_EQ(run.Text(1, 3 + area, 7), "FILE300");
    EXPECT_EQ(run.cell(1, 3 + area).DosAttr(), 0x4F) << "the bar on the last row";
    // The help box stands centred on the list area as it does at 25 rows, and in the width.
    ASSERT_TRUE(Press(run, key::kF1, "This help screen"));
    const int shift = area > 19 ? (area - 19) / 2 : 0;
    EXPECT_EQ(run.cell(10 + (width - 80) / 2, 6 + shift).ch, U'\u250C') << run.ScreenText();
    ExpectFrame(run, z.rows, width);
    PressEsc(run);
    ASSERT_TRUE(run.WaitQuiet());
    EXPECT_EQ(run.ScreenText().find("This help screen"), std::string::npos);
    EXPECT_NE(run.RowText(3).find(Counter(301, 301)), std::string::npos);
    run.Send("\x03");
    ASSERT_TRUE(run.WaitExit());
  }
}

TEST(Height, AResizeRelaysTheScreenWithTheBarOnItsEntry) {
  Started s;
  PtyRun run(s.inst.binary(), Sized(s, 80, 50));
  EnterBig(run);
  for (int i = 0; i < 39; ++i) run.Send("\x1b[B");
  ASSERT_TRUE(run.WaitForText(Counter(40, 301)));
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_EQ(run.Text(1, 43, 7), "FILE039");
  run.Resize(80, 24);
  ASSERT_TRUE(run.WaitQuiet());
  ExpectFrame(run, 24);
  EXPECT_NE(run.RowText(3).find(Counter(40, 301)), std::string::npos);
  EXPECT_EQ(run.Text(1, 21, 7), "FILE039") << "the bar's row cut to the last of 18";
  EXPECT_EQ(run.cell(1, 21).DosAttr(), 0x4F);
  run.Resize(80, 50);
  ASSERT_TRUE(run.WaitQuiet());
  ExpectFrame(run, 50);
  EXPECT_NE(run.RowText(3).find(Counter(40, 301)), std::string::npos);
  EXPECT_EQ(run.Text(1, 21, 7), "FILE039");
  EXPECT_EQ(run.cell(1, 21).DosAttr(), 0x4F);
  EXPECT_EQ(run.Text(1, 47, 7), "FILE065") << "the area full again";
  ASSERT_TRUE(Press(run, "\x1b[B", Counter(41, 301)));
  run.Send("\x03");
  ASSERT_TRUE(run.WaitExit());
}

TEST(Height, BelowTheLeastTheNoticeNamesTheSizeAndF3Leaves) {
  Started s;
  PtyRun run(s.inst.binary(), Sized(s, 80, 23));
  // The notice's lines can come in more than one read: each is waited for.
  ASSERT_TRUE(run.WaitForText("this one is 80x23")) << run.ScreenText();
  EXPECT_TRUE(run.WaitForText("Ctrl+C or F3")) << run.ScreenText();
  EXPECT_NE(run.ScreenText().find("80x24"), std::string::npos);
  run.Send("\x1b[B");
  ASSERT_TRUE(Press(run, key::kF3, ""));
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

TEST(Mouse, TheWheelAClickAndADoubleClickInBothReportForms) {
  Started s;
  PtyRun run(s.inst.binary(), s.inst.Options(s.list));
  ASSERT_TRUE(run.WaitForText(Counter(1, 3)));
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_NE(run.output().find("\x1b[?1000h"), std::string::npos) << "reporting asked for";
  // A double click on "big" enters it.
  run.Send("\x1b[<0;3;4M\x1b[<0;3;4m\x1b[<0;3;4M\x1b[<0;3;4m");
  ASSERT_TRUE(run.WaitForText(Counter(1, 301)));
  ASSERT_TRUE(Press(run, "\x1b[<65;30;10M", Counter(4, 301))) << "three lines a notch";
  ASSERT_TRUE(Press(run, "\x1b[<64;30;10M", Counter(1, 301)));
  ASSERT_TRUE(Press(run, "\x1b[<0;30;12M", Counter(9, 301))) << "a click on row 12";
  EXPECT_EQ(run.cell(1, 12).DosAttr(), 0x4F);
  // The older form: ESC [ M and three bytes of 32 more.
  ASSERT_TRUE(Press(run, std::string("\x1b[M") + char(32 + 65) + char(32 + 5) + char(32 + 5),
                    Counter(12, 301)));
  ASSERT_TRUE(
      Press(run, std::string("\x1b[M") + char(32) + char(32 + 5) + char(32 + 6), Counter(3, 301)));
  // A click on "No" in the quit question answers it.
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send("\x1b[<0;44;13M");
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_EQ(run.ScreenText().find("Want to quit"), std::string::npos);
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send("\x1b[<0;35;13M");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  const std::size_t on = run.output().rfind("\x1b[?1000h");
  const std::size_t off = run.output().rfind("\x1b[?1000l");
  ASSERT_NE(off, std::string::npos);
  EXPECT_GT(off, on) << "reporting switched off on the way out";
}

TEST(Mouse, ReportingIsSwitchedOffOnEveryWayOut) {
  for (int sig : {0, SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(sig);
    Started s;
    PtyRun run(s.inst.binary(), s.inst.Options(s.list));
    ASSERT_TRUE(run.WaitForText(Counter(1, 3)));
    if (sig == 0) {
      run.Send("\x03");
    } else {
      run.Signal(sig);
    }
    ASSERT_TRUE(run.WaitExit());
    const std::size_t on = run.output().rfind("\x1b[?1000h");
    const std::size_t off = run.output().rfind("\x1b[?1000l");
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, on);
  }
}

TEST(Repaint, CtrlLDrawsTheWholeScreenAgainAfterGarbage) {
  Started s;
  PtyRun run(s.inst.binary(), s.inst.Options(s.list));
  EnterBig(run);
  const std::string screen = run.ScreenText();
  run.WriteOver("\x1b[2J\x1b[5;5Hgarbage written over the screen\x1b[1;1HXX");
  ASSERT_TRUE(run.WaitQuiet());
  ASSERT_NE(run.ScreenText(), screen);
  run.Send("\x0c");
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_EQ(run.ScreenText(), screen);
  EXPECT_EQ(run.cell(1, 4).DosAttr(), 0x4F);
  run.Send("\x03");
  ASSERT_TRUE(run.WaitExit());
}

TEST(Monochrome, UnderVt100ATaggedLineDiffersFromAnUntaggedOne) {
  Started s;
  PtyRun run(s.inst.binary(), s.inst.Options(s.list, "vt100"));
  EnterBig(run);
  ASSERT_TRUE(Press(run, "\x1b[B", Counter(2, 301)));
  ASSERT_TRUE(Press(run, " ", Counter(3, 301)));  // FILE001 tagged, the bar on FILE002
  const Cell tagged = run.cell(1, 5);
  const Cell plain = run.cell(1, 7);
  EXPECT_TRUE(tagged.bold || tagged.underline);
  EXPECT_FALSE(plain.bold || plain.underline || plain.reverse);
  EXPECT_TRUE(run.cell(1, 6).reverse) << "the bar";
  // The quit question: the chosen answer in reverse, the other not.
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  EXPECT_TRUE(run.cell(34, 13).reverse);
  EXPECT_FALSE(run.cell(44, 13).reverse);
  ASSERT_TRUE(Press(run, "\t", "Want to quit"));
  EXPECT_FALSE(run.cell(34, 13).reverse);
  EXPECT_TRUE(run.cell(44, 13).reverse);
  run.Send("\x03");
  ASSERT_TRUE(run.WaitExit());
}

TEST(TermType, NoCursorMovementGivesOneLineAndExit1) {
  const struct {
    const char* term;
    bool unset;
    const char* says;
  } cases[] = {
      {"dumb", false, "TERM is \"dumb\"."},
      {"", true, "TERM is not set."},
      {"no-such-terminal", false, "TERM is \"no-such-terminal\", which"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    Started s;
    PtyOptions o = s.inst.Options(s.list, c.term);
    o.noTerm = c.unset;
    PtyRun run(s.inst.binary(), o);
    ASSERT_TRUE(run.WaitExit());
    EXPECT_EQ(run.exit_code(), 1);
    EXPECT_NE(run.output().find(std::string("Kestrol needs a terminal that can move the cursor: ") +
                                c.says),
              std::string::npos)
        << run.output();
    EXPECT_EQ(run.output().find("\x1b["), std::string::npos) << "nothing drawn";
  }
}

TEST(TermType, AnUnknownXtermLikeNameFallsBackWithANote) {
  Started s;
  PtyRun run(s.inst.binary(), s.inst.Options(s.list, "foot-kestrol-test"));
  ASSERT_TRUE(run.WaitForText(Counter(1, 3)));
  run.Send("\x03");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_NE(run.output().find("TERM \"foot-kestrol-test\" is not in this system's terminal "
                              "database; drawing for xterm-256color instead."),
            std::string::npos)
      << run.ScreenText();
}

}  // namespace
}  // namespace kestrol::e2e
