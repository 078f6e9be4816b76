// OnSmallDisk: runs a piece of a test on a nearly full disk of its own.
//
// A child process gets a private mount namespace (and, where the process lacks the right to
// make one, a user namespace that grants it) and mounts a tmpfs of the given size over a fresh
// directory; the body runs there and hands back a text. Machines that allow neither say why,
// and the caller skips.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "support/temp_dir.hpp"

namespace kestrol::testing {

struct SmallDiskRun {
  bool ran = false;  // false: no disk could be made; `text` says why
  std::string text;  // what the body returned, or the reason
};

namespace detail {
inline bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}
}  // namespace detail

// `body` gets the directory (ending in "/") on a tmpfs of `bytes` bytes.
inline SmallDiskRun OnSmallDisk(std::size_t bytes,
                                const std::function<std::string(const std::string&)>& body) {
  constexpr int kCannot = 77;
  TempDir dir;
  int fds[2];
  if (::pipe(fds) != 0) return {false, std::string("pipe: ") + std::strerror(errno)};
  const pid_t pid = ::fork();
  if (pid < 0) return {false, std::string("fork: ") + std::strerror(errno)};
  if (pid == 0) {
    ::close(fds[0]);
    auto say = [&](const std::string& text, int code) {
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::_exit(code);
    };
    auto cannot = [&](const char* what) {
      say(std::string(what) + ": " + std::strerror(errno), kCannot);
    };
    if (::unshare(CLONE_NEWNS) != 0) {
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) cannot("unshare");
      detail::WriteProcFile("/proc/self/setgroups", "deny");
      if (!detail::WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !detail::WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        cannot("user namespace maps");
      }
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) cannot("private mounts");
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      cannot("mount tmpfs");
    std::string text;
    try {
      text = body(dir.path());
    } catch (...) {
      say("the body threw", 1);
    }
    say(text, 0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannot) return {false, text};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {true, "the child failed (status " + std::to_string(status) + "): " + text};
  }
  return {true, text};
}

}  // namespace kestrol::testing
