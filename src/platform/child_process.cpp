#include "platform/child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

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
  // As system() does: a Ctrl+C meant for the child reaches the whole foreground group, and must
  // not end this program meanwhile.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  int err = 0;
  ssize_t got;
  do got = ::read(report[0], &err, sizeof err);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  if (got == static_cast<ssize_t>(sizeof err)) {
    *why = argv[0] + ": " + std::strerror(err);
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  *why = argv[0] + ": ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

}  // namespace kestrol
