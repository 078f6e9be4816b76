#include "platform/child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace kestrol {

std::vector<std::string> CommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < command.size()) {
    i = command.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    std::size_t end = command.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = command.size();
    words.emplace_back(command.substr(i, end - i));
    i = end;
  }
  return words;
}

namespace {

// As system() does: a Ctrl+C meant for the child reaches the whole foreground group, and must
// not end this program meanwhile. Ctrl+Z stops the child alone; WaitFor then stops this
// program too, so that the shell gets the terminal back.
class WhileWaiting {
 public:
  WhileWaiting() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      ::sigaction(kSignals[i], &ignore, &old_[i]);
  }
  ~WhileWaiting() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  WhileWaiting(const WhileWaiting&) = delete;
  WhileWaiting& operator=(const WhileWaiting&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTSTP};
  struct sigaction old_[std::size(kSignals)] = {};
};

// The child's status once it ended; a stop of the child stops this program, and the child
// goes on when the job is continued.
int WaitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return status;
    }
    if (!WIFSTOPPED(status)) return status;
    ::raise(SIGSTOP);
    ::kill(pid, SIGCONT);
  }
}

}  // namespace

int RunChild(const std::vector<std::string>& argv, std::string* why) {
  if (argv.empty()) {
    *why = "no program";
    return -1;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child reports a failed exec through the pipe, closed on a successful one.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    *why = std::strerror(errno);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    *why = std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (pid == 0) {
    ::close(report[0]);
    // The child gets the signals' ordinary behaviour back, whatever the program set.
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGXFSZ, SIGWINCH}) ::signal(sig, SIG_DFL);
    ::execvp(args[0], args.data());
    const int err = errno;
    const ssize_t unused = ::write(report[1], &err, sizeof err);
    (void)unused;
    ::_exit(127);
  }
  ::close(report[1]);
  const WhileWaiting waiting;
  int err = 0;
  ssize_t got;
  do got = ::read(report[0], &err, sizeof err);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  const int status = WaitFor(pid);
  if (got == static_cast<ssize_t>(sizeof err)) {
    *why = argv[0] + ": " + std::strerror(err);
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  *why = argv[0] + ": ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

}  // namespace kestrol
