// The browser end to end: the real program on each sample list, every key of the browser through
// the real key decoder under each terminal type, and what a cursor step costs on the wire.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

bool BarOn(const PtyRun& run, int row) {
  return ((run.cell(1, row).DosAttr() >> 4) & 7) == 4;
}

std::string PathLabel(const std::string& list, const std::string& path) {
  return "\u2524 " + list + ": " + path + " \u251c";
}

std::string Sample(const char* name) {
  return std::string(KESTROL_SAMPLES_DIR) + "/" + name;
}

struct SampleCase {
  const char* file;
  const char* kind;
  const char* comms;      // the second directory of the root
  const char* terminals;  // its first subdirectory
  int commsEntries;
  int terminalsEntries;
};

// All four lists describe the same board; their kinds differ in names, case and continuation
// lines (one line per file in MBBS and ABBS lists).
void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << c.file;
}

const SampleCase kSamples[] = {
    {"BBBS.LST", "BBBS-filelist", "comms", "terminals", 6, 6},
    {"MBBS.LST", "MBBS-filelist", "COMMS", "TERMINALS", 4, 4},
    {"ABBS.LST", "ABBS-filelist", "Comms", "Terminals", 4, 4},
    {"MAXIMUS.LST", "Maximus-filelist", "COMMS", "TERMINALS", 6, 6},
};

class BrowseSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BrowseSample, FrameWalkPageHelpFilespecAndQuitGiveTheTerminalBack) {
  const SampleCase& c = GetParam();
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample(c.file)));
  ASSERT_TRUE(run.WaitForText(c.kind)) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());

  EXPECT_EQ(run.Text(3, 2, 36), "Kestrol v1.1  BBS Offline Kestroller");
  EXPECT_EQ(run.cell(3, 2).DosAttr(), 0x4F);
  EXPECT_EQ(run.Text(50, 2, static_cast<int>(std::string_view(c.kind).size())), c.kind);
  EXPECT_EQ(run.cell(50, 2).DosAttr(), 0x47);
  EXPECT_EQ(run.Text(70, 2, 9), "[F1]-Help");
  EXPECT_EQ(run.Text(37, 3, 7), Counter(1, 9));
  EXPECT_NE(run.RowText(23).find(PathLabel(c.file, "/*")), std::string::npos) << run.RowText(23);
  EXPECT_EQ(run.Text(3, 24, 41), "Files: 0     Bytes: 0k      Time: 0:00:00");
  EXPECT_TRUE(BarOn(run, 4));

  // Into the second directory and one level further.
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 9)));
  EXPECT_TRUE(BarOn(run, 5));
  EXPECT_FALSE(BarOn(run, 4));
  const std::string comms = std::string("/") + c.comms + "/";
  const std::string terminals = comms + c.terminals + "/";
  ASSERT_TRUE(Press(run, key::kEnter, PathLabel(c.file, comms + "*")));
  EXPECT_EQ(run.Text(1, 4, 2), "..");
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, c.commsEntries)));
  ASSERT_TRUE(Press(run, key::kEnter, PathLabel(c.file, terminals + "*")));
  EXPECT_EQ(run.Text(1, 5, 12), "TERMPAL3.ZIP");

  // Paging: a short directory moves the cursor to its ends.
  const int n = c.terminalsEntries;
  ASSERT_TRUE(Press(run, key::kPgDn, Counter(n, n)));
  EXPECT_TRUE(BarOn(run, 3 + n));
  ASSERT_TRUE(Press(run, key::kPgUp, Counter(1, n)));
  ASSERT_TRUE(Press(run, key::kEnd, Counter(n, n)));
  ASSERT_TRUE(Press(run, key::kHome, Counter(1, n)));
  EXPECT_TRUE(BarOn(run, 4));

  // The help over the listing, kept open by F1 and ';', and the listing back as it was.
  const std::string listing = run.ScreenText();
  ASSERT_TRUE(Press(run, key::kF1, "This help screen"));
  EXPECT_EQ(run.Text(40, 19, 23), "[B-Space]: Back to root");
  run.Send(std::string(key::kF1) + ";");
  ASSERT_TRUE(run.WaitQuiet());
  EXPECT_NE(run.ScreenText().find("This help screen"), std::string::npos);
  PressEsc(run);
  EXPECT_EQ(run.ScreenText(), listing);

  // A filespec: the star is deleted and the new pattern typed in its place.
  ASSERT_TRUE(Press(run, key::kAltF, "Filespec for viewing:"));
  run.Send(key::kDel);
  ASSERT_TRUE(Press(run, "*.ARJ\r", PathLabel(c.file, terminals + "*.ARJ")));
  EXPECT_EQ(run.Text(1, 5, 11), "VT220EM.ARJ");
  EXPECT_EQ(run.ScreenText().find("TERMPAL3.ZIP"), std::string::npos);
  EXPECT_EQ(run.Text(37, 3, 7), Counter(1, 2));

  // Back through the parents, the cursor on the directory that was left each time.
  PressEsc(run);
  ASSERT_TRUE(run.WaitForText(PathLabel(c.file, comms + "*.ARJ")));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(2, 2));
  EXPECT_TRUE(BarOn(run, 5));
  ASSERT_TRUE(Press(run, key::kBackspace, PathLabel(c.file, "/*.ARJ")));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(2, 9));
  EXPECT_TRUE(BarOn(run, 5));
  EXPECT_EQ(run.Text(1, 5, static_cast<int>(std::string_view(c.comms).size())), c.comms);

  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(run.ScreenText().find_first_not_of(" \n"), std::string::npos) << run.ScreenText();
  EXPECT_EQ(RestoreFaults(run), "");
}

INSTANTIATE_TEST_SUITE_P(Samples, BrowseSample, ::testing::ValuesIn(kSamples),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

// A list with a directory longer than a page, a subdirectory, and a file with two description
// lines: every key of the browser has an effect to see on it. Columns as a BBBS board writes
// them: name, date, size in kB, downloads, description from column 33.
std::string KeysList() {
  const std::string columns =
      " File name     Date    kB  Dlds File description\r\n"
      " ------------ ------ ----- ---- ----------------\r\n";
  std::string list = "Directory: /big/ \r\n\r\n" + columns;
  char line[96];
  for (int i = 1; i <= 40; ++i) {
    std::snprintf(line, sizeof line, " FILE%02d.ZIP   960101%5d%6d File number %d\r\n", i, 10, i,
                  i);
    list += line;
    if (i == 1) {
      list += "                                its second line\r\n";
      list += "                                its third line\r\n";
    }
  }
  list += "\r\nDirectory: /big/deep/ \r\n\r\n" + columns;
  list += " DEEP.ZIP     960101    5     1 Deep down\r\n";
  return list;
}

// The totals on row 24 from column 3, each field as wide as the program blanks it.
std::string Status(int files, int kb, const char* time) {
  char s[64];
  std::snprintf(s, sizeof s, "Files: %-6dBytes: %-8sTime: %s", files,
                (std::to_string(kb) + "k").c_str(), time);
  return s;
}

// The keys as each terminal type sends them: its terminfo strings, and xterm's normal cursor
// mode, in which the program leaves it.
struct TermKeys {
  const char* term;
  const char *up, *down, *right, *left, *home, *end;
  const char *f1, *f2, *f3, *f4, *f5, *f6;
};

void PrintTo(const TermKeys& k, std::ostream* os) {
  *os << k.term;
}

const TermKeys kTermKeys[] = {
    {"xterm-256color", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1bOH", "\x1bOF", "\x1bOP",
     "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~"},
    {"xterm", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F", "\x1bOP", "\x1bOQ",
     "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~"},
    {"screen", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[1~", "\x1b[4~", "\x1bOP", "\x1bOQ",
     "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~"},
    {"tmux-256color", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[1~", "\x1b[4~", "\x1bOP",
     "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~"},
    {"linux", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[1~", "\x1b[4~", "\x1b[[A", "\x1b[[B",
     "\x1b[[C", "\x1b[[D", "\x1b[[E", "\x1b[17~"},
};

class KeysUnderTerm : public ::testing::TestWithParam<TermKeys> {};

TEST_P(KeysUnderTerm, EveryKeyOfTheBrowserDoesItsWork) {
  const TermKeys& k = GetParam();
  Installation inst(KESTROL_BINARY);
  TempDir lists;
  PtyRun run(inst.binary(), inst.Options(lists.Write("KEYS.LST", KeysList()), k.term));
  ASSERT_TRUE(run.WaitForText(Counter(1, 3))) << run.ScreenText();
  ASSERT_TRUE(run.WaitQuiet());
  const auto label = [](const char* path) { return PathLabel("KEYS.LST", path); };

  ASSERT_TRUE(Press(run, k.down, Counter(2, 3)));
  ASSERT_TRUE(Press(run, k.up, Counter(1, 3)));
  ASSERT_TRUE(Press(run, k.end, Counter(3, 3)));
  ASSERT_TRUE(Press(run, k.home, Counter(1, 3)));
  // Esc at the root asks to quit; Esc there answers no.
  ASSERT_TRUE(Press(run, key::kEsc, "Want to quit Kestrol ?"));
  PressEsc(run);
  EXPECT_EQ(run.ScreenText().find("Want to quit"), std::string::npos);

  // /big/ holds "..", deep, FILE01 with two description lines and 39 more files.
  ASSERT_TRUE(Press(run, key::kEnter, label("/big/*")));
  ASSERT_TRUE(Press(run, key::kPgDn, Counter(19, 44)));
  EXPECT_EQ(run.Text(1, 4, 10), "FILE15.ZIP");
  ASSERT_TRUE(Press(run, k.end, Counter(44, 44)));
  EXPECT_EQ(run.Text(1, 22, 10), "FILE40.ZIP");
  ASSERT_TRUE(Press(run, key::kPgUp, Counter(26, 44)));
  ASSERT_TRUE(Press(run, k.home, Counter(1, 44)));

  ASSERT_TRUE(Press(run, k.down, Counter(2, 44)));
  ASSERT_TRUE(Press(run, k.right, label("/big/deep/*")));
  ASSERT_TRUE(Press(run, k.left, label("/big/*")));
  EXPECT_EQ(run.Text(37, 3, 8), Counter(2, 44));
  ASSERT_TRUE(Press(run, k.right, label("/big/deep/*")));
  PressEsc(run);
  ASSERT_TRUE(run.WaitForText(label("/big/*")));
  EXPECT_EQ(run.Text(37, 3, 8), Counter(2, 44));

  // Space tags FILE01 with its two description lines; Ins and '*' flip every file.
  ASSERT_TRUE(Press(run, k.down, Counter(3, 44)));
  ASSERT_TRUE(Press(run, " ", Status(1, 10, "0:00:07")));
  EXPECT_EQ(run.Text(37, 3, 8), Counter(6, 44));
  for (int row : {6, 7, 8}) EXPECT_EQ(run.cell(1, row).DosAttr(), 0x04) << row;
  ASSERT_TRUE(Press(run, key::kIns, Status(39, 390, "0:04:37")));
  EXPECT_EQ(run.cell(1, 6).DosAttr(), 0x07);
  EXPECT_EQ(run.cell(1, 9).DosAttr(), 0x4C);  // FILE02, tagged, under the bar
  ASSERT_TRUE(Press(run, "*", Status(1, 10, "0:00:07")));

  ASSERT_TRUE(Press(run, key::kTab, label("/Your.Tagged.Files/*")));
  EXPECT_NE(run.ScreenText().find("FILE01.ZIP"), std::string::npos);
  EXPECT_EQ(run.ScreenText().find("FILE02.ZIP"), std::string::npos);
  ASSERT_TRUE(Press(run, key::kTab, label("/big/*")));
  EXPECT_EQ(run.Text(37, 3, 8), Counter(6, 44));

  // Alt+M drops the description lines from the view; the bar stays on FILE02.
  ASSERT_TRUE(Press(run, key::kAltM, Counter(4, 42)));
  EXPECT_EQ(run.Text(1, 7, 10), "FILE02.ZIP");

  // The dialogs and views, each closed with Esc back to the listing.
  struct Opened {
    const char* keys;
    const char* shows;
  } opened[] = {
      {k.f1, "This help screen"},
      {key::kAltF, "Filespec for viewing:"},
      {k.f4, "Com.prog:"},
      {k.f5, "\u2514\u2500\u2500\u2500deep"},
      {k.f6, "You are reading README.NOW"},
  };
  for (const Opened& o : opened) {
    SCOPED_TRACE(o.shows);
    ASSERT_TRUE(Press(run, o.keys, o.shows));
    PressEsc(run);
    ASSERT_TRUE(run.WaitForText(label("/big/*")));
    EXPECT_EQ(run.ScreenText().find(o.shows), std::string::npos);
    EXPECT_EQ(run.Text(37, 3, 8), Counter(4, 42)) << "the bar back on FILE02";
  }

  run.Send(k.f2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  run.Send(key::kEnter);
  ASSERT_TRUE(Press(run, key::kAltN, "Reset all tagging ?"));
  ASSERT_TRUE(Press(run, key::kEnter, Status(0, 0, "0:00:00")));
  EXPECT_TRUE(inst.WorkFile("Script.CMD").has_value());

  for (const char* quit : {k.f3, key::kAltQ}) {
    ASSERT_TRUE(Press(run, quit, "Want to quit Kestrol ?"));
    PressEsc(run);
    EXPECT_EQ(run.ScreenText().find("Want to quit"), std::string::npos);
  }
  ASSERT_TRUE(Press(run, key::kBackspace, label("/*")));
  ASSERT_TRUE(Press(run, key::kAltX, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(RestoreFaults(run), "");
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysUnderTerm, ::testing::ValuesIn(kTermKeys),
                         [](const auto& info) {
                           std::string n = info.param.term;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// Within the page a step only moves the bar; a page move draws all 19 rows.
TEST(BrowseCost, AStepWithinThePageSendsFewBytesAPageMoveRedrawsTheArea) {
  Installation inst(KESTROL_BINARY);
  TempDir lists;
  PtyRun run(inst.binary(), inst.Options(lists.Write("KEYS.LST", KeysList())));
  ASSERT_TRUE(run.WaitForText(Counter(1, 3)));
  ASSERT_TRUE(Press(run, key::kEnter, Counter(1, 44)));
  const auto cost = [&](const char* keys, const std::string& shows) {
    const std::size_t before = run.bytes_written();
    EXPECT_TRUE(Press(run, keys, shows));
    return run.bytes_written() - before;
  };
  const std::size_t step = cost(key::kDown, Counter(2, 44));
  const std::size_t page = cost(key::kPgDn, Counter(20, 44));
  RecordProperty("step_bytes", static_cast<int>(step));
  RecordProperty("page_bytes", static_cast<int>(page));
  EXPECT_GT(step, 0u);
  EXPECT_LT(step, 400u);
  // Eighteen new rows of text cannot come for less than their characters.
  EXPECT_GT(page, 18u * 30u);
  EXPECT_EQ(run.Text(1, 4, 10), "FILE15.ZIP");
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// Scrolling makes ncurses save the cursor (DECSC) around its scroll region, with the program's
// colours and hidden cursor in force. Terminals that keep one saved cursor for that and for the
// alternate screen bring those back on leaving it, so the shell would get them.
TEST(BrowseRestore, AfterTheListScrolledTheShellGetsTheCursorAndColoursBack) {
  for (const char* term : {"xterm-256color", "screen"}) {
    SCOPED_TRACE(term);
    Installation inst(KESTROL_BINARY);
    TempDir lists;
    PtyRun run(inst.binary(), inst.Options(lists.Write("KEYS.LST", KeysList()), term));
    ASSERT_TRUE(run.WaitForText(Counter(1, 3)));
    ASSERT_TRUE(Press(run, key::kEnter, Counter(1, 44)));
    ASSERT_TRUE(Press(run, key::kEnd, Counter(44, 44)));
    ASSERT_TRUE(Press(run, key::kHome, Counter(1, 44)));
    // Down passes over FILE01's two description lines.
    for (int i = 2; i <= 25; i += i == 3 ? 3 : 1)
      ASSERT_TRUE(Press(run, key::kDown, Counter(i, 44)));
    ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
    run.Send(key::kEnter);
    ASSERT_TRUE(run.WaitExit());
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_EQ(RestoreFaults(run), "");
  }
}

}  // namespace
}  // namespace kestrol::e2e
