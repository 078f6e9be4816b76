// The settings, the tree and the information viewer end to end: a first start without
// KESTROL.CFG, F4 changing the dialect of the next script, F5 and a jump, F6 over README.NOW.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

// The keys go one at a time with a quiet wait after each, so the program draws its answer before
// the next one comes. The waits' results are dropped: a caller has to check the screen itself.
void Keys(PtyRun& run, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    run.Send(k);
    run.WaitQuiet(30);
  }
}

std::string Sample(const char* name) {
  return std::string(KESTROL_SAMPLES_DIR) + "/" + name;
}

// A CRLF ends a line rather than parting two, so a last CRLF adds no empty line: "a\r\n\r\nb\r\n"
// gives "a", "" and "b". Text after the last CRLF is still a line, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string TrimRight(std::string s) {
  // On an empty or all-blank string the search gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Fits only a session with nothing left to save, where Enter on the question ends the program at
// once. A failed ASSERT here leaves this function, not the test that called it.
void Quit(PtyRun& run) {
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

constexpr char32_t kMark = U'\u25A0';

// The marker cells of the settings dialog: column 1 rows 9-14, column 2 rows 9-13, column 3
// rows 9-19; '#' where a marker stands.
std::string Markers(const PtyRun& run, int col, int rows) {
  std::string m;
  // The first character is row 9, so "....#......" means a marker on row 13.
  for (int row = 9; row < 9 + rows; ++row) m += run.cell(col, row).ch == kMark ? '#' : '.';
  return m;
}

// The three starts share one installation, and what one leaves in its home directory decides how
// the next begins. Their order matters, and each run lives in its own block so that it is gone
// before the next starts.
TEST(FirstStart, TheSettingsDialogComesUntilEnterWritesKestrolCfg) {
  Installation inst(KESTROL_BINARY, std::nullopt);
  const std::string list = Sample("BBBS.LST");
  {
    SCOPED_TRACE("first start, left with Esc");
    PtyRun run(inst.binary(), inst.Options(list));
    ASSERT_TRUE(run.WaitForText("Com.prog:")) << run.ScreenText();
    ASSERT_TRUE(run.WaitQuiet());
    // On the cleared screen, before the splash and the frame.
    EXPECT_EQ(run.ScreenText().find("Kestrol"), std::string::npos);
    EXPECT_EQ(run.ScreenText().find("BBBS-filelist"), std::string::npos);
    EXPECT_EQ(run.RowText(1).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(Markers(run, 9, 6), "#.....");         // ZOC
    EXPECT_EQ(Markers(run, 57, 5), "####.");         // BBBS codes off
    EXPECT_EQ(Markers(run, 69, 11), "....#......");  // 14.4k
    // Esc goes on to the listing but writes no file, which is why the second start asks again.
    PressEsc(run);
    ASSERT_TRUE(run.WaitForText("BBBS-filelist"));
    EXPECT_FALSE(inst.HomeFile("KESTROL.CFG"));
    Quit(run);
  }
  {
    SCOPED_TRACE("second start, answered with Enter");
    PtyRun run(inst.binary(), inst.Options(list));
    ASSERT_TRUE(run.WaitForText("Com.prog:"));
    ASSERT_TRUE(run.WaitQuiet());
    // Telix; every switch off; Up from 14.4k five times wraps round to 28.8k.
    Keys(run,
         {key::kDown, key::kDown, key::kDown, " ", key::kTab, " ", key::kDown, " ", key::kDown, " ",
          key::kDown, " ", key::kTab, key::kUp, key::kUp, key::kUp, key::kUp, key::kUp, " "});
    // Three rows down from the first: index 0 to index 3.
    EXPECT_EQ(Markers(run, 9, 6), "...#..");
    // Four blanks, one on each of the first four rows, clear the four switches that were on; the
    // fifth was off already.
    EXPECT_EQ(Markers(run, 57, 5), ".....");
    // From index 4 four presses reach index 0, and the fifth wraps to index 10, the last of the 11
    // rows.
    EXPECT_EQ(Markers(run, 69, 11), "..........#");
    ASSERT_TRUE(Press(run, key::kEnter, "BBBS-filelist"));
    // The length 9 is given because the bytes hold zeros: without it the string would end at the
    // first one and be a single byte long.
    EXPECT_TRUE(run.WaitForFile(inst.home() + "/KESTROL.CFG",
                                std::string("\x04\0\0\0\0\0\x0b\x80\x70", 9)))
        << inst.HomeFile("KESTROL.CFG").value_or("(none)");
    Quit(run);
  }
  {
    SCOPED_TRACE("third start, with the settings of the file");
    PtyRun run(inst.binary(), inst.Options(list));
    ASSERT_TRUE(run.WaitForText("BBBS-filelist"));
    ASSERT_TRUE(run.WaitQuiet());
    EXPECT_EQ(run.ScreenText().find("Com.prog:"), std::string::npos);
    ASSERT_TRUE(Press(run, key::kF4, "Com.prog:"));
    EXPECT_EQ(Markers(run, 9, 6), "...#..");
    EXPECT_EQ(Markers(run, 57, 5), ".....");
    EXPECT_EQ(Markers(run, 69, 11), "..........#");
    PressEsc(run);
    ASSERT_TRUE(run.WaitForText("BBBS-filelist"));
    Quit(run);
  }
}

// One tagged file is saved twice in one session, with F4 between the saves, so the two scripts
// differ by the setting alone and not by a new start.
TEST(Settings, F4ChangesTheTerminalProgramAndTheNextScriptIsInItsDialect) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample("BBBS.LST")));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9)));
  ASSERT_TRUE(run.WaitQuiet());
  // From the root into /comms/, then into /comms/terminals/, and down once more to TERMPAL3.ZIP.
  Keys(run, {key::kDown, key::kEnter, key::kDown, key::kEnter, key::kDown});
  ASSERT_TRUE(Press(run, " ", "Files: 1 "));
  run.Send(key::kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  ASSERT_TRUE(PressAway(run, key::kEnter, "Updating tagged.lst file..:"));
  // Kept until the end, to show that the second save leaves this script alone.
  const std::string zoc = inst.WorkFile("Script.CMD").value_or("");
  EXPECT_NE(zoc.find("Script file for ZOC-REXX"), std::string::npos);

  // The cursor starts on the marked program: three rows down is Telix.
  ASSERT_TRUE(Press(run, key::kF4, "Com.prog:"));
  Keys(run, {key::kDown, key::kDown, key::kDown, " "});
  run.Send(key::kEnter);
  EXPECT_TRUE(run.WaitForFile(inst.home() + "/KESTROL.CFG",
                              std::string("\x04\x01\x01\x01\x01\x00\x05\x40\x38", 9)))
      << inst.HomeFile("KESTROL.CFG").value_or("(none)");
  // The dialog has to be off the screen before F2 is sent, or the key could still meet the dialog
  // instead of the listing.
  EXPECT_TRUE(run.WaitUntil([](const PtyRun& r) {
    return r.ScreenText().find("Com.prog:") == std::string::npos;
  })) << run.ScreenText();
  run.WaitQuiet(30);

  run.Send(key::kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  ASSERT_TRUE(PressAway(run, key::kEnter, "Updating tagged.lst file..:"));
  const std::vector<std::string> telix = Lines(inst.WorkFile("Script.SLT").value_or(""));
  ASSERT_GE(telix.size(), 20u);
  EXPECT_EQ(telix[1], "//   BBS- Offline Kestroller  - Script file for Telix-SALT   //");
  EXPECT_EQ(telix[4], "//              Remember to type \"SC [script.slt]\"           //");
  EXPECT_EQ(telix[7], "main ( )");
  EXPECT_EQ(telix[8], "{");
  EXPECT_EQ(telix[12], "cputs (\"f^M\");");
  EXPECT_EQ(telix[13], "cputs (\"add /comms/terminals/TERMPAL3.ZIP ^M\");");
  EXPECT_EQ(telix[18], "cputs (\"hget ^M\");");
  EXPECT_EQ(telix[19], "}");
  // The earlier ZOC script is left as it was.
  EXPECT_EQ(inst.WorkFile("Script.CMD").value_or(""), zoc);
  Quit(run);
}

// The directory names are spelled as each board's list has them, because the screen is compared
// case for case. commsEntries is the total the counter shows inside the first-level directory.
struct SampleCase {
  const char* file;
  const char* comms;
  const char* terminals;
  int commsEntries;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SampleCase; failures then name the list file instead of dumping bytes.
void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << c.file;
}

const SampleCase kSamples[] = {
    {"BBBS.LST", "comms", "terminals", 6},
    {"MBBS.LST", "COMMS", "TERMINALS", 4},
    {"ABBS.LST", "Comms", "Terminals", 4},
    {"MAXIMUS.LST", "COMMS", "TERMINALS", 6},
};

class TreeJump : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TreeJump, EnterOnASecondLevelLineShowsItsListingAndEscAndBackspaceClimbItsParents) {
  const SampleCase& c = GetParam();
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample(c.file)));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9)));
  ASSERT_TRUE(run.WaitQuiet());

  // The board's 16 directories, the root line and the two virtual directories.
  ASSERT_TRUE(Press(run, key::kF5, Counter(1, 19)));
  // 3 blanks, 4 letters and 73 blanks make the full 80 columns, so nothing else may stand on the
  // root's row.
  EXPECT_EQ(run.RowText(4), std::string("   root") + std::string(73, ' '));
  EXPECT_EQ(run.ScreenText().find("<directory>"), std::string::npos);
  // 0 means not found: the list starts at row 4, so no match can give it.
  int row = 0;
  // The only subdirectory of its parent: its connector is the last child's.
  const std::string line = "    \u2502    \u2514\u2500\u2500\u2500" + std::string(c.terminals);
  for (int r = 4; r <= 22 && row == 0; ++r)
    if (TrimRight(run.RowText(r)) == line) row = r;
  ASSERT_NE(row, 0) << run.ScreenText();
  EXPECT_EQ(TrimRight(run.RowText(row - 1)), "    \u251c\u2500\u2500\u2500" + std::string(c.comms));
  for (int r = 4; r < row; ++r) run.Send(key::kDown);
  ASSERT_TRUE(run.WaitForText(Counter(row - 3, 19)));

  const std::string comms = std::string("/") + c.comms + "/";
  ASSERT_TRUE(Press(run, key::kEnter, ": " + comms + c.terminals + "/* "));
  EXPECT_EQ(run.Text(1, 5, 12), "TERMPAL3.ZIP");
  EXPECT_EQ(run.Text(37, 3, 7), Counter(1, c.commsEntries));
  // Although the listing was reached by a jump, Esc climbs to the parent directory, not back to
  // the tree, and the bar lands on the directory just left.
  PressEsc(run);
  ASSERT_TRUE(run.WaitForText(": " + comms + "* "));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(2, c.commsEntries));
  ASSERT_TRUE(Press(run, key::kBackspace, ": /* "));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(2, 9));
  Quit(run);
}

INSTANTIATE_TEST_SUITE_P(Samples, TreeJump, ::testing::ValuesIn(kSamples), [](const auto& info) {
  // GoogleTest allows no dot in a parameter's name, so "BBBS.LST" becomes "BBBS".
  const std::string n = info.param.file;
  return n.substr(0, n.find('.'));
});

// The rows 4-22 that show plain ASCII lines of README.NOW from `first` (0-based) on; the others
// need the glyph table, whose own tests cover it.
int CompareReadme(const PtyRun& run, const std::vector<std::string>& lines, std::size_t first) {
  // The count goes back to the caller, which asks for a minimum; otherwise a page with every line
  // skipped would pass. Empty lines count as ASCII and are compared too.
  int compared = 0;
  for (int row = 4; row <= 22 && first + static_cast<std::size_t>(row - 4) < lines.size(); ++row) {
    const std::string& l = lines[first + static_cast<std::size_t>(row - 4)];
    bool ascii = true;
    for (unsigned char ch : l) ascii = ascii && ch >= 0x20 && ch < 0x7F;
    if (!ascii) continue;
    EXPECT_EQ(TrimRight(run.RowText(row)), TrimRight(l)) << "row " << row;
    ++compared;
  }
  return compared;
}

TEST(InfoViewer, F6ShowsReadmeNowPgDnScrollsItEscGoesBackToTheListing) {
  Installation inst(KESTROL_BINARY);
  const std::optional<std::string> readme = inst.HomeFile("README.NOW");
  ASSERT_TRUE(readme) << "README.NOW belongs beside the program";
  std::vector<std::string> lines = Lines(*readme);
  const int count = static_cast<int>(lines.size());
  ASSERT_GT(count, 40);

  PtyRun run(inst.binary(), inst.Options(Sample("BBBS.LST")));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9)));
  ASSERT_TRUE(run.WaitQuiet());
  ASSERT_TRUE(Press(run, key::kF6, Counter(1, count)));
  EXPECT_GE(CompareReadme(run, lines, 0), 10);
  ASSERT_TRUE(Press(run, key::kPgDn, Counter(19, count)));
  EXPECT_GE(CompareReadme(run, lines, 18), 10);
  // Nothing in the viewer is entered or tagged.
  run.Send(key::kEnter);
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Nothing to tag here: Esc goes back"));
  PressEsc(run);
  ASSERT_TRUE(run.WaitForText(Counter(1, 9)));
  // The listing's own count shows that neither Enter nor Space tagged anything behind the viewer.
  EXPECT_NE(run.ScreenText().find("Files: 0 "), std::string::npos);
  EXPECT_EQ(run.Text(1, 4, 5), "utils");
  EXPECT_EQ(run.Text(20, 4, 11), "<directory>");
  Quit(run);
}

}  // namespace
}  // namespace kestrol::e2e
