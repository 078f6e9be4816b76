// Console: what the program needs of a terminal. The real one draws with ncurses and decodes
// the terminal's key and mouse bytes; tests use a fake that replays queued input.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "screen/cell_grid.hpp"
#include "screen/palette.hpp"

namespace kestrol {

struct CursorState {
  int col = 1;
  int row = 1;
  bool visible = false;  // the underline cursor of a field editor, or none
};

// A mouse action on a cell of the screen (columns and rows from 1). A second press of the left
// button on the same cell soon after the first is a DoubleClick instead of a Click; each notch
// of the wheel is one WheelUp or WheelDown.
struct MouseEvent {
  enum class Action : std::uint8_t { Click, DoubleClick, WheelUp, WheelDown };
  Action action = Action::Click;
  int col = 0;
  int row = 0;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// One thing the user did: a key code as ReadKey delivers it, a mouse action, or a change of the
// terminal's size (the console's Rows() then says the height the screen should have).
struct Input {
  enum class Kind : std::uint8_t { Code, Mouse, Resize };
  Kind kind = Kind::Code;
  int code = 0;
  MouseEvent mouse;

  static Input Code(int c) { return Input{Kind::Code, c, {}}; }
  static Input Mouse(MouseEvent m) { return Input{Kind::Mouse, 0, m}; }
  static Input Resize() { return Input{Kind::Resize, 0, {}}; }
};

class Console {
 public:
  virtual ~Console() = default;
  // Shows the grid and the cursor. Called before every blocking key read and every delay, and
  // while a progress bar fills. A grid of fewer rows than the terminal leaves the rest clear.
  virtual void Present(const CellGrid& grid, const CursorState& cursor) = 0;
  // One key code as a PC keyboard delivers it: the character, or 0 for an extended key, whose
  // scan code the next call returns. Mouse actions met on the way are dropped.
  virtual int ReadKey() = 0;
  // The next key code or mouse action; with `resizes`, also Resize when the terminal's size
  // changed meanwhile. The scan code of an extended key is read with ReadKey. A console
  // without a mouse delivers key codes only.
  virtual Input ReadInput(bool resizes) {
    (void)resizes;
    return Input::Code(ReadKey());
  }
  // The height the screen should have now: the terminal's, from kMinScreenRows to
  // kMaxScreenRows rows, or the last such height while the terminal is too small.
  virtual int Rows() const { return kScreenRows; }
  // The width the screen should have now: 80, or the terminal's from kWideFromCols columns on
  // (up to kMaxScreenCols).
  virtual int Cols() const { return kScreenCols; }
  // Gives the terminal back as it was found, runs `other` (a program that takes the terminal
  // meanwhile), then takes the terminal over again and draws every cell anew. A console with
  // no terminal to give runs nothing and says so: false.
  virtual bool HandOver(const std::function<void()>& other) {
    (void)other;
    return false;
  }
  // Puts `text` in the terminal's clipboard (screen/clipboard.hpp): false, sending nothing, on
  // a terminal not known to take it.
  virtual bool CopyToClipboard(std::string_view text) {
    (void)text;
    return false;
  }
  virtual bool KeyPressed() = 0;
  // Takes in what the keyboard has sent, without waiting and without showing anything: a break
  // key ends the program here as it would in ReadKey, other keys wait for ReadKey. Long loops
  // call it every few thousand steps. A console without a break key has nothing to do.
  virtual void PollKeys() {}
  // As PollKeys, and then removes the first key waiting whose code is `code` (a plain key, not
  // the scan code of an extended one), leaving the others for ReadKey: true when there was
  // one. A long loop that a key may stop (Esc) asks it now and then. A console that keeps no
  // keys waiting has none.
  virtual bool TakeKey(int code) {
    PollKeys();
    (void)code;
    return false;
  }
  virtual void Sound(int hertz) = 0;
  virtual void Delay(int milliseconds) = 0;
  virtual void NoSound() = 0;
  // The colours the grid's attributes are shown in from now on (palette.hpp); a console that
  // draws no colours has nothing to change.
  virtual void SetTheme(Theme theme) { (void)theme; }
};

}  // namespace kestrol
