// The real multiplexer: the program on a sample list through tmux, keys as tmux sends them,
// and Ctrl+Z as a shell job that comes back with the screen redrawn.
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
    return Poll([&] { return Capture().find(text) != std::string::npos; }, timeout_ms);
  }
  bool WaitGone(const std::string& text, int timeout_ms = 10000) const {
    return Poll([&] { return Capture().find(text) == std::string::npos; }, timeout_ms);
  }

 private:
  template <typename Done>
  static bool Poll(Done done, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
  }

  std::string socket_;
};

TEST(TmuxSmoke, BrowseSuspendResumeAndQuit) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Installation inst(KESTROL_BINARY);
  Tmux tmux;
  // An interactive shell gives job control, so that Ctrl+Z really stops the program.
  Shell(tmux.Cmd("-f /dev/null new-session -d -s k -x 80 -y 25 -c '" + inst.work() +
                 "' 'env PS1=\"$ \" sh -i'"));
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys("'" + inst.binary() + " " + KESTROL_SAMPLES_DIR + "/BBBS.LST' Enter");
  ASSERT_TRUE(tmux.WaitFor("BBBS-filelist")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Kestrol v1.1  BBS Offline Kestroller"), std::string::npos);
  ASSERT_TRUE(tmux.WaitFor("utils              <directory>")) << tmux.Capture();

  // Keys in tmux's own encoding, whatever TERM says inside.
  tmux.Keys("End");
  ASSERT_TRUE(tmux.WaitFor(Counter(9, 9))) << tmux.Capture();
  tmux.Keys("Home Down Enter");
  ASSERT_TRUE(tmux.WaitFor("BBBS.LST: /comms/*")) << tmux.Capture();

  tmux.Keys("C-z");
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("BBBS-filelist"), std::string::npos);
  tmux.Keys("fg Enter");
  ASSERT_TRUE(tmux.WaitFor("BBBS.LST: /comms/*")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("BBBS-filelist"), std::string::npos);
  EXPECT_NE(tmux.Capture().find("FOSSIL52.ZIP"), std::string::npos);

  tmux.Keys("F3");
  ASSERT_TRUE(tmux.WaitFor("Want to quit Kestrol ?")) << tmux.Capture();
  tmux.Keys("Enter");
  // Typed only once the program has given the screen back, so the shell reads it.
  ASSERT_TRUE(tmux.WaitGone("BBBS-filelist")) << tmux.Capture();
  tmux.Keys("'echo status=$?' Enter");
  EXPECT_TRUE(tmux.WaitFor("status=0")) << tmux.Capture();
}

}  // namespace
}  // namespace kestrol::e2e
