#include "dialogs/yes_no_dialog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/filespec_dialog.hpp"
#include "dialogs/help_screen.hpp"
#include "model/records.hpp"
#include "screen/draw.hpp"
#include "support/recording_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::kGeometry;
using testing::RecordingConsole;
using testing::RowText;

// The codes as ReadKey delivers them, one at a time: an extended key is its lead and then its
// scan code, which the letters K and M share with Left and Right.
constexpr int Lead = Key::kExtendedLead, Tab = key::Tab.code(), Enter = key::Enter.code();
constexpr int Esc = key::Esc.code(), Left = key::Left.code(), Right = key::Right.code();
constexpr int Up = key::Up.code(), F1 = key::F1.code();
constexpr int K = 'K', M = 'M';

// The answers stand on row 13 at 25 rows, "Yes" in columns 34-36 and "No" in 44-45; a click
// there or on the cell either side gives that answer at once; anywhere else it does nothing.
TEST(YesNoDialog, AClickOnAnAnswerGivesIt) {
  using Act = MouseEvent::Action;
  const struct {
    Act action;
    int col;
    int row;
    std::vector<int> then;  // keys after the click
    Answer answer;
  } cases[] = {
      {Act::Click, 34, 13, {}, Answer::Yes},
      {Act::Click, 33, 13, {}, Answer::Yes},
      {Act::Click, 37, 13, {}, Answer::Yes},
      {Act::Click, 44, 13, {}, Answer::No},
      {Act::DoubleClick, 46, 13, {}, Answer::No},
      {Act::Click, 43, 13, {}, Answer::No},
      {Act::Click, 40, 13, {Enter}, Answer::Yes},  // between the answers
      {Act::Click, 44, 12, {Enter}, Answer::Yes},  // the row above
      {Act::Click, 47, 13, {Tab, Enter}, Answer::No},
      {Act::WheelDown, 44, 13, {Esc}, Answer::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
    RecordingConsole console;
    TextScreen s(console);
    console.Mouse(c.action, c.col, c.row);
    for (int k : c.then) console.Code(k);
    EXPECT_EQ(YesNoDialog(s, " Quit ", "Want to save changes ?"), c.answer);
    EXPECT_EQ(console.pending(), 0u);
  }
}

TEST(YesNoDialog, EveryAnswerPath) {
  struct Case {
    std::vector<int> keys;
    Answer answer;
  };
  const Case cases[] = {
      {{Enter}, Answer::Yes},
      {{Tab, Enter}, Answer::No},
      {{Tab, Tab, Enter}, Answer::Yes},
      {{Esc}, Answer::Cancel},
      {{Tab, Esc}, Answer::Cancel},
      {{Lead, Left, Enter}, Answer::No},
      {{Lead, Right, Enter}, Answer::No},
      {{K, Enter}, Answer::No},  // the letters share the arrows' codes
      {{M, K, Enter}, Answer::Yes},
      {{'x', Lead, Up, Enter}, Answer::Yes},  // other keys change nothing
      {{'y'}, Answer::Yes},                   // y and n answer at once, whatever is chosen
      {{Tab, 'Y'}, Answer::Yes},
      {{'n'}, Answer::No},
      {{'N'}, Answer::No},
      // An extended key whose scan code is a letter's code: Alt+2 (121, 'y'), the keypad's
      // plus (78, 'N').
      {{Lead, 'y', Lead, 'N', Tab, Enter}, Answer::No},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (int k : c.keys) trace += std::to_string(k) + " ";
    SCOPED_TRACE("keys " + trace);
    RecordingConsole console;
    TextScreen s(console);
    for (int k : c.keys) console.Code(k);
    EXPECT_EQ(YesNoDialog(s, " Quit ", "Want to save changes ?"), c.answer);
    EXPECT_EQ(console.pending(), 0u);
    // The wrappers: Esc is No for the two plain questions.
    for (int k : c.keys) console.Code(k);
    EXPECT_EQ(QuitDialog(s), c.answer == Answer::Yes);
    for (int k : c.keys) console.Code(k);
    EXPECT_EQ(ResetDialog(s), c.answer == Answer::Yes);
    for (int k : c.keys) console.Code(k);
    EXPECT_EQ(SaveChangesDialog(s), c.answer);
  }
}

TEST(YesNoDialog, DrawsTheQuestionAndShowsTheChoice) {
  RecordingConsole console;
  TextScreen s(console);
  console.Keys({Tab, Enter});
  ResetDialog(s);
  ASSERT_EQ(console.frames.size(), 2u);
  const CellGrid& first = console.frames[0];
  const CellGrid& swapped = console.frames[1];
  EXPECT_EQ(RowText(first, 9, 27, 35),
            std::string(1, cp437::TeeLeft) + " Reset " + std::string(1, cp437::TeeRight));
  EXPECT_EQ(first.Attr(28, 9), 0x1F) << "title white on blue";
  EXPECT_EQ(RowText(first, 11, 30, 48), "Reset all tagging ?");
  EXPECT_EQ(first.Attr(30, 11), 0x4F);
  EXPECT_EQ(RowText(first, 13, 34, 36), "Yes");
  EXPECT_EQ(RowText(first, 13, 44, 45), "No");
  EXPECT_EQ(first.Attr(34, 13), 0x4F) << "Yes chosen: white";
  EXPECT_EQ(first.Attr(44, 13), 0x48) << "No: dark grey";
  EXPECT_EQ(swapped.Attr(34, 13), 0x48);
  EXPECT_EQ(swapped.Attr(44, 13), 0x4F);
  EXPECT_EQ(first.Char(25, 9), static_cast<std::uint8_t>(cp437::CornerTL));
  EXPECT_EQ(first.Char(54, 15), static_cast<std::uint8_t>(cp437::CornerBR));
  EXPECT_EQ(s.attr() & 0x70, 0) << "background black afterwards";
}

// Each dialog over a busy screen (frame, entries, the cursor bar) leaves every byte as it was.
TEST(SmallDialogs, LeaveTheScreenAsTheyFoundIt) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::function<void(TextScreen&)> open;
  };
  Text80 pattern = "*";
  static constexpr KeyHelp kSomeHelp[] = {
      {key::F1, HelpGroup::Commands, "[F1]", "This help screen"},
      {key::Slash, HelpGroup::Search, "[/]", "Search all areas"}};
  const Case cases[] = {
      {"quit", {Tab, Enter}, [](TextScreen& s) { QuitDialog(s); }},
      {"reset", {Esc}, [](TextScreen& s) { ResetDialog(s); }},
      {"save", {Enter}, [](TextScreen& s) { SaveChangesDialog(s); }},
      {"filespec", {'A', 'B', Enter}, [&](TextScreen& s) { FileSpecDialog(s, pattern); }},
      {"help", {Lead, F1, 'x'}, [](TextScreen& s) { HelpScreen(s, kSomeHelp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    TextScreen s(console);
    DrawBox(s, 1, 1, 80, 3);
    DrawBox(s, 1, 23, 80, 3);
    for (int p = 1; p <= kGeometry.ListRows(); ++p) {
      s.GotoXY(1, kGeometry.ScreenRow(p));
      s.TextColor(p % 5);
      s.Write("entry " + std::to_string(p) + std::string(60, '.'));
    }
    ToggleHighlight(s, 7);
    const CellGrid before = s.grid();
    for (int k : c.keys) console.Code(k);
    c.open(s);
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_NE(console.frames.front(), before) << "the dialog drew something";
    EXPECT_TRUE(s.grid() == before) << "the grid differs after the dialog";
  }
}

}  // namespace
}  // namespace kestrol
