// A key that does nothing where it is pressed says why on the totals row, changes nothing
// else, and gives the totals back at the next key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/wired_board.hpp"

namespace kestrol {
namespace {

using testing::SameButTotalsRow;
using testing::TotalsRowText;

class Board : public testing::WiredBoard {
 public:
  Board() {
    tree[kYourTaggedPath] = {{"T.ZIP  tagged", EntryKind::File}};
    tree[kOldTaggedPath] = {{"OLD.ZIP    Friday 5 May 1995 - BBS.TXT", EntryKind::File}};
  }
};

TEST(StatusNote, EveryKeyThatDoesNothingSaysWhy) {
  struct Case {
    std::vector<Key> before;  // from the root
    Key pressed;
    const char* says;
  };
  const Key down = key::Down, enter = key::Enter;
  const Case cases[] = {
      {{}, key::F2, "Nothing is tagged"},
      {{}, Key::Char('q'), "q does nothing here: F3 or Alt+X quits"},
      {{}, Key::Char('Q'), "Q does nothing here: F3 or Alt+X quits"},
      {{}, Key::Char('x'), "x does nothing here: F1 lists the keys"},
      {{}, key::F9, "This key does nothing here: F1 lists the keys"},
      {{}, key::Left, "This is the root: Esc quits"},
      {{}, key::Backspace, "This is the root: Esc quits"},
      {{}, key::Ins, "No file here to tag"},
      {{enter, down, down}, key::Enter, "Enter opens a directory: Space tags a file"},
      {{enter, down, down}, key::Right, "Enter opens a directory: Space tags a file"},
      {{key::Tab}, key::F5, "F5 does nothing here: Tab goes back"},
      {{key::F5}, key::Tab, "Tab does nothing in the tree: Esc goes back"},
      {{key::F5}, key::F5, "The tree is shown: Esc goes back"},
      {{key::F5}, key::Ins, "The tree holds no files: Esc goes back"},
      {{key::F6}, key::Tab, "Tab does nothing here: Esc goes back"},
      {{key::F6}, key::Enter, "Enter does nothing here: Esc goes back"},
      {{down, down, down, enter, down}, key::Space, "The files fetched before are not tagged here"},
      {{down, down, down, enter}, key::Star, "The files fetched before are not tagged here"},
      {{down, down, down, enter, key::F5}, key::Space,
       "The files fetched before are not tagged here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Board h;
    for (Key k : c.before) h.Press(k);
    const int pressed = h.Press(c.pressed);
    const int next = h.Press(key::Home);
    const int after = h.Press(key::Home);
    h.Run();
    EXPECT_EQ(TotalsRowText(h.Before(next)), c.says);
    EXPECT_TRUE(SameButTotalsRow(h.Before(pressed), h.Before(next))) << "nothing else changed";
    EXPECT_EQ(TotalsRowText(h.Before(after)).substr(0, 6), "Files:") << "the totals came back";
  }
}

// Space off a file line still moves the bar down one line, and says why nothing was tagged.
TEST(StatusNote, SpaceOffAFileLineMovesTheBarAndSaysWhy) {
  struct Case {
    std::vector<Key> before;  // from the root
    const char* says;
  };
  const Key down = key::Down, enter = key::Enter;
  const Case cases[] = {
      {{}, "Space tags a file: Enter opens a directory"},             // a directory at the root
      {{enter}, "Space tags a file: Enter opens a directory"},        // ".." in an area
      {{enter, down}, "Space tags a file: Enter opens a directory"},  // a subdirectory
      {{key::F5}, "The tree holds no files: Esc goes back"},
      {{key::F6}, "Nothing to tag here: Esc goes back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Board h;
    h.dir.Write("README.NOW", "Kestrol\r\nsecond line\r\n");
    for (Key k : c.before) h.Press(k);
    const int pressed = h.Press(key::Space);
    const int next = h.Press(key::Home);
    const int after = h.Press(key::Home);
    h.Run();
    EXPECT_EQ(TotalsRowText(h.Before(next)), c.says);
    EXPECT_EQ(testing::BarPosition(h.Before(next)), testing::BarPosition(h.Before(pressed)) + 1);
    EXPECT_EQ(TotalsRowText(h.Before(after)).substr(0, 6), "Files:") << "the totals came back";
  }
}

// The note is drawn in the totals row's colours and its blanks are the box's own, so the row
// comes back cell for cell.
TEST(StatusNote, TheTotalsComeBackCellForCell) {
  Board h;
  const int first = h.Press(key::Home);
  const int pressed = h.Press(key::F2);
  h.Press(key::Home);
  const int after = h.Press(key::Home);
  h.Run();
  EXPECT_TRUE(h.Before(first) == h.Before(after));
  EXPECT_TRUE(SameButTotalsRow(h.Before(first), h.Before(pressed + 1)));
  EXPECT_EQ(h.Before(pressed + 1).Attr(3, testing::kGeometry.TotalsRow()), 0x4F)
      << "white on red";
}

}  // namespace
}  // namespace kestrol
