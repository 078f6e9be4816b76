// A preload library for the end-to-end tests: every read of a regular file of at least 1 MiB
// sleeps first (KESTROL_READ_DELAY_MS, 30 by default), as a slow disk would, so that a test can
// see what the program shows while it is still reading a large list. With KESTROL_READ_MARK
// set, the file it names is made once a read ends at the file's end with at least half the
// file read since the last read from its first byte: the list was read once to its end (a few
// reads from the top during a reading may come between).
//   LD_PRELOAD=build/tests/libkestrol_slow_read.so kestrol LIST

// The fortified headers define read and pread inline, which clang will not see defined again.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

// The bytes read since the last read from a large file's first byte.
std::atomic<long long> g_read{0};
std::atomic<bool> g_marked{false};

void Count(const struct stat& st, off_t at, ssize_t got) {
  if (got <= 0) return;
  if (at == 0) g_read = 0;
  g_read += got;
  const char* mark = std::getenv("KESTROL_READ_MARK");
  if (at + got >= st.st_size && 2 * g_read >= st.st_size && mark != nullptr &&
      !g_marked.exchange(true)) {
    const int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
}

// Sleeps before a read of a large regular file; true when the file is one.
bool DelayLarge(int fd, struct stat& st) {
  const int saved = errno;
  const bool large = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= (1 << 20);
  if (large) {
    const char* ms = std::getenv("KESTROL_READ_DELAY_MS");
    const long delay = ms ? std::strtol(ms, nullptr, 10) : 30;
    timespec left{delay / 1000, (delay % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  errno = saved;
  return large;
}

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  struct stat st {};
  if (!DelayLarge(fd, st)) return real(fd, buf, n);
  const int saved = errno;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  errno = saved;
  const ssize_t got = real(fd, buf, n);
  Count(st, at, got);
  return got;
}

extern "C" ssize_t pread(int fd, void* buf, size_t n, off_t at) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  struct stat st {};
  if (!DelayLarge(fd, st)) return real(fd, buf, n, at);
  const ssize_t got = real(fd, buf, n, at);
  Count(st, at, got);
  return got;
}

extern "C" ssize_t pread64(int fd, void* buf, size_t n, off64_t at) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  struct stat st {};
  if (!DelayLarge(fd, st)) return real(fd, buf, n, at);
  const ssize_t got = real(fd, buf, n, at);
  Count(st, at, got);
  return got;
}
