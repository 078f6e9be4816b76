// F6, driven through the browser and the main loop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "browser/browser_harness.hpp"
#include "dialogs/info_viewer.hpp"

namespace kestrol {
namespace {

using testing::BrowserHarness;
using testing::ListText;
using testing::RowTrimmed;
namespace key = testing::key;

constexpr EntryKind kDir = EntryKind::Directory;
constexpr EntryKind kFile = EntryKind::File;

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kestrol-wiring-XXXXXX";
    path_ = ::mkdtemp(tmpl);
    path_ += "/";
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + name, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  std::string path_;
};

// A board with /a/, /a/b/ and /c/, its program files in a directory of its own.
class Board : public BrowserHarness {
 public:
  Board() {
    for (const char* p : {"/", "/a/", "/a/b/", "/c/", kYourTaggedPath, kOldTaggedPath})
      s.dirIndex.push_back(DirRecord{p, 1, false});
    tree["/"] = {{"a", kDir}, {"c", kDir}, {"Your.Tagged.Files", kDir}, {"Old.Tagged.Files", kDir}};
    tree["/a/"] = {{"b", kDir}, {"A.ZIP  a file", kFile}};
    tree["/a/b/"] = {{"B.ZIP  b file", kFile}};
    tree["/c/"] = {{"C.ZIP  c file", kFile}};
    s.HomeDir = dir.path();
    s.DataDir = dir.path();
  }
  TempDir dir;
};

TEST(InfoKeys, F6ShowsReadmeNowEachTimeAndEscReturns) {
  Board h;
  h.dir.Write("README.NOW", "Kestrol\r\n\r\nlast line without an end");
  const int f6 = h.Ext(key::F6);
  const int again = h.Ext(key::F6);
  const int enter = h.Key(key::Enter);  // nothing to enter in the text
  const int esc = h.Key(key::Esc);
  const int listing = h.Ext(key::Home);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/"}));
  for (int step : {again, enter, esc}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(RowTrimmed(h.Before(step), ListRow(1)), "Kestrol");
    EXPECT_EQ(RowTrimmed(h.Before(step), ListRow(2)), "");
    EXPECT_EQ(RowTrimmed(h.Before(step), ListRow(3)), "last line without an end");
    EXPECT_EQ(RowTrimmed(h.Before(step), ListRow(4)), "");
  }
  EXPECT_EQ(ListText(h.Before(f6), 1, 1), "a");
  EXPECT_EQ(ListText(h.Before(listing), 1, 1), "a");
  EXPECT_TRUE(h.console.tones.empty());
}

TEST(InfoKeys, MissingReadmeNowBeepsAndShowsTheNotice) {
  Board h;
  h.Ext(key::F6);
  const int esc = h.Key(key::Esc);
  h.Run();
  EXPECT_EQ(RowTrimmed(h.Before(esc), ListRow(1)), InfoMissingText());
  EXPECT_EQ(h.console.tones, std::vector<int>{1000});
}

}  // namespace
}  // namespace kestrol
