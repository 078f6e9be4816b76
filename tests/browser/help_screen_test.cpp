#include "dialogs/help_screen.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "browser/browser.hpp"
#include "screen/draw.hpp"
#include "support/recording_console.hpp"
#include "support/screen_block.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::AttrsShow;
using testing::RecordingConsole;
using testing::RowText;
using testing::ScreenShows;

// The help's colours: the frame's light and dark sides, the labels and the texts on red, the
// title on blue.
const std::map<std::uint8_t, char> kHelpColours = {
    {0x4C, 'f'}, {0x40, 'd'}, {0x4F, 'L'}, {0x47, 't'}, {0x1F, 'T'}};

// The same, with the screen's own light grey on black.
const std::map<std::uint8_t, char> kHelpColoursOnBlack = {{0x4F, 'L'}, {0x47, 't'}, {0x07, '-'}};

// Codes as ReadKey delivers them: ';' is the scan code of F1.
constexpr int Lead = Key::kExtendedLead, F1 = key::F1.code();

TEST(HelpScreen, TwoColumnsOfKeysWithTheirTexts) {
  RecordingConsole console;
  TextScreen s(console);
  console.Code('x');
  HelpScreen(s, BrowserKeyHelp());
  ASSERT_EQ(console.frames.size(), 1u);
  const CellGrid& g = console.frames[0];
  EXPECT_TRUE(ScreenShows(g, 10, 6, R"(
+-} Help {-------------------------------------------------+
|                                                          |
| [F1]...: This help screen   [Home]...: Move to top       |
| [F2]...: Make script        [End]....: Move to end       |
| [F3]...: Quit Kestrol       [P-Up]...: One screen up     |
| [F4]...: Configure Kestrol  [P-Down].: One screen down   |
| [F5]...: View Tree          [Space]..: Tag/Untag file    |
| [F6]...: Information        [Ins]....: Tag/Untag all     |
| [Alt+F]: Set filespec       *........: Tag/Untag all     |
| [Alt+N]: New, reset all     [Enter]..: Move into subdir  |
| [Alt+Q]: Quit Kestrol       [->].....: Move into subdir  |
| [Alt+X]: Quit Kestrol       [Esc]....: One subdir back   |
| [Alt+M]: Toggle multiline   [<-].....: One subdir back   |
| [Tab]..: Toggle your_temp   [B-Space]: Back to root      |
|                                                          |
+----------------------------------------------------------+)"));
  EXPECT_TRUE(AttrsShow(g, 10, 6, R"(
fffTTTTTTffffffffffffffffffffffffffffffffffffffffffffffffffd
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffd
ffLLLLLLLLLttttttttttttttttfffLLLLLLLLLLLtttttttttttfffffffd
ffLLLLLLLLLtttttttttttffffffffLLLLLLLLLLLtttttttttttfffffffd
ffLLLLLLLLLttttttttttttfffffffLLLLLLLLLLLtttttttttttttfffffd
ffLLLLLLLLLtttttttttttttttttffLLLLLLLLLLLtttttttttttttttfffd
ffLLLLLLLLLtttttttttffffffffffLLLLLLLLLLLttttttttttttttffffd
ffLLLLLLLLLtttttttttttffffffffLLLLLLLLLLLtttttttttttttfffffd
ffLLLLLLLLLttttttttttttfffffffLLLLLLLLLLLtttttttttttttfffffd
ffLLLLLLLLLttttttttttttttfffffLLLLLLLLLLLttttttttttttttttffd
ffLLLLLLLLLttttttttttttfffffffLLLLLLLLLLLttttttttttttttttffd
ffLLLLLLLLLttttttttttttfffffffLLLLLLLLLLLtttttttttttttttfffd
ffLLLLLLLLLttttttttttttttttfffLLLLLLLLLLLtttttttttttttttfffd
ffLLLLLLLLLttttttttttttttttfffLLLLLLLLLLLttttttttttttffffffd
fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffd
fddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd)",
                        kHelpColours));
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
  // The box ends at row 21; the list row beside the strip is untouched.
  EXPECT_TRUE(ScreenShows(g, 10, 21, R"(
+----------------------------------------------------------+
     [/] [Alt+S]: Search all areas  [n] [F7]: Next hit         )"));
  EXPECT_TRUE(AttrsShow(g, 11, 22, R"(
---tLLLLLLLLLLLLLttttttttttttttttttLLLLLLLLLLttttttttt----)",
                        kHelpColoursOnBlack));
}

// At 24 rows the list area ends with the box: the strip takes the box's blank last row.
TEST(HelpScreen, AtTwentyFourRowsTheSearchKeysStandInTheBox) {
  RecordingConsole console(kMinScreenRows);
  TextScreen s(console);
  console.Code('x');
  HelpScreen(s, BrowserKeyHelp());
  EXPECT_TRUE(ScreenShows(console.frames.at(0), 10, 19, R"(
| [Tab]..: Toggle your_temp   [B-Space]: Back to root      |
|    [/] [Alt+S]: Search all areas  [n] [F7]: Next hit     |
+----------------------------------------------------------+)"));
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
  std::vector<Key> unlisted;
  for (const KeyHelp& k : help) {
    EXPECT_FALSE(std::string_view(k.name).empty()) << k.key.code();
    EXPECT_FALSE(std::string_view(k.text).empty()) << k.name;
    if (k.group == HelpGroup::Unlisted) unlisted.push_back(k.key);
  }
  // N and Shift+F7 go back as n and F7 go on; the strip has no room for them.
  EXPECT_EQ(unlisted, (std::vector<Key>{key::CapitalN, key::ShiftF7, key::Up, key::Down,
                                        key::SmallV, key::SmallY}));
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
