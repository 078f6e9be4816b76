// The file layer: DOS file semantics on Linux.
//
// Every failing open, read, seek, write or close throws RunError with the DOS error number of
// the errno (2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 read error, 101 write error, 103 file not open) and a message naming the number, its
// meaning and the file. Only FileExists reports failure through its result.
//
// Text files written end their lines with CR LF; text files read accept CR LF, LF and CR.
// Replacing a file writes a temporary file beside it and renames it over the old one, so a
// failure never leaves half a file. Appending never truncates.
//
// Tests inject failures through FileSystem::SetFault: the hook sees every operation and its
// path and returns an errno to fail it with, or 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrol {

enum class FileOp { Open, Read, Seek, Write, Close, Rename, MakeDir };

using FaultHook = std::function<int(FileOp, const std::string& path)>;

// The DOS error number for an errno met in an operation.
int DosErrorFromErrno(int err, FileOp op);
// Throws RunError for errno `err` met while doing `op` on `path`.
[[noreturn]] void ThrowFileError(int err, FileOp op, const std::string& path);

class FileSystem;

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
  std::int64_t Size();
  void Seek(std::int64_t pos);
  // Reads up to n bytes; returns how many were read (fewer only at the end of the file).
  std::size_t Read(char* buf, std::size_t n);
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

  ByteFile OpenRead(const std::string& path) const;

  // The whole file's lines, each cut to maxLen bytes (the rest of a longer line is skipped).
  // Line ends CR LF, LF or CR; a last line without an end is still a line; an empty file has
  // none. When stopAtCtrlZ is set, a byte 26 ends the file.
  std::vector<std::string> ReadTextLines(const std::string& path, std::size_t maxLen,
                                         bool stopAtCtrlZ = false) const;
  // The first n bytes of the file, or fewer when it is shorter.
  std::string ReadBytes(const std::string& path, std::size_t n) const;

  // Replaces (or creates) the file with `content` through a temporary file and a rename.
  void ReplaceFile(const std::string& path, std::string_view content) const;
  // Appends `content`, creating the file when it does not exist; never truncates.
  void AppendFile(const std::string& path, std::string_view content) const;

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

// Lines joined with CR LF after each.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace kestrol
