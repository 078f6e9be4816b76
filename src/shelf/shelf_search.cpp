#include "shelf/shelf_search.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "filelist/dir_index.hpp"
#include "platform/run_error.hpp"

namespace kestrol {

namespace {

double SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0.0 : static_cast<double>(size);
}

// The work the search has before it: a pass over each board, two where the index is built too.
double WorkOf(const Shelf& shelf, std::vector<double>& sizes) {
  double total = 0;
  for (const ShelfBoard& b : shelf.Boards) {
    sizes.push_back(SizeOf(b.Path));
    total += sizes.back() * (b.Counts ? 1 : 2);
  }
  return total;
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
  std::vector<double> sizes;
  const double total = WorkOf(shelf, sizes);
  double base = 0;
  bool stopped = false;
  auto tell = [&](double done) {
    if (!progress) return true;
    if (!progress(base + done, total)) stopped = true;
    return !stopped;
  };
  std::size_t left = kSearchHitCap;
  for (std::size_t i = 0; i < shelf.Boards.size() && !stopped && left > 0; ++i) {
    ShelfBoard& b = shelf.Boards[i];
    try {
      Session* s = OpenBoard(b, place, screen, fs, clock);
      if (s == nullptr) continue;
      if (!b.Counts) {
        BuildDirIndex(s->List, s->Format, s->Dirs, [&](double done, double) {
          tell(done);
          return done;
        });
        CountBoard(b);
        base += sizes[i];
      }
      if (stopped) break;
      SearchOptions opt;
      opt.Text = query.Text;
      opt.Kind = query.Kind;
      opt.ExactCase = query.ExactCase;
      opt.Format = s->Format;
      opt.Cap = left;
      opt.Progress = [&](double done, double) { return tell(done); };
      SearchResults found = SearchBoard(s->List, s->Dirs, opt);
      for (std::size_t h = 0; h < found.Hits.size(); ++h) out.Hits.push_back({i, h});
      left -= found.Hits.size();
      if (found.End == SearchEnd::Stopped) stopped = true;
      if (found.End == SearchEnd::Capped) out.End = SearchEnd::Capped;
      out.PerBoard[i] = std::move(found);
    } catch (const RunError& e) {
      b.Board.reset();
      b.Counts.reset();
      b.Error = e.what();
    }
    base += sizes[i];
  }
  if (stopped) out.End = SearchEnd::Stopped;
  out.Reached = total > 0 ? std::min(base / total, 1.0) : 1.0;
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
