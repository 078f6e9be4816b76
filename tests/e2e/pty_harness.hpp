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
#include <functional>
#include <memory>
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
  bool noTerm = false;           // TERM not set at all
  std::string cwd;               // empty: the test's own
  std::vector<std::string> env;    // extra NAME=value entries
  std::vector<std::string> unset;  // names not passed on from the test's own environment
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
  // The limits are generous: they catch a hang, and a loaded 2-core machine under ASan or
  // valgrind can take seconds for a step.
  bool WaitQuiet(int quiet_ms = 100, int timeout_ms = 30000);
  // Reads output until the screen shows the text (UTF-8) somewhere.
  bool WaitForText(std::string_view text, int timeout_ms = 30000);
  // Reads output until done(*this) holds.
  bool WaitUntil(const std::function<bool(const PtyRun&)>& done, int timeout_ms = 30000);
  // Reads output until the save box's last step ("Updating tagged.lst file..:", on `row`) shows
  // its result: by then every file of the save is written and the box waits for a key.
  bool WaitSaveEnded(int row = 11, int timeout_ms = 30000);
  // Reads output until the file holds exactly `bytes`: for a step whose end the screen does
  // not show, such as the settings written as their box closes.
  bool WaitForFile(const std::string& path, std::string_view bytes, int timeout_ms = 30000);
  // Waits for the child to end and takes the rest of its output.
  bool WaitExit(int timeout_ms = 30000);
  void Signal(int sig);
  void Resize(int cols, int rows);
  // Bytes written to the terminal as another program on it would, past the child.
  void WriteOver(std::string_view bytes);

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

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// KESTROL.CFG as the settings dialog writes its defaults: ZOC, the four switches on, BBBS codes
// off, 14.4k.
std::string DefaultConfig();

// A program installed in a directory of its own, README.NOW beside it, with an empty working
// directory to start it in. The program keeps KESTROL.CFG and TAGGED.LST beside itself and
// writes its scripts to the current directory, so a test that runs the copy writes neither into
// the build tree nor into the samples.
class Installation {
 public:
  // config: the bytes of KESTROL.CFG; nothing leaves the file out, as at a first start.
  Installation(const std::string& binary, std::optional<std::string> config = DefaultConfig());
  const std::string& binary() const { return binary_; }
  const std::string& home() const { return home_.path(); }
  const std::string& work() const { return work_.path(); }
  std::optional<std::string> HomeFile(const std::string& name) const;
  std::optional<std::string> WorkFile(const std::string& name) const;
  // Runs the copy on `list` in the working directory.
  PtyOptions Options(const std::string& list, const std::string& term = "xterm-256color") const;

 private:
  TempDir home_;
  TempDir work_;
  std::string binary_;
};

// The entry counter on the header box's bottom edge: "┤ 5:120 ├".
std::string Counter(int index, int count);

// The tty modes that matter to a program given back: input, output, local and control flags and
// the control characters.
bool SameModes(const termios& a, const termios& b);

// Starts `binary` as PtyRun does, or, when KESTROL_E2E_WRAPPER is set, under that command line
// (its first word a full path, such as /usr/bin/valgrind ...): its words come first, then the
// program and its arguments.
std::unique_ptr<PtyRun> Launch(const std::string& binary, PtyOptions options);

// What is left of the running program on the terminal: "" when the cursor shows, attributes
// are reset, the normal screen is back and the tty has the modes it had before the start;
// otherwise what is wrong.
std::string RestoreFaults(PtyRun& run);

// Keys as an xterm sends them, in normal cursor mode.
namespace key {
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kDown[] = "\x1b[B";
inline constexpr char kRight[] = "\x1b[C";
inline constexpr char kLeft[] = "\x1b[D";
inline constexpr char kHome[] = "\x1b[H";
inline constexpr char kEnd[] = "\x1b[F";
inline constexpr char kPgUp[] = "\x1b[5~";
inline constexpr char kPgDn[] = "\x1b[6~";
inline constexpr char kIns[] = "\x1b[2~";
inline constexpr char kDel[] = "\x1b[3~";
inline constexpr char kF1[] = "\x1bOP";
inline constexpr char kF2[] = "\x1bOQ";
inline constexpr char kF3[] = "\x1bOR";
inline constexpr char kF4[] = "\x1bOS";
inline constexpr char kF5[] = "\x1b[15~";
inline constexpr char kF6[] = "\x1b[17~";
inline constexpr char kAltF[] =
    "\x1b"
    "f";
inline constexpr char kAltM[] = "\x1bm";
inline constexpr char kAltN[] = "\x1bn";
inline constexpr char kAltQ[] = "\x1bq";
inline constexpr char kAltX[] = "\x1bx";
// A lone Esc is told from the start of a sequence by the quiet after it: wait for its effect
// before the next key.
inline constexpr char kEsc[] = "\x1b";
inline constexpr char kEnter[] = "\r";
inline constexpr char kTab[] = "\t";
inline constexpr char kBackspace[] = "\x7f";
}  // namespace key

}  // namespace kestrol::e2e
