// Console: what the program needs of a terminal. The real one draws with ncurses and decodes
// the terminal's key bytes; tests use a fake that replays queued keys.
#pragma once

#include "screen/cell_grid.hpp"

namespace kestrol {

struct CursorState {
  int col = 1;
  int row = 1;
  bool visible = false;  // the underline cursor of a field editor, or none
};

class Console {
 public:
  virtual ~Console() = default;
  // Shows the grid and the cursor. Called before every blocking key read and every delay, and
  // while a progress bar fills.
  virtual void Present(const CellGrid& grid, const CursorState& cursor) = 0;
  // One key code as a PC keyboard delivers it: the character, or 0 for an extended key, whose
  // scan code the next call returns.
  virtual int ReadKey() = 0;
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
};

}  // namespace kestrol
