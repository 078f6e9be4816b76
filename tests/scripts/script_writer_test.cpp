#include "scripts/script_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_console.hpp"
#include "tagging/scratch.hpp"

namespace kestrol {
namespace {

using testing::FileBytes;
using testing::ScratchDir;
using testing::Tagged;
constexpr auto D = EntryKind::Description;

const std::string kGoldenDir = std::filesystem::path(__FILE__).parent_path() / "golden";

// A BBBS list: one file with two description lines, the same file in a second directory, a
// line without a blank and a name in small letters.
TagList BbbsTags() {
  return Tagged({{"/utils/dos/", "PKZ204G.EXE          202 12-01-93 PKZip 2.04g archiver"},
                 {"/utils/dos/", "  | Freeware", D},
                 {"/utils/dos/", "  | from the author", D},
                 {"/archive/old/", "PKZ204G.EXE          202 12-01-93 PKZip 2.04g archiver"},
                 {"/games/", "A_VERY_LONG_NAME_WITHOUT_BLANK.ZIP"},
                 {"/games/", "doom.zip           2345 05-05-95 Doom, the shareware episode"}});
}

// An MBBS list: the same line tagged in two directories gives two identical add lines.
TagList MbbsTags() {
  return Tagged({{"/Utilities/", "PKZ204G.EXE  12-01-93  2   1,234 PKZip 2.04g archiver"},
                 {"/Utilities/", "PKZ204G.EXE  12-01-93  2   1,234 PKZip 2.04g archiver"},
                 {"/Games/", "NOBLANKNAME.ZIP"}});
}

TagList AbbsTags() {
  return Tagged({{"/FILES/", "ARJ241.EXE  arj archiver"}, {"/FILES/", "LHA213.EXE  lha"}});
}

TagList MaximusTags() {
  return Tagged({{"/UTIL/", "ARJ241.EXE   1048576 05-05-95 ARJ archiver"},
                 {"/UTIL/", " | continued", D},
                 {"/UTIL/", "LHA213.EXE      1023 05-05-95 LHA"}});
}

struct GoldenCase {
  const char* golden;
  ListFormat format;
  int comProgram;
  TagList (*tags)();
  const char* fileName;
};

class ScriptGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ScriptGolden, WritesTheDialectByteForByte) {
  const GoldenCase& c = GetParam();
  ScratchDir dir;
  testing::FakeConsole console;
  TextScreen screen(console);
  FileSystem fs;
  const TagList tags = c.tags();
  EXPECT_EQ(WriteScript(tags, c.comProgram, c.format, fs, dir.path(), screen), 0);
  EXPECT_EQ(dir.Listing(), std::string(c.fileName) + " ") << "one file, no temporary left";
  const std::string want = FileBytes(kGoldenDir + "/" + c.golden);
  ASSERT_FALSE(want.empty()) << c.golden;
  EXPECT_EQ(FileBytes(dir / c.fileName), want) << c.golden;
  // The bar counts file lines only and is full after the last one, in light blue on black.
  for (int col = 25; col <= 54; ++col) {
    EXPECT_EQ(screen.grid().Char(col, 15), 219) << col;
    EXPECT_EQ(screen.grid().Attr(col, 15), color::LightBlue) << col;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllDialects, ScriptGolden,
    ::testing::Values(GoldenCase{"bbbs_zoc.CMD", ListFormat::BBBS, 1, BbbsTags, "Script.CMD"},
                      GoldenCase{"bbbs_te2.SCR", ListFormat::BBBS, 2, BbbsTags, "Script.SCR"},
                      GoldenCase{"bbbs_livewire.CMD", ListFormat::BBBS, 3, BbbsTags, "Script.CMD"},
                      GoldenCase{"bbbs_telix.SLT", ListFormat::BBBS, 4, BbbsTags, "Script.SLT"},
                      GoldenCase{"bbbs_qmodem.SCR", ListFormat::BBBS, 5, BbbsTags, "Script.SCR"},
                      GoldenCase{"bbbs_comand.CMD", ListFormat::BBBS, 6, BbbsTags, "Script.CMD"},
                      GoldenCase{"mbbs_zoc.CMD", ListFormat::MBBS, 1, MbbsTags, "Script.CMD"},
                      GoldenCase{"mbbs_te2.SCR", ListFormat::MBBS, 2, MbbsTags, "Script.SCR"},
                      GoldenCase{"mbbs_livewire.CMD", ListFormat::MBBS, 3, MbbsTags, "Script.CMD"},
                      GoldenCase{"mbbs_telix.SLT", ListFormat::MBBS, 4, MbbsTags, "Script.SLT"},
                      GoldenCase{"mbbs_qmodem.SCR", ListFormat::MBBS, 5, MbbsTags, "Script.SCR"},
                      GoldenCase{"mbbs_comand.CMD", ListFormat::MBBS, 6, MbbsTags, "Script.CMD"},
                      GoldenCase{"abbs_te2.SCR", ListFormat::ABBS, 2, AbbsTags, "Script.SCR"},
                      GoldenCase{"maximus_telix.SLT", ListFormat::Maximus, 4, MaximusTags,
                                 "Script.SLT"}));

// The lines of a script between "f^M" and the terminator that follows the add lines.
std::vector<std::string> AddLines(const std::string& script) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  bool inside = false;
  while (pos < script.size()) {
    const std::size_t end = script.find("\r\n", pos);
    const std::string line = script.substr(pos, end - pos);
    pos = end + 2;
    if (inside && line.find("add ") == std::string::npos) break;
    if (inside) lines.push_back(line);
    if (line == "send \"f^M\"") inside = true;
  }
  return lines;
}

TEST(ScriptInjection, HostileNamesAndPathsAreLeftOutAndCounted) {
  const TagList tags = Tagged({
      {"/ok/", "GOOD.ZIP     12 x"},
      {"/ok/", "EVIL\".ZIP   12 x"},                  // a quote would end the sent string
      {"/ok/", "CARET^M.ZIP  12 x"},                  // a caret sends control characters
      {"/ok/", std::string("CTRL\x1b[2J.ZIP 12 x")},  // control bytes
      {"/ok/", std::string("DEL\x7f.ZIP 12 x")},
      {"/ok/", std::string("NBSP\xff.ZIP 12 x")},  // 255 is outside the 128-254 range
      {"/bad\"path/", "FINE.ZIP     12 x"},        // the path goes into BBBS add lines
      {"/ok/", "  | desc\" with ^ quote", D},      // descriptions give no add line at all
      {"/ok/", "SLASH/NAME.ZIP 1 x"},              // "/" is allowed in paths only
      {"/ok path/", std::string("\x80\x9a\xfe!#$%&'()-.@_{}~ 1 x")},
  });
  const ScriptOutput out = BuildScript(tags, 1, ListFormat::BBBS);
  EXPECT_EQ(AddLines(out.text),
            (std::vector<std::string>{
                "send \"add /ok/GOOD.ZIP ^M\"",
                std::string("send \"add /ok path/\x80\x9a\xfe!#$%&'()-.@_{}~ ^M\"")}));
  EXPECT_EQ(out.leftOut, 7);
  // The path is not part of an MBBS add line, so the file in it is safe there.
  EXPECT_EQ(BuildScript(tags, 1, ListFormat::MBBS).leftOut, 6);
}

TEST(ScriptInjection, NamesOfRealBoardsPassAndOddOnesDoNot) {
  for (const char* ok : {"PKZ204G.EXE", "doom.zip", "READ-ME.1ST", "{A}~B_C@D.$$$", "\x80X"}) {
    EXPECT_TRUE(IsScriptSafeName(ok)) << ok;
  }
  for (const char* bad : {"", "A B", "A\"B", "A^B", "A;B", "A\\B", "A/B", "A,B", "A*B", "\x01"}) {
    EXPECT_FALSE(IsScriptSafeName(bad)) << bad;
  }
  EXPECT_TRUE(IsScriptSafePath("/Files/Utils Area/"));
  EXPECT_FALSE(IsScriptSafePath("/a\"b/"));
}

TEST(WriteScript, ReplacesAnExistingScriptOfAnyCase) {
  ScratchDir dir;
  dir.Write("script.cmd", "old contents that are longer than nothing\r\n");
  testing::FakeConsole console;
  TextScreen screen(console);
  FileSystem fs;
  const TagList tags = AbbsTags();
  WriteScript(tags, 1, ListFormat::ABBS, fs, dir.path(), screen);
  EXPECT_EQ(dir.Listing(), "script.cmd ");
  EXPECT_EQ(FileBytes(dir / "script.cmd"), BuildScript(tags, 1, ListFormat::ABBS).text);
}

TEST(WriteScript, ASettingOutsideTheSixDialectsWritesTheFirst) {
  EXPECT_EQ(ScriptFileName(0), "Script.CMD");
  EXPECT_EQ(ScriptFileName(9), "Script.CMD");
  EXPECT_EQ(BuildScript(AbbsTags(), 9, ListFormat::ABBS).text,
            BuildScript(AbbsTags(), 1, ListFormat::ABBS).text);
}

TEST(WriteScript, TheBarCountsFileRecordsOnly) {
  std::vector<int> done;
  BuildScript(Tagged({{"/a/", "ONE.ZIP 1"}, {"/a/", " d", D}, {"/a/", " e", D}, {"/a/", "TWO 1"}}),
              1, ListFormat::BBBS, [&](int n) { done.push_back(n); });
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace kestrol
