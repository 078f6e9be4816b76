// How the screen looks end to end: NO_COLOR, the themes, the list's character set, the width.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"
#include "screen/cp437.hpp"

namespace kestrol::e2e {
namespace {

std::string Sample(const char* name) {
  return std::string(KESTROL_SAMPLES_DIR) + "/" + name;
}

void Quit(PtyRun& run) {
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
}

// The parameters of every SGR sequence (ESC [ ... m) in the output that set a colour.
std::vector<std::string> ColourSequences(const std::string& out) {
  std::vector<std::string> found;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    const std::string params = out.substr(at + 2, end - at - 2);
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t semi = params.find(';', start);
      if (semi == std::string::npos) semi = params.size();
      const std::string p = params.substr(start, semi - start);
      const int v = p.empty() ? 0 : std::stoi(p);
      if ((v >= 30 && v <= 49) || (v >= 90 && v <= 107)) found.push_back(params);
      start = semi + 1;
    }
  }
  return found;
}

TEST(Look, NoColorDrawsWithAttributesOnlyWhateverItsValue) {
  for (const char* value : {"1", ""}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + value);
    Installation inst(KESTROL_BINARY);
    PtyOptions o = inst.Options(Sample("BBBS.LST"));
    o.env = {std::string("NO_COLOR=") + value};
    PtyRun run(inst.binary(), o);
    ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
    ASSERT_TRUE(Press(run, key::kDown, Counter(2, 9)));
    EXPECT_EQ(ColourSequences(run.output()), std::vector<std::string>{});
    EXPECT_TRUE(run.cell(1, 5).reverse) << "the bar";
    EXPECT_FALSE(run.cell(1, 4).reverse);
    EXPECT_EQ(run.cell(1, 5).fg, -1);
    Quit(run);
  }
}

// The theme from --theme, or from KESTROL.INI beside KESTROL.CFG; the option wins.
TEST(Look, TheContrastThemeDrawsTheBarOnBrightWhiteAndTheBoxesOnBlack) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* ini;  // null: no KESTROL.INI
    bool contrast;
  } cases[] = {
      {"the option", {"--theme", "contrast"}, nullptr, true},
      {"the setting", {}, "# colours\ntheme = contrast\n", true},
      {"the option over the setting", {"--theme=classic"}, "theme=contrast\n", false},
      {"a setting of no theme", {}, "theme=loud\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst(KESTROL_BINARY);
    if (c.ini != nullptr) std::ofstream(inst.home() + "/KESTROL.INI") << c.ini;
    PtyOptions o = inst.Options(Sample("BBBS.LST"));
    o.args.insert(o.args.begin(), c.options.begin(), c.options.end());
    PtyRun run(inst.binary(), o);
    ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
    ASSERT_TRUE(Press(run, key::kDown, Counter(2, 9)));
    const Cell bar = run.cell(1, 5), line = run.cell(1, 4), box = run.cell(3, 2);
    if (c.contrast) {
      EXPECT_EQ(bar.bg, 15);
      EXPECT_EQ(bar.fg, 0);
      EXPECT_EQ(line.fg, 7);
      EXPECT_EQ(box.bg, 0) << "the header box";
      EXPECT_EQ(box.fg, 15);
    } else {
      EXPECT_EQ(bar.DosAttr(), 0x4F);
      EXPECT_EQ(box.DosAttr(), 0x4F);
    }
    Quit(run);
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample list with every character in UTF-8 instead of code page 437, named as the sample.
std::string Utf8Copy(const TempDir& dir) {
  std::string utf8;
  for (const unsigned char b : ReadAll(Sample("BBBS.LST")))
    utf8 += b < 0x80 ? std::string(1, static_cast<char>(b)) : Utf8(Cp437Glyph(b));
  const std::string path = dir.path() + "/BBBS.LST";
  std::ofstream(path, std::ios::binary) << utf8;
  return path;
}

// The screens of /utils/ and /comms/terminals/, where the sample has ½ and é.
std::vector<std::string> ScreensWithAccents(PtyRun& run) {
  std::vector<std::string> screens;
  if (!run.WaitForText("BBBS-filelist") || !Press(run, key::kEnter, "CALC42.ARJ")) return {};
  screens.push_back(run.ScreenText());
  PressEsc(run);
  if (!Press(run, key::kDown, Counter(2, 9)) || !Press(run, key::kEnter, "terminals") ||
      !Press(run, key::kDown, Counter(2, 6)) || !Press(run, key::kEnter, "TERMPAL3.ZIP"))
    return {};
  screens.push_back(run.ScreenText());
  return screens;
}

TEST(Look, AUtf8ListShowsAsItsCp437TwinAndCanBeForcedOtherwise) {
  std::vector<std::string> twin;
  {
    Installation inst(KESTROL_BINARY);
    PtyRun run(inst.binary(), inst.Options(Sample("BBBS.LST")));
    twin = ScreensWithAccents(run);
    Quit(run);
  }
  ASSERT_EQ(twin.size(), 2u);
  TempDir dir;
  const std::string list = Utf8Copy(dir);
  Installation inst(KESTROL_BINARY);
  {
    PtyRun run(inst.binary(), inst.Options(list));
    const std::vector<std::string> screens = ScreensWithAccents(run);
    ASSERT_EQ(screens.size(), 2u) << run.ScreenText();
    EXPECT_NE(screens[0].find("RPN calculator, \u00BD K resident, \u00B0C/\u00B0F"),
              std::string::npos);
    EXPECT_NE(screens[1].find("Caf\u00E9-menu look"), std::string::npos) << screens[1];
    EXPECT_EQ(screens, twin) << "one cell a character, every column where it was";
    Quit(run);
  }
  PtyOptions o = inst.Options(list);
  o.args.insert(o.args.begin(), "--encoding=cp437");
  PtyRun run(inst.binary(), o);
  ASSERT_TRUE(run.WaitForText("BBBS-filelist"));
  ASSERT_TRUE(Press(run, key::kEnter, "CALC42.ARJ"));
  EXPECT_NE(run.ScreenText().find("calculator, \u252C\u255C K"), std::string::npos)
      << "each byte a character: " << run.ScreenText();
  Quit(run);
}

// A UTF-8 list whose area is named "vid\u00E9o": the path line, the search results' path line
// and the tree show it as one character, the tree's branches are box lines, and a search typed
// with an accent finds the line that holds it.
TEST(Look, AUtf8AreaNameReadsRightOnThePathLineInTheTreeAndInTheSearch) {
  TempDir dir;
  std::string list = ReadAll(Utf8Copy(dir));
  const std::string from = "/comms/terminals/";
  for (std::size_t at = list.find(from); at != std::string::npos; at = list.find(from, at))
    list.replace(at, from.size(), "/comms/vid\u00E9o/");
  std::ofstream(dir.path() + "/BBBS.LST", std::ios::binary) << list;
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(dir.path() + "/BBBS.LST"));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9))) << run.ScreenText();
  run.WaitQuiet();
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 9)));
  ASSERT_TRUE(Press(run, key::kEnter, "vid\u00E9o"));
  ASSERT_TRUE(Press(run, key::kDown, Counter(2, 6)));
  ASSERT_TRUE(Press(run, key::kEnter, ": /comms/vid\u00E9o/* ")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kF5, "\u2514\u2500\u2500\u2500vid\u00E9o")) << run.ScreenText();
  EXPECT_EQ(run.ScreenText().find('?'), std::string::npos) << run.ScreenText();
  PressEsc(run);
  ASSERT_TRUE(Press(run, "/", "Search all areas for:"));
  ASSERT_TRUE(Press(run, "caf\u00E9-menu", "caf\u00E9-menu"));
  ASSERT_TRUE(Press(run, key::kEnter, "/Search.Results/ for \"caf\u00E9-menu\"")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kDown, "/Search.Results/ in /comms/vid\u00E9o/")) << run.ScreenText();
  EXPECT_EQ(run.Text(1, 5, 12), "TERMPAL3.ZIP");
  Quit(run);
}

TEST(Look, UnderAnAsciiLocaleTheBoxesAreDrawnWithAsciiStandIns) {
  Installation inst(KESTROL_BINARY);
  // TERM=linux: xterm's entry repeats a character with REP, which the harness's screen gets
  // wrong at the right margin, and only runs of ASCII (here the box's stand-ins) are repeated.
  PtyOptions o = inst.Options(Sample("BBBS.LST"), "linux");
  o.env = {"LANG=C", "LC_ALL=C"};
  PtyRun run(inst.binary(), o);
  ASSERT_TRUE(run.WaitForText("BBS Offline Kestroller")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kEnter, "CALC42.ARJ"));
  EXPECT_EQ(run.Text(1, 1, 3), "+--") << run.ScreenText();
  EXPECT_EQ(run.Text(1, 2, 1), "|");
  EXPECT_NE(run.ScreenText().find("calculator, ? K resident"), std::string::npos)
      << run.ScreenText();
  for (const unsigned char c : run.output()) ASSERT_LT(c, 0x80) << "a byte beyond ASCII";
  Quit(run);
}

// A locale that is named but not installed says nothing of the terminal: UTF-8, as with none.
TEST(Look, AnUninstalledLocaleKeepsTheBoxes) {
  Installation inst(KESTROL_BINARY);
  PtyOptions o = inst.Options(Sample("BBBS.LST"));
  o.env = {"LC_ALL=xx_YY.UTF-8"};  // LC_ALL: the first the program reads
  PtyRun run(inst.binary(), o);
  ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
  EXPECT_EQ(run.cell(1, 1).ch, U'\u250C');
  Quit(run);
}

TEST(Answers, NAndYAnswerTheQuestionsAndTheFilespecIsReplacedByWhatIsTyped) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(Sample("BBBS.LST")));
  ASSERT_TRUE(run.WaitForText("BBBS-filelist")) << run.ScreenText();
  ASSERT_TRUE(Press(run, key::kEnter, "CALC42.ARJ"));
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  // The box covers CALC42.ARJ's description (row 10); n gives it back, the program running.
  ASSERT_NE(run.RowText(10).find("CALC42.ARJ"), std::string::npos);
  ASSERT_EQ(run.RowText(10).find("RPN calculator"), std::string::npos);
  ASSERT_TRUE(Press(run, "n", "RPN calculator, \u00BD K resident")) << run.ScreenText();
  EXPECT_EQ(run.ScreenText().find("Want to quit"), std::string::npos);
  ASSERT_TRUE(Press(run, key::kAltF, "Filespec for viewing:"));
  ASSERT_TRUE(Press(run, "C*.ARJ\r", "BBBS.LST: /utils/C*.ARJ")) << run.ScreenText();
  EXPECT_EQ(run.ScreenText().find("TXTVIEW3.ZIP"), std::string::npos);
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send("Y");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

}  // namespace
}  // namespace kestrol::e2e
