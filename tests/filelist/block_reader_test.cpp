#include "filelist/block_reader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/run_error.hpp"
#include "support/temp_dir.hpp"
#include "support/whole_file_lines.hpp"

namespace kestrol {
namespace {

using testing::TempDir;

using testing::Line;

// The block sizes a reading may meet: the default growing ones, blocks of 10000 bytes (which
// the cases below place their boundaries for), and small ones that put a boundary into nearly
// every line, growing or fixed; and a whole pass read on two threads, in blocks of 10000 bytes
// and of 97.
struct Blocks {
  const char* name;
  std::size_t first, max;
  std::size_t thread = 0;  // not 0: a whole pass on two threads, in blocks of this size
};
constexpr Blocks kBlockSizes[] = {
    {"default", kReadBlockFirst, kReadBlockMax},
    {"10000", 10000, 10000},
    {"1 growing to 64", 1, 64},
    {"97", 97, 97},
    {"two threads, 10000", kReadBlockFirst, kReadBlockMax, 10000},
    {"two threads, 97", kReadBlockFirst, kReadBlockMax, 97},
};

void UseBlocks(ListFile& list, const Blocks& blocks) {
  list.firstBlock = blocks.first;
  list.maxBlock = blocks.max;
  if (blocks.thread != 0) {
    list.threadFrom = 0;
    list.threadBlock = blocks.thread;
  }
}

std::vector<Line> ReadFrom(ListFile& list, std::int64_t start) {
  std::vector<Line> lines;
  ReadListLines(
      list, start,
      [&](std::string_view text, std::int64_t offset) {
        lines.push_back({std::string(text), offset});
      },
      list.threadFrom == 0 ? Reading::Whole : Reading::Part);
  return lines;
}

// Lines of up to 50 bytes, each ended by LF, exactly n bytes in all: the last LF is byte n.
std::string Pad(std::size_t n) {
  std::string s;
  while (s.size() < n) {
    const std::size_t len = std::min<std::size_t>(50, n - s.size());
    s += std::string(len - 1, static_cast<char>('a' + s.size() / 50 % 26));
    s += '\n';
  }
  return s;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  std::int64_t start;
  std::size_t index;  // the line that shows the rule
  Line want;
  std::size_t count;  // lines delivered in all
};

TEST(ReadListLines, LineLimitsOffsetsAndBlockBoundaries) {
  const std::string longUnterminated = "first\n" + std::string(90, 'u');
  const ReaderCase cases[] = {
      {"LF is the 9999th byte of the block; the next line crosses the boundary",
       Pad(9999) + "next line crossing the boundary\ntail\n",
       0,
       200,
       {"next line crossing the boundary", 10000},
       202},
      {"LF is the 10000th byte: the next line starts the next block",
       Pad(10000) + "second block\n",
       0,
       200,
       {"second block", 10001},
       201},
      {"LF is the 10001st byte: the whole line is carry",
       Pad(9990) + "0123456789\nz\n",
       0,
       200,
       {"0123456789", 9991},
       202},
      {"a 100-character line cut by the boundary",
       Pad(9950) + std::string(100, 'y') + "\n",
       0,
       199,
       {std::string(81, 'y'), 9950 + 101 - 81},
       200},
      {"no final LF", "first\nlast line without end", 0, 1, {"last line without end", 6}, 2},
      {"an unterminated last line keeps 82",
       longUnterminated,
       0,
       1,
       {std::string(82, 'u'), static_cast<std::int64_t>(longUnterminated.size()) - 82},
       2},
      {"a 100-character line keeps 81",
       std::string(100, 'a') + "\nb\n",
       0,
       0,
       {std::string(81, 'a'), 101 - 81},
       2},
      {"81 characters are kept whole",
       std::string(81, 'c') + "\n",
       0,
       0,
       {std::string(81, 'c'), 1},
       1},
      {"82 characters lose the last",
       std::string(82, 'd') + "\n",
       0,
       0,
       {std::string(81, 'd'), 2},
       1},
      {"80 characters and CR LF keep the 80th and the CR",
       std::string(80, 'f') + "\r\n",
       0,
       0,
       {std::string(80, 'f') + "\r", 1},
       1},
      {"78 characters and CR LF keep the CR",
       std::string(78, 'e') + "\r\n",
       0,
       0,
       {std::string(78, 'e') + "\r", 1},
       1},
      {"Ctrl+Z is the last line's only character", "line\r\n\x1a", 0, 1, {"\x1a", 6}, 2},
      {"a file ending in LF has nothing after it", "a\nb\n", 0, 1, {"b", 3}, 2},
      {"an empty line", "\n\n", 0, 1, {"", 2}, 2},
      {"a 25000-byte line keeps carrying",
       std::string(25000, 'z') + "\nafter\n",
       0,
       1,
       {"after", 25002},
       2},
      {"a 25000-byte line, cut",
       std::string(25000, 'z') + "\nafter\n",
       0,
       0,
       {std::string(81, 'z'), 25001 - 81},
       2},
      {"a 25000-byte unterminated line",
       "x\n" + std::string(25000, 'w'),
       0,
       1,
       {std::string(82, 'w'), 25002 - 82},
       2},
      {"start at a line in the middle", "alpha\nbravo\ncharlie\n", 6, 0, {"bravo", 7}, 2},
      {"start inside a line", "alpha\nbravo\ncharlie\n", 8, 0, {"avo", 9}, 2},
      {"start in a later block", Pad(30000), 10050, 0, {std::string(49, 't'), 10051}, 399},
      {"start below 0 reads from 0", "alpha\nbravo\n", -1, 0, {"alpha", 1}, 2},
  };
  TempDir dir;
  FileSystem fs;
  for (const Blocks& blocks : kBlockSizes) {
    SCOPED_TRACE(blocks.name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ListFile list;
      list.fs = &fs;
      UseBlocks(list, blocks);
      list.name = dir.Write("list", c.bytes);
      const auto got = ReadFrom(list, c.start);
      ASSERT_EQ(got.size(), c.count);
      EXPECT_EQ(got[c.index], c.want);
      EXPECT_EQ(got, testing::WholeFileLines(c.bytes, c.start));
      EXPECT_TRUE(list.file.is_open());
    }
  }
}

TEST(ReadListLines, NothingFromAnEmptyFileOrAStartAtTheEnd) {
  TempDir dir;
  FileSystem fs;
  ListFile empty;
  empty.fs = &fs;
  empty.name = dir.Write("empty", "");
  EXPECT_TRUE(ReadFrom(empty, 0).empty());
  ListFile shortOne;
  shortOne.fs = &fs;
  shortOne.name = dir.Write("short", "abc\n");
  EXPECT_TRUE(ReadFrom(shortOne, 4).empty());
  EXPECT_EQ(ReadFrom(shortOne, 0).size(), 1u);
}

// Every reading goes through the file as first opened: what becomes of the name afterwards
// (deleted, another file, a FIFO that would block an open for ever) changes nothing.
TEST(ReadListLines, AListDeletedOrReplacedByNameIsStillReadAsOpened) {
  TempDir dir;
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = dir.Write("list", "alpha\nbravo\n");
  const std::vector<Line> first = ReadFrom(list, 0);
  ASSERT_EQ(first.size(), 2u);
  ::unlink(list.name.c_str());
  ASSERT_EQ(ReadFrom(list, 0), first) << "deleted";
  dir.Write("list", "another file\n");
  ASSERT_EQ(ReadFrom(list, 6), std::vector<Line>{first[1]}) << "another file in its place";
  ::unlink(list.name.c_str());
  ASSERT_EQ(::mkfifo(list.name.c_str(), 0600), 0);
  EXPECT_EQ(ReadFrom(list, 0), first) << "a FIFO in its place";
  // A list bound at start is never opened by name at all.
  ListFile bound;
  bound.fs = &fs;
  bound.name = list.name;
  bound.opened = list.opened;
  EXPECT_EQ(ReadFrom(bound, 0), first);
}

// A list whose first 4 KiB hold CRs and no LF has lines ended by CR alone, as old Macintosh
// boards wrote them; one LF anywhere among them keeps LF the line end, whatever the blocks.
TEST(ReadListLines, LinesEndedByCrAlone) {
  const struct {
    std::string bytes;
    std::vector<Line> want;
  } cases[] = {
      {"one\rtwo\r\rlast", {{"one", 1}, {"two", 5}, {"", 9}, {"last", 9}}},
      {"a\rb\nc\nd", {{"a\rb", 1}, {"c", 5}, {"d", 6}}},
      {std::string(100, 'x') + "\ry\r", {{std::string(81, 'x'), 101 - 81}, {"y", 102}}},
  };
  for (const auto& c : cases)
    for (const Blocks& blocks : kBlockSizes) {
      SCOPED_TRACE(blocks.name);
      TempDir dir;
      FileSystem fs;
      ListFile list;
      list.fs = &fs;
      list.name = dir.Write("L.TXT", c.bytes);
      list.firstBlock = blocks.first;
      list.maxBlock = blocks.max;
      if (blocks.thread != 0) {
        list.threadFrom = 0;
        list.threadBlock = blocks.thread;
      }
      std::vector<Line> got;
      ReadListLines(
          list, 0,
          [&](std::string_view l, std::int64_t at) {
            got.push_back({std::string(l), at});
          },
          Reading::Whole);
      EXPECT_EQ(got, c.want);
      // A later reading from elsewhere, a section's, keeps the line end the first one found.
      got.clear();
      ReadListLines(list, c.want[1].offset - 1, [&](std::string_view l, std::int64_t at) {
        got.push_back({std::string(l), at});
        return true;
      });
      EXPECT_EQ(got.front(), c.want[1]);
    }
}

TEST(ReadListLines, AStopDeliversNoFurtherLineAndReadsNoFurtherBlock) {
  TempDir dir;
  FileSystem fs;
  int reads = 0;
  fs.SetFault([&](FileOp op, const std::string&) {
    if (op == FileOp::Read) ++reads;
    return 0;
  });
  ListFile list;
  list.fs = &fs;
  list.firstBlock = list.maxBlock = 10000;
  // Three blocks; the 200th line's LF is the last byte of the first block.
  list.name = dir.Write("list", Pad(30000));
  for (int stopAt : {2, 200}) {
    SCOPED_TRACE(stopAt);
    reads = 0;
    int delivered = 0;
    ReadListLines(list, 0, [&](std::string_view, std::int64_t) { return ++delivered == stopAt; });
    EXPECT_EQ(delivered, stopAt);
    EXPECT_EQ(reads, 1);
  }
  reads = 0;
  ReadFrom(list, 0);
  EXPECT_EQ(reads, 3);
}

// A list cut short while it is read ends where its data ends, its last line there delivered
// even when the cut falls on a block boundary and the next block gives nothing at all.
TEST(ReadListLines, AListThatShrinksWhileReadEndsWhereItsDataEnds) {
  const struct {
    std::int64_t to;
    std::vector<Line> want;
  } cases[] = {
      {8, {{"abc", 1}, {"defg", 4}}},  // the cut is a block boundary, inside a line
      {6, {{"abc", 1}, {"de", 4}}},    // the cut is inside a block
      {4, {{"abc", 1}}},               // the cut is a block boundary after an LF
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    for (const Blocks& blocks : {Blocks{"4", 4, 4}, Blocks{"two threads, 4", 4, 4, 4}}) {
      SCOPED_TRACE(blocks.name);
      FileSystem fs;
      ListFile list;
      list.fs = &fs;
      UseBlocks(list, blocks);
      list.name = dir.Write("list", "abc\ndefgh\n");
      // Cut before the first read, after the reading has taken the size: every block is read
      // from the shorter file, in whatever order the threads read them.
      std::once_flag cut;  // a read on the other thread waits until the cut is made
      fs.SetFault([&](FileOp op, const std::string& path) {
        if (op == FileOp::Read)
          std::call_once(cut, [&] { EXPECT_EQ(::truncate(path.c_str(), c.to), 0); });
        return 0;
      });
      EXPECT_EQ(ReadFrom(list, 0), c.want);
    }
  }
}

// A whole pass on two threads: the helper may read ahead of a stop, but what the step gets is
// exactly the lines before it, and a read that fails (on either thread) comes after every line
// of the blocks before its own, as in a reading on one thread.
TEST(ReadListLines, AWholePassOnTwoThreadsStopsAndFailsWhereOneThreadWould) {
  TempDir dir;
  FileSystem fs;
  std::atomic<int> reads = 0;
  std::atomic<int> failFrom = 1 << 30;  // the reads from this one on fail
  fs.SetFault([&](FileOp op, const std::string&) {
    return op == FileOp::Read && reads.fetch_add(1) >= failFrom ? EIO : 0;
  });
  ListFile list;
  list.fs = &fs;
  list.threadFrom = 0;
  list.threadBlock = 10000;
  // Ten blocks of 200 lines each; a block boundary is the end of a line.
  const std::string bytes = Pad(100000);
  list.name = dir.Write("list", bytes);
  const std::vector<Line> all = testing::WholeFileLines(bytes, 0);
  for (std::size_t stopAt : {std::size_t{1}, std::size_t{200}, std::size_t{201}, all.size() - 1}) {
    SCOPED_TRACE(stopAt);
    for (int round = 0; round < 20; ++round) {
      std::vector<Line> got;
      ReadListLines(
          list, 0,
          [&](std::string_view text, std::int64_t offset) {
            got.push_back({std::string(text), offset});
            return got.size() == stopAt;
          },
          Reading::Whole);
      ASSERT_EQ(got, std::vector<Line>(all.begin(), all.begin() + static_cast<long>(stopAt)));
    }
  }
  for (int ok : {0, 1, 3, 9}) {
    SCOPED_TRACE(ok);
    for (int round = 0; round < 20; ++round) {
      reads = 0;
      failFrom = ok;
      std::vector<Line> got;
      bool failed = false;
      try {
        ReadListLines(
            list, 0,
            [&](std::string_view text, std::int64_t offset) {
              got.push_back({std::string(text), offset});
            },
            Reading::Whole);
      } catch (const RunError& e) {
        failed = true;
        EXPECT_EQ(e.code(), dos::ReadError);
        EXPECT_NE(std::string(e.what()).find(list.name), std::string::npos) << e.what();
      }
      ASSERT_TRUE(failed);
      // What came before the error: whole blocks from the start, no more than were read.
      ASSERT_EQ(got.size() % 200, 0u);
      ASSERT_LE(got.size(), static_cast<std::size_t>(ok) * 200);
      ASSERT_EQ(got, std::vector<Line>(all.begin(), all.begin() + static_cast<long>(got.size())));
    }
  }
  failFrom = 1 << 30;
  EXPECT_EQ(ReadFrom(list, 0), all);
}

TEST(ReadListLines, AFailingOperationEndsWithItsDosNumber) {
  const struct {
    FileOp op;
    int err;
    int code;
  } cases[] = {
      {FileOp::Open, ENOENT, dos::FileNotFound},
      {FileOp::Seek, EIO, dos::ReadError},
      {FileOp::Read, EIO, dos::ReadError},
      {FileOp::Read, EACCES, dos::AccessDenied},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    FileSystem fs;
    fs.SetFault([&](FileOp op, const std::string&) { return op == c.op ? c.err : 0; });
    ListFile list;
    list.fs = &fs;
    list.name = dir.Write("list", "Directory: /a/ \r\n");
    try {
      ReadFrom(list, 0);
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_NE(std::string(e.what()).find(list.name), std::string::npos) << e.what();
    }
  }
}

// Every sample read back gives its bytes again, and reading from any line's first byte gives
// the rest of the lines with the same offsets: what the directory index relies on.
TEST(ReadListLines, SamplesReadBackWholeFromEveryLine) {
  FileSystem fs;
  for (const Blocks& blocks : kBlockSizes)
    for (const char* name : {"BBBS.LST", "MBBS.LST", "ABBS.LST", "MAXIMUS.LST"}) {
      SCOPED_TRACE(name);
      SCOPED_TRACE(blocks.name);
      ListFile list;
      list.fs = &fs;
      UseBlocks(list, blocks);
      list.name = std::string(KESTROL_SAMPLES_DIR) + "/" + name;
      const std::string bytes = testing::ReadFileBytes(list.name);
      ASSERT_FALSE(bytes.empty());
      const auto lines = ReadFrom(list, 0);
      std::string rebuilt;
      for (const auto& l : lines) {
        ASSERT_EQ(bytes.substr(static_cast<std::size_t>(l.offset - 1), l.text.size()), l.text);
        rebuilt += l.text + "\n";
      }
      EXPECT_EQ(rebuilt, bytes);
      for (std::size_t i = 0; i < lines.size(); i += 7) {
        const auto rest = ReadFrom(list, lines[i].offset - 1);
        ASSERT_EQ(rest.size(), lines.size() - i);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), lines.begin() + static_cast<long>(i)));
      }
    }
}

}  // namespace
}  // namespace kestrol
