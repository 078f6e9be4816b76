// TextScreen: the cell grid with a text cursor and a current attribute, over a Console.
//
// Cursor output (Write, WriteLn) lands in the same cells that drawing code reads, so a later
// read returns it. ReadKey and Delay present the grid first, so whatever was drawn shows before
// the program waits.
//
// The grid starts as tall as the console says and changes height only through SetRows, which
// the browser calls when ReadEvent reports a resize and then draws everything anew. A dialog
// reading keys meanwhile keeps the height it was drawn at.
#pragma once

#include <cstdint>
#include <string_view>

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
  int ReadKey() {
    Present();
    return console_->ReadKey();
  }
  // One whole key press: ReadKey, and for an extended key the scan code after its 0.
  Key ReadKeyPress() {
    const int code = ReadKey();
    if (code != Key::kExtendedLead) return Key::Char(static_cast<unsigned char>(code));
    return Key::Scan(ReadKey());
  }
  // A key code or a mouse action, the grid presented first. A resize is left for ReadEvent.
  Input ReadInput() {
    Present();
    return console_->ReadInput(false);
  }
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
  void Advance();
  void NewLine();

  Console* console_;
  Geometry geometry_;
  CellGrid grid_;
  CursorState cursor_;
  std::uint8_t attr_ = 0x07;
  Theme theme_ = Theme::Classic;
  TextEncoding encoding_ = TextEncoding::Cp437;
};

}  // namespace kestrol
