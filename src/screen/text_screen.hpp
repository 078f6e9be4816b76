// TextScreen: the cell grid with a text cursor and a current attribute, over a Console.
//
// Cursor output (Write, WriteLn) lands in the same cells that drawing code reads, so a later
// read returns it. ReadKey and Delay present the grid first, so whatever was drawn shows before
// the program waits.
//
// The grid starts as large as the console says and changes size only through SetSize, which
// the browser calls when ReadEvent reports a resize and then draws everything anew. While a
// dialog reads keys over it, ReadKey and ReadInput follow a resize themselves: the layers
// (ScreenLayer: the browser's screen at the bottom, each dialog open over it above) draw the
// screen anew at the new size, in order, and the dialog goes on reading.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/geometry.hpp"
#include "screen/keys.hpp"
#include "screen/text_encoding.hpp"

namespace kestrol {

// One whole thing the user did, as the browser takes it: a key press, a mouse action, or the
// terminal's new size in `rows` and `cols` (the screen's width: 80 below kWideFromCols).
struct Event {
  enum class Kind : std::uint8_t { Key, Mouse, Resize };
  Kind kind = Kind::Key;
  Key key = Key::Char(0);
  MouseEvent mouse;
  int rows = 0;
  int cols = kScreenCols;
};

class TextScreen;

// Something drawn on the screen that can draw itself again at another size: Keep is told
// before the size changes (the old grid is still there), Draw after it, bottom layer first.
// A layer is on the screen from its construction to its destruction, which come in reverse
// order.
class ScreenLayer {
 public:
  explicit ScreenLayer(TextScreen& s);
  virtual ~ScreenLayer();
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;
  virtual void Keep() {}
  virtual void Draw() = 0;

 protected:
  TextScreen& s_;
};

class TextScreen {
 public:
  explicit TextScreen(Console& console)
      : console_(&console),
        geometry_(console.Rows(), console.Cols()),
        grid_(console.Rows(), console.Cols()) {}

  CellGrid& grid() { return grid_; }
  const CellGrid& grid() const { return grid_; }
  Console& console() { return *console_; }
  // Where the frame, the list area and the dialogs stand on this screen.
  const Geometry& geometry() const { return geometry_; }
  int Rows() const { return grid_.rows(); }
  int Cols() const { return grid_.cols(); }
  // The colours: set once at start, before anything is drawn, since the cursor bar's
  // attributes follow them (BarXor).
  void SetTheme(Theme theme) {
    theme_ = theme;
    console_->SetTheme(theme);
  }
  Theme theme() const { return theme_; }
  // The character set of the list's text (text_encoding.hpp), for WriteText.
  void SetTextEncoding(TextEncoding encoding) { encoding_ = encoding; }
  TextEncoding text_encoding() const { return encoding_; }
  // The grid becomes `rows` tall (the rows both heights have keep their cells) and the geometry
  // follows; the caller draws the screen again.
  void SetRows(int rows) { SetSize(rows, grid_.cols()); }
  // The same for both sizes: the cells both grids have keep their place.
  void SetSize(int rows, int cols);
  // The screen at rows x cols drawn anew by its layers, on a cleared grid, when any is on it;
  // else only the size changes (SetSize).
  void FollowResize(int rows, int cols);

  // A colour up to 15 goes into bits 0-3 and clears bit 7; 16 and more put colour mod 16 into
  // bits 0-3 and set bit 7 (blink). Each keeps the other bits.
  void TextColor(int color);
  // colour mod 8 into bits 4-6.
  void TextBackground(int color);
  std::uint8_t attr() const { return attr_; }
  void SetAttr(std::uint8_t attr) { attr_ = attr; }

  // From 1; a position off the screen is ignored and the cursor stays.
  void GotoXY(int col, int row);
  int WhereX() const { return cursor_.col; }
  int WhereY() const { return cursor_.row; }

  void Write(std::string_view text);
  // The list's own text, read in its character set: returns the cells it took.
  int WriteText(std::string_view listText);
  void Write(char c);
  void WriteNumber(long long value);
  void WriteLn();
  void ClrScr();

  void SetCursorVisible(bool visible) { cursor_.visible = visible; }
  bool cursor_visible() const { return cursor_.visible; }
  const CursorState& cursor() const { return cursor_; }

  // Shows the grid now.
  void Present() { console_->Present(grid_, cursor_); }
  int ReadKey();
  // One whole key press: ReadKey, and for an extended key the scan code after its 0.
  Key ReadKeyPress() {
    const int code = ReadKey();
    if (code != Key::kExtendedLead) return Key::Char(static_cast<unsigned char>(code));
    return Key::Scan(ReadKey());
  }
  // A key code or a mouse action, the grid presented first. A resize is followed here while
  // a layer is on the screen (FollowResize), else left for ReadEvent.
  Input ReadInput();
  // A whole key press, a mouse action, or the height the terminal has now when it differs from
  // the grid's. The grid is presented first.
  Event ReadEvent();
  bool KeyPressed() { return console_->KeyPressed(); }
  // Console::PollKeys: the grid is not presented, so that a loop may call it often.
  void PollKeys() { console_->PollKeys(); }
  bool TakeKey(int code) { return console_->TakeKey(code); }
  void Sound(int hertz) { console_->Sound(hertz); }
  void Delay(int ms) {
    Present();
    console_->Delay(ms);
  }
  void NoSound() { console_->NoSound(); }

 private:
  friend class ScreenLayer;
  void Advance();
  void NewLine();
  // A resize read by a dialog: FollowResize to the console's size when it differs.
  void Follow();

  Console* console_;
  Geometry geometry_;
  CellGrid grid_;
  CursorState cursor_;
  std::uint8_t attr_ = 0x07;
  Theme theme_ = Theme::Classic;
  TextEncoding encoding_ = TextEncoding::Cp437;
  std::vector<ScreenLayer*> layers_;
};

}  // namespace kestrol
