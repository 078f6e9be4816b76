#include "model/entry_list.hpp"

#include <gtest/gtest.h>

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
