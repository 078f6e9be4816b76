// The file layer: DOS file semantics on Linux.
//
// Every failing open, read, seek, write or close throws RunError with the DOS error number of
// the errno (2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 read error, 101 write error, 103 file not open) and a message naming the number, its
// meaning and the file. Only FileExists reports failure through its result.
//
// Text files written end their lines with CR LF; text files read accept CR LF, LF and CR.
// Only regular files are read or appended to: a FIFO, a device or a directory in a file's place
// is refused at once (access denied) and never waited on.
//
// Replacing a file writes a temporary file beside it (.kestrol-XXXXXX) and renames it over the
// old one, so a failure never leaves half a file. A program ended by a signal removes the one it
// was writing (RemovePendingTemp); one left by a program killed outright is removed by the next
// replace in that directory: the temporary file is locked (flock) while it is written, and the
// kernel lets the lock go however its process ends, so one of this user's that no process
// holds, untouched for a minute, is litter. Locks, not process ids in the names, because a
// directory may be shared by hosts or containers whose process ids mean nothing here. A file the
// user may not write is not replaced, and the new file takes only the permission bits of a regular
// file it replaces, under the umask.
//
// Appending is all or nothing: on any failure the file is cut back to what it was.
//
// Tests inject failures through FileSystem::SetFault: the hook sees every operation and its
// path and returns an errno to fail it with, or 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_error.hpp"

namespace kestrol {

enum class FileOp { Open, Read, Seek, Write, Close, Rename, MakeDir };

using FaultHook = std::function<int(FileOp, const std::string& path)>;

// The DOS error number for an errno met in an operation.
int DosErrorFromErrno(int err, FileOp op);
// A failed file operation: the RunError of its DOS number, and the file it was done on.
class FileError : public RunError {
 public:
  FileError(int code, const std::string& message, std::string path)
      : RunError(code, message), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Throws FileError for errno `err` met while doing `op` on `path`. The message names the
// number, its meaning, the file and `why`, or the system's text for the errno when none is given.
[[noreturn]] void ThrowFileError(int err, FileOp op, const std::string& path,
                                 const char* why = nullptr);

class FileSystem;

// A text made in pieces and handed on in blocks of 64 KiB as it grows, so that a big file is
// written without ever being held whole. A lead (a line end that only goes before something)
// is handed on before the first byte appended, and not at all when nothing is.
class TextOut {
 public:
  using Flush = std::function<void(std::string_view block)>;
  static constexpr std::size_t kBlock = 65536;
  explicit TextOut(Flush flush) : flush_(std::move(flush)) {}
  void append(std::string_view s) {
    if (!lead_.empty() && !s.empty()) TakeLead();
    while (buf_.size() + s.size() >= kBlock) {
      const std::size_t take = kBlock - buf_.size();
      buf_.append(s.substr(0, take));
      s.remove_prefix(take);
      Hand();
    }
    buf_.append(s);
  }
  void append(std::size_t n, char c) { append(std::string(n, c)); }
  TextOut& operator+=(std::string_view s) {
    append(s);
    return *this;
  }
  void SetLead(std::string lead) { lead_ = std::move(lead); }
  // Hands on what is left; then the whole text has been handed on.
  void Drain() {
    if (!buf_.empty()) Hand();
  }
  std::uint64_t Total() const { return handed_ + buf_.size(); }

 private:
  void TakeLead() {
    const std::string lead = std::move(lead_);
    lead_.clear();
    append(lead);
  }
  void Hand() {
    flush_(buf_);
    handed_ += buf_.size();
    buf_.clear();
  }
  Flush flush_;
  std::string buf_;
  std::string lead_;
  std::uint64_t handed_ = 0;
};
// Makes a text into a TextOut.
using TextMaker = std::function<void(TextOut& out)>;
// The whole text `make` makes, in one string: for tests and small files.
std::string MadeText(const TextMaker& make);

// A file of single bytes opened for reading: the list file.
class ByteFile {
 public:
  ByteFile() = default;
  ~ByteFile();
  ByteFile(ByteFile&& other) noexcept;
  ByteFile& operator=(ByteFile&& other) noexcept;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Another descriptor of the same open file, so that closing one leaves the other: a file
  // renamed, deleted or replaced by name since it was opened is still read as it was.
  ByteFile Duplicate() const;
  std::int64_t Size();
  void Seek(std::int64_t pos);
  // Where Read reads next (-1 on a file that is not open), for a reading's progress; never
  // throws.
  std::int64_t Position() const;
  // Reads up to n bytes; returns how many were read (fewer only at the end of the file).
  std::size_t Read(char* buf, std::size_t n);
  // Reads up to n bytes from `at` without moving the position Read and Seek use; returns how
  // many were read (fewer only at the end of the file). Two threads may call it at once on one
  // file (a fault hook then sees both).
  std::size_t ReadAt(char* buf, std::size_t n, std::int64_t at) const;
  // Asks the system to start reading `bytes` bytes from `from` into memory now, so that the
  // reads that come to them find them there. Only a hint, which never fails.
  void WillNeed(std::int64_t from, std::int64_t bytes);
  void Close();
  const std::string& path() const { return path_; }

 private:
  friend class FileSystem;

  int fd_ = -1;
  std::string path_;
  const FileSystem* fs_ = nullptr;
};

class FileSystem {
 public:
  void SetFault(FaultHook hook) { fault_ = std::move(hook); }
  // errno to fail `op` on `path` with, or 0; consulted by every operation.
  int Fault(FileOp op, const std::string& path) const { return fault_ ? fault_(op, path) : 0; }

  // A regular file that can be opened for reading. Never throws.
  bool FileExists(const std::string& path) const;

  // A regular file opened for reading; anything else is refused without waiting on it.
  ByteFile OpenRead(const std::string& path) const;

  // What a DOS end-of-file mark (byte 26, Ctrl+Z) means in a text file read.
  enum class CtrlZ {
    Keep,      // an ordinary character
    EndsFile,  // the end of the text: nothing after it is read (README.NOW)
    // No character at all: every one is dropped, and a line that held nothing else is no line.
    // For a file that is appended to after such a mark (TAGGED.LST).
    Dropped,
  };

  // The whole file's lines, each cut to maxLen bytes (the rest of a longer line is skipped).
  // Line ends CR LF, LF or CR; a last line without an end is still a line; an empty file has
  // none.
  std::vector<std::string> ReadTextLines(const std::string& path, std::size_t maxLen,
                                         CtrlZ ctrlZ = CtrlZ::Keep) const;
  // The lines of text already read, as ReadTextLines cuts them.
  static std::vector<std::string> TextLines(std::string_view data, std::size_t maxLen,
                                            CtrlZ ctrlZ = CtrlZ::Keep);
  // The first n bytes of the file, or fewer when it is shorter.
  std::string ReadBytes(const std::string& path, std::size_t n) const;

  // Replaces (or creates) the file with `content` through a temporary file and a rename.
  // A regular file that is read-only is refused (access denied) and stays as it was:
  // read-only means that its mode grants write permission to no one, or that the system
  // denies this user writing it (root may write any file, so the bits decide for root). The
  // new file's mode is that of the regular file it replaces, masked to 0777 and the umask
  // (never setuid, setgid or sticky), else 0666 under the umask.
  void ReplaceFile(const std::string& path, std::string_view content) const;
  // The same with the content written as `make` makes it, block by block: a failure of the
  // making (an exception) is one of the replace, and the old file stays.
  void ReplaceFile(const std::string& path, const TextMaker& make) const;
  // Appends `content` (whole lines) to a regular file, created when there is none. The path
  // is not followed when it is a symbolic link: that and any other kind of file are refused
  // (access denied) and left alone. When the file does not end in a line end, a CR LF goes
  // first, so the content starts a line of its own and the old bytes stay as they were.
  // All or nothing: on any failure the file is cut back to its old length (a file this call
  // created is removed) before the error is thrown.
  void AppendFile(const std::string& path, std::string_view content) const;
  // The same, holding an exclusive advisory lock (flock) on the file from before it is measured
  // until the content is on the disk, so that two programs appending to one file each see what
  // the other added. `seen` is what the caller saw of the file before: `make` is given the
  // bytes after that part (the whole file when the part no longer ends as seen: the file was
  // put back or rewritten since; nothing when `seen.bytes` is negative) and returns the
  // content to append, which may be empty. A lock held by another program is waited for up to
  // `lockWait`, then the call fails with access denied; a file system that keeps no locks is
  // appended to without one. Returns what is now seen: the whole file.
  struct SeenPart {
    std::int64_t bytes = -1;  // how many from the start
    std::string end;          // the last of them, at most kSeenEnd
  };
  // Long enough to hold a dozen records that differ in their names, not only in their dates.
  static constexpr std::size_t kSeenEnd = 1024;
  struct FileTail {
    std::int64_t from = 0;
    std::string bytes;
  };
  using AppendMaker = std::function<std::string(const FileTail& tail)>;
  static constexpr std::chrono::milliseconds kLockWait{10000};
  SeenPart AppendFile(const std::string& path, const SeenPart& seen, const AppendMaker& make,
                      std::chrono::milliseconds lockWait = kLockWait) const;
  // The same with the content written block by block as `make` makes it into its TextOut; a
  // failure of the making cuts the file back as a failed write does.
  using AppendStreamer = std::function<void(const FileTail& tail, TextOut& out)>;
  SeenPart AppendFile(const std::string& path, const SeenPart& seen, const AppendStreamer& make,
                      std::chrono::milliseconds lockWait = kLockWait) const;
  // The part of a file seen when `bytes` of it were read.
  static SeenPart SeenOf(std::string_view bytes);

  // The entry of `dir` whose name equals `name` without regard to case, or dir + name when
  // there is none: DOS names are not case-sensitive.
  std::string ResolveName(const std::string& dir, std::string_view name) const;

  // Whether files may be created in `dir`. An injected Write fault on `dir` makes it false, so
  // tests can play an installed program whose directory is read-only.
  bool DirectoryWritable(const std::string& dir) const;

  // Creates `dir` and every missing directory above it with `mode` (under the umask); existing
  // directories are left as they are. Throws RunError when one cannot be made or a component is
  // not a directory.
  void CreateDirectories(const std::string& dir, unsigned mode = 0700) const;

 private:
  FaultHook fault_;
};

// Removes the temporary file of a replace that is under way, if there is one: the way out of a
// program ended by a signal. Async-signal-safe.
void RemovePendingTemp();

// Lines joined with CR LF after each.
std::string JoinCrLf(const std::vector<std::string>& lines);

// The stand-in written for a control byte.
inline constexpr char kControlStandIn = '?';
// `text` as it may be written into a text file that a user may `cat` to a terminal: every C0
// control byte (0-31) and DEL (127) becomes '?', so no escape sequence, bell or line end of
// its own can reach the file. Bytes 128-255 are CP437 letters and stay.
std::string VisibleText(std::string_view text);

// `path` cut to at most `width` characters for a message: its end is kept, since that names
// the file, behind "..." that shows something was cut.
std::string ShortenedPath(std::string_view path, std::size_t width);

}  // namespace kestrol
