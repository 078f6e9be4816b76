// F5 and the jump from the tree, driven through the browser and the main loop.
#include <gtest/gtest.h>

#include "browser/info_viewer.hpp"
#include "browser/tree_view.hpp"
#include "browser/wired_board.hpp"
#include "dialogs/config_dialog.hpp"

namespace kestrol {
namespace {

using testing::BarPosition;
using testing::kGeometry;
using testing::ListText;
using testing::RowTrimmed;
using testing::SameButTotalsRow;
using testing::TotalsRowText;

const std::string T(1, static_cast<char>(195));
const std::string H(3, static_cast<char>(196));

class Board : public testing::WiredBoard {
 public:
  // Into /c/ first, so that PathHistory holds a name the jump must not keep.
  void IntoC() {
    Press(key::Down);
    Press(key::Enter);
  }
};

TEST(TreeKeys, F5ShowsTheTreeWithoutDirectoryMarks) {
  Board h;
  const int f5 = h.Press(key::F5);
  const int esc = h.Press(key::Esc);
  const int last = h.Press(key::Down);  // back in the listing
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/"})) << "the tree turn loads nothing";
  // The lines as they are, with no "<directory>" behind them.
  const std::string V = "    " + std::string(1, '\xB3') + "    ";
  const std::string L = "    " + std::string(1, '\xC0') + H;
  const std::vector<std::string> lines = {"   root",
                                          "    " + T + H + "a",
                                          V + L.substr(4) + "b",
                                          "    " + T + H + "c",
                                          "    " + T + H + "Your.Tagged.Files",
                                          L + "Old.Tagged.Files"};
  for (int p = 1; p <= 6; ++p)
    EXPECT_EQ(RowTrimmed(h.Before(esc), kGeometry.ScreenRow(p)),
              lines[static_cast<std::size_t>(p - 1)])
        << p;
  EXPECT_EQ(RowTrimmed(h.Before(esc), kGeometry.ScreenRow(7)), "");
  EXPECT_NE(h.Before(f5).Char(20, kGeometry.ScreenRow(1)), 0) << "the listing before had its marks";
  EXPECT_EQ(ListText(h.Before(last), 1, 1), "a");
}

// F5 opens with the bar on the line of the area shown; from the root, on the root line.
TEST(TreeKeys, F5OpensOnTheCurrentArea) {
  struct Case {
    std::vector<Key> into;
    int bar;
  };
  const Key down = key::Down, enter = key::Enter;
  const Case cases[] = {{{}, 1}, {{enter}, 2}, {{enter, down, enter}, 3}, {{down, enter}, 4},
                        {{down, down, down, enter}, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    Board h;
    for (Key k : c.into) h.Press(k);
    h.Press(key::F5);
    const int inTree = h.Press(key::Home);
    h.Run();
    EXPECT_EQ(BarPosition(h.Before(inTree)), c.bar);
    EXPECT_EQ(RowTrimmed(h.Before(inTree), kGeometry.ScreenRow(1)), "   root");
  }
}

TEST(TreeKeys, JumpsGoToTheLinesDirectoryWithExactlyItsComponents) {
  struct Case {
    int downs;
    const char* path;
    NameList history;
  };
  const Case cases[] = {
      {0, "/", {}},
      {1, "/a/", {"a"}},
      {2, "/a/b/", {"a", "b"}},
      {3, "/c/", {"c"}},
      {5, kOldTaggedPath, {"Old.Tagged.Files"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Board h;
    h.IntoC();
    h.Press(key::F5);
    h.Press(key::Home);  // from the root line: the tree opened on c
    h.Repeat(key::Down, c.downs);
    h.Press(key::Right);  // Right acts as Enter
    h.Run();
    EXPECT_EQ(h.loads.back(), c.path) << "the next turn lists the directory";
    EXPECT_EQ(h.session.Nav.CurrentPath, c.path);
    EXPECT_EQ(h.session.Nav.PathHistory, c.history);
  }
}

// Tree lines: root 1, a 2, b 3, c 4, Your.Tagged.Files 5, Old.Tagged.Files 6.
TEST(TreeKeys, LettersTypedGoToTheNextDirectoryWhoseNameStartsSo) {
  const struct {
    const char* typed;
    int bar;
  } cases[] = {{"b", 3}, {"O", 6}, {"ol", 6}, {"y", 5}, {"x", 1}, {"cx", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Board h;
    h.Press(key::F5);
    h.Text(c.typed);
    const int typed = h.Press(key::Enter);
    h.Run();
    EXPECT_EQ(BarPosition(h.Before(typed)), c.bar);
  }
  Board h;
  h.Press(key::F5);
  h.Press('c');
  h.Press(key::Enter);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/c/"})) << "Enter jumps to the line typed to";
}

// / in the tree finds directory names as it is typed, searches no area, and n and N go on.
TEST(TreeKeys, SlashSearchesTheTreesNamesAndNStepsThroughThem) {
  Board h;
  h.Press(key::F5);
  h.Press('/');
  h.Text("tagged");
  const int typed = h.Press(key::Enter);
  std::vector<int> steps;
  for (Key k : {key::SmallN, key::SmallN, key::SmallN, key::CapitalN, key::CapitalN, key::Home})
    steps.push_back(h.Press(k));
  h.Run();
  EXPECT_EQ(BarPosition(h.Before(typed)), 5);
  EXPECT_FALSE(h.session.Search) << "no search of the areas";
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/"}));
  const std::vector<int> bars = {6, 6, 5, 5, 6};  // as each step is shown
  for (std::size_t i = 0; i < bars.size(); ++i)
    EXPECT_EQ(BarPosition(h.Before(steps[i + 1])), bars[i]) << "step " << i;
  EXPECT_NE(RowTrimmed(h.Before(steps[2]), kGeometry.TotalsRow()).find("Last hit"),
            std::string::npos);
  EXPECT_NE(RowTrimmed(h.Before(steps[4]), kGeometry.TotalsRow()).find("First hit"),
            std::string::npos);
}

// The tree's box asks for an area's name; the listing's keeps the board-wide question.
TEST(TreeKeys, TheTreesSearchBoxAsksItsOwnQuestion) {
  Board h;
  const int listing = h.Press('/');
  h.Press(key::Esc);
  h.Press(key::F5);
  const int tree = h.Press('/');
  h.Press(key::Esc);
  h.Run();
  const BoxPlace box = kGeometry.SearchBox();
  const auto question = [&](int step) {
    return testing::RowText(h.Before(step), box.top + 2, box.left + 5, box.left + 25);
  };
  EXPECT_EQ(question(listing + 1), "Search all areas for:");
  EXPECT_EQ(question(tree + 1), "Find area:" + std::string(11, ' '));
}

TEST(TreeKeys, EscAndBackspaceClimbThroughTheJumpedDirectorysParents) {
  Board h;
  h.IntoC();
  h.Press(key::F5);
  h.Press(key::Up);
  h.Press(key::Enter);                       // /a/b/
  const int esc = h.Press(key::Esc);         // to /a/, the bar on b
  const int back = h.Press(key::Backspace);  // to /, the bar on a
  const int end = h.Press(key::Home);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/c/", "/a/b/", "/a/", "/"}));
  EXPECT_EQ(ListText(h.Before(esc), 2, 1), "B") << "the jump shows /a/b/ from its first entry";
  EXPECT_EQ(BarPosition(h.Before(esc)), 1);
  EXPECT_EQ(ListText(h.Before(back), BarPosition(h.Before(back)), 1), "b");
  EXPECT_EQ(ListText(h.Before(end), BarPosition(h.Before(end)), 1), "a");
  EXPECT_TRUE(h.session.Nav.PathHistory.empty());
}

TEST(TreeKeys, F5DoesNothingInTheTabViewOrTheTree) {
  Board h;
  h.Press(key::Tab);
  const int f5InTab = h.Press(key::F5);
  const int tabBack = h.Press(key::Tab);
  h.Press(key::F5);
  const int f5InTree = h.Press(key::F5);
  const int escTree = h.Press(key::Esc);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", kYourTaggedPath, "/", "/"}));
  EXPECT_TRUE(SameButTotalsRow(h.Before(tabBack), h.Before(f5InTab)))
      << "F5 in the Tab view changes nothing";
  EXPECT_EQ(TotalsRowText(h.Before(tabBack)), "F5 does nothing here: Tab goes back");
  EXPECT_TRUE(SameButTotalsRow(h.Before(escTree), h.Before(f5InTree)))
      << "a second F5 changes nothing";
  EXPECT_EQ(TotalsRowText(h.Before(escTree)), "The tree is shown: Esc goes back");
}

}  // namespace
}  // namespace kestrol
