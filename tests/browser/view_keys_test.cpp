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
// and Esc climbs. Entered with Tab it is the Tab view: nothing climbs or descends, F5 does
// nothing, and that holds across the information view until Tab goes back.
TEST(ViewKeys, TheTaggedFilesAreADirectoryFromTheRootAndTheTabViewByTab) {
  Board h;
  h.Repeat(key::Down, 2);
  h.Press(key::Enter);
  const int f5 = h.Press(key::F5);
  const int escTree = h.Press(key::Esc);
  const int escDir = h.Press(key::Esc);
  const int tab = h.Press(key::Tab);
  const int esc = h.Press(key::Esc);
  h.Press(key::Left);
  h.Press(key::Backspace);
  h.Press(key::Enter);  // on ".."
  h.Press(key::F5);
  const int f6 = h.Press(key::F6);
  const int escInfo = h.Press(key::Esc);
  const int escAgain = h.Press(key::Esc);
  const int tabBack = h.Press(key::Tab);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", kYour, kYour, "/", kYour, kYour, "/"}));
  EXPECT_EQ(ListText(h.Before(f5), 2, 5), "T.ZIP");
  EXPECT_EQ(RowTrimmed(h.Before(escTree), kGeometry.ScreenRow(1)), "   root")
      << "F5 showed the tree";
  EXPECT_EQ(ListText(h.Before(escDir), 2, 5), "T.ZIP") << "Esc left the tree for the listing";
  EXPECT_EQ(BarPosition(h.Before(tab)), 3) << "Esc climbed to the root, onto the directory";
  EXPECT_EQ(ListText(h.Before(esc), 2, 5), "T.ZIP");
  EXPECT_TRUE(h.Before(f6) == h.Before(esc)) << "Esc, Left, Backspace, Enter and F5 did nothing";
  EXPECT_EQ(RowTrimmed(h.Before(escInfo), kGeometry.ScreenRow(1)), InfoMissingText());
  EXPECT_TRUE(h.Before(escAgain) == h.Before(esc)) << "back in the Tab view";
  EXPECT_TRUE(h.Before(tabBack) == h.Before(esc)) << "where Esc still does nothing";
  EXPECT_EQ(BarPosition(h.Final()), 3);
  EXPECT_EQ(ListText(h.Final(), 3, 17), "Your.Tagged.Files");
  EXPECT_FALSE(h.session.Nav.InTabView());
  EXPECT_EQ(h.session.Nav.CurrentView, View::Directory);
}

// Space, Ins and '*' never tag in /Old.Tagged.Files/, not even under the tree of F5; under the
// tree of a board directory Space only moves the bar, as it does on any line that is no file.
TEST(ViewKeys, TheHistoryTakesNoTagsEvenUnderTheTree) {
  struct Case {
    int downs;  // from the root to the directory
    const char* path;
    int barAfterSpaceInTree;
  };
  const Case cases[] = {{3, kOldTaggedPath, 1}, {0, "/a/", 2}};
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
