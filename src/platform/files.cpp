#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/run_error.hpp"

namespace kestrol {

int DosErrorFromErrno(int err, FileOp op) {
  switch (err) {
    case ENOENT:
      return op == FileOp::Open ? dos::FileNotFound : dos::PathNotFound;
    case ENOTDIR:
      return dos::PathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a symbolic link where none is followed
    case ENXIO:  // a FIFO without a reader, a device that is not there
      return dos::AccessDenied;
    case EBADF:
      return dos::FileNotOpen;
    case ENOMEM:
      return dos::OutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::WriteError;
    case EWOULDBLOCK:  // a lock another program holds
      return dos::AccessDenied;
    default:
      break;
  }
  switch (op) {
    case FileOp::Write:
    case FileOp::Rename:
    case FileOp::MakeDir:
      return dos::WriteError;
    default:
      return dos::ReadError;
  }
}

void ThrowFileError(int err, FileOp op, const std::string& path, const char* why) {
  const int code = DosErrorFromErrno(err, op);
  throw FileError(
      code, RunErrorMessage(code, path + ": " + (why != nullptr ? why : std::strerror(err))), path);
}

namespace {

int OpenChecked(const FileSystem& fs, const std::string& path, int flags, mode_t mode = 0644) {
  if (int err = fs.Fault(FileOp::Open, path)) ThrowFileError(err, FileOp::Open, path);
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowFileError(errno, FileOp::Open, path);
  return fd;
}

constexpr char kNotRegular[] = "not a regular file";

// Opens a regular file for reading. Non-blocking, so that a FIFO or a device put in the file's
// place is refused at once instead of waiting for a writer; a regular file ignores the flag,
// which is taken off again all the same.
int OpenRegularForReading(const FileSystem& fs, const std::string& path) {
  const int fd = OpenChecked(fs, path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  struct stat st {};
  int err = 0;
  const char* why = nullptr;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    err = EACCES;
    why = kNotRegular;
  } else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    err = errno;
  }
  if (err != 0) {
    ::close(fd);
    ThrowFileError(err, FileOp::Open, path, why);
  }
  return fd;
}

// Writes go out in pieces of this size; the fault hook sees each, so a test can fail the n-th.
constexpr std::size_t kWriteChunk = 65536;

void WriteAll(const FileSystem& fs, int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    if (int err = fs.Fault(FileOp::Write, path)) ThrowFileError(err, FileOp::Write, path);
    const ssize_t n = ::write(fd, data.data(), std::min(data.size(), kWriteChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, FileOp::Write, path);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void CloseChecked(const FileSystem& fs, int fd, const std::string& path) {
  const int injected = fs.Fault(FileOp::Close, path);
  if (::close(fd) != 0 && errno != EINTR) ThrowFileError(errno, FileOp::Close, path);
  if (injected) ThrowFileError(injected, FileOp::Close, path);
}

// Closes on unwinding; Release() hands the descriptor to a checked close.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

std::string ReadAll(const FileSystem& fs, const std::string& path, std::size_t limit) {
  FdGuard fd{OpenRegularForReading(fs, path)};
  // Read straight into the string: a buffer of this size on the stack would not start under
  // a small stack limit.
  constexpr std::size_t kReadChunk = 65536;
  std::string out;
  while (out.size() < limit) {
    if (int err = fs.Fault(FileOp::Read, path)) ThrowFileError(err, FileOp::Read, path);
    const std::size_t had = out.size();
    const std::size_t want = std::min(kReadChunk, limit - had);
    out.resize(had + want);
    const ssize_t n = ::read(fd.fd, out.data() + had, want);
    out.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, FileOp::Read, path);
    }
    if (n == 0) break;
  }
  CloseChecked(fs, fd.Release(), path);
  return out;
}

}  // namespace

ByteFile::~ByteFile() {
  if (fd_ >= 0) ::close(fd_);
}

ByteFile::ByteFile(ByteFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), fs_(other.fs_) {
  other.fd_ = -1;
}

ByteFile& ByteFile::operator=(ByteFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    fs_ = other.fs_;
    other.fd_ = -1;
  }
  return *this;
}

ByteFile ByteFile::Duplicate() const {
  if (fd_ < 0) ThrowFileError(EBADF, FileOp::Open, path_);
  if (int err = fs_->Fault(FileOp::Open, path_)) ThrowFileError(err, FileOp::Open, path_);
  ByteFile f;
  f.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (f.fd_ < 0) ThrowFileError(errno, FileOp::Open, path_);
  f.path_ = path_;
  f.fs_ = fs_;
  return f;
}

std::int64_t ByteFile::Size() {
  if (fd_ < 0) ThrowFileError(EBADF, FileOp::Seek, path_);
  if (int err = fs_->Fault(FileOp::Seek, path_)) ThrowFileError(err, FileOp::Seek, path_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) ThrowFileError(errno, FileOp::Seek, path_);
  return st.st_size;
}

void ByteFile::Seek(std::int64_t pos) {
  if (fd_ < 0) ThrowFileError(EBADF, FileOp::Seek, path_);
  if (int err = fs_->Fault(FileOp::Seek, path_)) ThrowFileError(err, FileOp::Seek, path_);
  if (::lseek(fd_, pos, SEEK_SET) < 0) ThrowFileError(errno, FileOp::Seek, path_);
}

std::int64_t ByteFile::Position() const {
  return fd_ < 0 ? -1 : static_cast<std::int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

namespace {

// Up to n bytes of `fd`, from where it stands (`at` below 0) or from `at`: read again after a
// signal or a short read, until the end of the file.
std::size_t ReadFully(int fd, char* buf, std::size_t n, std::int64_t at, const std::string& path) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r =
        at < 0 ? ::read(fd, buf + got, n - got)
               : ::pread(fd, buf + got, n - got, static_cast<off_t>(at + std::int64_t(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, FileOp::Read, path);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace

std::size_t ByteFile::Read(char* buf, std::size_t n) {
  if (fd_ < 0) ThrowFileError(EBADF, FileOp::Read, path_);
  if (int err = fs_->Fault(FileOp::Read, path_)) ThrowFileError(err, FileOp::Read, path_);
  return ReadFully(fd_, buf, n, -1, path_);
}

std::size_t ByteFile::ReadAt(char* buf, std::size_t n, std::int64_t at) const {
  if (fd_ < 0) ThrowFileError(EBADF, FileOp::Read, path_);
  if (int err = fs_->Fault(FileOp::Read, path_)) ThrowFileError(err, FileOp::Read, path_);
  return ReadFully(fd_, buf, n, std::max<std::int64_t>(at, 0), path_);
}

void ByteFile::WillNeed(std::int64_t from, std::int64_t bytes) {
  if (fd_ >= 0 && from >= 0 && bytes > 0)
    (void)::posix_fadvise(fd_, static_cast<off_t>(from), static_cast<off_t>(bytes),
                          POSIX_FADV_WILLNEED);
}

void ByteFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  CloseChecked(*fs_, fd, path_);
}

bool FileSystem::FileExists(const std::string& path) const {
  if (path.empty()) return false;
  if (Fault(FileOp::Open, path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

ByteFile FileSystem::OpenRead(const std::string& path) const {
  ByteFile f;
  f.fd_ = OpenRegularForReading(*this, path);
  f.path_ = path;
  f.fs_ = this;
  return f;
}

std::vector<std::string> FileSystem::ReadTextLines(const std::string& path, std::size_t maxLen,
                                                   CtrlZ ctrlZ) const {
  return TextLines(ReadAll(*this, path, static_cast<std::size_t>(-1)), maxLen, ctrlZ);
}

std::vector<std::string> FileSystem::TextLines(std::string_view data, std::size_t maxLen,
                                               CtrlZ ctrlZ) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun that no line end closed yet
  bool marks = false;    // that line held a dropped Ctrl+Z
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == 26 && ctrlZ == CtrlZ::EndsFile) break;
    if (c == 26 && ctrlZ == CtrlZ::Dropped) {
      marks = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      // An empty line stays a line; one that held only end-of-file marks does not.
      if (pending || !marks) lines.push_back(std::move(line));
      line.clear();
      pending = marks = false;
      continue;
    }
    pending = true;
    if (line.size() < maxLen) line.push_back(c);
  }
  if (pending) lines.push_back(std::move(line));
  return lines;
}

std::string FileSystem::ReadBytes(const std::string& path, std::size_t n) const {
  return ReadAll(*this, path, n);
}

namespace {

mode_t CurrentUmask() {
  // The process is single-threaded, so reading the mask by setting it back is safe.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Whether the user may write the regular file `st` describes: its mode must grant someone
// write permission (root passes every permission check, so for root only the bits can tell a
// read-only file), and the system's check for this user must agree.
bool UserMayWrite(const std::string& path, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

namespace {

// The temporary file a replace is writing, for the end-of-program path to remove. Set and
// cleared with every signal held, so a handler sees a whole name or none.
char g_pendingTemp[PATH_MAX];
volatile std::sig_atomic_t g_pendingSet = 0;

// Holds every signal for its life.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

constexpr std::string_view kTempPrefix = ".kestrol-";
constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX
// A temporary file no process holds may still be one that was made a moment ago and is not
// locked yet: only one older than this is litter.
constexpr std::time_t kStaleSeconds = 60;

// Makes the temporary file from `tmpl` (its name written back there), locked for as long as
// it is open, and names it as pending.
int MakeTemp(std::string& tmpl) {
  SignalsHeld held;
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fd;
  (void)::flock(fd, LOCK_EX | LOCK_NB);  // a new file: nobody else can hold it
  if (tmpl.size() < sizeof g_pendingTemp) {
    std::memcpy(g_pendingTemp, tmpl.c_str(), tmpl.size() + 1);
    g_pendingSet = 1;
  }
  return fd;
}

// Removes or renames the pending temporary file, and forgets it in the same step.
int SettleTemp(const std::string& tmpl, const std::string* renameTo) {
  SignalsHeld held;
  const int rc =
      renameTo != nullptr ? ::rename(tmpl.c_str(), renameTo->c_str()) : ::unlink(tmpl.c_str());
  const int err = errno;
  g_pendingSet = 0;
  errno = err;
  return rc;
}

bool IsTempName(std::string_view name) {
  return name.size() == kTempPrefix.size() + kTempRandom && name.starts_with(kTempPrefix);
}

// Removes one entry of `dir` when it is a temporary file of this user that no process holds
// (a save that was killed): a live save keeps its file locked until it is renamed.
void RemoveIfStale(int dirFd, const char* name, std::time_t now) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      st.st_mtime + kStaleSeconds < now && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    struct stat named {};
    // Still the file that was looked at, not one put in its place since.
    if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino)
      (void)::unlinkat(dirFd, name, 0);
  }
  ::close(fd);
}

// The litter of saves that were killed, in the directory a file is replaced in.
void RemoveStaleTemps(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    if (IsTempName(e->d_name)) RemoveIfStale(::dirfd(d), e->d_name, now);
  }
  ::closedir(d);
}

}  // namespace

void RemovePendingTemp() {
  if (g_pendingSet) {
    ::unlink(g_pendingTemp);
    g_pendingSet = 0;
  }
}

std::string MadeText(const TextMaker& make) {
  std::string text;
  TextOut out([&](std::string_view block) { text.append(block); });
  make(out);
  out.Drain();
  return text;
}

void FileSystem::ReplaceFile(const std::string& path, std::string_view content) const {
  ReplaceFile(path, [content](TextOut& out) { out.append(content); });
}

void FileSystem::ReplaceFile(const std::string& path, const TextMaker& make) const {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string tmpl = (slash == std::string::npos ? std::string("./") : dir) + ".kestrol-XXXXXX";
  if (int err = Fault(FileOp::Open, path)) ThrowFileError(err, FileOp::Open, path);
  RemoveStaleTemps(dir);
  // The mode comes only from a regular file that is replaced: a symbolic link's target, a
  // FIFO or a device lends nothing, and no setuid, setgid or sticky bit survives.
  mode_t mode = 0666;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (!UserMayWrite(path, st))
      ThrowFileError(EACCES, FileOp::Open, path, "the file is read-only");
    mode = st.st_mode & 0777;
  }
  mode &= ~CurrentUmask();
  const int fd = MakeTemp(tmpl);
  if (fd < 0) ThrowFileError(errno, FileOp::Open, path);
  FdGuard guard{fd};
  try {
    TextOut out([&](std::string_view block) { WriteAll(*this, fd, block, path); });
    make(out);
    out.Drain();
    if (::fsync(fd) != 0) ThrowFileError(errno, FileOp::Write, path);
    if (::fchmod(fd, mode) != 0) ThrowFileError(errno, FileOp::Write, path);
    // The descriptor is gone after a checked close, failed or not: the guard must not close a
    // number that may already be reused.
    CloseChecked(*this, guard.Release(), path);
  } catch (...) {
    if (guard.fd >= 0) ::close(guard.Release());
    SettleTemp(tmpl, nullptr);
    throw;
  }
  if (int err = Fault(FileOp::Rename, path)) {
    SettleTemp(tmpl, nullptr);
    ThrowFileError(err, FileOp::Rename, path);
  }
  if (SettleTemp(tmpl, &path) != 0) {
    const int err = errno;
    SettleTemp(tmpl, nullptr);
    ThrowFileError(err, FileOp::Rename, path);
  }
}

namespace {

// Opens `path` for appending without following a symbolic link and without waiting on a FIFO,
// creating it when there is none; `created` tells whether this call made it.
int OpenForAppend(const FileSystem& fs, const std::string& path, bool& created) {
  if (int err = fs.Fault(FileOp::Open, path)) ThrowFileError(err, FileOp::Open, path);
  // Read as well as write: the last byte tells whether the file ends in a line end.
  const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  created = false;
  // Twice at most: the file may come or go between the two kinds of open.
  for (int attempt = 0;; ++attempt) {
    int fd = ::open(path.c_str(), flags);
    if (fd >= 0) return fd;
    if (errno == ENOENT && attempt < 2) {
      fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) {
        created = true;
        return fd;
      }
    }
    if (errno == EINTR || (errno == EEXIST && attempt < 2)) continue;
    if (errno == ELOOP) ThrowFileError(ELOOP, FileOp::Open, path, "a symbolic link, left alone");
    ThrowFileError(errno, FileOp::Open, path);
  }
}

}  // namespace

namespace {

// Takes the exclusive advisory lock on the open file, waiting up to `wait` for another program
// that holds it. A file system that keeps no locks is appended to without one, as it always was.
void LockForAppend(int fd, const std::string& path, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;
    if (std::chrono::steady_clock::now() >= until)
      ThrowFileError(EWOULDBLOCK, FileOp::Open, path, "in use by another program");
    const timespec pause{0, 20'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

// The bytes of the file from `from` to `size`.
std::string ReadRange(int fd, off_t from, off_t size, const std::string& path) {
  std::string bytes(static_cast<std::size_t>(size - from), '\0');
  bytes.resize(ReadFully(fd, bytes.data(), bytes.size(), from, path));
  return bytes;
}

// The bytes after the part seen of a file of `size` bytes: all of them when that part no
// longer ends as it did.
FileSystem::FileTail TailAfter(int fd, const FileSystem::SeenPart& seen, off_t size,
                               const std::string& path) {
  FileSystem::FileTail tail;
  const auto endLength = static_cast<std::int64_t>(seen.end.size());
  if (seen.bytes <= size && seen.bytes >= endLength &&
      ReadRange(fd, static_cast<off_t>(seen.bytes - endLength), static_cast<off_t>(seen.bytes),
                path) == seen.end)
    tail.from = seen.bytes;
  tail.bytes = ReadRange(fd, static_cast<off_t>(tail.from), size, path);
  return tail;
}

}  // namespace

FileSystem::SeenPart FileSystem::SeenOf(std::string_view bytes) {
  const std::size_t keep = std::min(bytes.size(), kSeenEnd);
  return {static_cast<std::int64_t>(bytes.size()), std::string(bytes.substr(bytes.size() - keep))};
}

FileSystem::SeenPart FileSystem::AppendFile(const std::string& path, const SeenPart& seen,
                                            const AppendMaker& make,
                                            std::chrono::milliseconds lockWait) const {
  return AppendFile(
      path, seen, [&](const FileTail& tail, TextOut& out) { out.append(make(tail)); }, lockWait);
}

FileSystem::SeenPart FileSystem::AppendFile(const std::string& path, const SeenPart& seen,
                                            const AppendStreamer& make,
                                            std::chrono::milliseconds lockWait) const {
  bool created = false;
  FdGuard fd{OpenForAppend(*this, path, created)};
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) ThrowFileError(errno, FileOp::Open, path);
  if (!S_ISREG(st.st_mode)) ThrowFileError(EACCES, FileOp::Open, path, kNotRegular);
  LockForAppend(fd.fd, path, lockWait);
  // Measured under the lock: what another program appended before it let go counts.
  if (::fstat(fd.fd, &st) != 0) ThrowFileError(errno, FileOp::Open, path);
  const off_t old = st.st_size;
  TextOut out([&](std::string_view block) { WriteAll(*this, fd.fd, block, path); });
  try {
    const FileTail tail = seen.bytes >= 0 ? TailAfter(fd.fd, seen, old, path) : FileTail{};
    if (old > 0) {
      char last = 0;
      if (::pread(fd.fd, &last, 1, old - 1) != 1) ThrowFileError(errno, FileOp::Read, path);
      if (last != '\n' && last != '\r') out.SetLead("\r\n");
    }
    make(tail, out);
    out.Drain();
    // Only what reached the disk counts: a full disk may show only here.
    if (out.Total() > 0 && ::fsync(fd.fd) != 0) ThrowFileError(errno, FileOp::Write, path);
    if (int err = Fault(FileOp::Close, path)) ThrowFileError(err, FileOp::Close, path);
  } catch (...) {
    // A record cut short would be read back as a name never fetched, and the retry would add
    // the rest a second time: the file goes back to what it was.
    if (created) {
      ::unlink(path.c_str());
    } else if (out.Total() > 0) {
      const int cut = ::ftruncate(fd.fd, old);
      (void)cut;  // nothing better is left to do; the first error is the one to report
    }
    throw;
  }
  const off_t size = old + static_cast<off_t>(out.Total());
  const off_t endFrom = std::max<off_t>(0, size - static_cast<off_t>(kSeenEnd));
  SeenPart now{static_cast<std::int64_t>(size), ReadRange(fd.fd, endFrom, size, path)};
  // The data is on the disk; a late error of close cannot take it back. Closing lets the lock go.
  ::close(fd.Release());
  return now;
}

void FileSystem::AppendFile(const std::string& path, std::string_view content) const {
  AppendFile(path, SeenPart{}, [&](const FileTail&) { return std::string(content); });
}

std::string FileSystem::ResolveName(const std::string& dir, std::string_view name) const {
  const std::string wanted(name);
  if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
    std::string found;
    while (const dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, wanted.c_str()) == 0) {
        found = e->d_name;
        // The exact spelling wins over another that differs only in case.
        if (found == wanted) break;
      }
    }
    ::closedir(d);
    if (!found.empty()) return dir + found;
  }
  return dir + wanted;
}

bool FileSystem::DirectoryWritable(const std::string& dir) const {
  if (Fault(FileOp::Write, dir)) return false;
  return ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

void FileSystem::CreateDirectories(const std::string& dir, unsigned mode) const {
  if (int err = Fault(FileOp::MakeDir, dir)) ThrowFileError(err, FileOp::MakeDir, dir);
  // Every prefix that ends at a "/", then the whole path: /a/b/ makes /a and /a/b.
  for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      ThrowFileError(errno, FileOp::MakeDir, part);
    }
    if (end == std::string::npos || end + 1 >= dir.size()) break;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) ThrowFileError(errno, FileOp::MakeDir, dir);
  if (!S_ISDIR(st.st_mode)) ThrowFileError(ENOTDIR, FileOp::MakeDir, dir);
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string VisibleText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = kControlStandIn;
  }
  return out;
}

std::string ShortenedPath(std::string_view path, std::size_t width) {
  if (path.size() <= width) return std::string(path);
  constexpr std::string_view kCut = "...";
  if (width <= kCut.size()) return std::string(path.substr(path.size() - width));
  return std::string(kCut) + std::string(path.substr(path.size() - (width - kCut.size())));
}

}  // namespace kestrol
