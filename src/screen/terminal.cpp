#include "screen/terminal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/files.hpp"

namespace kestrol::terminal {
namespace {

int g_tty = -1;
termios g_found{};
bool g_haveFound = false;
// 1 while the screen is the program's; cleared by the first restore on any path.
volatile std::sig_atomic_t g_active = 0;
std::function<void()> g_leave;
// Prepared before any signal can need it: a handler may only write() it.
char g_reset[256];
std::size_t g_resetLen = 0;
int g_pipe[2] = {-1, -1};
bool g_claimed = false;

// Every signal whose default action ends the process: the terminal is given back first, then
// the process ends by the signal. The real-time signals end it too (below).
constexpr int kEndSignals[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGINT, SIGUSR1, SIGUSR2,  SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,  SIGPWR,  SIGSTKFLT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: only write() and tcsetattr().
void EmergencyRestore() {
  if (!g_active) return;
  g_active = 0;
  if (g_tty >= 0) {
    WriteAll(g_tty, g_reset, g_resetLen);
    if (g_haveFound) ::tcsetattr(g_tty, TCSADRAIN, &g_found);
  }
}

void OnFatalSignal(int sig) {
  const int saved = errno;
  EmergencyRestore();
  RemovePendingTemp();
  // The handler was installed with SA_RESETHAND: re-raising gives the default action, so the
  // parent sees the process end by this signal.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved;
}

void Notify(char what) {
  if (g_pipe[1] >= 0) {
    const ssize_t unused = ::write(g_pipe[1], &what, 1);
    (void)unused;
  }
}

void OnWinch(int) {
  const int saved = errno;
  Notify('w');
  errno = saved;
}
void OnTstp(int) {
  const int saved = errno;
  Notify('z');
  errno = saved;
}
void OnCont(int) {
  const int saved = errno;
  Notify('c');
  errno = saved;
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

void OnTerminate() {
  Restore();
  std::abort();
}

}  // namespace

std::string Find(int* tty_fd) {
  if (!::isatty(STDOUT_FILENO)) return "standard output is not a terminal";
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "no terminal to run on (/dev/tty cannot be opened)";
  *tty_fd = fd;
  return {};
}

void Claim(int tty_fd) {
  g_tty = tty_fd;
  g_haveFound = ::tcgetattr(tty_fd, &g_found) == 0;
  if (g_claimed) return;
  g_claimed = true;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  for (int sig : kEndSignals) Install(sig, OnFatalSignal, SA_RESETHAND);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnFatalSignal, SA_RESETHAND);
  for (int sig : kCrashSignals) Install(sig, OnFatalSignal, SA_RESETHAND | SA_NODEFER);
  // Nothing is written to a pipe whose reader may go: a write to one fails instead.
  Install(SIGPIPE, SIG_IGN, 0);
  // A write over the file-size limit must fail with EFBIG, where the all-or-nothing writes
  // cut back what they began, instead of ending the program in the middle of a record.
  Install(SIGXFSZ, SIG_IGN, 0);
  Install(SIGWINCH, OnWinch, SA_RESTART);
  Install(SIGTSTP, OnTstp, SA_RESTART);
  Install(SIGCONT, OnCont, SA_RESTART);
  std::set_terminate(OnTerminate);
  std::atexit(Restore);
}

void SetLeave(std::function<void()> leave, std::string emergency_reset) {
  g_leave = std::move(leave);
  g_resetLen = emergency_reset.copy(g_reset, sizeof g_reset);
  g_active = 1;
}

void Restore() {
  if (!g_active) return;
  g_active = 0;
  if (g_leave) g_leave();
  if (g_tty >= 0 && g_haveFound) ::tcsetattr(g_tty, TCSADRAIN, &g_found);
}

void RestoreAndExit(int code) {
  Restore();
  RemovePendingTemp();
  std::_Exit(code);
}

int SignalFd() {
  return g_pipe[0];
}

void StopSelf() {
  // While stopped, the default action must apply; our handler only asks the key loop to stop.
  Install(SIGTSTP, SIG_DFL, 0);
  ::raise(SIGTSTP);
  Install(SIGTSTP, OnTstp, SA_RESTART);
}

void ResetModes() {
  if (g_tty >= 0 && g_haveFound) ::tcsetattr(g_tty, TCSADRAIN, &g_found);
}

}  // namespace kestrol::terminal
