/*
 * Checks how InfoViewer turns README.NOW into list entries, and that the README.NOW beside the
 * built program keeps to the line format. The fixture gives each test a scratch directory; a test
 * puts a file there with Write, then calls Show, which refills the one entry list and returns its
 * texts. The fake console keeps its tones from one Show to the next, so tone checks count all
 * calls made so far. The last test uses no fixture and reads the real files.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "browser/info_viewer.hpp"
#include "support/fake_console.hpp"

namespace kestrol {
namespace {

using testing::FakeConsole;

class InfoTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place, so the template must be a writable array. The slash is
  // added because file names are appended to dir_ as they are.
  InfoTest() {
    char tmpl[] = "/tmp/kestrol-info-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    dir_ += "/";
  }
  ~InfoTest() override { std::filesystem::remove_all(dir_); }

  // Binary mode keeps CR, LF and Ctrl+Z as given. The temporary stream closes at the end of the
  // statement, so the bytes are written before Show reads them.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::vector<std::string> Show() {
    entries_.FreeEntries();
    // A wrong count on purpose: the check below fails if InfoViewer leaves it alone or adds to it.
    count_ = 99;
    InfoViewer(screen_, fs_, dir_, entries_, count_);
    std::vector<std::string> t;
    // The list is a ring: the walk ends on coming back to Head, which is not itself a line.
    for (ListEntry* e = entries_.First(); e != entries_.Head(); e = e->Next) {
      EXPECT_EQ(e->Kind, EntryKind::Directory);
      EXPECT_FALSE(e->Tagged || e->Marked);
      t.push_back(e->Text.str());
    }
    EXPECT_EQ(count_, t.size());
    return t;
  }

  std::string dir_;
  FakeConsole console_;
  TextScreen screen_{console_};
  FileSystem fs_;
  EntryList entries_;
  std::uint32_t count_ = 0;
};

TEST_F(InfoTest, LinesOfTheFile) {
  // Two letters tell a cut from a wrap: a wrapped line would give a further entry of b's.
  const std::string l100 = std::string(80, 'a') + std::string(20, 'b');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"CR LF lines with an empty one", "one\r\n\r\ntwo\r\n", {"one", "", "two"}},
      {"LF and CR alone end lines too", "one\ntwo\rthree\r\n", {"one", "two", "three"}},
      {"a last line without a line end", "one\r\nlast", {"one", "last"}},
      {"a 100-character line shows its first 80",
       l100 + "\r\nnext\r\n",
       {std::string(80, 'a'), "next"}},
      {"Ctrl+Z ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"tabs and other controls stay", "a\tb\x01\r\n", {"a\tb\x01"}},
      {"characters above 127 stay", "\xC4\xB3\xFE\r\n", {"\xC4\xB3\xFE"}},
      {"an empty file gives no lines", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("README.NOW", c.bytes);
    EXPECT_EQ(Show(), c.lines);
  }
  EXPECT_TRUE(console_.tones.empty()) << "a file that is there never beeps, even empty";
}

TEST_F(InfoTest, MissingFileBeepsAndShowsTheNotice) {
  const std::string sq(4, static_cast<char>(254));
  const std::string notice =
      std::string(11, ' ') + sq + "    README.NOW is missing or not in path !!!!!    " + sq;
  // 11 blanks, 4 squares, 50 characters of text with its blanks, 4 squares.
  EXPECT_EQ(notice.size(), 69u);
  EXPECT_EQ(Show(), std::vector<std::string>{notice});
  EXPECT_EQ(console_.tones, std::vector<int>{1000});
  // Only the program's directory counts: a README.NOW elsewhere is not looked at.
  std::filesystem::create_directory(dir_ + "sub");
  Write("sub/README.NOW", "elsewhere\r\n");
  EXPECT_EQ(Show(), std::vector<std::string>{notice});
}

TEST_F(InfoTest, NameIsFoundInAnyCase) {
  Write("ReadMe.Now", "hello\r\n");
  EXPECT_EQ(Show(), std::vector<std::string>{"hello"});
}

TEST_F(InfoTest, EachCallReadsTheFileAgain) {
  Write("README.NOW", "first\r\n");
  EXPECT_EQ(Show(), std::vector<std::string>{"first"});
  Write("README.NOW", "second\r\nthird\r\n");
  EXPECT_EQ(Show(), (std::vector<std::string>{"second", "third"}));
  std::filesystem::remove(dir_ + "README.NOW");
  EXPECT_EQ(Show().size(), 1u);
  // Of the three calls only the last found no file, hence one tone.
  EXPECT_EQ(console_.tones.size(), 1u);
}

}  // namespace
}  // namespace kestrol

namespace kestrol {
namespace {

// The program's own README.NOW: what F6 shows from beside the built program.
TEST(ReadmeNow, LiesBesideTheProgramAsCp437LinesOfAtMost80Columns) {
  const std::filesystem::path binary = KESTROL_BINARY;
  const std::filesystem::path source = std::filesystem::path(KESTROL_SAMPLES_DIR).parent_path();
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string text = slurp(source / "README.NOW");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(slurp(binary.parent_path() / "README.NOW"), text) << "the build copies it";
  // With fewer than two bytes, size() - 2 would wrap round and substr would throw.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "line " << line << ": CR LF";
      // Steps over the LF of the pair, so an LF that reaches the check below has no CR before it
      // and fails as less than 32.
      ++i;
      ++line;
      column = 0;
      continue;
    }
    ASSERT_GE(c, 32) << "line " << line << ": a control character, or a lone LF";
    // Counts before comparing: the 80th character passes as 80, the 81st fails.
    ASSERT_LT(++column, 81u) << "line " << line;
  }
}

}  // namespace
}  // namespace kestrol
