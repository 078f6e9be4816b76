#include "dialogs/filespec_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/draw.hpp"
#include "support/recording_console.hpp"
#include "support/screen_text.hpp"

namespace kestrol {
namespace {

using testing::RecordingConsole;
using testing::RowText;

constexpr Key L = key::Left, R = key::Right, Del = key::Del, Home = key::Home, End = key::End;
constexpr Key BS = key::Backspace, Enter = key::Enter, Esc = key::Esc;
constexpr Key Ch(unsigned char c) {
  return Key::Char(c);
}

TEST(FileSpecDialog, EditsTheWorkingCopy) {
  struct Case {
    const char* start;
    std::vector<Key> keys;
    const char* result;
  };
  // Left first ends the selection the box starts with, the cursor on the first character.
  const Case cases[] = {
      {"*", {L, Ch('A'), Enter}, "A*"},
      {"*", {L, Ch('a'), Enter}, "a*"},  // taken as typed
      {"*", {L, R, Ch('A'), Enter}, "*A"},
      {"*", {L, R, R, R, Ch('X'), Enter}, "*X"},  // Right stops one place after the end
      {"*.ZIP", {L, Del, Enter}, ".ZIP"},
      {"*", {L, R, Del, Enter}, "*"},  // Del past the end
      {"ABC", {L, R, R, BS, Enter}, "AC"},
      {"*", {L, BS, L, Ch('Q'), Enter}, "Q*"},  // Backspace and Left at position 1 do nothing
      {"*", {L, Home, End, Ch(' '), key::Tab, Enter}, "*"},
      {"123456789012", {L, Ch('X'), Enter}, "123456789012"},  // a thirteenth is refused
      {"12345678901", {L, Ch('X'), Ch('Y'), Enter}, "X12345678901"},
      {"*.TXT", {L, Del, Del, Del, Del, Del, Enter}, "*"},  // emptied: every file
      {"*", {Ch('A'), Ch('B'), Ch('C'), Esc}, "*"},
      {"*", {L, Ch(0xE1), Enter}, "\xE1*"},  // bytes above 127 are characters too
      // The selection: typing replaces the text, so F*2.ZIP is what was typed.
      {"*", {Ch('F'), Ch('*'), Ch('2'), Ch('.'), Ch('Z'), Ch('I'), Ch('P'), Enter}, "F*2.ZIP"},
      {"123456789012", {Ch('X'), Enter}, "X"},
      {"*.ZIP", {Del, Ch('A'), Enter}, "A"},
      {"*.ZIP", {BS, Enter}, "*"},
      {"*.ZIP", {R, Ch('X'), Enter}, "*.ZIPX"},  // Right ends it at the end
      {"*.ZIP", {End, BS, Enter}, "*.ZI"},
      {"*.ZIP", {Home, Ch('X'), Enter}, "X*.ZIP"},
      {"*.ZIP", {Ch(' '), key::Tab, key::Up, Ch('B'), Enter}, "B"},  // keys it refuses keep it
      {"*.ZIP", {Enter}, "*.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("from \"") + c.start + "\" to \"" + c.result + "\"");
    RecordingConsole console;
    TextScreen s(console);
    Text80 pattern = c.start;
    for (Key k : c.keys) console.Press(k);
    FileSpecDialog(s, pattern);
    EXPECT_EQ(pattern, c.result);
    EXPECT_EQ(console.pending(), 0u);
  }
}

TEST(FileSpecDialog, DrawsTheFieldWithTheCursorOnItsPosition) {
  RecordingConsole console;
  TextScreen s(console);
  s.TextColor(color::Normal);
  const CellGrid before = s.grid();
  Text80 pattern = "*.ZIP";
  console.Press({L, R, R, Ch('A'), Enter});
  FileSpecDialog(s, pattern);
  ASSERT_EQ(console.frames.size(), 8u);
  const CellGrid& open = console.frames[0];
  EXPECT_EQ(RowText(open, 9, 28, 37), " Filespec ");
  EXPECT_EQ(RowText(open, 11, 30, 50), "Filespec for viewing:");
  EXPECT_EQ(RowText(open, 13, 34, 45), "*.ZIP" + std::string(7, cp437::LightShade));
  EXPECT_EQ(open.Attr(34, 13), 0x71) << "the copy selected: blue on light grey";
  EXPECT_EQ(open.Attr(45, 13), 0x17) << "the shade light grey on blue";
  EXPECT_TRUE(console.cursors[0].visible);
  EXPECT_EQ(console.cursors[0].col, 34);
  EXPECT_EQ(console.cursors[0].row, 13);
  EXPECT_EQ(console.frames[2].Attr(34, 13), 0x1F) << "after Left: white on blue";
  EXPECT_EQ(console.cursors[6].col, 36) << "after Right, Right";
  EXPECT_EQ(RowText(console.frames[7], 13, 34, 45), "*.AZIP" + std::string(6, cp437::LightShade));
  EXPECT_EQ(console.cursors[7].col, 37);
  // Closed: cursor hidden, the text colour yellow on black, the screen as it was.
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(s.attr(), color::Highlight);
  EXPECT_TRUE(s.grid() == before);
  EXPECT_EQ(pattern, "*.AZIP");
}

}  // namespace
}  // namespace kestrol
