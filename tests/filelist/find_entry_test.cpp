#include "filelist/find_entry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrol {
namespace {

// A directory as its listing shows it: "..", a subdirectory, file lines, a continuation line.
struct Listing {
  Listing() {
    list.Append("..", EntryKind::Directory, EntryPaths::Subdirectory(".."));  // 1
    list.Append("UTILS      <directory>", EntryKind::Directory,
                EntryPaths::Subdirectory("UTILS"));                                            // 2
    list.Append("DOOM1.ZIP    960312   10     1 The first episode", EntryKind::File);          // 3
    list.Append("                               of doom, shareware", EntryKind::Description);  // 4
    list.Append("OTHER.ZIP    960312   20     1 Nothing to see", EntryKind::File);             // 5
    list.Append("DOOM2.ZIP    960312   30     1 The sequel", EntryKind::File);                 // 6
  }
  const ListEntry* At(std::uint32_t index) const {
    const ListEntry* e = list.Head();
    for (std::uint32_t i = 0; i < index; ++i) e = e->Next;
    return e;
  }
  // Where the search lands from `index` (0: the head), or 0 for nowhere; "w" after a wrap.
  std::string Seek(const char* text, std::uint32_t index, kestrol::Seek seek, bool wrap = true,
                   SearchKind kind = SearchKind::Text) const {
    const SearchMatcher m(SearchQuery{text, kind}, ListFormat::BBBS);
    const auto hit = FindEntry(list, At(index), index, seek, wrap, m);
    if (!hit) return "0";
    EXPECT_EQ(hit->Entry, At(hit->Index)) << "the index is the entry's place";
    return std::to_string(hit->Index) + (hit->Wrapped ? "w" : "");
  }
  EntryList list;
};

TEST(FindEntry, SeeksAtOrAfterTheBarAfterOrBeforeItAndWrapsOnce) {
  const Listing l;
  using S = Seek;
  struct Case {
    const char* text;
    std::uint32_t from;
    S seek;
    bool wrap;
    const char* lands;
  };
  const Case cases[] = {
      {"doom", 3, S::AtOrAfter, true, "3"},  // the bar's own line first
      {"doom", 4, S::AtOrAfter, true, "4"},  // a continuation line counts
      {"doom", 5, S::AtOrAfter, true, "6"},
      {"sequel", 6, S::AtOrAfter, true, "6"},
      {"first", 5, S::AtOrAfter, true, "3w"},  // round past the end
      {"first", 5, S::AtOrAfter, false, "0"},  // unless it may not
      {"doom", 3, S::After, true, "4"},
      {"doom", 6, S::After, true, "3w"},
      {"doom", 6, S::After, false, "0"},
      {"doom", 4, S::Before, true, "3"},
      {"doom", 3, S::Before, true, "6w"},    // round past the start, to the last
      {"doom", 0, S::AtOrAfter, true, "3"},  // from the head: the first entry on
      {"doom", 0, S::Before, true, "6"},     // and back from the end
      {"sequel", 6, S::After, true, "6w"},   // the only hit is the next one too
      {"quake", 2, S::AtOrAfter, true, "0"},
      {"utils", 1, S::After, true, "2"},   // a directory's line anywhere in its text
      {"960312", 1, S::After, true, "0"},  // but a file line's columns between are nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(l.Seek(c.text, c.from, c.seek, c.wrap), c.lands)
        << c.text << " from " << c.from << (c.wrap ? "" : " without wrapping");
  EXPECT_EQ(l.Seek("^doom\\d", 4, S::AtOrAfter, true, SearchKind::Regex), "6");
  EXPECT_EQ(l.Seek("U*", 0, S::AtOrAfter, true, SearchKind::Wildcard), "2");
  EXPECT_EQ(l.Seek("*.ZIP", 2, S::After, true, SearchKind::Wildcard), "3");
  EXPECT_EQ(l.Seek("doom", 0, S::AtOrAfter, true, SearchKind::Wildcard), "0");
  EntryList empty;
  const SearchMatcher m("doom", ListFormat::BBBS);
  EXPECT_FALSE(FindEntry(empty, empty.Head(), 0, S::AtOrAfter, true, m));
}

// A tree line is found by the directory it names, wherever its branches put it.
TEST(FindEntry, ATreeLineMatchesByItsNameAndSaysWhereItStands) {
  EntryList tree;
  const ListEntry* root = tree.Append("\\", EntryKind::Directory, EntryPaths::Tree("/"));
  const ListEntry* games = tree.Append(
      "\xC3\xC4\xC4"
      "GAMES",
      EntryKind::Directory, EntryPaths::Tree("/GAMES/"));
  const ListEntry* doom = tree.Append(
      "\xB3  \xC0\xC4\xC4"
      "DOOM",
      EntryKind::Directory, EntryPaths::Tree("/GAMES/DOOM/"));
  const SearchMatcher wild(SearchQuery{"D*", SearchKind::Wildcard}, ListFormat::BBBS);
  EXPECT_EQ(FindInEntry(wild, *doom), (MatchSpan{6, 4}));
  EXPECT_FALSE(FindInEntry(wild, *games));
  EXPECT_FALSE(FindInEntry(wild, *root));
  const SearchMatcher text("am", ListFormat::BBBS);
  EXPECT_EQ(FindInEntry(text, *games), (MatchSpan{4, 2}));
}

// Letters typed one after another go to the next directory whose name starts with them; a
// pause starts a new name.
TEST(TypeAhead, TheLettersNameTheStartOfTheNextDirectoryUntilAPause) {
  EntryList tree;
  tree.Append("\\", EntryKind::Directory, EntryPaths::Tree("/"));  // 1
  tree.Append(
      "\xC3\xC4\xC4"
      "GAMES",
      EntryKind::Directory, EntryPaths::Tree("/GAMES/"));  // 2
  tree.Append(
      "\xB3  \xC0\xC4\xC4"
      "DOOM",
      EntryKind::Directory,
      EntryPaths::Tree("/GAMES/DOOM/"));  // 3
  tree.Append(
      "\xC3\xC4\xC4"
      "GRAPHICS",
      EntryKind::Directory,
      EntryPaths::Tree("/GRAPHICS/"));  // 4
  tree.Append(
      "\xC0\xC4\xC4"
      "UTILS",
      EntryKind::Directory, EntryPaths::Tree("/UTILS/"));  // 5
  TypeAhead t;
  const ListEntry* bar = tree.First();
  std::uint32_t index = 1;
  const auto start = TypeAhead::Clock::now();
  // The place after typing `c` at `ms` after the start: the index, "w" after a wrap, or "-".
  auto type = [&](char c, int ms) {
    const auto hit = t.Type(c, start + std::chrono::milliseconds(ms), tree, bar, index);
    if (!hit) return std::string("-");
    bar = hit->Entry;
    index = hit->Index;
    return std::to_string(index) + (hit->Wrapped ? "w" : "");
  };
  EXPECT_EQ(type('g', 0), "2");
  EXPECT_EQ(type('A', 300), "2") << "\"ga\" stays on GAMES";
  EXPECT_EQ(type('x', 600), "-");
  EXPECT_EQ(t.Typed(), "gAx");
  EXPECT_EQ(type('g', 2000), "4") << "after a pause, the next G";
  EXPECT_EQ(type('g', 4000), "2w");
  EXPECT_EQ(type('d', 6000), "3");
  const auto hit = t.Type('o', start + std::chrono::milliseconds(6500), tree, bar, index);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Span, (MatchSpan{6, 2})) << "the letters typed, where the name stands";
}

}  // namespace
}  // namespace kestrol
