// kestrol-bench LIST [KIND]: measures, in one run, what the program does with a list file:
// a plain scan of the file (the same 10000-byte blocks, read plus a search for LF), detection
// of its kind, building the directory index, and loading the first and the last directory;
// then the number of directories and lines and the peak resident memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/entry_list.hpp"
#include "filelist/block_reader.hpp"
#include "filelist/dir_index.hpp"
#include "filelist/listing.hpp"
#if __has_include("filelist/format.hpp")
#include "filelist/format.hpp"
#define KESTROL_BENCH_DETECTION 1
#endif

namespace {

using namespace kestrol;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// read() in blocks of the reader's size and memchr for every LF: the floor any reader of the
// whole file stands on.
long long PlainScan(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> buf(kReadBlock);
  long long lines = 0;
  bool open = false;  // a line has begun that no LF ended yet
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    const char* p = buf.data();
    const char* end = p + n;
    while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
      ++lines;
      p = lf + 1;
    }
    open = p != end;
  }
  ::close(fd);
  return lines + (open ? 1 : 0);
}

bool ParseKind(const std::string& s, ListFormat& f) {
  if (s == "BBBS")
    f = ListFormat::BBBS;
  else if (s == "MBBS")
    f = ListFormat::MBBS;
  else if (s == "ABBS")
    f = ListFormat::ABBS;
  else if (s == "Maximus")
    f = ListFormat::Maximus;
  else
    return false;
  return true;
}

const char* KindName(ListFormat f) {
  switch (f) {
    case ListFormat::BBBS:
      return "BBBS";
    case ListFormat::MBBS:
      return "MBBS";
    case ListFormat::ABBS:
      return "ABBS";
    case ListFormat::Maximus:
      return "Maximus";
    case ListFormat::None:
      break;
  }
  return "none";
}

// The fastest of `runs` loads of one directory, with the number of entries it gave.
double LoadDirectory(ListFile& list, const DirIndex& index, ListFormat f, const std::string& path,
                     std::uint32_t& count, int runs) {
  const TagList tags;
  const NameList oldTags;
  ListingOptions opt;
  opt.CurrentPath = path;
  opt.Format = f;
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    EntryList entries;
    const auto t = Clock::now();
    AddSubdirEntries(entries, index, path, count);
    AddFileEntries(entries, index, tags, oldTags, list, opt, count);
    best = std::min(best, Ms(t));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestrol-bench LIST [BBBS|MBBS|ABBS|Maximus]\n");
    return 2;
  }
  const std::string path = argv[1];
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name = path;
  list.file = fs.OpenRead(path);
  const long long size = list.file.Size();
  list.file.Close();

  PlainScan(path);  // warms the page cache so that every reading below meets the same disk
  // Each timing below is the fastest of three, so that a stray pause of the machine does not
  // decide a ratio.
  long long lines = 0;
  double scanMs = 1e300;
  auto t = Clock::now();
  for (int r = 0; r < 3; ++r) {
    t = Clock::now();
    lines = PlainScan(path);
    scanMs = std::min(scanMs, Ms(t));
  }

  // The line reader alone over the whole file, doing nothing with the lines: what every
  // whole-file reading costs before its own work.
  double readerMs = 1e300;
  for (int r = 0; r < 3; ++r) {
    t = Clock::now();
    ReadListLines(list, 0, [](std::string_view, std::int64_t) { return false; });
    readerMs = std::min(readerMs, Ms(t));
  }

  ListFormat format = ListFormat::None;
  double detectMs = 0;
#ifdef KESTROL_BENCH_DETECTION
  t = Clock::now();
  format = ReadListFormat(list);
  detectMs = Ms(t);
#endif
  if (argc > 2 && !ParseKind(argv[2], format)) {
    std::fprintf(stderr, "unknown kind %s\n", argv[2]);
    return 2;
  }
  if (format == ListFormat::None) {
    std::fprintf(stderr, "%s: kind not decided; name it as the second argument\n", path.c_str());
    return 1;
  }

  DirIndex index;
  double indexMs = 1e300;
  for (int r = 0; r < 3; ++r) {
    index.clear();
    t = Clock::now();
    BuildDirIndex(list, format, index);
    indexMs = std::min(indexMs, Ms(t));
  }

  rusage afterIndex{};
  ::getrusage(RUSAGE_SELF, &afterIndex);

  std::size_t dirs = 0;
  const DirRecord* first = nullptr;
  const DirRecord* last = nullptr;
  for (const DirRecord& r : index) {
    if (r.Path == kYourTaggedPath || r.Path == kOldTaggedPath) continue;
    ++dirs;
    if (r.Implied) continue;
    if (first == nullptr || r.Offset < first->Offset) first = &r;
    if (last == nullptr || r.Offset > last->Offset) last = &r;
  }
  double firstMs = 0, lastMs = 0;
  std::uint32_t firstCount = 0, lastCount = 0;
  if (first != nullptr) {
    firstMs = LoadDirectory(list, index, format, first->Path.str(), firstCount, 20);
    lastMs = LoadDirectory(list, index, format, last->Path.str(), lastCount, 20);
  }

  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  std::printf("list            %s, %s, %.1f MB\n", path.c_str(), KindName(format),
              size / 1048576.0);
  std::printf("plain scan      %10.2f ms  (%.0f MB/s, fastest of 3)\n", scanMs,
              size / 1048576.0 / (scanMs / 1e3));
  std::printf("line reader     %10.2f ms  (fastest of 3; %.2f x the plain scan)\n", readerMs,
              readerMs / scanMs);
#ifdef KESTROL_BENCH_DETECTION
  std::printf("detection       %10.2f ms\n", detectMs);
#else
  std::printf("detection       not built; name the kind as the second argument\n");
#endif
  std::printf(
      "BuildDirIndex   %10.2f ms  (fastest of 3; %.2f x the plain scan, %.3f us per directory)\n",
      indexMs, indexMs / scanMs, dirs ? indexMs * 1e3 / static_cast<double>(dirs) : 0.0);
  if (first != nullptr) {
    std::printf("first directory %10.3f ms  %s, %u entries (fastest of 20)\n", firstMs,
                first->Path.str().c_str(), firstCount);
    std::printf("last directory  %10.3f ms  %s, %u entries (fastest of 20; %.2f x the first)\n",
                lastMs, last->Path.str().c_str(), lastCount, firstMs > 0 ? lastMs / firstMs : 0.0);
  }
  std::printf("directories     %10zu\n", dirs);
  std::printf("lines           %10lld\n", lines);
  std::printf("peak RSS        %10.2f MB after the index, %.2f MB after the loads\n",
              afterIndex.ru_maxrss / 1024.0, ru.ru_maxrss / 1024.0);
  return 0;
}
