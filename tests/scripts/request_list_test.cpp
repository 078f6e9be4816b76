#include "scripts/request_list.hpp"

#include <gtest/gtest.h>

#include "support/progress_log.hpp"
#include "support/scratch.hpp"

namespace kestrol {
namespace {

using testing::Tagged;

TEST(RequestList, OnlyPlainFileNamesAreRequested) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"PKZ204G.EXE", true},
      {"4DOS401P.ARJ", true},
      {"$BANK$.EXE", true},
      {"a_b-c~1.{x}", true},
      {"", false},
      {"-R.ZIP", false},
      {".PROFILE", false},
      {"..", false},
      {"A/B.ZIP", false},
      {"A\\B.ZIP", false},
      {"A:B", false},
      {"*.ZIP", false},
      {"WHAT?.ZIP", false},
      {"A\x1b[2J", false},
      {"A\rB", false},
      {"\x94VERS.ZIP", false},
      {"A\"B", false},
      {"A<B>", false},
      {"ABCDEFGHIJKLM", false},  // longer than a DOS name
  };
  for (const auto& c : cases) EXPECT_EQ(IsRequestName(c.name), c.plain) << "[" << c.name << "]";
}

TEST(RequestList, IsNamedAfterTheList) {
  const struct {
    const char* list;
    const char* name;
  } cases[] = {
      {"ALLFILES.TXT", "ALLFILES.REQ"},   {"allfiles", "allfiles.REQ"},
      {"list.2024.txt", "list_2024.REQ"}, {"MY LIST.LST", "MY_LIST.REQ"},
      {".hidden", "_hidden.REQ"},         {"", "FILES.REQ"},
      {"\x8e\x84.TXT", "FILES.REQ"},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestListName(c.list), c.name) << c.list;
}

TEST(RequestList, OneNameALineEachOnceTheRestLeftOut) {
  const TagList tags = Tagged({{"/1 A/", "ONE.ZIP     12  07-24-91  first"},
                               {"/1 A/", std::string(31, ' ') + "| more", EntryKind::Description},
                               {"/2 B/", "ONE.ZIP     99  07-24-91  again, in another area"},
                               {"/2 B/", "T\x07WO.ZIP   34  07-24-91  a bell"},
                               {"/2 B/", "THREE.ARJ"}});
  testing::ProgressLog progress;
  const RequestOutput out = BuildRequestList(tags, progress.Fn());
  EXPECT_EQ(out.text, "ONE.ZIP\r\nTHREE.ARJ\r\n");
  EXPECT_EQ(out.leftOut, 1);
  ASSERT_EQ(progress.told.size(), 5u) << "each record of either kind";
  EXPECT_EQ(progress.told.back(), std::make_pair(5.0, 5.0));
}

TEST(RequestList, ReplacesAListOfAnyCaseInTheDirectory) {
  testing::ScratchDir dir;
  dir.Write("files.req", "OLD.ZIP\r\n");
  FileSystem fs;
  const RequestWritten written =
      WriteRequestList(Tagged({{"/a/", "NEW.ZIP 1"}}), "FILES.TXT", fs, dir.path());
  EXPECT_EQ(written.fileName, "files.req");
  EXPECT_EQ(written.leftOut, 0);
  EXPECT_EQ(dir.Listing(), "files.req ");
  EXPECT_EQ(testing::FileBytes(dir / "files.req"), "NEW.ZIP\r\n");
}

}  // namespace
}  // namespace kestrol
