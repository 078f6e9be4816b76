#include "tagging/tagged_lst.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/run_error.hpp"
#include "support/fake_console.hpp"
#include "tagging/scratch.hpp"

namespace kestrol {
namespace {

using testing::FileBytes;
using testing::ScratchDir;
using testing::Tagged;
constexpr auto D = EntryKind::Description;

struct Fixture {
  ScratchDir dir;
  testing::FakeConsole console;
  TextScreen screen{console};
  FileSystem fs;
  testing::DateClock clock{testing::kFriday5May1995};
  OldTagList oldTags;

  void Append(const TagList& tags, std::string_view listName = "FILES.TXT") {
    AppendTaggedLst(tags, oldTags, listName, fs, dir.path(), clock, screen);
  }
};

TEST(TaggedLst, TheDateStartsInColumn42AfterTheCapitalisedName) {
  Fixture f;
  f.Append(Tagged({{"/g/", "doom.zip  2345 05-05-95 Doom"}, {"/g/", "  | shareware", D}}),
           "C:\\LISTS\\FILES.TXT");
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            "DOOM.ZIP " + std::string(32, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n");
  EXPECT_EQ(f.dir.Listing(), "TAGGED.LST ");
  // The names written join OldTagList as compared, so the listings mark them at once.
  ASSERT_EQ(f.oldTags.size(), 1u);
  EXPECT_EQ(f.oldTags[0], "DOOM.ZIP ");
  // The bar counted the one file line, in light blue.
  EXPECT_EQ(f.screen.grid().Char(54, 15), 219);
}

TEST(TaggedLst, ListNamesDatesAndLongNames) {
  for (const char* path :
       {"C:\\LISTS\\FILES.TXT", "FILES.TXT", "/home/me/lists/FILES.TXT", "lists\\old/FILES.TXT"}) {
    EXPECT_EQ(ListName(path), "FILES.TXT") << path;
  }
  EXPECT_EQ(DateText({2024, 12, 31, 2}), "Tuesday 31 Dec 2024");
  EXPECT_EQ(DateText({2000, 1, 1, 6}), "Saturday 1 Jan 2000");

  const std::string name41(41, 'N');
  const auto update = BuildTaggedLstUpdate(Tagged({{"/a/", name41 + " x"}, {"/a/", "BARE.ZIP"}}),
                                           {}, "L", testing::kFriday5May1995);
  EXPECT_EQ(update.text, name41 + " Friday 5 May 1995 - L\r\n" + "BARE.ZIP" + std::string(33, ' ') +
                             "Friday 5 May 1995 - L\r\n")
      << "a name of 41 characters and more stands whole; a bare name gets its blank";
}

TEST(TaggedLst, NamesAlreadyListedInCapitalsAreNotWrittenAgain) {
  Fixture f;
  const std::string old =
      "DOOM.ZIP                                 Monday 1 May 1995 - OLD.TXT\r\n"
      "quake.zip                                Monday 1 May 1995 - OLD.TXT\r\n"
      "NOBLANK.ZIP\r\n";
  f.dir.Write("TAGGED.LST", old);
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  EXPECT_EQ(f.oldTags, (OldTagList{"DOOM.ZIP ", "quake.zip ", "NOBLANK.ZIP"}));
  f.Append(Tagged({{"/g/", "doom.zip 1"}, {"/g/", "QUAKE.ZIP 1"}, {"/g/", "noblank.zip 1"}}));
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            old + "QUAKE.ZIP" + std::string(32, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n" +
                "NOBLANK.ZIP" + std::string(30, ' ') + "Friday 5 May 1995 - FILES.TXT\r\n")
      << "small letters in the file and a line without a blank never match";
}

TEST(TaggedLst, TwoSavesAndTwoDirectoriesWriteEachNameOnce) {
  Fixture f;
  const TagList tags = Tagged(
      {{"/a/", "ONE.ZIP 1"}, {"/b/", "ONE.ZIP 1"}, {"/b/", "one.zip 2"}, {"/b/", "TWO.ZIP 3"}});
  f.Append(tags);
  f.Append(tags);
  const std::string tail = "Friday 5 May 1995 - FILES.TXT\r\n";
  EXPECT_EQ(FileBytes(f.dir / "TAGGED.LST"),
            "ONE.ZIP" + std::string(34, ' ') + tail + "TWO.ZIP" + std::string(34, ' ') + tail);
}

TEST(TaggedLst, AnExistingFileOfAnyCaseIsOnlyAppendedTo) {
  Fixture f;
  f.dir.Write("tagged.lst", "kept as it was\r\n");
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  EXPECT_EQ(f.oldTags, (OldTagList{"kept "}));
  f.Append(Tagged({{"/a/", "NEW.ZIP 1"}}));
  EXPECT_EQ(f.dir.Listing(), "tagged.lst ");
  EXPECT_EQ(FileBytes(f.dir / "tagged.lst"), "kept as it was\r\nNEW.ZIP" + std::string(34, ' ') +
                                                 "Friday 5 May 1995 - FILES.TXT\r\n");
}

TEST(TaggedLst, AMissingFileLoadsNothingAndAFailedWriteListsNothing) {
  Fixture f;
  LoadTaggedLst(f.oldTags, f.fs, f.dir.path());
  EXPECT_TRUE(f.oldTags.empty());
  f.fs.SetFault([](FileOp op, const std::string&) { return op == FileOp::Write ? ENOSPC : 0; });
  try {
    f.Append(Tagged({{"/a/", "NEW.ZIP 1"}}));
    ADD_FAILURE() << "the write should have failed";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), dos::WriteError);
  }
  EXPECT_TRUE(f.oldTags.empty()) << "a name not written is not taken as fetched";
}

}  // namespace
}  // namespace kestrol
