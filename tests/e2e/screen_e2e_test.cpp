// The terminal console end to end: splash, colours, the terminal given back on every way out,
// untrusted bytes on screen, and the cost of a small change.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

// The start-up screen held until a key, on the same console kestrol runs on.
const char* const kInteractive = KESTROL_SCREEN_PROBE;

const char kTinyList[] =
    "Directory: /GAMES/\r\n"
    " File name     Date    kB  Dlds File description\r\n"
    "DOOM.ZIP     12-01-95   123   45 A game\r\n";

const char* const kTerms[] = {"xterm-256color", "xterm", "screen", "tmux-256color", "linux"};

std::vector<std::string> InteractiveArgs(const TempDir& dir) {
  dir.Write("BBBS.LST", kTinyList);
  return {"splash"};
}

// Cursor shown, attributes reset, normal screen, tty modes as found.
void ExpectRestored(PtyRun& run) {
  EXPECT_TRUE(run.cursor_visible());
  EXPECT_FALSE(run.alt_screen());
  EXPECT_TRUE(SameModes(run.modes_now(), run.modes_at_start()));
  const Cell pen = run.PenLeft();
  EXPECT_EQ(pen.fg, -1);
  EXPECT_EQ(pen.bg, -1);
  EXPECT_FALSE(pen.bold || pen.blink || pen.reverse || pen.underline);
}

class SplashUnderTerm : public ::testing::TestWithParam<const char*> {};

TEST_P(SplashUnderTerm, BoxTextsAndBarInTheirColoursThenAKeyEndsWithTheTerminalBack) {
  TempDir dir;
  PtyRun run(kInteractive, InteractiveArgs(dir), GetParam());
  ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller")) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());

  EXPECT_EQ(run.Text(33, 8, 12), "Kestrol v1.1");
  EXPECT_EQ(run.Text(29, 9, 22), "BBS Offline Kestroller");
  EXPECT_EQ(run.cell(33, 8).DosAttr(), 0x4F);  // white on red
  // Bright white is a colour of its own where there are 16, bold light grey where there are 8.
  const bool sixteen = std::string(GetParam()).ends_with("256color");
  EXPECT_EQ(run.cell(33, 8).fg, sixteen ? 15 : 7);
  EXPECT_EQ(run.cell(33, 8).bold, !sixteen);
  EXPECT_FALSE(SameModes(run.modes_now(), run.modes_at_start())) << "raw mode while running";
  EXPECT_EQ(run.cell(29, 9).DosAttr(), 0x4F);
  EXPECT_EQ(run.cell(28, 11).DosAttr(), 0x4F);
  EXPECT_NE(run.cell(28, 11).ch, U' ');
  for (int col = 25; col < 55; ++col) {
    EXPECT_EQ(run.cell(col, 15).ch, U'\u2591') << col;
    EXPECT_EQ(run.cell(col, 15).DosAttr(), 0x4F) << col;
  }
  EXPECT_EQ(run.cell(55, 15).ch, U' ');

  struct Expect {
    int col, row;
    char32_t ch;
    int attr;
  } box[] = {
      {15, 7, U'\u250C', 0x4C},  {40, 7, U'\u2500', 0x4C},  {64, 7, U'\u2510', 0x40},
      {15, 12, U'\u2502', 0x4C}, {40, 12, U' ', 0x4C},      {64, 12, U'\u2502', 0x40},
      {15, 17, U'\u2514', 0x4C}, {40, 17, U'\u2500', 0x40}, {64, 17, U'\u2518', 0x40},
  };
  for (const auto& e : box) {
    const Cell c = run.cell(e.col, e.row);
    EXPECT_EQ(c.ch, e.ch) << e.col << "," << e.row;
    EXPECT_EQ(c.DosAttr(), e.attr) << e.col << "," << e.row;
  }
  // Outside the box the screen is cleared to light grey on black, never the terminal's theme.
  EXPECT_EQ(run.cell(1, 1).DosAttr(), 0x07);
  EXPECT_EQ(run.cell(80, 25).DosAttr(), 0x07);
  EXPECT_FALSE(run.cursor_visible());

  run.Send("x");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  ExpectRestored(run);
  // xterm is asked to send Alt as an ESC prefix, and told to stop at the end; nobody else is.
  const std::string& out = run.output();
  if (std::string(GetParam()).starts_with("xterm")) {
    const auto on = out.find("\x1b[?1036h");
    ASSERT_NE(on, std::string::npos);
    EXPECT_GT(out.rfind("\x1b[?1036l"), out.rfind("\x1b[?1036h"));
  } else {
    EXPECT_EQ(out.find("\x1b[?1036"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, SplashUnderTerm, ::testing::ValuesIn(kTerms), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

TEST(TerminalRestored, AfterAFatalErrorTheMessageLandsOnTheNormalScreen) {
  PtyRun run(KESTROL_SCREEN_PROBE, {"fatal"});
  ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller"));
  run.Send("x");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 5);
  ExpectRestored(run);
  EXPECT_NE(run.ScreenText().find("Runtime error 5"), std::string::npos) << run.ScreenText();
  // Restore first, then the message: it follows the switch back to the normal screen.
  const auto leave = run.output().rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(run.output().find("Runtime error 5"), leave);
}

TEST(TerminalRestored, StdTerminateRestoresThenAborts) {
  PtyRun run(KESTROL_SCREEN_PROBE, {"terminate"});
  ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller"));
  run.Send("x");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.term_signal(), SIGABRT);
  ExpectRestored(run);
}

TEST(TerminalRestored, CtrlCEndsAtOnceWithStatus130) {
  TempDir dir;
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    PtyRun run(kInteractive, InteractiveArgs(dir), term);
    ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller"));
    run.Send("\x03");
    ASSERT_TRUE(run.WaitExit());
    EXPECT_EQ(run.exit_code(), 130);
    ExpectRestored(run);
  }
}

TEST(TerminalRestored, EndAndCrashSignalsEndByTheSignal) {
  TempDir dir;
  // The ends a user or the system asks for, a crash, and the others whose default ends a
  // process: a timer, a CPU limit, a real-time signal.
  const int endSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGINT,  SIGSEGV,      SIGUSR1,
                            SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGRTMIN + 1, SIGSYS};
  for (int sig : endSignals) {
    SCOPED_TRACE(sig);
    PtyRun run(kInteractive, InteractiveArgs(dir));
    ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller"));
    run.Signal(sig);
    ASSERT_TRUE(run.WaitExit());
    EXPECT_EQ(run.term_signal(), sig);
    ExpectRestored(run);
  }
}

TEST(TerminalRestored, PipeAndFileSizeSignalsAreIgnored) {
  TempDir dir;
  PtyRun run(kInteractive, InteractiveArgs(dir));
  ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller"));
  run.Signal(SIGPIPE);
  run.Signal(SIGXFSZ);
  // Still running: the key that ends the splash ends it normally.
  run.Send("x");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.term_signal(), 0) << "ended by a signal";
  EXPECT_EQ(run.exit_code(), 0);
  ExpectRestored(run);
}

TEST(NoTerminal, OutputRedirectedSaysSoInOneLineAndEndsWith1) {
  TempDir dir;
  const std::string list = dir.Write("BBBS.LST", kTinyList);
  const std::string out = dir.path() + "/out";
  const std::string err = dir.path() + "/err";
  const std::string cmd =
      std::string(KESTROL_BINARY) + " " + list + " >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream o(out), e(err);
  const std::string stdoutText((std::istreambuf_iterator<char>(o)), {});
  const std::string stderrText((std::istreambuf_iterator<char>(e)), {});
  EXPECT_EQ(stdoutText, "");
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
  EXPECT_EQ(stderrText.find('\x1b'), std::string::npos);
}

TEST(UntrustedBytes, EscapeSequencesInALineShowAsGlyphsAndNeverReachTheTerminal) {
  // ESC [ 99 m, an OSC that would set the title, a DCS, an 8-bit CSI, BEL, BS, CR.
  const std::string line =
      "A\x1b[99mB\x1b]0;PWNED\x07\x1bP+q\x1b\\\x9b"
      "6n\x08\r\x7f"
      "Z";
  std::string hex;
  for (unsigned char c : line) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", c);
    hex += h;
  }
  PtyRun run(KESTROL_SCREEN_PROBE, {"text", hex});
  ASSERT_TRUE(run.WaitForText("PWNED"));
  ASSERT_TRUE(run.WaitQuiet());
  const char32_t want[] = {
      U'A', U'\u2190', U'[',  U'9',      U'9', U'm', U'B',      U'\u2190', U']',      U'0',
      U';', U'P',      U'W',  U'N',      U'E', U'D', U'\u2022', U'\u2190', U'P',      U'+',
      U'q', U'\u2190', U'\\', U'\u00A2', U'6', U'n', U'\u25D8', U'\u266A', U'\u2302', U'Z'};
  for (std::size_t i = 0; i < std::size(want); ++i)
    EXPECT_EQ(run.cell(static_cast<int>(i) + 1, 5).ch, want[i]) << "column " << i + 1;
  EXPECT_EQ(run.title(), "");
  for (const char* seq : {"\x1b[99m", "\x1b]", "\x1bP", "\x07", "\x08"})
    EXPECT_EQ(run.output().find(seq), std::string::npos) << "sequence leaked";
  run.Send("x");
  ASSERT_TRUE(run.WaitExit());
}

TEST(Diffing, MovingTheBarOneRowSendsFewBytes) {
  for (const char* term : {"xterm-256color", "xterm", "linux"}) {
    SCOPED_TRACE(term);
    PtyRun run(KESTROL_SCREEN_PROBE, {"bar"}, term);
    ASSERT_TRUE(run.WaitForText("FILE0019.ZIP"));
    ASSERT_TRUE(run.WaitQuiet());
    EXPECT_EQ(run.cell(1, 4).DosAttr(), 0x4F);  // the bar on light grey: white on red
    const std::size_t before = run.bytes_written();
    run.Send("\x1b[B");
    ASSERT_TRUE(run.WaitQuiet());
    const std::size_t cost = run.bytes_written() - before;
    EXPECT_GT(cost, 0u);
    EXPECT_LT(cost, 400u);
    RecordProperty(std::string("bar_move_bytes_") + term, static_cast<int>(cost));
    EXPECT_EQ(run.cell(1, 4).DosAttr(), 0x07);
    EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x4F);
    EXPECT_EQ(run.cell(1, 6).DosAttr(), 0x04);
    run.Send("\x1b[B");  // onto a red line: light red on red
    ASSERT_TRUE(run.WaitQuiet());
    EXPECT_EQ(run.cell(1, 5).DosAttr(), 0x07);
    EXPECT_EQ(run.cell(1, 6).DosAttr(), 0x4C);
    run.Send("q");
    ASSERT_TRUE(run.WaitExit());
  }
}

TEST(Keys, ThroughTheTerminalEveryKeyArrivesAsItsPcCodes) {
  PtyRun run(KESTROL_SCREEN_PROBE, {"keys"}, "xterm");
  ASSERT_TRUE(run.WaitForText("ready"));
  // Up, F1 from SS3, Home, Alt+X, Enter, Backspace; then a lone Esc with a pause.
  run.Send("\x1b[A\x1bOP\x1b[1~\x1bx\r\x7f");
  ASSERT_TRUE(run.WaitQuiet());
  run.Send("\x1b");
  ASSERT_TRUE(run.WaitQuiet());
  run.Send("\x1b\x1b[B");  // Esc, then Down
  ASSERT_TRUE(run.WaitForText("27 0 80"));
  EXPECT_EQ(run.Text(1, 5, 36), "0 72 0 59 0 71 0 45 13 8 27 27 0 80 ");
  EXPECT_TRUE(run.cursor_visible());
  EXPECT_EQ(run.cursor_col(), 37);
  EXPECT_EQ(run.cursor_row(), 5);
  // The tone is the terminal's bell, sent when it sounds.
  const std::size_t before = run.bytes_written();
  run.Send("b");
  ASSERT_TRUE(run.WaitForText("80 98"));
  EXPECT_NE(run.output().find('\x07', before), std::string::npos);
  run.Send("q");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

TEST(Resize, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
  PtyRun run(KESTROL_SCREEN_PROBE, {"bar"});
  ASSERT_TRUE(run.WaitForText("FILE0019.ZIP"));
  run.Resize(60, 20);
  ASSERT_TRUE(run.WaitForText("enlarge"));
  run.Resize(100, 30);
  ASSERT_TRUE(run.WaitForText("FILE0019.ZIP"));
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_EQ(run.ScreenText().find("enlarge"), std::string::npos);
  EXPECT_EQ(run.cell(1, 4).DosAttr(), 0x4F);
  EXPECT_EQ(run.cell(1, 1).ch, U'\u250C');
  run.Send("q");
  ASSERT_TRUE(run.WaitExit());
}

}  // namespace
}  // namespace kestrol::e2e
