#include "browser/browser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/program.hpp"
#include "browser/browser_harness.hpp"
#include "browser/views.hpp"
#include "filelist/dir_index.hpp"
#include "support/scratch.hpp"  // wired with the Save dialog
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using testing::BarPosition;
using testing::BrowserHarness;
using testing::Counter;
using testing::kGeometry;
using testing::ListShows;
using testing::ListText;
using testing::Numbered;
using testing::RowText;

constexpr EntryKind kDir = EntryKind::Directory, kFile = EntryKind::File,
                    kDesc = EntryKind::Description;

TEST(Browse, UpAndDownPassOverDescriptionLines) {
  BrowserHarness h;
  h.tree["/"] = {{"f1", kFile}, {"d1", kDesc}, {"d2", kDesc},
                 {"d3", kDesc}, {"f2", kFile}, {"d4", kDesc}};
  const int down1 = h.Press(key::Down);
  const int down2 = h.Press(key::Down);
  const int down3 = h.Press(key::Down);
  const int up1 = h.Press(key::Up);
  const int up2 = h.Press(key::Up);
  h.Run();
  EXPECT_EQ(Counter(h.Before(down1)), "1:6");
  EXPECT_EQ(BarPosition(h.Before(down2)), 5) << "over three description lines to f2";
  EXPECT_EQ(Counter(h.Before(down2)), "5:6");
  EXPECT_EQ(BarPosition(h.Before(down3)), 6) << "the last description line stops the step";
  EXPECT_EQ(BarPosition(h.Before(up1)), 6) << "nothing beyond it";
  EXPECT_EQ(BarPosition(h.Before(up2)), 5);
  EXPECT_EQ(BarPosition(h.Final()), 1);
  EXPECT_EQ(Counter(h.Final()), "1:6");
}

// Entering a directory and leaving it again, by Esc, Left or ".." (Enter on the first entry):
// the parent comes back with the cursor on the directory, on row 19 when it is past the first
// page, and the name has left PathHistory.
TEST(Browse, LeavingADirectoryPutsTheCursorBackOnIt) {
  for (const char* how : {"Esc", "Left", "Enter on .."}) {
    SCOPED_TRACE(how);
    BrowserHarness h;
    h.tree["/"] = Numbered("dir", 30, kDir);
    h.tree["/dir25/"] = Numbered("file", 3, kFile);
    h.Repeat(key::Down, 24);
    const int enter = h.Press(key::Enter);
    const int leave = std::string(how) == "Esc"    ? h.Press(key::Esc)
                      : std::string(how) == "Left" ? h.Press(key::Left)
                                                   : h.Press(key::Enter);
    h.Run();
    EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/dir25/", "/"}));
    EXPECT_EQ(BarPosition(h.Before(enter)), 19);
    EXPECT_EQ(ListText(h.Before(leave), 1, 2), "..");
    EXPECT_EQ(BarPosition(h.Before(leave)), 1);
    const CellGrid& back = h.Final();
    EXPECT_EQ(BarPosition(back), 19);
    EXPECT_EQ(ListText(back, 19, 5), "dir25");
    EXPECT_EQ(ListText(back, 1, 5), "dir07");
    EXPECT_EQ(Counter(back), "25:30");
    EXPECT_TRUE(h.session.Nav.PathHistory.empty());
    EXPECT_FALSE(std::holds_alternative<BarToName>(h.session.Nav.Bar));
  }
}

// A BBBS list of these directories, each with one file line, read by the real loader.
struct RealListHarness : BrowserHarness {
  explicit RealListHarness(const std::vector<std::pair<std::string, std::string>>& sections) {
    std::string list;
    for (const auto& [path, file] : sections) {
      list += "Directory: " + path + " \r\n\r\n File name     Date    kB  Dlds File\r\n ---\r\n";
      list += " " + file + "  960312    1     1 a file\r\n";
    }
    session.Format = ListFormat::BBBS;
    session.DataDir = dir.path();
    session.List.fs = &fs;
    session.List.name = dir.Write("LIST.TXT", list);
    BuildDirIndex(session.List, ListFormat::BBBS, session.Dirs);
    loader = LoadListing;
  }
  testing::TempDir dir;
};

// Directories the list names "..", a blank and nothing at all: they are shown in quotes, Enter
// goes into them (not up), their files are listed and Esc comes back with the bar on them. The
// way up of /utils/ still climbs.
TEST(Browse, DirectoriesNamedDotDotOrBlankAreEnteredAndLeftLikeAnyOther) {
  RealListHarness h({{"/../", "DOTS.ZIP   "},
                     {"/utils/", "U.ZIP      "},
                     {"/utils/ /", "BLANK.ZIP  "},
                     {"/utils//", "EMPTY.ZIP  "}});
  const int inDots = h.Press(key::Enter);  // on ".." at the root
  const int back = h.Press(key::Esc);
  h.Press(key::Down);
  const int inUtils = h.Press(key::Enter);
  h.Press(key::Down);
  const int inBlank = h.Press(key::Enter);
  const int backInUtils = h.Press(key::Esc);
  h.Press(key::Down);
  const int inEmpty = h.Press(key::Enter);
  const int utilsAgain = h.Press(key::Esc);
  h.Press(key::Up);
  h.Press(key::Up);
  h.Press(key::Enter);  // the way up
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/../", "/", "/utils/", "/utils/ /", "/utils/",
                                               "/utils//", "/utils/", "/"}));
  EXPECT_TRUE(ListShows(h.Before(inDots), R"(
".."               <directory>
utils              <directory>
Your.Tagged.Files  <directory>)"));
  EXPECT_TRUE(ListShows(h.Before(back), R"(
..                 <directory>
DOTS.ZIP     960312    1     1 a file)"));
  EXPECT_EQ(BarPosition(h.Before(back + 1)), 1) << "back on \"..\"";
  EXPECT_TRUE(ListShows(h.Before(inUtils), R"(
".."               <directory>
utils              <directory>
Your.Tagged.Files  <directory>)"));
  EXPECT_TRUE(ListShows(h.Before(inBlank), R"(
..                 <directory>
" "                <directory>
""                 <directory>
U.ZIP        960312    1     1 a file)"));
  EXPECT_TRUE(ListShows(h.Before(backInUtils), R"(
..                 <directory>
BLANK.ZIP    960312    1     1 a file)"));
  EXPECT_EQ(BarPosition(h.Before(backInUtils + 1)), 2) << "back on \" \"";
  EXPECT_EQ(BarPosition(h.Before(inEmpty)), 3);
  EXPECT_EQ(ListText(h.Before(utilsAgain), 2, 9), "EMPTY.ZIP");
  EXPECT_EQ(BarPosition(h.Final()), 2) << "back on utils at the root";
  EXPECT_EQ(ListText(h.Final(), 2, 5), "utils");
  EXPECT_TRUE(h.session.Nav.PathHistory.empty());
}

// Below the root a directory named ".." stands beside the way up: Esc from it comes back to
// it, not to the way up; Backspace from inside it restores the bar at the root on its parent.
TEST(Browse, ADirectoryNamedDotDotBesideTheWayUpKeepsItsPlace) {
  RealListHarness h({{"/a/", "A.ZIP      "}, {"/a/../", "DOTS.ZIP   "}});
  h.Press(key::Enter);
  h.Press(key::Down);
  const int in = h.Press(key::Enter);
  const int back = h.Press(key::Esc);
  h.Press(key::Enter);  // the bar is on it again
  const int bs = h.Press(key::Backspace);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/a/", "/a/../", "/a/", "/a/../", "/"}));
  EXPECT_EQ(ListText(h.Before(in), 2, 4), "\"..\"");
  EXPECT_EQ(ListText(h.Before(back), 2, 8), "DOTS.ZIP");
  EXPECT_EQ(BarPosition(h.Before(back + 1)), 2);
  EXPECT_EQ(ListText(h.Before(bs), 2, 8), "DOTS.ZIP");
  EXPECT_EQ(BarPosition(h.Final()), 1);
  EXPECT_EQ(ListText(h.Final(), 1, 1), "a");
  EXPECT_EQ(h.session.Nav.PathHistory, NameList{}) << "popped by the restore at the root";
}

TEST(Browse, BackspaceFromThreeLevelsDownReturnsToTheFirstLevelDirectory) {
  BrowserHarness h;
  h.tree["/"] = {{"x", kDir}, {"a", kDir}, {"z.zip", kFile}};
  h.tree["/a/"] = {{"b", kDir}};
  h.tree["/a/b/"] = {{"c", kDir}};
  h.tree["/a/b/c/"] = {{"deep.zip", kFile}};
  h.Press(key::Down);
  h.Press(key::Enter);
  h.Press(key::Down);  // past ".."
  h.Press(key::Enter);
  h.Press(key::Down);
  h.Press(key::Right);  // Right enters like Enter
  const int bs = h.Press(key::Backspace);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/a/", "/a/b/", "/a/b/c/", "/"}));
  EXPECT_EQ(ListText(h.Before(bs), 2, 8), "deep.zip");
  EXPECT_EQ(BarPosition(h.Final()), 2);
  EXPECT_EQ(ListText(h.Final(), 2, 1), "a");
  EXPECT_TRUE(h.session.Nav.PathHistory.empty());
  EXPECT_EQ(h.session.Nav.CurrentPath, "/");
}

TEST(Browse, TabTwiceReturnsToTheSameEntry) {
  BrowserHarness h;
  h.tree["/"] = {{"utils", kDir}};
  h.tree["/utils/"] = Numbered("u", 5, kFile);
  h.tree["/Your.Tagged.Files/"] = {{"tagged.zip", kFile}};
  h.Press(key::Enter);
  h.Repeat(key::Down, 3);  // "..", u01, u02, u03
  const int tab = h.Press(key::Tab);
  const int tab2 = h.Press(key::Tab);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/utils/", "/Your.Tagged.Files/", "/utils/"}));
  EXPECT_EQ(BarPosition(h.Before(tab)), 4);
  EXPECT_EQ(ListText(h.Before(tab2), 2, 10), "tagged.zip");
  EXPECT_EQ(BarPosition(h.Final()), 4);
  EXPECT_EQ(ListText(h.Final(), 4, 3), "u03");
  EXPECT_FALSE(h.session.Nav.InTabView());
  EXPECT_EQ(h.session.Nav.PathHistory, (NameList{"utils"}));
}

TEST(Browse, TabViewWithAFilespecThatHidesTheEntryComesBackOnTheLastEntry) {
  BrowserHarness h;
  h.tree["/"] = {
      {"alpha", kDir}, {"a.zip", kFile}, {"b.zip", kFile}, {"c.zip", kFile}, {"d.zip", kFile}};
  h.Repeat(key::Down, 3);  // c.zip
  h.Press(key::Tab);
  h.Press(key::AltF);
  h.Press(key::Left);  // ends the selection the box starts with
  h.Press('a');        // "*" becomes "a*"
  h.Press(key::Enter);
  const int tab = h.Press(key::Tab);
  h.Run();
  EXPECT_EQ(h.loads,
            (std::vector<std::string>{"/", "/Your.Tagged.Files/", "/Your.Tagged.Files/", "/"}));
  EXPECT_EQ(h.session.FileSpec, "a*");
  EXPECT_NE(RowText(h.Before(tab), 23).find("/Your.Tagged.Files/a*"), std::string::npos);
  EXPECT_EQ(BarPosition(h.Final()), 2);
  EXPECT_EQ(ListText(h.Final(), 2, 5), "a.zip");
  EXPECT_TRUE(h.session.Nav.PathHistory.empty()) << "the name was popped although it was not found";
}

// An emptied filespec lists every file again, and the path line says so with "*".
TEST(Browse, AnEmptiedFilespecListsEveryFile) {
  BrowserHarness h;
  h.tree["/"] = {{"a.zip", kFile}, {"b.zip", kFile}};
  h.session.FileSpec = "b*";
  h.Press(key::AltF);
  h.Press(key::Backspace);  // the selected text erased
  h.Press(key::Enter);
  h.Run();
  EXPECT_EQ(h.session.FileSpec, "*");
  EXPECT_EQ(ListText(h.Final(), 1, 5), "a.zip");
  EXPECT_EQ(ListText(h.Final(), 2, 5), "b.zip");
  EXPECT_NE(RowText(h.Final(), 23).find(" BBS.TXT: /* "), std::string::npos);
}

TEST(Browse, EscAtTheRootAsksToQuit) {
  BrowserHarness h;
  h.tree["/"] = {{"a.zip", kFile}};
  const int esc = h.Press(key::Esc);
  const int yes = h.Press(key::Enter);
  h.Run(/*quit=*/false);
  EXPECT_EQ(RowText(h.Before(yes), 11, 30, 51), "Want to quit Kestrol ?");
  EXPECT_EQ(BarPosition(h.Before(esc)), 1);
  EXPECT_TRUE(h.session.QuitRequested);
  EXPECT_EQ(h.loads.size(), 1u);
  EXPECT_TRUE(h.session.Entries.Empty()) << "the last turn freed its entries";
}

TEST(Browse, KeysThatDoNotApplyChangeNothing) {
  BrowserHarness h;
  h.tree["/"] = {{"a.zip", kFile}, {"b.zip", kFile}};
  h.tree["/Your.Tagged.Files/"] = {{"t.zip", kFile}};
  h.Press(key::Down);
  const int left = h.Press(key::Left);     // at the root
  const int bs = h.Press(key::Backspace);  // nothing to go back to
  h.Press('q');
  h.Press(99);
  h.Press(key::Enter);  // not a directory
  const int tab = h.Press(key::Tab);
  h.Press(key::Esc);  // out of the Tab view, the bar where Tab was pressed
  const int f3 = h.Press(key::F3);
  h.Press(key::Esc);  // "no" to quitting
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/Your.Tagged.Files/", "/"}));
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(left), h.Before(bs)));
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(left), h.Before(tab)));
  EXPECT_TRUE(h.Before(f3) == h.Final()) << "a declined quit leaves the browser as it was";
  EXPECT_EQ(BarPosition(h.Final()), 2);
}

// The quit flow: the save question only with tags that changed since the last save; Esc there
// goes back to the browser. Each case must end the run with exactly its keys.
TEST(Browse, QuitFlow) {
  constexpr Key F3 = key::F3, AltX = key::AltX, AltQ = key::AltQ;
  struct Case {
    const char* name;
    std::uint32_t count;
    bool changed;
    std::vector<Key> keys;
    int saveAskedAt;  // index of the key read under "Want to save changes ?", or -1
  };
  const Case cases[] = {
      // Wired with the Save dialog: its last key closes the dialog.
      {"save: yes", 2, true, {F3, key::Enter, key::Enter, key::Enter}, 2},
      {"save: no", 2, true, {F3, key::Enter, key::Tab, key::Enter}, 2},
      {"save: cancel, then no",
       2,
       true,
       {F3, key::Enter, key::Esc, F3, key::Enter, key::Tab, key::Enter},
       2},
      {"saved already", 2, false, {F3, key::Enter}, -1},
      {"nothing tagged", 0, true, {F3, key::Enter}, -1},
      {"Alt+X", 0, false, {AltX, key::Enter}, -1},
      {"no to quitting, then Alt+Q", 0, false, {F3, key::Esc, AltQ, key::Enter}, -1},
      {"Esc in the quit question, then Tab Tab Enter",
       0,
       false,
       {AltQ, key::Esc, F3, key::Tab, key::Tab, key::Enter},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserHarness h;
    // Wired with the Save dialog: what it writes goes to a scratch directory.
    testing::ScratchDir dir;
    h.session.WorkDir = h.session.DataDir = dir.path();
    h.tree["/"] = {{"a.zip", kFile}};
    h.session.TaggedCount = c.count;
    h.session.TaggedBytes = 300 * 1024;
    h.session.TagsChanged = c.changed;
    std::vector<int> steps;
    for (Key k : c.keys) steps.push_back(h.Press(k));
    h.Run(/*quit=*/false);
    EXPECT_TRUE(h.session.QuitRequested);
    EXPECT_EQ(h.loads.size(), 1u);
    EXPECT_EQ(RowText(h.Before(steps[1]), 11, 30, 51), "Want to quit Kestrol ?");
    if (c.saveAskedAt >= 0) {
      EXPECT_EQ(RowText(h.Before(steps[c.saveAskedAt]), 11, 30, 51), "Want to save changes ?");
    }
    // Whatever was asked, the browser's screen came back each time.
    EXPECT_TRUE(h.Before(steps.front()) == h.screen.grid());
    EXPECT_EQ(h.session.TaggedCount, c.count);
    EXPECT_EQ(h.screen.attr() & 0x70, 0);
  }
}

TEST(Browse, AltMAltFAndF1) {
  BrowserHarness h;
  h.tree["/"] = {{"a.zip", kFile}, {"b.zip", kFile}};
  h.Press(key::Down);
  const int help = h.Press(key::F1);
  const int close = h.Press('x');
  const int altm = h.Press(key::AltM);
  const int altf = h.Press(key::AltF);
  h.Press(key::Del);  // removes the "*"
  h.Text("b");
  const int enter = h.Press(key::Enter);
  h.Run();
  EXPECT_EQ(RowText(h.Before(close), 8, 12, 20), "[F1]...: ");
  EXPECT_TRUE(h.Before(help) == h.Before(altm)) << "help leaves the browser as it was";
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/", "/"}));
  EXPECT_FALSE(h.session.Settings.MultiLine);
  EXPECT_EQ(BarPosition(h.Before(altf)), 2) << "Alt+M rebuilt the view, the bar kept on b.zip";
  EXPECT_EQ(h.Before(enter).Char(34, 13), 'b');
  EXPECT_EQ(h.session.FileSpec, "b");
  EXPECT_EQ(ListText(h.Final(), 1, 5), "b.zip");
  EXPECT_NE(RowText(h.Final(), 23).find(" BBS.TXT: /b "), std::string::npos);
}

TEST(Browse, StatusLineAndCounterFollowEveryKey) {
  BrowserHarness h;
  h.tree["/"] = Numbered("f", 12, kFile);
  h.session.TaggedCount = 3;
  h.session.TaggedBytes = 1440 * 1024;
  const int first = h.Press(key::End);
  h.Run();
  EXPECT_EQ(Counter(h.Before(first)), "1:12");
  EXPECT_EQ(Counter(h.Final()), "12:12");
  EXPECT_EQ(RowText(h.Final(), 24, 3, 44), "Files: 3     Bytes: 1440k   Time: 0:17:04 ");
  EXPECT_EQ(h.Final().Char(40, 3), ':');
}

// A tree view prepared before the turn: the loader is skipped, no "<directory>" marks, and the
// next turn loads the listing again with the tree lines gone.
TEST(Browse, TreeViewLinesAreShownAsTheyAreAndEscReturnsToTheListing) {
  BrowserHarness h;
  h.tree["/"] = {{"a", kDir}};
  h.session.Entries.Append("Root", kDir);
  h.session.Entries.Append(std::string(7, ' ') + cp437::Horizontal + "a", kDir);
  h.session.EntryCount = 2;
  h.session.Nav.CurrentView = View::Tree;
  const int esc = h.Press(key::Esc);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/"}));
  EXPECT_EQ(ListText(h.Before(esc), 1, 4), "Root");
  EXPECT_EQ(h.Before(esc).Char(20, kGeometry.ScreenRow(1)), 0) << "no <directory> in the tree view";
  EXPECT_EQ(ListText(h.Final(), 1, 30), "a" + std::string(18, '\0') + "<directory>");
  EXPECT_EQ(h.session.Nav.CurrentView, View::Directory);
}

// Enter on a tree line: the directory the line stands for, and PathHistory exactly that
// directory's components, whatever it held before.
TEST(JumpFromTree, TakesTheLinesDirectoryAndItsComponents) {
  auto line = [](int level, const std::string& name) {
    return std::string(7 + 5 * (level - 1), ' ') + cp437::Horizontal + name;
  };
  struct Case {
    int downs;
    const char* path;
    NameList history;
  };
  const Case cases[] = {
      {0, "/", {}},
      {1, "/a/", {"a"}},
      {2, "/a/b/", {"a", "b"}},
      {5, "/c/d/e/", {"c", "d", "e"}},
      {6, "/c/f/", {"c", "f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    BrowserHarness h;
    const std::pair<std::string, const char*> lines[] = {
        {"Root", "/"},          {line(1, "a"), "/a/"},   {line(2, "b"), "/a/b/"},
        {line(1, "c"), "/c/"},  {line(2, "d"), "/c/d/"}, {line(3, "e"), "/c/d/e/"},
        {line(2, "f"), "/c/f/"}};
    for (const auto& [text, dir] : lines)
      h.session.Entries.Append(text, kDir, EntryPaths::Tree(dir));
    h.session.Nav.PathHistory = {"old"};
    h.session.Nav.CurrentView = View::Tree;
    for (int i = 0; i < c.downs; ++i) h.console.Press(key::Down);
    h.console.Press(key::Enter);
    Browse(h.session);
    EXPECT_EQ(h.console.pending(), 0u);
    EXPECT_EQ(h.session.Nav.CurrentPath, c.path);
    EXPECT_EQ(h.session.Nav.PathHistory, c.history);
    EXPECT_FALSE(std::holds_alternative<BarToName>(h.session.Nav.Bar));
  }
}

TEST(JumpFromTree, ALineThatKnowsItsDirectoryIsTakenAsItIs) {
  BrowserHarness h;
  h.session.Entries.Append(std::string(7, ' ') + cp437::Horizontal + "cut", kDir,
                           EntryPaths::Tree("/long.name.cut.in.the.text/sub/"));
  h.session.Nav.CurrentView = View::Tree;
  h.console.Press(key::Enter);
  Browse(h.session);
  EXPECT_EQ(h.session.Nav.CurrentPath, "/long.name.cut.in.the.text/sub/");
  EXPECT_EQ(h.session.Nav.PathHistory, (NameList{"long.name.cut.in.the.text", "sub"}));
}

}  // namespace
}  // namespace kestrol
