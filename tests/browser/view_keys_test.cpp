// The virtual directories, as the way they were entered makes them behave, driven through the
// browser and the main loop.
#include <gtest/gtest.h>

#include "browser/info_viewer.hpp"
#include "browser/wired_board.hpp"

namespace kestrol {
namespace {

using testing::BarPosition;
using testing::kGeometry;
using testing::ListText;
using testing::RowTrimmed;

constexpr auto kFile = EntryKind::File;
const std::string kYour = kYourTaggedPath;
const std::string kOld = kOldTaggedPath;

// The root of the board lists a, c, Your.Tagged.Files, Old.Tagged.Files.
class Board : public testing::WiredBoard {
 public:
  Board() {
    tree[kYour] = {{"T.ZIP  tagged", kFile}};
    tree[kOld] = {{"OLD.ZIP    Friday 5 May 1995 - BBS.TXT", kFile}};
  }
};

// Entered with Enter from the root, /Your.Tagged.Files/ is a directory like any other: F5 works
// and Esc climbs. Entered with Tab it is the Tab view: F5 does nothing, and that holds across
// the information view until Esc (or Tab) goes back to where Tab was pressed.
TEST(ViewKeys, TheTaggedFilesAreADirectoryFromTheRootAndTheTabViewByTab) {
  Board h;
  h.Repeat(key::Down, 2);
  h.Press(key::Enter);
  const int f5 = h.Press(key::F5);
  const int escTree = h.Press(key::Esc);
  const int escDir = h.Press(key::Esc);
  const int tab = h.Press(key::Tab);
  const int f5InTab = h.Press(key::F5);
  const int f6 = h.Press(key::F6);
  const int escInfo = h.Press(key::Esc);
  const int escAgain = h.Press(key::Esc);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", kYour, kYour, "/", kYour, kYour, "/"}));
  EXPECT_EQ(ListText(h.Before(f5), 2, 5), "T.ZIP");
  EXPECT_EQ(RowTrimmed(h.Before(escTree), kGeometry.ScreenRow(1)), "   root")
      << "F5 showed the tree";
  EXPECT_EQ(ListText(h.Before(escDir), 2, 5), "T.ZIP") << "Esc left the tree for the listing";
  EXPECT_EQ(BarPosition(h.Before(tab)), 3) << "Esc climbed to the root, onto the directory";
  EXPECT_EQ(ListText(h.Before(f5InTab), 2, 5), "T.ZIP");
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(f6), h.Before(f5InTab))) << "F5 did nothing";
  EXPECT_EQ(RowTrimmed(h.Before(escInfo), kGeometry.ScreenRow(1)), InfoMissingText());
  EXPECT_TRUE(testing::SameButTotalsRow(h.Before(escAgain), h.Before(f5InTab)))
      << "back in the Tab view";
  EXPECT_EQ(BarPosition(h.Final()), 3);
  EXPECT_EQ(ListText(h.Final(), 3, 17), "Your.Tagged.Files");
  EXPECT_FALSE(h.session.Nav.InTabView());
  EXPECT_EQ(h.session.Nav.CurrentView, View::Directory);
}

// Tab, Esc, Left, Backspace and Enter on ".." leave the Tab view for where Tab was pressed, the
// bar on its entry; the same keys leave the history for the root, the bar on its line.
TEST(ViewKeys, EveryWayBackLeavesTheTabViewAndTheHistory) {
  struct Case {
    std::vector<Key> into;  // from the root
    std::vector<Key> back;
    const char* returnsTo;
    int bar;
  };
  const Key down = key::Down, enter = key::Enter, tab = key::Tab;
  const std::vector<Key> intoA = {enter, down, down, tab}, intoOld = {down, down, down, enter};
  const Case cases[] = {
      {intoA, {tab}, "/a/", 3},
      {intoA, {key::Esc}, "/a/", 3},
      {intoA, {key::Left}, "/a/", 3},
      {intoA, {key::Backspace}, "/a/", 3},
      {intoA, {key::Home, enter}, "/a/", 3},
      {{tab}, {key::Esc}, "/", 1},
      {intoOld, {key::Esc}, "/", 4},
      {intoOld, {key::Left}, "/", 4},
      {intoOld, {key::Backspace}, "/", 4},
      {intoOld, {key::Home, enter}, "/", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.returnsTo) + " by key " + std::to_string(c.back.back().value()));
    Board h;
    for (Key k : c.into) h.Press(k);
    for (Key k : c.back) h.Press(k);
    const int after = h.Press(key::F6);  // refused nowhere: shows the view was left
    h.Press(key::Esc);
    h.Run();
    EXPECT_FALSE(h.session.Nav.InTabView());
    EXPECT_EQ(h.session.Nav.CurrentPath, c.returnsTo);
    EXPECT_EQ(BarPosition(h.Before(after)), c.bar);
  }
}

// The Tab view's path line names the area of the tagged line under the bar, as the search
// results' does; on ".." it is the plain path line.
TEST(ViewKeys, TheTabViewsPathLineNamesEachLinesArea) {
  Board h;
  h.session.Nav.SavedPath = Text80("/");
  h.session.Nav.CurrentPath = kYour;
  h.loader = [](Session& x) {
    x.Entries.Append("..", EntryKind::Directory);
    x.Entries.Append("A.ZIP  a file", kFile, EntryPaths::Tree("/a/"), true);
    x.EntryCount = 2;
  };
  const int onDotDot = h.Press(key::Down);
  const int onFile = h.Press(key::Up);
  h.Press(key::Tab);
  h.Run();
  const int row = kGeometry.PathRow();
  EXPECT_NE(testing::RowText(h.Before(onFile), row).find(" BBS.TXT: /Your.Tagged.Files/ in /a/ "),
            std::string::npos)
      << testing::RowText(h.Before(onFile), row);
  EXPECT_NE(testing::RowText(h.Before(onDotDot), row).find(" BBS.TXT: /Your.Tagged.Files/* "),
            std::string::npos)
      << testing::RowText(h.Before(onDotDot), row);
}

// Space, Ins and '*' never tag in /Old.Tagged.Files/, not even under the tree of F5; under the
// tree of a board directory Space only moves the bar, as it does on any line that is no file.
TEST(ViewKeys, TheHistoryTakesNoTagsEvenUnderTheTree) {
  struct Case {
    int downs;  // from the root to the directory
    const char* path;
    int barAfterSpaceInTree;
  };
  // The tree opens on the directory's line (6 and 2); Space refused there leaves the bar.
  const Case cases[] = {{3, kOldTaggedPath, 6}, {0, "/a/", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Board h;
    h.Repeat(key::Down, c.downs);
    h.Press(key::Enter);
    h.Repeat(key::Down, 2);  // past "..", onto the file line
    h.Press(key::Space);
    h.Press(key::Ins);
    h.Press('*');
    h.Press(key::F5);
    h.Press(key::Space);
    const int inTree = h.Press(key::Esc);
    h.Press(key::F3);
    h.Press(key::Enter);
    const bool tagged = c.path != kOld;
    if (tagged) h.Press({key::Tab, key::Enter});  // quit without saving
    h.Run(/*quit=*/false);
    EXPECT_EQ(BarPosition(h.Before(inTree)), c.barAfterSpaceInTree);
    if (tagged) {
      EXPECT_EQ(h.session.Tags.size(), 1u) << "Space, Ins and '*': tagged, untagged, tagged";
    } else {
      EXPECT_TRUE(h.session.Tags.empty());
      EXPECT_FALSE(h.session.TagsChanged);
    }
  }
}

}  // namespace
}  // namespace kestrol
