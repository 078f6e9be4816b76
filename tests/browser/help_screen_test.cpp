#include "dialogs/help_screen.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "browser/browser.hpp"
#include "screen/draw.hpp"
#include "support/recording_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::RecordingConsole;
using testing::RowText;

// Codes as ReadKey delivers them: ';' is the scan code of F1.
constexpr int Lead = Key::kExtendedLead, F1 = key::F1.code();

TEST(HelpScreen, TwoColumnsOfKeysWithTheirTexts) {
  RecordingConsole console;
  TextScreen s(console);
  console.Code('x');
  HelpScreen(s, BrowserKeyHelp());
  ASSERT_EQ(console.frames.size(), 1u);
  const CellGrid& g = console.frames[0];
  EXPECT_EQ(RowText(g, 6, 12, 19),
            std::string(1, cp437::TeeLeft) + " Help " + std::string(1, cp437::TeeRight));
  EXPECT_EQ(g.Attr(12, 6), 0x4C);
  EXPECT_EQ(g.Attr(13, 6), 0x1F);
  struct Line {
    int row, col;
    std::string label, text;
  };
  const Line lines[] = {
      {8, 12, "[F1]...: ", "This help screen"},  {8, 40, "[Home]...: ", "Move to top"},
      {12, 12, "[F5]...: ", "View Tree"},        {14, 40, "*........: ", "Tag/Untag all"},
      {19, 12, "[Tab]..: ", "Toggle your_temp"}, {19, 40, "[B-Space]: ", "Back to root"},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.label);
    const int textCol = l.col + static_cast<int>(l.label.size());
    EXPECT_EQ(RowText(g, l.row, l.col, textCol + l.text.size() - 1), l.label + l.text);
    EXPECT_EQ(g.Attr(l.col, l.row), 0x4F) << "label white on red";
    EXPECT_EQ(g.Attr(textCol, l.row), 0x47) << "text light grey on red";
  }
  EXPECT_EQ(RowText(g, 20, 11, 68), std::string(58, ' ')) << "nothing below row 19";
}

// The search keys stand on a strip just below the box, in the colours of the box's lines; the
// box itself is as it was.
TEST(HelpScreen, TheSearchKeysStandBelowTheBox) {
  RecordingConsole console;
  TextScreen s(console);
  s.ClrScr();  // light grey on black
  console.Code('x');
  HelpScreen(s, BrowserKeyHelp());
  const CellGrid& g = console.frames.at(0);
  EXPECT_EQ(RowText(g, 21, 10, 10), std::string(1, cp437::CornerBL)) << "the box ends at row 21";
  EXPECT_EQ(RowText(g, 22, 12, 66), " [/] [Alt+S]: Search all areas  [n] [F7]: Search again ");
  EXPECT_EQ(g.Attr(13, 22), 0x4F) << "label white on red";
  EXPECT_EQ(g.Attr(26, 22), 0x47) << "text light grey on red";
  EXPECT_EQ(g.Attr(11, 22), 0x07) << "the list row beside the strip untouched";
  EXPECT_EQ(g.Attr(67, 22), 0x07);
}

TEST(HelpScreen, F1AndSemicolonKeepItOpenAnyOtherKeyClosesIt) {
  struct Case {
    const char* name;
    std::initializer_list<int> keys;
  };
  const Case cases[] = {
      {"Esc", {key::Esc.code()}},
      {"F1 then Enter", {Lead, F1, key::Enter.code()}},
      {"';' then F2", {';', Lead, key::F2.code()}},  // an extended key is used up whole
      {"F1, ';', F1, then a letter", {Lead, F1, ';', Lead, F1, 'q'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    TextScreen s(console);
    console.Keys(c.keys);
    const CellGrid before = s.grid();
    HelpScreen(s, BrowserKeyHelp());
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_EQ(console.frames.size(), c.keys.size());
    EXPECT_TRUE(s.grid() == before);
  }
}

// Every key the browser acts on has its help, and the help screen shows each listed key's name
// and text at every height from 24 rows. Only the arrows stand in no line: the box is full.
TEST(HelpScreen, EveryKeyOfTheTableHasItsHelpShownAtEveryHeight) {
  const std::span<const KeyHelp> help = BrowserKeyHelp();
  ASSERT_EQ(help.size(), BrowserKeys().size());
  std::vector<Key> unlisted;
  for (std::size_t i = 0; i < help.size(); ++i) {
    EXPECT_FALSE(std::string_view(help[i].name).empty()) << i;
    EXPECT_FALSE(std::string_view(help[i].text).empty()) << help[i].name;
    if (help[i].group == HelpGroup::Unlisted) unlisted.push_back(BrowserKeys()[i]);
  }
  EXPECT_EQ(unlisted, (std::vector<Key>{key::Up, key::Down}));
  for (int rows = kMinScreenRows; rows <= 40; ++rows) {
    SCOPED_TRACE(rows);
    RecordingConsole console(rows);
    TextScreen s(console);
    console.Code('x');
    HelpScreen(s, help);
    const CellGrid& g = console.frames.at(0);
    std::string screen;
    for (int r = 1; r <= rows; ++r) screen += RowText(g, r) + "\n";
    for (const KeyHelp& k : help) {
      if (k.group == HelpGroup::Unlisted) continue;
      // A column's label ends in dots and ": ", a strip's in the next name or ": ".
      const std::size_t at = screen.find(k.name);
      ASSERT_NE(at, std::string::npos) << k.name;
      const std::size_t text = screen.find(k.text, at);
      ASSERT_NE(text, std::string::npos) << k.text;
      EXPECT_EQ(screen.substr(at, text - at).find('\n'), std::string::npos)
          << k.name << " and its text on one row";
    }
  }
}

}  // namespace
}  // namespace kestrol
