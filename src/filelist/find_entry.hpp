// Finding in the view shown: the entry a query matches at or after the bar, or after or before
// it, for the search as it is typed and for the next and the previous hit. The view's entries
// are in memory, so this reads no file: on a directory of a million lines a pass over all of
// them takes a few milliseconds.
//
// An entry matches as the search of the board would take its line: a file line by its name or
// its description, a continuation line anywhere. A directory's line (a subdirectory, "..", a
// tree line, a line of README.NOW) matches anywhere in its text; as a wildcard, by the name
// it enters (a subdirectory's or a tree line's last path component) or else its first word.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "filelist/search.hpp"
#include "model/entry_list.hpp"

namespace kestrol {

// Where the query first matches the entry's text, from `from` on.
std::optional<MatchSpan> FindInEntry(const SearchMatcher& m, const ListEntry& e,
                                     std::size_t from = 0);

enum class Seek : std::uint8_t {
  AtOrAfter,  // the entry given first, then those after it (as the search is typed)
  After,      // the next hit
  Before,     // the previous hit
};

struct EntryMatch {
  const ListEntry* Entry = nullptr;
  std::uint32_t Index = 0;  // its place in the list, from 1
  MatchSpan Span;
  bool Wrapped = false;  // found only past the list's end (or, going back, its start)
};

// The first entry that matches, seeking from `from` (at place `fromIndex`; the list's head
// means before the first entry), round the list once when `wrap` allows, never the head.
std::optional<EntryMatch> FindEntry(const EntryList& list, const ListEntry* from,
                                    std::uint32_t fromIndex, Seek seek, bool wrap,
                                    const SearchMatcher& m);

// The tree's type-ahead: letters typed one after another name the start of a directory, and
// the bar goes to the next one whose name starts so, without regard to case. A pause of more
// than kPause starts a new name; the first letter of a name looks from the line after the
// bar, each further letter from the bar's own line on, so that "ga" stays on GAMES.
class TypeAhead {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPause{1000};

  // The directory's line for the letters typed so far with `c`, typed at `now`; none when no
  // line's name starts so (the letters stay, for the next one to try again from the bar).
  std::optional<EntryMatch> Type(char c, Clock::time_point now, const EntryList& list,
                                 const ListEntry* bar, std::uint32_t barIndex);
  const std::string& Typed() const { return typed_; }
  void Reset() { typed_.clear(); }

 private:
  std::string typed_;
  Clock::time_point last_{};
};

}  // namespace kestrol
