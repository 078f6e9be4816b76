// F4, driven through the browser and the main loop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "browser/browser_harness.hpp"
#include "dialogs/config.hpp"

namespace kestrol {
namespace {

using testing::BrowserHarness;
using testing::ListText;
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

TEST(ConfigKeys, F4ChangesTheSettingsAndRebuildsTheView) {
  Board h;
  h.Ext(key::F4);
  h.Ext(key::Down);
  h.Key(key::Space);  // TE/2
  h.Key(key::Enter);
  const int after = h.Ext(key::Home);
  h.Run();
  EXPECT_EQ(h.loads, (std::vector<std::string>{"/", "/"}));
  EXPECT_EQ(h.s.config.ComProgram, 2);
  std::ifstream in(h.dir.path() + "KESTROL.CFG", std::ios::binary);
  const std::string cfg(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(cfg.size(), 9u);
  EXPECT_EQ(cfg[0], 2);
  EXPECT_EQ(ListText(h.Before(after), 1, 1), "a") << "the dialog is gone";
}

}  // namespace
}  // namespace kestrol
