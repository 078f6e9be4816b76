// A preload library for the end-to-end tests: every fsync and fdatasync of the program sleeps
// first (KESTROL_FSYNC_DELAY_MS, 250 by default), as on a slow disk, so that a test reading the
// screen or a file before a save has ended fails every time instead of now and then.
//   LD_PRELOAD=build/tests/libkestrol_slow_fsync.so ctest --test-dir build -L e2e
#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace {

using SyncFn = int (*)(int);

void Delay() {
  const char* ms = std::getenv("KESTROL_FSYNC_DELAY_MS");
  const long delay = ms ? std::strtol(ms, nullptr, 10) : 250;
  timespec left{delay / 1000, (delay % 1000) * 1000000};
  // The whole delay, whatever signals come meanwhile; the caller's errno stays as it was.
  const int saved = errno;
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  errno = saved;
}

int Forward(const char* name, int fd) {
  auto real = reinterpret_cast<SyncFn>(dlsym(RTLD_NEXT, name));
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
  Delay();
  return Forward("fsync", fd);
}

extern "C" int fdatasync(int fd) {
  Delay();
  return Forward("fdatasync", fd);
}
