#include "e2e/pty_harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kestrol::e2e {
namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ANSI colour numbers (red 1, blue 4) back to the BIOS order of DOS attributes (blue 1, red 4),
// written out rather than computed so that a fault in the program's own mapping cannot cancel
// itself out here.
constexpr int kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

int Cell::DosAttr() const {
  if (fg < 0 || bg < 0 || fg > 15 || bg > 7) return -1;
  int f = kAnsiToDos[fg & 7] | (fg & 8);
  if (bold) f |= 8;
  const int b = kAnsiToDos[bg];
  return f | (b << 4) | (blink ? 0x80 : 0);
}

struct VtCallbacks {
  static int TermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* run = static_cast<PtyRun*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        run->cursorVisible_ = val->boolean != 0;
        break;
      case VTERM_PROP_ALTSCREEN:
        run->altScreen_ = val->boolean != 0;
        break;
      case VTERM_PROP_TITLE:
        run->title_ = val->string ? val->string : "";
        break;
      default:
        break;
    }
    return 1;
  }
  // Answers the terminal gives to queries go back to the child, as a real terminal's would.
  static void Output(const char* s, size_t len, void* user) {
    auto* run = static_cast<PtyRun*>(user);
    if (run->master_ >= 0 && !run->exited_) {
      const ssize_t unused = ::write(run->master_, s, len);
      (void)unused;
    }
  }
};

PtyRun::PtyRun(const std::string& binary, PtyOptions options)
    : cols_(options.cols), rows_(options.rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_row = static_cast<unsigned short>(rows_);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error("openpty failed");
  ::tcgetattr(slave_, &startModes_);

  // The test's own environment, less what the options unset or set: getenv finds the first
  // of two equal names, so a variable set here must not follow an inherited one.
  std::vector<std::string> dropped(options.unset.begin(), options.unset.end());
  for (const std::string& e : options.env) dropped.push_back(e.substr(0, e.find('=')));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TERM=", 5) != 0 &&
        std::none_of(dropped.begin(), dropped.end(), [&](const std::string& name) {
          return std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
        }))
      env.emplace_back(*e);
  if (!options.noTerm) env.push_back("TERM=" + options.term);
  for (auto& e : options.env) env.push_back(e);
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), options.args.begin(), options.args.end());

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(master_);
    // Crash tests must not leave core files behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (::login_tty(slave_) != 0) ::_exit(126);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> a, en;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) en.push_back(s.data());
    en.push_back(nullptr);
    ::execve(binary.c_str(), a.data(), en.data());
    ::_exit(127);
  }
  // The slave stays open here too, so that its modes can still be read after the child ends.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, &VtCallbacks::TermProp,
                                                 nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

namespace {
PtyOptions Options(std::vector<std::string> args, std::string term) {
  PtyOptions o;
  o.args = std::move(args);
  o.term = std::move(term);
  return o;
}
}  // namespace

PtyRun::PtyRun(const std::string& binary, std::vector<std::string> args, std::string term)
    : PtyRun(binary, Options(std::move(args), std::move(term))) {}

PtyRun::~PtyRun() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  if (vt_) vterm_free(vt_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtyRun::Pump(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
      // EIO once the child is gone, EAGAIN when drained: either way the clock decides waits,
      // so do not spin on a master that is always readable.
      if (n < 0 && errno != EAGAIN) ::usleep(5000);
      return;
    }
    output_.append(buf, static_cast<std::size_t>(n));
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
  }
}

void PtyRun::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN) {
        Pump(10);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool PtyRun::WaitQuiet(int quiet_ms, int timeout_ms) {
  const std::int64_t end = NowMs() + timeout_ms;
  std::int64_t lastData = NowMs();
  std::size_t seen = output_.size();
  for (;;) {
    const std::int64_t now = NowMs();
    if (now - lastData >= quiet_ms) return true;
    if (now >= end) return false;
    Pump(static_cast<int>(std::min<std::int64_t>(quiet_ms - (now - lastData), end - now)));
    if (output_.size() != seen) {
      seen = output_.size();
      lastData = NowMs();
    }
  }
}

bool PtyRun::WaitForText(std::string_view text, int timeout_ms) {
  const std::int64_t end = NowMs() + timeout_ms;
  while (ScreenText().find(text) == std::string::npos) {
    if (NowMs() >= end) return false;
    Pump(20);
  }
  return true;
}

bool PtyRun::WaitUntil(const std::function<bool(const PtyRun&)>& done, int timeout_ms) {
  const std::int64_t end = NowMs() + timeout_ms;
  while (!done(*this)) {
    if (NowMs() >= end) return false;
    Pump(20);
  }
  return true;
}

bool PtyRun::WaitSaveEnded(int row, int timeout_ms) {
  // The results stand from column 48; what follows the last one comes in the same update.
  const bool ended = WaitUntil(
      [row](const PtyRun& run) {
        return run.RowText(row).find("Updating tagged.lst file..:") != std::string::npos &&
               run.Text(48, row, 1) != " ";
      },
      timeout_ms);
  if (ended) WaitQuiet(30);
  return ended;
}

bool PtyRun::WaitForFile(const std::string& path, std::string_view bytes, int timeout_ms) {
  return WaitUntil([&](const PtyRun&) { return ReadFile(path) == bytes; }, timeout_ms);
}

bool PtyRun::WaitExit(int timeout_ms) {
  const std::int64_t end = NowMs() + timeout_ms;
  while (!exited_) {
    const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      break;
    }
    if (NowMs() >= end) return false;
    Pump(10);
  }
  WaitQuiet(50, 1000);
  return true;
}

void PtyRun::Signal(int sig) {
  ::kill(pid_, sig);
}

void PtyRun::WriteOver(std::string_view bytes) {
  const ssize_t n = ::write(slave_, bytes.data(), bytes.size());
  if (n != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("write to the tty failed");
  Pump(50);
}

void PtyRun::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  vterm_set_size(vt_, rows, cols);
  // Setting the size on the master sends SIGWINCH to the child's foreground process group.
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

int PtyRun::exit_code() const {
  if (!exited_ || !WIFEXITED(status_)) return -1;
  return WEXITSTATUS(status_);
}

int PtyRun::term_signal() const {
  if (!exited_ || !WIFSIGNALED(status_)) return 0;
  return WTERMSIG(status_);
}

Cell PtyRun::cell(int col, int row) const {
  VTermScreenCell c{};
  Cell out;
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c)) return out;
  out.ch = c.chars[0] == 0 ? U' ' : c.chars[0];
  auto index = [](const VTermColor& color, bool isDefault) {
    if (isDefault || !VTERM_COLOR_IS_INDEXED(&color)) return -1;
    return static_cast<int>(color.indexed.idx);
  };
  out.fg = index(c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg));
  out.bg = index(c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg));
  out.bold = c.attrs.bold;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  out.underline = c.attrs.underline != 0;
  return out;
}

std::string PtyRun::Text(int col, int row, int len) const {
  std::string s;
  for (int c = col; c < col + len && c <= cols_; ++c) s += Utf8(cell(c, row).ch);
  return s;
}

std::string PtyRun::RowText(int row) const {
  return Text(1, row, cols_);
}

std::string PtyRun::ScreenText() const {
  std::string s;
  for (int row = 1; row <= rows_; ++row) {
    if (row > 1) s += '\n';
    s += RowText(row);
  }
  return s;
}

int PtyRun::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int PtyRun::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

termios PtyRun::modes_now() const {
  termios t{};
  ::tcgetattr(slave_, &t);
  return t;
}

Cell PtyRun::PenLeft() {
  const int col = cursor_col();
  const int row = cursor_row();
  vterm_input_write(vt_, "X", 1);
  return cell(col, row);
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/kestrol-e2e-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, std::string_view content) const {
  const std::string p = path_ + "/" + name;
  std::ofstream(p, std::ios::binary)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
  return p;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DefaultConfig() {
  return std::string("\x01\x01\x01\x01\x01\x00\x05\x40\x38", 9);
}

Installation::Installation(const std::string& binary, std::optional<std::string> config) {
  namespace fs = std::filesystem;
  binary_ = home() + "/kestrol";
  // A hard link is a path of its own for /proc/self/exe and costs no copy; across file
  // systems only a copy will do.
  std::error_code ec;
  fs::create_hard_link(binary, binary_, ec);
  if (ec) fs::copy_file(binary, binary_);
  const fs::path readme = fs::path(binary).parent_path() / "README.NOW";
  if (fs::exists(readme)) fs::copy_file(readme, home() + "/README.NOW");
  if (config) home_.Write("KESTROL.CFG", *config);
}

std::optional<std::string> Installation::HomeFile(const std::string& name) const {
  return ReadFile(home() + "/" + name);
}

std::optional<std::string> Installation::WorkFile(const std::string& name) const {
  return ReadFile(work() + "/" + name);
}

PtyOptions Installation::Options(const std::string& list, const std::string& term) const {
  PtyOptions o;
  o.args = {list};
  o.term = term;
  o.cwd = work();
  return o;
}

std::string Counter(int index, int count) {
  return "\u2524 " + std::to_string(index) + ":" + std::to_string(count) + " \u251c";
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::unique_ptr<PtyRun> Launch(const std::string& binary, PtyOptions o) {
  const char* wrapper = std::getenv("KESTROL_E2E_WRAPPER");
  if (wrapper == nullptr || *wrapper == '\0') return std::make_unique<PtyRun>(binary, o);
  std::istringstream words(wrapper);
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  const std::string command = args.front();
  args.erase(args.begin());
  args.push_back(binary);
  args.insert(args.end(), o.args.begin(), o.args.end());
  o.args = std::move(args);
  return std::make_unique<PtyRun>(command, o);
}

std::string RestoreFaults(PtyRun& run) {
  std::string faults;
  if (!run.cursor_visible()) faults += "cursor hidden; ";
  if (run.alt_screen()) faults += "alternate screen; ";
  if (!SameModes(run.modes_now(), run.modes_at_start())) faults += "tty modes changed; ";
  const Cell pen = run.PenLeft();
  if (pen.fg != -1 || pen.bg != -1 || pen.bold || pen.blink || pen.reverse || pen.underline)
    faults += "attributes left set; ";
  return faults;
}

}  // namespace kestrol::e2e
