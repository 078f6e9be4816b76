// Tagging a whole area of a real list: the totals are the exact sum of the files' bytes. The
// sums were worked out from the lines; FBUTIL's and AvaiList's own byte totals match them, and
// the status line shows them rounded to the nearest kilobyte (LISTEM's own totals round each
// file, Febbs's divide by 1000).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "filelist/listing.hpp"
#include "tagging/tag_list.hpp"

namespace kestrol {
namespace {

TEST(FamilyTotals, TaggingEveryFileOfAnAreaSumsItsBytes) {
  const struct {
    const char* file;
    const char* path;
    int files;
    std::int64_t bytes;
  } cases[] = {
      {"pcboard-matrix-allfile1.txt", "/2 Birmingham Telecommunications News/", 90, 3368985},
      {"pcboard-matrix-allfile1.txt", "/4 DOS UTILITIES/", 26, 2345503},
      {"pcboard-southexp.txt", "/Business, Management Applications/", 19, 5481767},
      {"listem-totse.txt", "/1 Odds and Ends/", 22, 2841953},
      {"listem-totse.txt", "/2 BBS Lists/", 62, 649909},
      {"fbutil-cyberspacehq.txt", "/001 Files you REALLY need (FREE)/", 33, 4237490},
      {"fbutil-cyberspacehq.txt", "/002 Utilities/", 5, 1023685},
      {"avalist-psychotronic-head.txt", "/Mail Programs & Utilities/", 87, 5349961},
      {"avalist-psychotronic-tail.txt", "/Game Doors/", 14, 1623569},
      {"febbs-neverneverland-head.txt", "/1 Textfiler/", 94, 781634},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.path);
    FileSystem fs;
    ListFile list;
    list.fs = &fs;
    list.name = std::string(KESTROL_SAMPLES_DIR) + "/../tests/filelist/reallists/" + c.file;
    const ListFormat format = ReadListFormat(list);
    DirIndex index;
    BuildDirIndex(list, format, index);
    EntryList entries;
    TagList tags;
    OldTagList oldTags;
    ListingOptions opt;
    opt.CurrentPath = c.path;
    opt.Format = format;
    std::uint32_t count = 0;
    AddFileEntries(entries, index, tags, oldTags, list, opt, count);
    std::uint32_t tagged = 0;
    std::int64_t bytes = 0;
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
      if (e->Kind == EntryKind::File) AddToTotals({tagged, bytes}, EntryBytes(*e, format));
    }
    EXPECT_EQ(tagged, static_cast<std::uint32_t>(c.files));
    EXPECT_EQ(bytes, c.bytes);
  }
}

// FileSpec, MultiLine, tags and TAGGED.LST's marks on an area of a real list, as on any kind:
// a continuation follows its file line in and out, and is tagged with it.
TEST(FamilyTotals, FileSpecMultiLineTagsAndHistoryWorkOnARealList) {
  FileSystem fs;
  ListFile list;
  list.fs = &fs;
  list.name =
      std::string(KESTROL_SAMPLES_DIR) + "/../tests/filelist/reallists/pcboard-matrix-allfile1.txt";
  const ListFormat format = ReadListFormat(list);
  DirIndex index;
  BuildDirIndex(list, format, index);
  const std::string dir = "/4 DOS UTILITIES/";
  const std::string tagged =
      "4DOS303P.ZIP   274760  05-27-91  v3.03 of 4DOS command.com replacement with";
  TagList tags;
  const std::uint32_t group = AppendTag(tags, dir, tagged, EntryKind::File);
  AppendTag(tags, dir, std::string(31, ' ') + "| graphic SHEll interface and many more",
            EntryKind::Description, group);
  const OldTagList oldTags{"4DOS3D.ZIP "};
  auto view = [&](std::string_view path, bool multiLine) {
    ListingOptions opt;
    opt.CurrentPath = path;
    opt.Format = format;
    opt.FileSpec = "4DOS*";
    opt.MultiLine = multiLine;
    EntryList entries;
    std::uint32_t count = 0;
    AddFileEntries(entries, index, tags, oldTags, list, opt, count);
    std::vector<std::string> out;
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next)
      out.push_back(std::to_string(static_cast<int>(e->Kind)) + (e->Tagged ? "T" : "") +
                    (e->Marked ? "M" : "") + " " + e->Text.str().substr(0, 12));
    return out;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(view(dir, true),
            (Lines{"2 4DOS303D.ZIP", "2T 4DOS303P.ZIP", "1T " + std::string(12, ' '),
                   "1 " + std::string(12, ' '), "2M 4DOS3D.ZIP  "}));
  EXPECT_EQ(view(dir, false), (Lines{"2 4DOS303D.ZIP", "2T 4DOS303P.ZIP", "2M 4DOS3D.ZIP  "}));
  EXPECT_EQ(view(kYourTaggedPath, true), (Lines{"2T 4DOS303P.ZIP", "1T " + std::string(12, ' ')}));
}

}  // namespace
}  // namespace kestrol
