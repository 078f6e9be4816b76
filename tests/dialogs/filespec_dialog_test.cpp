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

constexpr int L = -75, R = -77, Del = -83, Home = -71, End = -79;  // extended keys
constexpr int BS = 8, Enter = 13, Esc = 27;

void Queue(RecordingConsole& c, const std::vector<int>& keys) {
  for (int k : keys) {
    if (k < 0) {
      c.Extended(-k);
    } else {
      c.Key(k);
    }
  }
}

TEST(FileSpecDialog, EditsTheWorkingCopy) {
  struct Case {
    const char* start;
    std::vector<int> keys;
    const char* result;
  };
  const Case cases[] = {
      {"*", {'A', Enter}, "A*"},  // the cursor starts on the first character
      {"*", {'a', Enter}, "a*"},  // taken as typed
      {"*", {R, 'A', Enter}, "*A"},
      {"*", {R, R, R, 'X', Enter}, "*X"},  // Right stops one place after the end
      {"*.ZIP", {Del, Enter}, ".ZIP"},
      {"*", {R, Del, Enter}, "*"},  // Del past the end
      {"ABC", {R, R, BS, Enter}, "AC"},
      {"*", {BS, L, 'Q', Enter}, "Q*"},  // Backspace and Left at position 1 do nothing
      {"*", {Home, End, ' ', 9, Enter}, "*"},
      {"123456789012", {'X', Enter}, "123456789012"},  // a thirteenth character is refused
      {"12345678901", {'X', 'Y', Enter}, "X12345678901"},
      {"*.TXT", {Del, Del, Del, Del, Del, Enter}, ""},
      {"*", {'A', 'B', 'C', Esc}, "*"},
      {"*", {0xE1, Enter}, "\xE1*"},  // bytes above 127 are characters too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("from \"") + c.start + "\" to \"" + c.result + "\"");
    RecordingConsole console;
    TextScreen s(console);
    Text80 pattern = c.start;
    Queue(console, c.keys);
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
  Queue(console, {R, R, 'A', Enter});
  FileSpecDialog(s, pattern);
  ASSERT_EQ(console.frames.size(), 6u);
  const CellGrid& open = console.frames[0];
  EXPECT_EQ(RowText(open, 9, 28, 37), " Filespec ");
  EXPECT_EQ(RowText(open, 11, 30, 50), "Filespec for viewing:");
  EXPECT_EQ(RowText(open, 13, 34, 45), "*.ZIP" + std::string(7, cp437::LightShade));
  EXPECT_EQ(open.Attr(34, 13), 0x1F) << "the copy white on blue";
  EXPECT_EQ(open.Attr(45, 13), 0x17) << "the shade light grey on blue";
  EXPECT_TRUE(console.cursors[0].visible);
  EXPECT_EQ(console.cursors[0].col, 34);
  EXPECT_EQ(console.cursors[0].row, 13);
  EXPECT_EQ(console.cursors[4].col, 36) << "after Right, Right";
  EXPECT_EQ(RowText(console.frames[5], 13, 34, 45), "*.AZIP" + std::string(6, cp437::LightShade));
  EXPECT_EQ(console.cursors[5].col, 37);
  // Closed: cursor hidden, the text colour yellow on black, the screen as it was.
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(s.attr(), color::Highlight);
  EXPECT_TRUE(s.grid() == before);
  EXPECT_EQ(pattern, "*.AZIP");
}

}  // namespace
}  // namespace kestrol
