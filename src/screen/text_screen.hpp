// TextScreen: the cell grid with a text cursor and a current attribute, over a Console.
//
// Cursor output (Write, WriteLn) lands in the same cells that drawing code reads, so a later
// read returns it. ReadKey and Delay present the grid first, so whatever was drawn shows before
// the program waits.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/geometry.hpp"
#include "screen/keys.hpp"

namespace kestrol {

class TextScreen {
 public:
  explicit TextScreen(Console& console) : console_(&console) {}

  CellGrid& grid() { return grid_; }
  const CellGrid& grid() const { return grid_; }
  Console& console() { return *console_; }
  // Where the frame, the list area and the dialogs stand on this screen.
  const Geometry& geometry() const { return geometry_; }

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
};

}  // namespace kestrol
