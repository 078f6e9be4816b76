// The real multiplexer: the splash through tmux, and Ctrl+Z as a shell job that comes back
// with the screen redrawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "e2e/pty_harness.hpp"

namespace kestrol::e2e {
namespace {

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

class Tmux {
 public:
  Tmux() : socket_("kestrol-e2e-" + std::to_string(::getpid())) {}
  ~Tmux() { Shell(Cmd("kill-server") + " 2>/dev/null"); }
  std::string Cmd(const std::string& args) const { return "tmux -L " + socket_ + " " + args; }
  std::string Capture() const { return Shell(Cmd("capture-pane -p -t k")); }
  void Keys(const std::string& keys) const { Shell(Cmd("send-keys -t k " + keys)); }
  // Polls the pane until it shows the text; the pane's own output has no end to wait for.
  bool WaitFor(const std::string& text, int timeout_ms = 10000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Capture().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
  }

 private:
  std::string socket_;
};

TEST(TmuxSmoke, SplashSuspendAndResume) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  // An interactive shell gives job control, so that Ctrl+Z really stops the program.
  Shell(tmux.Cmd("-f /dev/null new-session -d -s k -x 80 -y 25 'env PS1=\"$ \" sh -i'"));
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(std::string("'") + KESTROL_SCREEN_PROBE + " splash' Enter");
  ASSERT_TRUE(tmux.WaitFor("BBS Offline Kestroller")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Kestrol v1.1"), std::string::npos);
  EXPECT_NE(tmux.Capture().find("\u2591\u2591\u2591"), std::string::npos);

  tmux.Keys("C-z");
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("BBS Offline Kestroller"), std::string::npos);
  tmux.Keys("fg Enter");
  ASSERT_TRUE(tmux.WaitFor("BBS Offline Kestroller")) << tmux.Capture();

  tmux.Keys("x");
  tmux.Keys("'echo status=$?' Enter");
  EXPECT_TRUE(tmux.WaitFor("status=0")) << tmux.Capture();
}

}  // namespace
}  // namespace kestrol::e2e
