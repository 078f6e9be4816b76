// PtyRun: a program in a pseudo-terminal whose output feeds a libvterm screen, so end-to-end
// tests send keys as a terminal would and read back every cell as a terminal shows it.
//
//   e2e::PtyRun run(KESTROL_BINARY, {list}, "xterm");   // or PtyOptions for cwd, env, size
//   run.WaitQuiet();                      // output has settled
//   run.RowText(8);                       // "...Kestrol v1.1..."
//   run.cell(15, 7).DosAttr();            // 0x4C
//   run.Send("\x1b[B");                   // Down
//   run.WaitExit();  run.exit_code();
//
// Waits are timed by the clock, never by the pty's end of file: once the child has exited the
// master may keep returning EIO at once. Columns and rows count from 1.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace kestrol::e2e {

struct Cell {
  char32_t ch = 0;  // the first code point shown, 0 for an empty cell
  int fg = -1;      // palette index 0-255, or -1 for the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  // The DOS attribute byte these colours stand for: bright foreground from a palette index of
  // 8-15 or from bold, blink as bit 7. -1 when either colour is the terminal's default.
  int DosAttr() const;
};

struct PtyOptions {
  std::vector<std::string> args;
  std::string term = "xterm-256color";
  std::string cwd;               // empty: the test's own
  std::vector<std::string> env;  // extra NAME=value entries
  int cols = 80;
  int rows = 25;
};

class PtyRun {
 public:
  PtyRun(const std::string& binary, PtyOptions options);
  PtyRun(const std::string& binary, std::vector<std::string> args,
         std::string term = "xterm-256color");
  ~PtyRun();  // kills a child that is still running
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  void Send(std::string_view bytes);
  // Reads output until nothing came for quiet_ms; false when output never settled in time.
  bool WaitQuiet(int quiet_ms = 100, int timeout_ms = 10000);
  // Reads output until the screen shows the text (UTF-8) somewhere.
  bool WaitForText(std::string_view text, int timeout_ms = 10000);
  // Waits for the child to end and takes the rest of its output.
  bool WaitExit(int timeout_ms = 10000);
  void Signal(int sig);
  void Resize(int cols, int rows);

  bool exited() const { return exited_; }
  // Exit code, or -1 when the child ended by a signal (see term_signal) or has not ended.
  int exit_code() const;
  int term_signal() const;

  // Erased cells read as blanks, as they show.
  Cell cell(int col, int row) const;
  std::string Text(int col, int row, int len) const;  // UTF-8 of len cells from (col, row)
  std::string RowText(int row) const;
  std::string ScreenText() const;  // all rows, joined by '\n'
  int cursor_col() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursorVisible_; }
  bool alt_screen() const { return altScreen_; }
  const std::string& title() const { return title_; }

  // Everything the child wrote to the terminal, and its length.
  const std::string& output() const { return output_; }
  std::size_t bytes_written() const { return output_.size(); }
  // The tty's modes before the child started and now.
  const termios& modes_at_start() const { return startModes_; }
  termios modes_now() const;
  // The cell a character written now would get: the pen the child left behind.
  Cell PenLeft();

 private:
  void Pump(int timeout_ms);
  friend struct VtCallbacks;

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  termios startModes_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string title_;
  int cols_;
  int rows_;
};

// Bytes to UTF-8, and the UTF-8 of one code point.
std::string Utf8(char32_t cp);

// Makes a fresh directory under /tmp, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // Writes a file in the directory and returns its path.
  std::string Write(const std::string& name, std::string_view content) const;

 private:
  std::string path_;
};

}  // namespace kestrol::e2e
