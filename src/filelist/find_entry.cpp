/*
 * Walks a circular list from a given entry and returns the first entry that matches, with its
 * index and the span matched in its text. One walk serves two searches: the query's, whose test
 * depends on the entry's kind, and the type-ahead's, which compares the start of directory names
 * with the letters typed. The list's head holds no entry; reaching it ends the walk or, with
 * wrapping, is passed over once. The type-ahead keeps its letters and the time of the last one
 * between calls.
 */
#include "filelist/find_entry.hpp"

#include <algorithm>
#include <string_view>

namespace kestrol {

namespace {

// The name a directory's line enters: a subdirectory's, a tree line's last path component
// (its path ends with "/"), or else the line's first word.
std::string_view NameOf(const ListEntry& e) {
  if (const std::optional<std::string_view> name = e.DirName()) return *name;
  std::string_view path = e.TreePath();
  if (!path.empty()) {
    if (path.back() == '/') path.remove_suffix(1);
    // "/GAMES/ACTION/" gives "ACTION"; with no slash left, npos + 1 is 0 and the whole path is the
    // name.
    return path.substr(path.rfind('/') + 1);
  }
  const std::string_view text = e.Text.view();
  return text.substr(0, text.find(' '));
}

}  // namespace

std::optional<MatchSpan> FindInEntry(const SearchMatcher& m, const ListEntry& e, std::size_t from) {
  const std::string_view text = e.Text.view();
  switch (e.Kind) {
    case EntryKind::File:
      return m.FindInFileLine(text, from);
    case EntryKind::Description:
      return m.FindInContinuation(text, from);
    case EntryKind::Directory:
      break;
    case EntryKind::Head:
      return std::nullopt;
  }
  if (!m.Wildcard()) return m.FindInContinuation(text, from);
  const std::string_view name = NameOf(e);
  // A wildcard is tested against the whole name, so an entry has one hit at most and none from
  // further along.
  if (from > 0 || !m.FindInFileLine(name)) return std::nullopt;
  // The name as it stands in the line: tree lines draw their branches before it.
  const std::size_t at = text.rfind(name);
  return MatchSpan{at == std::string_view::npos ? 0 : at, name.size()};
}

// FindEntry with what matches an entry (and where) asked of `match`.
template <class Match>
std::optional<EntryMatch> FindEntryBy(const EntryList& list, const ListEntry* from,
                                      std::uint32_t fromIndex, Seek seek, bool wrap, Match match) {
  const ListEntry* head = list.Head();
  if (list.Empty()) return std::nullopt;
  const bool forward = seek != Seek::Before;
  // Walks the whole list, so it is called only going back from the head: of 5 entries the head
  // counts as 6, and the step back gives 5.
  auto count = [&] {
    std::uint32_t n = 0;
    for (const ListEntry* c = head->Next; c != head; c = c->Next) ++n;
    return n;
  };
  const ListEntry* e = from;
  // The head stands before the first entry and after the last.
  std::uint32_t index = from != head ? fromIndex : forward ? 0 : count() + 1;
  bool wrapped = false;
  auto step = [&] {
    e = forward ? e->Next : e->Prev;
    index = forward ? index + 1 : index - 1;
    if (e != head) return true;
    // The second arrival at the head ends the search, as when the first step already wrapped:
    // after entry 5 of 5 it tries 1 to 5, then stops here.
    if (!wrap || wrapped) return false;
    wrapped = true;
    e = forward ? head->Next : head->Prev;
    index = forward ? 1 : count();
    return true;
  };
  if (seek != Seek::AtOrAfter || e == head) {
    if (!step()) return std::nullopt;
  }
  // With wrapping, After from entry 3 of 5 tries 4, 5, 1, 2, 3: the starting entry comes last and
  // can be found again.
  const ListEntry* const first = e;
  do {
    if (const std::optional<MatchSpan> span = match(*e))
      return EntryMatch{e, index, *span, wrapped};
    if (!step()) return std::nullopt;
  } while (e != first);
  return std::nullopt;
}

std::optional<EntryMatch> FindEntry(const EntryList& list, const ListEntry* from,
                                    std::uint32_t fromIndex, Seek seek, bool wrap,
                                    const SearchMatcher& m) {
  return FindEntryBy(list, from, fromIndex, seek, wrap,
                     [&m](const ListEntry& e) { return FindInEntry(m, e); });
}

std::optional<EntryMatch> TypeAhead::Type(char c, Clock::time_point now, const EntryList& list,
                                          const ListEntry* bar, std::uint32_t barIndex) {
  if (now - last_ > kPause) typed_.clear();
  last_ = now;
  // Chosen before `c` is added, while no letters still means a new name.
  const Seek seek = typed_.empty() ? Seek::After : Seek::AtOrAfter;
  typed_ += c;
  auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  auto startsSo = [&](const ListEntry& e) -> std::optional<MatchSpan> {
    if (e.Kind != EntryKind::Directory) return std::nullopt;
    const std::string_view name = NameOf(e);
    // The size test must come first: std::equal reads as many characters of the name as were
    // typed.
    if (name.size() < typed_.size() || !std::equal(typed_.begin(), typed_.end(), name.begin(),
                                                   [&](char a, char b) { return up(a) == up(b); }))
      return std::nullopt;
    const std::size_t at = e.Text.view().rfind(name);
    return MatchSpan{at == std::string_view::npos ? 0 : at, typed_.size()};
  };
  return FindEntryBy(list, bar, barIndex, seek, true, startsSo);
}

}  // namespace kestrol
