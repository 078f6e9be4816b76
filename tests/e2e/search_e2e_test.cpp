// The search of the whole board end to end: the real program on each sample finds "viewer" in
// two areas, tags both hits from the results, and F2 writes a script that names each file (with
// its own directory on a BBBS board).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/press.hpp"
#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

struct SearchCase {
  const char* file;
  const char* opens;      // the key that opens the search box
  const char* firstArea;  // TXTVIEW3.ZIP's directory as the path line names it
  const char* firstAdd;   // its add line's text
  const char* secondAdd;  // GIFSHOW.ZIP's
  int entries;            // in the results: "..", the two hits and their continuation lines
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.file;
}

const SearchCase kCases[] = {
    {"BBBS.LST", "/", "/utils/", "add /utils/TXTVIEW3.ZIP ^M", "add /graphics/GIFSHOW.ZIP ^M", 5},
    {"MBBS.LST", "\x1bs", "/UTILS/", "add TXTVIEW3.ZIP ^M", "add GIFSHOW.ZIP ^M", 3},
    {"ABBS.LST", "/", "/Utils/", "add TXTVIEW3.ZIP ^M", "add GIFSHOW.ZIP ^M", 3},
    {"MAXIMUS.LST", "\x1bs", "/UTILS/", "add TXTVIEW3.ZIP ^M", "add GIFSHOW.ZIP ^M", 5},
};

class SearchSample : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchSample, HitsFromTwoAreasTaggedInTheResultsAreBothInTheScript) {
  const SearchCase& c = GetParam();
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/" + c.file));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9))) << run.ScreenText();
  run.WaitQuiet();
  ASSERT_TRUE(Press(run, c.opens, "Search all areas for:"));
  ASSERT_TRUE(Press(run, "VIEWER", "VIEWER"));
  ASSERT_TRUE(Press(run, key::kEnter, "/Search.Results/ for \"VIEWER\""));
  EXPECT_EQ(run.Text(37, 3, 7), Counter(1, c.entries));
  ASSERT_TRUE(Press(run, key::kDown, std::string("/Search.Results/ in ") + c.firstArea));
  EXPECT_EQ(run.Text(1, 5, 12), "TXTVIEW3.ZIP");
  ASSERT_TRUE(Press(run, " ", "Files: 1 "));
  ASSERT_TRUE(Press(run, " ", "Files: 2 "));
  run.Send(key::kF2);
  ASSERT_TRUE(run.WaitSaveEnded()) << run.ScreenText();
  ASSERT_TRUE(PressAway(run, key::kRight, "Updating tagged.lst file..:"));  // closes the box

  const std::string script = inst.WorkFile("Script.CMD").value_or("");
  std::vector<std::string> adds;
  for (std::size_t at = script.find("send \"add "); at != std::string::npos;
       at = script.find("send \"add ", at + 1))
    adds.push_back(script.substr(at + 6, script.find('"', at + 6) - at - 6));
  EXPECT_EQ(adds, (std::vector<std::string>{c.firstAdd, c.secondAdd})) << script;

  // The save kept the bar on its line; from the top, Enter on a hit shows its area with the
  // bar on it.
  EXPECT_EQ(run.ScreenText().find(Counter(1, c.entries)), std::string::npos);
  ASSERT_TRUE(Press(run, key::kHome, Counter(1, c.entries)));
  ASSERT_TRUE(Press(run, key::kDown, std::string("/Search.Results/ in ") + c.firstArea));
  ASSERT_TRUE(Press(run, key::kEnter, std::string(": ") + c.firstArea + "*"));
  int bar = 0;
  for (int row = 4; row <= 22; ++row)
    if ((run.cell(1, row).DosAttr() & 0x70) == 0x40) bar = row;
  ASSERT_NE(bar, 0) << run.ScreenText();
  EXPECT_EQ(run.Text(1, bar, 12), "TXTVIEW3.ZIP");
  ASSERT_TRUE(Press(run, key::kF3, "Want to quit Kestrol ?"));
  run.Send(key::kEnter);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.exit_code(), 0);
}

// n and N step through the results without searching again; a search without a hit says so.
TEST(SearchKeysE2e, NGoesToTheNextHitNBackAndNoHitIsSaid) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST"));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9))) << run.ScreenText();
  run.WaitQuiet();
  ASSERT_TRUE(Press(run, "n", "No search yet: / searches all areas"));
  ASSERT_TRUE(Press(run, "/", "Search all areas for:"));
  ASSERT_TRUE(Press(run, "VIEWER", "VIEWER"));
  ASSERT_TRUE(Press(run, key::kEnter, "/Search.Results/ for \"VIEWER\""));
  ASSERT_TRUE(Press(run, "n", Counter(2, 5)));
  EXPECT_NE(run.ScreenText().find("/Search.Results/ in /utils/"), std::string::npos);
  ASSERT_TRUE(Press(run, "n", Counter(4, 5)));
  EXPECT_NE(run.ScreenText().find("/Search.Results/ in /graphics/"), std::string::npos);
  ASSERT_TRUE(Press(run, "n", "Last hit; n goes to the first"));
  ASSERT_TRUE(Press(run, "\x1b[18;2~", Counter(2, 5)));  // Shift+F7
  ASSERT_TRUE(Press(run, "N", "First hit; N goes to the last"));
  ASSERT_TRUE(Press(run, "/", "Search all areas for:"));
  ASSERT_TRUE(Press(run, "ZZQQ", "ZZQQ"));
  ASSERT_TRUE(Press(run, key::kEnter, "No file matches \"ZZQQ\""));
  EXPECT_NE(run.ScreenText().find(Counter(1, 1)), std::string::npos) << run.ScreenText();
}

// As the text is typed the bar goes to the first line that matches, its match shown; Esc puts
// the bar back.
TEST(SearchKeysE2e, TypingMovesTheBarToTheFirstMatchBeforeEnter) {
  Installation inst(KESTROL_BINARY);
  PtyRun run(inst.binary(), inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST"));
  ASSERT_TRUE(run.WaitForText(Counter(1, 9))) << run.ScreenText();
  run.WaitQuiet();
  ASSERT_TRUE(Press(run, "/", "Search all areas for:"));
  run.Send("GRAP");
  // graphics, the sixth line: row 9. Its "grap" in the match colours under the bar.
  auto onGraphics = [](const PtyRun& r) {
    return (r.cell(6, 9).DosAttr() & 0x70) == 0x40 && (r.cell(1, 9).DosAttr() & 0x70) == 0x70;
  };
  ASSERT_TRUE(run.WaitUntil(onGraphics)) << run.ScreenText();
  EXPECT_EQ(run.Text(1, 9, 8), "graphics");
  run.Send(key::kEsc);
  // The bar back on utils and graphics shown plain again: both, as one update may reach the
  // terminal in more than one piece.
  auto onUtils = [](const PtyRun& r) {
    return (r.cell(1, 4).DosAttr() & 0x70) == 0x40 && (r.cell(1, 9).DosAttr() & 0x70) == 0;
  };
  ASSERT_TRUE(run.WaitUntil(onUtils)) << run.ScreenText();
  EXPECT_EQ(run.cell(6, 9).DosAttr() & 0x70, 0) << "no match shown on graphics";
}

// --search and +/TEXT open on the results, --area in the area; an area the list has not is
// said, and the root shown.
TEST(SearchKeysE2e, TheCommandLineOpensOnTheResultsOrInTheArea) {
  const struct {
    std::vector<std::string> args;
    const char* shows;
    int entries;  // in the view it opens on
  } cases[] = {
      {{"--search", "VIEWER"}, "/Search.Results/ for \"VIEWER\"", 5},
      {{"+/VIEWER"}, "/Search.Results/ for \"VIEWER\"", 5},
      {{"--search=zzqq"}, "No file matches \"zzqq\"", 1},
      {{"--area", "graphics"}, "BBBS.LST: /graphics/*", 0},
      {{"--area", "/nowhere/"}, "No area /nowhere/: the root is shown", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    Installation inst(KESTROL_BINARY);
    PtyOptions options = inst.Options(std::string(KESTROL_SAMPLES_DIR) + "/BBBS.LST");
    options.args.insert(options.args.end() - 1, c.args.begin(), c.args.end());
    PtyRun run(inst.binary(), options);
    ASSERT_TRUE(run.WaitForText(c.shows)) << run.ScreenText();
    if (c.entries != 0) {
      EXPECT_TRUE(run.WaitForText(Counter(1, c.entries))) << run.ScreenText();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SearchSample, ::testing::ValuesIn(kCases), [](const auto& info) {
  const std::string n = info.param.file;
  return n.substr(0, n.find('.'));
});

}  // namespace
}  // namespace kestrol::e2e
