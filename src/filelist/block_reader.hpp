// ReadListLines: the one way the list file is read, line by line through a block buffer.
//
// Lines. Every byte other than LF (10) belongs to a line; a CR stays as the last character of a
// line ended by CR LF. A line ended by LF keeps at most its first 81 characters (its CR
// counted: a line of 80 columns keeps its 80th and its CR), the last line of the file without an
// LF at most its first 82; the rest of a longer line is dropped but the file is consumed up to
// its LF. A list whose first 4 KiB hold a CR and no LF has lines ended by CR alone: there CR
// takes the place of LF in all of this (ListFile::lineEnd). A file that ends in LF delivers no
// empty line after it.
//
// LineOffset. The number of bytes consumed from the file up to and including the line's LF,
// minus the length of the line as kept. For a line kept whole this is the 0-based position of
// its first byte plus one; for a line cut to 81 characters it is 81 less than the bytes up to
// and including its LF; for an unterminated last line it is the 0-based position of its first
// byte. Stored directory offsets depend on these values, so they must never change.
//
// Blocks. A line cut by a block boundary is carried (at most 82 characters of it) into the next
// block and reaches the caller whole, with the offset it would have had without the boundary;
// a line whose LF is the last byte of a block is delivered from that block. A line longer than
// a whole block keeps carrying. The lines and offsets are therefore the same whatever the
// blocks are; their size is the reader's own choice: a reading begins with a small block, so
// that a directory's section costs little more than its own bytes, and each block is twice the
// one before up to a size at which a pass over the whole list costs what reading the file in
// large blocks costs. A whole pass over a large list reads blocks of one size on two threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/byte_scan.hpp"
#include "platform/files.hpp"

namespace kestrol {

inline constexpr std::size_t kLineKeep = 82;

// The first block of a reading and the largest. A plain read loop costs the same from blocks of
// about this size to 1 MiB; smaller ones pay a system call more often, and larger ones no
// longer fit with the page cache's copy of them into a core's own cache.
inline constexpr std::size_t kReadBlockFirst = std::size_t{1} << 14;
inline constexpr std::size_t kReadBlockMax = std::size_t{1} << 18;
// A whole pass over a list of this many bytes or more has a second thread read ahead of it,
// when the machine has more than one core; a smaller one costs less than starting the thread.
inline constexpr std::int64_t kReadThreadFrom = std::int64_t{4} << 20;
// The blocks of such a pass.
inline constexpr std::size_t kReadThreadBlock = std::size_t{1} << 18;
// kReadThreadFrom, or never on a machine of one core.
std::int64_t DefaultReadThreadFrom();

// ListFile: the list's path, its open file and the block buffer every reader shares.
//
// The list is opened once (at start, or by the first reading when nobody opened it before) and
// every reading goes through that open file, as a viewer does: a list renamed, deleted or
// replaced by name while the program runs is still read as it was opened, and a FIFO put in its
// place can never block a reading.
struct ListFile {
  const FileSystem* fs = nullptr;
  std::string name;
  std::shared_ptr<const ByteFile> opened;  // the list as opened, for the whole run
  ByteFile file;                           // the reading in progress: a duplicate of `opened`
  // The sizes of a reading's first block and of its largest; tests make them small to move
  // the boundaries, or fix them.
  std::size_t firstBlock = kReadBlockFirst;
  std::size_t maxBlock = kReadBlockMax;
  // The least size of a whole pass read on two threads (ReadListLines), and the size of its
  // blocks; tests make them small so that small lists are read that way too, with boundaries
  // everywhere.
  std::int64_t threadFrom = DefaultReadThreadFrom();
  std::size_t threadBlock = kReadThreadBlock;
  std::unique_ptr<char[]> buffer;  // maxBlock bytes, made by the first reading
  std::size_t bufferSize = 0;
  // The byte that ends a line: LF, or CR in a list whose lines end with CR alone (old Macintosh
  // boards); 0 until a reading from the list's first byte decides it by its first 4 KiB, LF for
  // a reading from elsewhere before that.
  char lineEnd = 0;
};

// Opens the list for one reading: `file` becomes a new descriptor of the list as opened,
// which is opened by name first when it is not yet. Closing `file` leaves `opened` open.
inline void OpenListFile(ListFile& list) {
  if (!list.opened) list.opened = std::make_shared<const ByteFile>(list.fs->OpenRead(list.name));
  list.file = list.opened->Duplicate();
}

namespace detail {

// The LFs of a block in order, found 64 bytes at a time as a bit mask: a line then costs a
// count of trailing zeros where a call of memchr per line would cost a pass over the whole list
// a good part more. The block must be readable up to its size rounded up to 64 bytes; what
// lies beyond its size is never reported.
class LineFeeds {
 public:
  LineFeeds(const char* block, std::size_t size, char end) : block_(block), size_(size), end_(end) {
    Load();
  }
  // The index of the next LF; the block's size when there is none left.
  [[gnu::always_inline]] std::size_t Next() {
    while (mask_ == 0) {
      base_ += 64;
      if (base_ >= size_) return size_;
      Load();
    }
    const std::size_t at = base_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  [[gnu::always_inline]] void Load() {
    if (base_ >= size_) return;
    mask_ = LineFeedMask(block_ + base_, end_);
    if (size_ - base_ < 64) mask_ &= (std::uint64_t{1} << (size_ - base_)) - 1;
  }
  const char* block_;
  std::size_t size_;
  char end_;
  std::size_t base_ = 0;
  std::uint64_t mask_ = 0;
};

// A step that returns nothing never stops the reading. Always inline: a call per line would
// cost a pass over the whole list a tenth more.
template <class Step>
[[gnu::always_inline]] inline bool CallStep(Step& step, std::string_view line,
                                            std::int64_t offset) {
  if constexpr (std::is_void_v<std::invoke_result_t<Step&, std::string_view, std::int64_t>>) {
    step(line, offset);
    return false;
  } else {
    return static_cast<bool>(step(line, offset));
  }
}
}  // namespace detail

// Which reading it is: a part of the list (a directory's section), which begins with a small
// block, or a pass over the whole list, which a second thread may read ahead of the lines.
enum class Reading { Part, Whole };

namespace detail {

// How much of the list's beginning decides its line end.
inline constexpr std::int64_t kLineEndProbe = 4096;

// LF, or CR when the list's first kLineEndProbe bytes (`size` of them at `buf`, or fewer)
// hold a CR and no LF.
inline char LineEndIn(const char* buf, std::size_t size) {
  size = std::min(size, static_cast<std::size_t>(kLineEndProbe));
  if (size == 0 || std::memchr(buf, '\n', size) != nullptr) return '\n';
  return std::memchr(buf, '\r', size) != nullptr ? '\r' : '\n';
}

// Cuts the blocks of one reading into its lines: what a block leaves of its last line is
// carried (at most kLineKeep characters of it) into the next.
class LineCutter {
 public:
  explicit LineCutter(char& end) : end_(end) {}
  // Delivers the lines of the block of `avail` bytes at `buf`, which begins at file offset
  // `block`; a last block also delivers the line it leaves unterminated. Returns true when the
  // step stopped the reading. `buf` must be readable up to `avail` rounded up to 64 bytes.
  template <class Step>
  [[gnu::always_inline]] bool Feed(const char* buf, std::size_t avail, std::int64_t block,
                                   bool lastBlock, Step& step) {
    if (end_ == 0) end_ = block == 0 ? LineEndIn(buf, avail) : '\n';
    std::size_t used = 0;
    LineFeeds feeds(buf, avail, end_);
    while (used < avail) {
      const std::size_t end = feeds.Next();  // index of the LF
      if (end == avail) {
        const std::size_t take = std::min(avail - used, kLineKeep - len_);
        std::memcpy(line_ + len_, buf + used, take);
        len_ += take;
        break;  // carried into the next block, or the last line
      }
      const std::size_t total = len_ + (end - used + 1);  // with the LF
      const std::size_t kept = std::min(total, kLineKeep) - 1;
      const char* from = line_;
      if (len_ == 0) {
        from = buf + used;  // the line lies whole in this block: hand it over in place
      } else if (kept > len_) {
        std::memcpy(line_ + len_, buf + used, kept - len_);
      }
      used = end + 1;
      const std::int64_t offset =
          block + static_cast<std::int64_t>(used) - static_cast<std::int64_t>(kept);
      const std::string_view text(from, kept);
      len_ = 0;
      if (CallStep(step, text, offset)) return true;
    }
    // The line left unterminated by the last block (also by one that gave nothing, the file
    // having shrunk to end at a block boundary) is the file's last.
    if (!lastBlock || len_ == 0) return false;
    const std::string_view text(line_, len_);
    len_ = 0;
    const std::int64_t offset =
        block + static_cast<std::int64_t>(avail) - static_cast<std::int64_t>(text.size());
    return CallStep(step, text, offset);
  }

 private:
  char line_[kLineKeep];
  std::size_t len_ = 0;  // the line so far: the carry from the last block, then this block's part
  char& end_;            // the list's lineEnd
};

// The system is asked to read a whole pass's next 16 to 32 MiB ahead of it: with its own
// read-ahead alone, most cold passes over a list on this disk took twice as long as the
// fastest. A list in memory (tmpfs, the page cache) loses nothing by it.
inline constexpr std::int64_t kHintAhead = std::int64_t{16} << 20;

// What a reading does with a block: feed(data, bytes, its file offset, whether it is the
// last); true stops the reading.
using BlockFeed = std::function<bool(const char*, std::size_t, std::int64_t, bool)>;

// Reads `list.file` from `from` to `size` in blocks of `list.threadBlock` bytes, a helper
// thread reading a few blocks ahead of `feed` and the calling thread reading any block it needs
// next that the helper has not begun; `feed` gets the blocks in order on the calling thread.
// Returns false, having read nothing, when no thread could be started; else true once the last
// block is fed or the feed stopped. What a read throws is thrown here, once the blocks before
// it are fed.
bool ReadAheadOnThread(ListFile& list, std::int64_t from, std::int64_t size, const BlockFeed& feed);

}  // namespace detail

// Streams `list` from byte `start` (a start below 0 reads from 0) and calls
// step(std::string_view line, std::int64_t lineOffset) for every line in file order; a step
// that returns true stops the reading: no further line is delivered and, in a reading of a
// part, no further block read (a whole pass's thread may have read a few blocks ahead). The
// line's view is valid only during the call. Opens the file for the reading (OpenListFile) and
// leaves it open.
//
// A whole pass of at least `list.threadFrom` bytes has a second thread read its blocks a few
// ahead of the lines, so that the system's copy of the file (and, cold, the wait for the disk)
// overlaps the work on the lines; its lines, offsets and errors are the same, an error coming
// after every line of the blocks before it, as in a reading on one thread.
template <class Step>
void ReadListLines(ListFile& list, std::int64_t start, Step&& step,
                   Reading reading = Reading::Part) {
  OpenListFile(list);
  const std::int64_t size = list.file.Size();
  std::int64_t block = std::max<std::int64_t>(start, 0);
  if (block < size) list.file.Seek(block);
  const bool whole = reading == Reading::Whole;
  if (list.lineEnd == 0 && block == 0) {
    // The first block decides the line end where it holds the probe's bytes, which it does at
    // the reader's own sizes; smaller blocks (the tests') read the probe first.
    std::size_t first =
        std::clamp<std::size_t>(list.firstBlock, 1, std::max<std::size_t>(list.maxBlock, 1));
    if (whole && size >= list.threadFrom) first = std::min(first, list.threadBlock);
    if (static_cast<std::int64_t>(first) < std::min<std::int64_t>(size, detail::kLineEndProbe)) {
      std::string probe(detail::kLineEndProbe, '\0');
      list.lineEnd =
          detail::LineEndIn(probe.data(), list.file.ReadAt(probe.data(), probe.size(), 0));
    }
  }
  detail::LineCutter cutter(list.lineEnd);
  if (whole && size - block >= list.threadFrom && block < size) {
    if (detail::ReadAheadOnThread(
            list, block, size,
            [&](const char* buf, std::size_t avail, std::int64_t at, bool lastBlock) {
              return cutter.Feed(buf, avail, at, lastBlock, step);
            }))
      return;
  }
  const std::size_t maxBlock = std::max<std::size_t>(list.maxBlock, 1);
  if (list.bufferSize < maxBlock) {
    // Room for the LF search's last 64 bytes past the block, set once so that it never reads
    // what was never written.
    list.buffer = std::make_unique<char[]>(maxBlock + 64);
    list.bufferSize = maxBlock;
  }
  std::size_t blockSize = std::clamp<std::size_t>(list.firstBlock, 1, maxBlock);
  char* const buf = list.buffer.get();
  std::int64_t hinted = whole ? block : std::numeric_limits<std::int64_t>::max();
  while (block < size) {
    if (block >= hinted) {
      list.file.WillNeed(block, 2 * detail::kHintAhead);
      hinted = block + detail::kHintAhead;
    }
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(size - block, static_cast<std::int64_t>(blockSize)));
    const std::size_t got = list.file.Read(buf, n);
    // A file that shrank under us ends where the data ends.
    const bool lastBlock = block + static_cast<std::int64_t>(n) >= size || got < n;
    if (cutter.Feed(buf, got, block, lastBlock, step)) return;
    if (got < n) break;
    block += static_cast<std::int64_t>(n);
    blockSize = std::min(blockSize * 2, maxBlock);
  }
}

}  // namespace kestrol
