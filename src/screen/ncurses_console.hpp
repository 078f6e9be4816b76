// TerminalConsole: the real console, the cell grid mirrored onto a terminal through ncursesw,
// and keys read from the tty's raw bytes by our own KeyDecoder.
//
// Output: every cell through the fixed code page 437 glyph table, so no byte of the grid ever
// reaches the terminal as a control code; DOS colours mapped to the terminal's in the theme
// chosen (none at all when NO_COLOR is set, whatever its value); only the cells
// that changed since the last Present are sent. The screen is as tall as the terminal (up to
// kMaxScreenRows) and stands at its left, 80 columns wide with the columns beyond cleared, or
// as wide as the terminal from kWideFromCols columns on; a terminal smaller than
// 80x24 shows a notice naming its size (keys other than Ctrl+C and F3 are ignored) until it is
// large enough again. Mouse presses and the wheel are reported where the terminal can.
//
// Keys: Ctrl+C ends the program at once with exit code 130, nothing saved, whenever the tty is
// read: in a key read, at each Present and at each PollKeys of a long loop. Keys read while the
// program is busy are kept, in order, for the next ReadKey. Ctrl+Z suspends it as a shell job
// and the screen is redrawn on return. Ctrl+L draws every cell again.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "screen/console.hpp"
#include "screen/text_screen.hpp"

namespace kestrol {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal; nothing, with *why saying what is missing, when there is none.
  static std::unique_ptr<TerminalConsole> Open(std::string* why);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const CellGrid& grid, const CursorState& cursor) override;
  int ReadKey() override;
  Input ReadInput(bool resizes) override;
  int Rows() const override;
  int Cols() const override;
  bool HandOver(const std::function<void()>& other) override;
  bool CopyToClipboard(std::string_view text) override;
  bool KeyPressed() override;
  void PollKeys() override;
  bool TakeKey(int code) override;
  void Sound(int hertz) override;  // the terminal bell; there is no pitch to give
  void Delay(int milliseconds) override;
  void NoSound() override {}
  void SetTheme(Theme theme) override;

  // Gives the terminal back as it was found. Also runs on every other way out.
  void Close();

  struct Impl;

 private:
  explicit TerminalConsole(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Runs body on the terminal and returns its exit code. The terminal is given back before this
// returns and before any exception from body travels on, so an error message printed by the
// caller lands on the normal screen. Without a terminal it writes one line saying so on
// standard error and returns 1, having written nothing to standard output.
int RunOnTerminal(const std::function<int(TextScreen&)>& body);

}  // namespace kestrol
