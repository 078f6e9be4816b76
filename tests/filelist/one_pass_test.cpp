// DetectAndBuildIndex against the two readings it stands for: detection (ReadListFormat) and
// then the index of the kind found (BuildDirIndex), on every list of the fixtures and on lists
// whose kind changes late in the pass, at block sizes that put boundaries everywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filelist/dir_index.hpp"
#include "filelist/format.hpp"
#include "kinds/registry.hpp"
#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

struct Built {
  ListFormat format = ListFormat::None;
  std::vector<std::string> records;  // path and offset, or "implied"
  bool operator==(const Built&) const = default;
};

std::vector<std::string> RecordsOf(const DirIndex& index) {
  std::vector<std::string> out;
  for (const DirRecord& r : index)
    out.push_back(r.Path.str() + (r.Implied ? " implied" : " " + std::to_string(r.Offset)));
  return out;
}

ListFile ListAt(const FileSystem& fs, const std::string& path, bool smallBlocks) {
  ListFile list;
  list.fs = &fs;
  list.name = path;
  if (smallBlocks) {
    list.firstBlock = 7;
    list.maxBlock = 64;
    list.threadFrom = 1;
    list.threadBlock = 97;
  }
  return list;
}

// Detection, then the index of the kind it found: two readings.
Built TwoReadings(const std::string& path) {
  FileSystem fs;
  Built b;
  ListFile list = ListAt(fs, path, false);
  b.format = ReadListFormat(list);
  if (b.format == ListFormat::None) return b;
  DirIndex index;
  ListFile again = ListAt(fs, path, false);
  BuildDirIndex(again, b.format, index);
  b.records = RecordsOf(index);
  return b;
}

Built OnePass(const std::string& path, bool smallBlocks) {
  FileSystem fs;
  ListFile list = ListAt(fs, path, smallBlocks);
  DirIndex index;
  Built b;
  b.format = DetectAndBuildIndex(list, index);
  b.records = RecordsOf(index);
  return b;
}

void ExpectSame(const std::string& path) {
  SCOPED_TRACE(path);
  const Built expected = TwoReadings(path);
  const Built big = OnePass(path, false);
  EXPECT_EQ(big.format, expected.format);
  EXPECT_EQ(big.records, expected.records);
  EXPECT_EQ(OnePass(path, true), expected);
}

TEST(DetectAndBuildIndex, EveryFixtureListAsDetectionAndTheIndexGiveIt) {
  int lists = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KESTROL_TEST_DATA))) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    ExpectSame(entry.path().string());
    ++lists;
  }
  // The fixtures were found at all, lists of every kind among them.
  EXPECT_GT(lists, 40);
}

// Lists whose lead changes during the pass: the index the pass built first is thrown away.
TEST(DetectAndBuildIndex, AKindThatShowsLateTakesTheIndexOver) {
  testing::TempDir dir;
  std::string listem;
  {
    std::ifstream in(std::string(KESTROL_TEST_DATA) + "/reallists/listem-totse.txt",
                     std::ios::binary);
    listem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(listem.empty());
  const std::string bbbsPair =
      "Directory: /utils/\r\n File name     Date    kB  Dlds File description\r\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a family list", listem},
      {"a family list proven BBBS at its end", listem + bbbsPair},
      {"a family list refused by a session's prompt at its end", listem + "More? \r\n"},
      {"the pair first, the family after", bbbsPair + listem},
      {"no list at all", "Some prose.\nAnd more of it.\n"},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(dir.Write("LIST", c.text));
  }
  EXPECT_EQ(OnePass(dir.Write("LIST", listem), true).format, ListFormat::LISTEM);
  EXPECT_EQ(OnePass(dir.Write("LIST", listem + bbbsPair), true).format, ListFormat::BBBS);
}

// An inferred list, whose detection the pass takes from the index's own reading of the lines
// once that kind leads: what refuses the kind late must still refuse it.
TEST(DetectAndBuildIndex, TheInferredKindIsDecidedAsDetectionDecidesIt) {
  testing::TempDir dir;
  std::string list = "Files of the board\r\n";
  char line[96];
  for (const char* area : {"**** Utilities", "**** Games of every kind"}) {
    list += std::string("\r\n") + area + "\r\n\r\n";
    for (int i = 0; i < 80; ++i) {
      // Sizes of every width, right-aligned; now and then a continuation line.
      std::snprintf(line, sizeof line, "FILE%04d.ZIP %7d 12-03-96  A file of the test list\r\n", i,
                    (i * 7919) % 1000000);
      list += line;
      if (i % 10 == 3) list += "                                  and more of its description\r\n";
    }
  }
  std::string prose;
  for (int i = 0; i < 400; ++i) prose += "Some words of prose that name nothing at all\r\n";
  const struct {
    const char* name;
    std::string text;
    ListFormat format;
  } cases[] = {
      {"an inferred list", list, ListFormat::Inferred},
      {"a session's prompt at its end", list + "More? \r\n", ListFormat::None},
      {"a backspace in its last file line", list + "FILE9999.ZIP    1234 12-03-96  Last\b\r\n",
       ListFormat::None},
      {"a continuation in colour", list + "                                  \x1b[1mbright\r\n",
       ListFormat::Inferred},
      {"more prose than entries after it", list + prose, ListFormat::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("LIST", c.text);
    ExpectSame(path);
    EXPECT_EQ(OnePass(path, true).format, c.format);
  }
}

}  // namespace
}  // namespace kestrol
