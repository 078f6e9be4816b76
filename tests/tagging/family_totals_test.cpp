// Tagging a whole area of a real list: the totals are the sum of each file's kilobytes
// (bytes / 1024, truncated per file), as for the kinds that give bytes. The lists' own totals
// are rounded otherwise (LISTEM per file, Febbs by 1000), so the sums were worked out from
// the lines, and the exact byte totals that FBUTIL and AvaiList print match these sums' bytes.
#include <gtest/gtest.h>

#include <string>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "filelist/listing.hpp"
#include "tagging/tag_list.hpp"

namespace kestrol {
namespace {

TEST(FamilyTotals, TaggingEveryFileOfAnAreaSumsItsKilobytes) {
  const struct {
    const char* file;
    const char* path;
    int files;
    std::int32_t kb;
  } cases[] = {
      {"pcboard-matrix-allfile1.txt", "/2 Birmingham Telecommunications News/", 90, 3253},
      {"pcboard-matrix-allfile1.txt", "/4 DOS UTILITIES/", 26, 2281},
      {"pcboard-southexp.txt", "/Business, Management Applications/", 19, 5345},
      {"listem-totse.txt", "/1 Odds and Ends/", 22, 2763},
      {"listem-totse.txt", "/2 BBS Lists/", 62, 603},
      {"fbutil-cyberspacehq.txt", "/001 Files you REALLY need (FREE)/", 33, 4124},
      {"fbutil-cyberspacehq.txt", "/002 Utilities/", 5, 998},
      {"avalist-psychotronic-head.txt", "/Mail Programs & Utilities/", 87, 5181},
      {"avalist-psychotronic-tail.txt", "/Game Doors/", 14, 1579},
      {"febbs-neverneverland-head.txt", "/1 Textfiler/", 94, 712},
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
    std::int32_t kb = 0;
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
      if (e->Kind == EntryKind::File) AddToTotals({tagged, kb}, EntrySizeKB(*e, format));
    }
    EXPECT_EQ(tagged, static_cast<std::uint32_t>(c.files));
    EXPECT_EQ(kb, c.kb);
  }
}

}  // namespace
}  // namespace kestrol
