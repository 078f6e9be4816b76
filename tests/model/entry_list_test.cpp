#include "model/entry_list.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrol {
namespace {

TEST(EntryList, FreeEntriesLeavesTheHeadLinkingToItselfAndRefills) {
  EntryList list;
  list.FreeEntries();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Head()->Next, list.Head());
  EXPECT_EQ(list.Head()->Prev, list.Head());
  list.Append("a", EntryKind::File);
  list.Append("b", EntryKind::File);
  list.FreeEntries();
  EXPECT_TRUE(list.Empty());
  list.Append("c", EntryKind::Directory);
  ASSERT_FALSE(list.Empty());
  EXPECT_EQ(list.First()->Text, "c");
  EXPECT_EQ(list.First(), list.Last());
  EXPECT_EQ(list.First()->Next, list.Head());
  EXPECT_EQ(list.First()->Prev, list.Head());
}

// The texts of a list, first to last, each link checked both ways.
std::vector<std::string> Walk(EntryList& list) {
  std::vector<std::string> texts;
  for (ListEntry* e = list.First(); e != list.Head(); e = e->Next) {
    EXPECT_EQ(e->Next->Prev, e);
    texts.push_back(e->Text.str());
  }
  EXPECT_EQ(list.Last()->Next, list.Head());
  EXPECT_EQ(list.First()->Prev, list.Head());
  return texts;
}

// Both ways, with an empty list and a full one: the entries keep their addresses and join the
// other head, and each list then fills and frees on its own blocks.
TEST(EntryList, SwapTradesTheEntriesWhichKeepTheirAddresses) {
  EntryList shown;
  EntryList spare;
  ListEntry* a = shown.Append("a", EntryKind::File);
  shown.Append("b", EntryKind::Description);
  shown.Swap(spare);
  EXPECT_TRUE(shown.Empty());
  EXPECT_EQ(shown.Head()->Next, shown.Head());
  EXPECT_EQ(spare.First(), a);
  EXPECT_EQ(Walk(spare), (std::vector<std::string>{"a", "b"}));
  shown.Append("c", EntryKind::File);
  EXPECT_EQ(Walk(shown), (std::vector<std::string>{"c"}));
  shown.FreeEntries();
  shown.Swap(spare);
  EXPECT_TRUE(spare.Empty());
  EXPECT_EQ(spare.Head()->Prev, spare.Head());
  EXPECT_EQ(shown.First(), a);
  EXPECT_EQ(Walk(shown), (std::vector<std::string>{"a", "b"}));
  spare.Append("d", EntryKind::File);
  shown.Swap(spare);
  EXPECT_EQ(Walk(shown), (std::vector<std::string>{"d"}));
  EXPECT_EQ(Walk(spare), (std::vector<std::string>{"a", "b"}));
}

TEST(EntryList, AdvanceEntryReportsTheEndAndStays) {
  EntryList list;
  ListEntry* e = list.Head();
  EXPECT_TRUE(AdvanceEntry(e, list.Head())) << "head of an empty list is its own last entry";
  EXPECT_EQ(e, list.Head());
  list.Append("1", EntryKind::File);
  list.Append("2", EntryKind::File);
  e = list.First();
  EXPECT_FALSE(AdvanceEntry(e, list.Head()));
  EXPECT_EQ(e->Text, "2");
  EXPECT_TRUE(AdvanceEntry(e, list.Head()));
  EXPECT_EQ(e->Text, "2");
}

TEST(EntryList, KeepsEachTextAtItsOwnLengthWithOnlyThePathsItWasGiven) {
  const std::string long90(90, 'x');
  const struct {
    std::string text;
    std::optional<std::string> tree, dir;
    std::string wantText;
    std::optional<std::int64_t> offset = std::nullopt;
  } cases[] = {
      {"", std::nullopt, std::nullopt, ""},
      {"FILE.ZIP  12k", std::nullopt, std::nullopt, "FILE.ZIP  12k"},
      {long90, std::nullopt, std::nullopt, std::string(80, 'x')},
      {"hit", "/a/b/", std::nullopt, "hit"},
      {"\"..\"", std::nullopt, "..", "\"..\""},
      {"\"\"", std::nullopt, "", "\"\""},  // an empty component is a name, not none
      {long90, std::string(255, 'p'), std::string(200, 'd'), std::string(80, 'x')},
      // The line's offset after the text, and after both paths, unaligned.
      {"line", std::nullopt, std::nullopt, "line", 1},
      {long90, std::nullopt, std::nullopt, std::string(80, 'x'), std::int64_t{5} << 40},
      {"odd", "/abc/", "d", "odd", 12345},
      // A name that is the text itself, kept once: before the offset and after a tree path.
      {"Files of area 7", std::nullopt, "Files of area 7", "Files of area 7"},
      {"same", "/t/", "same", "same", 77},
      {long90, std::nullopt, long90, std::string(80, 'x')},  // the text cut, the name whole
  };
  EntryList list;
  for (const auto& c : cases) {
    const EntryPaths paths{c.tree ? std::string_view(*c.tree) : std::string_view{},
                           c.dir ? std::optional<std::string_view>(*c.dir) : std::nullopt,
                           c.offset};
    list.Append(c.text, EntryKind::Directory, paths, true, false);
  }
  const ListEntry* e = list.First();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NE(e, list.Head());
    EXPECT_EQ(e->Text, c.wantText);
    EXPECT_EQ(e->TreePath(), c.tree.value_or(""));
    EXPECT_EQ(e->DirName(), c.dir);
    EXPECT_EQ(e->LineOffset(), c.offset);
    EXPECT_TRUE(e->Tagged);
    EXPECT_FALSE(e->Marked);
    e = e->Next;
  }
  EXPECT_EQ(e, list.Head());
}

// Entries of many blocks: every earlier entry and its texts stay where they were made, and a
// list refilled after FreeEntries (into the blocks it kept, then new ones) holds only its new
// entries, whether it grows past the list before or stays below it.
TEST(EntryList, EntriesAndTheirTextsStayInPlaceWhileTheListGrowsAndIsRefilled) {
  EntryList list;
  for (const int count : {300000, 1000, 900000}) {
    SCOPED_TRACE(count);
    list.FreeEntries();
    const std::string tag = "r" + std::to_string(count) + "-";
    std::vector<const ListEntry*> made;
    for (int i = 0; i < count; ++i) {
      const std::string n = tag + std::to_string(i);
      made.push_back(i % 3 == 0
                         ? list.Append(n, EntryKind::File)
                         : list.Append(n, EntryKind::Directory, EntryPaths::Tree("/" + n + "/")));
    }
    const ListEntry* e = list.First();
    for (int i = 0; i < count; ++i, e = e->Next) {
      ASSERT_EQ(e, made[static_cast<std::size_t>(i)]);
      const std::string n = tag + std::to_string(i);
      ASSERT_EQ(e->Text, n);
      ASSERT_EQ(e->TreePath(), i % 3 == 0 ? "" : "/" + n + "/");
      ASSERT_FALSE(e->DirName());
    }
    EXPECT_EQ(e, list.Head());
    EXPECT_EQ(list.Last(), made.back());
  }
}

TEST(PathHistory, IsAStackAndToleratesEmptiness) {
  NameList h;
  EXPECT_EQ(LastPath(h), "");
  PopPath(h);  // nothing to pop: no effect
  PushPath("a", h);
  PushPath("b", h);
  EXPECT_EQ(LastPath(h), "b");
  PopPath(h);
  EXPECT_EQ(LastPath(h), "a");
  PushPath(std::string(90, 'x'), h);
  EXPECT_EQ(LastPath(h).size(), 80u);
}

}  // namespace
}  // namespace kestrol
