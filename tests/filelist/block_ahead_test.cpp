// The whole pass on two threads. A stress of every kind at once: random lists, block sizes and
// starts; a step that stops or throws; one read that fails among good ones; a list cut short
// while it is read; reads and steps slowed now and then, so that either thread waits for the
// other. Run it under ThreadSanitizer, and longer with KESTROL_STRESS_ROUNDS and
// KESTROL_STRESS_SEED. And the signals the helper thread must not take.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "filelist/block_reader.hpp"
#include "platform/run_error.hpp"
#include "support/temp_dir.hpp"
#include "support/whole_file_lines.hpp"

namespace kestrol {
namespace {

using testing::Line;
using testing::TempDir;
using testing::WholeFileLines;

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? static_cast<unsigned>(std::strtoul(v, nullptr, 10))
                                    : fallback;
}

// Lines of 0 to 200 letters, some ended by CR LF, n bytes in all.
std::string RandomList(std::mt19937& rng, std::size_t n) {
  std::string s;
  while (s.size() < n) {
    const std::size_t len = rng() % 4 == 0 ? rng() % 200 : rng() % 60;
    for (std::size_t i = 0; i < len && s.size() < n; ++i) s += static_cast<char>('A' + rng() % 26);
    if (s.size() < n && rng() % 3 == 0) s += '\r';
    if (s.size() < n) s += '\n';
  }
  return s;
}

std::vector<Line> First(const std::vector<Line>& lines, std::size_t n) {
  return {lines.begin(), lines.begin() + static_cast<long>(n)};
}

struct StepThrew {};

TEST(ReadListLines, RandomWholePassesStopFailAndEndAsOnOneThread) {
  enum Mode { kAll, kStop, kFail, kThrow, kCut };
  const unsigned rounds = EnvNumber("KESTROL_STRESS_ROUNDS", 300);
  const unsigned seed = EnvNumber("KESTROL_STRESS_SEED", 1);
  TempDir dir;
  const std::string path = dir / "list";
  FileSystem fs;
  std::atomic<bool> slowReads = false;
  std::atomic<long> reads = 0, failAt = -1, cutAt = -1, cutTo = 0;
  fs.SetFault([&](FileOp op, const std::string&) {
    if (op != FileOp::Read) return 0;
    const long n = reads.fetch_add(1);
    if (slowReads && n % 5 == 0) ::usleep(30);
    if (n == cutAt && ::truncate(path.c_str(), cutTo) != 0) ADD_FAILURE() << "truncate";
    return n == failAt ? EIO : 0;
  });
  for (unsigned round = 0; round < rounds; ++round) {
    std::mt19937 rng(seed * 100003u + round);
    constexpr std::size_t kBlocks[] = {1, 2, 3, 7, 63, 64, 65, 97, 1000, 4096, 5000};
    const std::size_t block = kBlocks[rng() % std::size(kBlocks)];
    std::string bytes = RandomList(rng, block < 16 ? rng() % 3000 : rng() % 60000);
    if (!bytes.empty() && rng() % 2 == 0) bytes.pop_back();  // often no LF at the end
    dir.Write("list", bytes);
    const std::int64_t start = static_cast<std::int64_t>(rng() % (bytes.size() + 1)) - 1;
    const std::size_t from = static_cast<std::size_t>(std::max<std::int64_t>(start, 0));
    const std::size_t blocks = from < bytes.size() ? (bytes.size() - from + block - 1) / block : 0;
    const std::vector<Line> all = WholeFileLines(bytes, start);
    const Mode mode = static_cast<Mode>(rng() % 5);
    std::size_t stopAt = 0;  // 0: no stop
    std::size_t throwAt = all.size();
    reads = 0;
    failAt = cutAt = -1;
    slowReads = rng() % 4 == 0;
    const bool slowStep = rng() % 4 == 0;
    if ((mode == kStop || (mode == kFail && rng() % 2 == 0)) && !all.empty())
      stopAt = 1 + rng() % all.size();
    if (mode == kFail) failAt = static_cast<long>(rng() % (blocks + 1));
    if (mode == kThrow && !all.empty()) throwAt = rng() % all.size();
    if (mode == kCut) {
      cutAt = static_cast<long>(rng() % (blocks + 1));
      cutTo = static_cast<long>(rng() % (bytes.size() + 1));
    }
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << ", blocks of " << block << ", " << bytes.size()
                 << " bytes from " << start << ", mode " << mode << ", stop " << stopAt << ", read "
                 << failAt << " fails, throw " << throwAt << ", cut to " << cutTo << " at read "
                 << cutAt);
    ListFile list;
    list.fs = &fs;
    list.name = path;
    // Now and then on one thread: it must give the same.
    list.threadFrom = rng() % 8 == 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    list.threadBlock = list.firstBlock = list.maxBlock = block;
    std::vector<Line> got;
    bool failed = false, threw = false;
    try {
      ReadListLines(
          list, start,
          [&](std::string_view text, std::int64_t offset) {
            got.push_back({std::string(text), offset});
            if (slowStep && got.size() % 40 == 0) ::usleep(30);
            if (got.size() == throwAt + 1) throw StepThrew{};
            return got.size() == stopAt;
          },
          Reading::Whole);
    } catch (const RunError& e) {
      failed = true;
      ASSERT_EQ(e.code(), dos::ReadError);
    } catch (const StepThrew&) {
      threw = true;
    }
    ASSERT_EQ(threw, mode == kThrow && throwAt < all.size());
    if (threw) {
      ASSERT_EQ(got, First(all, throwAt + 1));
    } else if (mode == kCut) {
      ASSERT_FALSE(failed);
      if (cutAt >= reads) {
        ASSERT_EQ(got, all) << "never cut";
        continue;
      }
      // The lines of the list up to where a read first came short: the new end, a block
      // boundary past it (the block before was read before the cut), or a page boundary
      // past it (a read the cut overtook). Such a read may also find the rest of the cut
      // page already cleared to zeros.
      const auto cut = static_cast<std::size_t>(cutTo.load());
      std::string cleared = bytes;
      std::fill(
          cleared.begin() + static_cast<long>(cut),
          cleared.begin() + static_cast<long>(std::min(bytes.size(), (cut + 4095) / 4096 * 4096)),
          '\0');
      bool found = false;
      for (std::size_t end = cut; end <= bytes.size() && !found; ++end) {
        if (end == cut || end == bytes.size() || (end > from && (end - from) % block == 0) ||
            end % 4096 == 0)
          found = got == WholeFileLines(bytes.substr(0, end), start) ||
                  (end > cut && got == WholeFileLines(cleared.substr(0, end), start));
      }
      ASSERT_TRUE(found) << got.size() << " lines of " << all.size();
    } else if (failed) {
      // The error comes after exactly the lines that end before the failed block.
      ASSERT_EQ(mode, kFail);
      ASSERT_LT(got.size(), stopAt != 0 ? stopAt : all.size());
      ASSERT_EQ(got, First(all, got.size()));
      const auto endOf = [](const Line& l) {
        return l.offset + static_cast<std::int64_t>(l.text.size());  // just past its LF
      };
      const std::int64_t ended = got.empty() ? static_cast<std::int64_t>(from) : endOf(got.back());
      const std::int64_t nextEnds = endOf(all[got.size()]);
      bool atBoundary = false;
      for (std::size_t f = 0; f < blocks && !atBoundary; ++f) {
        // Every line delivered ends by then, and the next one does not.
        const auto edge = static_cast<std::int64_t>(from + f * block);
        atBoundary = ended <= edge && nextEnds > edge;
      }
      ASSERT_TRUE(atBoundary) << got.size() << " lines of " << all.size();
    } else {
      // A read that failed in a pass that needed every block is never lost.
      if (mode == kFail && stopAt == 0) {
        ASSERT_GE(failAt, static_cast<long>(blocks));
      }
      ASSERT_EQ(got, First(all, stopAt != 0 ? std::min(stopAt, all.size()) : all.size()));
    }
  }
}

// The helper thread takes none of the signals the program waits for (window size, stop,
// Ctrl+C): they stay with the threads that wait for them, whose own mask the pass leaves alone.
TEST(ReadListLines, TheHelperOfAWholePassTakesNoSignal) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGCHLD};
  const auto blocked = [&] {
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::vector<int> out;
    for (int sig : signals) out.push_back(::sigismember(&mask, sig));
    return out;
  };
  TempDir dir;
  FileSystem fs;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> helperReads = 0;
  std::vector<int> helperBlocked;  // written by the helper's first read, read after the join
  fs.SetFault([&](FileOp op, const std::string&) {
    if (op == FileOp::Read && std::this_thread::get_id() != caller && helperReads == 0) {
      helperBlocked = blocked();
      ++helperReads;
    }
    return 0;
  });
  ListFile list;
  list.fs = &fs;
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += std::string(49, 'x') + "\n";
  list.name = dir.Write("list", bytes);
  list.threadFrom = 0;
  list.threadBlock = 100;
  const std::vector<int> before = blocked();
  // The first line waits for the helper to read a block of its own.
  ReadListLines(
      list, 0,
      [&](std::string_view, std::int64_t) {
        while (helperReads == 0) std::this_thread::yield();
      },
      Reading::Whole);
  EXPECT_EQ(helperBlocked, std::vector<int>(std::size(signals), 1));
  EXPECT_EQ(blocked(), before);
}

}  // namespace
}  // namespace kestrol
