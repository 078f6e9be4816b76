#include "settings/search_history.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace kestrol {
namespace {

using Texts = SearchHistory;

struct SearchHistoryFile : ::testing::Test {
  std::string File() const { return testing::ReadFileBytes(dir.path() + kSearchHistoryFileName); }
  testing::TempDir dir;
  FileSystem fs;
};

TEST_F(SearchHistoryFile, ASearchAgainMovesToTheEndAndTheFileReadsBackAsWritten) {
  EXPECT_EQ(LoadSearchHistory(fs, dir.path()), Texts{}) << "no file: no history";
  Texts h;
  for (const char* text : {"doom", " two words ", "", "*.ZIP", "doom", "^f[0-9]+$"})
    RememberSearch(h, text);
  EXPECT_EQ(h, (Texts{" two words ", "*.ZIP", "doom", "^f[0-9]+$"}));
  EXPECT_EQ(SaveSearchHistory(fs, dir.path(), h), "");
  EXPECT_EQ(File(), " two words \r\n*.ZIP\r\ndoom\r\n^f[0-9]+$\r\n");
  EXPECT_EQ(LoadSearchHistory(fs, dir.path()), h);
  // The file is found in any case, as the program's other files are.
  std::filesystem::rename(dir.path() + kSearchHistoryFileName, dir.path() + "searches.txt");
  EXPECT_EQ(LoadSearchHistory(fs, dir.path()), h);
}

TEST_F(SearchHistoryFile, TheLastFiftyAreKept) {
  Texts h;
  for (int i = 1; i <= 55; ++i) RememberSearch(h, "t" + std::to_string(i));
  ASSERT_EQ(h.size(), kSearchHistoryMax);
  EXPECT_EQ(h.front(), "t6");
  EXPECT_EQ(h.back(), "t55");
  // A file made longer by hand gives its last fifty.
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "f" + std::to_string(i) + "\n";
  dir.Write(kSearchHistoryFileName, lines);
  const Texts read = LoadSearchHistory(fs, dir.path());
  ASSERT_EQ(read.size(), kSearchHistoryMax);
  EXPECT_EQ(read.front(), "f11");
  EXPECT_EQ(read.back(), "f60");
}

// What no search box wrote is passed by or cut, and the rest read.
TEST_F(SearchHistoryFile, ABrokenFileGivesWhatSearchesItHolds) {
  using namespace std::string_literals;
  dir.Write(kSearchHistoryFileName, "one\rtwo\n\n\r\nbell\a\n"s + std::string(50, 'x') +
                                        "\r\nnul\0byte\r\n\x82t\xE9\r\nlast"s);
  EXPECT_EQ(LoadSearchHistory(fs, dir.path()),
            (Texts{"one", "two", std::string(40, 'x'), "\x82t\xE9", "last"}));
  // A directory in the file's place is no history, and no error.
  std::filesystem::remove(dir.path() + kSearchHistoryFileName);
  std::filesystem::create_directory(dir.path() + kSearchHistoryFileName);
  EXPECT_EQ(LoadSearchHistory(fs, dir.path()), Texts{});
}

// A failed write says why and leaves the file as it was; a failed read is an empty history.
TEST_F(SearchHistoryFile, AFailureLosesOnlyTheHistory) {
  ASSERT_EQ(SaveSearchHistory(fs, dir.path(), {"old"}), "");
  fs.SetFault([](FileOp op, const std::string&) { return op == FileOp::Write ? ENOSPC : 0; });
  const std::string said = SaveSearchHistory(fs, dir.path(), {"old", "new"});
  EXPECT_NE(said.find("101"), std::string::npos) << said;
  EXPECT_EQ(File(), "old\r\n");
  fs.SetFault([](FileOp op, const std::string&) { return op == FileOp::Read ? EIO : 0; });
  EXPECT_EQ(LoadSearchHistory(fs, dir.path()), Texts{});
}

}  // namespace
}  // namespace kestrol
