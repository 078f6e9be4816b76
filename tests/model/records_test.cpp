#include "model/records.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace kestrol {
namespace {

// OldTagList keeps every name in order, duplicates included, and answers both questions from
// its sets: the listings' exact name, and the TAGGED.LST update's name cut after its blank,
// where a name without a blank never counts.
TEST(OldTagList, AnswersTheExactAndTheCutNameAndKeepsItsOrderWhenCopied) {
  OldTagList names = {"DOOM.ZIP ", "quake.zip ", "NOBLANK.ZIP", "DOOM.ZIP ", "TWO WORDS"};
  const struct {
    const char* text;
    bool exact;
    bool cut;
  } cases[] = {
      {"DOOM.ZIP ", true, true},    {"DOOM.ZIP", false, false},   {"quake.zip ", true, true},
      {"QUAKE.ZIP ", false, false}, {"NOBLANK.ZIP", true, false}, {"NOBLANK.ZIP ", false, false},
      {"TWO WORDS", true, false},   {"TWO ", false, true},        {"", false, false},
  };
  const OldTagList copy = names;
  for (const OldTagList* list : {&std::as_const(names), &copy}) {
    for (const auto& c : cases) {
      EXPECT_EQ(list->Contains(c.text), c.exact) << "[" << c.text << "]";
      EXPECT_EQ(list->ContainsCut(c.text), c.cut) << "[" << c.text << "]";
    }
  }
  ASSERT_EQ(copy.size(), 5u);
  EXPECT_EQ(copy[3], "DOOM.ZIP ");
  EXPECT_EQ(copy, names);
  names.clear();
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(names.Contains("DOOM.ZIP "));
  names.push_back("NEW.ZIP ");
  EXPECT_TRUE(names.ContainsCut("NEW.ZIP "));
  EXPECT_TRUE(copy.Contains("DOOM.ZIP ")) << "the copy keeps its own";
}

// Cut back (a failed TAGGED.LST append), the list answers as it did before the names came: a
// dropped name is found no more, one kept is found still, also where a dropped one repeated it,
// and names added after the cut are found.
TEST(OldTagList, CutBackForgetsOnlyTheNamesAfterTheCut) {
  OldTagList names = {"KEPT.ZIP ", "ONE WORD"};
  for (const char* n : {"KEPT.ZIP ", "GONE.ZIP ", "GONE TOO", "NOBLANK"}) names.push_back(n);
  names.CutTo(2);
  EXPECT_EQ(names, (OldTagList{"KEPT.ZIP ", "ONE WORD"}));
  EXPECT_TRUE(names.Contains("KEPT.ZIP "));
  EXPECT_TRUE(names.ContainsCut("KEPT.ZIP "));
  EXPECT_TRUE(names.ContainsCut("ONE "));
  for (const char* gone : {"GONE.ZIP ", "GONE TOO", "NOBLANK"}) EXPECT_FALSE(names.Contains(gone));
  EXPECT_FALSE(names.ContainsCut("GONE.ZIP "));
  EXPECT_FALSE(names.ContainsCut("GONE "));
  names.push_back("AGAIN.ZIP ");
  EXPECT_EQ(names[2], "AGAIN.ZIP ");
  EXPECT_TRUE(names.ContainsCut("AGAIN.ZIP "));
  EXPECT_FALSE(names.Contains("GONE.ZIP "));
}

}  // namespace
}  // namespace kestrol
