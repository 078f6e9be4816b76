// The search of the whole board: one pass over every directory's section for the file lines
// that a text names.
//
// A text matches a file line when, without regard to the case of a to z, it stands anywhere in
// the line's file name, in its description (from the kind's description column on) or in one
// of its continuation lines. A text holding "*" or "?" is a wildcard for the file name instead,
// as the filespec matcher reads one. Each hit keeps its directory, its file line and its
// continuation lines as a listing shows them; the hits are capped, so that the memory a search
// holds is bounded by the hits and never by the list's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/block_reader.hpp"
#include "filelist/filespec.hpp"
#include "kinds/list_format.hpp"
#include "model/records.hpp"

namespace kestrol {

inline constexpr std::size_t kSearchTextMax = 40;
inline constexpr std::size_t kSearchHitCap = 10000;

// One text against the lines of one kind of list.
class SearchMatcher {
 public:
  SearchMatcher(std::string_view text, ListFormat format);

  // Whether the text matches a file line by its name or description. Lines are given as the
  // section reader yields them.
  bool FileLine(std::string_view line) const;
  // Whether the text stands in a continuation line; never for a wildcard.
  bool Continuation(std::string_view line) const;
  bool Wildcard() const { return wildcard_; }

 private:
  // Whether the text stands in `hay` at a place i for which allowed(i) holds.
  template <class Allowed>
  bool Scan(std::string_view hay, Allowed allowed) const;
  bool At(const unsigned char* p) const;

  std::string text_;  // in capitals unless a wildcard
  bool wildcard_ = false;
  // The text's byte least likely in a line, where the scan looks for it first: its place in
  // the text, and it with bit 5 set, sixteen times.
  std::size_t rare_ = 0;
  alignas(16) unsigned char needle_[16] = {};
  std::size_t descColumn_ = 1;
  std::optional<FileSpecMatcher> spec_;  // a wildcard's
};

struct SearchHit {
  DirPathText Dir;                  // the directory the file is listed in
  std::string Line;                 // the file line as its listing shows it
  std::vector<std::string> Follow;  // its continuation lines, the same way
};

enum class SearchEnd : std::uint8_t {
  Done,     // every directory was read
  Stopped,  // the caller stopped the pass; the hits found until then are kept
  Capped,   // the cap was reached; the pass ended there
};

struct SearchResults {
  std::string Text;
  std::vector<SearchHit> Hits;
  SearchEnd End = SearchEnd::Done;
};

// Told how far the pass has come, in bytes of the sections read out of the list's size: once
// with 0 at the start, every few thousand lines, after each directory and at the end. Its
// answer false stops the pass. An empty function is never called.
using SearchProgress = std::function<bool(double done, double total)>;

struct SearchOptions {
  std::string_view Text;
  ListFormat Format = ListFormat::None;
  std::size_t Cap = kSearchHitCap;
  SearchProgress Progress;
};

// Reads every directory of `index` that has a section of its own, through the section reader,
// in the index's order; the program's own directories are passed by.
SearchResults SearchBoard(ListFile& list, const DirIndex& index, const SearchOptions& opt);

}  // namespace kestrol
