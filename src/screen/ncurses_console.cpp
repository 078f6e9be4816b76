#include "screen/ncurses_console.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/clipboard.hpp"
#include "screen/cp437.hpp"
#include "screen/key_decoder.hpp"
#include "screen/palette.hpp"
#include "screen/terminal.hpp"
#include "screen/terminal_type.hpp"

// term.h defines macros named after every capability; these would clash with our own names.
#undef lines
#undef columns

namespace kestrol {
namespace {

constexpr char kMetaEscOn[] = "\x1b[?1036h";  // xterm: Alt sends ESC + key, not an 8-bit byte
constexpr char kMetaEscOff[] = "\x1b[?1036l";
// Presses and the wheel reported (1000), in the SGR form where the terminal has it (1006), which
// has no limit on the column and row; a terminal without it sends the older form.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// The notice shown instead of the screen while the terminal is too small, in the width it has.
std::string TooSmallNotice(int cols, int rows) {
  return "Kestrol needs a terminal of at least " + std::to_string(kScreenCols) + "x" +
         std::to_string(kMinScreenRows) + "; this one is " + std::to_string(cols) + "x" +
         std::to_string(rows) +
         ". Please enlarge it, or press Ctrl+C or F3 to leave (nothing is saved).";
}

// The words of text in lines of at most width characters; a longer word is cut.
std::vector<std::string> Wrapped(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  const auto w = static_cast<std::size_t>(width < 1 ? 1 : width);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > w) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.emplace_back(word.substr(0, w));
      word.remove_prefix(w);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > w)
      lines.push_back(std::exchange(line, {}));
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A terminfo string without its padding marks ($<5>), which only tputs understands.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

void WriteTty(int fd, const char* s) {
  const ssize_t unused = ::write(fd, s, std::strlen(s));
  (void)unused;
}

// What the terminal database says of a name, for the terminal on fd.
TermEntry LookUpTerm(const std::string& name, int fd) {
  int err = 0;
  if (setupterm(name.c_str(), fd, &err) != OK) return TermEntry::Missing;
  TERMINAL* entry = cur_term;
  const char* cup = tigetstr("cup");
  const bool moves = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(entry);
  return moves ? TermEntry::Usable : TermEntry::NoCursor;
}

// The character set the terminal is drawn in: the locale's, when one is set at all (LC_ALL,
// LC_CTYPE or LANG) and installed; otherwise nobody said what the terminal takes, and UTF-8,
// which every current terminal does, is used as before. Only the character type is set, so number
// formatting elsewhere stays as in the C locale. True when the set is UTF-8.
bool ChooseLocale() {
  // A locale named but not installed says nothing about the terminal either.
  const bool installed = std::setlocale(LC_CTYPE, "") != nullptr;
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
  };
  if (installed && (set("LC_ALL") || set("LC_CTYPE") || set("LANG"))) return false;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return true;
}

// What each byte of the grid is drawn as: its CP437 glyph, or, in a character set without
// it, its ASCII stand-in.
std::array<wchar_t, 256> GlyphsFor(bool utf8) {
  std::array<wchar_t, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    const auto glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<std::uint8_t>(b)));
    char buf[MB_LEN_MAX];
    std::mbstate_t state{};
    const bool fits =
        utf8 || glyph < 0x80 || std::wcrtomb(buf, glyph, &state) != static_cast<std::size_t>(-1);
    glyphs[b] = fits ? glyph : static_cast<wchar_t>(AsciiStandIn(static_cast<std::uint8_t>(b)));
  }
  return glyphs;
}

}  // namespace

struct TerminalConsole::Impl {
  int tty = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  bool xterm = false;
  bool mouse = false;      // the terminal reports the mouse when asked
  std::string afterLeave;  // attributes off, cursor shown: sent again on the normal screen
  bool closed = false;
  ColorMode mode = ColorMode::Mono;
  Theme theme = Theme::Classic;
  MonoAttrs monoAttrs;
  int pairs = 0;
  bool tooSmall = false;
  int rows = kScreenRows;       // the height the screen should have (Console::Rows)
  int cols = kScreenCols;       // and its width (Console::Cols)
  bool resized = false;         // the size changed since ReadInput last said so
  int drawnRows = -1;           // the grid's height at the last Draw
  int drawnCols = -1;           // and its width
  bool leadWhileSmall = false;  // an extended key's 0 came while the notice shows
  int cursorShown = -1;         // what curs_set was last given

  // How y reaches the clipboard, if at all.
  ClipboardWay clipboard = ClipboardWay::None;

  std::array<wchar_t, 256> glyphs{};  // GlyphsFor the terminal's character set
  std::vector<cchar_t> row;           // one row of the grid as Draw sends it
  CellGrid shown;
  CursorState cursor;
  KeyDecoder decoder;
  std::deque<Input> ready;

  void InitColors() {
    const chtype has = termattrs();
    monoAttrs = MonoAttrs{(has & A_BOLD) != 0, (has & A_UNDERLINE) != 0, (has & A_DIM) != 0};
    // NO_COLOR, whatever its value: drawn as on a terminal without colours.
    if (!has_colors() || std::getenv("NO_COLOR") != nullptr) return;
    start_color();
    // No use_default_colors(): attribute 7 is light grey on black, not the terminal's theme.
    mode = ModeFor(COLORS, COLOR_PAIRS);
    pairs = COLOR_PAIRS;
    if (mode == ColorMode::Mono) return;
    GivePairsTheirColors();
    // What lies beyond the screen's 80 columns is cleared to the screen's own black as well.
    wbkgdset(stdscr, ' ' | COLOR_PAIR(PairNumber(7, 0, mode)));
  }

  // Each pair's curses colours in the theme. With 8 colours a bright colour of the theme is
  // its dark one (the foreground then shows bold, LookFor).
  void GivePairsTheirColors() {
    const int fgCount = mode == ColorMode::Sixteen ? 16 : 8;
    const int mask = mode == ColorMode::Sixteen ? 15 : 7;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < fgCount; ++fg) {
        const int pair = PairNumber(fg, bg, mode);
        const TermColors c = ThemeColors(fg, bg, theme);
        if (pair < pairs)
          init_pair(static_cast<short>(pair), static_cast<short>(c.fg & mask),
                    static_cast<short>(c.bg & mask));
      }
  }

  void CheckSize() {
    tooSmall = LINES < kMinScreenRows || COLS < kScreenCols;
    if (tooSmall) return;
    rows = LINES < kMaxScreenRows ? LINES : kMaxScreenRows;
    cols = ScreenColsFor(COLS);
  }

  void Draw() {
    if (tooSmall) {
      werase(stdscr);
      const auto lines = Wrapped(TooSmallNotice(COLS, LINES), COLS);
      for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i)
        mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
      SetCursor(false);
      wnoutrefresh(stdscr);
      doupdate();
      drawnRows = -1;
      return;
    }
    // A grid of another height than last time leaves rows of the old one below it.
    if (drawnRows != shown.rows() || drawnCols != shown.cols()) werase(stdscr);
    drawnRows = shown.rows();
    drawnCols = shown.cols();
    const int last = shown.rows() < LINES ? shown.rows() : LINES;
    const int width = shown.cols() < COLS ? shown.cols() : COLS;
    row.resize(static_cast<std::size_t>(width) + 1);
    for (int r = 1; r <= last; ++r) {
      for (int c = 1; c <= width; ++c) {
        const CellLook look = mode == ColorMode::Mono
                                  ? MonoLook(shown.Attr(c, r), shown.Char(c, r), monoAttrs)
                                  : LookFor(shown.Attr(c, r), mode, pairs);
        attr_t a = A_NORMAL;
        if (look.bold) a |= A_BOLD;
        if (look.blink) a |= A_BLINK;
        if (look.reverse) a |= A_REVERSE;
        if (look.underline) a |= A_UNDERLINE;
        if (look.dim) a |= A_DIM;
        const wchar_t glyph[2] = {
            look.hideGlyph ? L' ' : glyphs[shown.Char(c, r)], 0};
        setcchar(&row[c - 1], glyph, a, static_cast<short>(look.pair), nullptr);
      }
      std::memset(&row[width], 0, sizeof row[width]);
      mvwadd_wchnstr(stdscr, r - 1, 0, row.data(), width);
    }
    SetCursor(cursor.visible);
    if (cursor.visible) wmove(stdscr, cursor.row - 1, cursor.col - 1);
    // wnoutrefresh + doupdate: ncurses compares with what the terminal shows and sends only
    // the cells that changed.
    wnoutrefresh(stdscr);
    doupdate();
  }

  void SetCursor(bool visible) {
    // A hidden cursor need not be put anywhere after an update: fewer bytes per frame.
    leaveok(stdscr, visible ? FALSE : TRUE);
    const int want = visible ? 1 : 0;
    if (cursorShown != want) {
      curs_set(want);
      cursorShown = want;
    }
  }

  void Resize() {
    winsize ws{};
    if (::ioctl(tty, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      // resize_term rather than resizeterm: we redraw everything ourselves right after.
      resize_term(ws.ws_row, ws.ws_col);
    CheckSize();
    resized = true;
    Repaint();
  }

  // Everything drawn again, whatever the terminal shows now.
  void Repaint() {
    werase(stdscr);
    clearok(curscr, TRUE);
    drawnRows = -1;
    Draw();
  }

  // The program's own terminal modes beside those curses sets.
  void EnterModes() {
    // Straight to the tty: putp would park them in stdio's buffer until the process ends.
    if (xterm) WriteTty(tty, kMetaEscOn);
    if (mouse) WriteTty(tty, kMouseOn);
  }

  void Leave() {
    if (screen == nullptr) return;
    curs_set(1);
    cursorShown = -1;
    endwin();
    // ncurses saves the cursor (DECSC) around scroll-region changes, with our colours and the
    // hidden cursor in force; terminals that keep one saved cursor for that and for the
    // alternate screen bring them back as the normal screen returns.
    WriteTty(tty, afterLeave.c_str());
    if (xterm) WriteTty(tty, kMetaEscOff);
    if (mouse) WriteTty(tty, kMouseOff);
  }

  // Another program takes the terminal meanwhile; as a suspension without the stop.
  void HandOver(const std::function<void()>& other) {
    Leave();
    terminal::ResetModes();
    other();
    reset_prog_mode();
    EnterModes();
    Resize();
  }

  void Suspend() {
    Leave();
    terminal::ResetModes();
    terminal::StopSelf();
    // Continued: doupdate after endwin puts the terminal back into the program's modes.
    EnterModes();
    Resize();
  }

  void Continued() {
    // Stopped from outside: the shell may have changed the tty modes meanwhile.
    reset_prog_mode();
    Resize();
  }

  // Waits up to timeout_ms (-1: no limit) for bytes or a signal and deals with what came.
  void Pump(int timeout_ms) {
    const int sigfd = terminal::SignalFd();
    pollfd fds[2] = {{tty, POLLIN, 0}, {sigfd, POLLIN, 0}};
    const int n = ::poll(fds, sigfd >= 0 ? 2 : 1, timeout_ms);
    if (n > 0 && sigfd >= 0 && (fds[1].revents & POLLIN)) {
      char what[16];
      const ssize_t got = ::read(sigfd, what, sizeof what);
      for (ssize_t i = 0; i < got; ++i) {
        if (what[i] == 'w') Resize();
        if (what[i] == 'z') Suspend();
        if (what[i] == 'c') Continued();
      }
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[256];
      const ssize_t got = ::read(tty, buf, sizeof buf);
      if (got > 0) {
        decoder.Feed(std::string_view(buf, static_cast<std::size_t>(got)), NowMs());
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal went away: nobody is left to read a key from.
        terminal::RestoreAndExit(128 + SIGHUP);
      }
    }
    decoder.Tick(NowMs());
    while (decoder.HasInput()) {
      const Input in = decoder.NextInput();
      if (in.kind == Input::Kind::Code) {
        if (in.code == key::BreakCode) terminal::RestoreAndExit(130);
        if (in.code == key::SuspendCode) {
          Suspend();
          continue;
        }
        if (in.code == key::RepaintCode) {
          Repaint();
          continue;
        }
      }
      if (tooSmall) {
        // Keys typed while the notice is shown would act on a screen nobody can see; F3
        // leaves, as the notice says.
        const bool lead = in.kind == Input::Kind::Code && in.code == Key::kExtendedLead;
        if (leadWhileSmall && in.kind == Input::Kind::Code && in.code == key::F3.code())
          terminal::RestoreAndExit(0);
        leadWhileSmall = lead;
        continue;
      }
      leadWhileSmall = false;
      ready.push_back(in);
    }
  }

  int WaitMs() const {
    const auto deadline = decoder.Deadline();
    if (!deadline) return -1;
    const std::int64_t left = *deadline - NowMs();
    return left < 0 ? 0 : static_cast<int>(left) + 1;
  }
};

TerminalConsole::TerminalConsole(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalConsole::~TerminalConsole() {
  Close();
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string* why) {
  int fd = -1;
  *why = terminal::Find(&fd);
  if (!why->empty()) {
    *why = "Kestrol needs a terminal: " + *why + ".";
    return nullptr;
  }
  const bool utf8 = ChooseLocale();
  // Our handlers first: curses installs its own only for signals still at their default.
  terminal::Claim(fd);

  auto impl = std::make_unique<Impl>();
  impl->tty = fd;
  impl->glyphs = GlyphsFor(utf8);
  // Separate descriptors for the FILEs, so closing them leaves the one the handlers use.
  impl->out = ::fdopen(::dup(fd), "w");
  impl->in = ::fdopen(::dup(fd), "r");
  if (impl->out == nullptr || impl->in == nullptr) {
    *why = "the terminal cannot be opened";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  const TermChoice choice =
      ChooseTerminal(term ? std::optional<std::string_view>(term) : std::nullopt,
                     [fd](const std::string& name) { return LookUpTerm(name, fd); });
  if (choice.use.empty()) {
    *why = choice.message;
    std::fclose(impl->out);
    std::fclose(impl->in);
    return nullptr;
  }
  if (!choice.message.empty()) std::fprintf(stderr, "%s\n", choice.message.c_str());
  impl->screen = newterm(choice.use.c_str(), impl->out, impl->in);
  if (impl->screen == nullptr) {
    *why = "Kestrol needs a terminal: the terminal type \"" + choice.use + "\" cannot be opened.";
    std::fclose(impl->out);
    std::fclose(impl->in);
    return nullptr;
  }
  impl->xterm = choice.use.starts_with("xterm");
  impl->mouse = !Capability("kmous").empty();
  impl->clipboard = ChooseClipboardWay(term ? std::optional<std::string_view>(term) : std::nullopt,
                                       !Capability("Ms").empty(), std::getenv("TMUX") != nullptr);

  raw();  // every byte comes to us, Ctrl+C and Ctrl+Z included
  noecho();
  nonl();
  // ncurses would cut an update short whenever a key is waiting; we want every frame whole.
  typeahead(-1);
  impl->InitColors();
  impl->CheckSize();
  impl->resized = false;  // the screen starts at this height
  impl->SetCursor(false);
  impl->EnterModes();

  impl->afterLeave = Capability("sgr0") + Capability("cnorm");
  std::string reset = impl->afterLeave + Capability("rmcup") + impl->afterLeave;
  if (impl->xterm) reset += kMetaEscOff;
  if (impl->mouse) reset += kMouseOff;
  Impl* raw = impl.get();
  terminal::SetLeave([raw] { raw->Leave(); }, reset);
  return std::unique_ptr<TerminalConsole>(new TerminalConsole(std::move(impl)));
}

void TerminalConsole::Close() {
  if (impl_->closed) return;
  impl_->closed = true;
  terminal::Restore();
  delscreen(impl_->screen);
  impl_->screen = nullptr;
  std::fclose(impl_->out);
  std::fclose(impl_->in);
}

void TerminalConsole::Present(const CellGrid& grid, const CursorState& cursor) {
  impl_->shown = grid;
  impl_->cursor = cursor;
  // A break typed while the program is busy takes effect at its next output.
  impl_->Pump(0);
  impl_->Draw();
}

int TerminalConsole::ReadKey() {
  for (;;) {
    const Input in = ReadInput(false);
    if (in.kind == Input::Kind::Code) return in.code;
  }
}

Input TerminalConsole::ReadInput(bool resizes) {
  for (;;) {
    if (resizes && impl_->resized) {
      impl_->resized = false;
      return Input::Resize();
    }
    if (!impl_->ready.empty()) {
      const Input in = impl_->ready.front();
      impl_->ready.pop_front();
      return in;
    }
    impl_->Pump(impl_->WaitMs());
  }
}

int TerminalConsole::Rows() const {
  return impl_->rows;
}

int TerminalConsole::Cols() const {
  return impl_->cols;
}

bool TerminalConsole::HandOver(const std::function<void()>& other) {
  impl_->HandOver(other);
  return true;
}

bool TerminalConsole::CopyToClipboard(std::string_view text) {
  const std::string bytes = ClipboardSequence(text, impl_->clipboard);
  if (bytes.empty()) return false;
  WriteTty(impl_->tty, bytes.c_str());
  return true;
}

bool TerminalConsole::KeyPressed() {
  impl_->Pump(0);
  for (const Input& in : impl_->ready)
    if (in.kind == Input::Kind::Code) return true;
  return false;
}

void TerminalConsole::PollKeys() {
  impl_->Pump(0);
}

bool TerminalConsole::TakeKey(int code) {
  impl_->Pump(0);
  auto& ready = impl_->ready;
  for (std::size_t i = 0; i < ready.size(); ++i) {
    if (ready[i].kind != Input::Kind::Code) continue;  // a mouse action is no key
    if (ready[i].code == Key::kExtendedLead) {
      ++i;  // its scan code
    } else if (ready[i].code == code) {
      ready.erase(ready.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void TerminalConsole::Sound(int) {
  beep();
}

void TerminalConsole::SetTheme(Theme theme) {
  if (impl_->theme == theme) return;
  impl_->theme = theme;
  if (impl_->mode == ColorMode::Mono) return;
  impl_->GivePairsTheirColors();
  impl_->Repaint();
}

void TerminalConsole::Delay(int milliseconds) {
  const std::int64_t end = NowMs() + milliseconds;
  for (std::int64_t now = NowMs(); now < end; now = NowMs())
    impl_->Pump(static_cast<int>(end - now));
}

int RunOnTerminal(const std::function<int(TextScreen&)>& body) {
  std::string why;
  auto console = TerminalConsole::Open(&why);
  if (!console) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  TextScreen screen(*console);
  int code = 0;
  try {
    code = body(screen);
  } catch (...) {
    console->Close();
    throw;
  }
  console->Close();
  return code;
}

}  // namespace kestrol
