// The search of the whole board: one pass over every directory's section for the file lines
// that a query names.
//
// A query's kinds (model/search_query.hpp): a text matches a file line when it stands anywhere
// in the line's file name, in its description (from the kind's description column on) or in
// one of its continuation lines, without regard to the case of a to z unless case counts. A
// wildcard matches the file name, as the filespec matcher reads one. A regular expression
// (PCRE2, compiled once, with its JIT where the machine has one) is looked for in the same
// places as a text: the name alone, the description alone, each continuation line alone, so
// that ^ and $ stand at their ends. A malformed expression matches nothing and keeps the
// library's message. Each hit keeps its directory, its file line and its continuation lines as
// a listing shows them, and where the match stands; the hits are capped, so that the memory a
// search holds is bounded by the hits and never by the list's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/block_reader.hpp"
#include "filelist/filespec.hpp"
#include "kinds/list_format.hpp"
#include "model/records.hpp"
#include "model/search_query.hpp"

namespace kestrol {

inline constexpr std::size_t kSearchHitCap = 10000;

// Where a match stands in a line: the offset of its first byte and its length (0 for a regular
// expression that matches the empty text there).
struct MatchSpan {
  std::size_t Offset = 0;
  std::size_t Length = 0;
  friend bool operator==(const MatchSpan&, const MatchSpan&) = default;
};

// One query against the lines of one kind of list. Lines are given as the section reader
// yields them, or as a listing shows them; a CR or LF at a line's end is part of no match.
class SearchMatcher {
 public:
  // A text, read as the kind Text reads it.
  SearchMatcher(std::string_view text, ListFormat format);
  SearchMatcher(const SearchQuery& query, ListFormat format);
  ~SearchMatcher();
  SearchMatcher(SearchMatcher&&) noexcept;
  SearchMatcher& operator=(SearchMatcher&&) noexcept;

  // The first match in a file line (its name or its description) that starts at or after
  // `from`. A wildcard's match is the whole name, and only from 0. To find every match of a
  // line, look again from the end of the last one, or one byte on after an empty one.
  std::optional<MatchSpan> FindInFileLine(std::string_view line, std::size_t from = 0) const;
  // The same in a continuation line, anywhere in it; never for a wildcard.
  std::optional<MatchSpan> FindInContinuation(std::string_view line, std::size_t from = 0) const;
  // Whether there is a match at all: what the pass asks of every line.
  bool FileLine(std::string_view line) const;
  bool Continuation(std::string_view line) const;

  // How the query is matched (a Text holding "*" or "?" is a wildcard).
  SearchKind Kind() const { return kind_; }
  bool Wildcard() const { return kind_ == SearchKind::Wildcard; }
  // The library's message for a malformed regular expression, and the offset in the text at
  // which it stopped; empty for a query that can match.
  const std::string& Error() const { return error_; }
  std::size_t ErrorOffset() const { return errorOffset_; }

 private:
  struct Regex;  // the compiled expression, its match data and limits

  // Where the text first stands in `hay` at a place i >= from for which allowed(i) holds, or
  // npos.
  template <class Allowed>
  std::size_t Scan(std::string_view hay, std::size_t from, Allowed allowed) const;
  // The first of the places at + the bits of `mask` where the text may start and stands.
  template <class Allowed>
  std::size_t FirstOf(std::string_view hay, std::size_t at, unsigned mask, std::size_t from,
                      Allowed allowed) const;
  std::size_t TextInFileLine(std::string_view line, std::size_t blank, std::size_t from) const;
  bool At(const unsigned char* p) const;
  void PrepareText();
  bool MayHoldRegex(std::string_view line) const;
  std::optional<MatchSpan> WildcardName(std::string_view line, std::size_t blank) const;
  std::optional<MatchSpan> RegexFileLine(std::string_view line, std::size_t nameEnd,
                                         std::size_t from) const;

  SearchKind kind_ = SearchKind::Text;
  std::string text_;        // in capitals when case does not count; as typed for a wildcard
  bool fold_ = true;        // whether a to z are A to Z
  bool plainText_ = false;  // a text that is not empty: the scan below alone
  // The text's byte least likely in a line, where the scan looks for it first: its place in
  // the text, and it (with bit 5 set unless case counts) sixteen times.
  std::size_t rare_ = 0;
  alignas(16) unsigned char needle_[16] = {};
  alignas(16) unsigned char bit5_[16] = {};  // 0x20 sixteen times unless case counts, for both
  std::size_t descColumn_ = 1;
  std::optional<FileSpecMatcher> spec_;  // a wildcard's
  std::unique_ptr<Regex> regex_;
  std::string error_;
  std::size_t errorOffset_ = 0;
};

struct SearchHit {
  DirPathText Dir;                  // the directory the file is listed in
  std::string Line;                 // the file line as its listing shows it
  std::vector<std::string> Follow;  // its continuation lines, the same way
  // The file line's LineOffset (block_reader.hpp), for the whole line on a wide screen and a
  // hand-off at the line; -1 for a hit made without the list. Continuation lines, seldom
  // longer than 80 columns, carry none: a hit costs no more allocations for it.
  std::int64_t LineOffset = -1;
  // Where the first match stands: in Line (SpanLine 0) or in Follow[SpanLine - 1].
  std::size_t SpanLine = 0;
  MatchSpan Span;
};

enum class SearchEnd : std::uint8_t {
  Done,       // every directory was read
  Stopped,    // the caller stopped the pass; the hits found until then are kept
  Capped,     // the cap was reached; the pass ended there
  Malformed,  // the regular expression is malformed: nothing was searched
};

struct SearchResults {
  std::string Text;
  SearchKind Kind = SearchKind::Text;  // as asked, for the same search again
  bool ExactCase = false;
  std::vector<SearchHit> Hits;
  SearchEnd End = SearchEnd::Done;
  double Reached = 0;  // how much of the list the pass had read when it ended, 0 to 1
  std::string Error;   // Malformed: the library's message
};

// Told how far the pass has come, in bytes of the sections read out of the list's size: once
// with 0 at the start, every few thousand lines, at a directory's end when 128 KiB more were
// read since the last telling, and at the end. Its answer false stops the pass. An empty function is never called.
using SearchProgress = std::function<bool(double done, double total)>;

struct SearchOptions {
  std::string_view Text;
  SearchKind Kind = SearchKind::Text;
  bool ExactCase = false;
  ListFormat Format = ListFormat::None;
  std::size_t Cap = kSearchHitCap;
  SearchProgress Progress;
};

// What the results say of how the search ended, for the view that shows them, so that none is
// empty without a word: "No file matches "x"" when nothing was found; "Stopped by Esc at N%: N
// hits" after Esc (N% how far the pass had come, rounded down); "Stopped at 10000 hits: narrow
// the search" at the cap; the library's message for a malformed expression; empty when the
// pass read every directory and found something.
std::string SearchEndMessage(const SearchResults& results);

// Reads every directory of `index` that has a section of its own, through the section reader,
// in the index's order; the program's own directories are passed by.
SearchResults SearchBoard(ListFile& list, const DirIndex& index, const SearchOptions& opt);

}  // namespace kestrol
