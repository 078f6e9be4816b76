#include "shelf/shelf_search.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "filelist/dir_index.hpp"
#include "platform/run_error.hpp"

namespace kestrol {

namespace {

// The boards are read by a few threads at once, each board by one of them: a board's passes
// touch its own Session's list and index only, and the main thread draws the bar meanwhile.
constexpr unsigned kMaxReaders = 4;

double SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0.0 : static_cast<double>(size);
}

// What the readers share: the next board to take, the bytes done of all passes, the hits
// left under the cap, and whether to stop.
struct Readers {
  std::atomic<std::size_t> next{0};
  std::atomic<long long> done{0};
  std::atomic<long long> hitsLeft{static_cast<long long>(kSearchHitCap)};
  std::atomic<bool> stop{false};
  std::atomic<unsigned> running{0};
  std::mutex mutex;
  std::condition_variable ended;
};

struct Job {
  Session* board = nullptr;  // none: not searched
  bool index = false;        // its index is built first
  std::optional<SearchResults> found;
  std::string error;  // a RunError's message
};

// One board's passes: its index (and counts) where it has none, then the search.
void ReadBoard(ShelfBoard& b, Job& job, SearchQuery query, Readers& r) {
  Session& s = *job.board;
  long long told = 0;
  auto tell = [&](double done) {
    r.done += static_cast<long long>(done) - told;
    told = static_cast<long long>(done);
  };
  if (job.index) {
    BuildDirIndex(s.List, s.Format, s.Dirs, [&](double done, double) {
      tell(done);
      return done;
    });
    b.Indexed = true;
    told = 0;
  }
  // Typed in code page 437, found in the board's own bytes.
  query.Text = FromCp437(query.Text, b.Encoding);
  SearchOptions opt;
  opt.Text = query.Text;
  opt.Kind = query.Kind;
  opt.ExactCase = query.ExactCase;
  opt.Format = s.Format;
  opt.Cap = static_cast<std::size_t>(std::max<long long>(r.hitsLeft.load(), 1));
  opt.Progress = [&](double done, double) {
    tell(done);
    return !r.stop.load();
  };
  job.found = SearchBoard(s.List, s.Dirs, opt);
  // A search that read every file line counted them; one stopped knows the areas only.
  if (job.found->End == SearchEnd::Done) {
    CountBoard(b, job.found->FileLines);
  } else if (!b.Counts) {
    CountBoard(b, std::nullopt);
  }
  r.hitsLeft -= static_cast<long long>(job.found->Hits.size());
  if (r.hitsLeft.load() <= 0) r.stop = true;
  ReleaseReading(s);
}

void Reader(Shelf& shelf, std::vector<Job>& jobs, const SearchQuery& query, Readers& r) {
  for (std::size_t i; !r.stop.load() && (i = r.next++) < jobs.size();) {
    if (jobs[i].board == nullptr) continue;
    try {
      ReadBoard(shelf.Boards[i], jobs[i], query, r);
    } catch (const RunError& e) {
      jobs[i].error = e.what();
    }
  }
  std::lock_guard lock(r.mutex);
  --r.running;
  r.ended.notify_all();
}

// The readers at work until the last one ends; the bar told meanwhile.
void RunReaders(Shelf& shelf, std::vector<Job>& jobs, const SearchQuery& query, double total,
                const SearchProgress& progress, Readers& r) {
  if (progress && !progress(0, total)) {
    r.stop = true;
    return;
  }
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxReaders);
  r.running = n;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back([&] { Reader(shelf, jobs, query, r); });
  {
    std::unique_lock lock(r.mutex);
    while (r.running.load() != 0) {
      r.ended.wait_for(lock, std::chrono::milliseconds(20));
      lock.unlock();
      if (progress && !progress(static_cast<double>(r.done.load()), total)) r.stop = true;
      lock.lock();
    }
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace

ShelfResults SearchShelf(Shelf& shelf, const ShelfPlace& place, TextScreen& screen,
                         const FileSystem& fs, const Clock& clock, const SearchQuery& query,
                         const SearchProgress& progress) {
  ShelfResults out;
  out.Query = query;
  out.PerBoard.resize(shelf.Boards.size());
  if (const SearchMatcher check(query, ListFormat::None); !check.Error().empty()) {
    out.End = SearchEnd::Malformed;
    out.Error = check.Error();
    return out;
  }
  // The sessions are made here, on the main thread; a board that cannot be opened is passed by.
  std::vector<Job> jobs(shelf.Boards.size());
  double total = 0;
  for (std::size_t i = 0; i < shelf.Boards.size(); ++i) {
    ShelfBoard& b = shelf.Boards[i];
    jobs[i].board = OpenBoard(b, place, screen, fs, clock);
    if (jobs[i].board == nullptr) continue;
    jobs[i].index = !b.Indexed;
    total += SizeOf(b.Path) * (jobs[i].index ? 2 : 1);
  }
  Readers r;
  RunReaders(shelf, jobs, query, total, progress, r);
  // The hits in the shelf's order, up to the cap.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    ShelfBoard& b = shelf.Boards[i];
    if (!jobs[i].error.empty()) {
      b.Board.reset();
      b.Indexed = false;
      b.Counts.reset();
      b.Error = jobs[i].error;
      continue;
    }
    if (!jobs[i].found) continue;
    SearchResults& found = *jobs[i].found;
    if (kept + found.Hits.size() > kSearchHitCap) {
      found.Hits.resize(kSearchHitCap - kept);
      found.End = SearchEnd::Capped;
    }
    if (found.End == SearchEnd::Capped) out.End = SearchEnd::Capped;
    for (std::size_t h = 0; h < found.Hits.size(); ++h) out.Hits.push_back({i, h});
    kept += found.Hits.size();
    out.PerBoard[i] = std::move(found);
  }
  const bool capped = out.End == SearchEnd::Capped;
  if (r.stop.load() && !capped) out.End = SearchEnd::Stopped;
  out.Reached = total > 0 ? std::min(static_cast<double>(r.done.load()) / total, 1.0) : 1.0;
  return out;
}

std::string ShelfEndMessage(const ShelfResults& results) {
  SearchResults said;
  said.Text = results.Query.Text;
  said.End = results.End;
  said.Reached = results.Reached;
  said.Error = results.Error;
  said.Hits.resize(results.Hits.size());
  return SearchEndMessage(said);
}

}  // namespace kestrol
