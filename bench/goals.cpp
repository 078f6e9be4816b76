#include "goals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.hpp"
#include "browser/list_view.hpp"
#include "browser/session.hpp"
#include "browser/tree_view.hpp"
#include "browser/views.hpp"
#include "filelist/block_reader.hpp"
#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "filelist/listing.hpp"
#include "filelist/search.hpp"
#include "model/entry_list.hpp"
#include "model/text.hpp"
#include "tagging/tag_list.hpp"
#include "null_console.hpp"

namespace kestrol::bench {

namespace {

using Timer = std::chrono::steady_clock;

double Ms(Timer::time_point from) {
  return std::chrono::duration<double, std::milli>(Timer::now() - from).count();
}

// The fastest of `runs` calls of f, in milliseconds.
double Fastest(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto t = Timer::now();
    f();
    best = std::min(best, Ms(t));
  }
  return best;
}

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// Keeps a result the timed code computes: without a use the compiler may drop the work that
// made it (the LF search of a plain loop whose count nobody reads, a reader's pass whose step
// does nothing), and the timing would be of less than it claims.
template <class T>
void Keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// read() of `block` bytes at a time from `from` to `to` and memchr for every LF: the least any
// reader of those bytes does. Returns the number of LFs.
long long PlainLoop(const std::string& path, std::size_t block, long long from = 0,
                    long long to = -1) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) Fail(path);
  if (to < 0) to = ::lseek(fd, 0, SEEK_END);
  std::vector<char> buf(block);
  long long lines = 0;
  for (long long at = from; at < to;) {
    const ssize_t n =
        ::pread(fd, buf.data(), static_cast<std::size_t>(std::min<long long>(block, to - at)), at);
    if (n <= 0) break;
    const char* p = buf.data();
    const char* end = p + n;
    while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
      ++lines;
      p = lf + 1;
    }
    at += n;
  }
  ::close(fd);
  Keep(lines);
  return lines;
}

// The plain loop as the index's whole pass reads: a second thread preads the blocks into a
// ring ahead of this one, which counts the LFs of each in order, 64 bytes at a time as the
// line reader finds them. Both threads spin
// rather than sleep, as a wake-up costs more than a block's read from the page cache.
long long TwoThreadLoop(const std::string& path, std::size_t block, long long from = 0,
                        long long to = -1) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) Fail(path);
  if (to < 0) to = ::lseek(fd, 0, SEEK_END);
  constexpr std::size_t kSlots = 8;
  std::vector<char> ring(kSlots * block);
  std::vector<std::size_t> got(kSlots);
  const std::size_t blocks = static_cast<std::size_t>((to - from + static_cast<long long>(block) -
                                                       1) / static_cast<long long>(block));
  std::atomic<std::size_t> read{0}, counted{0};
  std::thread reader([&] {
    for (std::size_t b = 0; b < blocks; ++b) {
      while (b - counted.load(std::memory_order_acquire) >= kSlots) std::this_thread::yield();
      const long long at = from + static_cast<long long>(b * block);
      const ssize_t n = ::pread(fd, ring.data() + (b % kSlots) * block,
                                static_cast<std::size_t>(std::min<long long>(
                                    static_cast<long long>(block), to - at)),
                                at);
      got[b % kSlots] = n > 0 ? static_cast<std::size_t>(n) : 0;
      read.store(b + 1, std::memory_order_release);
    }
  });
  long long lines = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    while (read.load(std::memory_order_acquire) <= b) std::this_thread::yield();
    const char* p = ring.data() + (b % kSlots) * block;
    const char* end = p + got[b % kSlots];
    // The LFs 64 bytes at a time, as the reader finds them; the last few by memchr.
    for (; end - p >= 64; p += 64)
      lines += __builtin_popcountll(LineFeedMask(p, '\n'));
    while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
      ++lines;
      p = lf + 1;
    }
    counted.store(b + 1, std::memory_order_release);
  }
  reader.join();
  ::close(fd);
  Keep(lines);
  return lines;
}

// A plain loop: its block size and whether it is read on two threads.
struct Loop {
  double ms = 1e300;
  std::size_t block = 0;
  bool twoThreads = false;
  double oneMs = 1e300, twoMs = 1e300;  // the fastest of each, for the report
  long long Run(const std::string& path, long long from = 0, long long to = -1) const {
    return twoThreads ? TwoThreadLoop(path, block, from, to) : PlainLoop(path, block, from, to);
  }
  std::string Describe() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.0f-byte reads, %s; one thread %.1f ms, two %.1f ms",
                  static_cast<double>(block), twoThreads ? "two threads" : "one thread", oneMs,
                  twoMs);
    return buf;
  }
};

// The fastest plain loop over the block sizes a reader might choose, on one thread and on two
// (the floor is the faster of the two), each the fastest of three.
Loop BestPlainLoop(const std::string& path, long long from = 0, long long to = -1) {
  Loop best;
  for (std::size_t block : {std::size_t{10000}, std::size_t{65536}, std::size_t{131072},
                            std::size_t{262144}, std::size_t{1048576}}) {
    for (const bool two : {false, true}) {
      const Loop loop{0, block, two};
      const double ms = Fastest(3, [&] { loop.Run(path, from, to); });
      (two ? best.twoMs : best.oneMs) = std::min(two ? best.twoMs : best.oneMs, ms);
      if (ms < best.ms) {
        best.ms = ms;
        best.block = block;
        best.twoThreads = two;
      }
    }
  }
  return best;
}

// The two timings of a ratio, taken in turns (a, b, a, b, ...) and each the fastest of `runs`,
// so that a load on the machine falls on both alike and neither has more tries than the other.
struct Pair {
  double a = 1e300, b = 1e300;
};
Pair InTurns(int runs, const std::function<void()>& a, const std::function<void()>& b) {
  Pair p;
  for (int r = 0; r < runs; ++r) {
    p.a = std::min(p.a, Fastest(1, a));
    p.b = std::min(p.b, Fastest(1, b));
  }
  return p;
}

std::string SelfDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

void Run(const std::string& command) {
  std::printf("  $ %s\n", command.c_str());
  std::fflush(stdout);
  if (std::system((command + " >/dev/null").c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// The output of a command, its first line.
std::string Capture(const std::string& command) {
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) Fail(command);
  char line[512] = {};
  if (std::fgets(line, sizeof line, p) == nullptr) line[0] = '\0';
  ::pclose(p);
  return line;
}

bool DropCaches() {
  ::sync();
  std::ofstream f("/proc/sys/vm/drop_caches");
  f << "3\n";
  f.flush();
  return static_cast<bool>(f);
}

// `cat FILE > /dev/null` in a process of its own, in milliseconds.
double CatMs(const std::string& path) {
  const auto t = Timer::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execlp("cat", "cat", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return Ms(t);
}

// `grep -F -i -c TEXT FILE` in a process of its own, in milliseconds.
double GrepMs(const std::string& text, const std::string& path) {
  const auto t = Timer::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execlp("grep", "grep", "-F", "-i", "-c", text.c_str(), path.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return Ms(t);
}

// `wc -l FILE` in a process of its own, in milliseconds.
double WcMs(const std::string& path) {
  const auto t = Timer::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execlp("wc", "wc", "-l", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return Ms(t);
}

// The start as the program makes it, up to the root's listing: the list opened, its first
// lines read for its kind before the terminal would be taken, the index (the kind worked out
// in its pass when those lines did not settle it), the root's entries. Returns the kind.
ListFormat FirstScreen(const std::string& path) {
  FileSystem fs;
  SystemClock clock;
  NullConsole console;
  TextScreen screen(console);
  Session session(screen, fs, clock);
  session.List.fs = &fs;
  session.List.name = path;
  session.List.opened = std::make_shared<const ByteFile>(fs.OpenRead(path));
  ListFile first;
  first.fs = &fs;
  first.name = path;
  first.opened = session.List.opened;
  const std::optional<ListFormat> early =
      ReadListFormatWithin(first, 64 * 1024, std::int64_t{32} << 20);
  if (early == ListFormat::None) return ListFormat::None;
  if (early) {
    session.Format = *early;
    BuildDirIndex(session.List, session.Format, session.Dirs);
  } else {
    session.Format = DetectAndBuildIndex(session.List, session.Dirs);
  }
  if (session.Format != ListFormat::None) LoadListing(session);
  return session.Format;
}

struct Opened {
  FileSystem fs;
  ListFile list;
  explicit Opened(const std::string& path) {
    list.fs = &fs;
    list.name = path;
  }
};

double IndexMs(const std::string& path, ListFormat f, int runs) {
  Opened o(path);
  return Fastest(runs, [&] {
    DirIndex index;
    BuildDirIndex(o.list, f, index);
  });
}

// One directory's loading as the main loop does it, the fastest of `runs`.
double LoadMs(ListFile& list, const DirIndex& index, ListFormat f, const std::string& path,
              int runs, std::uint32_t& count) {
  const TagList tags;
  const OldTagList oldTags;
  ListingOptions opt;
  opt.CurrentPath = path;
  opt.Format = f;
  return Fastest(runs, [&] {
    EntryList entries;
    AddSubdirEntries(entries, index, path, count);
    AddFileEntries(entries, index, tags, oldTags, list, opt, count);
  });
}

long long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
  return 0;
}

long long ResidentBytes() {
  return StatusKb("VmRSS:") * 1024;
}

// The peak so far, after ResetPeak: the peak counts what was freed again, such as a table
// copied while it grew.
long long PeakBytes() {
  return StatusKb("VmHWM:") * 1024;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5\n";
}

struct Memory {
  long long dirs = 0, pathBytes = 0, index = 0, indexPeak = 0, tree = 0, treePeak = 0;
};

Memory MemoryOf(const std::string& path, bool tree, const char* kind = "BBBS") {
  const std::string out = Capture(SelfDir() + "/kestrol-bench --memory " + path + " " + kind +
                                  (tree ? " tree" : ""));
  Memory m;
  if (std::sscanf(out.c_str(), "%lld %lld %lld %lld %lld %lld", &m.dirs, &m.pathBytes, &m.index,
                  &m.indexPeak, &m.tree, &m.treePeak) != 6) {
    std::fprintf(stderr, "memory probe said: %s\n", out.c_str());
    std::exit(1);
  }
  return m;
}

struct Goal {
  std::string what;
  double measured;
  double limit;
  std::string detail;
};

std::vector<Goal> goals;

void Report(const std::string& what, double measured, double limit, const std::string& detail) {
  goals.push_back({what, measured, limit, detail});
  std::printf("  %-58s %7.2f x  (goal %.2f x)  %s\n", what.c_str(), measured, limit,
              detail.c_str());
  std::fflush(stdout);
}

std::string Format(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// The first directory with a header of its own, and the byte range of its section: from its
// header to the next header in the file, or the file's end.
struct Section {
  std::string path;
  long long from = 0, to = 0;
};

Section FirstSection(const DirIndex& index, long long size) {
  Section s;
  long long first = -1;
  for (const DirRecord& r : index) {
    if (r.Implied || r.Path == kYourTaggedPath || r.Path == kOldTaggedPath) continue;
    if (first < 0 || r.Offset < first) {
      first = r.Offset;
      s.path = std::string(r.Path.view());
    }
  }
  s.from = first - 1;
  s.to = size;
  for (const DirRecord& r : index)
    if (!r.Implied && r.Offset - 1 > s.from && r.Path != kYourTaggedPath &&
        r.Path != kOldTaggedPath)
      s.to = std::min<long long>(s.to, r.Offset - 1);
  return s;
}

// The first screen of a list of each kind (and of the inferred one) written by genlist with
// `shape` into `dir`, against `wc -l` of the same file, in turns; with `memory`, also the peak
// bytes per area of the index beside its paths' own, the kind worked out as the start does.
// Each list is removed before the next is written.
void FirstScreens(const std::string& dir, const std::string& shape, const std::string& label,
                  double limit, bool memory) {
  for (const char* kind : {"BBBS", "MBBS", "ABBS", "Maximus", "PCBoard", "LISTEM", "FBUTIL",
                           "AvaiList", "Febbs", "Inferred"}) {
    const std::string path = dir + "/first-" + kind + ".lst";
    Run(SelfDir() + "/genlist " + kind + " " + path + " " + shape);
    ListFormat found = ListFormat::None;
    const Pair p = InTurns(3, [&] { found = FirstScreen(path); }, [&] { WcMs(path); });
    if (found != FormatNamed(kind)) {
      std::fprintf(stderr, "%s: read as %s\n", path.c_str(),
                   found == ListFormat::None ? "no list" : std::string(KindOf(found).name).c_str());
      std::exit(1);
    }
    Report(std::string("first screen, ") + label + ", " + kind + " / wc -l", p.a / p.b, limit,
           Format("%.1f ms vs %.1f ms", p.a, p.b));
    if (memory) {
      const Memory m = MemoryOf(path, false, "found");
      const double perArea =
          static_cast<double>(m.indexPeak - m.pathBytes) / static_cast<double>(m.dirs);
      Report(std::string("  peak bytes per area beside its path's, ") + kind + ", / 64",
             perArea / 64.0, 1.0,
             Format("%.1f bytes (%.1f MB at the peak)", perArea,
                    static_cast<double>(m.indexPeak) / 1048576.0));
    }
    std::filesystem::remove(path);
  }
}

void PrintGoals() {
  std::printf("\ngoals (measured / goal; at most 1.00 meets it):\n");
  for (const Goal& g : goals)
    std::printf("  %-58s %6.2f  %s\n", g.what.c_str(), g.measured / g.limit,
                g.measured <= g.limit ? "met" : "NOT MET");
}

}  // namespace

int FirstScreenBench(int argc, char** argv) {
  const std::string root = argc > 2 ? argv[2] : "/dev/shm";
  if (std::filesystem::is_regular_file(root)) {
    // One list as it stands, its kind as the start works it out.
    ListFormat found = ListFormat::None;
    const Pair p = InTurns(5, [&] { found = FirstScreen(root); }, [&] { WcMs(root); });
    std::printf("first screen of %s (%s): %.1f ms vs wc -l %.1f ms: %.2f x\n", root.c_str(),
                found == ListFormat::None ? "no list" : std::string(KindOf(found).name).c_str(),
                p.a, p.b, p.a / p.b);
    return 0;
  }
  const std::string size = argc > 3 ? argv[3] : "512M";
  std::string dir = root + "/kestrol-first-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) Fail(dir);
  std::printf("first screens, %s of 1,000 directories:\n", size.c_str());
  FirstScreens(dir, "-d 1000 -c 1 -s " + size, size + ", 1,000 areas", 1.3, false);
  PrintGoals();
  std::filesystem::remove_all(dir);
  return 0;
}

int FirstScreenOf(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string path = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  ListFormat found = ListFormat::None;
  const Pair p = InTurns(runs, [&] { found = FirstScreen(path); }, [&] { WcMs(path); });
  if (found == ListFormat::None) {
    std::fprintf(stderr, "%s: no list\n", path.c_str());
    return 1;
  }
  // Its parts, each the fastest of `runs`: the index (the kind worked out in its pass when the
  // first lines did not settle it), the same of the kind known, and the root's listing.
  FileSystem fs;
  SystemClock clock;
  NullConsole console;
  TextScreen screen(console);
  double indexMs = 1e300, rootMs = 1e300;
  for (int r = 0; r < runs; ++r) {
    Session session(screen, fs, clock);
    session.List.fs = &fs;
    session.List.name = path;
    auto t = Timer::now();
    session.Format = DetectAndBuildIndex(session.List, session.Dirs);
    indexMs = std::min(indexMs, Ms(t));
    t = Timer::now();
    LoadListing(session);
    rootMs = std::min(rootMs, Ms(t));
  }
  const double knownMs = IndexMs(path, found, runs);
  std::printf("%s: %s, first screen / wc -l %.2fx (%.1f ms vs %.1f ms); the index in the pass "
              "%.1f ms (of the kind known: %.1f ms), the root's listing %.1f ms\n",
              path.c_str(), std::string(KindOf(found).name).c_str(), p.a / p.b, p.a, p.b, indexMs,
              knownMs, rootMs);
  return 0;
}

int MemoryProbe(int argc, char** argv) {
  if (argc < 4) return 2;
  Opened o(argv[2]);
  // "found": the kind worked out in the index's pass, as the start does it.
  const bool found = std::strcmp(argv[3], "found") == 0;
  const ListFormat f = FormatNamed(argv[3]);
  if (f == ListFormat::None && !found) return 2;
  const bool tree = argc > 4 && std::strcmp(argv[4], "tree") == 0;
  // Opening and one reading first, so that the buffer and the file are not counted.
  ReadListLines(o.list, 0, [](std::string_view, std::int64_t) { return true; });
  const long long before = ResidentBytes();
  ResetPeak();
  DirIndex index;
  if (found) {
    if (DetectAndBuildIndex(o.list, index) == ListFormat::None) return 1;
  } else {
    BuildDirIndex(o.list, f, index);
  }
  const long long afterIndex = ResidentBytes();
  const long long indexPeak = PeakBytes();
  long long dirs = 0, pathBytes = 0;
  for (const DirRecord& r : index) {
    ++dirs;
    pathBytes += static_cast<long long>(r.Path.size());
  }
  long long treeBytes = 0, treePeak = 0;
  if (tree) {
    NullConsole console;
    TextScreen screen(console);
    EntryList entries;
    std::uint32_t count = 0;
    ResetPeak();
    TreeView(screen, index, entries, count);
    treeBytes = ResidentBytes() - afterIndex;
    treePeak = PeakBytes() - afterIndex;
  }
  std::printf("%lld %lld %lld %lld %lld %lld\n", dirs, pathBytes, afterIndex - before,
              indexPeak - before, treeBytes, treePeak);
  return 0;
}

int TagMemoryProbe(int argc, char** argv) {
  if (argc < 4) return 2;
  Opened o(argv[2]);
  const ListFormat f = FormatNamed(argv[3]);
  DirIndex index;
  BuildDirIndex(o.list, f, index);
  const Section sec = FirstSection(index, o.list.file.Size());
  const TagList none;
  const OldTagList oldTags;
  ListingOptions opt;
  opt.CurrentPath = sec.path;
  opt.Format = f;
  opt.MultiLine = true;
  EntryList entries;
  std::uint32_t count = 0;
  AddFileEntries(entries, index, none, oldTags, o.list, opt, count);
  TagList tags;
  const long long before = ResidentBytes();
  long long files = 0, nameBytes = 0, lineBytes = 0;
  std::uint32_t group = 0;
  for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
    if (e->Kind == EntryKind::File) {
      group = AppendTag(tags, sec.path, e->Text.view(), EntryKind::File);
      ++files;
      nameBytes += static_cast<long long>(FirstWordIn(e->Text.view()).size());
    } else if (e->Kind == EntryKind::Description && group != 0) {
      AppendTag(tags, sec.path, e->Text.view(), EntryKind::Description, group);
    } else {
      continue;
    }
    lineBytes += static_cast<long long>(e->Text.size());
  }
  std::printf("%lld %lld %lld %lld\n", files, nameBytes, lineBytes, ResidentBytes() - before);
  return 0;
}

int GoalsBench(int argc, char** argv) {
  const std::string scratchRoot = argc > 2 ? argv[2] : "/dev/shm";
  const std::string coldRoot = argc > 3 ? argv[3] : "/tmp";
  auto makeDir = [](const std::string& root) {
    std::string tmpl = root + "/kestrol-goals-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) Fail(tmpl);
    return tmpl;
  };
  const std::string dir = makeDir(scratchRoot);
  const std::string coldDir = makeDir(coldRoot);
  const std::string gen = SelfDir() + "/genlist BBBS ";
  const std::string m1 = dir + "/dirs1m.lst", k100 = dir + "/dirs100k.lst",
                    k1 = dir + "/dirs1k.lst", small10k = dir + "/small10k.lst",
                    small1m = dir + "/small1m.lst", wide = dir + "/files100k.lst",
                    cold = coldDir + "/cold.lst", named = dir + "/areas100k.lst",
                    turns = dir + "/turns100k.lst";
  std::printf("lists:\n");
  Run(gen + m1 + " -d 1000000 -c 1 -l 5 -s 512M");
  Run(gen + k100 + " -d 100000 -c 1 -l 5 -s 512M");
  Run(gen + k1 + " -d 1000 -c 1 -l 5 -s 512M");
  Run(gen + small10k + " -d 10000 -f 2 -c 1 -l 5");
  Run(gen + small1m + " -d 1000000 -f 2 -c 1 -l 5");
  Run(gen + wide + " -d 1 -f 100000 -c 1 -l 1");
  Run(gen + cold + " -d 1000 -c 1 -l 5 -s 512M");
  const std::string genPcb = SelfDir() + "/genlist PCBoard ";
  Run(genPcb + named + " -d 100000 -f 2 -c 1");
  Run(genPcb + turns + " -d 100000 -f 2 -c 1 -t 2");
  const std::string genListem = SelfDir() + "/genlist LISTEM ";
  const std::string listem1k = dir + "/listem1k.lst", listem1m = dir + "/listem1m.lst";
  Run(genListem + listem1k + " -d 1000 -c 1 -s 512M");
  Run(genListem + listem1m + " -d 1000000 -c 1 -s 512M");
  const ListFormat f = ListFormat::BBBS;

  std::printf("\n1. the index on many directories\n");
  for (const auto& [listPath, name, limit] :
       {std::tuple{m1, "1,000,000", 1.5}, std::tuple{k100, "100,000", 1.3}}) {
    const std::string& path = listPath;  // clang 14 lets no lambda capture a structured binding
    const Loop best = BestPlainLoop(path);
    Opened o(path);
    const Pair p = InTurns(
        5,
        [&] {
          DirIndex index;
          BuildDirIndex(o.list, f, index);
        },
        [&, &path = path] { best.Run(path); });
    Report(std::string("BuildDirIndex, 512 MB, ") + name + " directories / best plain loop",
           p.a / p.b, limit, Format("%.1f ms vs %.1f ms; ", p.a, p.b) + best.Describe());
  }
  const Memory mem = MemoryOf(m1, true);
  const double perDir =
      static_cast<double>(mem.indexPeak - mem.pathBytes) / static_cast<double>(mem.dirs);
  std::printf(
      "  memory, 1,000,000 directories: %.1f MB at the end, %.1f MB at the peak, %.1f MB of it "
      "path bytes\n",
      static_cast<double>(mem.index) / 1048576.0, static_cast<double>(mem.indexPeak) / 1048576.0,
      static_cast<double>(mem.pathBytes) / 1048576.0);
  Report("peak bytes per directory besides its path's own, / 64", perDir / 64.0, 1.0,
         Format("%.1f bytes", perDir));
  {
    // A family kind, whose index reads each area's title into a path of its own.
    const Memory lm = MemoryOf(listem1m, false, "LISTEM");
    const double perArea =
        static_cast<double>(lm.indexPeak - lm.pathBytes) / static_cast<double>(lm.dirs);
    Report("the same, LISTEM, 1,000,000 areas, / 64", perArea / 64.0, 1.0,
           Format("%.1f bytes (%.1f MB at the peak)", perArea,
                  static_cast<double>(lm.indexPeak) / 1048576.0));
  }

  std::printf("\n2. the whole-file pass (1,000 directories)\n");
  {
    const Loop best = BestPlainLoop(k1);
    Opened o(k1);
    const auto plain = [&] { best.Run(k1); };
    const Pair reader = InTurns(
        5,
        [&] {
          // Every line counted, as the plain loop counts its LFs; read as the index reads.
          long long lines = 0;
          ReadListLines(
              o.list, 0, [&](std::string_view, std::int64_t) { ++lines; }, Reading::Whole);
          Keep(lines);
        },
        plain);
    const Pair index = InTurns(
        5,
        [&] {
          DirIndex i;
          BuildDirIndex(o.list, f, i);
        },
        plain);
    const auto loop = [&](double ms) { return Format("plain loop %.1f ms; ", ms) + best.Describe(); };
    Report("the line reader, 512 MB / best plain loop", reader.a / reader.b, 1.15,
           Format("%.1f ms; ", reader.a) + loop(reader.b));
    Report("BuildDirIndex, 512 MB / best plain loop", index.a / index.b, 1.15,
           Format("%.1f ms; ", index.a) + loop(index.b));
    double catMs = 1e300, coldMs = 1e300;
    bool dropped = true;
    for (int r = 0; r < 3 && dropped; ++r) {
      dropped = DropCaches();
      if (dropped) catMs = std::min(catMs, CatMs(cold));
      dropped = dropped && DropCaches();
      if (dropped) coldMs = std::min(coldMs, IndexMs(cold, f, 1));
    }
    if (dropped)
      Report("BuildDirIndex cold / cat cold (page cache dropped before each)", coldMs / catMs, 1.1,
             Format("%.1f ms vs %.1f ms, fastest of 3 each", coldMs, catMs));
    else
      std::printf("  cold: the page cache could not be dropped (needs root); not measured\n");
  }

  std::printf("\n3. a small directory among many\n");
  {
    Opened a(small10k), b(small1m);
    DirIndex ia, ib;
    BuildDirIndex(a.list, f, ia);
    BuildDirIndex(b.list, f, ib);
    for (const char* path : {"/D0/", "/D5/D6/D7/"}) {
      std::uint32_t ca = 0, cb = 0;
      const double ta = LoadMs(a.list, ia, f, path, 200, ca);
      const double tb = LoadMs(b.list, ib, f, path, 200, cb);
      Report(std::string("loading ") + path + ", 1,000,000 / 10,000 directories", tb / ta, 1.5,
             Format("%.3f ms vs %.3f ms, %.0f entries", tb, ta, static_cast<double>(cb)));
      if (ca != cb) std::printf("  (the two lists differ here: %u and %u entries)\n", ca, cb);
    }
  }

  std::printf("\n4. a directory of 100,000 file lines\n");
  {
    FileSystem fs;
    SystemClock clock;
    NullConsole console;
    TextScreen screen(console);
    Session session(screen, fs, clock);
    session.List.name = wide;
    session.Format = f;
    BuildDirIndex(session.List, f, session.Dirs);
    const Section sec = FirstSection(session.Dirs, session.List.file.Size());
    session.Nav.CurrentPath = sec.path;
    session.Settings.CheckTaggedLst = true;
    session.Settings.MultiLine = true;
    const Loop best = BestPlainLoop(wide, sec.from, sec.to);
    // The entries of the run before are freed outside the timing, as leaving a view does.
    double enter = 1e300, plain = 1e300;
    for (int r = 0; r < 10; ++r) {
      session.Entries.FreeEntries();
      enter = std::min(enter, Fastest(1, [&] { LoadListing(session); }));
      plain = std::min(plain, Fastest(1, [&] { best.Run(wide, sec.from, sec.to); }));
    }
    Report("entering it / a plain loop over its bytes", enter / plain, 5.0,
           Format("%.2f ms vs %.2f ms, %.0f entries", enter, plain,
                  static_cast<double>(session.EntryCount)));
    ListView view(screen, session.Entries, session.CursorIndex, false);
    const double pgdn = Fastest(20, [&] {
      view.ShowFirstPage();
      view.PageDown();
    });
    const double end = Fastest(20, [&] {
      view.ShowFirstPage();
      view.GoEnd();
    });
    std::printf("  PgDn %.3f ms, End %.3f ms there (with the first page drawn before each)\n", pgdn,
                end);
  }

  std::printf("\n5. the tree (F5) of 1,000,000 directories\n");
  {
    Opened o(m1);
    DirIndex index;
    BuildDirIndex(o.list, f, index);
    NullConsole console;
    TextScreen screen(console);
    std::uint32_t count = 0;
    EntryList entries;
    double ms = 1e300;
    for (int r = 0; r < 3; ++r) {
      entries.FreeEntries();  // the lines of the run before, freed outside the timing
      ms = std::min(ms, Fastest(1, [&] { TreeView(screen, index, entries, count); }));
    }
    Report("F5 / 150 ms", ms / 150.0, 1.0, Format("%.1f ms, %.0f lines", ms, count));
    Report("the tree's peak memory / the index's",
           static_cast<double>(mem.treePeak) / static_cast<double>(mem.indexPeak), 1.5,
           Format("%.1f MB vs %.1f MB (%.1f MB left after it)",
                  static_cast<double>(mem.treePeak) / 1048576.0,
                  static_cast<double>(mem.indexPeak) / 1048576.0,
                  static_cast<double>(mem.tree) / 1048576.0));
  }

  std::printf("\n6. areas whose names repeat (PCBoard, 100,000 areas)\n");
  {
    Opened a(turns), b(named);
    const Pair p = InTurns(
        5,
        [&] {
          DirIndex index;
          BuildDirIndex(a.list, ListFormat::PCBoard, index);
        },
        [&] {
          DirIndex index;
          BuildDirIndex(b.list, ListFormat::PCBoard, index);
        });
    Report("BuildDirIndex, two titles in turn / a title each", p.a / p.b, 1.2,
           Format("%.1f ms vs %.1f ms", p.a, p.b));
  }

  std::printf("\n7. the search of the whole board / grep -F -i -c of the same text\n");
  {
    // As the search box runs it: its progress told, and each telling a look at the keyboard
    // (a poll of the standard input that does not wait).
    const SearchProgress progress = [](double, double) {
      pollfd in{0, POLLIN, 0};
      ::poll(&in, 1, 0);
      return true;
    };
    long long tellings = 0;
    for (const auto& [listPath, kind, name] :
         {std::tuple{k1, ListFormat::BBBS, "BBBS, 1,000"}, std::tuple{m1, ListFormat::BBBS, "BBBS, 1,000,000"},
          std::tuple{listem1k, ListFormat::LISTEM, "LISTEM, 1,000"},
          std::tuple{listem1m, ListFormat::LISTEM, "LISTEM, 1,000,000"}}) {
      const std::string& path = listPath;
      const ListFormat format = kind;
      Opened o(path);
      DirIndex index;
      BuildDirIndex(o.list, format, index);
      SearchOptions opt;
      opt.Text = "kestrolxq";
      opt.Format = format;
      opt.Progress = [&](double done, double total) {
        ++tellings;
        return progress(done, total);
      };
      std::size_t hits = 0;
      tellings = 0;
      const Pair p = InTurns(
          5, [&] { hits = SearchBoard(o.list, index, opt).Hits.size(); },
          [&, &path = path] { GrepMs("kestrolxq", path); });
      Report(std::string("search, ") + name + " directories / grep -F -i -c", p.a / p.b, 1.2,
             Format("%.1f ms vs %.1f ms, ", p.a, p.b) +
                 Format("%.0f hits, %.0f tellings a search", static_cast<double>(hits),
                        static_cast<double>(tellings) / 5));
    }
  }

  std::printf("\n8. what a tag costs (every file of files100k.lst tagged, with its description)\n");
  {
    const std::string out = Capture(SelfDir() + "/kestrol-bench --tag-memory " + wide + " BBBS");
    long long files = 0, nameBytes = 0, lineBytes = 0, bytes = 0;
    if (std::sscanf(out.c_str(), "%lld %lld %lld %lld", &files, &nameBytes, &lineBytes, &bytes) !=
            4 ||
        files == 0) {
      std::fprintf(stderr, "tag memory probe said: %s\n", out.c_str());
      std::exit(1);
    }
    const double perTag = static_cast<double>(bytes - nameBytes) / static_cast<double>(files);
    Report("bytes per tagged file besides its name's own, / 64", perTag / 64.0, 1.0,
           Format("%.1f bytes (%.0f files, %.1f MB in all; ", perTag, static_cast<double>(files),
                  static_cast<double>(bytes) / 1048576.0) +
               Format("the lines tagged hold %.1f bytes a file)",
                      static_cast<double>(lineBytes) / static_cast<double>(files)));
  }

  std::printf("\n8. tagging every file of files100k.lst and F2, against entering it untagged\n");
  {
    const std::string probe = SelfDir() + "/kestrol-bench --tag-peak " + wide;
    const double untagged = std::atof(Capture(probe).c_str());
    const double tagged = std::atof(Capture(probe + " tagged").c_str());
    if (untagged <= 0 || tagged <= 0) {
      std::fprintf(stderr, "tag peak probe failed\n");
      std::exit(1);
    }
    Report("peak with every file tagged and F2 / peak untagged", tagged / untagged, 1.5,
           Format("%.1f MB vs %.1f MB", tagged / 1024.0, untagged / 1024.0));
  }

  std::printf("\n9. the first screen of every kind / wc -l of the same file\n");
  FirstScreens(dir, "-d 1000 -c 1 -s 512M", "512 MB", 1.3, false);
  FirstScreens(dir, "-d 1000000 -c 1 -s 512M", "1,000,000 areas", 2.0, true);

  std::printf("\n10. a text of no kind refused / best plain loop\n");
  {
    const std::string prose = dir + "/prose.lst", headed = dir + "/headed.lst";
    Run(SelfDir() + "/genlist Prose " + prose + " -s 512M");
    // One header line on top keeps its kind alive: the whole text is read before it is refused.
    Run("sh -c '{ printf \"Directory: /notes/ \\r\\n\"; cat " + prose + "; } > " + headed + "'");
    for (const auto& [listPath, name] :
         {std::pair{prose, "prose"}, std::pair{headed, "prose under a header of one kind"}}) {
      const std::string& path = listPath;
      const Loop best = BestPlainLoop(path);
      Opened o(path);
      ListFormat found = ListFormat::BBBS;
      const Pair p = InTurns(
          3,
          [&] {
            DirIndex index;
            found = DetectAndBuildIndex(o.list, index);
          },
          [&, &path = path] { best.Run(path); });
      if (found != ListFormat::None) {
        std::fprintf(stderr, "%s was read as a list\n", path.c_str());
        std::exit(1);
      }
      Report(std::string("refused, 512 MB of ") + name + " / best plain loop", p.a / p.b, 1.5,
             Format("%.1f ms vs %.1f ms", p.a, p.b));
    }
    std::filesystem::remove(prose);
    std::filesystem::remove(headed);
  }

  PrintGoals();
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(coldDir);
  return 0;
}

}  // namespace kestrol::bench
