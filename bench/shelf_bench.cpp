#include "shelf_bench.hpp"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/list_name.hpp"
#include "null_console.hpp"
#include "shelf/shelf.hpp"
#include "shelf/shelf_search.hpp"

namespace kestrol::bench {

namespace {

using Timer = std::chrono::steady_clock;

double Ms(Timer::time_point from) {
  return std::chrono::duration<double, std::milli>(Timer::now() - from).count();
}

// grep's wall time, its output thrown away.
double GrepMs(const std::string& dir, const std::string& text) {
  const std::string command = "grep -F -i -c -r -- '" + text + "' '" + dir + "' > /dev/null";
  const auto t = Timer::now();
  if (std::system(command.c_str()) == -1) return -1;
  return Ms(t);
}

Shelf OpenShelf(const FileSystem& fs, const std::string& dir) {
  std::vector<ShelfFile> files;
  std::error_code ec;
  for (const std::string& p : FilesInFolder(dir, ec)) files.push_back({p, ListName(p)});
  return MakeShelf(fs, std::move(files), "bench");
}

// A figure of the process's, in kilobytes, now: "VmRSS:" (resident) or "VmSize:" (its
// address space).
long StatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n);
  std::fclose(f);
  return kb;
}

long long HeapBytes() {
  return static_cast<long long>(mallinfo2().uordblks);
}

}  // namespace

int ShelfBench(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kestrol-bench --shelf DIR [TEXT]\n");
    return 2;
  }
  const std::string dir = argv[2];
  // A text in no line: every board read to its end, as a search that finds little reads it.
  const std::string text = argc > 3 ? argv[3] : "qzxwvj";
  FileSystem fs;
  NullConsole console;
  TextScreen screen(console);
  SystemClock clock;
  ShelfPlace place;

  GrepMs(dir, text);  // the page cache warmed for both
  double grepMs = 1e300, openMs = 1e300, firstMs = 1e300, againMs = 1e300;
  std::size_t boards = 0, hits = 0;
  long long perBoard = 0, perSearched = 0;
  long resident = 0, spaceMore = 0;
  for (int r = 0; r < 3; ++r) {
    grepMs = std::min(grepMs, GrepMs(dir, text));
    const long long before = HeapBytes();
    auto t = Timer::now();
    auto shelf = std::make_unique<Shelf>(OpenShelf(fs, dir));
    openMs = std::min(openMs, Ms(t));
    boards = shelf->Boards.size();
    if (boards > 0) perBoard = (HeapBytes() - before) / static_cast<long long>(boards);
    const long long opened = HeapBytes();
    const long spaceBefore = StatusKb("VmSize:");
    t = Timer::now();
    const ShelfResults first = SearchShelf(*shelf, place, screen, fs, clock, SearchQuery{text}, {});
    firstMs = std::min(firstMs, Ms(t));
    t = Timer::now();
    const ShelfResults again = SearchShelf(*shelf, place, screen, fs, clock, SearchQuery{text}, {});
    againMs = std::min(againMs, Ms(t));
    hits = again.Hits.size();
    perSearched = (HeapBytes() - opened) / static_cast<long long>(std::max<std::size_t>(boards, 1));
    resident = StatusKb("VmRSS:");
    // The first run's: the later ones reuse the heap the first one gave back.
    if (r == 0) spaceMore = StatusKb("VmSize:") - spaceBefore;
  }
  std::printf("shelf of %zu boards in %s, text \"%s\" (%zu hits); fastest of three:\n", boards,
              dir.c_str(), text.c_str(), hits);
  std::printf("  grep -F -i -c -r          %9.2f ms\n", grepMs);
  std::printf("  the shelf opened          %9.2f ms  (%lld bytes a board not opened)\n", openMs,
              perBoard);
  std::printf("  first search, with index  %9.2f ms  %.2fx grep\n", firstMs, firstMs / grepMs);
  std::printf("  search again              %9.2f ms  %.2fx grep\n", againMs, againMs / grepMs);
  std::printf(
      "  a board searched (its Session and index): %lld bytes of the main heap; "
      "%ld kB resident in all, %ld kB more address space\n",
      perSearched, resident, spaceMore);
  return 0;
}

}  // namespace kestrol::bench
