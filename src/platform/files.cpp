#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/run_error.hpp"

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

void ThrowFileError(int err, FileOp op, const std::string& path) {
  const int code = DosErrorFromErrno(err, op);
  throw RunError(code, "Runtime error " + std::to_string(code) + " (" + DosErrorText(code) +
                           "): " + path + ": " + std::strerror(err));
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

void WriteAll(const FileSystem& fs, int fd, std::string_view data, const std::string& path) {
  if (int err = fs.Fault(FileOp::Write, path)) ThrowFileError(err, FileOp::Write, path);
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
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
  FdGuard fd{OpenChecked(fs, path, O_RDONLY)};
  std::string out;
  char buf[65536];
  while (out.size() < limit) {
    if (int err = fs.Fault(FileOp::Read, path)) ThrowFileError(err, FileOp::Read, path);
    const std::size_t want = std::min(sizeof buf, limit - out.size());
    const ssize_t n = ::read(fd.fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, FileOp::Read, path);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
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

std::size_t ByteFile::Read(char* buf, std::size_t n) {
  if (fd_ < 0) ThrowFileError(EBADF, FileOp::Read, path_);
  if (int err = fs_->Fault(FileOp::Read, path_)) ThrowFileError(err, FileOp::Read, path_);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd_, buf + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, FileOp::Read, path_);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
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
  f.fd_ = OpenChecked(*this, path, O_RDONLY);
  f.path_ = path;
  f.fs_ = this;
  return f;
}

std::vector<std::string> FileSystem::ReadTextLines(const std::string& path, std::size_t maxLen,
                                                   bool stopAtCtrlZ) const {
  const std::string data = ReadAll(*this, path, static_cast<std::size_t>(-1));
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun that no line end closed yet
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (stopAtCtrlZ && c == 26) break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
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

void FileSystem::ReplaceFile(const std::string& path, std::string_view content) const {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string tmpl = (slash == std::string::npos ? std::string("./") : dir) + ".kestrol-XXXXXX";
  if (int err = Fault(FileOp::Open, path)) ThrowFileError(err, FileOp::Open, path);
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) ThrowFileError(errno, FileOp::Open, path);
  FdGuard guard{fd};
  try {
    WriteAll(*this, fd, content, path);
    if (::fsync(fd) != 0) ThrowFileError(errno, FileOp::Write, path);
    struct stat st {};
    // A replaced file keeps its permissions; a new one gets the usual 0666 under the umask.
    if (::stat(path.c_str(), &st) == 0) {
      ::fchmod(fd, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    // The descriptor is gone after a checked close, failed or not: the guard must not close a
    // number that may already be reused.
    CloseChecked(*this, guard.Release(), path);
  } catch (...) {
    if (guard.fd >= 0) ::close(guard.Release());
    ::unlink(tmpl.c_str());
    throw;
  }
  if (int err = Fault(FileOp::Rename, path)) {
    ::unlink(tmpl.c_str());
    ThrowFileError(err, FileOp::Rename, path);
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    ThrowFileError(err, FileOp::Rename, path);
  }
}

void FileSystem::AppendFile(const std::string& path, std::string_view content) const {
  // Non-blocking: a FIFO in the file's place fails at once (ENXIO) instead of waiting for a
  // reader that never comes. A regular file ignores the flag.
  FdGuard fd{OpenChecked(*this, path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK)};
  WriteAll(*this, fd.fd, content, path);
  CloseChecked(*this, fd.Release(), path);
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

}  // namespace kestrol
