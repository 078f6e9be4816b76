// A directory whose header a list has more than once (a board that printed an area twice, an
// update appended): its files are those of every one of its sections, in list order, in the
// listing, the search and the tags, while it stays one directory in the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/listing.hpp"
#include "filelist/search.hpp"
#include "support/scratch.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

// The text without its leading blanks.
std::string Unindented(std::string_view text) {
  return std::string(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

struct KindCase {
  const char* name;
  ListFormat format;
  std::vector<std::string> headerA, headerB;  // a header and the lines before its files
  const char* pathA;
  const char* indent;  // before a file name on a file line
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<std::string> kSkipped6 = {"S2", "S3", "S4", "S5", "S6", "S7"};

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& more) {
  head.insert(head.end(), more.begin(), more.end());
  return head;
}

const KindCase kKinds[] = {
    {"BBBS",
     ListFormat::BBBS,
     {"Directory: /utils/ ", "", " File name", " ---------"},
     {"Directory: /games/ ", "", " File name", " ---------"},
     "/utils/",
     " "},
    {"MBBS", ListFormat::MBBS, With({"          Directory: UTILS    Utilities"}, kSkipped6),
     With({"          Directory: GAMES    Games"}, kSkipped6), "/UTILS/", "   "},
    {"ABBS", ListFormat::ABBS, With({"Listing of directory Utils:"}, kSkipped6),
     With({"Listing of directory Games:"}, kSkipped6), "/Utils/", "  "},
    {"Maximus",
     ListFormat::Maximus,
     {"\xB3 #UTILS  Utilities", "S2", "S3", "S4", "S5", "S6"},
     {"\xB3 #GAMES  Games", "S2", "S3", "S4", "S5", "S6"},
     "/UTILS/",
     ""},
};

class RepeatedHeader : public ::testing::TestWithParam<KindCase> {
 protected:
  // The utilities, the games, the utilities again with files of their own, and once more.
  void SetUp() override {
    const KindCase& c = GetParam();
    std::vector<std::string> lines;
    const auto section = [&](const std::vector<std::string>& header,
                             std::initializer_list<const char*> files) {
      lines.insert(lines.end(), header.begin(), header.end());
      for (const char* f : files) lines.push_back(std::string(c.indent) + f + "  1k  a file");
      lines.push_back("");
    };
    section(c.headerA, {"FIRST.ZIP", "SECOND.ZIP"});
    section(c.headerB, {"DOOM.ZIP"});
    section(c.headerA, {"THIRD.ZIP"});
    section(c.headerA, {"FOURTH.ZIP"});
    std::string content;
    for (const std::string& l : lines) content += l + "\r\n";
    list_.fs = &fs_;
    list_.name = dir_.Write("LIST.TXT", content);
    BuildDirIndex(list_, c.format, index_);
  }

  // The entries of `path` as "kind first word", T for a tagged one.
  std::vector<std::string> View(const std::string& path, const TagList& tags = {}) {
    EntryList entries;
    ListingOptions opt;
    opt.CurrentPath = path;
    opt.Format = GetParam().format;
    std::uint32_t count = 0;
    AddSubdirEntries(entries, index_, path, count);
    AddFileEntries(entries, index_, tags, OldTagList{}, list_, opt, count);
    std::vector<std::string> out;
    for (ListEntry* e = entries.First(); e != entries.Head(); e = e->Next) {
      const std::string text = Unindented(e->Text.view());
      out.push_back(std::to_string(static_cast<int>(e->Kind)) + (e->Tagged ? "T " : " ") +
                    text.substr(0, text.find(' ')));
    }
    return out;
  }

  testing::TempDir dir_;
  FileSystem fs_;
  ListFile list_;
  DirIndex index_;
};

TEST_P(RepeatedHeader, TheDirectoryListsTheFilesOfEverySectionInListOrder) {
  const std::string a = GetParam().pathA;
  EXPECT_EQ(View(a), (std::vector<std::string>{"3 ..", "2 FIRST.ZIP", "2 SECOND.ZIP", "2 THIRD.ZIP",
                                               "2 FOURTH.ZIP"}));
  // One directory, in the root as in the index.
  std::size_t records = 0;
  for (const DirRecord& r : index_) records += r.Path == a;
  EXPECT_EQ(records, 1u);
  const std::vector<std::string> root = View("/");
  EXPECT_EQ(std::count(root.begin(), root.end(), "3 " + a.substr(1, a.size() - 2)), 1) << root[0];
  EXPECT_EQ(index_.SectionCount(*index_.Find(a)), 3u);
}

TEST_P(RepeatedHeader, TheSearchAndTheTagsReachEverySection) {
  const std::string a = GetParam().pathA;
  SearchOptions opt;
  opt.Text = ".ZIP";
  opt.Format = GetParam().format;
  std::vector<std::string> found;
  for (const SearchHit& h : SearchBoard(list_, index_, opt).Hits) {
    const std::string line = Unindented(h.Line);
    found.push_back(h.Dir.str() + " " + line.substr(0, line.find(' ')));
  }
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(found.begin(), found.begin() + 4),
            (std::vector<std::string>{a + " FIRST.ZIP", a + " SECOND.ZIP", a + " THIRD.ZIP",
                                      a + " FOURTH.ZIP"}));
  // Tagged as the entries read, their columns removed.
  const TagList tags = testing::Tagged(
      {{GetParam().pathA, "FIRST.ZIP  1k  a file"}, {GetParam().pathA, "THIRD.ZIP  1k  a file"}});
  EXPECT_EQ(View(a, tags), (std::vector<std::string>{"3 ..", "2T FIRST.ZIP", "2 SECOND.ZIP",
                                                     "2T THIRD.ZIP", "2 FOURTH.ZIP"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RepeatedHeader, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrol
